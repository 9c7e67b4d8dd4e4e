// The block's text result file: every Real, Integer, Boolean and
// Enumeration variable of the FMU as a text trajectory ("Atrajectory" 1.1),
// parameters and constants in data_1, everything else in data_2 with one row
// per major step. The file is opened for each write and closed again, so it
// is never held open between callbacks; the places known only at the end
// (the final time in data_1, the data_2 header) are reserved as blanks and
// overwritten when the run ends.
//
// This is the writer on its own, fed with a parsed model description and the
// FMU's getters; the block's hooks (result_file_hooks.h) feed it.
#pragma once

#include <cstddef>
#include <cstdio>

#include "fmi_me.h"
#include "model_description.h"

// How the writer reads the FMU's values.
struct ResultSource {
  fmiComponent comp;
  fmiGetRealType fmiGetReal;
  fmiGetIntegerType fmiGetInteger;
  fmiGetBooleanType fmiGetBoolean;
  fmiGetStringType fmiGetString;
};

// Recorded types, in file order.
enum ResultType { resultReal, resultInteger, resultBoolean, resultEnumeration, resultTypeCount };

// One type's part of data_1 or data_2.
struct ResultColumns {
  int variables;                       // rows of `name` it contributes
  int columns;                         // groups of one value reference
  const XmlElement** list;             // its variables, sorted
  fmiValueReference* valueReferences;  // one per column
};

// All zero before the file is opened (value-initialise it).
struct TextTrajectoryWriter {
  int typeCount[resultTypeCount];
  const XmlElement** sorted[resultTypeCount];
  ResultColumns matrix[2][resultTypeCount];  // [0] data_1, [1] data_2
  int totalVariables;
  int totalColumns;
  void* valueBuffer;  // room for the largest single get call
  char* path;
  FILE* file;  // only while a write runs
  long endPosition;
  long data1Row2Position;
  long data2HeaderPosition;
  int data2Rows;
  std::size_t longestName;
  std::size_t longestDescription;
  ResultSource source;
};

// The file name for a block: the block name with every character that is
// not safe in a file name (letters, digits, '_', '-', '.') made '_', then
// "_result.txt", so the name can never reach another folder.
// Writes at most size bytes including the terminator; false when cut.
bool result_file_name(const char* blockName, char* name, std::size_t size);

// Builds the column lists from the description and writes the header to a
// new file at `path`. The header goes out in one piece; when it cannot be
// written completely the file is removed. 1 on success; 0 leaves the writer
// released.
int text_result_open(TextTrajectoryWriter* w, const ModelDescription* md, const char* path);

// Binds the getters and writes data_1 at the start time t.
void text_result_start(TextTrajectoryWriter* w, const ResultSource& source, double t);

// Appends a data_2 row at t.
void text_result_row(TextTrajectoryWriter* w, double t);

// The final row at t, the end time in data_1 and the data_2 header; then
// releases the writer.
void text_result_close(TextTrajectoryWriter* w, double t);

// Frees every list, buffer and the path; the writer is all zero again.
// Safe to call on a released or never opened writer.
void text_result_release(TextTrajectoryWriter* w);

// Whether the writer has a file to write to.
inline bool text_result_is_open(const TextTrajectoryWriter* w) { return w->path != nullptr; }
