function m = read_text_result(file)
% m = read_text_result(file)
% Reads a text trajectory file (class "Atrajectory") as Trasko blocks write
% it: a struct with one field per matrix (Aclass, name, description,
% dataInfo, data_1, data_2); character matrices as cell arrays of their
% rows, with the trailing blanks removed, numbers as double matrices.
% A file whose run never finished (its data_2 header and the final time of
% data_1 still blank) is read with a warning: data_2 holds the complete
% rows that are there, and data_1 ends at the time of the last of them.
  fid = fopen(file, 'r');
  if fid < 0
    error('read_text_result: cannot open "%s"', file);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
  % A file that passed through a Windows tool ends its lines with CR LF.
  text = strrep(text, "\r\n", "\n");
  lines = strsplit(text, "\n", "CollapseDelimiters", false);
  complete = numel(lines) - 1;  % what follows the last newline is no whole line
  if complete < 1 || ~strcmp(strtrim(lines{1}), '#1')
    error('read_text_result: "%s" is not a text trajectory file', file);
  end
  m = struct();
  unfinished = false;
  k = 2;
  while k <= complete
    line = lines{k};
    k = k + 1;
    if all(line == ' ')
      % The blank place of the data_2 header: the run did not finish.
      if ~isempty(line) && isfield(m, 'data_1') && ~isfield(m, 'data_2')
        unfinished = true;
        [m.data_2, k] = read_rows(lines, k, complete, complete - k + 1, data_2_columns(m), ...
                                  'data_2', file);
      end
      continue;
    end
    tokens = regexp(strtrim(line), '^(char|int|float|double)\s+(\w+)\((\d+),(\d+)\)$', ...
                    'tokens', 'once');
    if isempty(tokens)
      error('read_text_result: unexpected line "%s" in "%s"', strtrim(line), file);
    end
    count = str2double(tokens{3});
    columns = str2double(tokens{4});
    if count > complete - k + 1
      error('read_text_result: %s ends early in "%s"', tokens{2}, file);
    end
    if strcmp(tokens{1}, 'char')
      value = cellfun(@deblank, lines(k:k + count - 1)', 'UniformOutput', false);
      k = k + count;
    elseif strcmp(tokens{2}, 'data_1') && count == 2 && numel(lines{k + 1}) >= 25 && ...
           all(lines{k + 1}(1:25) == ' ') && numel(sscanf(lines{k + 1}, '%f')) == columns - 1
      % Its final time still blank: the writer keeps 25 blanks for it at
      % the start of row 2.
      [first, k] = read_rows(lines, k, complete, 1, columns, 'data_1', file);
      value = [first; NaN, sscanf(lines{k}, '%f')'];
      k = k + 1;
      unfinished = true;
    else
      [value, k] = read_rows(lines, k, complete, count, columns, tokens{2}, file);
    end
    m.(tokens{2}) = value;
  end
  if unfinished
    if ~isfield(m, 'data_2')
      m.data_2 = zeros(0, data_2_columns(m));
    end
    if isfield(m, 'data_1') && rows(m.data_1) == 2
      last = m.data_1(1, 1);
      if ~isempty(m.data_2)
        last = m.data_2(end, 1);
      end
      m.data_1(2, 1) = last;
    end
    warning('read_text_result:unfinished', ...
            'read_text_result: "%s" was not finished; its %d complete rows of data_2 are read', ...
            file, rows(m.data_2));
  end
end

function [value, k] = read_rows(lines, k, complete, count, columns, name, file)
% count rows of columns numbers each, from lines{k}.
  value = zeros(count, columns);
  for r = 1:count
    if k > complete
      error('read_text_result: %s ends early in "%s"', name, file);
    end
    numbers = sscanf(lines{k}, '%f')';
    if numel(numbers) ~= columns
      error('read_text_result: row %d of %s has %d numbers, not %d', r, name, ...
            numel(numbers), columns);
    end
    value(r, :) = numbers;
    k = k + 1;
  end
end

function n = data_2_columns(m)
% The columns of data_2 as dataInfo names them: the time and the largest
% column number of a data_2 signal.
  n = 1;
  if isfield(m, 'dataInfo') && ~isempty(m.dataInfo)
    in2 = m.dataInfo(:, 1) == 2;
    if any(in2)
      n = max(abs(m.dataInfo(in2, 2)));
    end
  end
end
