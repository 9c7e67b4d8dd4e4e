% Start values of the model description: each type through its setter, own
% or from the declared type, negated aliases negated, Boolean texts, Strings
% passed as they are; a failing setter stops the block.
sv = @(name, vr, type, extra) sprintf(['<ScalarVariable name="%s" valueReference="%d" %s>' ...
                                       '<%s/></ScalarVariable>'], name, vr, extra, type);
neg = 'alias="negatedAlias"';
types = ['<Type name="T"><RealType start="4.5"/></Type>' ...
         '<Type name="I"><IntegerType start="9"/></Type>' ...
         '<Type name="E"><EnumerationType><Item name="a"/><Item name="b"/></EnumerationType></Type>'];
variables = {sv('r', 1, 'Real start="1.25"', ''), 'fmiSetReal 1 1=1.25';
             sv('rd', 2, 'Real declaredType="T"', ''), 'fmiSetReal 1 2=4.5';
             sv('rn', 1, 'Real start="2e-3"', neg), 'fmiSetReal 1 1=-0.002';
             sv('i', 3, 'Integer start="3"', ''), 'fmiSetInteger 1 3=3';
             sv('in', 3, 'Integer start="-5"', neg), 'fmiSetInteger 1 3=5';
             sv('id', 4, 'Integer declaredType="I"', ''), 'fmiSetInteger 1 4=9';
             sv('bt', 5, 'Boolean start="true"', ''), 'fmiSetBoolean 1 5=1';
             sv('b1', 6, 'Boolean start="1"', ''), 'fmiSetBoolean 1 6=1';
             sv('bF', 7, 'Boolean start="False"', ''), 'fmiSetBoolean 1 7=1';
             sv('bf', 8, 'Boolean start="false"', ''), 'fmiSetBoolean 1 8=0';
             sv('bn', 9, 'Boolean start="false"', neg), 'fmiSetBoolean 1 9=1';
             sv('s', 10, 'String start="two words"', ''), 'fmiSetString 1 10=two words';
             sv('e', 11, 'Enumeration declaredType="E" start="2"', ''), 'fmiSetInteger 1 11=2';
             sv('none', 12, 'Real', ''), '';
             sv('unknownType', 13, 'Real declaredType="Nope"', ''), '';
             sv('p', 14, 'Real start="-7.5"', 'variability="parameter" causality="input"'), 'fmiSetReal 1 14=-7.5'};
cptr = description_cptr([variables{:, 1}], types);
expected = [{'fmiInstantiateModel FakeFmu {fake-guid} 1', 'fmiSetTime 0'}, ...
            variables(~cellfun(@isempty, variables(:, 2)), 2)'];
h = new_block('model/start', block_userdata(cptr));
for run = 1:2   % the description is only read: a second start writes the same
  log = fake_script();
  assert_status(h, block_userdata(cptr), 'mdlStart', '');
  calls = read_call_log(log);
  assert(isequal(calls, expected), '%s', strjoin(calls, ' | '));
  call_block(h, 'mdlTerminate');
end

% The first failing setter stops the start values: later variables stay
% unwritten, and the block stops.
cases = {'fmiSetReal 2', 'fmiSetReal', 1, 'fmiSetReal 1 2=4.5'; ...
         'fmiSetInteger 3', 'fmiSetInteger', 5, 'fmiSetInteger 1 4=9'; ...
         'fmiSetBoolean 1', 'fmiSetBoolean', 6, 'fmiSetBoolean 1 5=1'; ...
         'fmiSetString 1', 'fmiSetString', 11, 'fmiSetString 1 10=two words'; ...
         'fmiSetInteger 4', 'fmiSetInteger', 12, 'fmiSetInteger 1 11=2'};
for k = 1:size(cases, 1)
  log = fake_script(['status ' cases{k, 1} ' error']);
  printed = assert_status(h, block_userdata(cptr), 'mdlStart', ...
                          'Could not set start values from xml in mdlStart');
  line = sprintf('model/start: set_modelvariables_from_xml: %s returned with an error for vars[%d]\n', ...
                 cases{k, 2}, cases{k, 3});
  assert(strcmp(printed, line), '%s', printed);
  calls = read_call_log(log);
  assert(strcmp(calls{end - 1}, cases{k, 4}), '%s', strjoin(calls, ' | '));
  assert(strcmp(calls{end}, 'fmiFreeModelInstance'), '%s', calls{end});
end

% A warning is success.
log = fake_script('status fmiSetReal * warning');
assert_status(h, block_userdata(cptr), 'mdlStart', '');
call_block(h, 'mdlTerminate');

% An Integer start text beyond the int range is refused, not wrapped.
big = description_cptr(sv('big', 1, 'Integer start="99999999999"', ''));
printed = assert_status(h, block_userdata(big), 'mdlStart', ...
                        'Could not set start values from xml in mdlStart');
assert(strcmp(printed, sprintf(['model/start: set_modelvariables_from_xml: start value ' ...
                                '"99999999999" out of range for vars[0]\n'])), '%s', printed);

% Without a description the block cannot start.
for cptrValue = {0, [], 'text', 1.5}
  assert_status(h, block_userdata(cptrValue{1}), 'mdlStart', ...
                'Could not set start values from xml in mdlStart');
end
Trasko('delete', h);
