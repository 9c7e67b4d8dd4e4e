% The FMI calls of a Trasko block on the scripted fake library, callback by
% callback at chosen times: a golden trace of a short run without events,
% then when state and time events fire and when they do not.
work = work_folder();
fmu = fake_block_fmu(work);
ud = trasko_block_userdata(fmu, 'fake', false);
g = @(v) sprintf('%.17g', v);

function step(h, t, x, major, callbacks)
  Trasko('set', h, 'time', t);
  Trasko('set', h, 'major_step', major);
  Trasko('set', h, 'states', x);
  for cb = callbacks
    err = call_block(h, cb{1});
    assert(strcmp(err, ''), '%s at %g: %s', cb{1}, t, err);
  end
end

% --- Golden trace: start values, the change set, ports, initialisation at
% the first output, a minor step with derivatives and zero crossings, a
% major step; the result file read at its hooks.
golden = with_changes(ud, {3, '2*2'});
golden.BlockConfig.Write2File.DStxt = true;
golden.BlockConfig.BlockName = 'golden';
previous = pwd();
cd(work);
log = fake_script(work, 'states 1', 'indicators 1', 'derivative 0 1');
h = started_block('trace/golden', golden, 1.5);
step(h, 0, 0.5, 1, {'mdlOutputs'});
step(h, 0.05, 0.55, 0, {'mdlOutputs', 'mdlDerivatives', 'mdlZeroCrossings'});
step(h, 0.1, 0.6, 1, {'mdlOutputs'});
assert(strcmp(call_block(h, 'mdlTerminate'), ''));
expected = {
  'fmiInstantiateModel FakeFmu {8c4e810f-3df3-4a00-8276-176fa3c9f000} 0'
  'fmiSetTime 0'
  'fmiSetReal 1 0=0.5'            % start values in description order
  'fmiSetReal 1 700=2'
  'fmiSetInteger 1 7=3'
  'fmiSetInteger 1 7=4'           % the change set: k = 2*2
  'fmiGetContinuousStates 1'      % mdlInitializeConditions
  'fmiSetTime 0'                  % first mdlOutputs
  'fmiSetReal 1 700=1.5'          % the input port
  'fmiInitialize 0 0.001 t=0'     % Simulink's relative tolerance
  'fmiGetInteger 1 7'             % data_1 of the result file: its two rows
  'fmiGetInteger 1 7'
  'fmiGetContinuousStates 1'
  'fmiGetEventIndicators 1'       % current
  'fmiGetEventIndicators 1'       % previous
  'fmiSetContinuousStates 1 0.5'
  'fmiCompletedIntegratorStep t=0'
  'fmiGetEventIndicators 1'
  'fmiGetReal 3 0 700 1000'       % a data_2 row: x, u, y
  'fmiGetReal 1 1000'             % the output port
  ['fmiSetTime ' g(0.05)]         % minor step: no step completion, no indicators
  'fmiSetReal 1 700=1.5'
  ['fmiSetContinuousStates 1 ' g(0.55)]
  'fmiGetReal 1 1000'
  ['fmiSetTime ' g(0.05)]         % mdlDerivatives: inputs before states
  'fmiSetReal 1 700=1.5'
  ['fmiSetContinuousStates 1 ' g(0.55)]
  'fmiGetDerivatives 1'
  ['fmiSetTime ' g(0.05)]         % mdlZeroCrossings: states before inputs
  ['fmiSetContinuousStates 1 ' g(0.55)]
  'fmiSetReal 1 700=1.5'
  'fmiGetEventIndicators 1'
  ['fmiSetTime ' g(0.1)]          % major step
  'fmiSetReal 1 700=1.5'
  ['fmiSetContinuousStates 1 ' g(0.6)]
  ['fmiCompletedIntegratorStep t=' g(0.1)]
  'fmiGetEventIndicators 1'
  'fmiGetReal 3 0 700 1000'
  'fmiGetReal 1 1000'
  'fmiGetReal 3 0 700 1000'       % the final row, before the model is terminated
  ['fmiTerminate t=' g(0.1)]
  'fmiFreeModelInstance'
}';
calls = read_calls(log);
for k = 1:max(numel(calls), numel(expected))
  assert(k <= numel(calls) && k <= numel(expected) && strcmp(calls{k}, expected{k}), ...
         'call %d: "%s", expected "%s"', k, calls{min(k, end)}, expected{min(k, end)});
end
Trasko('delete', h);
m = read_text_result('golden_result.txt');
assert(isequal(m.data_1, [0 4; 0.1 4]), mat2str(m.data_1));
assert(isequal(m.data_2(:, 1)', [0 0.1 0.1]) && isequal(m.data_2(:, 3)', [1.5 1.5 1.5]));
cd(previous);

% --- An indicator exactly 0 at a major step is no event; the first major
% step where it has the other sign than after the last event is.
log = fake_script(work, 'states 1', 'indicators 1', 'indicator 0 0 1 0.1 0 0.2 0 0.3 -1 0.4 -1 0.5 2');
h = started_block('trace/zero', ud, 0);
for t = [0 0.1 0.2]
  step(h, t, 0.5, 1, {'mdlOutputs'});
end
assert(isempty(read_calls(log, 'fmiEventUpdate')), 'an indicator at 0 made an event');
step(h, 0.3, 0.5, 1, {'mdlOutputs'});
step(h, 0.4, 0.5, 1, {'mdlOutputs'});
step(h, 0.5, 0.5, 1, {'mdlOutputs'});
assert(isequal(event_times(log), [0.3 0.5]), mat2str(event_times(log)));
call_block(h, 'mdlTerminate');
Trasko('delete', h);

% --- A step completion that asks for an event starts an iteration without
% any sign change.
log = fake_script(work, 'states 1', 'indicators 1', 'stepevent 2');
h = started_block('trace/step', ud, 0);
for t = [0 0.1 0.2]
  step(h, t, 0.5, 1, {'mdlOutputs'});
end
assert(isequal(event_times(log), 0.1), mat2str(event_times(log)));
call_block(h, 'mdlTerminate');
Trasko('delete', h);

% --- Time events: the last zero-crossing signal is the time left to the
% next one; an event due exactly at a major step fires there, and the one
% after it is still seen.
log = fake_script(work, 'states 1', 'indicators 1', 'timeevents 0.3 0.7');
h = started_block('trace/time', ud, 0);
step(h, 0, 0.5, 1, {'mdlOutputs'});
step(h, 0.1, 0.5, 0, {'mdlZeroCrossings'});
zc = Trasko('get', h, 'zero_crossings');
assert(abs(zc(2) - 0.2) < 1e-15, mat2str(zc));
step(h, 0.3, 0.5, 1, {'mdlOutputs'});
assert(isequal(event_times(log), 0.3), mat2str(event_times(log)));
step(h, 0.4, 0.5, 0, {'mdlZeroCrossings'});
zc = Trasko('get', h, 'zero_crossings');
assert(abs(zc(2) - 0.3) < 1e-15, mat2str(zc));
step(h, 0.7, 0.5, 1, {'mdlOutputs'});
assert(isequal(event_times(log), [0.3 0.7]), mat2str(event_times(log)));
step(h, 0.8, 0.5, 0, {'mdlZeroCrossings'});
zc = Trasko('get', h, 'zero_crossings');
assert(zc(2) == 1e20, mat2str(zc));
call_block(h, 'mdlTerminate');
Trasko('delete', h);
