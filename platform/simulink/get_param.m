## -*- texinfo -*-
## @deftypefn {} {@var{value} =} get_param (@var{block}, @var{name})
## A parameter of a block, as set with set_param. Stand-in for Simulink's
## get_param; an unknown block or parameter is an error, as in Simulink.
## @end deftypefn
function value = get_param (block, name)
  global SIMULINK_BLOCK_PARAMETERS
  if (nargin != 2 || ! ischar (block) || ! ischar (name))
    error ('Simulink:get_param', 'usage: get_param (block, name)');
  end
  if (! isa (SIMULINK_BLOCK_PARAMETERS, 'containers.Map') ...
      || ! isKey (SIMULINK_BLOCK_PARAMETERS, block))
    error ('Simulink:Commands:InvSimulinkObjectName', ...
           'Invalid Simulink object name: %s', block);
  end
  parameters = SIMULINK_BLOCK_PARAMETERS(block);
  if (! isfield (parameters, name))
    error ('Simulink:Commands:ParamUnknown', ...
           '%s block does not have a parameter named ''%s''', block, name);
  end
  value = parameters.(name);
end
