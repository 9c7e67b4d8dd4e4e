// Instance lifecycle: instantiation with its GUID check, initialisation,
// events, termination and freeing. One instance per library at a time.
#include <cstring>
#include <initializer_list>

#include "fmi_export.h"
#include "library_traits.h"
#include "logger_bridge.h"
#include "model_contract.h"
#include "model_instance.h"
#include "modelica_line_cache.h"
#include "runtime_context.h"

#ifndef MODEL_GUID
#error "MODEL_GUID must be defined by the build"
#endif

ModelInstance *liveInstance = nullptr;
namespace {
const char noInstance = 0;
}  // namespace
const void *acceptedComponent = &noInstance;

void setLiveInstance(ModelInstance *m) {
  liveInstance = m;
  acceptedComponent = m ? static_cast<const void *>(m) : &noInstance;
}

namespace {

constexpr const char *modelGuid = MODEL_GUID;
constexpr size_t instanceNameLimit = 1024;

// count elements of `per` T each.
template <typename T>
T *allocateZeroed(ModelInstance *m, size_t count, size_t per = 1) {
  void *block = m->allocateMemory(count, per * sizeof(T));
  if (block) std::memset(block, 0, count * per * sizeof(T));
  return static_cast<T *>(block);
}

void release(ModelInstance *m, void *block) {
  if (block) m->freeMemory(block);
}

void releaseInstance(ModelInstance *m) {
  for (void *block : {static_cast<void *>(m->instanceName), static_cast<void *>(m->DUSER),
                      static_cast<void *>(m->IUSER), static_cast<void *>(m->X), static_cast<void *>(m->F),
                      static_cast<void *>(m->DP), static_cast<void *>(m->U), static_cast<void *>(m->Y),
                      static_cast<void *>(m->W), static_cast<void *>(m->Z), static_cast<void *>(m->nominal)}) {
    release(m, block);
  }
  m->freeMemory(m);
}

// Allocates the name, the work arrays and the vectors; false on any failure.
bool allocateVectors(ModelInstance *m, const char *name) {
  const size_t length = strnlen(name, instanceNameLimit);
  m->instanceName = allocateZeroed<char>(m, length + 1);
  if (!m->instanceName) return false;
  std::memcpy(m->instanceName, name, length);
  return true;
}

fmiComponent instantiate(fmiString instanceName, fmiString GUID, fmiCallbackFunctions functions,
                         fmiBoolean loggingOn) {
  if (liveInstance) {
    logLayerMessage(liveInstance, instanceName ? instanceName : liveInstance->instanceName, fmiFatal,
                    "fmiInstantiateModel: multiple instances not supported");
    return nullptr;
  }
  if (!functions.allocateMemory || !functions.freeMemory) return nullptr;
  auto *m = static_cast<ModelInstance *>(functions.allocateMemory(1, sizeof(ModelInstance)));
  if (!m) return nullptr;
  std::memset(static_cast<void *>(m), 0, sizeof(ModelInstance));
  m->pendingEnd = m->pendingText;
  m->logger = functions.logger;
  m->allocateMemory = functions.allocateMemory;
  m->freeMemory = functions.freeMemory;

  const char *argumentName = instanceName ? instanceName : "";
  auto fail = [&]() -> fmiComponent {
    logLayerMessage(m, argumentName, fmiFatal, "Instantiation failed");
    releaseInstance(m);
    return nullptr;
  };

  if (!allocateVectors(m, instanceName ? instanceName : "<NULL>")) return fail();
  m->loggingOn = loggingOn;

  if (!GUID || std::strcmp(GUID, modelGuid) != 0) {
    logLayerMessage(m, argumentName, fmiError, "Invalid GUID: %s, expected %s", GUID ? GUID : "<NULL>",
                    modelGuid);
    releaseInstance(m);
    return nullptr;
  }

  // Each work array is one element of its whole size.
  m->DUSER = allocateZeroed<double>(m, 1, duserLength);
  m->IUSER = m->DUSER ? allocateZeroed<int>(m, 1, iuserLength) : nullptr;
  if (!m->DUSER || !m->IUSER) return fail();
  setWorkArrays(m->DUSER, m->IUSER);

  int states, unused2, inputs, outputs, auxiliaries, parameters, relations, unused8, unused9;
  dimensions_(&states, &unused2, &inputs, &outputs, &auxiliaries, &parameters, &relations, &unused8, &unused9);
  m->nx = static_cast<size_t>(states);
  m->ni = 2 * static_cast<size_t>(relations);
  m->parameterCount = static_cast<size_t>(parameters);
  m->inputCount = static_cast<size_t>(inputs);
  m->outputCount = static_cast<size_t>(outputs);
  m->auxiliaryCount = static_cast<size_t>(auxiliaries);

  struct Vector {
    double **field;
    size_t count;
  };
  const Vector vectors[] = {{&m->X, m->nx},          {&m->F, m->nx},          {&m->DP, m->parameterCount},
                            {&m->U, m->inputCount},  {&m->Y, m->outputCount}, {&m->W, m->auxiliaryCount},
                            {&m->Z, m->ni},          {&m->nominal, m->nx}};
  for (const Vector &v : vectors) {
    *v.field = allocateZeroed<double>(m, v.count + 1);
    if (!*v.field) return fail();
  }
  for (size_t i = 0; i < m->nx; ++i) m->nominal[i] = 1.0;
  m->initialized = 0;
  m->resultRecorderOn = resultRecorderInitiallyOn;

  int QiErr = 0;
  declare_(m->X, m->DP, nullptr, &QiErr);
  if (QiErr != 0) {
    logLayerMessage(m, m->instanceName, fmiError, "fmiInstantiateModel: declare_ failed, QiErr = %d", QiErr);
    return fail();
  }
  setLiveInstance(m);
  if constexpr (LibraryTraits::logsLifecycle) logLayerMessage(m, argumentName, fmiOK, "Instantiation succeeded");
  return m;
}

void fillEventInfo(const ModelInstance *m, fmiEventInfo *eventInfo, double upcomingLimit) {
  eventInfo->iterationConverged = fmiTrue;
  eventInfo->stateValueReferencesChanged = fmiFalse;
  eventInfo->stateValuesChanged = fmiTrue;
  eventInfo->terminateSimulation = fmiFalse;
  const double next = m->DUSER[duserNextTimeEvent];
  eventInfo->upcomingTimeEvent = next < upcomingLimit ? fmiTrue : fmiFalse;
  if (eventInfo->upcomingTimeEvent) eventInfo->nextEventTime = next;
}

}  // namespace

