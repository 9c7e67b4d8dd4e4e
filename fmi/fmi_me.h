// FMI 1.0 model-exchange types and function signatures, as the standard's ABI
// fixes them. Model libraries export each function under
// "<modelIdentifier>_<function>"; hosts bind them by that name.
#pragma once

#include <cstddef>

extern "C" {

typedef void* fmiComponent;
typedef unsigned int fmiValueReference;
typedef double fmiReal;
typedef int fmiInteger;
typedef char fmiBoolean;
typedef const char* fmiString;

#define fmiTrue 1
#define fmiFalse 0
#define fmiUndefinedValueReference ((fmiValueReference)(-1))

typedef enum { fmiOK, fmiWarning, fmiDiscard, fmiError, fmiFatal } fmiStatus;

typedef void (*fmiCallbackLogger)(fmiComponent c, fmiString instanceName, fmiStatus status,
                                  fmiString category, fmiString message, ...);
typedef void* (*fmiCallbackAllocateMemory)(size_t nobj, size_t size);
typedef void (*fmiCallbackFreeMemory)(void* obj);

typedef struct {
  fmiCallbackLogger logger;
  fmiCallbackAllocateMemory allocateMemory;
  fmiCallbackFreeMemory freeMemory;
} fmiCallbackFunctions;

typedef struct {
  fmiBoolean iterationConverged;
  fmiBoolean stateValueReferencesChanged;
  fmiBoolean stateValuesChanged;
  fmiBoolean terminateSimulation;
  fmiBoolean upcomingTimeEvent;
  fmiReal nextEventTime;
} fmiEventInfo;

// Function-pointer types of the 24 functions, in the standard's order.
typedef const char* (*fmiGetModelTypesPlatformType)();
typedef const char* (*fmiGetVersionType)();
typedef fmiComponent (*fmiInstantiateModelType)(fmiString instanceName, fmiString GUID,
                                                fmiCallbackFunctions functions, fmiBoolean loggingOn);
typedef void (*fmiFreeModelInstanceType)(fmiComponent c);
typedef fmiStatus (*fmiSetDebugLoggingType)(fmiComponent c, fmiBoolean loggingOn);
typedef fmiStatus (*fmiSetTimeType)(fmiComponent c, fmiReal time);
typedef fmiStatus (*fmiSetContinuousStatesType)(fmiComponent c, const fmiReal x[], size_t nx);
typedef fmiStatus (*fmiCompletedIntegratorStepType)(fmiComponent c, fmiBoolean* callEventUpdate);
typedef fmiStatus (*fmiSetRealType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                    const fmiReal value[]);
typedef fmiStatus (*fmiSetIntegerType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                       const fmiInteger value[]);
typedef fmiStatus (*fmiSetBooleanType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                       const fmiBoolean value[]);
typedef fmiStatus (*fmiSetStringType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                      const fmiString value[]);
typedef fmiStatus (*fmiInitializeType)(fmiComponent c, fmiBoolean toleranceControlled,
                                       fmiReal relativeTolerance, fmiEventInfo* eventInfo);
typedef fmiStatus (*fmiGetDerivativesType)(fmiComponent c, fmiReal derivatives[], size_t nx);
typedef fmiStatus (*fmiGetEventIndicatorsType)(fmiComponent c, fmiReal eventIndicators[], size_t ni);
typedef fmiStatus (*fmiGetRealType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                    fmiReal value[]);
typedef fmiStatus (*fmiGetIntegerType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                       fmiInteger value[]);
typedef fmiStatus (*fmiGetBooleanType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                       fmiBoolean value[]);
typedef fmiStatus (*fmiGetStringType)(fmiComponent c, const fmiValueReference vr[], size_t nvr,
                                      fmiString value[]);
typedef fmiStatus (*fmiEventUpdateType)(fmiComponent c, fmiBoolean intermediateResults,
                                        fmiEventInfo* eventInfo);
typedef fmiStatus (*fmiGetContinuousStatesType)(fmiComponent c, fmiReal states[], size_t nx);
typedef fmiStatus (*fmiGetNominalContinuousStatesType)(fmiComponent c, fmiReal x_nominal[], size_t nx);
typedef fmiStatus (*fmiGetStateValueReferencesType)(fmiComponent c, fmiValueReference vrx[], size_t nx);
typedef fmiStatus (*fmiTerminateType)(fmiComponent c);

}  // extern "C"

// The 24 function names in the standard's order; hosts and tests iterate it.
#define FMI_ME_FUNCTIONS(X)                                                                      \
  X(fmiGetModelTypesPlatform) X(fmiGetVersion) X(fmiInstantiateModel) X(fmiFreeModelInstance)   \
  X(fmiSetDebugLogging) X(fmiSetTime) X(fmiSetContinuousStates) X(fmiCompletedIntegratorStep)   \
  X(fmiSetReal) X(fmiSetInteger) X(fmiSetBoolean) X(fmiSetString) X(fmiInitialize)              \
  X(fmiGetDerivatives) X(fmiGetEventIndicators) X(fmiGetReal) X(fmiGetInteger) X(fmiGetBoolean) \
  X(fmiGetString) X(fmiEventUpdate) X(fmiGetContinuousStates) X(fmiGetNominalContinuousStates)  \
  X(fmiGetStateValueReferences) X(fmiTerminate)
