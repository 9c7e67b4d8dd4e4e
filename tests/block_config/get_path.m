function value = get_path(s, path)
% value = get_path(s, path)
% The field at a dotted path.
  value = subsref(s, struct('type', '.', 'subs', strsplit(path, '.')));
end
