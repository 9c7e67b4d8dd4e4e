% [modelVariables, modelData, DefaultExperiment] = morvelt(fmuFile)
%
% The toolbox's model-description reader, which Pindle calls: unzips the FMU
% into a working folder of its own in $TMPDIR (else /tmp), named fmu_ and six
% characters, and parses its modelDescription.xml.
%
% Argument
%   fmuFile  the path of the FMU file (a text)
%
% Results
%   modelVariables     one element per ScalarVariable, in description order:
%                      name, valueReference, description, causality,
%                      variability, alias, type (Real, Integer, Boolean,
%                      String, Enumeration), declaredType, start ([] when
%                      there is none)
%   modelData          fmiVersion, modelName, modelIdentifier, guid,
%                      description, author, version, generationTool,
%                      generationDateAndTime, variableNamingConvention,
%                      numberOfContinuousStates, numberOfEventIndicators,
%                      unzipedfmupath (the working folder) and
%                      ModelDescriptionCptr (the parsed description, which
%                      the Trasko blocks read)
%   DefaultExperiment  startTime, stopTime, tolerance ([] where absent)
%
% The working folders and the parsed descriptions stay until "clear
% morvelt" or the end of the session; a folder whose model library a block
% still has loaded goes once the block frees it. Each folder holds a marker
% of its session (.morvelt-session: the process, its start time, its pid
% namespace and the machine's boot id). The first call of a session
% removes the working folders of sessions that were killed and so could
% not remove their own; it never touches a folder of a session that is
% still running, a folder without such a marker, or anything outside
% $TMPDIR, and follows no links.
%
% Errors
%   "the argument must be the path of an FMU file"
%   QORV:morvelt:UnreadableFMU  "cannot read the FMU "<file>": <why>", for
%                      a file that is not a readable zip archive, an entry
%                      that would be written outside the working folder, an
%                      archive larger than 1 GiB unpacked, a missing or
%                      malformed modelDescription.xml, a modelIdentifier that
%                      is not a C identifier, a missing guid, ...; nothing is
%                      left behind then
