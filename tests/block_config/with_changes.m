function ud = with_changes(ud, entries, workspace)
% ud = with_changes(ud, entries [, workspace])
% The UserData with a saved change set of the rows of entries, {idx, strvalue}
% each, evaluated in workspace when one is given.
  ud.BlockConfig.SaveChangeSet.variable = struct('idx', entries(:, 1)', 'strvalue', entries(:, 2)');
  ud.BlockConfig.SaveChangeSet.nbrofchangeset = size(entries, 1);
  if nargin > 2, ud.BlockConfig.SaveChangeSet.evalworkspace = workspace; end
end
