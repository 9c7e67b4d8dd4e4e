% mdlStart up to the start values: the record that initialize_xfmu cannot
% make leaves nothing behind, a library that cannot be loaded, and the
% tolerance settings.
h = Trasko('new', 'model/start');
expect = @(ud, expected) assert_status(h, ud, 'mdlStart', expected);
noStartValues = 'Could not set start values from xml in mdlStart';
base = block_userdata();
expect(base, noStartValues);   % no description: as far as the fake library gets

% The record copies three texts and sizes its indicator arrays; any of them
% missing or of the wrong class fails, with no record kept.
cases = {'FMU.ModelData.guid', 1; 'FMU.ModelData.modelIdentifier', {'FakeFmu'}; ...
         'BlockConfig.FMU.dllpath', []; 'FMU.ModelData.numberOfEventIndicators', NaN; ...
         'FMU.ModelData.numberOfEventIndicators', -1; ...
         'FMU.ModelData.numberOfEventIndicators', 'two'; ...
         'FMU.ModelData.numberOfEventIndicators', 2^31};
for k = 1:size(cases, 1)
  expect(set_path(base, cases{k, 1}, cases{k, 2}), 'Could not initialize xfmu');
  info = Trasko('info', h);
  assert(~info.hasUserData, 'a record was kept for %s', cases{k, 1});
end
expect(remove_path(base, 'FMU.ModelData.numberOfEventIndicators'), 'Could not initialize xfmu');
% mdlTerminate after the failed start has nothing to undo.
assert(strcmp(call_block(h, 'mdlTerminate'), ''));

% The indicator count also sizes the zero-crossing signals.
expect(set_path(base, 'FMU.ModelData.numberOfEventIndicators', 2.9), noStartValues);
info = Trasko('info', h);
assert(info.numNonsampledZCs == 3);

% A library path that does not exist, and a file that is no library: the
% loader's own text, then the system's code.
missingFile = fullfile(tempdir(), 'no_such_library.so');
assert_status(h, set_path(base, 'BlockConfig.FMU.dllpath', missingFile), ...
                               'mdlStart', sprintf(['Loading DLL failed: %s: cannot open shared ' ...
                               'object file: No such file or directory\n: error 126'], missingFile));
notLibrary = fullfile(tempdir(), 'not_a_library.so');
fid = fopen(notLibrary, 'w'); fprintf(fid, 'text'); fclose(fid);
set_param('model/start', 'UserData', set_path(base, 'BlockConfig.FMU.dllpath', notLibrary));
err = call_block(h, 'mdlStart');
assert(strncmp(err, ['Loading DLL failed: ' notLibrary ': '], 20 + numel(notLibrary) + 2), '%s', err);
assert(numel(err) > 12 && strcmp(err(end-11:end), [char(10) ': error 193']), '%s', err);
info = Trasko('info', h);
assert(info.hasUserData);      % the record stays until mdlTerminate
assert(strcmp(call_block(h, 'mdlTerminate'), ''));
info = Trasko('info', h);
assert(~info.hasUserData);
% A load message is cut to fit its buffer.
longPath = ['/' repmat('d', 1, 1500) '.so'];
set_param('model/start', 'UserData', set_path(base, 'BlockConfig.FMU.dllpath', longPath));
err = call_block(h, 'mdlStart');
assert(numel(err) == 1020 && strncmp(err, 'Loading DLL failed: /ddd', 24), num2str(numel(err)));
call_block(h, 'mdlTerminate');

% Tolerance settings: Simulink's relative tolerance cannot come from a
% fixed-step solver; each of the three fields must have its class.
useSimulink = set_path(base, 'BlockConfig.ToleranceControlled.usesimulinkreltol', true);
Trasko('set', h, 'fixed_step_solver', true);
expect(useSimulink, ['Cannot use Simulink' acute_accent() 's relative tolerance when a fixed step ' ...
                     'solver is used' char(10)]);
expect(base, noStartValues);
Trasko('set', h, 'fixed_step_solver', false);
expect(useSimulink, noStartValues);
% Checked before the solver is looked at: a missing reltol is a missing key.
expect(remove_path(useSimulink, 'BlockConfig.ToleranceControlled.reltol'), ...
       missing_key_message('UserData.BlockConfig.ToleranceControlled.reltol'));
cases = {'enable', 1; 'usesimulinkreltol', 'yes'; 'reltol', true; 'reltol', []};
for k = 1:size(cases, 1)
  path = ['BlockConfig.ToleranceControlled.' cases{k, 1}];
  expect(set_path(base, path, cases{k, 2}), corrupt_field_message(['UserData.' path]));
end

Trasko('delete', h);
