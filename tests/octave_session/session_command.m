function command = session_command(folder, tmpdir, script, paths)
% command = session_command(folder, tmpdir, script, paths)
% The shell command that runs the script file (in folder) in a new
% octave-cli, started in folder with TMPDIR set to tmpdir and the folders
% of the cell paths on its path; both output streams go to its stdout. The
% shell execs octave-cli, so that a pid taken of it is octave-cli's own.
  if nargin < 4
    paths = {};
  end
  q = @(s) ['''' strrep(s, '''', '''\''''') ''''];
  pathArgs = cellfun(@(p) [' --path ' q(p)], paths, 'UniformOutput', false);
  command = sprintf(['cd %s && TMPDIR=%s exec %s --no-gui --norc --no-window-system --silent%s ' ...
                     '%s 2>&1'], q(folder), q(tmpdir), q(getenv('OCTAVE_CLI')), [pathArgs{:}], ...
                    q(script));
end
