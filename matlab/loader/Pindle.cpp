// fmu = Pindle(fmuFile [, flag])
//
// Has the toolbox's reader morvelt read the FMU, builds the FMU structure
// the toolbox's MATLAB side works with, warns when the unzipped FMU lacks
// the model library for this platform, and hands the structure and the flag
// to the MATLAB-side fmiInstantiateModel. Loads no library itself.
#include <cstdio>
#include <cstring>

#include "fmu_binaries.h"
#include "mex.h"

namespace {

constexpr std::size_t pathBufferSize = 4096;

const char* resultFields[] = {"modelVariables", "modelData", "DefaultExperiment", "eventInfo",
                              "internal"};

// The members of fmiEventInfo.
const char* eventInfoFields[] = {"iterationConverged", "stateValueReferencesChanged",
                                 "stateValuesChanged", "terminateSimulation",
                                 "upcomingTimeEvent",  "nextEventTime"};

// The MATLAB side's bookkeeping; 3 to 26 follow the 24 model-exchange
// functions, 27 to 35 name the co-simulation ones.
const char* internalFields[] = {
    "modelInstance", "isModelInstantiated", "GetModelTypesPlatform", "GetVersion",
    "InstantiateModel", "FreeModelInstance", "SetDebugLogging", "SetTime",
    "SetContinuousStates", "CompletedIntegratorStep", "SetReal", "SetInteger", "SetBoolean",
    "SetString", "Initialize", "GetDerivatives", "GetEventIndicators", "GetReal", "GetInteger",
    "GetBoolean", "GetString", "EventUpdate", "GetContinuousStates",
    "GetNominalContinuousStates", "GetStateValueReferences", "Terminate", "InstantiateSlave",
    "InitializeSlave", "TerminateSlave", "ResetSlave", "FreeSlaveInstance",
    "SetRealInputDerivatives", "GetRealInputDerivatives", "DoStep", "CancelStep",
    "fmiGetTypesPlatform", "z", "zprev", "callEventUpdate", "dllHandle", "isDllLoaded",
    "vrRealVariables", "vrIntegerVariables", "vrBooleanVariables", "vrStringVariables",
    "vrRealParameters", "vrIntegerParameters", "vrBooleanParameters", "vrStringParameters",
    "valueOfRealVariables", "valueOfRealParameters", "valueOfIntegerVariables",
    "valueOfIntegerParameters", "valueOfBooleanVariables", "valueOfBooleanParameters",
    "FILEptr", "print_flag", "fposTime", "fposnbrofVdata", "nbrofVrows", "nbrofVcol"};

template <std::size_t N>
constexpr int countOf(const char* (&)[N]) {
  return static_cast<int>(N);
}

// A char field of modelData as a new text, or null when it is missing or not char.
char* charField(const mxArray* modelData, const char* name) {
  const mxArray* field = mxIsStruct(modelData) ? mxGetField(modelData, 0, name) : nullptr;
  return field != nullptr && mxIsChar(field) ? mxArrayToString(field) : nullptr;
}

// Warns when <unzipedfmupath>/<binaries folder>/<modelIdentifier><suffix> is
// not there; the structure is still returned so the FMU can be inspected.
void checkModelLibrary(const mxArray* modelData) {
  char* folder = charField(modelData, "unzipedfmupath");
  char* identifier = charField(modelData, "modelIdentifier");
  if (folder == nullptr || identifier == nullptr)
    mexErrMsgTxt("modelData of morvelt lacks the char fields unzipedfmupath and modelIdentifier");

  const std::size_t size = std::strlen(folder) + std::strlen(identifier) +
                           sizeof FMU_PATH_SEPARATOR FMU_BINARIES_FOLDER FMU_LIBRARY_SUFFIX;
  char* library = static_cast<char*>(mxCalloc(size, 1));
  std::snprintf(library, size, "%s%s%s%s%s", folder, FMU_PATH_SEPARATOR, FMU_BINARIES_FOLDER,
                identifier, FMU_LIBRARY_SUFFIX);
  if (FILE* f = std::fopen(library, "r")) {
    std::fclose(f);
  } else {
    mexWarnMsgIdAndTxt("QORV:Pindle:MissingDLL",
                       "The Dll-file is not found:\"%s\". The FMU can not be simulated", library);
  }
  mxFree(library);
  mxFree(identifier);
  mxFree(folder);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)nlhs;
  char fmuFile[pathBufferSize];
  if (nrhs < 1 || !mxIsChar(prhs[0])) mexErrMsgTxt("First argument must be a path to an FMU file");
  if (mxGetNumberOfElements(prhs[0]) >= pathBufferSize ||
      mxGetString(prhs[0], fmuFile, sizeof fmuFile) != 0)
    mexErrMsgTxt("The path of the FMU file is longer than 4095 characters");

  mxArray* flag = nullptr;
  if (nrhs >= 2) {
    if (!mxIsLogical(prhs[1])) mexErrMsgTxt("Second argument must be a logic value.");
    flag = const_cast<mxArray*>(prhs[1]);
  } else {
    flag = mxCreateLogicalScalar(true);
  }

  mxArray* whichArg = mxCreateString(fmuFile);
  mxArray* resolved = nullptr;
  if (mexCallMATLAB(1, &resolved, 1, &whichArg, "which") != 0)
    mexErrMsgTxt("mexCallMATLAB failed in Pindle to call which");
  if (resolved == nullptr || mxIsEmpty(resolved)) mexErrMsgTxt("Could not find FMU file");

  mxArray* read[3] = {nullptr, nullptr, nullptr};
  if (mexCallMATLAB(3, read, 1, &resolved, "morvelt") != 0)
    mexErrMsgTxt("mexCallMATLAB failed in Pindle to call morvelt");

  mxArray* fmu = mxCreateStructMatrix(1, 1, countOf(resultFields), resultFields);
  mxArray* internal = mxCreateStructMatrix(1, 1, countOf(internalFields), internalFields);
  mxArray* eventInfo = mxCreateStructMatrix(1, 1, countOf(eventInfoFields), eventInfoFields);
  mxSetField(fmu, 0, "modelVariables", read[0]);
  mxSetField(fmu, 0, "modelData", read[1]);
  mxSetField(fmu, 0, "internal", internal);
  mxSetField(fmu, 0, "eventInfo", eventInfo);
  mxSetField(fmu, 0, "DefaultExperiment", read[2]);

  checkModelLibrary(read[1]);

  mxSetField(internal, 0, "isModelInstantiated", mxCreateLogicalScalar(false));
  mxSetField(internal, 0, "isDllLoaded", mxCreateLogicalScalar(false));

  mxArray* instantiateArgs[2] = {fmu, flag};
  mxArray* instantiated = nullptr;
  if (mexCallMATLAB(1, &instantiated, 2, instantiateArgs, "fmiInstantiateModel") != 0)
    mexErrMsgTxt("mexCallMATLAB failed to call fmiInstaniateModel");
  if (instantiated != nullptr) mxDestroyArray(instantiated);

  plhs[0] = fmu;
}
