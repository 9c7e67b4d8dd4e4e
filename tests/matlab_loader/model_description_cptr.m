% The record morvelt builds is readable from another MEX file through its
% ModelDescriptionCptr, and only while it is live: a forged or stale
% address is refused instead of read.
work_folder();
[vars, data] = morvelt(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
cptr = data.ModelDescriptionCptr;
assert(model_description_probe(cptr) == numel(vars));

bits = typecast(cptr, 'uint64');
forged = {0, -0, 1.5, realmin, NaN, typecast(bits + 8, 'double'), typecast(bits - 8, 'double'), ...
          single(cptr), int64(bits), [], 'x'};
for k = 1:numel(forged)
  assert(model_description_probe(forged{k}) == -1, 'forged address %d was accepted', k);
end

% A second description stays apart from the first.
[vars2, data2] = morvelt(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
assert(data2.ModelDescriptionCptr ~= cptr);
assert(model_description_probe(data2.ModelDescriptionCptr) == numel(vars2));

% Clearing the reader releases its records: their addresses go stale.
clear morvelt
assert(model_description_probe(cptr) == -1);
assert(model_description_probe(data2.ModelDescriptionCptr) == -1);
[vars3, data3] = morvelt(fullfile(getenv('FMU_DIR'), 'Ambrell.fmu'));
assert(model_description_probe(data3.ModelDescriptionCptr) == numel(vars3));
% And every later clear, after the reader has been loaded again.
clear morvelt
assert(model_description_probe(data3.ModelDescriptionCptr) == -1);
