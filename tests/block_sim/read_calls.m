function calls = read_calls(log, function_name)
% calls = read_calls(log [, function_name])
% The lines of the fake library's call log, optionally those of one function.
  calls = {};
  if exist(log, 'file') ~= 2
    return;
  end
  text = fileread(log);
  calls = strsplit(text(1:end-1), char(10));
  if isempty(text)
    calls = {};
  end
  if nargin > 1
    keep = strcmp(calls, function_name) | strncmp(calls, [function_name ' '], numel(function_name) + 1);
    calls = calls(keep);
  end
end
