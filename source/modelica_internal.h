// The external C functions behind the Modelica library's file, environment
// and string utilities, offered to generated code. Positions and indices are
// 1-based as in Modelica. Two results come back as one record; texts are
// simple strings of the array library, valid until the next
// resetTemporaries. File and directory failures are fatal model errors.
#pragma once

#include "matrixop.h"

struct TextLineResult {
  const char *line;  // without its line end
  int endOfFile;     // 1 when the file has fewer lines ("" then)
};

struct EnvironmentResult {
  const char *value;  // "" when not set
  int exists;
};

struct IntegerScanResult {
  int nextIndex;  // the start index when no token was found
  int value;
};

struct RealScanResult {
  int nextIndex;
  double value;
};

struct TextScanResult {
  int nextIndex;
  const char *text;  // "" when no token was found
};

// The entries of directory except "." and "..", in the platform's order;
// anything but exactly nFiles entries is a fatal model error.
StringArray ModelicaInternal_listDirectory(const char *directory, int nFiles);

// Line `line` of the text file at path. Successive reads of later lines of
// one file continue on the stream of the previous read (modelica_line_cache.h).
TextLineResult ModelicaInternal_readTextLine(const char *path, int line);

// With convertSlashes 1, every backslash of the value becomes a slash.
EnvironmentResult ModelicaInternal_getenv(const char *name, int convertSlashes);

// Token scans from index start; unsignedOnly 1 refuses a sign.
IntegerScanResult ModelicaInternal_scanIntegerToken(const char *text, int start, int unsignedOnly);
RealScanResult ModelicaInternal_scanRealToken(const char *text, int start, int unsignedOnly);
TextScanResult ModelicaInternal_scanStringToken(const char *text, int start);
TextScanResult ModelicaInternal_scanIdentifierToken(const char *text, int start);
int ModelicaInternal_skipWhiteSpace(const char *text, int index);
