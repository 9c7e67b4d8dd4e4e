% The UserData checks of mdlInitializeSizes and mdlStart: each required key
% removed in turn is reported with its full path; empty and non-struct
% UserData; ports checked only when there are ports; the reload checks.
h = Trasko('new', 'model/fmu');
expect = @(ud, callback, expected) assert_status(h, ud, callback, expected);

base = add_ports(block_userdata(), {0, 20, 1}, {0, 20, [1 2]});
expect(base, 'mdlInitializeSizes', '');

required = {'FMU', 'BlockConfig', 'FMU.ModelData', 'FMU.ModelData.guid', ...
  'FMU.ModelData.modelIdentifier', 'BlockConfig.Logger', 'BlockConfig.ToleranceControlled', ...
  'BlockConfig.FMU', 'BlockConfig.OutPorts', 'BlockConfig.InPorts', ...
  'BlockConfig.Logger.enable', 'BlockConfig.Logger.logglevel', ...
  'BlockConfig.ToleranceControlled.enable', 'BlockConfig.ToleranceControlled.usesimulinkreltol', ...
  'BlockConfig.ToleranceControlled.reltol', 'BlockConfig.FMU.dllpath', ...
  'BlockConfig.InPorts.nbrofports', 'BlockConfig.InPorts.ports', ...
  'BlockConfig.InPorts.ports.valuereferences', 'BlockConfig.InPorts.ports.name', ...
  'BlockConfig.InPorts.ports.portnumber', 'BlockConfig.InPorts.ports.datatype', ...
  'BlockConfig.InPorts.ports.indice', 'BlockConfig.OutPorts.nbrofports', ...
  'BlockConfig.OutPorts.ports', 'BlockConfig.OutPorts.ports.isvectorport', ...
  'BlockConfig.OutPorts.ports.portsize', 'BlockConfig.OutPorts.ports.valuereferences', ...
  'BlockConfig.OutPorts.ports.names', 'BlockConfig.OutPorts.ports.orgnames', ...
  'BlockConfig.OutPorts.ports.indices', 'BlockConfig.OutPorts.ports.portnumber', ...
  'BlockConfig.OutPorts.ports.datatype'};
for k = 1:numel(required)
  message = missing_key_message(['UserData.' required{k}]);
  expect(remove_path(base, required{k}), 'mdlInitializeSizes', message);
  expect(remove_path(base, required{k}), 'mdlStart', message);
end

% The first missing key in check order is the one reported.
expect(rmfield(base, {'FMU', 'BlockConfig'}), 'mdlInitializeSizes', ...
       missing_key_message('UserData.FMU'));
both = remove_path(remove_path(base, 'BlockConfig.OutPorts.ports.datatype'), ...
                   'BlockConfig.InPorts.ports.indice');
expect(both, 'mdlInitializeSizes', missing_key_message('UserData.BlockConfig.InPorts.ports.indice'));

% Extra fields do not matter; of a struct array the first element counts; a
% level of another class has no keys below it.
extra = base;
extra.Unused = {1, 2};
extra.FMU.ModelData.alsoUnused = 'x';
expect(extra, 'mdlInitializeSizes', '');
pair = [base, base];
pair(2).FMU = 5;
expect(pair, 'mdlInitializeSizes', '');
expect(pair(end:-1:1), 'mdlInitializeSizes', missing_key_message('UserData.FMU.ModelData'));
expect(set_path(base, 'FMU', 5), 'mdlInitializeSizes', missing_key_message('UserData.FMU.ModelData'));
expect(set_path(base, 'BlockConfig.Logger', struct('enable', {})), 'mdlInitializeSizes', ...
       missing_key_message('UserData.BlockConfig.Logger.logglevel'));

% Empty UserData, even an empty struct array, and UserData of another class.
empty = 'The block''s UserData is empty. The FMU block cannot be simulated';
notStruct = 'The block''s UserData is not a struct. The FMU block cannot be simulated';
cases = {[], empty; struct('FMU', {}), empty; '', empty; {}, empty; ...
         1, notStruct; 'text', notStruct; {base}, notStruct; true, notStruct};
for k = 1:size(cases, 1)
  expect(cases{k, 1}, 'mdlInitializeSizes', [cases{k, 2} char(10)]);
  expect(cases{k, 1}, 'mdlStart', [cases{k, 2} char(10)]);
end

% Port keys are required only when there are ports; a ports array without
% elements still has its keys (a field belongs to the whole array).
noPorts = block_userdata();
noPorts.BlockConfig.InPorts.ports = struct();
noPorts.BlockConfig.OutPorts.ports = struct();
expect(noPorts, 'mdlInitializeSizes', '');
onePort = noPorts;
onePort.BlockConfig.InPorts.nbrofports = 1;
expect(onePort, 'mdlInitializeSizes', ...
       missing_key_message('UserData.BlockConfig.InPorts.ports.valuereferences'));
% The count's scalar decides, whatever its class: a count that is no double
% is refused only after the port keys.
for count = {int32(1), true, single(2)}
  stored = set_path(noPorts, 'BlockConfig.OutPorts.nbrofports', count{1});
  expect(stored, 'mdlInitializeSizes', ...
         missing_key_message('UserData.BlockConfig.OutPorts.ports.isvectorport'));
end
expect(set_path(noPorts, 'BlockConfig.OutPorts.nbrofports', int32(0)), 'mdlInitializeSizes', ...
       corrupt_field_message('UserData.BlockConfig.OutPorts.nbrofports'));
nanPorts = noPorts;
nanPorts.BlockConfig.OutPorts.nbrofports = NaN;   % no ports to check, but no count either
expect(nanPorts, 'mdlInitializeSizes', corrupt_field_message('UserData.BlockConfig.OutPorts.nbrofports'));
emptyArray = add_ports(block_userdata(), {}, {});
emptyArray.BlockConfig.InPorts.nbrofports = 1;    % keys exist, the element does not
expect(emptyArray, 'mdlInitializeSizes', 'mdlInitializeSizes: Could not get input port data');

% Reload checks, in mdlStart only.
reload = 'The FMU block cannot be simulated. Please try to Reload the FMU block in the GUI.';
never = 'No FMU model is loaded in the FMU block. ';
reloadCorrupt = corrupt_field_message('UserData.BlockConfig.FMU.Reload');
neverCorrupt = corrupt_field_message('UserData.BlockConfig.FMU.NeverLoaded');
cases = {'Reload', [], reloadCorrupt; 'Reload', 1, reloadCorrupt; ...
         'NeverLoaded', [], neverCorrupt; 'NeverLoaded', 'no', neverCorrupt; ...
         'Reload', true, reload; 'NeverLoaded', true, never};
ud0 = block_userdata();
for k = 1:size(cases, 1)
  if isempty(cases{k, 2}) && isnumeric(cases{k, 2})
    ud = remove_path(ud0, ['BlockConfig.FMU.' cases{k, 1}]);
  else
    ud = set_path(ud0, ['BlockConfig.FMU.' cases{k, 1}], cases{k, 2});
  end
  expect(ud, 'mdlStart', cases{k, 3});
  expect(ud, 'mdlInitializeSizes', '');
end
bothTrue = set_path(set_path(ud0, 'BlockConfig.FMU.Reload', true), 'BlockConfig.FMU.NeverLoaded', true);
expect(bothTrue, 'mdlStart', reload);
% A logical that is not a true scalar does not ask for a reload.
expect(set_path(ud0, 'BlockConfig.FMU.Reload', [true true]), 'mdlStart', ...
       'Could not set start values from xml in mdlStart');

Trasko('call', h, 'mdlTerminate');
Trasko('delete', h);
