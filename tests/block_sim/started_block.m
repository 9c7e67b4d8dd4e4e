% h = started_block(path, ud, u): a new block through mdlStart and
% mdlInitializeConditions at t = 0, its first input at u.
function h = started_block(path, ud, u)
  h = new_block(path, ud);
  Trasko('set', h, 'start_time', 0);
  Trasko('set', h, 'time', 0);
  for cb = {'mdlInitializeSizes', 'mdlInitializeSampleTimes'}
    assert(strcmp(call_block(h, cb{1}), ''), cb{1});
  end
  Trasko('set', h, 'input', 0, u);
  for cb = {'mdlStart', 'mdlInitializeConditions'}
    err = call_block(h, cb{1});
    assert(strcmp(err, ''), '%s: %s', cb{1}, err);
  end
end
