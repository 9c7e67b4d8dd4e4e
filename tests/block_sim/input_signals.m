% Time-varying inputs of run_trasko_block on the drive train, held against
% its exact response (drive_train_exact): a function handle of t giving a
% sine torque, and a table [t u] that steps the torque, its time a major
% step; signals of the wrong form are refused, and values that are not
% finite stop the run.
work = work_folder();
cd(work);
fmu = Pindle(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
ud = trasko_block_userdata(fmu, 'driven', false);
p = drive_train_defaults();
tight = struct('relTol', 1e-10, 'absTol', 1e-12);
near = @(r, exact) max(max(abs(r.outputs - exact)));

% tau = 2 sin(5 t), every major step against the exact response.
o = tight;
o.inputs = {@(t) 2 * sin(5 * t)};
r = run_trasko_block('signals/sine', ud, o);
assert(isempty(r.error), r.error);
exact = drive_train_exact(r.time, p, [2 5]);
assert(near(r, exact) < 1e-6, 'sine: off by %g', near(r, exact));
% Not the response to a constant torque.
assert(max(abs(r.outputs(end, :) - drive_train_exact(1, p, 2))) > 0.1);

% The torque steps from 0 to 1 at t = 0.4 (the time given twice): from
% rest, the response is the constant torque's, 0.4 later.
o.inputs = {[0 0; 0.4 0; 0.4 1; 1 1]};
r = run_trasko_block('signals/step', ud, o);
assert(isempty(r.error), r.error);
assert(any(r.time == 0.4), 'the table''s time is no major step');
delayed = zeros(numel(r.time), 3);
later = r.time > 0.4;
delayed(later, :) = drive_train_exact(r.time(later) - 0.4, p, 1);
assert(near(r, delayed) < 1e-6, 'step: off by %g', near(r, delayed));

% A table is held before its first and after its last time, and a
% constant stays a constant, as a number or in the cell.
held = run_trasko_block('signals/held', ud, setfield(tight, 'inputs', {[-1 1; -0.5 1]}));
constant = run_trasko_block('signals/held', ud, setfield(tight, 'inputs', {1}));
plain = run_trasko_block('signals/held', ud, setfield(tight, 'inputs', 1));
assert(isequal(held.outputs(end, :), constant.outputs(end, :), plain.outputs(end, :)));
assert(max(abs(held.outputs(end, :) - drive_train_exact(1, p, 1))) < 1e-6);

% What goes wrong with a signal ends the run with its port and time.
r = run_trasko_block('signals/failing', ud, struct('inputs', {{@(t) error('no torque here')}}));
assert(strncmp(r.error, 'Input port 1 of block ''signals/failing'' at t = 0: the function failed:', 70), r.error);
assert(~isempty(strfind(r.error, 'no torque here')), r.error);
r = run_trasko_block('signals/wide', ud, struct('inputs', {{@(t) [t t]}}));
assert(strcmp(r.error, 'Input port 1 of block ''signals/wide'' has width 1; 2 values were given'), r.error);
% A value that is not finite stops the run where it is met, at t = 0.5,
% instead of leaving the model on the port's previous value.
for bad = [NaN Inf -Inf]
  r = run_trasko_block('signals/bad', ud, setfield(tight, 'inputs', {[0 1; 0.5 1; 0.5 bad; 1 bad]}));
  assert(strcmp(r.error, 'Could not set input port 1 at t = 0.5: its value is not finite'), r.error);
  assert(r.endTime <= 0.5 && r.time(end) < 0.5, 'the run went on to %g', r.endTime);
  exact = drive_train_exact(r.time, p, 1);
  assert(near(r, exact) < 1e-6, '%g: off by %g', bad, near(r, exact));
end
% A table whose times go back, or a signal of another kind, is refused.
usage = ['a block''s inputs must be numbers, or a cell with one signal per port: a constant, ' ...
         'a function handle of t, or a table [t u] with non-decreasing times'];
for wrong = {{[0 1; 0.5 2; 0.4 3]}, {'tau'}, {{1}}}
  assert_error(@() run_trasko_block('signals/wrong', ud, struct('inputs', {wrong{1}})), usage, 'Trasko');
end
