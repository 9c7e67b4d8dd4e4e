function [status, output] = run_session(folder, tmpdir, code, paths)
% [status, output] = run_session(folder, tmpdir, code, paths)
% Runs the code in a new octave-cli, started in folder with TMPDIR set to
% tmpdir and the folders of the cell paths on its path; status is its exit
% status, output what it printed (both streams).
  if nargin < 4
    paths = {};
  end
  q = @(s) ['''' strrep(s, '''', '''\''''') ''''];
  script = fullfile(folder, 'session_script.m');
  fid = fopen(script, 'w');
  fputs(fid, code);
  fclose(fid);
  pathArgs = cellfun(@(p) [' --path ' q(p)], paths, 'UniformOutput', false);
  command = sprintf('cd %s && TMPDIR=%s %s --no-gui --norc --no-window-system --silent%s %s 2>&1', ...
                    q(folder), q(tmpdir), q(getenv('OCTAVE_CLI')), [pathArgs{:}], ...
                    q('session_script.m'));
  [status, output] = system(command);
  delete(script);
end
