% SIGINT (Ctrl-C) and SIGTERM during run_trasko_block, sent to an octave-cli
% of its own mid-run: the run ends at the next major step as at a stop
% request, returns what it simulated with an error saying when it was
% interrupted, finishes its result file and frees the model library; the
% session goes on, and afterwards the same signal is Octave's again.
confirm_recursive_rmdir(false, 'local');
fmu = fullfile(getenv('FMU_DIR'), 'Ambrell.fmu');
paths = session_paths();
code = strjoin({ ...
  sprintf('fmu = Pindle(''%s'');', fmu), ...
  'ud = trasko_block_userdata(fmu, ''long'', true);', ...
  'printf(''running\n''); fflush(stdout);', ...
  'tic; r = run_trasko_block(''m/long'', ud, struct(''stopTime'', 1e5, ''inputs'', 1));', ...
  'printf(''seconds %g\n'', toc);', ...
  'printf(''error [%s]\n'', r.error);', ...
  'printf(''steps %d end %.17g last %.17g\n'', numel(r.time), r.endTime, r.time(end));', ...
  'm = read_text_result(''long_result.txt'');', ...
  'printf(''file end %.17g rows %d\n'', m.data_2(end, 1), rows(m.data_2));', ...
  'clear morvelt', ...
  'printf(''folders left %d\n'', numel(dir(getenv(''TMPDIR''))) - 2);', ...
  'printf(''waiting\n''); fflush(stdout);', ...
  'pause(60);', ...
  'printf(''not stopped\n'');'}, "\n");
signals = {'SIGINT', 2; 'SIGTERM', 15};
for k = 1:rows(signals)
  [name, number] = signals{k, :};
  folder = tempname();
  tmp = fullfile(folder, 'tmp');
  mkdir(tmp);
  [pid, log] = start_session(folder, tmp, code, paths);
  text = @() fileread(log);
  has = @(word) ~isempty(strfind(text(), word));
  assert(wait_for(@() has('running'), 60), '%s: the session did not start:\n%s', name, text());
  pause(1);   % well into the run, which needs far longer than this test
  kill(pid, number);
  assert(wait_for(@() has('waiting'), 30), '%s: the run did not stop:\n%s', name, text());
  out = text();
  seconds = sscanf(out(strfind(out, 'seconds'):end), 'seconds %g');
  stopped = regexp(out, ['error \[The run was interrupted by ' name ' at t = (\S+)\]'], 'tokens', 'once');
  assert(~isempty(stopped), '%s: %s', name, out);
  t = str2double(stopped{1});
  assert(t > 0 && t < 1e5 && seconds < 20, '%s: %s', name, out);
  % What was simulated comes back, up to the time of the interrupt, and
  % the result file has its final row there (in the digits it writes).
  steps = sscanf(out(strfind(out, 'steps'):end), 'steps %d end %g last %g');
  assert(steps(1) > 1 && steps(2) == t && steps(3) == t, '%s: %s', name, out);
  file = sscanf(out(strfind(out, 'file end'):end), 'file end %g rows %d');
  assert(abs(file(1) - t) <= 1e-10 * t && file(2) == steps(1) + 1, '%s: %s', name, out);
  % The library was freed: its folder went with clear morvelt.
  assert(has('folders left 0'), '%s: %s', name, out);
  % The same signal is Octave's again: it ends the session's pause at once.
  kill(pid, number);
  assert(wait_for(@() kill(pid, 0) ~= 0, 30), '%s: the session did not end', name);
  assert(~has('not stopped'), '%s: %s', name, text());
  rmdir(folder, 's');
end
