## -*- texinfo -*-
## @deftypefn {} {} set_param (@var{block}, @var{name}, @var{value}, @dots{})
## Sets parameters of a block by name and value pairs. Stand-in for
## Simulink's set_param; with no model file to hold blocks, the first
## set_param on a path creates the block. set_param (block, []) removes it.
## @end deftypefn
function set_param (block, varargin)
  global SIMULINK_BLOCK_PARAMETERS
  if (! isa (SIMULINK_BLOCK_PARAMETERS, 'containers.Map'))
    SIMULINK_BLOCK_PARAMETERS = containers.Map ();
  end
  if (! ischar (block))
    error ('Simulink:set_param', 'usage: set_param (block, name, value, ...)');
  end
  if (numel (varargin) == 1 && isempty (varargin{1}))
    if (isKey (SIMULINK_BLOCK_PARAMETERS, block))
      remove (SIMULINK_BLOCK_PARAMETERS, block);
    end
    return;
  end
  if (mod (numel (varargin), 2) != 0)
    error ('Simulink:set_param', 'usage: set_param (block, name, value, ...)');
  end
  if (isKey (SIMULINK_BLOCK_PARAMETERS, block))
    parameters = SIMULINK_BLOCK_PARAMETERS(block);
  else
    parameters = struct ();
  end
  for k = 1:2:numel (varargin)
    parameters.(varargin{k}) = varargin{k + 1};
  end
  SIMULINK_BLOCK_PARAMETERS(block) = parameters;
end
