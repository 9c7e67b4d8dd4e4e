// Exported names: "<modelIdentifier>_<fmi function>", with C linkage and
// default visibility; everything else in a model library stays hidden.
#pragma once

#include "fmi_me.h"

#define FMI_PASTE2(a, b) a##_##b
#define FMI_PASTE(a, b) FMI_PASTE2(a, b)
#define FMI_NAME(name) FMI_PASTE(MODEL_IDENTIFIER, name)
// The standard's convention on 32-bit x86 is cdecl, stated so that no
// compiler option (-mrtd) can change it.
#if defined(__i386__)
#define FMI_EXPORT extern "C" __attribute__((visibility("default"), cdecl))
#else
#define FMI_EXPORT extern "C" __attribute__((visibility("default")))
#endif
