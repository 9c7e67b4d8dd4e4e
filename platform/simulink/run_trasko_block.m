function r = run_trasko_block(path, ud, options)
% r = run_trasko_block(path, ud, options)
%
% Simulates one Trasko block at the block path with the UserData ud (as
% trasko_block_userdata makes it), Simulink played by the block runner: a
% variable-step solver (BDF, with the crossings of the block's zero-crossing
% signals located), or a fixed-step one.
%
% options, a struct; every field is optional:
%   startTime  start time; default: the FMU's DefaultExperiment startTime,
%              else 0 (Simulink's default)
%   stopTime   stop time; default: the DefaultExperiment stopTime, else 10
%   relTol     relative tolerance of the solver, also the block's "Simulink
%              relative tolerance"; default: the DefaultExperiment tolerance,
%              else 1e-3
%   absTol     absolute tolerance of the solver; default: relTol / 1000, the
%              ratio of Simulink's defaults (1e-6 to 1e-3)
%   maxStep    largest step of the variable-step solver; default:
%              (stopTime - startTime) / 50
%   fixedStep  > 0: a fixed-step solver with this step (no crossings are
%              located); default 0, the variable-step solver. A block that
%              uses Simulink's relative tolerance, as trasko_block_userdata
%              makes it, refuses to start then: set
%              ud.BlockConfig.ToleranceControlled.usesimulinkreltol = false
%   maxSteps   most major steps before the run is stopped; default 1e6
%   inputs     the input ports' signals, one per port in port order: a
%              vector of one constant per port, or a cell with, per port,
%              a constant (the port's width of values), a function handle
%              of t giving the port's values, or a table [t u] of two rows
%              or more (one row is a constant) of times (non-decreasing)
%              and values, interpolated linearly between its rows and held
%              before the first and after the last; at a time given twice
%              the later row holds from that time on. The
%              variable-step solver steps to every time of a table, so a
%              kink or a jump is met exactly. A function that fails, or a
%              value that is not finite (NaN, Inf), ends the run with its
%              message in r.error. Default: every input at zero.
% The DefaultExperiment is the one trasko_block_userdata stores in
% ud.FMU.DefaultExperiment. An option name not in this list is an error.
%
% r, a struct:
%   time           a column of the times of the major steps
%   outputs        a row per major step: the output ports' values in port
%                  order
%   states         a row per major step: the block's continuous states
%   error          '' when the run ended well, else what stopped it (the
%                  block's error status, the solver's failure, the step
%                  limit, or an interrupt)
%   errorCallback  the callback that set the block's error status, or ''
%   stopRequested  true when the block asked Simulink to stop
%   endTime        the time the run ended at
%   zeroCrossings  rows [time signal] of the crossings the solver located;
%                  the last signal is the time-event slot
%   solverResets   how often the solver was restarted
%
% Ctrl-C (SIGINT) or SIGTERM during the run ends it at the next major step
% as a stop request would (mdlTerminate runs, the result file is finished,
% the model library is freed): r holds what was simulated and r.error says
% at which time the run was interrupted. Octave's own handling of these
% signals is back once the call returns.
%
% Errors (raised, not returned in r): an option name it does not know
% (the message lists the options), options that are not numbers, inputs
% of the wrong form.
  if nargin < 3 || isempty(options)
    options = struct();
  end
  if nargin < 2 || ~ischar(path) || ~isstruct(options)
    error('run_trasko_block: expects a block path, the UserData and a struct of options');
  end
  known = {'startTime', 'stopTime', 'relTol', 'absTol', 'maxStep', 'fixedStep', 'maxSteps', ...
           'inputs'};
  given = fieldnames(options);
  unknown = given(~ismember(given, known));
  if ~isempty(unknown)
    error('run_trasko_block: unknown option "%s"; the options are %s', unknown{1}, ...
          strjoin(known, ', '));
  end
  options = with_experiment_defaults(options, ud);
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

% The FMU's DefaultExperiment fills the times and the tolerance the caller
% left out; what the FMU does not give stays at Simulink's default.
function options = with_experiment_defaults(options, ud)
  if ~isstruct(ud) || ~isfield(ud, 'FMU') || ~isstruct(ud.FMU) || ...
     ~isfield(ud.FMU, 'DefaultExperiment') || ~isstruct(ud.FMU.DefaultExperiment)
    return;
  end
  experiment = ud.FMU.DefaultExperiment;
  fromExperiment = {'startTime', 'startTime'; 'stopTime', 'stopTime'; 'relTol', 'tolerance'};
  for k = 1:rows(fromExperiment)
    [option, attribute] = fromExperiment{k, :};
    if ~isfield(options, option) && isfield(experiment, attribute) && ...
       isnumeric(experiment.(attribute)) && isscalar(experiment.(attribute))
      options.(option) = experiment.(attribute);
    end
  end
end
