// mdlInitializeSizes and mdlInitializeSampleTimes: what the block declares
// to Simulink, from its UserData.
#include <climits>

#include "block_userdata.h"
#include "model_description.h"
#include "mx_values.h"
#include "ports.h"
#include "trasko.h"

namespace {
// The S-function options word the block declares.
constexpr uint_T blockOptions = 0x200100;

struct PortType {
  int datatype;  // element code of the port's variable type
  DTypeId simulinkType;
};

constexpr PortType portTypes[] = {
    {elm_Real, SS_DOUBLE},
    {elm_Integer, SS_INT32},
    {elm_Boolean, SS_BOOLEAN},
    {elm_Enumeration, SS_INT32},
};

// Any other code keeps Simulink's default type.
void declareType(bool (*set)(SimStruct*, int_T, DTypeId), SimStruct* S, int port, int datatype) {
  for (const PortType& t : portTypes) {
    if (t.datatype == datatype) set(S, port, t.simulinkType);
  }
}

#define COUNT_MESSAGE(path)                                                     \
  "Missing field or corrupt field in the block" ACUTE "s UserData: UserData." path \
  " The FMU block cannot be simulated"

struct Count {
  const char* path;
  const char* message;  // when the count is missing or not a number that fits
  int* value;
  int least;            // smallest value that is valid
};

void declareSizes(SimStruct* S, const mxArray* userData) {
  // Without these counts the block cannot be sized: a block with no states
  // or signals would run and give nothing. A negative port count is left to
  // the port setters, which refuse it.
  int inports = 0, outports = 0, nx = 0, nz = 0;
  const Count counts[] = {
      {"BlockConfig.InPorts.nbrofports", COUNT_MESSAGE("BlockConfig.InPorts.nbrofports"),
       &inports, INT_MIN},
      {"BlockConfig.OutPorts.nbrofports", COUNT_MESSAGE("BlockConfig.OutPorts.nbrofports"),
       &outports, INT_MIN},
      {"FMU.ModelData.numberOfContinuousStates",
       COUNT_MESSAGE("FMU.ModelData.numberOfContinuousStates"), &nx, 0},
      {"FMU.ModelData.numberOfEventIndicators",
       COUNT_MESSAGE("FMU.ModelData.numberOfEventIndicators"), &nz, 0},
  };
  for (const Count& count : counts) {
    if (read_userdata_count(userData, count.path, count.value) != CountStatus::Ok ||
        *count.value < count.least || *count.value == INT_MAX) {
      ssSetErrorStatus(S, count.message);
      return;
    }
  }
  if (!ssSetNumInputPorts(S, inports)) {
    ssSetErrorStatus(S, "Could not set number of input ports");
    return;
  }
  if (!ssSetNumOutputPorts(S, outports)) {
    ssSetErrorStatus(S, "Could not set number of output ports");
    return;
  }
  ssSetNumContStates(S, nx);
  ssSetNumSampleTimes(S, 1);
  ssSetNumNonsampledZCs(S, nz + 1);
  ssSetOptions(S, blockOptions);

  for (int i = 0; i < inports; ++i) {
    int datatype = 0;
    if (!get_inport_datatype(i, userData, &datatype)) {
      ssSetErrorStatus(S, "mdlInitializeSizes: Could not get input port data");
      return;
    }
    ssSetInputPortWidth(S, i, 1);
    ssSetInputPortDirectFeedThrough(S, i, 1);
    declareType(ssSetInputPortDataType, S, i, datatype);
  }
  for (int j = 0; j < outports; ++j) {
    int datatype = 0, portsize = 0;
    if (!get_outport_datatype_and_size(j, userData, &datatype, &portsize) || portsize < 0) {
      ssSetErrorStatus(S, "Could not get output port data");
      return;
    }
    ssSetOutputPortWidth(S, j, portsize);
    declareType(ssSetOutputPortDataType, S, j, datatype);
  }
}
}  // namespace

void mdlInitializeSizes(SimStruct* S) {
  ssSetUserData(S, nullptr);
  ssSetNumSFcnParams(S, 0);
  if (ssGetNumSFcnParams(S) != ssGetSFcnParamsCount(S)) {
    ssSetErrorStatus(S, "Number of expected parameters are wrong in mdlInitializeSizes");
    return;
  }
  const char* message = nullptr;
  mxArray* userData = getBlockUserData(&message);
  if (userData == nullptr) {
    ssSetErrorStatus(S, message);
    return;
  }
  if (!check_block_userdata(userData, &message))
    ssSetErrorStatus(S, message);
  else
    declareSizes(S, userData);
  mxDestroyArray(userData);
}

void mdlInitializeSampleTimes(SimStruct* S) {
  ssSetSampleTime(S, 0, CONTINUOUS_SAMPLE_TIME);
  ssSetOffsetTime(S, 0, 0.0);
}
