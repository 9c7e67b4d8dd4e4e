% Pindle's argument errors, the flag handed to fmiInstantiateModel, and a
% reader whose modelData lacks what the library check needs.
work = work_folder();
fmuFile = fixture_fmu(work, 'M', small_description(), true);

errorCases = {
  @() Pindle(), 'First argument must be a path to an FMU file'
  @() Pindle(3), 'First argument must be a path to an FMU file'
  @() Pindle({fmuFile}), 'First argument must be a path to an FMU file'
  @() Pindle(fmuFile, 1), 'Second argument must be a logic value.'
  @() Pindle(fmuFile, 'true'), 'Second argument must be a logic value.'
  @() Pindle(fullfile(work, 'nowhere.fmu')), 'Could not find FMU file'
  @() Pindle(repmat('a', 1, 4095)), 'Could not find FMU file'
  @() Pindle(repmat('a', 1, 4096)), 'The path of the FMU file is longer than 4095 characters'
  @() Pindle(repmat('a', 1, 100000)), 'The path of the FMU file is longer than 4095 characters'
};
for k = 1:rows(errorCases)
  assert_error(errorCases{k, 1}, errorCases{k, 2}, 'Pindle');
end

% The toolbox's stand-in accepts the structure and the flag, and only those.
assert_error(@() fmiInstantiateModel(struct(), 1), ...
  'fmiInstantiateModel: expects the FMU structure and a logical flag', '');
assert_error(@() fmiInstantiateModel(3, true), ...
  'fmiInstantiateModel: expects the FMU structure and a logical flag', '');
lastwarn('');
fmu = Pindle(fmuFile, false);
assert(isempty(lastwarn()));
assert(strcmp(fmu.modelData.modelIdentifier, 'M'));
assert(strcmp(fmu.modelVariables(1).name, 'x'));
assert(fmu.DefaultExperiment.stopTime == 3);

% A name that which resolves from the current folder.
here = pwd();
cd(work);
fmu = Pindle('M.fmu');
cd(here);
assert(strcmp(fmu.modelData.modelIdentifier, 'M'));

% The flag reaches fmiInstantiateModel as given, or true when absent.
global instantiateCalls
instantiateCalls = {};
addpath(fullfile(fileparts(mfilename('fullpath')), 'recording'));
fmu = Pindle(fmuFile);
Pindle(fmuFile, false);
Pindle(fmuFile, logical([1 0 1]));
rmpath(fullfile(fileparts(mfilename('fullpath')), 'recording'));
assert(numel(instantiateCalls) == 3);
flags = cellfun(@(c) c{2}, instantiateCalls, 'UniformOutput', false);
assert(isequal(flags, {true, false, logical([1 0 1])}));
assert(all(cellfun(@(c) islogical(c{2}), instantiateCalls)));
handed = instantiateCalls{1}{1};
assert(isequal(fieldnames(handed), fieldnames(fmu)));
assert(islogical(handed.internal.isDllLoaded) && ~handed.internal.isDllLoaded);

% modelData without the two char fields is an error, not a read through null.
global brokenModelData
addpath(fullfile(fileparts(mfilename('fullpath')), 'broken_reader'));
brokenCases = {struct('modelIdentifier', 'M'), struct('unzipedfmupath', work), ...
               struct('unzipedfmupath', 3, 'modelIdentifier', 'M'), 7};
for k = 1:numel(brokenCases)
  brokenModelData = brokenCases{k};
  assert_error(@() Pindle(fmuFile), ...
    'modelData of morvelt lacks the char fields unzipedfmupath and modelIdentifier', 'Pindle');
end
rmpath(fullfile(fileparts(mfilename('fullpath')), 'broken_reader'));

% A folder given with a trailing separator still finds the library (the
% path then holds two separators in a row), and a missing one is named
% exactly as it was looked for.
% A copy of the unzipped FMU: the reader's own folder goes when the stand-in
% shadows it, as at any clear of the reader.
[~, realData] = morvelt(fmuFile);
unzipped = fullfile(work, 'unzipped');
copyfile(realData.unzipedfmupath, unzipped);
addpath(fullfile(fileparts(mfilename('fullpath')), 'broken_reader'));
brokenModelData = struct('unzipedfmupath', [unzipped '/'], 'modelIdentifier', 'M');
lastwarn('');
Pindle(fmuFile);
assert(isempty(lastwarn()), 'warning: %s', lastwarn());
brokenModelData.modelIdentifier = 'Other';
Pindle(fmuFile);
[msg, id] = lastwarn();
assert(strcmp(id, 'QORV:Pindle:MissingDLL'));
assert(~isempty(strfind(msg, [unzipped '//binaries/' getenv('FMU_PLATFORM_FOLDER') '/Other.so'])), msg);
rmpath(fullfile(fileparts(mfilename('fullpath')), 'broken_reader'));
