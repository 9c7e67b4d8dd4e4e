% A block's text result file when its writes fail, in sessions of their
% own: a file-size limit reached in the middle of the run or in data_1, and
% a second session writing the same block's file. The block's error names
% the file, the time and the reason, the run stops there, the file holds
% exactly the rows its header counts, and the session leaves TMPDIR empty.
confirm_recursive_rmdir(false, 'local');
fmuDir = getenv('FMU_DIR');
paths = session_paths();
lines = @(varargin) strjoin(varargin, "\n");
% Loads Ambrell and defines simulate(name), a run of a block of that name
% that writes its file, to the stop time with the largest step given.
setup = @(stopTime, maxStep) lines( ...
  sprintf('f = Pindle(fullfile(''%s'', ''Ambrell.fmu''));', fmuDir), ...
  sprintf('options = struct(''stopTime'', %g, ''maxStep'', %g, ''inputs'', 1);', stopTime, maxStep), ...
  'simulate = @(name) run_trasko_block([''m/'' name], trasko_block_userdata(f, name, true), options);');

function script = write_script(folder, name, code)
  script = [name '.m'];
  fwrite_all(fullfile(folder, script), code);
end

% --- File-size limits. The session first runs the block without a limit
% to learn where the file's parts lie, then sets the limit on itself (the
% library is unpacked by then) with SIGXFSZ ignored, so that a write beyond
% it fails with EFBIG: once in the middle of the rows, once inside data_1.
folder = tempname();
tmp = fullfile(folder, 'tmp');
mkdir(tmp);
limited = lines(setup(1, 1e-3), ...
  'free = simulate(''free'');', ...
  'text = fileread(''free_result.txt'');', ...
  'data1 = strfind(text, ''float data_1'') - 1;', ...
  'rowsStart = strfind(text, ''float data_2'') + 61 - 1;', ...
  'limit = @(n) system(sprintf(''prlimit --pid %d --fsize=%d:'', getpid(), n));', ...
  'middle = rowsStart + floor((numel(text) - rowsStart) / 2);', ...
  'assert(limit(middle) == 0);', ...
  'cut = simulate(''cut'');', ...
  'assert(limit(data1 + 40) == 0);', ...
  'early = simulate(''early'');', ...
  'assert(system(sprintf(''prlimit --pid %d --fsize=unlimited:'', getpid())) == 0);', ...
  'save(''-binary'', ''runs.mat'', ''free'', ''cut'', ''early'', ''middle'', ''data1'');');
[status, output] = system(['trap '''' XFSZ; ' ...
                           session_command(folder, tmp, write_script(folder, 'limited', limited), paths)]);
assert(status == 0, 'the session with a file-size limit failed:\n%s', output);
load(fullfile(folder, 'runs.mat'));
assert(isempty(free.error), free.error);
assert_tmp_empty(tmp, 'the session with a file-size limit');

% Cut in the middle: the block's error, a run stopped there, and a file of
% the complete rows, no longer than the limit, which its header counts.
message = regexp(cut.error, '^Could not write the result file "cut_result.txt" at t = (\S+): File too large$', ...
                 'tokens', 'once');
assert(~isempty(message), 'error "%s"', cut.error);
assert(strcmp(cut.errorCallback, 'mdlOutputs'), cut.errorCallback);
assert(cut.endTime < 1 && numel(cut.time) < numel(free.time), 'the run went on to %g', cut.endTime);
assert(abs(str2double(message{1}) - cut.endTime) <= 1e-5 * cut.endTime);
cutFile = fullfile(folder, 'cut_result.txt');
d = dir(cutFile);
assert(d.bytes <= middle, '%d bytes beyond the limit of %d', d.bytes, middle);
lastwarn('');
m = read_text_result(cutFile);
assert(isempty(lastwarn()), 'a finished file read with "%s"', lastwarn());
whole = read_text_result(fullfile(folder, 'free_result.txt'));
n = rows(m.data_2);
assert(n > 1 && n == numel(cut.time), '%d rows for %d major steps', n, numel(cut.time));
assert(isequal(m.data_2, whole.data_2(1:n, :)), 'the rows are not those of the run without a limit');
assert(m.data_2(end, 1) < cut.endTime && m.data_1(2, 1) == m.data_2(end, 1), mat2str(m.data_1(:, 1)));
assert(isequal(m.data_1(:, 2:end), whole.data_1(:, 2:end)));

% Cut inside data_1: the error at the start time, and the file is its
% header alone, byte for byte that of the run without a limit.
assert(strcmp(early.error, 'Could not write the result file "early_result.txt" at t = 0: File too large'), ...
       early.error);
assert(early.endTime == 0);
text = fileread(fullfile(folder, 'free_result.txt'));
assert(strcmp(fileread(fullfile(folder, 'early_result.txt')), text(1:data1)));
m = read_text_result(fullfile(folder, 'early_result.txt'));
assert(~isfield(m, 'data_1') && ~isfield(m, 'data_2') && isequal(m.name, whole.name));
rmdir(folder, 's');

% --- Two sessions in one folder write the same block's file. The second
% makes its file while the first is in the middle of its run; the first
% finds the file changed at its next row and stops, leaving the second's
% file alone, which is then whole and the second's own.
folder = tempname();
mkdir(folder);
waitFor = @(file) sprintf('while ~exist(''%s'', ''file''), pause(0.001); end', file);
first = lines(waitFor('second_ready'), setup(1, 2e-5), 'r = simulate(''robot'');', ...
              'save(''-binary'', ''first.mat'', ''r'');');
second = lines(setup(0.1, 2e-5), 'fclose(fopen(''second_ready'', ''w''));', ...
               waitFor('robot_result.txt'), 'r = simulate(''robot'');', ...
               'save(''-binary'', ''second.mat'', ''r'');');
commands = {};
for s = {'first', first; 'second', second}'
  tmp = fullfile(folder, ['tmp_' s{1}]);
  mkdir(tmp);
  commands{end + 1} = ['(' session_command(folder, tmp, write_script(folder, s{1}, s{2}), paths) ...
                       ') > ''' fullfile(folder, [s{1} '.out']) ''''];
end
system(sprintf('%s & %s; wait', commands{:}));
for s = {'first', 'second'}
  out = fileread(fullfile(folder, [s{1} '.out']));
  assert(exist(fullfile(folder, [s{1} '.mat']), 'file') == 2, 'the %s session failed:\n%s', s{1}, out);
  assert_tmp_empty(fullfile(folder, ['tmp_' s{1}]), ['the ' s{1} ' session']);
end
a = load(fullfile(folder, 'first.mat'));
a = a.r;
b = load(fullfile(folder, 'second.mat'));
b = b.r;
assert(~isempty(regexp(a.error, ['^Could not write the result file "robot_result.txt" at t = \S+: ' ...
                                 'the file was changed by another program$'], 'once')), ...
       'the first session: "%s"', a.error);
assert(a.endTime < 1, 'the first run went on to %g', a.endTime);
assert(isempty(b.error), 'the second session: "%s"', b.error);
m = read_text_result(fullfile(folder, 'robot_result.txt'));
assert(rows(m.data_2) == numel(b.time) + 1 && max(abs(m.data_2(:, 1) - [b.time; 0.1])) < 1e-11);
rmdir(folder, 's');
