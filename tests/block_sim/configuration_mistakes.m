% Mistakes in a block's configuration, made on the project's FMUs as a user
% would make them: each stops the block in mdlStart with a message that
% says what is wrong, instead of a run that ends with zero outputs.
work = work_folder();
cd(work);
ambrell = Pindle(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
drossit = Pindle(fullfile(getenv('FMU_DIR'), 'Drossit.fmu'));
span = struct('stopTime', 0.2, 'inputs', 1);

% Counts that are not the FMU's own (Ambrell: 4 states; Drossit: its
% description's indicators).
nz = drossit.modelData.numberOfEventIndicators;
assert(ambrell.modelData.numberOfContinuousStates == 4 && nz > 1);
message = @(field, given, own, what) sprintf(['UserData.FMU.ModelData.%s is %d, but the ' ...
  'FMU''s model description has %d %s. The FMU block cannot be simulated'], field, given, own, what);
nx = 'numberOfContinuousStates';
ni = 'numberOfEventIndicators';
cases = {ambrell, nx, 3, message(nx, 3, 4, 'continuous states');
         ambrell, nx, 5, message(nx, 5, 4, 'continuous states');
         drossit, ni, nz - 1, message(ni, nz - 1, nz, 'event indicators');
         drossit, ni, 0, message(ni, 0, nz, 'event indicators')};
for k = 1:rows(cases)
  ud = trasko_block_userdata(cases{k, 1}, 'counts', false);
  ud.FMU.ModelData.(cases{k, 2}) = cases{k, 3};
  r = run_trasko_block('mistakes/counts', ud, struct('stopTime', 0.2));
  assert(strcmp(r.error, cases{k, 4}), 'case %d: %s', k, r.error);
  assert(strcmp(r.errorCallback, 'mdlStart') && isempty(r.time), 'case %d', k);
end

% A change-set value for a Real parameter that is not a finite number.
J2 = find(strcmp({ambrell.modelVariables.name}, 'inertia2.J'));
% Each value with the evaluation as the message prints it.
values = {'Inf', 'inf'; '-Inf', '-inf'; 'NaN', 'nan'; '1/0', 'inf'};
for k = 1:rows(values)
  ud = with_changes(trasko_block_userdata(ambrell, 'changes', false), {J2, values{k, 1}});
  r = run_trasko_block('mistakes/changes', ud, span);
  expected = out_of_range_message(values{k, 2}, 'inertia2.J');
  assert(strcmp(r.error, expected), '%s: %s', values{k, 1}, r.error);
  assert(strcmp(r.errorCallback, 'mdlStart'));
end

% Without inputs, a block's inputs are zero, as run_trasko_block's help says.
ud = trasko_block_userdata(ambrell, 'unfed', false);
unfed = run_trasko_block('mistakes/unfed', ud, struct('stopTime', 0.2));
zero = run_trasko_block('mistakes/unfed', ud, struct('stopTime', 0.2, 'inputs', 0));
assert(isempty(unfed.error), unfed.error);
assert(isequal(unfed.time, zero.time) && isequal(unfed.outputs, zero.outputs));
