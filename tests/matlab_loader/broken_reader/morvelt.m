function [modelVariables, modelData, DefaultExperiment] = morvelt(fmuFile)
% A reader whose modelData lacks the unzipped folder, or has it as a number.
  global brokenModelData
  modelVariables = struct();
  modelData = brokenModelData;
  DefaultExperiment = struct();
end
