% The README's Octave examples, as written: taken from README.md and run in
% a new session from a folder laid out as the project's top folder, with the
% build under build/. Every number they print agrees, to the digits
% printed, with the drive train's exact response (drive_train_exact).
readme = fileread(fullfile(getenv('FMU_SOURCE_DIR'), 'README.md'));
lines = strsplit(readme, "\n");
first = find(strcmp(lines, '## Using the FMUs from Octave'));
assert(numel(first) == 1, 'README.md has no section "Using the FMUs from Octave"');
last = first + find(strncmp(lines(first + 1:end), '## ', 3), 1);
assert(~isempty(last), 'the section is the last of README.md');
code = lines(first + 1:last - 1);
code = code(strncmp(code, '    ', 4));
code = strjoin(cellfun(@(l) l(5:end), code, 'UniformOutput', false), "\n");
for name = {'addpath', 'Pindle(', 'trasko_block_userdata(', 'run_trasko_block(', 'read_text_result(', ...
            '{''inertia3.J'', 4', '@(t)', '[0 0; 0.4 0; 0.4 1; 1 1]', 'Logger.enable = true'}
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
% What it prints, against the exact response: the default drive train, one
% with inertia3.J = 4 and spring.c = 2e4, the torque 2 sin(5 t), and a step
% of the torque to 1 at t = 0.4 (from rest: the constant torque's response
% 0.4 later), all at t = 1.
p = drive_train_defaults();
heavy = p;
heavy.J3 = 4;
heavy.c = 2e4;
printedRuns = {'y = ', drive_train_exact(1, p, 1);
               'heavier: y = ', drive_train_exact(1, heavy, 1);
               'sine: y = ', drive_train_exact(1, p, [2 5]);
               'step: y = ', drive_train_exact(0.6, p, 1)};
% A number printed with n significant digits is within half a unit of its
% last digit of the exact value (mat2str drops trailing zeros).
agrees = @(text, exact, n) abs(str2double(text) - exact) <= ...
                           0.5 * 10^(floor(log10(abs(exact))) - n + 1) * (1 + 1e-9);
for k = 1:rows(printedRuns)
  found = regexp(output, ['(?m)^' regexptranslate('escape', printedRuns{k, 1}) '\[([^]]+)\]'], ...
                 'tokens', 'once');
  assert(~isempty(found), 'the example does not print "%s":\n%s', printedRuns{k, 1}, output);
  values = strsplit(found{1}, ' ');
  exact = printedRuns{k, 2};
  assert(numel(values) == 3, '%s', found{1});
  for j = 1:3
    assert(agrees(values{j}, exact(j), 4), '%s%s: y[%d] is %.6g', printedRuns{k, 1}, found{1}, ...
           j, exact(j));
  end
end
assert(~isempty(regexp(output, 'y = \[[^]]+\] at t = 1\>', 'once')), '%s', output);
w = regexp(output, 'inertia3.w = (\S+) at t = 1\>', 'tokens', 'once');
assert(~isempty(w) && agrees(w{1}, printedRuns{1, 2}(3), 4), '%s', output);
% What the README says it prints is what it prints.
claim = regexp(readme, 'It prints `([^`]+)`', 'tokens', 'once');
assert(~isempty(claim) && ~isempty(strfind(output, claim{1})), '%s', output);
% The failed run: the block's error, and before it the model's own reason.
assert(~isempty(strfind(output, ['the run failed: Could not initialize model in ' ...
                                 'initialize_fmu_model_first_time'])), '%s', output);
assert(~isempty(strfind(output, 'Scalar system is always singular for der(inertia3.w)')), '%s', output);

% The result file it writes is one that .gitignore covers.
assert(exist(fullfile(top, 'drive_result.txt'), 'file') == 2);
ignored = strsplit(fileread(fullfile(getenv('FMU_SOURCE_DIR'), '.gitignore')), "\n");
ignored = ignored(~cellfun(@isempty, ignored));
covered = cellfun(@(g) ~isempty(regexp('drive_result.txt', ['^' regexptranslate('wildcard', g) '$'], ...
                                       'once')), ignored);
assert(any(covered), 'drive_result.txt is not in .gitignore');
assert_tmp_empty(tmp, 'the example');
% The links go first, so that nothing behind them is removed.
unlink(fullfile(top, 'build'));
unlink(fullfile(top, 'platform'));
confirm_recursive_rmdir(false, 'local');
rmdir(top, 's');
