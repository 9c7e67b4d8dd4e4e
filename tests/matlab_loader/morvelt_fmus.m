% morvelt on every FMU the project packs, on paths with spaces and non-ASCII
% characters, and on bad archives and descriptions: a clear error naming
% the file, and no working folder left behind.
work = work_folder();
platform = getenv('FMU_PLATFORM_FOLDER');
confirm_recursive_rmdir(false, 'local');

fmus = dir(fullfile(getenv('FMU_DIR'), '*.fmu'));
assert(~isempty(fmus), 'no FMUs in FMU_DIR');
for k = 1:numel(fmus)
  [~, id] = fileparts(fmus(k).name);
  [vars, data, experiment] = morvelt(fullfile(fmus(k).folder, fmus(k).name));
  assert(strcmp(data.modelIdentifier, id), '%s: identifier %s', id, data.modelIdentifier);
  assert(~isempty(data.guid));
  assert(isnumeric(data.numberOfContinuousStates) && isnumeric(data.numberOfEventIndicators));
  assert(isa(data.ModelDescriptionCptr, 'double') && data.ModelDescriptionCptr ~= 0);
  assert(strncmp(data.unzipedfmupath, work, numel(work)));
  assert(exist(fullfile(data.unzipedfmupath, 'binaries', platform, [id '.so']), 'file') == 2);
  assert(numel(vars) > 0 && all(cellfun(@ischar, {vars.name})));
  assert(all(cellfun(@(x) isnumeric(x) && isscalar(x), {vars.valueReference})));
  assert(isstruct(experiment));
end

% Ambrell in detail.
[vars, data, experiment] = morvelt(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
assert(data.numberOfContinuousStates == 4 && data.numberOfEventIndicators == 0);
tau = vars(strcmp({vars.name}, 'tau'));
assert(tau.valueReference == 83886080 && strcmp(tau.causality, 'input'));
assert(strcmp(tau.variability, 'continuous') && strcmp(tau.alias, 'noAlias'));
assert(strcmp(tau.type, 'Real') && strcmp(tau.start, '0') && strcmp(tau.description, 'Driving torque'));
assert(experiment.startTime == 0 && experiment.stopTime == 1 && experiment.tolerance == 1e-4);

% Spaces and non-ASCII characters in the FMU's path and the working folder.
odd = fullfile(work, 'dir with spaces', 'ünïcödé');
mkdir(odd);
oddWork = fullfile(work, 'work ä');
mkdir(oddWork);
setenv('TMPDIR', oddWork);
copyfile(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'), fullfile(odd, 'Ambrell copy.fmu'));
lastwarn('');
fmu = Pindle(fullfile(odd, 'Ambrell copy.fmu'));
assert(isempty(lastwarn()), 'warning: %s', lastwarn());
assert(strncmp(fmu.modelData.unzipedfmupath, oddWork, numel(oddWork)));

% Bad input: each fails with the file's name in the message and leaves no folder.
badWork = fullfile(work, 'bad');
mkdir(badWork);
setenv('TMPDIR', badWork);
fixtures = fullfile(work, 'fixtures');
mkdir(fixtures);
ambrellBytes = fileread(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));

cases = {
  'text.fmu', 'not a readable zip archive'
  'truncated.fmu', 'not a readable zip archive'
  'empty.fmu', 'not a readable zip archive'
  'nodescription.fmu', 'no modelDescription.xml'
  'malformed.fmu', 'malformed XML'
  'entities.fmu', 'document type declaration'
  'badnumber.fmu', 'numberOfContinuousStates is not a number'
  'novr.fmu', 'lacks a name or a valid valueReference'
  'negativevr.fmu', 'lacks a name or a valid valueReference'
  'identifier.fmu', 'modelIdentifier is missing or not a C identifier'
};
fwrite_all(fullfile(fixtures, 'text.fmu'), 'this is not an archive');
fwrite_all(fullfile(fixtures, 'truncated.fmu'), ambrellBytes(1:floor(end / 2)));
fwrite_all(fullfile(fixtures, 'empty.fmu'), '');
stage = tempname(work);
mkdir(stage);
fwrite_all(fullfile(stage, 'readme.txt'), 'no description here');
zip(fullfile(fixtures, 'nodescription.fmu'), {'readme.txt'}, stage);
fixture_fmu(fixtures, 'malformed', '<fmiModelDescription modelIdentifier="M"', true);
fixture_fmu(fixtures, 'entities', ['<?xml version="1.0"?><!DOCTYPE a [<!ENTITY b "bbbbbbbb">' ...
  '<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;">]><fmiModelDescription modelName="&c;"/>'], true);
fixture_fmu(fixtures, 'badnumber', strrep(small_description(), 'numberOfContinuousStates="1"', ...
  'numberOfContinuousStates="one"'), true);
fixture_fmu(fixtures, 'novr', small_description('', '<ScalarVariable name="x"><Real/></ScalarVariable>'), true);
fixture_fmu(fixtures, 'negativevr', small_description('', ...
  '<ScalarVariable name="x" valueReference="-5"><Real/></ScalarVariable>'), true);
fixture_fmu(fixtures, 'identifier', strrep(small_description(), 'modelIdentifier="M"', ...
  'modelIdentifier="../../M"'), true);

for k = 1:rows(cases)
  file = fullfile(fixtures, cases{k, 1});
  try
    morvelt(file);
    error('morvelt accepted %s', cases{k, 1});
  catch err
    assert(strcmp(err.identifier, 'QORV:morvelt:UnreadableFMU'), '%s: %s', cases{k, 1}, err.message);
    assert(~isempty(strfind(err.message, ['"' file '"'])), '%s: %s', cases{k, 1}, err.message);
    assert(~isempty(strfind(err.message, cases{k, 2})), '%s: %s', cases{k, 1}, err.message);
  end
  left = dir(badWork);
  assert(numel(left) == 2, '%s left %s behind', cases{k, 1}, left(end).name);
end

% Pindle passes the reader's error on.
try
  Pindle(fullfile(fixtures, 'malformed.fmu'));
  error('Pindle accepted a malformed FMU');
catch err
  assert(~isempty(strfind(err.message, 'malformed XML')), err.message);
end
assert_error(@() morvelt(3), 'the argument must be the path of an FMU file', 'morvelt');
