% Ports in any stored order map to their variables' value references;
% negated aliases negate in both directions, by data type; unconnected
% ports are skipped but keep their place; failing setters and getters stop
% the pass with a line.
global BLOCK_SFUNCTION
BLOCK_SFUNCTION = 'TraskoPortProbe';
sfun = @(varargin) feval(block_sfunction(), varargin{:});
sv = @(name, vr, type, extra) sprintf(['<ScalarVariable name="%s" valueReference="%d" %s>' ...
                                       '<%s/></ScalarVariable>'], name, vr, extra, type);
neg = 'alias="negatedAlias"';
% The fake library reads back what was last written to a reference, here
% the start values of the outputs.
variables = [sv('u', 10, 'Real', ''), sv('ui', 11, 'Integer', ''), sv('ub', 12, 'Boolean', ''), ...
             sv('y', 20, 'Real start="2.5"', ''), sv('yn', 20, 'Real', neg), ...
             sv('yi', 21, 'Integer start="7"', ''), sv('yb', 22, 'Boolean start="true"', ''), ...
             sv('un', 10, 'Real', neg), sv('yin', 21, 'Integer', neg), ...
             sv('ybn', 22, 'Boolean', neg), sv('ubn', 12, 'Boolean', neg), ...
             sv('uin', 11, 'Integer', neg)];
cptr = description_cptr(variables);
% Inputs stored as 2, 0, 1, 3, 4; outputs as 1, 0, 2.
ud = add_ports(block_userdata(cptr), {2, 22, 11; 0, 20, 8; 1, 21, 2; 3, 20, 1; 4, 21, 12}, ...
               {1, 21, [6 9]; 0, 20, [4 5 4]; 2, 22, [7 10]});
h = new_block('model/ports', ud);
assert_status(h, ud, 'mdlInitializeSizes', '');
log = fake_script();
assert_status(h, ud, 'mdlStart', '');

inputs = {1.5, 4, true, 3.25, -2^31};
for p = 1:numel(inputs)
  sfun('set', h, 'input', p - 1, inputs{p});
end
fclose(fopen(log, 'w'));
assert(strcmp(call_block(h, 'mdlOutputs'), ''));
expected = {'fmiSetReal 1 10=-1.5', 'fmiSetInteger 1 11=4', 'fmiSetBoolean 1 12=0', ...
            'fmiSetReal 1 10=3.25', 'fmiSetInteger 1 11=2147483647', ...
            'fmiGetReal 3 20 20 20', 'fmiGetInteger 2 21 21', 'fmiGetBoolean 2 22 22'};
calls = read_call_log(log);
assert(isequal(calls, expected), '%s', strjoin(calls, ' | '));
assert(isequal(sfun('get', h, 'output', 0), [2.5 -2.5 2.5]));
assert(isequal(sfun('get', h, 'output', 1), [7 -7]));
assert(isequal(sfun('get', h, 'output', 2), [1 0]));

% Unconnected ports are neither set nor read; the width of an unconnected
% output still moves the following ports' references.
sfun('set', h, 'input_connected', 1, false);
sfun('set', h, 'output_connected', 0, false);
fclose(fopen(log, 'w'));
call_block(h, 'mdlOutputs');
calls = read_call_log(log);
expected = {'fmiSetReal 1 10=-1.5', 'fmiSetBoolean 1 12=0', 'fmiSetReal 1 10=3.25', ...
            'fmiSetInteger 1 11=2147483647', 'fmiGetInteger 2 21 21', 'fmiGetBoolean 2 22 22'};
assert(isequal(calls, expected), '%s', strjoin(calls, ' | '));
sfun('set', h, 'input_connected', 1, true);
sfun('set', h, 'output_connected', 0, true);
sfun('call', h, 'mdlTerminate');

% A failing setter or getter prints its line and ends the pass (the start
% values made the first fmiSetInteger call).
cases = {'fmiSetInteger', 'model/ports: set_input_to_fmu: fmiSetInteger returned with an error for port 1', 5, '2'; ...
         'fmiGetReal', 'model/ports: set_output_from_fmu: fmiGetReal returned with an error for port 0', 6, '1'};
for k = 1:size(cases, 1)
  log = fake_script(['status ' cases{k, 1} ' ' cases{k, 4} ' error']);
  assert_status(h, ud, 'mdlStart', '');
  fclose(fopen(log, 'w'));
  [err, printed] = call_block(h, 'mdlOutputs');
  assert(isempty(err) && strcmp(printed, [cases{k, 2} char(10)]), '%s', printed);
  assert(numel(read_call_log(log)) == cases{k, 3}, '%s', strjoin(read_call_log(log), ' | '));
  sfun('call', h, 'mdlTerminate');
end

% Port entries that map to no variable stop mdlStart.
outError = 'Could not setup the output ports in mdlStart';
inError = 'Could not setup the input ports in mdlStart';
cases = {'OutPorts', 'indices', [4 5], outError;      % shorter than portsize
         'OutPorts', 'indices', [4 NaN 4], outError;
         'OutPorts', 'indices', [4 5 13], outError;   % past the variable list
         'OutPorts', 'indices', [0 4 4], outError;
         'OutPorts', 'indices', 'abc', outError;
         'InPorts', 'indice', 0, inError; 'InPorts', 'indice', 13, inError;
         'InPorts', 'indice', Inf, inError; 'InPorts', 'indice', [], inError};
for k = 1:size(cases, 1)
  bad = ud;
  bad.BlockConfig.(cases{k, 1}).ports(2).(cases{k, 2}) = cases{k, 3};   % port 0
  assert_status(h, bad, 'mdlStart', cases{k, 4});
end
% Whole-number positions are truncated: 4.9 is variable 4.
fine = ud;
fine.BlockConfig.OutPorts.ports(2).indices = [4.9 5 4];
assert_status(h, fine, 'mdlStart', '');
sfun('call', h, 'mdlTerminate');
% A port width that no longer matches what mdlInitializeSizes declared.
grown = ud;
grown.BlockConfig.OutPorts.ports(2).portsize = 4;
grown.BlockConfig.OutPorts.ports(2).indices = [4 5 4 4];
assert_status(h, grown, 'mdlStart', outError);
sfun('delete', h);
