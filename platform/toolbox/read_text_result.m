function m = read_text_result(file)
% m = read_text_result(file)
% Reads a text trajectory file (class "Atrajectory") as Trasko blocks write
% it: a struct with one field per matrix (Aclass, name, description,
% dataInfo, data_1, data_2); character matrices as cell arrays of their
% rows, with the trailing blanks removed, numbers as double matrices.
  fid = fopen(file, 'r');
  if fid < 0
    error('read_text_result: cannot open "%s"', file);
  end
  cleanup = onCleanup(@() fclose(fid));
  if ~strcmp(strtrim(fgetl(fid)), '#1')
    error('read_text_result: "%s" is not a text trajectory file', file);
  end
  m = struct();
  while true
    line = fgetl(fid);
    if ~ischar(line)
      break;
    end
    line = strtrim(line);
    if isempty(line)
      continue;
    end
    tokens = regexp(line, '^(char|int|float|double)\s+(\w+)\((\d+),(\d+)\)$', 'tokens', 'once');
    if isempty(tokens)
      error('read_text_result: unexpected line "%s" in "%s"', line, file);
    end
    rows = str2double(tokens{3});
    columns = str2double(tokens{4});
    if strcmp(tokens{1}, 'char')
      value = cell(rows, 1);
      for r = 1:rows
        text = fgetl(fid);
        if ~ischar(text)
          error('read_text_result: %s ends early in "%s"', tokens{2}, file);
        end
        value{r} = deblank(text);
      end
    else
      value = zeros(rows, columns);
      for r = 1:rows
        numbers = sscanf(fgetl(fid), '%f')';
        if numel(numbers) ~= columns
          error('read_text_result: row %d of %s has %d numbers, not %d', r, tokens{2}, ...
                numel(numbers), columns);
        end
        value(r, :) = numbers;
      end
    end
    m.(tokens{2}) = value;
  end
end
