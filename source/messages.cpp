// Lines, pieces and named values to the host's logger; the fatal-error
// report; the typed message channel of the runtime context.
#include "messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "c_locale.h"
#include "fatal_trap.h"
#include "library_traits.h"
#include "model_contract.h"
#include "runtime_context.h"

FunctionStackEntry *functionStack = nullptr;
FunctionStackEntry callSiteEntry = {"", nullptr};

namespace {

int messageFlags() {
  const int *IUSER = getWorkIuser();
  return IUSER ? IUSER[iuserMessageFlags] : 0;
}

// Formats into a bounded buffer and prints it as one line.
void printFormatted(const char *format, ...) __attribute__((format(printf, 1, 2)));
void printFormatted(const char *format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  printLine(text);
}

}  // namespace

// ---- Ordinary output --------------------------------------------------------

void printLine(const char *text) { forwardMessage(text, 1); }
void printLinePart(const char *text) { forwardMessage(text, 0); }
void printLineLevel(int, const char *text) { printLine(text); }

void printNamedValueLevel(int, const char *name, double value) {
  printFormatted("%.160s %.16G", name, value);
}
void printNamedValue(const char *name, double value) { printNamedValueLevel(0, name, value); }
double printNamedValueExpr(const char *name, double value) {
  printNamedValue(name, value);
  return 0.0;
}
void printNamedInteger(const char *name, int value) { printFormatted("%.160s %li", name, long{value}); }

void printMatrixElement(const char *name, int row, int column, double value) {
  printFormatted("  %.160s[%li, %li] = %G", name, long{row}, long{column}, value);
}

void printVector(const char *name, const double *values, int n) {
  std::string line = std::string(name) + " = {";
  char number[64];
  for (int i = 0; i < n; ++i) {
    if (i > 0) line += ", ";
    std::snprintf(number, sizeof number, "%G", values[i]);
    line += number;
  }
  line += "}";
  printLine(line.c_str());
}

void printMatrix(const char *name, const double *values, int rows, int columns, int ld) {
  printLine((std::string(name) + " = {").c_str());
  printLine("");
  char number[64];
  for (int i = 0; i < rows; ++i) {
    std::string line = "{";
    for (int j = 0; j < columns; ++j) {
      if (j > 0) line += ", ";
      if (line.size() > 200) {  // long rows continue after a separator
        printLine(line.c_str());
        line.clear();
      }
      std::snprintf(number, sizeof number, "%G", values[i + static_cast<long>(j) * ld]);
      line += number;
    }
    line += i < rows - 1 ? "}, " : "}";
    printLine(line.c_str());
  }
  printLine("");
  printLine("};");
}

double logVariableChange(const char *name, double value, double time) {
  printFormatted("  Variable %.400s = %g at time %g", name, value, time);
  return 1.0;
}

void scalarSystemMinimumNorm(const char *name, double value) {
  printFormatted("Singular scalar system. Using minimum norm solution for %.400s = %g\n", name, value);
}

// ---- Fatal errors -----------------------------------------------------------

void modelFatalError(const char *message) {
  if (!(messageFlags() & quiet)) {
    printNamedValue("The following error was detected at time:", currentTime);
    printLine(message);
    if (functionStack) {
      printLine("The stack of functions is:");
      while (functionStack) {
        printLine(functionStack->name);
        functionStack = functionStack->next;
      }
    }
  }
  modelStatus = 1;
  throw ModelFatalTrap{};
}

void modelFormatError(const char *format, ...) {
  char message[4000];  // at most 3999 characters
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  modelFatalError(message);
}

void modelAssert(int condition, const char *conditionText, const char *message) {
  if (condition) return;
  printLine(conditionText);
  modelFatalError(message);
}

void modelDomainError(const char *argumentText, double value, const char *functionName) {
  modelFormatError("\nModel error - %s (%.400s) = %s (%g)\n", functionName, argumentText, functionName,
                   value);
}

double modelDivisionByZero(const char *numeratorText, double numerator, const char *denominatorText,
                           double denominator) {
  modelFormatError("\nModel error - division by zero: (%.400s) / (%.400s) = (%g) / (%g)\n", numeratorText,
                   denominatorText, numerator, denominator);
}

