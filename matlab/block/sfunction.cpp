// The callbacks Simulink calls on a Trasko block.
#include "sfunction.h"

#include "trasko.h"

const SFunctionCallbacks& sfunction_callbacks() {
  static const SFunctionCallbacks callbacks = {
      mdlInitializeSizes,
      mdlInitializeSampleTimes,
      mdlStart,
      nullptr,  // mdlInitializeConditions
      nullptr,  // mdlOutputs
      nullptr,  // mdlDerivatives
      nullptr,  // mdlZeroCrossings
      mdlTerminate,
  };
  return callbacks;
}
