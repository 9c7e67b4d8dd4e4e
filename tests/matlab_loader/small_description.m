function xml = small_description(rootExtra, variables)
% xml = small_description(rootExtra, variables)
% A minimal model description of identifier M; rootExtra goes into the root
% element's attributes, variables (when given) replaces its one variable.
  if nargin < 1, rootExtra = ''; end
  if nargin < 2
    variables = '<ScalarVariable name="x" valueReference="33554432"><Real start="1"/></ScalarVariable>';
  end
  xml = ['<?xml version="1.0" encoding="UTF-8"?>' char(10) ...
         '<fmiModelDescription fmiVersion="1.0" modelName="Small" modelIdentifier="M" guid="{g}" ' ...
         'numberOfContinuousStates="1" numberOfEventIndicators="0" ' rootExtra '>' ...
         '<DefaultExperiment startTime="0" stopTime="3"/>' ...
         '<ModelVariables>' variables '</ModelVariables></fmiModelDescription>'];
end
