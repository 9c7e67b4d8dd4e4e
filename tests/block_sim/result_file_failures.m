% A Trasko block's text result file when a write or a read for it fails,
% callback by callback on the scripted fake library: the block's error
% names the file, the time and the reason, and what the file holds stays
% readable; a file whose run never finished is read with a warning.
work = work_folder();
fmu = fake_block_fmu(work);
previous = pwd();
cd(work);

function err = major_outputs(h, t)
  Trasko('set', h, 'time', t);
  Trasko('set', h, 'major_step', 1);
  Trasko('set', h, 'states', 0.5);
  err = call_block(h, 'mdlOutputs');
end

% Runs the block 'name' to a major step at t = 0 and one at 0.1; the error
% of the second and of mdlTerminate. between(file) runs before the second.
function [second, terminate] = two_steps(fmu, name, between)
  h = started_block(['files/' name], trasko_block_userdata(fmu, name, true), 0);
  first = major_outputs(h, 0);
  assert(strcmp(first, ''), first);
  between([name '_result.txt']);
  second = major_outputs(h, 0.1);
  terminate = call_block(h, 'mdlTerminate');
  Trasko('delete', h);
end

% --- A file removed between two rows: the next row cannot reopen it.
log = fake_script(work, 'states 1', 'indicators 1');
[err, terminate] = two_steps(fmu, 'gone', @delete);
assert(strcmp(err, 'Could not write the result file "gone_result.txt" at t = 0.1: No such file or directory'), err);
assert(strcmp(terminate, ''), 'reported again: %s', terminate);
assert(~exist('gone_result.txt', 'file'));
assert(strcmp(read_calls(log){end}, 'fmiFreeModelInstance'));

% --- A getter that fails while the row at 0.1 is filled (the third
% fmiGetReal: the row and the output port at 0 come first): no row of old
% values, and the file ends with the row at 0, which its header counts.
log = fake_script(work, 'states 1', 'indicators 1', 'status fmiGetReal 3 error');
[err, terminate] = two_steps(fmu, 'getter', @(file) []);
assert(strcmp(err, 'Could not write the result file "getter_result.txt" at t = 0.1: fmiGetReal failed'), err);
assert(strcmp(terminate, ''), terminate);
lastwarn('');
m = read_text_result('getter_result.txt');
assert(isempty(lastwarn()), lastwarn());
assert(isequal(m.data_2, [0 0.5 0 1]) && isequal(m.data_1, [0 3; 0 3]), mat2str(m.data_2));
assert(~isempty(read_calls(log, 'fmiTerminate')));

% --- A run that ends without mdlTerminate finishing the file (here an
% FMI error, after which the model is not terminated) leaves the data_2
% header and the final time blank. The reader takes the complete rows,
% drops a row that was cut off, and warns that the file was not finished.
log = fake_script(work, 'states 1', 'indicators 1', 'status fmiCompletedIntegratorStep 2 error');
err = two_steps(fmu, 'unfinished', @(file) []);
assert(strcmp(err, 'Could not completedIntegratorStep in mdlOutputs'), err);
assert(isempty(read_calls(log, 'fmiTerminate')));
fid = fopen('unfinished_result.txt', 'a');
fputs(fid, '0.2 0.5 0 1');  % cut off by the end of the process in its last number
fclose(fid);
lastwarn('');
m = read_text_result('unfinished_result.txt');
[text, id] = lastwarn();
assert(strcmp(id, 'read_text_result:unfinished'), id);
assert(strcmp(text, ['read_text_result: "unfinished_result.txt" was not finished; ' ...
                     'its 1 complete rows of data_2 are read']), text);
assert(isequal(m.data_2, [0 0.5 0 1]), mat2str(m.data_2));
assert(isequal(m.data_1, [0 3; 0 3]), mat2str(m.data_1));  % ends at the last row's time

% --- The same files with CR LF line ends, as a Windows tool leaves them,
% read as they are, the unfinished one with its warning.
for file = {'getter_result.txt', 'unfinished_result.txt'}
  lastwarn('');
  expected = read_text_result(file{1});
  warned = lastwarn();
  fwrite_all(['crlf_' file{1}], strrep(fileread(file{1}), "\n", "\r\n"));
  lastwarn('');
  assert(isequal(read_text_result(['crlf_' file{1}]), expected), file{1});
  assert(strcmp(lastwarn(), strrep(warned, file{1}, ['crlf_' file{1}])), lastwarn());
end
cd(previous);
