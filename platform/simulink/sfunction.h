// How Simulink reaches an S-function: the table of its callbacks. An
// S-function MEX file defines sfunction_callbacks(); whatever plays
// Simulink's part calls them through sim_call, which makes the block the
// current one (gcb) first. A callback the S-function lacks is null.
#pragma once

#include "simstruc.h"

struct SFunctionCallbacks {
  void (*mdlInitializeSizes)(SimStruct* S);
  void (*mdlInitializeSampleTimes)(SimStruct* S);
  void (*mdlStart)(SimStruct* S);
  void (*mdlInitializeConditions)(SimStruct* S);
  void (*mdlOutputs)(SimStruct* S, int_T tid);
  void (*mdlDerivatives)(SimStruct* S);
  void (*mdlZeroCrossings)(SimStruct* S);
  void (*mdlTerminate)(SimStruct* S);
};

// Defined by the S-function.
const SFunctionCallbacks& sfunction_callbacks();

enum class SimCallback {
  InitializeSizes,
  InitializeSampleTimes,
  Start,
  InitializeConditions,
  Outputs,
  Derivatives,
  ZeroCrossings,
  Terminate,
};

// Callback names as the S-function interface spells them ("mdlStart" ...).
const char* sim_callback_name(SimCallback which);
// False when the name is none of them.
bool sim_callback_from_name(const char* name, SimCallback* which);
// Whether the S-function provides the callback.
bool sim_has_callback(SimCallback which);

// Makes S the current block and runs the callback (a missing one does
// nothing). Returns false when the block's error status is set afterwards.
bool sim_call(SimStruct* S, SimCallback which);
