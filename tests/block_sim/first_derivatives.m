% dx = first_derivatives(h): the derivatives of a sized block with its one
% input at 1, after the callbacks from mdlStart to mdlDerivatives.
function dx = first_derivatives(h)
  Trasko('set', h, 'input', 0, 1);
  for cb = {'mdlStart', 'mdlInitializeConditions', 'mdlOutputs', 'mdlDerivatives'}
    err = call_block(h, cb{1});
    assert(strcmp(err, ''), '%s: %s', cb{1}, err);
  end
  dx = Trasko('get', h, 'derivatives');
end
