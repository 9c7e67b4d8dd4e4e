% The saved change set, evaluated by Octave's evalin in its workspace,
% overrides the start values; failing expressions and corrupt entries stop
% the block with their messages.
sv = @(name, vr, type, extra) sprintf(['<ScalarVariable name="%s" valueReference="%d" %s>' ...
                                       '<%s/></ScalarVariable>'], name, vr, extra, type);
neg = 'alias="negatedAlias"';
variables = [sv('r', 1, 'Real start="1"', ''), sv('i', 2, 'Integer', ''), ...
             sv('b', 3, 'Boolean', ''), sv('s', 4, 'String start="old"', ''), ...
             sv('e', 5, 'Enumeration', ''), sv('rn', 1, 'Real', neg), ...
             sv('in', 2, 'Integer', neg), sv('bn', 3, 'Boolean', neg)];
cptr = description_cptr(variables);
gain = 4;   % the script runs in the base workspace
h = new_block('model/changes', block_userdata(cptr));

entries = {1, '2*pi', 'fmiSetReal 1 1=6.2831853071795862';
           2, '3.7', 'fmiSetInteger 1 2=3';
           2, '-3.7', 'fmiSetInteger 1 2=-3';
           2, 'gain * 2', 'fmiSetInteger 1 2=8';
           3, 'true', 'fmiSetBoolean 1 3=1';
           3, '0', 'fmiSetBoolean 1 3=0';
           3, '256', 'fmiSetBoolean 1 3=1';     % true when non-zero, not by its low byte
           3, '-0.5', 'fmiSetBoolean 1 3=0';    % truncated toward zero first
           4, 'pi', 'fmiSetString 1 4=pi';       % a String's text is not evaluated
           5, 'int8(2)', 'fmiSetInteger 1 5=2';
           6, '1.5', 'fmiSetReal 1 1=-1.5';
           7, '[4 5]', 'fmiSetInteger 1 2=-4';  % the first element
           8, 'true', 'fmiSetBoolean 1 3=0';
           1, 'gain', 'fmiSetReal 1 1=4'};
