% help for the entry points: the three MEX files have their texts beside
% them (calls still run the MEX files), and the toolbox functions' texts
% list what a user needs: arguments, results, options with their defaults,
% errors.
for name = {'Pindle', 'Trasko', 'morvelt'}
  [~, ~, extension] = fileparts(which(name{1}));
  assert(strcmp(extension, '.mex'), '%s resolves to %s', name{1}, which(name{1}));
end
% Each text names its arguments, results and errors (the errors as the
% MEX files raise them).
expected = {
  'Pindle', {'fmuFile', 'flag', 'logical', 'modelVariables', 'DefaultExperiment', ...
             'First argument must be a path to an FMU file', ...
             'Second argument must be a logic value.', 'Could not find FMU file', ...
             'QORV:Pindle:MissingDLL', 'QORV:morvelt:UnreadableFMU'};
  'Trasko', {'UserData', 'run_trasko_block', '''new''', '''call''', '''info''', '''set''', ...
             '''get''', '''delete''', '''run''', 'Simulink:SFunction', 'unknown command', ...
             'no DefaultExperiment', 'Simulink''s default'};
  'morvelt', {'fmuFile', 'modelVariables', 'modelData', 'DefaultExperiment', 'unzipedfmupath', ...
              'QORV:morvelt:UnreadableFMU', 'the argument must be the path of an FMU file', ...
              'killed'};
  'run_trasko_block', {'startTime', 'stopTime', 'relTol', 'absTol', 'relTol / 1000', 'maxStep', ...
                       'fixedStep', 'maxSteps', 'default 1e6', 'inputs', 'function handle', ...
                       '[t u]', 'DefaultExperiment', 'else 10', 'else 1e-3', 'SIGINT', 'SIGTERM', ...
                       'not in this list'};
  'trasko_block_userdata', {'blockName', 'writeResult', 'changes', 'name/value', 'min/max', ...
                            'Logger.enable', 'DefaultExperiment'}};
for k = 1:rows(expected)
  name = expected{k, 1};
  text = evalc(sprintf('help %s', name));
  assert(isempty(strfind(text, 'not documented')), '%s: %s', name, text);
  missing = expected{k, 2}(cellfun(@(w) isempty(strfind(text, w)), expected{k, 2}));
  assert(isempty(missing), 'help %s lacks %s:\n%s', name, strjoin(missing, ', '), text);
end
% The errors the texts name are the ones raised.
assert_error(@() Pindle(1), 'First argument must be a path to an FMU file', 'Pindle');
assert_error(@() Pindle(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'), 1), ...
             'Second argument must be a logic value.', 'Pindle');
assert_error(@() morvelt(1), 'the argument must be the path of an FMU file', 'morvelt');
% An FMU that cannot be read: Pindle raises morvelt's own error.
notZip = [tempname() '.fmu'];
fwrite_all(notZip, 'not a zip archive');
try
  Pindle(notZip);
  error('Pindle read a file that is no zip archive');
catch err
  assert(strcmp(err.identifier, 'QORV:morvelt:UnreadableFMU'), '%s: %s', err.identifier, err.message);
  assert(~isempty(strfind(err.message, sprintf('cannot read the FMU "%s"', notZip))), err.message);
end
delete(notZip);
assert_error(@() Trasko('nothing'), 'unknown command', 'Trasko');
% Trasko('run') keeps Simulink's defaults where run_trasko_block takes the
% FMU's experiment (Drossit's ends at 1.5 s).
fmu = Pindle(fullfile(getenv('FMU_DIR'), 'Drossit.fmu'));
ud = trasko_block_userdata(fmu, 'clutches', false);
r = Trasko('run', struct('path', 'help/clutches', 'UserData', ud));
assert(r.endTime == 10, '%g', r.endTime);
r = run_trasko_block('help/clutches', ud);
assert(r.endTime == 1.5, '%g', r.endTime);
