% Drossit.fmu as a Trasko block over its default experiment: the clutches'
% time events at 0.4 and 0.9 fire, and the four speeds follow the test
% host's run within the solvers' tolerances.
work = work_folder();
cd(work);
file = fullfile(getenv('FMU_DIR'), 'Drossit.fmu');
fmu = Pindle(file);
ud = trasko_block_userdata(fmu, 'Drossit', true);
assert(ud.BlockConfig.InPorts.nbrofports == 0 && ud.BlockConfig.OutPorts.nbrofports == 4);
experiment = fmu.DefaultExperiment;
r = run_trasko_block('drossit/run', ud, struct('startTime', experiment.startTime, ...
                                                'stopTime', experiment.stopTime, ...
                                                'relTol', experiment.tolerance, 'absTol', 1e-8));
assert(isempty(r.error), r.error);
assert(r.endTime == 1.5);

% The time-event slot is the last zero-crossing signal.
timeSlot = fmu.modelData.numberOfEventIndicators + 1;
timeEvents = r.zeroCrossings(r.zeroCrossings(:, 2) == timeSlot, 1)';
for t = [0.4 0.9]
  assert(any(abs(timeEvents - t) < 1e-9), 'no time event at %g: %s', t, mat2str(timeEvents));
end
assert(any(r.zeroCrossings(:, 2) < timeSlot), 'no state event');

[th, yh] = host_run(file, 1.5, 'w[1]', 'w[2]', 'w[3]', 'w[4]');
[th, last] = unique(th, 'last');
expected = interp1(th, yh(last, :), r.time);
err = max(abs(r.outputs - expected), [], 1);
assert(all(err < 2e-3 * max(1, max(abs(yh), [], 1))), mat2str(err));

m = read_text_result('Drossit_result.txt');
assert(rows(m.data_2) == numel(r.time) + 1);
% The final row, written at the end before the model is terminated, holds
% the values of the last major step: Drossit refuses its getters once
% terminated.
assert(isequal(m.data_2(end, :), m.data_2(end - 1, :)));

% Ambrell and Drossit as two blocks of one simulation: each follows its own
% run alone.
ambrell = Pindle(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
blocks = struct('path', {'both/Ambrell', 'both/Drossit'}, ...
                'UserData', {trasko_block_userdata(ambrell, 'A', false), ...
                             trasko_block_userdata(fmu, 'D', false)}, ...
                'inputs', {1, []});
both = Trasko('run', blocks, struct('stopTime', 1.5, 'relTol', 1e-6, 'absTol', 1e-8));
assert(isempty(both.error), both.error);
alone = run_trasko_block('alone/Ambrell', trasko_block_userdata(ambrell, 'A', false), ...
                         struct('stopTime', 1.5, 'relTol', 1e-6, 'absTol', 1e-8, 'inputs', 1));
assert(max(abs(both.outputs{1}(end, :) - alone.outputs(end, :))) < 1e-3);
assert(max(abs(both.outputs{2}(end, :) - r.outputs(end, :))) < 1e-2 * max(abs(r.outputs(end, :))));
assert(any(abs(both.zeroCrossings(both.zeroCrossings(:, 2) == 2, 1) - 0.4) < 1e-9));
