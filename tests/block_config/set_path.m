function s = set_path(s, path, value)
% s = set_path(s, path, value)
% Sets the field at a dotted path ('BlockConfig.FMU.dllpath'), creating
% levels on the way.
  names = strsplit(path, '.');
  s = subsasgn(s, struct('type', '.', 'subs', names), value);
end
