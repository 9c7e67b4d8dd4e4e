// The FMI layer's record behind fmiComponent, and the one live instance.
#pragma once

#include <cstddef>
#include <cstring>

#include "fmi_me.h"
#include "model_contract.h"
#include "result_recorder.h"

struct ModelInstance {
  char *instanceName;
  fmiBoolean loggingOn;
  size_t nx;  // continuous states
  size_t ni;  // event indicators: two per relation
  double *X;
  double *DP;
  double *F;
  double *U;
  double *Y;
  double *W;
  double *Z;
  double *nominal;
  fmiCallbackLogger logger;
  fmiCallbackAllocateMemory allocateMemory;
  fmiCallbackFreeMemory freeMemory;
  double time;
  int computedLevel;
  char pendingText[256];
  char *pendingEnd;
  int initialized;
  int resultRecorderOn;
  ResultRecorderState resultRecorderState;
  double lastRowTime;
  double *DUSER;
  int *IUSER;
  // Vector lengths for the value-reference check, as dimensions_ reports them.
  size_t parameterCount, inputCount, outputCount, auxiliaryCount;
};

extern ModelInstance *liveInstance;
// The component the exports accept: the live instance, or while there is
// none an address of the library's own that no host holds. Never null, so
// that one comparison refuses a null, foreign or stale component.
extern const void *acceptedComponent;
// Sets both.
void setLiveInstance(ModelInstance *m);

// The instance behind c, or null when c is not the live instance: every
// export refuses a foreign or stale component instead of touching it.
inline ModelInstance *checkedInstance(fmiComponent c) {
  if (c != acceptedComponent) return nullptr;
  if (!c) __builtin_unreachable();  // the accepted component is never null
  return static_cast<ModelInstance *>(c);
}

// Evaluates the model at the given demand; returns QiErr. The driver
// (dsblock_) is inlined here, so that fmiGetDerivatives, called at every
// integrator step, builds the arguments once, for the equations.
[[gnu::always_inline]] inline int evaluateModelInline(ModelInstance *m, int demand) {
  int QiErr = 0;
  dsblock_(&demand, &m->computedLevel, &m->time, m->X, nullptr, m->U, m->DP, nullptr, nullptr, m->F, m->Y, m->W,
           m->Z, m->DUSER, m->IUSER, nullptr, &QiErr);
  return QiErr;
}

// The same as a call of its own, for every other caller: one more copy of
// the driver serves them all, and the library's other code is optimised as
// before.
[[gnu::noinline]] inline int evaluateModel(ModelInstance *m, int demand) { return evaluateModelInline(m, demand); }

// Copies count doubles (or references); with a count of 0 either pointer
// may be null, and memcpy is not called.
template <typename T>
void copyValues(T *to, const T *from, size_t count) {
  if (count > 0) std::memcpy(to, from, count * sizeof(T));
}
