function s = remove_path(s, path)
% s = remove_path(s, path)
% Removes the field at a dotted path; for a struct array level the field
% goes from every element.
  names = strsplit(path, '.');
  if numel(names) == 1
    s = rmfield(s, names{1});
  else
    parent = strjoin(names(1:end-1), '.');
    s = set_path(s, parent, rmfield(get_path(s, parent), names{end}));
  end
end
