// Dispatch of one S-function callback, with the block made current for gcb.
#include <cstring>

#include "mex.h"
#include "sfunction.h"

namespace {
struct CallbackName {
  SimCallback which;
  const char* name;
};

constexpr CallbackName callbackNames[] = {
    {SimCallback::InitializeSizes, "mdlInitializeSizes"},
    {SimCallback::InitializeSampleTimes, "mdlInitializeSampleTimes"},
    {SimCallback::Start, "mdlStart"},
    {SimCallback::InitializeConditions, "mdlInitializeConditions"},
    {SimCallback::Outputs, "mdlOutputs"},
    {SimCallback::Derivatives, "mdlDerivatives"},
    {SimCallback::ZeroCrossings, "mdlZeroCrossings"},
    {SimCallback::Terminate, "mdlTerminate"},
};

// The block gcb names: the global that the gcb stand-in reads. Set before
// every callback, since Octave code may clear globals in between.
void makeCurrent(const SimStruct* S) {
  mxArray* path = mxCreateString(S->path.c_str());
  mexPutVariable("global", "SIMULINK_CURRENT_BLOCK", path);
  mxDestroyArray(path);
}
}  // namespace

const char* sim_callback_name(SimCallback which) {
  for (const CallbackName& entry : callbackNames) {
    if (entry.which == which) return entry.name;
  }
  return "?";
}

bool sim_callback_from_name(const char* name, SimCallback* which) {
  for (const CallbackName& entry : callbackNames) {
    if (std::strcmp(entry.name, name) == 0) {
      *which = entry.which;
      return true;
    }
  }
  return false;
}

bool sim_has_callback(SimCallback which) {
  const SFunctionCallbacks& c = sfunction_callbacks();
  switch (which) {
    case SimCallback::InitializeSizes: return c.mdlInitializeSizes != nullptr;
    case SimCallback::InitializeSampleTimes: return c.mdlInitializeSampleTimes != nullptr;
    case SimCallback::Start: return c.mdlStart != nullptr;
    case SimCallback::InitializeConditions: return c.mdlInitializeConditions != nullptr;
    case SimCallback::Outputs: return c.mdlOutputs != nullptr;
    case SimCallback::Derivatives: return c.mdlDerivatives != nullptr;
    case SimCallback::ZeroCrossings: return c.mdlZeroCrossings != nullptr;
    case SimCallback::Terminate: return c.mdlTerminate != nullptr;
  }
  return false;
}

bool sim_call(SimStruct* S, SimCallback which) {
  if (!sim_has_callback(which)) return S->errorStatus == nullptr;
  makeCurrent(S);
  const SFunctionCallbacks& c = sfunction_callbacks();
  switch (which) {
    case SimCallback::InitializeSizes: c.mdlInitializeSizes(S); break;
    case SimCallback::InitializeSampleTimes: c.mdlInitializeSampleTimes(S); break;
    case SimCallback::Start: c.mdlStart(S); break;
    case SimCallback::InitializeConditions: c.mdlInitializeConditions(S); break;
    case SimCallback::Outputs: c.mdlOutputs(S, 0); break;
    case SimCallback::Derivatives: c.mdlDerivatives(S); break;
    case SimCallback::ZeroCrossings: c.mdlZeroCrossings(S); break;
    case SimCallback::Terminate: c.mdlTerminate(S); break;
  }
  return S->errorStatus == nullptr;
}
