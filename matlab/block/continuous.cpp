// The callbacks of the continuous part: initial states, derivatives and
// the zero-crossing signals that Simulink's solver watches.
#include "block_vectors.h"
#include "ports.h"
#include "trasko.h"
#include "xfmu.h"

double time_event_signal(const xfmu* x, double t) {
  return x->timeEventPending ? x->nextEventTime - t : noTimeEvent;
}

void mdlInitializeConditions(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  if (x == nullptr || ssGetT(S) != ssGetTStart(S)) return;
  double dummy[1] = {0.0};
  x->lastStatus = x->functionTable->fmiGetContinuousStates(x->comp, block_states(S, dummy),
                                                           block_state_count(S));
  if (x->lastStatus > fmiWarning)
    ssSetErrorStatus(S, "Could not getContinuousStates in mdlInitializeConditions");
}

void mdlDerivatives(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  if (x == nullptr) return;
  const FmuFunctionTable* f = x->functionTable;
  f->fmiSetTime(x->comp, ssGetT(S));  // its status is neither kept nor tested here
  if (!set_input_to_fmu(S)) return;
  double dummy[1] = {0.0};
  x->lastStatus = f->fmiSetContinuousStates(x->comp, block_states(S, dummy), block_state_count(S));
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not setContinuousStates in mdlDerivatives");
    return;
  }
  double dummyDerivative[1] = {0.0};
  double* dx = ssGetNumContStates(S) > 0 ? ssGetdX(S) : dummyDerivative;
  x->lastStatus = f->fmiGetDerivatives(x->comp, dx, block_state_count(S));
  if (x->lastStatus > fmiWarning) ssSetErrorStatus(S, "Could not getDerivatives in mdlDerivatives");
}

void mdlZeroCrossings(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  if (x == nullptr || ssGetNumNonsampledZCs(S) < 1) return;
  const FmuFunctionTable* f = x->functionTable;
  const double t = ssGetT(S);
  x->lastStatus = f->fmiSetTime(x->comp, t);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not setTime in mdlZeroCrossings");
    return;
  }
  double dummy[1] = {0.0};
  x->lastStatus = f->fmiSetContinuousStates(x->comp, block_states(S, dummy), block_state_count(S));
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not setContinuousStates in mdlZeroCrossings");
    return;
  }
  if (!set_input_to_fmu(S)) return;
  const std::size_t nz = block_indicator_count(S);
  real_T* signals = ssGetNonsampledZCs(S);
  x->lastStatus = f->fmiGetEventIndicators(x->comp, signals, nz);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not getEventIndicators in mdlZeroCrossings");
    return;
  }
  signals[nz] = time_event_signal(x, t);
}
