% A session killed with SIGKILL leaves its FMU's working folder in TMPDIR;
% the next session that reads an FMU removes it, and leaves the folder of
% a session that is still running alone.
confirm_recursive_rmdir(false, 'local');
fmuDir = getenv('FMU_DIR');
paths = {getenv('FMU_MEX_DIR'), fullfile(getenv('FMU_SOURCE_DIR'), 'platform', 'toolbox')};
folder = tempname();
tmp = fullfile(folder, 'tmp');
mkdir(tmp);
loadAndWait = @(name) sprintf(['f = Pindle(''%s'');\nprintf(''loaded\\n''); fflush(stdout);\n' ...
                               'pause(120);\n'], fullfile(fmuDir, [name '.fmu']));
sessionOf = @(d) sscanf(fileread(fullfile(tmp, d, '.morvelt-session')), 'morvelt session %d');
working = @() {dir(fullfile(tmp, 'fmu_*')).name};

mkdir(fullfile(folder, 'live'));
mkdir(fullfile(folder, 'killed'));
[live, liveLog] = start_session(fullfile(folder, 'live'), tmp, loadAndWait('Ambrell'), paths);
[killed, killedLog] = start_session(fullfile(folder, 'killed'), tmp, loadAndWait('Drossit'), paths);
loaded = @(log) ~isempty(strfind(fileread(log), 'loaded'));
assert(wait_for(@() loaded(liveLog) && loaded(killedLog), 60), 'the sessions did not start');
kill(killed, 9);
assert(wait_for(@() kill(killed, 0) ~= 0, 30), 'the killed session is still there');

before = working();
assert(numel(before) == 2, 'expected two working folders, found %d', numel(before));
owners = cellfun(sessionOf, before);
assert(isequal(sort(owners), sort([live killed])), mat2str(owners));

% The next session reads an FMU, runs and exits.
mkdir(fullfile(folder, 'next'));
[status, output] = run_session(fullfile(folder, 'next'), tmp, sprintf( ...
  'f = Pindle(''%s'');\nprintf(''folders %%d\\n'', numel(dir(fullfile(getenv(''TMPDIR''), ''fmu_*''))));', ...
  fullfile(fmuDir, 'Velkoran.fmu')), paths);
assert(status == 0, '%s', output);
% While it ran: its own folder and the live session's.
assert(~isempty(strfind(output, 'folders 2')), '%s', output);
after = working();
assert(numel(after) == 1 && sessionOf(after{1}) == live, 'left: %s', strjoin(after, ', '));
assert(kill(live, 0) == 0, 'the live session has gone');

kill(live, 9);
assert(wait_for(@() kill(live, 0) ~= 0, 30));
rmdir(folder, 's');
