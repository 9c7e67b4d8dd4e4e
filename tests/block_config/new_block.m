function h = new_block(path, ud)
% h = new_block(path, ud)
% A Trasko block at that path whose UserData is ud.
  set_param(path, 'UserData', ud);
  h = feval(block_sfunction(), 'new', path);
end
