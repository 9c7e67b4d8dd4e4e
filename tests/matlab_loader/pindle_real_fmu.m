% Pindle on the project's Ambrell.fmu: the structure's shape, no warning;
% the same FMU without its library: the missing-library warning, and still
% the structure.
internalFields = {'modelInstance', 'isModelInstantiated', 'GetModelTypesPlatform', 'GetVersion', ...
  'InstantiateModel', 'FreeModelInstance', 'SetDebugLogging', 'SetTime', 'SetContinuousStates', ...
  'CompletedIntegratorStep', 'SetReal', 'SetInteger', 'SetBoolean', 'SetString', 'Initialize', ...
  'GetDerivatives', 'GetEventIndicators', 'GetReal', 'GetInteger', 'GetBoolean', 'GetString', ...
  'EventUpdate', 'GetContinuousStates', 'GetNominalContinuousStates', 'GetStateValueReferences', ...
  'Terminate', 'InstantiateSlave', 'InitializeSlave', 'TerminateSlave', 'ResetSlave', ...
  'FreeSlaveInstance', 'SetRealInputDerivatives', 'GetRealInputDerivatives', 'DoStep', ...
  'CancelStep', 'fmiGetTypesPlatform', 'z', 'zprev', 'callEventUpdate', 'dllHandle', ...
  'isDllLoaded', 'vrRealVariables', 'vrIntegerVariables', 'vrBooleanVariables', ...
  'vrStringVariables', 'vrRealParameters', 'vrIntegerParameters', 'vrBooleanParameters', ...
  'vrStringParameters', 'valueOfRealVariables', 'valueOfRealParameters', ...
  'valueOfIntegerVariables', 'valueOfIntegerParameters', 'valueOfBooleanVariables', ...
  'valueOfBooleanParameters', 'FILEptr', 'print_flag', 'fposTime', 'fposnbrofVdata', ...
  'nbrofVrows', 'nbrofVcol'};
eventInfoFields = {'iterationConverged', 'stateValueReferencesChanged', 'stateValuesChanged', ...
  'terminateSimulation', 'upcomingTimeEvent', 'nextEventTime'};

work = work_folder();
ambrell = fullfile(getenv('FMU_DIR'), 'Ambrell.fmu');
assert(exist(ambrell, 'file') == 2, 'no Ambrell.fmu in FMU_DIR');

lastwarn('');
fmu = Pindle(ambrell);
[msg, id] = lastwarn();
assert(isempty(msg) && isempty(id), 'unexpected warning: %s', msg);

assert(isstruct(fmu) && isequal(size(fmu), [1 1]));
assert(isequal(fieldnames(fmu)', {'modelVariables', 'modelData', 'DefaultExperiment', 'eventInfo', 'internal'}));
assert(numel(internalFields) == 61);
assert(isequal(fieldnames(fmu.internal)', internalFields));
for k = 1:numel(internalFields)
  value = fmu.internal.(internalFields{k});
  if any(strcmp(internalFields{k}, {'isModelInstantiated', 'isDllLoaded'}))
    assert(islogical(value) && isscalar(value) && ~value, '%s is not the logical false', internalFields{k});
  else
    assert(isempty(value), '%s is not empty', internalFields{k});
  end
end
assert(isequal(fieldnames(fmu.eventInfo)', eventInfoFields));
assert(all(structfun(@isempty, fmu.eventInfo)));

assert(strcmp(fmu.modelData.modelIdentifier, 'Ambrell'));
assert(ischar(fmu.modelData.unzipedfmupath) && exist(fmu.modelData.unzipedfmupath, 'dir') == 7);
assert(fmu.modelData.numberOfContinuousStates == 4);
assert(fmu.DefaultExperiment.stopTime == 1);
assert(any(strcmp({fmu.modelVariables.name}, 'tau')));

% The same FMU without its library.
stage = tempname(work);
unzip(ambrell, stage);
delete(fullfile(stage, 'binaries', getenv('FMU_PLATFORM_FOLDER'), 'Ambrell.so'));
noLibrary = fullfile(work, 'Ambrell without library.fmu');
zip(noLibrary, {'modelDescription.xml', 'binaries'}, stage);

lastwarn('');
fmu = Pindle(noLibrary);
[msg, id] = lastwarn();
library = [fmu.modelData.unzipedfmupath '/binaries/' getenv('FMU_PLATFORM_FOLDER') '/Ambrell.so'];
assert(strcmp(id, 'QORV:Pindle:MissingDLL'), 'warning id "%s"', id);
% Octave puts the MEX file's name in front of a MEX warning; MATLAB does not.
expected = sprintf('The Dll-file is not found:"%s". The FMU can not be simulated', library);
assert(strcmp(msg, expected) || strcmp(msg, ['Pindle: ' expected]), 'warning text "%s"', msg);
assert(isequal(fieldnames(fmu.internal)', internalFields));
assert(~fmu.internal.isDllLoaded && ~fmu.internal.isModelInstantiated);
