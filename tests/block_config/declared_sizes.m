% What mdlInitializeSizes declares from UserData: ports found by their
% portnumber in any stored order, widths and data types, states,
% zero-crossing signals, the options word; counts truncated, and counts
% that are no numbers refused.
h = Trasko('new', 'model/sizes');
expect = @(ud, expected) assert_status(h, ud, 'mdlInitializeSizes', expected);
SS_DOUBLE = 0; SS_INT32 = 6; SS_BOOLEAN = 8;

% Input ports stored as 2, 0, 1; output ports as 1, 0.
ud = add_ports(block_userdata(), {2, 22, 1; 0, 20, 1; 1, 21, 1}, {1, 24, [1 1 1]; 0, 23, [1 1]});
ud.FMU.ModelData.numberOfContinuousStates = 3.7;
ud.FMU.ModelData.numberOfEventIndicators = 2.9;
expect(ud, '');
info = Trasko('info', h);
assert(info.numInputPorts == 3 && isequal(info.inputWidths, [1 1 1]));
assert(isequal(info.inputDataTypes, [SS_DOUBLE SS_INT32 SS_BOOLEAN]));
assert(isequal(info.inputDirectFeedThrough, [1 1 1]));
assert(info.numOutputPorts == 2 && isequal(info.outputWidths, [2 3]));
assert(isequal(info.outputDataTypes, [SS_DOUBLE SS_INT32]));  % String keeps the default
assert(info.numContStates == 3 && info.numNonsampledZCs == 3);
assert(info.options == hex2dec('200100'));
assert(info.numSFcnParams == 0 && ~info.hasUserData);
assert(strcmp(call_block(h, 'mdlInitializeSampleTimes'), ''));
info = Trasko('info', h);
assert(isequal(info.sampleTimes, 0) && isequal(info.offsetTimes, 0));

% Without event indicators the time-event slot is the one signal.
expect(block_userdata(), '');
info = Trasko('info', h);
assert(info.numNonsampledZCs == 1 && info.numInputPorts == 0 && info.numOutputPorts == 0);

% Counts that are not numbers that fit an int stop the block.
counts = {'FMU.ModelData.numberOfContinuousStates', 'FMU.ModelData.numberOfEventIndicators', ...
          'BlockConfig.InPorts.nbrofports', 'BlockConfig.OutPorts.nbrofports'};
bad = {NaN, Inf, -Inf, 1e10, -1e10, '2', [], int32(2), {2}};
for c = 1:numel(counts)
  for b = 1:numel(bad)
    expect(set_path(block_userdata(), counts{c}, bad{b}), corrupt_field_message(['UserData.' counts{c}]));
  end
end
% The two counts the checks do not require are required here too: a block
% without them would run with no states or no signals.
for c = 1:2
  expect(remove_path(block_userdata(), counts{c}), corrupt_field_message(['UserData.' counts{c}]));
end
expect(set_path(block_userdata(), counts{1}, -1), corrupt_field_message(['UserData.' counts{1}]));
expect(set_path(block_userdata(), counts{2}, -0.5), '');   % truncates to 0
expect(set_path(block_userdata(), counts{3}, -1), 'Could not set number of input ports');
expect(set_path(block_userdata(), counts{4}, -2), 'Could not set number of output ports');

% Port entries that cannot be read.
inError = 'mdlInitializeSizes: Could not get input port data';
outError = 'Could not get output port data';
one = add_ports(block_userdata(), {0, 20, 1}, {0, 20, 1});
cases = {'InPorts', 'portnumber', 1, inError; 'InPorts', 'portnumber', NaN, inError; ...
         'InPorts', 'portnumber', 'x', inError; 'InPorts', 'datatype', [], inError; ...
         'InPorts', 'datatype', Inf, inError; ...
         'OutPorts', 'portnumber', 3, outError; 'OutPorts', 'portsize', -1, outError; ...
         'OutPorts', 'portsize', NaN, outError; 'OutPorts', 'datatype', 'Real', outError};
for k = 1:size(cases, 1)
  ud = one;
  ud.BlockConfig.(cases{k, 1}).ports(1).(cases{k, 2}) = cases{k, 3};
  expect(ud, cases{k, 4});
end
% More ports counted than stored: the walk ends at the array's end.
ud = one;
ud.BlockConfig.OutPorts.nbrofports = 2;
expect(ud, outError);
% The first element with an unreadable portnumber ends the walk.
ud = add_ports(block_userdata(), {}, {1, 20, 1; 0, 20, 1});
ud.BlockConfig.OutPorts.ports(1).portnumber = [];
expect(ud, outError);

% The block takes no dialog parameters.
Trasko('set', h, 'dialog_params', 1);
expect(block_userdata(), 'Number of expected parameters are wrong in mdlInitializeSizes');
Trasko('set', h, 'dialog_params', 0);

% UserData is fetched through gcb and get_param, trapped: an unknown block
% or a failing gcb becomes the block's message.
stray = Trasko('new', 'model/not_registered');
assert(strcmp(call_block(stray, 'mdlInitializeSizes'), ...
       'Error while calling mexCallMATLAB(get_param(gcb,''UserData'')) in getBlockUserData'));
failing = tempname();
mkdir(failing);
fid = fopen(fullfile(failing, 'gcb.m'), 'w');
fprintf(fid, 'function p = gcb()\n  error(''no current block'');\nend\n');
fclose(fid);
addpath(failing);
assert(strcmp(call_block(h, 'mdlInitializeSizes'), ...
       'Error while calling mexCallMATLAB(gcb) in getBlockUserData'));
assert(strcmp(call_block(h, 'mdlStart'), 'Error while calling mexCallMATLAB(gcb) in getBlockUserData'));
rmpath(failing);
expect(block_userdata(), '');

Trasko('delete', stray);
Trasko('delete', h);
