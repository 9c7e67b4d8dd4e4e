% follows_host_run(r, file, settings...): the block run r's outputs y[1..3]
% follow the test host's run of the FMU file with the same settings.
function follows_host_run(r, file, varargin)
  [th, yh] = host_run(file, 1, varargin{:}, 'y[1]', 'y[2]', 'y[3]');
  [th, last] = unique(th, 'last');
  expected = interp1(th, yh(last, :), r.time);
  assert(max(abs(r.outputs(:) - expected(:))) < 1e-5, num2str(max(abs(r.outputs(:) - expected(:)))));
end
