// The block's FMI logger on its own, with mexPrintf captured: the status
// words, the "?" for what is missing, the FMI format contract and the cut
// to 999 characters.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "fmu_binding.h"

namespace {
std::string printed;
}  // namespace

// Stands in for Octave's: collects what the logger prints.
extern "C" int mexPrintf(const char* format, ...) {
  char buffer[4096];
  va_list arguments;
  va_start(arguments, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  printed += buffer;
  return n;
}

namespace {

TEST(FmuLogger, PrintsStatusInstanceCategoryAndText) {
  struct Case {
    int status;
    const char* instance;
    const char* category;
    const char* line;
  };
  const Case cases[] = {
      {0, "M", "cat", "ok M (cat): x=3\n"},
      {1, "M", "", "warning M (): x=3\n"},
      {2, nullptr, "c", "discard ? (c): x=3\n"},
      {3, "M", nullptr, "error M (?): x=3\n"},
      {4, "M", "c", "fatal M (c): x=3\n"},
      {5, "M", "c", "? M (c): x=3\n"},
      {-1, "M", "c", "? M (c): x=3\n"},
  };
  for (const Case& c : cases) {
    printed.clear();
    fmu_logger(nullptr, c.instance, static_cast<fmiStatus>(c.status), c.category, "%s=%d", "x", 3);
    EXPECT_EQ(printed, c.line);
  }
}

TEST(FmuLogger, CutsLongTextsTo999Characters) {
  const std::string text(2000, 'y');
  printed.clear();
  fmu_logger(nullptr, "M", fmiOK, "", "%s", text.c_str());
  EXPECT_EQ(printed, "ok M (): " + text.substr(0, 999) + "\n");
  printed.clear();
  fmu_logger(nullptr, "M", fmiOK, "", nullptr);
  EXPECT_EQ(printed, "ok M (): \n");
}

}  // namespace
