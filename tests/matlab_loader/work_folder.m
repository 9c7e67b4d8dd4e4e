function folder = work_folder()
% folder = work_folder()
% A fresh folder, made the temporary directory of the process, so that the
% test sees every working folder that the reader makes or leaves behind.
  folder = tempname();
  mkdir(folder);
  setenv('TMPDIR', folder);
end
