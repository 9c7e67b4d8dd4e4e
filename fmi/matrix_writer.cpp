// Matrix files: opening with the class matrix, whole-matrix writes, closing,
// the message buffer and the matrix record helpers.
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdio_ext.h>
#include <unistd.h>

#include "matrix_writer.h"
#include "matrix_writer_internal.h"

namespace matrix_writer {

namespace {
// Every inserted text is cut to 400 characters, so each message fits.
char message[2000] = "No message.";
}  // namespace

int fail(const char *format, ...) {
  // Messages hold only texts and integers, which no locale changes.
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  return 1;
}

const char *fileLabel(const MatrixFile *file) {
  return file->fileName ? file->fileName : "stdout";
}

std::size_t longestString(const Matrix &matrix) {
  std::size_t longest = 0;
  const char *const *rows = static_cast<const char *const *>(matrix.data);
  for (int32_t i = 0; rows && i < matrix.nrow; ++i) {
    if (rows[i]) {
      const std::size_t length = std::strlen(rows[i]);
      if (length > longest) longest = length;
    }
  }
  return longest;
}

RecordStart beginRecord(MatrixFile *file) {
  std::clearerr(file->stream);
  if (std::fflush(file->stream) != 0) return {0, false};
  const long long position = ftello(file->stream);
  return {position, position >= 0};
}

void discardRecord(MatrixFile *file, RecordStart start) {
  const int savedErrno = errno;
  // Only a file of our own is cut back; standard output is left as it is.
  if (file->openedHere && start.known) {
    __fpurge(file->stream);
    std::clearerr(file->stream);
    if (ftruncate(fileno(file->stream), static_cast<off_t>(start.position)) == 0)
      fseeko(file->stream, static_cast<off_t>(start.position), SEEK_SET);
  }
  errno = savedErrno;
}

bool flushed(MatrixFile *file) {
  return std::fflush(file->stream) == 0 && !std::ferror(file->stream);
}

}  // namespace matrix_writer

using namespace matrix_writer;

const char *amatMessage() { return message; }

int amatPutOpen(const char *fileName, int format, int bstruct, const char *className,
                const char *version, const char *description, MatrixFile *file) {
  *file = MatrixFile{};
  file->format = format;
  file->bstruct = binNormal;

  if (fileName && fileName[0] != '\0') {
    file->stream = std::fopen(fileName, format == binaryFormat ? "wb" : "w");
    if (!file->stream)
      return fail("Error opening file \"%.400s\": %.400s\n", fileName, std::strerror(errno));
    file->openedHere = 1;
    file->fileName = strdup(fileName);
    if (!file->fileName) {
      fail("Not possible to allocate enough storage in order to open\nfile \"%.400s\" for "
           "writing of matrices:\n%.400s\n",
           fileName, std::strerror(errno));
      std::fclose(file->stream);
      *file = MatrixFile{};
      return 1;
    }
  } else {
    file->stream = stdout;
  }

  bool ok = true;
  if (format == textFormat) ok = std::fputs("#1\n", file->stream) >= 0 && flushed(file);
  if (ok && className && className[0] != '\0') {
    const auto orBlank = [](const char *text) { return text && text[0] != '\0' ? text : " "; };
    const char *rows[4] = {className, orBlank(version), orBlank(description),
                           bstruct != binNormal ? "binTrans" : "binNormal"};
    const Matrix aclass{const_cast<char *>("Aclass"), format == textFormat ? 3 : 4, 0, charMatrix,
                        rows};
    ok = amatPutMatrix(file, aclass) == 0;
  }
  if (!ok) {
    fail("Error writing class description of class \"%.400s\" to\nfile \"%.400s\":\n%.400s\n",
         nameOf(className), fileLabel(file), std::strerror(errno));
    amatPutClose(file);
    return 1;
  }
  file->bstruct = bstruct;
  return 0;
}

