function paths = session_paths()
% paths = session_paths()
% The folders a session needs on its path to load FMUs and run blocks: the
% MEX files, the toolbox and the Simulink stand-ins.
  source = getenv('FMU_SOURCE_DIR');
  paths = {getenv('FMU_MEX_DIR'), fullfile(source, 'platform', 'toolbox'), ...
           fullfile(source, 'platform', 'simulink')};
end
