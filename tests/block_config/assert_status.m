function printed = assert_status(h, ud, callback, expected)
% printed = assert_status(h, ud, callback, expected)
% Gives the block h the UserData ud, runs the callback and requires its
% error status to be expected ('' for none). After a failed mdlStart,
% mdlTerminate undoes what the block holds, as Simulink does.
  info = feval(block_sfunction(), 'info', h);
  set_param(info.path, 'UserData', ud);
  [err, printed] = call_block(h, callback);
  assert(strcmp(err, expected), '%s: expected "%s", got "%s"', callback, expected, err);
  info = feval(block_sfunction(), 'info', h);
  if strcmp(callback, 'mdlStart') && ~isempty(err) && info.hasUserData
    feval(block_sfunction(), 'call', h, 'mdlTerminate');
  end
end
