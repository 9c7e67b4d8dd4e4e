// Standard conversions run under a "C" locale object, so that a decimal
// point is written and read whatever locale the host process has set.
#include "c_locale.h"

#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctype.h>
#include <locale.h>
#include <strings.h>

namespace {

// Created on first use and kept until the library is unloaded.
locale_t cLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// Switches the calling thread to the "C" locale for one conversion.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(cLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

 private:
  locale_t previous_;
};

}  // namespace

int sprintf_C(char *buffer, const char *format, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  const int n = std::vsprintf(buffer, format, args);
  va_end(args);
  return n;
}

int snprintf_C(char *buffer, std::size_t size, const char *format, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

int fprintf_C(std::FILE *stream, const char *format, ...) {
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(stream, format, args);
  va_end(args);
  return n;
}

long atol_C(const char *text) {
  CLocaleScope scope;
  return std::atol(text);
}

int stricmp_C(const char *a, const char *b) { return strcasecmp_l(a, b, cLocale()); }
int isalpha_C(int c) { return isalpha_l(c, cLocale()); }
int isdigit_C(int c) { return isdigit_l(c, cLocale()); }
int isspace_C(int c) { return isspace_l(c, cLocale()); }
int toupper_C(int c) { return toupper_l(c, cLocale()); }

int scanInt_C(const char *text, int *value) {
  CLocaleScope scope;
  return std::sscanf(text, " %d", value);
}

int scanDouble_C(const char *text, double *value) {
  CLocaleScope scope;
  return std::sscanf(text, " %lg", value);
}
