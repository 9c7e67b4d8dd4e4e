// The loaded model library and its 24 bound FMI model-exchange functions,
// in the standard's order.
#pragma once

#include <windows.h>

#include "fmi_me.h"

struct FmuFunctionTable {
  HMODULE dllHandle;
#define FMU_TABLE_SLOT(name) name##Type name;
  FMI_ME_FUNCTIONS(FMU_TABLE_SLOT)
#undef FMU_TABLE_SLOT
};
