// Where an unzipped FMU keeps its model library for the platform of this
// build, as pieces to join: <unzipped folder> SEPARATOR FOLDER <id> SUFFIX.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define FMU_PATH_SEPARATOR "\\"
#define FMU_BINARIES_FOLDER "binaries\\win32\\"
#define FMU_LIBRARY_SUFFIX ".dll"
#elif UINTPTR_MAX == 0xffffffffu
#define FMU_PATH_SEPARATOR "/"
#define FMU_BINARIES_FOLDER "binaries/linux32/"
#define FMU_LIBRARY_SUFFIX ".so"
#else
#define FMU_PATH_SEPARATOR "/"
#define FMU_BINARIES_FOLDER "binaries/linux64/"
#define FMU_LIBRARY_SUFFIX ".so"
#endif
