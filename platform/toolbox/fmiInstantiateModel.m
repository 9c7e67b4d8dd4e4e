function fmu = fmiInstantiateModel(fmu, flag)
% fmu = fmiInstantiateModel(fmu, flag)
% The toolbox's MATLAB-side instantiation, as far as this system needs it:
% it takes the FMU structure that Pindle built and the flag given to Pindle
% and hands the structure back. It loads and instantiates nothing.
  if nargin ~= 2 || ~isstruct(fmu) || ~islogical(flag)
    error('fmiInstantiateModel: expects the FMU structure and a logical flag');
  end
end