int amatPutMatrix(MatrixFile *file, const Matrix &matrix) {
  return amatPutMatrix(file, matrix, nullptr, nullptr, 0);
}

int amatPutMatrix(MatrixFile *file, const Matrix &matrix, const char *comment,
                  const char *const *rowComments, int commentColumn) {
  const char *name = nameOf(matrix.name);
  const long nrow = matrix.nrow, ncol = matrix.ncol;
  const char *label = fileLabel(file);
  if (matrix.type == voidMatrix)
    return fail("Error when writing matrix \"%.400s(%ld,%ld)\" to file \"%.400s\":\nThe datatype "
                "of the matrix is not specified (matrix.type = voidMatrix).\n",
                name, nrow, ncol, label);
  if (matrix.type < voidMatrix || matrix.type > lastMatrixKind)
    return fail("Error should never occur when writing matrix \"%.400s(%ld,%ld)\" to\nfile "
                "\"%.400s\" (matrix.type = %ld)\n",
                name, nrow, ncol, label, static_cast<long>(matrix.type));

  // Counts and data are checked before anything is written, so that a bad
  // record never reaches the file.
  const char *problem = nullptr;
  if (!file->stream)
    problem = "the file is not open\n";
  else if (nrow < 0 || ncol < 0)
    problem = "negative dimensions\n";
  else if (!matrix.data && nrow > 0 && (ncol > 0 || matrix.type == charMatrix))
    problem = "no data\n";
  else if (static_cast<uint64_t>(nrow) * static_cast<uint64_t>(ncol) > SIZE_MAX / 8)
    problem = "too many elements\n";
  if (problem)
    return fail("Error when writing matrix \"%.400s(%ld,%ld)\" to file \"%.400s\":\n%.400s\n", name,
                nrow, ncol, label, problem);

  const RecordStart start = beginRecord(file);
  if (file->format == textFormat)
    problem = writeTextMatrix(file, matrix, comment, rowComments, commentColumn);
  else
    problem = writeBinaryMatrix(file, matrix);
  if (!problem && !flushed(file)) problem = std::strerror(errno);
  if (!problem) return 0;

  discardRecord(file, start);
  const bool binary = file->format != textFormat;
  return fail("Error when writing matrix \"%.400s(%ld,%ld)\" to file \"%.400s\":\n%.400s\n", name,
              binary ? static_cast<long>(file->header.mrows) : nrow,
              binary ? static_cast<long>(file->header.ncols) : ncol, label, problem);
}

int amatPutClose(MatrixFile *file) {
  if (!file->stream) return 0;
  int result = 0;
  if (file->openedHere) {
    if (std::fclose(file->stream) != 0)
      result = fail("Error when closing file \"%.400s\":\n%.400s\n", fileLabel(file),
                    std::strerror(errno));
  } else {
    std::fflush(file->stream);
  }
  std::free(file->fileName);
  std::free(file->rowName);
  file->fileName = nullptr;
  file->rowName = nullptr;
  file->stream = nullptr;
  file->openedHere = 0;
  return result;
}

Matrix *amatClear(Matrix *matrix) {
  *matrix = Matrix{nullptr, 0, 0, voidMatrix, nullptr};
  return matrix;
}

void amatSet(char *name, int32_t nrow, int32_t ncol, int type, void *data, Matrix *matrix) {
  *matrix = Matrix{name, nrow, ncol, type, data};
}

void amatFree(Matrix *matrix) {
  if (!matrix) return;
  const bool rowsOwnBlocks = matrix->type == charMatrix
#if UINTPTR_MAX == 0xffffffffu
                             || matrix->type == realRowMatrix
#endif
                             || matrix->type == doubleRowMatrix;
  if (rowsOwnBlocks && matrix->data) {
    void **rows = static_cast<void **>(matrix->data);
    for (int32_t i = 0; i < matrix->nrow; ++i) std::free(rows[i]);
  }
  std::free(matrix->data);
  std::free(matrix->name);
  amatClear(matrix);
}
