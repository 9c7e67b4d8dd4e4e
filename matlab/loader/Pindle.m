% fmu = Pindle(fmuFile)
% fmu = Pindle(fmuFile, flag)
%
% Loads an FMU (FMI 1.0 model exchange) for the toolbox: has its reader
% morvelt unzip the FMU into a working folder of its own in $TMPDIR and read
% its modelDescription.xml, builds the FMU structure the toolbox's MATLAB
% side works with, checks that the unzipped FMU holds the model library for
% this platform, and hands the structure and the flag to the toolbox's
% fmiInstantiateModel. Pindle loads no library itself: a Trasko block does
% that when it runs (see trasko_block_userdata and run_trasko_block).
%
% Arguments
%   fmuFile  the FMU file: a path, or a name that which() finds on the path
%            (at most 4095 characters)
%   flag     a logical, passed on unchanged to fmiInstantiateModel (which
%            here only checks that it is one); default true. A number such
%            as 1 is refused: it must be true or false.
%
% Result, a struct with the fields
%   modelVariables     one element per ScalarVariable of the description, in
%                      its order: name, valueReference, description,
%                      causality, variability, alias, type, declaredType,
%                      start ([] when there is none)
%   modelData          the description's attributes (modelIdentifier, guid,
%                      numberOfContinuousStates, ...), unzipedfmupath (the
%                      working folder) and ModelDescriptionCptr (the parsed
%                      description, for the blocks)
%   DefaultExperiment  startTime, stopTime, tolerance ([] where absent)
%   eventInfo          the members of fmiEventInfo, all empty
%   internal           the MATLAB side's bookkeeping, all empty but
%                      isModelInstantiated and isDllLoaded (false)
%
% Errors
%   "First argument must be a path to an FMU file"  no argument, or not a text
%   "The path of the FMU file is longer than 4095 characters"
%   "Second argument must be a logic value."        flag is not a logical
%   "Could not find FMU file"                       which() does not find it
%   "mexCallMATLAB failed in Pindle to call which"
%   QORV:morvelt:UnreadableFMU  "cannot read the FMU "<file>": <why>", the
%                      error of morvelt (see help morvelt), raised as it is
%   "mexCallMATLAB failed in Pindle to call morvelt" morvelt could not be
%                      called
%   "mexCallMATLAB failed to call fmiInstaniateModel"
% Warning QORV:Pindle:MissingDLL: the unzipped FMU has no model library for
% this platform; the structure is still returned, for inspection.
%
% The working folder goes at "clear morvelt" or when Octave exits, once no
% block has its library loaded.
