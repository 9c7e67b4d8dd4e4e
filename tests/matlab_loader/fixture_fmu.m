function fmu = fixture_fmu(folder, name, xml, withLibrary)
% fmu = fixture_fmu(folder, name, xml, withLibrary)
% Zips a small FMU <folder>/<name>.fmu holding modelDescription.xml with the
% given text and, when withLibrary, a dummy binaries/<platform>/<id>.so for
% the identifier M.
  stage = tempname(folder);
  mkdir(stage);
  fid = fopen(fullfile(stage, 'modelDescription.xml'), 'w');
  fwrite(fid, xml);
  fclose(fid);
  entries = {'modelDescription.xml'};
  if withLibrary
    lib = fullfile(stage, 'binaries', getenv('FMU_PLATFORM_FOLDER'));
    mkdir(lib);
    fid = fopen(fullfile(lib, 'M.so'), 'w');
    fwrite(fid, 'not a library');
    fclose(fid);
    entries{end+1} = 'binaries';
  end
  fmu = fullfile(folder, [name '.fmu']);
  zip(fmu, entries, stage);
  confirm_recursive_rmdir(false, 'local');
  rmdir(stage, 's');
end
