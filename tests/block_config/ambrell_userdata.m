function [ud, vars] = ambrell_userdata()
% [ud, vars] = ambrell_userdata()
% UserData of a block on the packed Ambrell FMU, read by the toolbox's
% reader: its model data, description address and unzipped library.
  [vars, data] = morvelt(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
  ud = block_userdata(data.ModelDescriptionCptr);
  for f = {'guid', 'modelIdentifier', 'numberOfContinuousStates', 'numberOfEventIndicators'}
    ud.FMU.ModelData.(f{1}) = data.(f{1});
  end
  ud.BlockConfig.FMU.dllpath = fullfile(data.unzipedfmupath, 'binaries', ...
                                        getenv('FMU_PLATFORM_FOLDER'), 'Ambrell.so');
end
