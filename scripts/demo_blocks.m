function demo_blocks(fmuFolder)
% demo_blocks(fmuFolder)
% Loads every FMU of the folder with Pindle, runs it as a Trasko block over
% its default experiment with a unit step on every input, writes
% "<BlockName>_result.txt" in the current folder and prints a summary per
% run. Exits with status 1 when any run failed.
  files = dir(fullfile(fmuFolder, '*.fmu'));
  failed = 0;
  for k = 1:numel(files)
    file = fullfile(fmuFolder, files(k).name);
    fmu = Pindle(file);
    name = fmu.modelData.modelIdentifier;
    ud = trasko_block_userdata(fmu, name, true);
    options = experiment_options(fmu);
    tic;
    r = run_trasko_block(['demo/' name], ud, options);
    seconds = toc;
    printf('%s (%s): %g to %g s\n', name, files(k).name, options.startTime, options.stopTime);
    if ~isempty(r.error)
      printf('  FAILED in %s: %s\n', r.errorCallback, strtrim(r.error));
      failed = failed + 1;
      continue;
    end
    printf('  final time %.6g after %d major steps (%.2f s)%s\n', r.endTime, numel(r.time), ...
           seconds, ifelse(r.stopRequested, ', stopped by the model', ''));
    inputs = {fmu.modelVariables([ud.BlockConfig.InPorts.ports.indice]).name};
    for j = 1:numel(inputs)
      printf('  input  %-17s %.10g\n', inputs{j}, options.inputs(j));
    end
    outputs = {fmu.modelVariables([ud.BlockConfig.OutPorts.ports.indices]).name};
    for j = 1:numel(outputs)
      printf('  output %-17s %.10g\n', outputs{j}, r.outputs(end, j));
    end
    print_events(r, fmu.modelData.numberOfEventIndicators + 1);
    resultFile = [name '_result.txt'];
    m = read_text_result(resultFile);
    printf('  %s: %d variables, data_1 %dx%d, data_2 %dx%d\n', resultFile, numel(m.name) - 1, ...
           rows(m.data_1), columns(m.data_1), rows(m.data_2), columns(m.data_2));
  end
  if isempty(files)
    printf('no FMU in %s\n', fmuFolder);
    failed = 1;
  end
  if failed > 0
    exit(1);
  end
end

function options = experiment_options(fmu)
  e = fmu.DefaultExperiment;
  options = struct('startTime', value_or(e.startTime, 0), 'stopTime', value_or(e.stopTime, 1), ...
                   'relTol', value_or(e.tolerance, 1e-4));
  options.absTol = options.relTol * 1e-2;
  inputs = strcmp({fmu.modelVariables.causality}, 'input') & ...
           ~strcmp({fmu.modelVariables.type}, 'String');
  options.inputs = ones(1, nnz(inputs));
end

function v = value_or(v, default)
  if isempty(v)
    v = default;
  end
end

function print_events(r, timeSlot)
  if isempty(r.zeroCrossings)
    printf('  events: none\n');
    return;
  end
  timeEvents = distinct(r.zeroCrossings(r.zeroCrossings(:, 2) == timeSlot, 1));
  stateEvents = distinct(r.zeroCrossings(r.zeroCrossings(:, 2) < timeSlot, 1));
  if ~isempty(timeEvents)
    printf('  time events at %s\n', sprintf('%.6g ', timeEvents));
  end
  if ~isempty(stateEvents)
    printf('  state events at %s\n', sprintf('%.6g ', stateEvents));
  end
end

% Times, crossings of several signals at one instant counted once.
function t = distinct(t)
  t = sort(t(:))';
  if ~isempty(t)
    t = t([true, diff(t) > 1e-9 * max(1, abs(t(2:end)))]);
  end
end
