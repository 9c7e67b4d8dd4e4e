% run_trasko_block's options: the times and the tolerance the caller leaves
% out come from the FMU's DefaultExperiment (read here from the archive's
% own modelDescription.xml), else from Simulink's defaults; the absolute
% tolerance follows the relative one; a name it does not know is refused
% with the list of those it knows; the step limit names its option.
work = work_folder();
cd(work);
file = fullfile(getenv('FMU_DIR'), 'Drossit.fmu');
fmu = Pindle(file);
ud = trasko_block_userdata(fmu, 'clutches', false);

% The DefaultExperiment as the archive states it.
unzipped = fullfile(work, 'unzipped');
unzip(file, unzipped);
xml = fileread(fullfile(unzipped, 'modelDescription.xml'));
attribute = @(name) str2double(regexp(xml, ['<DefaultExperiment[^>]*\s' name '="([^"]*)"'], ...
                                      'tokens', 'once'){1});
start = attribute('startTime');
stop = attribute('stopTime');
tolerance = attribute('tolerance');
assert(stop == 1.5 && tolerance == 1e-4, 'the FMU changed: %g %g', stop, tolerance);

% No options: the FMU's experiment, with absTol = relTol / 1000. The run
% is the one with those values given, step for step.
own = run_trasko_block('options/own', ud);
assert(isempty(own.error), own.error);
assert(own.time(1) == start && own.endTime == stop, '%g %g', own.time(1), own.endTime);
given = run_trasko_block('options/given', ud, struct('startTime', start, 'stopTime', stop, ...
                                                     'relTol', tolerance, 'absTol', tolerance / 1000));
assert(isequal(own.time, given.time) && isequal(own.outputs, given.outputs));
loose = run_trasko_block('options/loose', ud, struct('relTol', 1e-3));
assert(loose.endTime == stop && ~isequal(loose.time, own.time));

% What the caller gives wins, each option on its own.
shorter = run_trasko_block('options/shorter', ud, struct('stopTime', 0.5));
assert(shorter.endTime == 0.5);

% Each part of the experiment is used where the FMU has it; where it has
% none, Simulink's defaults stay (0 to 10, relTol 1e-3 with absTol 1e-6).
moved = ud;
moved.FMU.DefaultExperiment = struct('startTime', 0.25, 'stopTime', 0.75, 'tolerance', []);
r = run_trasko_block('options/moved', moved);
s = run_trasko_block('options/moved', moved, struct('relTol', 1e-3, 'absTol', 1e-6));
assert(r.time(1) == 0.25 && r.endTime == 0.75 && isequal(r.time, s.time));
bare = rmfield(ud, 'FMU');
bare.FMU = rmfield(ud.FMU, 'DefaultExperiment');
r = run_trasko_block('options/bare', bare);
s = run_trasko_block('options/bare', bare, struct('startTime', 0, 'stopTime', 10, ...
                                                   'relTol', 1e-3, 'absTol', 1e-6));
assert(isempty(r.error), r.error);
assert(r.time(1) == 0 && r.endTime == 10 && isequal(r.time, s.time));

% Misspelt or unknown names are refused, with the list of the options.
list = 'startTime, stopTime, relTol, absTol, maxStep, fixedStep, maxSteps, inputs';
for name = {'stoptime', 'input', 'tolerance'}
  assert_error(@() run_trasko_block('options/typo', ud, struct(name{1}, 1)), ...
               sprintf('run_trasko_block: unknown option "%s"; the options are %s', name{1}, list));
end
block = struct('path', 'options/raw', 'UserData', ud);
assert_error(@() Trasko('run', block, struct('stopTime', 1, 'reltol', 1e-6)), ...
             ['unknown option "reltol"; the options are startTime, stopTime, relTol, absTol, ' ...
              'maxStep, fixedStep, maxSteps'], 'Trasko');

% The step limit says which option raises it.
r = run_trasko_block('options/limit', ud, struct('maxSteps', 5));
assert(strncmp(r.error, 'More than 5 major steps before t = ', 35), r.error);
assert(~isempty(strfind(r.error, 'maxSteps')), r.error);

% A fixed step, as its help says: refused by a block on Simulink's relative
% tolerance (the UserData's default), taken once the block has its own.
r = run_trasko_block('options/fixed', ud, struct('fixedStep', 0.01));
assert(strncmp(r.error, 'Cannot use Simulink', 19), r.error);
own = ud;
own.BlockConfig.ToleranceControlled.usesimulinkreltol = false;
r = run_trasko_block('options/fixed', own, struct('fixedStep', 0.01));
assert(isempty(r.error), r.error);
assert(numel(r.time) == 151 && abs(r.endTime - stop) < 1e-12, '%d %g', numel(r.time), r.endTime);
