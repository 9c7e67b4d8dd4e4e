// A matrix written one row at a time as the last matrix of a file. Its
// header is rewritten in place after every row, and the file is flushed, so
// the file on disk is complete after each row. A row that cannot be written
// in full is cut off again: the header never counts rows that are not there.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "c_locale.h"
#include "matrix_writer.h"
#include "matrix_writer_internal.h"

using namespace matrix_writer;

namespace {

int formatFailure(const MatrixFile *file, const char *name) {
  return fail("Error should never occur when writing matrix \"%.400s\" to\nfile \"%.400s\" "
              "(file.format = %ld)\n",
              nameOf(name), fileLabel(file), static_cast<long>(file->format));
}

int rowWriteFailure(const MatrixFile *file, const char *problem) {
  return fail("Error when writing matrix \"%.400s\" row-wise to file \"%.400s\":\n%.400s\n",
              nameOf(file->rowName), fileLabel(file), problem);
}

// Overwrites the header with the current row count and returns to the end.
// Returns null on success, else the cause.
const char *rewriteHeader(MatrixFile *file) {
  std::FILE *stream = file->stream;
  const off_t end = ftello(stream);
  if (end < 0 || fseeko(stream, static_cast<off_t>(file->rowHeaderPosition), SEEK_SET) != 0)
    return std::strerror(errno);
  bool written;
  if (file->format == textFormat) {
    written = fprintf_C(stream, "(%ld,%ld) ", static_cast<long>(file->rowCount),
                        static_cast<long>(file->rowLength)) > 0;
  } else {
    file->header.ncols = file->rowCount;
    written = std::fwrite(&file->header, sizeof file->header, 1, stream) == 1;
  }
  const int writeErrno = errno;
  const bool back = fseeko(stream, end, SEEK_SET) == 0;
  if (!written) return std::strerror(writeErrno);
  if (!back || !flushed(file)) return std::strerror(errno);
  return nullptr;
}

const char *writeTextRow(MatrixFile *file, const void *row) {
  bool ok = true;
  for (int32_t j = 0; j < file->rowLength && ok; ++j) {
    const double v = file->rowType == realMatrix ? static_cast<const float *>(row)[j]
                                                 : static_cast<const double *>(row)[j];
    ok = fprintf_C(file->stream, " %14.7E", v) > 0;
    if (ok && (j + 1) % 5 == 0 && j + 1 < file->rowLength)
      ok = std::fputs("\n    ", file->stream) >= 0;
  }
  if (ok) ok = std::fputs("\n", file->stream) >= 0;
  return ok && flushed(file) ? nullptr : std::strerror(errno);
}

const char *writeBinaryRow(MatrixFile *file, const void *row) {
  const std::size_t width = file->rowType == realMatrix ? 4 : 8;
  const std::size_t count = static_cast<std::size_t>(file->rowLength);
  const bool ok = count == 0 || std::fwrite(row, width, count, file->stream) == count;
  return ok && flushed(file) ? nullptr : std::strerror(errno);
}

}  // namespace

