// Between the loader and FormatMessageA: the loader's own text of its last
// failure, which stands in for the system's message text of that code.
#pragma once

#include "windows.h"

// The text of the last failed loader call on this thread when it failed
// with `code`; null otherwise.
const char* loader_text_for(DWORD code);
