function log = fake_script(folder, varargin)
% log = fake_script(folder, line, ...)
% Scripts the fake library for its next instantiation with the given lines
% (see tests/fake_fmu/fake_fmu.cpp) and returns the path of the fresh call
% log it will write.
  log = fullfile(folder, 'calls.txt');
  if exist(log, 'file')
    delete(log);
  end
  script = fullfile(folder, 'script.txt');
  fid = fopen(script, 'w');
  fprintf(fid, 'calllog %s\n', log);
  fprintf(fid, '%s\n', varargin{:});
  fclose(fid);
  setenv('FAKE_FMU_SCRIPT', script);
end
