function name = block_sfunction()
% name = block_sfunction()
% The S-function MEX file the block helpers drive: Trasko, or the one a
% test names in the global BLOCK_SFUNCTION.
  global BLOCK_SFUNCTION
  if ischar(BLOCK_SFUNCTION) && ~isempty(BLOCK_SFUNCTION)
    name = BLOCK_SFUNCTION;
  else
    name = 'Trasko';
  end
end
