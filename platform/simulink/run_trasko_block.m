function r = run_trasko_block(path, ud, options)
% r = run_trasko_block(path, ud, options)
% Simulates one Trasko block at the block path with that UserData, Simulink
% played by the block runner. options (all optional): startTime, stopTime,
% relTol, absTol, maxStep, fixedStep, maxSteps, and inputs (one value per
% input port, or a cell of one vector per port; zeros when absent).
% r: time (a column of the major steps), outputs and states (a row per major
% step), error ('' when the run ended well), errorCallback, stopRequested,
% endTime, zeroCrossings (rows [time signal] of the crossings the solver
% located; the last signal is the time-event slot), solverResets.
  if nargin < 3
    options = struct();
  end
  block = struct('path', path, 'UserData', {ud}, 'inputs', []);
  if isfield(options, 'inputs')
    block.inputs = options.inputs;
    options = rmfield(options, 'inputs');
  end
  run = Trasko('run', block, options);
  r = struct('time', run.time, 'outputs', run.outputs{1}, 'states', run.states{1}, ...
             'error', run.error, 'errorCallback', run.errorCallback, ...
             'stopRequested', run.stopRequested, 'endTime', run.endTime, ...
             'zeroCrossings', run.zeroCrossings(:, [1 3]), 'solverResets', run.solverResets);
end
