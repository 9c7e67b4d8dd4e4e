#include <cstdlib>

#include "fmu_binding.h"
#include "mx_values.h"
#include "xfmu.h"

int instantiate_fmu_model(const mxArray* userData, SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  const mxArray* blockConfig = struct_field(userData, "BlockConfig");
  if (blockConfig == nullptr) {
    mexPrintf("%s: Could not get field \"BlockConfig\" in instantiate_fmu_model\n", ssGetPath(S));
    return 0;
  }
  const mxArray* logger = struct_field(blockConfig, "Logger");
  if (logger == nullptr) {
    mexPrintf("%s: Could not get field \"Logger\" in instantiate_fmu_model\n", ssGetPath(S));
    return 0;
  }
  const mxArray* enable = struct_field(logger, "enable");
  if (enable == nullptr) {
    mexPrintf("%s: Could not get field \"enable\" in instantiate_fmu_model\n", ssGetPath(S));
    return 0;
  }
  fmiBoolean loggingOn = mxIsLogicalScalarTrue(enable) ? fmiTrue : fmiFalse;

  fmiCallbackFunctions callbacks = {fmu_logger, std::calloc, std::free};
  x->comp = x->functionTable->fmiInstantiateModel(x->modelIdentifier, x->guid, callbacks, loggingOn);
  if (x->comp == nullptr) {
    x->lastStatus = fmiFatal;
    return 0;
  }
  x->isModelInstantiated = 1;
  x->lastStatus = fmiOK;
  return 1;
}
