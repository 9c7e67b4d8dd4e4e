function [u, message] = input_signal_value(f, t)
% [u, message] = input_signal_value(f, t)
% The block runner's call of an input port's function handle at time t:
% its values u, or [] and the error's message when the function fails, so
% that the run can end with that message instead of the error unwinding
% through the solver.
  try
    u = f(t);
    message = '';
  catch err
    u = [];
    message = err.message;
  end
end
