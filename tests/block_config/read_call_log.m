function calls = read_call_log(log)
% calls = read_call_log(log)
% The lines of a fake FMU call log, one cell per call received.
  text = fileread(log);
  calls = strsplit(text, char(10));
  calls = calls(~cellfun(@isempty, calls));
end
