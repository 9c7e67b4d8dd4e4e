// The few Windows API calls that the block uses to load a model library,
// mapped onto the POSIX dynamic loader. Only what the block calls is here;
// names and signatures follow the Windows API so the block's code reads the
// same on both systems.
#pragma once

#include <cstddef>

extern "C" {

typedef int BOOL;
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef const void* LPCVOID;
typedef void* HMODULE;
typedef void* HLOCAL;
typedef void (*FARPROC)();
typedef std::size_t SIZE_T;

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// The codes a failed load reports.
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_BAD_EXE_FORMAT 193L

// dlopen(RTLD_NOW | RTLD_LOCAL): every symbol is resolved at load, none
// leaks into the symbols of libraries loaded later. Null on failure, with
// the code for GetLastError and the loader's text for FormatMessageA.
HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
DWORD GetLastError(void);
void SetLastError(DWORD code);

// FROM_SYSTEM | ALLOCATE_BUFFER | IGNORE_INSERTS is the form supported: the
// text for the code is allocated with LocalAlloc and its address stored at
// `buffer` (a LPSTR* passed as LPSTR); the caller releases it with
// LocalFree. The text of the last failed load ends in a line end, as the
// system's texts do. Returns the text's length, 0 when there is no text.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, void* arguments);

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
SIZE_T LocalSize(HLOCAL memory);
HLOCAL LocalFree(HLOCAL memory);  // null on success, as on Windows
int lstrlenA(LPCSTR text);         // 0 for null

}  // extern "C"
