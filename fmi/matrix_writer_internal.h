// Helpers shared by the parts of the matrix writer; not for its clients.
#pragma once

#include <cstddef>

#include "matrix_writer.h"

namespace matrix_writer {

// Formats the failure text into the message buffer; always returns 1.
int fail(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The file name for messages ("stdout" for standard output).
const char *fileLabel(const MatrixFile *file);
// A null name reads as an empty one.
inline const char *nameOf(const char *name) { return name ? name : ""; }

// Length of the longest string of a charMatrix (a null string counts as empty).
std::size_t longestString(const Matrix &matrix);

// The position where a record begins, so that a failed record can be cut
// off again and the file keeps only complete records.
struct RecordStart {
  long long position;
  bool known;
};
RecordStart beginRecord(MatrixFile *file);
void discardRecord(MatrixFile *file, RecordStart start);
// Flushes the stream; false when anything written so far failed.
bool flushed(MatrixFile *file);

// Write one whole matrix of a checked kind. They return null on success,
// else the text that names the cause.
const char *writeTextMatrix(MatrixFile *file, const Matrix &matrix, const char *comment,
                            const char *const *rowComments, int commentColumn);
const char *writeBinaryMatrix(MatrixFile *file, const Matrix &matrix);

}  // namespace matrix_writer
