// ModelicaInternal_getenv: an environment variable's value as a simple
// string. The slash conversion works on that copy, never on the
// environment itself.
#include <cstdlib>
#include <cstring>

#include "messages.h"
#include "modelica_internal.h"

EnvironmentResult ModelicaInternal_getenv(const char *name, int convertSlashes) {
  FunctionStackEntry entry = {"ModelicaInternal_getenv", functionStack};
  functionStack = &entry;

  EnvironmentResult result = {"", 0};
  if (const char *value = std::getenv(name)) {
    const std::size_t length = std::strlen(value);
    char *copy = SimpleStringNew(static_cast<unsigned>(length));
    std::memcpy(copy, value, length + 1);
    if (convertSlashes == 1)
      for (char *c = copy; *c; ++c)
        if (*c == '\\') *c = '/';
    result = {copy, 1};
  }

  functionStack = entry.next;
  return result;
}
