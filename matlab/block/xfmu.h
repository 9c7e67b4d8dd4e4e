// The per-block record: everything a block holds from mdlStart to
// mdlTerminate. Simulink's per-block user-data pointer carries it.
#pragma once

#include "fmi_me.h"
#include "fmu_function_table.h"
#include "mex.h"
#include "text_result_file.h"

struct xfmu {
  FmuFunctionTable* functionTable;  // owned; the library and its functions
  fmiComponent comp;                // the model instance
  double* z;                        // nz + 1 indicators of this major step; [nz] time slot
  double* zprev;                    // nz + 1 indicators after the last event
  double nextEventTime;
  unsigned char timeEventPending;
  fmiValueReference* outputValueReferences;  // one per output element, ports in order
  int* outputNegated;                         // 1 where that variable is a negated alias
  fmiValueReference* inputValueReferences;   // one per input port
  int* inputNegated;
  unsigned char writeResultFile;
  TextTrajectoryWriter resultWriter;  // with the FMU's getters it reads through
  int lastStatus;                   // fmiStatus of the last recorded FMI call
  unsigned char isDllLoaded;
  unsigned char isModelInstantiated;
  unsigned char isInitialized;
  char* guid;
  char* modelIdentifier;
  char* dllpath;
  double relativeTolerance;
  unsigned char toleranceControlled;
};

// 1 and a new record for the block's UserData, or 0 with nothing left
// allocated.
int initialize_xfmu(const mxArray* userData, xfmu** record);

// Releases the record and all it owns; null does nothing. The library must
// have been freed before.
void free_xfmu(xfmu* record);
