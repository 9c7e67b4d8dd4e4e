function assert_tmp_empty(tmp, what)
% assert_tmp_empty(tmp, what)
% Requires the folder tmp (a session's TMPDIR) to be empty; the error says
% what left which files there.
  left = dir(tmp);
  assert(numel(left) == 2, '%s left %s in TMPDIR', what, strjoin({left(3:end).name}, ', '));
end
