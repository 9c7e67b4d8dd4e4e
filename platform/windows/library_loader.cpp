// LoadLibraryA and friends on the POSIX dynamic loader.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files_in_use.h"
#include "loader_text.h"
#include "windows.h"

namespace {
// What the last failed call left behind, per thread as on Windows. Plain
// buffers: nothing to destroy when the library holding them is unloaded.
thread_local DWORD lastError = 0;
thread_local DWORD lastLoaderCode = 0;
thread_local char lastLoaderText[1024];

void fail(DWORD code, const char* text) {
  std::snprintf(lastLoaderText, sizeof lastLoaderText, "%s", text != nullptr ? text : "");
  lastLoaderCode = code;
  lastError = code;
}

bool fileExists(const char* path) { return access(path, F_OK) == 0; }
}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    fail(ERROR_MOD_NOT_FOUND, "no library file name given");
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // A file that is there but cannot be loaded is not a library (or one
    // built for another machine); anything else was not found.
    bool exists = std::strchr(fileName, '/') != nullptr && fileExists(fileName);
    fail(exists ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND, dlerror());
    return nullptr;
  }
  hold_library_file(handle, fileName);
  return handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module == nullptr || procName == nullptr) {
    fail(ERROR_PROC_NOT_FOUND, "no library or no function name given");
    return nullptr;
  }
  dlerror();
  void* address = dlsym(module, procName);
  if (address == nullptr) {
    fail(ERROR_PROC_NOT_FOUND, dlerror());
    return nullptr;
  }
  FARPROC function;
  static_assert(sizeof function == sizeof address);
  std::memcpy(&function, &address, sizeof function);
  return function;
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) {
    fail(ERROR_MOD_NOT_FOUND, "no library given");
    return 0;
  }
  dlerror();
  if (dlclose(module) != 0) {
    fail(ERROR_MOD_NOT_FOUND, dlerror());
    return 0;
  }
  release_library_file(module);
  return 1;
}

DWORD GetLastError(void) { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

const char* loader_text_for(DWORD code) {
  if (code != lastLoaderCode || lastLoaderText[0] == '\0') return nullptr;
  return lastLoaderText;
}
