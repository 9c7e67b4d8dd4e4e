function [err, printed] = call_block(h, callback)
% [err, printed] = call_block(h, callback)
% Runs one S-function callback of the block h; err is its error status
% ('' when none), printed what it wrote through mexPrintf.
  printed = evalc('err = feval(block_sfunction(), ''call'', h, callback);');
end