FMI_EXPORT const char *FMI_NAME(fmiGetModelTypesPlatform)() { return "standard32"; }

FMI_EXPORT const char *FMI_NAME(fmiGetVersion)() { return "1.0"; }

FMI_EXPORT fmiComponent FMI_NAME(fmiInstantiateModel)(fmiString instanceName, fmiString GUID, fmiCallbackFunctions functions,
                                fmiBoolean loggingOn) {
  return instantiate(instanceName, GUID, functions, loggingOn);
}

FMI_EXPORT void FMI_NAME(fmiFreeModelInstance)(fmiComponent c) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return;
  if constexpr (LibraryTraits::logsLifecycle) logLayerMessage(m, m->instanceName, fmiOK, "Freeing instance");
  if (m->resultRecorderOn) resultRecorderClose(m);
  releaseInstance(m);
  ModelicaInternal_closeCachedFile();
  setLiveInstance(nullptr);
}

FMI_EXPORT fmiStatus FMI_NAME(fmiInitialize)(fmiComponent c, fmiBoolean toleranceControlled, fmiReal, fmiEventInfo *eventInfo) {
  ModelInstance *m = checkedInstance(c);
  if (!m || !eventInfo) return fmiError;
  fmiStatus result = fmiOK;
  if (toleranceControlled == fmiTrue) {
    result = fmiWarning;
    logLayerMessage(m, m->instanceName, fmiWarning, "fmiInitialize: tolerance control not supported");
  }
  if (m->resultRecorderOn) {
    resultRecorderClose(m);  // ends an earlier recording and clears the state
    int QiErr = 0;
    declare_(nullptr, nullptr, nullptr, &QiErr);
    resultRecorderPrepare(m);
  }
  initwork_(m->DUSER, m->IUSER);
  m->computedLevel = -1;
  const int QiErr = evaluateModel(m, 0);
  if (QiErr != 0) {
    logLayerMessage(m, m->instanceName, fmiError, "fmiInitialize: dsblock_ failed, QiErr = %d", QiErr);
    m->initialized = 0;  // also when it repeats an initialisation that had succeeded
    return fmiError;
  }
  fillEventInfo(m, eventInfo, LibraryTraits::upcomingEventLimitAtInitialize);
  if (m->resultRecorderOn) {
    logLayerMessage(m, m->instanceName, result, "Starting results logger");
    resultRecorderOpen(m, m->time, 1e-9, m->DP, m->X, m->F, m->Y, m->U, m->W);
    m->lastRowTime = -1;
    if (m->time > -1) {
      resultRecorderRow(m, m->time);
      m->lastRowTime = m->time;
    }
  }
  m->initialized = 1;
  if constexpr (LibraryTraits::logsLifecycle) logLayerMessage(m, m->instanceName, fmiOK, "Initialization succeeded");
  return result;
}

