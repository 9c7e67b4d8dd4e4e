% Binding the 24 functions: a library without one export prints exactly
% that name and the block stops; a wrong identifier prints all 24 names in
% table order; an identifier too long for the name buffer is handled.
functions = {'fmiGetModelTypesPlatform', 'fmiGetVersion', 'fmiInstantiateModel', ...
  'fmiFreeModelInstance', 'fmiSetDebugLogging', 'fmiSetTime', 'fmiSetContinuousStates', ...
  'fmiCompletedIntegratorStep', 'fmiSetReal', 'fmiSetInteger', 'fmiSetBoolean', 'fmiSetString', ...
  'fmiInitialize', 'fmiGetDerivatives', 'fmiGetEventIndicators', 'fmiGetReal', 'fmiGetInteger', ...
  'fmiGetBoolean', 'fmiGetString', 'fmiEventUpdate', 'fmiGetContinuousStates', ...
  'fmiGetNominalContinuousStates', 'fmiGetStateValueReferences', 'fmiTerminate'};
h = Trasko('new', 'model/binding');
log = fake_script();

% One export missing: that one line, and it is the block's error.
ud = set_path(block_userdata(), 'BlockConfig.FMU.dllpath', getenv('FAKE_FMU_MISSING_LIBRARY'));
line = sprintf('Error: Function FakeFmu_fmiGetReal not found in DLL\n');
printed = assert_status(h, ud, 'mdlStart', line);
assert(strcmp(printed, line), '%s', printed);
assert(isempty(read_call_log(log)), 'a function of an unbound library was called');

% Another prefix: every name is missing, printed in table order; the error
% is the first.
ud = set_path(block_userdata(), 'BlockConfig.FMU.dllpath', getenv('OTHER_FMU_LIBRARY'));
expected = sprintf('Error: Function FakeFmu_%s not found in DLL\n', functions{:});
printed = assert_status(h, ud, 'mdlStart', ...
                        sprintf('Error: Function FakeFmu_fmiGetModelTypesPlatform not found in DLL\n'));
assert(strcmp(printed, expected), '%s', printed);
% ... and the same library under its own prefix binds.
ud = set_path(ud, 'FMU.ModelData.modelIdentifier', 'OtherFmu');
assert_status(h, ud, 'mdlStart', 'Could not set start values from xml in mdlStart');

% An identifier longer than the export-name buffer: no lookup, no overrun.
id = repmat('M', 1, 3000);
ud = set_path(block_userdata(), 'FMU.ModelData.modelIdentifier', id);
full = sprintf('Error: Function %s_fmiGetModelTypesPlatform not found in DLL\n', id);
printed = assert_status(h, ud, 'mdlStart', full(1:1020));   % cut to the message buffer
lines = strsplit(strtrim(printed), char(10));
% Each printed name is cut to the 2047 characters of the name buffer.
assert(numel(lines) == 24 && all(strcmp(lines, ['Error: Function ' id(1:2047) ' not found in DLL'])));

% A library that binds is freed again by mdlTerminate; a block that stops
% before instantiating makes no FMI call at all.
ud = block_userdata();
ud.BlockConfig.ToleranceControlled.enable = 'yes';
log = fake_script();
assert_status(h, ud, 'mdlStart', ...
              corrupt_field_message('UserData.BlockConfig.ToleranceControlled.enable'));
assert(isempty(read_call_log(log)));

Trasko('delete', h);
