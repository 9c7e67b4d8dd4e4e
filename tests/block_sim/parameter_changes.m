% Parameters changed by name through trasko_block_userdata: the change set
% gets the variables' 1-based positions and the count, the run follows the
% drive train's exact solution with the new values, and names that are no
% parameter, or values below a variable's min, are refused.
work = work_folder();
cd(work);
fmu = Pindle(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
names = {fmu.modelVariables.name};

% The same changes as a cell of pairs, one pair a row, or a struct array.
changes = {'inertia3.J', 4, 'spring.c', '2*5000 + 1e4', 'damper.d', int32(3)};
ud = trasko_block_userdata(fmu, 'changed', false, changes);
set = ud.BlockConfig.SaveChangeSet;
assert(set.nbrofchangeset == 3 && numel(set.variable) == 3);
assert(isequal(names([set.variable.idx]), {'inertia3.J', 'spring.c', 'damper.d'}));
assert(isequal({set.variable.strvalue}, {'4', '2*5000 + 1e4', '3'}));
assert(isequal(trasko_block_userdata(fmu, 'changed', false, reshape(changes, 2, 3)'), ud));
assert(isequal(trasko_block_userdata(fmu, 'changed', false, ...
                 struct('name', changes(1:2:end), 'value', changes(2:2:end))), ud));
% A number is written so that it reads back exactly.
third = trasko_block_userdata(fmu, 'third', false, {'inertia1.J', 1/3});
assert(str2double(third.BlockConfig.SaveChangeSet.variable.strvalue) == 1/3);

% The run: J3 = 4, c = 2e4, d = 3, the rest the description's values.
p = drive_train_defaults();
p.J3 = 4;
p.c = 2e4;
p.d = 3;
r = run_trasko_block('changes/run', ud, struct('inputs', 1, 'relTol', 1e-10, 'absTol', 1e-12));
assert(isempty(r.error), r.error);
exact = drive_train_exact(r.time(end), p, 1);
assert(r.endTime == 1 && max(abs(r.outputs(end, :) - exact)) < 1e-6, ...
       '%s against %s', mat2str(r.outputs(end, :), 8), mat2str(exact, 8));
unchanged = drive_train_exact(1, drive_train_defaults(), 1);
assert(max(abs(exact - unchanged)) > 1e-2);   % the changes matter

% Names that cannot be changed, each refused with its name.
refused = {'inertia3.j', '"inertia3.j" is not a variable of the model';
           'tau', ['"tau" is an input of the model, not a parameter: it cannot be changed'];
           'y[1]', ['"y[1]" is an output of the model, not a parameter: it cannot be changed'];
           'spring.tau', ['"spring.tau" is calculated by the model (it has no start value): ' ...
                          'it cannot be changed'];
           'der(inertia3.w)', ['"der(inertia3.w)" is calculated by the model (it has no start ' ...
                               'value): it cannot be changed']};
for k = 1:rows(refused)
  assert_error(@() trasko_block_userdata(fmu, 'refused', false, {'inertia1.J', 1, refused{k, 1}, 2}), ...
               ['trasko_block_userdata: ' refused{k, 2}]);
end
assert_error(@() trasko_block_userdata(fmu, 'refused', false, {'inertia1.J', [1 2]}), ...
             'trasko_block_userdata: the value of "inertia1.J" must be a number or a text');
assert_error(@() trasko_block_userdata(fmu, 'refused', false, {'inertia1.J'}), ...
             'trasko_block_userdata: changes come as name/value pairs');
% A String parameter whose start is the empty text has a start value: it
% can be changed (the description here gains one such variable).
named = fmu;
v = fmu.modelVariables(strcmp(names, 'inertia1.J'));
v.name = 'logFile';
v.type = 'String';
v.start = '';
named.modelVariables(end + 1) = v;
ud = trasko_block_userdata(named, 'named', false, {'logFile', 'run.log'});
assert(isequal(ud.BlockConfig.SaveChangeSet.variable, ...
               struct('idx', numel(named.modelVariables), 'strvalue', 'run.log')));
% A state's start value can be changed: inertia3.w starts at 1 rad/s.
spinning = trasko_block_userdata(fmu, 'spinning', false, {'inertia3.w', 1});
r = run_trasko_block('changes/spinning', spinning, struct('stopTime', 0, 'inputs', 0));
assert(r.outputs(1, 3) == 1, mat2str(r.outputs));

% A value below the declared min (inertia3.J >= 0) stops the block in
% mdlStart, with the variable and the bound, instead of a run on a
% negative inertia.
for value = {-2, '-2'}
  r = run_trasko_block('changes/negative', ...
                       trasko_block_userdata(fmu, 'negative', false, {'inertia3.J', value{1}}), ...
                       struct('inputs', 1));
  assert(strcmp(r.error, out_of_range_message('-2', 'inertia3.J', 'min', '0')), r.error);
  assert(strcmp(r.errorCallback, 'mdlStart') && isempty(r.time));
end