log = fake_script();
assert_status(h, with_changes(block_userdata(cptr), entries), 'mdlStart', '');
calls = read_call_log(log);
% After the start values (r and s), the entries in order.
expected = [{'fmiInstantiateModel FakeFmu {fake-guid} 1', 'fmiSetTime 0', 'fmiSetReal 1 1=1', ...
             'fmiSetString 1 4=old'}, entries(:, 3)'];
assert(isequal(calls, expected), '%s', strjoin(calls, ' | '));
call_block(h, 'mdlTerminate');

% No entries: nothing is evaluated.
log = fake_script();
ud = block_userdata(cptr);
ud.BlockConfig.SaveChangeSet.variable = struct('idx', {}, 'strvalue', {});
assert_status(h, ud, 'mdlStart', '');
assert(numel(read_call_log(log)) == 4);
call_block(h, 'mdlTerminate');

% Expressions that fail.
evaluate = @(ws, e) sprintf(['set_modelvariables_from_changeset_internal: Could not evaluate ' ...
                             'expression: evalin(''%s'',''%s'')'], ws, e);
convert = 'set_modelvariables_from_changeset_internal: Could not convert evaluation to double';
cases = {1, 'no_such_variable + 1', 'base', evaluate('base', 'no_such_variable + 1'), true;
         1, '1 +', 'base', evaluate('base', '1 +'), true;
         1, '2', 'nowhere', evaluate('nowhere', '2'), true;
         1, 'struct()', 'base', convert, false;
         1, '[]', 'base', convert, false;
         1, 'NaN', 'base', out_of_range_message('nan', 'r'), false;
         1, 'Inf', 'base', out_of_range_message('inf', 'r'), false;
         1, '-Inf', 'base', out_of_range_message('-inf', 'r'), false;
         6, 'Inf', 'base', out_of_range_message('inf', 'rn'), false;   % before the alias's negation
         2, 'NaN', 'base', out_of_range_message('nan', 'i'), false;
         2, '1e12', 'base', out_of_range_message('1000000000000', 'i'), false;
         3, 'NaN', 'base', out_of_range_message('nan', 'b'), false;
         3, 'Inf', 'base', out_of_range_message('inf', 'b'), false;
         3, '2^31', 'base', out_of_range_message('2147483648', 'b'), false};
for k = 1:size(cases, 1)
  log = fake_script();
  ud = with_changes(block_userdata(cptr), cases(k, 1:2), cases{k, 3});
  printed = assert_status(h, ud, 'mdlStart', cases{k, 4});
  if cases{k, 5}   % an evaluation error is printed as well
    assert(~isempty(strfind(printed, [cases{k, 4} char(10)])), '%s', printed);
  end
  assert(numel(read_call_log(log)) == 5);   % start values, then the freeing
end

% A failing setter.
failures = {1, 'fmiSetReal 2', 'set_modelvariables_from_changeset: fmiSetReal returned with an error for changeset';
            2, 'fmiSetInteger 1', 'set_modelvariables_from_changeset: fmiSetInteger returned with an error.';
            3, 'fmiSetBoolean 1', 'set_modelvariables_from_changeset: fmiSetBoolean returned with an error.';
            4, 'fmiSetString 2', 'set_modelvariables_from_changeset: fmiSetString returned with an error.';
            5, 'fmiSetInteger 1', 'set_modelvariables_from_changeset: fmiSetInteger(Enumerator) returned with an error.'};
for k = 1:size(failures, 1)
  fake_script(['status ' failures{k, 2} ' error']);
  assert_status(h, with_changes(block_userdata(cptr), {failures{k, 1}, '1'}), 'mdlStart', failures{k, 3});
end

% Missing or corrupt parts of SaveChangeSet.
corrupt = 'set_modelvariables_from_changeset: changeset data struct is corrupt';
base = with_changes(block_userdata(cptr), {1, '2'});
missing = {'BlockConfig.SaveChangeSet', 'BlockConfig.SaveChangeSet.variable', ...
           'BlockConfig.SaveChangeSet.evalworkspace', 'BlockConfig.SaveChangeSet.nbrofchangeset'};
for k = 1:numel(missing)
  assert_status(h, remove_path(base, missing{k}), 'mdlStart', ['Could not get field: UserData.' missing{k}]);
end
cases = {'BlockConfig.SaveChangeSet.evalworkspace', 1, 'Could not get field: UserData.BlockConfig.SaveChangeSet.evalworkspace';
         'BlockConfig.SaveChangeSet.nbrofchangeset', '1', 'Could not get field: UserData.BlockConfig.SaveChangeSet.nbrofchangeset';
         'BlockConfig.SaveChangeSet.nbrofchangeset', NaN, corrupt;
         'BlockConfig.SaveChangeSet.nbrofchangeset', 2, corrupt;   % more than stored
         'BlockConfig.SaveChangeSet.variable', struct('idx', 1), corrupt;
         'BlockConfig.SaveChangeSet.variable', [], corrupt;
         'BlockConfig.SaveChangeSet.variable', struct('idx', 0, 'strvalue', '1'), corrupt;
         'BlockConfig.SaveChangeSet.variable', struct('idx', 9, 'strvalue', '1'), corrupt;
         'BlockConfig.SaveChangeSet.variable', struct('idx', NaN, 'strvalue', '1'), corrupt;
         'BlockConfig.SaveChangeSet.variable', struct('idx', '1', 'strvalue', '1'), corrupt;
         'BlockConfig.SaveChangeSet.variable', struct('idx', 1, 'strvalue', 2), corrupt};
for k = 1:size(cases, 1)
  assert_status(h, set_path(base, cases{k, 1}, cases{k, 2}), 'mdlStart', cases{k, 3});
end
% Entries before a corrupt one have been written.
log = fake_script();
ud = with_changes(block_userdata(cptr), {1, '7'; 99, '1'});
assert_status(h, ud, 'mdlStart', corrupt);
calls = read_call_log(log);
assert(strcmp(calls{end - 1}, 'fmiSetReal 1 1=7'), '%s', strjoin(calls, ' | '));

% A Real value outside the variable's min or max (its own, else its declared
% type's) stops the block before the value is written; the bound itself is
% within. The check is on the variable's own value, before an alias's
% negation.
setReal = @(calls) calls(strncmp(calls, 'fmiSetReal', 10));
bounded = [sv('m', 1, 'Real min="0" max="2.5"', ''), sv('t', 2, 'Real declaredType="Unit"', ''), ...
           sv('own', 3, 'Real declaredType="Unit" max="3"', ''), ...
           sv('mn', 1, 'Real min="-2.5" max="0"', neg)];
boundedCptr = description_cptr(bounded, '<Type name="Unit"><RealType min="-1" max="1"/></Type>');
cases = {1, '-2', out_of_range_message('-2', 'm', 'min', '0');
         1, '-1e-300', out_of_range_message('-1e-300', 'm', 'min', '0');
         1, '2.5 + 1e-12', out_of_range_message('2.5000000000010001', 'm', 'max', '2.5');
         2, '-1.5', out_of_range_message('-1.5', 't', 'min', '-1');
         2, '2', out_of_range_message('2', 't', 'max', '1');
         3, '3.5', out_of_range_message('3.5', 'own', 'max', '3');
         3, '-2', out_of_range_message('-2', 'own', 'min', '-1');
         4, '1', out_of_range_message('1', 'mn', 'max', '0')};
for k = 1:size(cases, 1)
  log = fake_script();
  ud = with_changes(block_userdata(boundedCptr), cases(k, 1:2));
  assert_status(h, ud, 'mdlStart', cases{k, 3});
  assert(isempty(setReal(read_call_log(log))), 'case %d wrote the value', k);
end
log = fake_script();
within = {1, '0'; 1, '2.5'; 2, '-1'; 3, '3'; 4, '-2.5'};
assert_status(h, with_changes(block_userdata(boundedCptr), within), 'mdlStart', '');
calls = setReal(read_call_log(log));
assert(isequal(calls, {'fmiSetReal 1 1=0', 'fmiSetReal 1 1=2.5', 'fmiSetReal 1 2=-1', ...
                       'fmiSetReal 1 3=3', 'fmiSetReal 1 1=2.5'}), '%s', strjoin(calls, ' | '));
call_block(h, 'mdlTerminate');

Trasko('delete', h);
