% Trasko blocks on the scripted fake library run whole by the block runner:
% events where the integrator locates them, termination, and which FMI
% call failing with which status stops the block with which text and
% leaves which of fmiTerminate and fmiFreeModelInstance to follow.
1;  % a script, not a function file

% Which fmiSetTime call (counted from 1) is the first one followed by the
% given calls: the start of that callback.
function n = first_set_time(calls, following)
  setTimes = find(strncmp(calls, 'fmiSetTime ', 11));
  for n = 1:numel(setTimes)
    c = setTimes(n);
    if c + numel(following) <= numel(calls) && ...
       all(cellfun(@(f, k) strncmp(calls{c + k}, f, numel(f)), following, num2cell(1:numel(following))))
      return;
    end
  end
  error('no such callback in the call log');
end

work = work_folder();
fmu = fake_block_fmu(work);
ud = trasko_block_userdata(fmu, 'fake', false);
run = @(options) run_trasko_block('runs/fake', ud, options);
span = struct('stopTime', 1, 'inputs', 0);

% --- A state event: the indicator crosses zero at 0.5; the event update
% comes at the first major step after it, located just past the crossing.
log = fake_script(work, 'states 1', 'indicators 1', 'derivative 0 1', 'indicator 0 0 1 1 -1');
r = run(span);
assert(isempty(r.error), r.error);
events = event_times(log);
assert(numel(events) == 1 && events(1) >= 0.5 && events(1) < 0.5 + 1e-9, mat2str(events, 17));
assert(any(r.time == events(1)) && max(r.time(r.time < events(1))) < 0.5);
assert(isequal(size(r.zeroCrossings), [1 2]) && r.zeroCrossings(2) == 1);
assert(abs(r.states(end) - 1.5) < 1e-6 && r.endTime == 1);
assert(isempty(read_calls(log, 'fmiCompletedIntegratorStep t=0.5')));
% Every step completion is a major step (the first one at the initialisation).
assert(numel(read_calls(log, 'fmiCompletedIntegratorStep')) == numel(r.time));

% --- Time events fire at their time: the time slot crosses there.
log = fake_script(work, 'states 1', 'indicators 1', 'timeevents 0.25 0.5 0.75');
r = run(span);
assert(isempty(r.error), r.error);
events = event_times(log);
assert(numel(events) == 3 && all(abs(events - [0.25 0.5 0.75]) < 1e-9), mat2str(events, 17));
assert(all(r.zeroCrossings(:, 2) == 2), mat2str(r.zeroCrossings));

% --- Termination asked for during an event: the run stops there, the
% outputs of that step are still read, and the model is terminated and freed.
log = fake_script(work, 'states 1', 'indicators 1', 'indicator 0 0 1 1 -1', 'terminate 0.4');
r = run(span);
assert(isempty(r.error) && r.stopRequested, r.error);
assert(r.endTime >= 0.5 && r.endTime < 0.5 + 1e-9, num2str(r.endTime, 17));
calls = read_calls(log);
assert(isequal(calls(end-2:end), {'fmiGetReal 1 1000', ...
                                  sprintf('fmiTerminate t=%.17g', r.endTime), ...
                                  'fmiFreeModelInstance'}), strjoin(calls(end-2:end), ' | '));

