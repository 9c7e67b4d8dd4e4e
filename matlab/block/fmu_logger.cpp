#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "fmu_binding.h"

namespace {
const char* statusWord(fmiStatus status) {
  static const char* const words[] = {"ok", "warning", "discard", "error", "fatal"};
  int index = static_cast<int>(status);
  return index >= 0 && index < 5 ? words[index] : "?";
}
}  // namespace

void fmu_logger(fmiComponent, fmiString instanceName, fmiStatus status, fmiString category,
                fmiString message, ...) {
  // The FMI logger contract: the message is a format for the arguments.
  char text[1000] = "";
  if (message != nullptr) {
    va_list arguments;
    va_start(arguments, message);
    std::vsnprintf(text, sizeof text, message, arguments);
    va_end(arguments);
  }
  mexPrintf("%s %s (%s): %s\n", statusWord(status), instanceName != nullptr ? instanceName : "?",
            category != nullptr ? category : "?", text);
}
