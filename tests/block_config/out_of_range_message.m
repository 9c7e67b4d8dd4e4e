function text = out_of_range_message(value, name, bound, limit)
% text = out_of_range_message(value, name, bound, limit)
% The block's error for a change-set entry whose evaluation, printed as
% value, the type of the variable name cannot hold; with bound ('min' or
% 'max') and limit (as printed), one beyond that bound of the variable.
  text = sprintf(['set_modelvariables_from_changeset_internal: The evaluation %s for ' ...
                  '%s is out of range for the variable'], value, name);
  if nargin < 3
    text = [text '''s type'];
  else
    text = sprintf('%s: its %s is %s', text, bound, limit);
  end
end
