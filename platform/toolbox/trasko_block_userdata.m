function ud = trasko_block_userdata(fmu, blockName, writeResult)
% ud = trasko_block_userdata(fmu, blockName, writeResult)
% The UserData of a Trasko block for the FMU structure that Pindle returned,
% as the block dialog fills it: every input variable an input port and every
% output variable an output port of width 1, in description order; logging
% off; Simulink's relative tolerance; no change set; the text result file
% "<blockName>_result.txt" when writeResult is true.
  if nargin < 2 || ~isstruct(fmu) || ~ischar(blockName)
    error('trasko_block_userdata: expects the FMU structure and a block name');
  end
  if nargin < 3
    writeResult = false;
  end
  md = fmu.modelData;
  ud = struct();
  ud.FMU.ModelData = md;
  ud.FMU.ModelDescriptionCptr = md.ModelDescriptionCptr;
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
  ud.BlockConfig.SaveChangeSet.variable = struct('idx', {}, 'strvalue', {});
  ud.BlockConfig.SaveChangeSet.evalworkspace = 'base';
  ud.BlockConfig.SaveChangeSet.nbrofchangeset = 0;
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
