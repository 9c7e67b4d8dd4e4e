function [pid, log] = start_session(folder, tmpdir, code, paths)
% [pid, log] = start_session(folder, tmpdir, code, paths)
% Starts the code in a new octave-cli in the background, as run_session
% does, and returns at once: pid is the octave-cli process itself (so that
% signals reach it), log the file that collects what it prints.
  q = @(s) ['''' strrep(s, '''', '''\''''') ''''];
  fwrite_all(fullfile(folder, 'session_script.m'), code);
  log = fullfile(folder, 'session.log');
  pidFile = fullfile(folder, 'session.pid');
  fclose(fopen(log, 'w'));   % there to be read from the start
  % The subshell sent to the background execs octave-cli: $! is its pid.
  status = system(sprintf('(%s) > %s < /dev/null & echo $! > %s', ...
                          session_command(folder, tmpdir, 'session_script.m', paths), q(log), q(pidFile)));
  assert(status == 0, 'cannot start a session');
  pid = str2double(fileread(pidFile));
end