int amatPutRinit(MatrixFile *file, const char *name, int32_t ncol, int type) {
  name = nameOf(name);
  if (!file->stream || !file->openedHere)
    return fail("Not possible to use functions amatPutRxxx, in order to write\nmatrix \"%.400s\" "
                "row-wise, because output stream is no file, but stdout.\n",
                name);
  if (type == doubleRowMatrix) type = doubleMatrix;
#if UINTPTR_MAX == 0xffffffffu
  if (type == realRowMatrix) type = realMatrix;
#endif
  if (type != realMatrix && type != doubleMatrix)
    return fail("Wrong argument \"type\" (= %ld) in function amatPutRinit,\nwhen initializing "
                "writing of matrix \"%.400s\" to file \"%.400s\".\n(type = realMatrix or "
                "doubleMatrix required).\n",
                static_cast<long>(type), name, fileLabel(file));
  if (ncol < 0)
    return fail("Wrong argument \"ncol\" (= %ld) in function amatPutRinit,\nwhen initializing "
                "writing of matrix \"%.400s\" to file \"%.400s\".\n(ncol >= 0 required).\n",
                static_cast<long>(ncol), name, fileLabel(file));
  if (file->bstruct != binTrans)
    return fail("In order to write matrix \"%.400s\" row-wise to file \"%.400s\",\nthe file has to "
                "be opened with \"bstruct = binTrans\" and not\nwith \"bstruct = binNormal\" "
                "(function amatPutOpen).\n",
                name, fileLabel(file));
  if (file->format != textFormat && file->format != binaryFormat)
    return formatFailure(file, name);
  std::free(file->rowName);
  file->rowName = strdup(name);
  if (!file->rowName)
    return fail("Not possible to allocate enough storage in order to open\nfile \"%.400s\" for "
                "writing of matrix \"%.400s\":\n%.400s\n",
                fileLabel(file), name, std::strerror(errno));
  file->rowType = type;
  file->rowLength = ncol;
  file->rowCount = 0;

  const RecordStart start = beginRecord(file);
  std::FILE *stream = file->stream;
  const std::size_t nameLength = std::strlen(name);
  bool ok = start.known;
  if (ok && file->format == textFormat) {
    ok = std::fputs(type == doubleMatrix ? "double " : "float ", stream) >= 0 &&
         std::fputs(name, stream) >= 0;
    file->rowHeaderPosition = ok ? ftello(stream) : -1;
    ok = ok && file->rowHeaderPosition >= 0 &&
         fprintf_C(stream, " (0,%ld)                             \n", static_cast<long>(ncol)) > 0;
  } else if (ok) {
    file->rowHeaderPosition = start.position;
    file->header = Level4Header{type == doubleMatrix ? 0 : 10, ncol, 0, 0,
                                static_cast<int32_t>(nameLength + 1)};
    ok = nameLength < INT32_MAX &&
         std::fwrite(&file->header, sizeof file->header, 1, stream) == 1 &&
         std::fwrite(name, 1, nameLength + 1, stream) == nameLength + 1;
  }
  if (ok && flushed(file)) return 0;
  const int result = rowWriteFailure(file, std::strerror(errno));
  discardRecord(file, start);
  std::free(file->rowName);
  file->rowName = nullptr;
  return result;
}

int amatPutRrow(MatrixFile *file, const void *row) {
  if (!file->stream || !file->rowName)
    return fail("Not possible to append a row to file \"%.400s\":\nno matrix is being written "
                "row-wise (function amatPutRinit).\n",
                file->stream ? fileLabel(file) : "");
  if (file->format != textFormat && file->format != binaryFormat) return formatFailure(file, file->rowName);
  const long rowNumber = static_cast<long>(file->rowCount) + 1;
  const auto rowFailure = [&](const char *problem) {
    return fail("Error when writing row %ld of matrix \"%.400s\" row-wise\nto file \"%.400s\": "
                "%.400s\n",
                rowNumber, file->rowName, fileLabel(file), problem);
  };
  if (file->rowCount == INT32_MAX) return rowFailure("the matrix has the largest row count\n");
  if (!row && file->rowLength > 0) return rowFailure("no data\n");

  const RecordStart start = beginRecord(file);
  if (!start.known) return rowFailure(std::strerror(errno));
  const char *problem =
      file->format == textFormat ? writeTextRow(file, row) : writeBinaryRow(file, row);
  if (problem) {
    const int result = rowFailure(problem);
    discardRecord(file, start);
    return result;
  }
  ++file->rowCount;
  problem = rewriteHeader(file);
  if (!problem) return 0;
  // The header could not count the row, so the row goes again; the header
  // is put back to the rows that remain.
  const int result = rowWriteFailure(file, problem);
  discardRecord(file, start);
  --file->rowCount;
  rewriteHeader(file);
  return result;
}

int amatPutRclose(MatrixFile *file) {
  if (!file->stream || !file->rowName) return 0;
  int result = 0;
  if (file->format != textFormat && file->format != binaryFormat) {
    result = formatFailure(file, file->rowName);
  } else {
    const char *problem = nullptr;
    if (std::fflush(file->stream) != 0) problem = std::strerror(errno);
    if (!problem && file->format == textFormat && std::fputs("\n", file->stream) < 0)
      problem = std::strerror(errno);
    if (!problem) problem = rewriteHeader(file);
    if (problem) result = rowWriteFailure(file, problem);
  }
  std::free(file->rowName);
  file->rowName = nullptr;
  return result;
}
