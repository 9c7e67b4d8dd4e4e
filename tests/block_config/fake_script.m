function log = fake_script(varargin)
% log = fake_script(line, ...)
% Scripts the fake FMU library (see tests/fake_fmu/fake_fmu.cpp) with the
% given lines, plus a fresh call log whose path is returned. The library
% reads the script at its next fmiInstantiateModel.
  script = [tempname() '.script'];
  log = [tempname() '.log'];
  fid = fopen(script, 'w');
  fprintf(fid, 'calllog %s\n', log);
  fprintf(fid, '%s\n', varargin{:});
  fclose(fid);
  fclose(fopen(log, 'w'));
  setenv('FAKE_FMU_SCRIPT', script);
end
