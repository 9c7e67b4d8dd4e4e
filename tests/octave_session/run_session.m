function [status, output] = run_session(folder, tmpdir, code, paths)
% [status, output] = run_session(folder, tmpdir, code, paths)
% Runs the code in a new octave-cli, started in folder with TMPDIR set to
% tmpdir and the folders of the cell paths on its path; status is its exit
% status, output what it printed (both streams).
  if nargin < 4
    paths = {};
  end
  script = fullfile(folder, 'session_script.m');
  fwrite_all(script, code);
  [status, output] = system(session_command(folder, tmpdir, 'session_script.m', paths));
  delete(script);
end
