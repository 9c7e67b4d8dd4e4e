// The callbacks Simulink calls on a Trasko block.
#include "sfunction.h"

#include "trasko.h"

const SFunctionCallbacks& sfunction_callbacks() {
  static const SFunctionCallbacks callbacks = {
      mdlInitializeSizes,
      mdlInitializeSampleTimes,
      mdlStart,
      mdlInitializeConditions,
      mdlOutputs,
      mdlDerivatives,
      mdlZeroCrossings,
      mdlTerminate,
  };
  return callbacks;
}
