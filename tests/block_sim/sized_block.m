% h = sized_block(name, userdata): a new block at time 0 whose sizes and
% sample times have been set up.
function h = sized_block(name, userdata)
  h = new_block(name, userdata);
  Trasko('set', h, 'time', 0);
  for cb = {'mdlInitializeSizes', 'mdlInitializeSampleTimes'}
    assert(strcmp(call_block(h, cb{1}), ''));
  end
end