% --- Failures: the call, its status, the block's error and which of
% fmiTerminate and fmiFreeModelInstance follow. The indicator crosses at
% 0.5 so that the event update is reached.
cases = {
  % directive                          error text                                                       callback                  terminate free
  'status fmiInstantiateModel 1 error',   'Could not instantiate model in mdlStart',                          'mdlStart',               false, false
  'status fmiSetTime 1 error',            'Could not setTime in mdlStart',                                    'mdlStart',               false, true
  'status fmiSetTime 1 fatal',            'Could not setTime in mdlStart',                                    'mdlStart',               false, false
  'status fmiSetReal 1 error',            'Could not set start values from xml in mdlStart',                  'mdlStart',               false, true
  'status fmiGetContinuousStates 1 error', 'Could not getContinuousStates in mdlInitializeConditions',        'mdlInitializeConditions', false, true
  'status fmiInitialize 1 error',         'Could not initialize model in initialize_fmu_model_first_time',    'mdlOutputs',             false, true
  'status fmiInitialize 1 fatal',         'Could not initialize model in initialize_fmu_model_first_time',    'mdlOutputs',             false, false
  'status fmiGetContinuousStates 2 discard', 'Could not getContinuousStates in initialize_fmu_model_first_time', 'mdlOutputs',         true,  true
  'status fmiGetEventIndicators 1 error', 'Could not getEventIndicators(current) in initialize_fmu_model_first_time', 'mdlOutputs',     false, true
  'status fmiGetEventIndicators 2 discard', 'Could not getEventIndicators(previous) in initialize_fmu_model_first_time', 'mdlOutputs',  true,  true
  'status fmiSetContinuousStates 1 error', 'Could not setContinuousStates in mdlOutputs',                      'mdlOutputs',             false, true
  'status fmiCompletedIntegratorStep 1 fatal', 'Could not completedIntegratorStep in mdlOutputs',             'mdlOutputs',             false, false
  'status fmiGetEventIndicators 3 error', 'Could not getEventIndicators in mdlOutputs (pre)',                 'mdlOutputs',             false, true
  'status fmiGetDerivatives 1 error',     'Could not getDerivatives in mdlDerivatives',                       'mdlDerivatives',         false, true
  'status fmiGetDerivatives * discard',   'Could not getDerivatives in mdlDerivatives',                       'mdlDerivatives',         true,  true
  'status fmiSetContinuousStates 3 error', 'Could not setContinuousStates in mdlDerivatives',                 'mdlDerivatives',         false, true
  'zero crossings setTime error',         'Could not setTime in mdlZeroCrossings',                            'mdlZeroCrossings',       false, true
  'status fmiEventUpdate 1 error',        'Could not perform eventUpdate in mdlOutputs',                      'mdlOutputs',             false, true
  'status fmiEventUpdate 1 fatal',        'Could not perform eventUpdate in mdlOutputs',                      'mdlOutputs',             false, false
  'iterations 1000',                      ['Could not perform eventUpdate in mdlOutputs: the event ' ...
                                           'iteration did not converge within 100 calls'],                    'mdlOutputs',             true,  true
  'terminate 0',                          'model requested termination at initialization',                    'mdlOutputs',             true,  true
};
% The first fmiSetTime of mdlZeroCrossings: the one whose next calls set
% the states, then the input, then read the indicators.
log = fake_script(work, 'states 1', 'indicators 1', 'derivative 0 1', 'indicator 0 0 1 1 -1');
r = run(span);
clean = read_calls(log);
n = first_set_time(clean, {'fmiSetContinuousStates', 'fmiSetReal', 'fmiGetEventIndicators'});
cases{strcmp(cases(:, 1), 'zero crossings setTime error'), 1} = sprintf('status fmiSetTime %d error', n);

for k = 1:rows(cases)
  log = fake_script(work, 'states 1', 'indicators 1', 'derivative 0 1', 'indicator 0 0 1 1 -1', ...
                    cases{k, 1});
  printed = evalc('r = run(span);');
  assert(strcmp(r.error, cases{k, 2}), '%s: error "%s"', cases{k, 1}, r.error);
  assert(strcmp(r.errorCallback, cases{k, 3}), '%s: in %s', cases{k, 1}, r.errorCallback);
  assert(~isempty(read_calls(log, 'fmiTerminate')) == cases{k, 4}, '%s: fmiTerminate', cases{k, 1});
  assert(~isempty(read_calls(log, 'fmiFreeModelInstance')) == cases{k, 5}, ...
         '%s: fmiFreeModelInstance', cases{k, 1});
  calls = read_calls(log);
  if cases{k, 5}
    assert(strcmp(calls{end}, 'fmiFreeModelInstance'), '%s: last call %s', cases{k, 1}, calls{end});
  end
