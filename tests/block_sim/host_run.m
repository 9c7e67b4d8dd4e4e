function [t, y] = host_run(fmu, stopTime, varargin)
% [t, y] = host_run(fmu, stopTime, name=value ..., output ...)
% The C++ test host's run of the FMU file (host_trajectory): its points'
% times and the named outputs, a row per point.
  command = sprintf('"%s" "%s" %.17g', getenv('HOST_TRAJECTORY'), fmu, stopTime);
  for k = 1:numel(varargin)
    command = [command ' "' varargin{k} '"'];
  end
  [status, text] = system(command);
  assert(status == 0, 'host_trajectory failed: %s', text);
  values = sscanf(text, '%f');
  columns = 1 + sum(cellfun(@(a) isempty(strfind(a, '=')), varargin));
  values = reshape(values, columns, [])';
  t = values(:, 1);
  y = values(:, 2:end);
end
