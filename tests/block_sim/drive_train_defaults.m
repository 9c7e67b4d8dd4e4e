function p = drive_train_defaults()
% p = drive_train_defaults()
% The drive train's parameters as Ambrell's description gives them, in the
% form drive_train_exact takes.
  p = struct('J1', 0.1, 'J2', 2, 'J3', 2, 'r', 10, 'd', 10, 'c', 1e4);
end
