function t = event_times(log)
% t = event_times(log)
% The times at which the fake library received fmiEventUpdate.
  calls = read_calls(log, 'fmiEventUpdate');
  t = zeros(1, numel(calls));
  for k = 1:numel(calls)
    t(k) = sscanf(calls{k}, 'fmiEventUpdate %*d t=%f');
  end
end
