% Ambrell.fmu as a Trasko block: the ports of the block dialog, the first
% derivatives with tau = 1, a whole run against the test host's, and its
% text result file read back.
work = work_folder();
cd(work);
file = fullfile(getenv('FMU_DIR'), 'Ambrell.fmu');
fmu = Pindle(file);
ud = trasko_block_userdata(fmu, 'Ambrell', true);

% The dialog's ports: tau in, y[1..3] out.
assert(ud.BlockConfig.InPorts.nbrofports == 1 && ud.BlockConfig.OutPorts.nbrofports == 3);
names = {fmu.modelVariables.name};
assert(strcmp(names{ud.BlockConfig.InPorts.ports(1).indice}, 'tau'));
assert(isequal(names([ud.BlockConfig.OutPorts.ports.indices]), {'y[1]', 'y[2]', 'y[3]'}));

% Callback by callback: with tau = 1 the drive train starts from rest.
h = sized_block('ambrell/first', trasko_block_userdata(fmu, 'first', false));
info = Trasko('info', h);
assert(info.numContStates == 4 && info.numNonsampledZCs == 1 && isequal(info.outputWidths, [1 1 1]));
dx = first_derivatives(h);
assert(isequal(dx(1:3), [0 0 0]) && abs(dx(4) + 10/12) < 1e-15, mat2str(dx, 17));
assert(strcmp(call_block(h, 'mdlTerminate'), ''));
Trasko('delete', h);

% A whole run to the default stop time.
r = run_trasko_block('ambrell/run', ud, struct('stopTime', fmu.DefaultExperiment.stopTime, ...
                                                'relTol', 1e-8, 'absTol', 1e-10, 'inputs', 1));
assert(isempty(r.error), r.error);
assert(r.endTime == 1 && r.time(1) == 0 && isempty(r.zeroCrossings));
follows_host_run(r, file, 'tau=1');

% A change set on inertia1.J reaches the equations: the first derivative of
% damper.w_rel is -tau/(J2 + J1*ratio^2) = -10/502, and the run follows the
% host's run with the same value, away from the default run.
heavy = with_changes(ud, {find(strcmp(names, 'inertia1.J')), '2.5*2'});
heavy.BlockConfig.Write2File.DStxt = false;
h = sized_block('ambrell/heavy', heavy);
dx = first_derivatives(h);
assert(abs(dx(4) + 10/502) < 1e-15, mat2str(dx, 17));
assert(strcmp(call_block(h, 'mdlTerminate'), ''));
Trasko('delete', h);
rh = run_trasko_block('ambrell/heavyrun', heavy, struct('stopTime', 1, 'relTol', 1e-8, 'absTol', 1e-10, 'inputs', 1));
assert(isempty(rh.error), rh.error);
follows_host_run(rh, file, 'tau=1', 'inertia1.J=5');
assert(abs(rh.outputs(end, 2)) < 0.5 * abs(r.outputs(end, 2)), mat2str([rh.outputs(end, :); r.outputs(end, :)]));

% Its result file: parameters in data_1, a data_2 row per major step and
% the final row, the outputs in the columns that dataInfo names.
m = read_text_result('Ambrell_result.txt');
assert(isequal(m.Aclass, {'Atrajectory'; '1.1'; ''}));
assert(strcmp(m.name{1}, 'Time') && strcmp(m.description{1}, 'Time in [s]'));
assert(isequal(size(m.dataInfo), [numel(m.name) 4]));
assert(isequal(m.data_1(:, 1), [0; 1]) && isequal(m.data_1(1, 2:end), m.data_1(2, 2:end)));
assert(rows(m.data_2) == numel(r.time) + 1);
assert(max(abs(m.data_2(:, 1) - [r.time; 1])) < 1e-11);
for k = 1:3
  row = find(strcmp(m.name, sprintf('y[%d]', k)));
  assert(m.dataInfo(row, 1) == 2);
  column = m.dataInfo(row, 2);
  values = m.data_2(1:end-1, abs(column)) * sign(column);
  assert(max(abs(values - r.outputs(:, k))) <= 1e-11 * max(1, max(abs(values))), 'y[%d]', k);
end
c = find(strcmp(m.name, 'spring.c'));
assert(m.dataInfo(c, 1) == 1 && m.data_1(1, m.dataInfo(c, 2)) == 1e4);
