// mdlOutputs: the first-time initialisation of the model, the completion of
// each major step, event detection and the event iteration, the result row
// and the outputs.
#include <utility>

#include "block_vectors.h"
#include "ports.h"
#include "result_file_hooks.h"
#include "trasko.h"
#include "xfmu.h"

namespace {
// An FMU whose event iteration never converges must not hang the host.
constexpr int maxEventUpdates = 100;

// Whether the step crossed an event: a strict sign change of an indicator,
// or of the time slot, against the values after the last event (a zero or
// NaN product is none), or a pending time event whose time has come, which
// also catches one due at the very time of the last event.
bool eventDue(const xfmu* x, std::size_t nz, double t) {
  for (std::size_t i = 0; i <= nz; ++i) {
    if (x->z[i] * x->zprev[i] < 0) return true;
  }
  return x->timeEventPending && t >= x->nextEventTime;
}

// A result row that cannot be written stops the run, as any block error.
void finishStep(SimStruct* S, xfmu* x, double t) {
  if (x->writeResultFile && !write_result_row(S, x, t)) return;
  set_output_from_fmu(S);
}

// The event iteration and what follows it; false with the error status set.
bool handleEvent(SimStruct* S, xfmu* x, std::size_t nz, double t) {
  const FmuFunctionTable* f = x->functionTable;
  fmiEventInfo info{};
  info.iterationConverged = fmiFalse;
  bool statesChanged = false;
  for (int round = 0; !info.iterationConverged; ++round) {
    if (round == maxEventUpdates) {
      ssSetErrorStatus(S,
                       "Could not perform eventUpdate in mdlOutputs: the event iteration did "
                       "not converge within 100 calls");
      return false;
    }
    x->lastStatus = f->fmiEventUpdate(x->comp, fmiFalse, &info);
    if (x->lastStatus > fmiWarning) {
      ssSetErrorStatus(S, "Could not perform eventUpdate in mdlOutputs");
      return false;
    }
    // States changed in any round count, not only in the last.
    statesChanged = statesChanged || info.stateValuesChanged;
    if (info.terminateSimulation) break;
  }
  if (info.terminateSimulation) {
    // The indicators, states and time event stay as they are.
    ssSetStopRequested(S, 1);
    finishStep(S, x, t);
    return true;
  }
  if (statesChanged) {
    double dummy[1] = {0.0};
    x->lastStatus =
        f->fmiGetContinuousStates(x->comp, block_states(S, dummy), block_state_count(S));
    if (x->lastStatus > fmiWarning) {
      ssSetErrorStatus(S, "Could not getContinuousStates in mdlOutputs");
      return false;
    }
    ssSetSolverNeedsReset(S);
  }
  x->timeEventPending = info.upcomingTimeEvent ? 1 : 0;
  if (x->timeEventPending) x->nextEventTime = info.nextEventTime;
  x->z[nz] = time_event_signal(x, t);
  x->lastStatus = f->fmiGetEventIndicators(x->comp, x->z, nz);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not getEventIndicators in mdlOutputs (post)");
    return false;
  }
  std::swap(x->z, x->zprev);  // zprev: the indicators after this event
  finishStep(S, x, t);
  return true;
}
}  // namespace

bool initialize_fmu_model_first_time(SimStruct* S) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  const FmuFunctionTable* f = x->functionTable;
  const double t = ssGetT(S);
  fmiEventInfo info{};
  x->lastStatus = f->fmiInitialize(x->comp, x->toleranceControlled ? fmiTrue : fmiFalse,
                                   x->relativeTolerance, &info);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not initialize model in initialize_fmu_model_first_time");
    return false;
  }
  x->isInitialized = 1;
  if (x->writeResultFile && !start_result_file(S, x, t)) return false;
  if (info.terminateSimulation) {
    ssSetErrorStatus(S, "model requested termination at initialization");
    return false;
  }
  double dummy[1] = {0.0};
  x->lastStatus = f->fmiGetContinuousStates(x->comp, block_states(S, dummy), block_state_count(S));
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not getContinuousStates in initialize_fmu_model_first_time");
    return false;
  }
  const std::size_t nz = block_indicator_count(S);
  x->lastStatus = f->fmiGetEventIndicators(x->comp, x->z, nz);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not getEventIndicators(current) in initialize_fmu_model_first_time");
    return false;
  }
  x->lastStatus = f->fmiGetEventIndicators(x->comp, x->zprev, nz);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S,
                     "Could not getEventIndicators(previous) in initialize_fmu_model_first_time");
    return false;
  }
  // A time event due at the start time is caught by the first major step,
  // which finds its time reached.
  x->timeEventPending = info.upcomingTimeEvent ? 1 : 0;
  if (x->timeEventPending) x->nextEventTime = info.nextEventTime;
  x->z[nz] = x->zprev[nz] = time_event_signal(x, t);
  return true;
}

void mdlOutputs(SimStruct* S, int_T) {
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  if (x == nullptr) return;
  const FmuFunctionTable* f = x->functionTable;
  const double t = ssGetT(S);
  x->lastStatus = f->fmiSetTime(x->comp, t);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not setTime in mdlOutputs");
    return;
  }
  if (!set_input_to_fmu(S)) return;
  if (!x->isInitialized) {
    if (!initialize_fmu_model_first_time(S)) return;
    ssSetSolverNeedsReset(S);
  }
  double dummy[1] = {0.0};
  x->lastStatus = f->fmiSetContinuousStates(x->comp, block_states(S, dummy), block_state_count(S));
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not setContinuousStates in mdlOutputs");
    return;
  }
  if (ssIsMinorTimeStep(S)) {
    set_output_from_fmu(S);
    return;
  }
  fmiBoolean callEventUpdate = fmiFalse;
  x->lastStatus = f->fmiCompletedIntegratorStep(x->comp, &callEventUpdate);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not completedIntegratorStep in mdlOutputs");
    return;
  }
  const std::size_t nz = block_indicator_count(S);
  x->lastStatus = f->fmiGetEventIndicators(x->comp, x->z, nz);
  if (x->lastStatus > fmiWarning) {
    ssSetErrorStatus(S, "Could not getEventIndicators in mdlOutputs (pre)");
    return;
  }
  x->z[nz] = time_event_signal(x, t);
  if (!eventDue(x, nz, t) && !callEventUpdate) {
    finishStep(S, x, t);  // zprev keeps the indicators after the last event
    return;
  }
  handleEvent(S, x, nz, t);
}
