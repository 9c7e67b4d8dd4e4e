function [pid, log] = start_session(folder, tmpdir, code, paths)
% [pid, log] = start_session(folder, tmpdir, code, paths)
% Starts the code in a new octave-cli in the background, as run_session
% does, and returns at once: pid is the octave-cli process itself (so that
% signals reach it), log the file that collects what it prints.
  q = @(s) ['''' strrep(s, '''', '''\''''') ''''];
  script = fullfile(folder, 'session_script.m');
  fid = fopen(script, 'w');
  fputs(fid, code);
  fclose(fid);
  log = fullfile(folder, 'session.log');
  pidFile = fullfile(folder, 'session.pid');
  fclose(fopen(log, 'w'));   % there to be read from the start
  pathArgs = cellfun(@(p) [' --path ' q(p)], paths, 'UniformOutput', false);
  % A simple command sent to the background: $! is octave-cli's own pid.
  command = sprintf(['cd %s; TMPDIR=%s %s --no-gui --norc --no-window-system --silent%s %s ' ...
                     '> %s 2>&1 < /dev/null & echo $! > %s'], q(folder), q(tmpdir), ...
                    q(getenv('OCTAVE_CLI')), [pathArgs{:}], q('session_script.m'), q(log), q(pidFile));
  status = system(command);
  assert(status == 0, 'cannot start a session');
  pid = str2double(fileread(pidFile));
end
