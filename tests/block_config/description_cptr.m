function [cptr, vars] = description_cptr(variables, typeDefinitions)
% [cptr, vars] = description_cptr(variables, typeDefinitions)
% The address of a parsed model description whose ModelVariables are the
% given XML text (and TypeDefinitions, when given), read by the toolbox's
% reader from a small FMU zipped for it.
  if nargin < 2, typeDefinitions = ''; end
  % No states, as block_userdata declares: mdlStart holds the two to agree.
  xml = strrep(small_description('', variables), 'numberOfContinuousStates="1"', ...
               'numberOfContinuousStates="0"');
  if ~isempty(typeDefinitions)
    xml = strrep(xml, '<DefaultExperiment', ['<TypeDefinitions>' typeDefinitions ...
                                             '</TypeDefinitions><DefaultExperiment']);
  end
  folder = tempname();
  mkdir(folder);
  fmu = fixture_fmu(folder, 'fixture', xml, false);
  [vars, data] = morvelt(fmu);
  cptr = data.ModelDescriptionCptr;
end
