function fmu = fmiInstantiateModel(fmu, flag)
% Records each call, so a test can see what Pindle handed on.
  global instantiateCalls
  instantiateCalls{end+1} = {fmu, flag};
end
