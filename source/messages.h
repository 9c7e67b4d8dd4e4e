// The runtime's voice: lines and pieces to the host's logger, typed messages
// through the runtime context, and the fatal model errors that end an
// evaluation through the driver's error trap.
#pragma once

#include <cstddef>

// Sends text to the live instance's logger bridge with status fmiOK: flush
// non-zero sends one message (pending pieces + text), 0 appends a piece.
// Implemented by the FMI layer; nothing happens without a live instance.
void forwardMessage(const char *text, int flush);

void printLine(const char *text);
void printLinePart(const char *text);
void printLineLevel(int level, const char *text);
void printNamedValueLevel(int level, const char *name, double value);
void printNamedValue(const char *name, double value);
double printNamedValueExpr(const char *name, double value);
void printNamedInteger(const char *name, int value);
void printMatrixElement(const char *name, int row, int column, double value);
void printVector(const char *name, const double *values, int n);
void printMatrix(const char *name, const double *values, int rows, int columns, int ld);
double logVariableChange(const char *name, double value, double time);
void scalarSystemMinimumNorm(const char *name, double value);

// Fatal model errors: report, then leave the evaluation; they never return.
[[noreturn]] void modelFatalError(const char *message);
[[noreturn]] void modelFormatError(const char *format, ...) __attribute__((format(printf, 1, 2)));
void modelAssert(int condition, const char *conditionText, const char *message);
[[noreturn]] void modelDomainError(const char *argumentText, double value, const char *functionName);
double modelDivisionByZero(const char *numeratorText, double numerator, const char *denominatorText,
                           double denominator);
void scalarSystemError(const char *name, const char *numeratorText, const char *denominatorText,
                       double numerator, double denominator, unsigned flags);
void modelTerminate(const char *reason);
void modelStatusUnused();  // sets modelStatus to -998 without a word; no caller

// Typed messages (0 message, 1 warning, 2 error) through the runtime context.
void writeContextMessage(int type, const char *text);
void reportContextMessage(int type, const char *text);
void reportCountedText(const int *type, const char *text, int length);
void printCountedText(const char *text, int length);
void printContextLine(const char *text);
int copyTrimmedText(int limit, int length, const char *source, char *destination);
void reportText(int type, const char *text, int length);
void reportTextReal(int type, const char *text, const double *value, int length);
void reportTextInteger(int type, const char *text, const int *value, int length);
void printTextInteger(const char *text, const int *value, int length);

// Function-call stack printed by the fatal-error report.
struct FunctionStackEntry {
  const char *name;
  FunctionStackEntry *next;
};
extern FunctionStackEntry *functionStack;
extern FunctionStackEntry callSiteEntry;