void scalarSystemError(const char *name, const char *numeratorText, const char *denominatorText,
                       double numerator, double denominator, unsigned flags) {
  const char *kind = (flags & 0x1u) ? "Scalar system is always singular" : "Singular inconsistent scalar system";
  char text[1400];
  std::snprintf(text, sizeof text, "Error: %s for %.400s = (%.200s)/(%.200s) = %g/%g", kind, name, numeratorText,
                denominatorText, numerator, denominator);
  if (flags & 0x2u) modelFatalError(text);
  printLine(text);
}

void modelTerminate(const char *reason) {
  if (modelStatus == qiTerminated) return;
  printLine("Simulation successfully terminated");
  printLine(reason);
  modelStatus = qiTerminated;
}

void modelStatusUnused() { modelStatus = -998; }

// ---- Typed output through the runtime context -------------------------------

void writeContextMessage(int type, const char *text) {
  RuntimeContext *context = activeContext();
  if (context->messageCallback) context->messageCallback(type, text);
  std::FILE *stream = (type == 1 || type == 2) ? context->reportStream : context->messageStream;
  if (!stream) return;
  if (context->prefixLines) {
    std::fprintf(stream, "%s | ", context->contextName);
    for (const char *p = text; *p; ++p) {
      std::fputc(*p, stream);
      if (*p == '\n' && p[1] != '\0') std::fprintf(stream, "%s | ", context->contextName);
    }
    return;
  }
  std::fputs(text, stream);
  if (type == 0) {
    if (stream != stdout) std::fputs(text, stdout);
  } else if (stream != stderr) {
    std::fputs(text, stderr);
  }
}

void reportContextMessage(int type, const char *text) {
  char header[256];
  if (type == 1 || type == 2) {
    snprintf_C(header, sizeof header,
               type == 1 ? "\n... Warning message from %s\n" : "\n... Error message from %s\n",
               activeContext()->contextName);
    writeContextMessage(type, header);
  }
  writeContextMessage(type, text);
  if (type != 0) writeContextMessage(type, "\n");
}

void reportCountedText(const int *type, const char *text, int length) {
  char copy[1000];
  const int n = std::clamp(length, 0, 998);
  int used = 0;
  while (used < n && text[used] != '\0') ++used;
  std::memcpy(copy, text, static_cast<size_t>(used));
  copy[used] = '\n';
  copy[used + 1] = '\0';
  if (LibraryTraits::compactSolverReports) {
    copy[used] = '\0';
    printLine(copy);
    return;
  }
  reportContextMessage(*type, copy);
}

void printCountedText(const char *text, int length) {
  const int type = 0;
  reportCountedText(&type, text, length);
}

void printContextLine(const char *text) {
  RuntimeContext *context = activeContext();
  if (context->messageCallback) {
    context->messageCallback(0, text);
    return;
  }
  printCountedText(text, static_cast<int>(std::strlen(text)));
}

int copyTrimmedText(int limit, int length, const char *source, char *destination) {
  const int most = std::min(limit - 2, length);
  int n = 0;
  while (n < most && source[n] != '\0') {
    destination[n] = source[n];
    ++n;
  }
  while (n > 1 && destination[n - 1] == ' ') --n;
  destination[n] = '\0';
  return n;
}

namespace {
void reportCopy(int type, const char *copy) {
  if (type == 0 || LibraryTraits::compactSolverReports) {
    printLine(copy);
  } else {
    writeContextMessage(type, copy);
  }
}
}  // namespace

void reportText(int type, const char *text, int length) {
  char copy[200];
  copyTrimmedText(200, length, text, copy);
  reportCopy(type, copy);
}

void reportTextReal(int type, const char *text, const double *value, int length) {
  char copy[220];
  const int n = copyTrimmedText(180, length, text, copy);
  std::snprintf(copy + n, sizeof copy - static_cast<size_t>(n), " %G", *value);
  reportCopy(type, copy);
}

void reportTextInteger(int type, const char *text, const int *value, int length) {
  char copy[220];
  const int n = copyTrimmedText(185, length, text, copy);
  std::snprintf(copy + n, sizeof copy - static_cast<size_t>(n), " %ld", long{*value});
  reportCopy(type, copy);
}

void printTextInteger(const char *text, const int *value, int length) { reportTextInteger(0, text, value, length); }