end
% The fmiSetTime of mdlDerivatives is not checked: its failure goes unnoticed.
n = first_set_time(clean, {'fmiSetReal', 'fmiSetContinuousStates', 'fmiGetDerivatives'});
log = fake_script(work, 'states 1', 'indicators 1', sprintf('status fmiSetTime %d error', n));
r = run(span);
assert(isempty(r.error), r.error);
assert(numel(read_calls(log, 'fmiGetDerivatives')) > 1);

% --- A result file that cannot be created stops the block at its start;
% nothing is left half-written and Octave goes on.
previous = pwd();
cd(work);
mkdir('blocked_result.txt');
log = fake_script(work, 'states 1', 'indicators 1');
r = run_trasko_block('runs/blocked', trasko_block_userdata(fmu, 'blocked', true), span);
assert(strcmp(r.error, 'Could not create the result file "blocked_result.txt" in mdlStart'), r.error);
assert(exist('blocked_result.txt', 'dir') == 7);
assert(strcmp(read_calls(log){end}, 'fmiFreeModelInstance'));
cd(previous);

% --- Without a block name, or with one that is no text, there is no file
% to name: the block runs without one.
mkdir(fullfile(work, 'unnamed'));
cd(fullfile(work, 'unnamed'));
for name = {[], 5}
  unnamed = trasko_block_userdata(fmu, 'unnamed', true);
  if isempty(name{1})
    unnamed.BlockConfig = rmfield(unnamed.BlockConfig, 'BlockName');
  else
    unnamed.BlockConfig.BlockName = name{1};
  end
  log = fake_script(work, 'states 1', 'indicators 1');
  r = run_trasko_block('runs/unnamed', unnamed, span);
  assert(isempty(r.error), r.error);
  assert(isempty(dir('*_result.txt')) && numel(r.time) > 1);
  assert(strcmp(read_calls(log){end}, 'fmiFreeModelInstance'));
end
cd(previous);

% --- A block name cannot lead the file elsewhere: each of its unsafe
% characters becomes '_' in the name, in the current folder.
cd(work);
log = fake_script(work, 'states 1', 'indicators 1');
r = run_trasko_block('runs/named', trasko_block_userdata(fmu, '../up/../x y', true), span);
assert(isempty(r.error), r.error);
assert(exist(fullfile(work, '.._up_.._x_y_result.txt'), 'file') == 2);
m = read_text_result(fullfile(work, '.._up_.._x_y_result.txt'));
assert(isequal(m.name', {'Time', 'k', 'x', 'u', 'y'}), strjoin(m.name', ','));
assert(rows(m.data_2) == numel(r.time) + 1);
cd(previous);

% --- A model that asks to terminate at its initialisation still gets a
% whole file: header, data_1 and the one data_2 row written at the end.
cd(work);
log = fake_script(work, 'states 1', 'indicators 1', 'terminate 0');
r = run_trasko_block('runs/early', trasko_block_userdata(fmu, 'early', true), span);
assert(strcmp(r.error, 'model requested termination at initialization'), r.error);
m = read_text_result('early_result.txt');
assert(isequal(m.data_1, [0 3; 0 3]), mat2str(m.data_1));
assert(isequal(m.data_2, [0 0.5 0 1]), mat2str(m.data_2));  % t, x, u, y
cd(previous);

% --- Two blocks on one model library in one simulation: the library serves
% one instance, so the second block cannot start; the first is still freed.
log = fake_script(work, 'states 1', 'indicators 1');
blocks = struct('path', {'runs/first', 'runs/second'}, 'UserData', {ud, ud}, 'inputs', {0, 0});
printed = evalc('r = Trasko(''run'', blocks, rmfield(span, ''inputs''));');
assert(strcmp(r.error, 'Could not instantiate model in mdlStart') && ...
       strcmp(r.errorBlock, 'runs/second') && strcmp(r.errorCallback, 'mdlStart'), r.error);
assert(numel(read_calls(log, 'fmiInstantiateModel')) == 2);
assert(numel(read_calls(log, 'fmiFreeModelInstance')) == 1 && isempty(read_calls(log, 'fmiTerminate')));
