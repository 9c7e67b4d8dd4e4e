function text = out_of_range_message(value, name)
% text = out_of_range_message(value, name)
% The block's error for a change-set entry whose evaluation, printed as
% value, the type of the variable name cannot hold.
  text = sprintf(['set_modelvariables_from_changeset_internal: The evaluation %s for ' ...
                  '%s is out of range for the variable''s type'], value, name);
end
