function ud = trasko_block_userdata(fmu, blockName, writeResult, changes)
% ud = trasko_block_userdata(fmu, blockName, writeResult, changes)
%
% The UserData of a Trasko block for the FMU structure that Pindle returned,
% as the block dialog fills it: every input variable an input port and every
% output variable an output port of width 1, in description order; logging
% off (set ud.BlockConfig.Logger.enable = true to see the model's own
% messages); Simulink's relative tolerance; the FMU's DefaultExperiment in
% ud.FMU.DefaultExperiment, where run_trasko_block takes its defaults from.
%
% blockName   the block's name; the text result file is
%             "<blockName>_result.txt" in the current folder
% writeResult true: the block writes that file (default false)
% changes     parameter changes applied at the start of every run, after
%             the description's start values: name/value pairs, as a cell
%             {name, value, name, value, ...} (or one pair per row), or a
%             struct array with the fields name and value. A value is a
%             number (or logical), or a text: an expression evaluated in
%             the base workspace when the run starts, or the value itself
%             for a String variable. Each name must be a variable of the
%             description that has a start value and is neither an input
%             nor an output: a parameter, or the start value of a state.
%             A Real value outside the variable's min/max stops the run in
%             mdlStart with a message naming the variable and the bound.
%
% Errors: no FMU structure or block name; a change whose name is not a
% variable of the model, names an input, an output or a variable the
% model calculates (one without a start value), or whose value is neither
% a number nor a text.
  if nargin < 2 || ~isstruct(fmu) || ~ischar(blockName)
    error('trasko_block_userdata: expects the FMU structure and a block name');
  end
  if nargin < 3 || isempty(writeResult)
    writeResult = false;
  end
  if nargin < 4
    changes = {};
  end
  md = fmu.modelData;
  ud = struct();
  ud.FMU.ModelData = md;
  ud.FMU.ModelDescriptionCptr = md.ModelDescriptionCptr;
  if isfield(fmu, 'DefaultExperiment')
    ud.FMU.DefaultExperiment = fmu.DefaultExperiment;
  end
  ud.BlockConfig.Logger = struct('enable', false, 'logglevel', 0);
  ud.BlockConfig.ToleranceControlled = struct('enable', false, 'usesimulinkreltol', true, ...
                                              'reltol', 1e-4);
  ud.BlockConfig.FMU = struct('dllpath', library_path(md), 'Reload', false, 'NeverLoaded', false);

  typeCodes = struct('Real', 20, 'Integer', 21, 'Boolean', 22, 'Enumeration', 24);
  in = struct('valuereferences', {}, 'name', {}, 'portnumber', {}, 'datatype', {}, 'indice', {});
  out = struct('isvectorport', {}, 'portsize', {}, 'valuereferences', {}, 'names', {}, ...
               'orgnames', {}, 'indices', {}, 'portnumber', {}, 'datatype', {});
  vars = fmu.modelVariables;
  for k = 1:numel(vars)
    v = vars(k);
    if ~isfield(typeCodes, v.type)
      continue;  % String variables have no port
    end
    if strcmp(v.causality, 'input')
      in(end + 1) = struct('valuereferences', v.valueReference, 'name', v.name, ...
                           'portnumber', numel(in), 'datatype', typeCodes.(v.type), 'indice', k);
    elseif strcmp(v.causality, 'output')
      out(end + 1) = struct('isvectorport', false, 'portsize', 1, ...
                            'valuereferences', v.valueReference, 'names', {{v.name}}, ...
                            'orgnames', {{v.name}}, 'indices', k, 'portnumber', numel(out), ...
                            'datatype', typeCodes.(v.type));
    end
  end
  ud.BlockConfig.InPorts = struct('nbrofports', numel(in), 'ports', in);
  ud.BlockConfig.OutPorts = struct('nbrofports', numel(out), 'ports', out);
  entries = change_set_entries(vars, changes);
  ud.BlockConfig.SaveChangeSet.variable = entries;
  ud.BlockConfig.SaveChangeSet.evalworkspace = 'base';
  ud.BlockConfig.SaveChangeSet.nbrofchangeset = numel(entries);
  ud.BlockConfig.Write2File.DStxt = logical(writeResult);
  ud.BlockConfig.BlockName = blockName;
end

% The model library in the unzipped FMU, for the platform it was built for.
function path = library_path(md)
  platforms = {'linux64', '.so'; 'linux32', '.so'; 'win32', '.dll'};
  path = '';
  for k = 1:rows(platforms)
    candidate = fullfile(md.unzipedfmupath, 'binaries', platforms{k, 1}, ...
                         [md.modelIdentifier platforms{k, 2}]);
    if exist(candidate, 'file') == 2
      path = candidate;
      return;
    end
  end
end

% The change set's entries for the name/value pairs: the 1-based position
% of each name in the description and the value as the text the change
% set evaluates (numbers written so that they read back exactly).
function entries = change_set_entries(vars, changes)
  [names, values] = change_pairs(changes);
  entries = struct('idx', {}, 'strvalue', {});
  allNames = {vars.name};
  for k = 1:numel(names)
    name = names{k};
    idx = find(strcmp(allNames, name), 1);
    if isempty(idx)
      error('trasko_block_userdata: "%s" is not a variable of the model', name);
    end
    v = vars(idx);
    if any(strcmp(v.causality, {'input', 'output'}))
      error(['trasko_block_userdata: "%s" is an %s of the model, not a parameter: ' ...
             'it cannot be changed'], name, v.causality);
    end
    % No start is []; a String's start may be the empty text.
    if isempty(v.start) && ~ischar(v.start)
      error(['trasko_block_userdata: "%s" is calculated by the model (it has no start ' ...
             'value): it cannot be changed'], name);
    end
    entries(end + 1) = struct('idx', idx, 'strvalue', value_text(name, values{k}));
  end
end

function [names, values] = change_pairs(changes)
  if isstruct(changes)
    if ~isempty(changes) && ~all(isfield(changes, {'name', 'value'}))
      error('trasko_block_userdata: a struct of changes needs the fields name and value');
    end
    names = {changes.name};
    values = {changes.value};
  elseif iscell(changes)
    if columns(changes) == 2
      changes = changes.';
    elseif mod(numel(changes), 2) ~= 0
      error('trasko_block_userdata: changes come as name/value pairs');
    end
    names = changes(1:2:end);
    values = changes(2:2:end);
  else
    error('trasko_block_userdata: changes are a cell of name/value pairs or a struct array');
  end
  if ~iscellstr(names)
    error('trasko_block_userdata: the name of a change must be a text');
  end
end

function text = value_text(name, value)
  if ischar(value) && (isrow(value) || isempty(value))
    text = value;
  elseif islogical(value) && isscalar(value)
    text = mat2str(value);
  elseif isnumeric(value) && isreal(value) && isscalar(value)
    text = sprintf('%.17g', double(value));
  else
    error('trasko_block_userdata: the value of "%s" must be a number or a text', name);
  end
end
