function fwrite_all(file, bytes)
% fwrite_all(file, bytes): writes the bytes as the whole file.
  fid = fopen(file, 'w');
  assert(fid >= 0, 'cannot write %s', file);
  fwrite(fid, bytes);
  fclose(fid);
end
