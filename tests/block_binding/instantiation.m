% Instantiation with the block's logger: the logger's lines, the logging
% flag, a refused instance, and what mdlTerminate undoes by lastStatus.
h = Trasko('new', 'model/instance');
[cptr, vars] = description_cptr('<ScalarVariable name="x" valueReference="7"><Real/></ScalarVariable>');
ud = block_userdata(cptr);
setup = 'Could not setup the output ports in mdlStart';

% The logger prints "<status> <instance> (<category>): <text>", the text
% cut to 999 characters.
long = repmat('x', 1, 2000);
log = fake_script('message fmiInstantiateModel 1 warning cat hello world', ...
                  'message fmiInstantiateModel 1 discard - no category', ...
                  'message fmiSetTime 1 error - timing text', ...
                  ['message fmiSetTime 1 fatal - ' long]);
printed = assert_status(h, ud, 'mdlStart', '');
expected = sprintf(['warning FakeFmu (cat): hello world\n' ...
                    'discard FakeFmu (): no category\n' ...
                    'error FakeFmu (): timing text\n' ...
                    'fatal FakeFmu (): %s\n'], long(1:999));
assert(strcmp(printed, expected), '%s', printed);
calls = read_call_log(log);
assert(strcmp(calls{1}, 'fmiInstantiateModel FakeFmu {fake-guid} 1'), '%s', calls{1});
assert(strcmp(calls{2}, 'fmiSetTime 0'), '%s', calls{2});
assert(isempty(call_block(h, 'mdlTerminate')));
calls = read_call_log(log);
assert(strcmp(calls{end}, 'fmiFreeModelInstance'), '%s', calls{end});   % never initialised: no fmiTerminate

% The logging flag is the logical true alone; the start time is the block's.
Trasko('set', h, 'time', 0.25);
flags = {true, '1'; false, '0'; 1, '0'; 'on', '0'; [true true], '0'};
for k = 1:size(flags, 1)
  log = fake_script();
  assert_status(h, set_path(ud, 'BlockConfig.Logger.enable', flags{k, 1}), 'mdlStart', '');
  calls = read_call_log(log);
  assert(strcmp(calls{1}, ['fmiInstantiateModel FakeFmu {fake-guid} ' flags{k, 2}]), '%s', calls{1});
  assert(strcmp(calls{2}, 'fmiSetTime 0.25'), '%s', calls{2});
  call_block(h, 'mdlTerminate');
end
Trasko('set', h, 'time', 0);

% A refused instance: the block stops, and mdlTerminate asks nothing more
% of the model but still frees the library.
log = fake_script('status fmiInstantiateModel 1 error');
assert_status(h, ud, 'mdlStart', 'Could not instantiate model in mdlStart');
assert(numel(read_call_log(log)) == 1);

% fmiSetTime failing: after fmiError the instance is still freed, after
% fmiFatal not even that; a warning is success.
cases = {'warning', '', 'fmiFreeModelInstance'; ...
         'discard', 'Could not setTime in mdlStart', 'fmiFreeModelInstance'; ...
         'error', 'Could not setTime in mdlStart', 'fmiFreeModelInstance'; ...
         'fatal', 'Could not setTime in mdlStart', 'fmiSetTime 0'};
for k = 1:size(cases, 1)
  log = fake_script(['status fmiSetTime 1 ' cases{k, 1}]);
  assert_status(h, ud, 'mdlStart', cases{k, 2});
  call_block(h, 'mdlTerminate');
  calls = read_call_log(log);
  assert(strcmp(calls{end}, cases{k, 3}), '%s: last call %s', cases{k, 1}, '%s', calls{end});
end

% Ambrell binds and instantiates; its own texts reach the block's output.
[ambrell, ambrellVars] = ambrell_userdata();
assert_status(h, ambrell, 'mdlStart', '');
% A second block on the same library file shares the loaded module, whose
% one instance is taken.
second = new_block('model/second', ambrell);
[err, printed] = call_block(second, 'mdlStart');
assert(strcmp(err, 'Could not instantiate model in mdlStart'), '%s', err);
assert(~isempty(strfind(printed, 'fatal Ambrell (): fmiInstantiateModel: multiple instances not supported')), '%s', printed);
call_block(second, 'mdlTerminate');
call_block(h, 'mdlTerminate');
% The first block's instance is gone: the second now starts.
assert(strcmp(call_block(second, 'mdlStart'), ''));
call_block(second, 'mdlTerminate');
% A wrong GUID.
wrong = set_path(ambrell, 'FMU.ModelData.guid', '{00000000-0000-0000-0000-000000000000}');
printed = assert_status(second, wrong, 'mdlStart', 'Could not instantiate model in mdlStart');
assert(~isempty(strfind(printed, ['error Ambrell (): Invalid GUID: ' ...
       '{00000000-0000-0000-0000-000000000000}, expected ' ambrell.FMU.ModelData.guid])), printed);

Trasko('delete', second);
Trasko('delete', h);
