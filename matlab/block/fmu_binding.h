// Loading the FMU's model library, binding its 24 FMI functions, the
// logger the block gives the model, and instantiation.
#pragma once

#include <windows.h>

#include "fmi_me.h"
#include "fmu_function_table.h"
#include "mex.h"
#include "simstruc.h"

// 1 when the library is loaded and all 24 functions are bound; else 0 with
// the message set. The block's xfmu must exist.
int load_fmu(SimStruct* S, const char** message);

// 0 with the handle stored in the table, else the system's error code.
DWORD load_fmu_dll(const char* dllpath, FmuFunctionTable* table, const char* modelIdentifier);

// The address of "<modelIdentifier>_<functionName>", or null (the composed
// name is then printed).
FARPROC bind_fmu_function(FmuFunctionTable* table, const char* functionName,
                          const char* modelIdentifier);

// The FMI logger of the block: one line "<status> <instance> (<category>):
// <text>" through mexPrintf, the text cut to 999 characters.
void fmu_logger(fmiComponent c, fmiString instanceName, fmiStatus status, fmiString category,
                fmiString message, ...) __attribute__((format(printf, 5, 6)));

// 1 when the block has a model instance, else 0.
int instantiate_fmu_model(const mxArray* userData, SimStruct* S);
