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

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

// The first write of the file that failed: when, and the system's error
// number or, for a failure of another kind, its reason.
struct ResultFailure {
  int failed;
  double time;
  int error;
  const char* reason;  // static text; null for the system's error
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
  dev_t device;  // the file this writer made, told apart from one put in its place
  ino_t inode;
  long fileSize;     // the size the writer left the file at
  long endPosition;  // the end of the last complete row, where the next goes
  long lastWriteSize;           // the last complete write, which ends at endPosition,
  std::uint64_t lastWriteHash;  // and a hash of its bytes: still there if the file is ours
  long data1Row2Position;
  long data2HeaderPosition;
  int data2Rows;  // complete rows
  double lastRowTime;  // of the last complete row; data_1's final time
  ResultFailure failure;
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

// Every write below reopens the file and first makes sure that it is still
// the one this writer left. The first write that fails, or a getter that
// fails while a row is filled, is recorded; that call returns false and
// sets *failure (when given) to the message naming the file, the time and
// the reason. After it no row is written any more.

// Binds the getters and writes data_1 at the start time t.
bool text_result_start(TextTrajectoryWriter* w, const ResultSource& source, double t,
                       std::string* failure = nullptr);

// Appends a data_2 row at t.
bool text_result_row(TextTrajectoryWriter* w, double t, std::string* failure = nullptr);

// The final row at t (none after a failure); then cuts off what a failed
// write left behind the complete rows and writes the end time of data_1
// (the time of the last complete row) and the data_2 header with the count
// of complete rows. A file that another program changed is left alone.
// Releases the writer in every case.
bool text_result_close(TextTrajectoryWriter* w, double t, std::string* failure = nullptr);

// The message for the recorded failure; "" when there is none.
std::string text_result_failure(const TextTrajectoryWriter* w);

// Frees every list, buffer and the path; the writer is all zero again.
// Safe to call on a released or never opened writer.
void text_result_release(TextTrajectoryWriter* w);

// Whether the writer has a file to write to.
inline bool text_result_is_open(const TextTrajectoryWriter* w) { return w->path != nullptr; }
