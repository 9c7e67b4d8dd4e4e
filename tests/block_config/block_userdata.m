function ud = block_userdata(cptr)
% ud = block_userdata(cptr)
% A complete UserData tree of a Trasko block without ports on the fake FMU
% library (FAKE_FMU_LIBRARY), with the model description address cptr
% (0 when not given). Tests change it with set_path and remove_path.
  if nargin < 1, cptr = 0; end
  ud = struct();
  ud.FMU.ModelData.guid = '{fake-guid}';
  ud.FMU.ModelData.modelIdentifier = 'FakeFmu';
  ud.FMU.ModelData.numberOfContinuousStates = 0;
  ud.FMU.ModelData.numberOfEventIndicators = 0;
  ud.FMU.ModelDescriptionCptr = cptr;
  ud.BlockConfig.Logger = struct('enable', true, 'logglevel', 0);
  ud.BlockConfig.ToleranceControlled = struct('enable', true, 'usesimulinkreltol', false, ...
                                              'reltol', 1e-6);
  ud.BlockConfig.FMU = struct('dllpath', getenv('FAKE_FMU_LIBRARY'), 'Reload', false, ...
                              'NeverLoaded', false);
  ud.BlockConfig.InPorts.nbrofports = 0;
  ud.BlockConfig.InPorts.ports = struct('valuereferences', {}, 'name', {}, 'portnumber', {}, ...
                                        'datatype', {}, 'indice', {});
  ud.BlockConfig.OutPorts.nbrofports = 0;
  ud.BlockConfig.OutPorts.ports = struct('isvectorport', {}, 'portsize', {}, ...
                                         'valuereferences', {}, 'names', {}, 'orgnames', {}, ...
                                         'indices', {}, 'portnumber', {}, 'datatype', {});
  ud.BlockConfig.SaveChangeSet.variable = struct('idx', {}, 'strvalue', {});
  ud.BlockConfig.SaveChangeSet.evalworkspace = 'base';
  ud.BlockConfig.SaveChangeSet.nbrofchangeset = 0;
  ud.BlockConfig.Write2File.DStxt = false;
  ud.BlockConfig.BlockName = 'block';
end
