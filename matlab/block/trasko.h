// The S-function callbacks of the block. Each one that fails sets the
// block's error status to a static text and returns.
#pragma once

#include "simstruc.h"

struct xfmu;

void mdlInitializeSizes(SimStruct* S);
void mdlInitializeSampleTimes(SimStruct* S);
void mdlStart(SimStruct* S);
void mdlInitializeConditions(SimStruct* S);
void mdlOutputs(SimStruct* S, int_T tid);
void mdlDerivatives(SimStruct* S);
void mdlZeroCrossings(SimStruct* S);
void mdlTerminate(SimStruct* S);

// Run by the first mdlOutputs: fmiInitialize, then the states, the
// indicators and the time-event slot. False with the error status set.
bool initialize_fmu_model_first_time(SimStruct* S);

// The time-event slot of the zero-crossing signals: the time left to the
// pending time event, or noTimeEvent when none is pending.
constexpr double noTimeEvent = 1e20;
double time_event_signal(const xfmu* x, double t);
