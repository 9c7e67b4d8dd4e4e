function y = drive_train_exact(t, p, tau)
% y = drive_train_exact(t, p, tau)
% The drive train's outputs [y[1] y[2] y[3]] at the times t (a row per time),
% from rest, as a linear system written out here: the states are
% x = [inertia3.phi inertia3.w damper.phi_rel damper.w_rel], the spring
% twists by inertia3.phi + damper.phi_rel, and
%   J3 * der(w3) = -c * (phi3 + phi_rel)
%   (J2 + J1*r^2) * der(w_rel) = -(d * w_rel + c * (phi3 + phi_rel) + r * tau)
% with y = [-r*w_rel, -w_rel, w3]. tau is a constant, or [a w] for the
% torque a*sin(w*t), carried as two more states of a harmonic oscillator,
% so that the solution is one matrix exponential.
% p: struct with J1, J2, J3, r, d, c.
  m = p.J2 + p.J1 * p.r^2;   % inertia at inertia2's side of the gear
  A = [0 1 0 0; -p.c/p.J3 0 -p.c/p.J3 0; 0 0 0 1; -p.c/m 0 -p.c/m -p.d/m];
  b = [0; 0; 0; -p.r/m];
  if isscalar(tau)
    % tau as a constant state.
    M = [A b*tau; zeros(1, 5)];
    x0 = [0; 0; 0; 0; 1];
  else
    % s = sin(w t), c = cos(w t): ds = w c, dc = -w s; tau = a s.
    w = tau(2);
    M = [A b*tau(1) zeros(4, 1); zeros(1, 5) w; zeros(1, 4) -w 0];
    x0 = [0; 0; 0; 0; 0; 1];
  end
  C = [0 0 0 -p.r; 0 0 0 -1; 0 1 0 0];
  y = zeros(numel(t), 3);
  for k = 1:numel(t)
    x = expm(M * t(k)) * x0;
    y(k, :) = (C * x(1:4))';
  end
end
