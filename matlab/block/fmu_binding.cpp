#include "fmu_binding.h"

#include <cstdio>

#include "xfmu.h"

namespace {
// Holds the longest load error: "Loading DLL failed: " and 1000 characters.
char loadMessage[1021];

// The error text of a failed load: the system's text for the code, then
// ": error <code>". The system's buffers go back to the system.
void describeLoadFailure(DWORD code) {
  char* systemText = nullptr;
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0x400, reinterpret_cast<LPSTR>(&systemText), 0, nullptr);
  const char* text = systemText != nullptr ? systemText : "";
  auto* detail = static_cast<char*>(LocalAlloc(LMEM_ZEROINIT, lstrlenA(text) + 40));
  if (detail != nullptr) {
    std::snprintf(detail, LocalSize(detail), "%s: error %d", text, static_cast<int>(code));
    std::snprintf(loadMessage, sizeof loadMessage, "Loading DLL failed: %.1000s", detail);
    LocalFree(detail);
  } else {
    std::snprintf(loadMessage, sizeof loadMessage, "Loading DLL failed: error %d",
                  static_cast<int>(code));
  }
  LocalFree(systemText);
}

// Binds one slot; on a miss the slot stays null and, for the first miss,
// the message names it.
template <typename Function>
void bindSlot(FmuFunctionTable* table, const char* functionName, const char* modelIdentifier,
              Function* slot, bool* complete) {
  FARPROC address = bind_fmu_function(table, functionName, modelIdentifier);
  *slot = reinterpret_cast<Function>(address);
  if (address == nullptr && *complete) {
    std::snprintf(loadMessage, sizeof loadMessage, "Error: Function %s_%s not found in DLL\n",
                  modelIdentifier, functionName);
    *complete = false;
  }
}
}  // namespace

DWORD load_fmu_dll(const char* dllpath, FmuFunctionTable* table, const char* modelIdentifier) {
  (void)modelIdentifier;
  table->dllHandle = LoadLibraryA(dllpath);
  return table->dllHandle != nullptr ? 0 : GetLastError();
}

FARPROC bind_fmu_function(FmuFunctionTable* table, const char* functionName,
                          const char* modelIdentifier) {
  char exportName[2048];
  int length = std::snprintf(exportName, sizeof exportName, "%s_%s", modelIdentifier, functionName);
  // A name that does not fit is not looked up: no export can be that long.
  bool fits = length >= 0 && static_cast<std::size_t>(length) < sizeof exportName;
  FARPROC address = fits ? GetProcAddress(table->dllHandle, exportName) : nullptr;
  if (address == nullptr) mexPrintf("Error: Function %s not found in DLL\n", exportName);
  return address;
}

int load_fmu(SimStruct* S, const char** message) {
  *message = loadMessage;
  auto* x = static_cast<xfmu*>(ssGetUserData(S));
  FmuFunctionTable* table = x->functionTable;
  DWORD code = load_fmu_dll(x->dllpath, table, x->modelIdentifier);
  if (code != 0) {
    describeLoadFailure(code);
    return 0;
  }
  x->isDllLoaded = 1;

  bool complete = true;
#define FMU_BIND_SLOT(name) bindSlot(table, #name, x->modelIdentifier, &table->name, &complete);
  FMI_ME_FUNCTIONS(FMU_BIND_SLOT)
#undef FMU_BIND_SLOT
  return complete ? 1 : 0;
}