FMI_EXPORT fmiStatus FMI_NAME(fmiCompletedIntegratorStep)(fmiComponent c, fmiBoolean *callEventUpdate) {
  ModelInstance *m = checkedInstance(c);
  if (!m || !callEventUpdate) return fmiError;
  if (m->resultRecorderOn && (m->time - m->lastRowTime) * 1000 >= 1 && m->time > m->lastRowTime) {
    resultRecorderRow(m, m->time);
    m->lastRowTime = m->time;
  }
  *callEventUpdate = static_cast<fmiBoolean>(m->IUSER[iuserStepEventRequest] & 0xff);
  return fmiOK;
}

FMI_EXPORT fmiStatus FMI_NAME(fmiEventUpdate)(fmiComponent c, fmiBoolean, fmiEventInfo *eventInfo) {
  ModelInstance *m = checkedInstance(c);
  if (!m || !eventInfo) return fmiError;
  if (m->initialized != 1) {
    logLayerMessage(m, m->instanceName, fmiError, "fmiGetEventUpdate: comp is not initialized");
    return fmiError;
  }
  const int QiErr = evaluateModel(m, 5);
  eventInfo->terminateSimulation = fmiFalse;
  if (QiErr == 0) {
    fillEventInfo(m, eventInfo, 1e37);
    return fmiOK;
  }
  if (QiErr == qiTerminated) {
    logLayerMessage(m, m->instanceName, fmiOK, "%s", LibraryTraits::terminatedByModelText);
    eventInfo->terminateSimulation = fmiTrue;
    eventInfo->iterationConverged = fmiTrue;
    return fmiOK;
  }
  logLayerMessage(m, m->instanceName, fmiError, "fmiEventUpdate: dsblock_ failed, QiErr = %d", QiErr);
  return fmiError;
}

FMI_EXPORT fmiStatus FMI_NAME(fmiTerminate)(fmiComponent c) {
  ModelInstance *m = checkedInstance(c);
  if (!m) return fmiError;
  if (m->resultRecorderOn) resultRecorderClose(m);
  if constexpr (LibraryTraits::logsLifecycle) logLayerMessage(m, m->instanceName, fmiOK, "Terminating");
  m->initialized = 0;
  return fmiOK;
}
