// TraskoPortProbe: Trasko's configuration callbacks with an mdlOutputs that
// only moves the port values, so that the port mapping can be driven
// without the simulation callbacks.
#include "ports.h"
#include "sfunction.h"
#include "trasko.h"

namespace {
void moveSignals(SimStruct* S, int_T) {
  set_input_to_fmu(S);
  set_output_from_fmu(S);
}
}  // namespace

const SFunctionCallbacks& sfunction_callbacks() {
  static const SFunctionCallbacks callbacks = {
      mdlInitializeSizes, mdlInitializeSampleTimes, mdlStart, nullptr,
      moveSignals,        nullptr,                  nullptr,  mdlTerminate,
  };
  return callbacks;
}
