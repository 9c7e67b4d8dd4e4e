function ok = wait_for(condition, seconds)
% ok = wait_for(condition, seconds)
% Polls condition() every 50 ms until it is true or the seconds are over.
  ok = false;
  t0 = tic();
  while toc(t0) < seconds
    if condition()
      ok = true;
      return;
    end
    pause(0.05);
  end
  ok = condition();
end
