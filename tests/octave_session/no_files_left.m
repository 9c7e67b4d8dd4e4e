% Each FMU's working folder in TMPDIR goes when morvelt is cleared or the
% session ends, never while a block still has the model library inside it
% loaded; sessions that load, run and exit leave TMPDIR as they found it.
confirm_recursive_rmdir(false, 'local');
fmuDir = getenv('FMU_DIR');
ambrell = fullfile(fmuDir, 'Ambrell.fmu');
entries = @(folder) numel(dir(folder)) - 2;
work = work_folder();

% --- In this session. A loaded record keeps its folder, after a run too.
fmu = Pindle(ambrell);
ud = trasko_block_userdata(fmu, 'kept', false);
library = ud.BlockConfig.FMU.dllpath;
assert(entries(work) == 1 && exist(library, 'file') == 2);
r = run_trasko_block('session/kept', ud, struct('stopTime', 0.1, 'inputs', 1));
assert(isempty(r.error), r.error);
assert(exist(library, 'file') == 2, 'a run took the folder of a loaded record');

% Clearing the reader takes the folders whose library no block holds.
other = Pindle(fullfile(fmuDir, 'Drossit.fmu'));
assert(entries(work) == 2);
clear morvelt
assert(entries(work) == 0, 'clear morvelt left %d folders', entries(work));

% A block that has the library loaded keeps its folder past clear morvelt,
% until it frees the library.
fmu = Pindle(ambrell);
ud = trasko_block_userdata(fmu, 'held', false);
library = ud.BlockConfig.FMU.dllpath;
set_param('session/held', 'UserData', ud);
h = Trasko('new', 'session/held');
assert(isempty(Trasko('call', h, 'mdlInitializeSizes')));
assert(isempty(Trasko('call', h, 'mdlStart')));
clear morvelt
assert(exist(library, 'file') == 2, 'the folder went while a block had its library loaded');
Trasko('delete', h);
assert(entries(work) == 0, 'the folder stayed after the block freed the library');

% --- Whole sessions, each with a TMPDIR of its own.
paths = [session_paths(), {fullfile(getenv('FMU_SOURCE_DIR'), 'scripts')}];
lines = @(varargin) strjoin(varargin, "\n");
loadAndRun = lines( ...
  'f = {};', ...
  'for name = {''Ambrell'', ''Drossit'', ''Velkoran''}', ...
  sprintf('  f{end + 1} = Pindle(fullfile(''%s'', [name{1} ''.fmu'']));', fmuDir), ...
  'end', ...
  'assert(numel(dir(getenv(''TMPDIR''))) == 5);', ...
  'ud = trasko_block_userdata(f{1}, ''drive'', true);', ...
  'r = run_trasko_block(''m/drive'', ud, struct(''stopTime'', 0.5, ''inputs'', 1));', ...
  'assert(isempty(r.error), r.error);');
leftHolding = lines(loadAndRun, ...
  'set_param(''m/open'', ''UserData'', trasko_block_userdata(f{2}, ''open'', false));', ...
  'h = Trasko(''new'', ''m/open'');', ...
  'assert(isempty(Trasko(''call'', h, ''mdlInitializeSizes'')));', ...
  'assert(isempty(Trasko(''call'', h, ''mdlStart'')));');
sessions = {'loads the three FMUs, runs one and exits', loadAndRun;
            'exits with a block that has its library loaded', leftHolding;
            'runs the demo', sprintf('demo_blocks(''%s'');', fmuDir)};
for k = 1:rows(sessions)
  folder = tempname(work);
  tmp = fullfile(folder, 'tmp');
  mkdir(tmp);
  [status, output] = run_session(folder, tmp, sessions{k, 2}, paths);
  assert(status == 0, 'a session that %s failed:\n%s', sessions{k, 1}, output);
  assert_tmp_empty(tmp, ['a session that ' sessions{k, 1}]);
  rmdir(folder, 's');
end
