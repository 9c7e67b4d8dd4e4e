## -*- texinfo -*-
## @deftypefn {} {@var{path} =} gcb ()
## The path of the current block: the one whose S-function callback runs.
## Stand-in for Simulink's gcb; the S-function glue sets the block before
## each callback. Empty when there is none.
## @end deftypefn
function path = gcb ()
  global SIMULINK_CURRENT_BLOCK
  if (ischar (SIMULINK_CURRENT_BLOCK))
    path = SIMULINK_CURRENT_BLOCK;
  else
    path = '';
  end
end
