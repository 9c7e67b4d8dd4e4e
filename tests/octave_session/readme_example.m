% The README's Octave example, as written: taken from README.md and run in
% a new session from a folder laid out as the project's top folder, with the
% build under build/.
readme = fileread(fullfile(getenv('FMU_SOURCE_DIR'), 'README.md'));
lines = strsplit(readme, "\n");
first = find(strcmp(lines, '## Using the FMUs from Octave'));
assert(numel(first) == 1, 'README.md has no section "Using the FMUs from Octave"');
last = first + find(strncmp(lines(first + 1:end), '## ', 3), 1);
assert(~isempty(last), 'the section is the last of README.md');
code = lines(first + 1:last - 1);
code = code(strncmp(code, '    ', 4));
code = strjoin(cellfun(@(l) l(5:end), code, 'UniformOutput', false), "\n");
for name = {'addpath', 'Pindle(', 'trasko_block_userdata(', 'run_trasko_block(', 'read_text_result('}
  assert(~isempty(strfind(code, name{1})), 'the example does not use %s', name{1});
end

top = tempname();
mkdir(top);
symlink(getenv('FMU_BUILD_DIR'), fullfile(top, 'build'));
symlink(fullfile(getenv('FMU_SOURCE_DIR'), 'platform'), fullfile(top, 'platform'));
tmp = fullfile(top, 'tmp');
mkdir(tmp);
[status, output] = run_session(top, tmp, code);
assert(status == 0, 'the example failed:\n%s', output);
% What it prints: the drive train's outputs and a speed read from the file,
% both at the stop time.
assert(~isempty(regexp(output, 'y = \[[^]]+\] at t = 1\>', 'once')), '%s', output);
assert(~isempty(regexp(output, 'inertia3.w = \S+ at t = 1\>', 'once')), '%s', output);
assert(exist(fullfile(top, 'drive_result.txt'), 'file') == 2);
assert(numel(dir(tmp)) == 2, 'the example left files in TMPDIR');
% The links go first, so that nothing behind them is removed.
unlink(fullfile(top, 'build'));
unlink(fullfile(top, 'platform'));
confirm_recursive_rmdir(false, 'local');
rmdir(top, 's');
