// Writer of matrix files: named two-dimensional matrices as readable text or
// as MATLAB level-4 records, whole or one row at a time. Every function
// returns 0 on success and 1 on failure; a failure leaves its text in
// amatMessage() and nothing is printed.
#pragma once

#include <cstdint>
#include <cstdio>

// Kind codes. The 64-bit build holds rows of doubles only, so its code 5 is
// doubleRowMatrix and it has no realRowMatrix.
enum MatrixKind : int {
  voidMatrix = 0,
  integerMatrix = 1,
  realMatrix = 2,
  doubleMatrix = 3,
  charMatrix = 4,
#if UINTPTR_MAX == 0xffffffffu
  realRowMatrix = 5,
  doubleRowMatrix = 6,
#else
  doubleRowMatrix = 5,
#endif
};
constexpr int lastMatrixKind = doubleRowMatrix;

enum MatrixFormat : int { textFormat = 0, binaryFormat = 1 };
enum MatrixStorage : int { binNormal = 0, binTrans = 1 };

// One matrix. It owns its name and data (malloc'ed), released by amatFree.
// Kinds 1-3: nrow x ncol elements in column order. charMatrix: nrow string
// pointers (null = empty). Row kinds: nrow pointers to ncol elements each.
struct Matrix {
  char *name;
  int32_t nrow;
  int32_t ncol;
  int type;
  void *data;
};

// The five 32-bit integers that open a level-4 record, in file order.
struct Level4Header {
  int32_t type;
  int32_t mrows;
  int32_t ncols;
  int32_t imagf;
  int32_t namlen;
};
static_assert(sizeof(Level4Header) == 20);

// One open matrix file.
struct MatrixFile {
  char *fileName;      // owned copy; null for standard output
  std::FILE *stream;   // null when closed
  int format;          // MatrixFormat
  int bstruct;         // MatrixStorage
  int openedHere;      // 1 when the writer opened a named file
  Level4Header header; // header of the matrix being written
  // The matrix being written row-wise.
  char *rowName;       // owned copy; null when none
  long long rowHeaderPosition;
  int rowType;         // realMatrix or doubleMatrix
  int32_t rowLength;
  int32_t rowCount;
};

// Text of the last failure; "No message." before the first one.
const char *amatMessage();

int amatPutOpen(const char *fileName, int format, int bstruct, const char *className,
                const char *version, const char *description, MatrixFile *file);
int amatPutMatrix(MatrixFile *file, const Matrix &matrix, const char *comment,
                  const char *const *rowComments, int commentColumn);
int amatPutMatrix(MatrixFile *file, const Matrix &matrix);
int amatPutRinit(MatrixFile *file, const char *name, int32_t ncol, int type);
int amatPutRrow(MatrixFile *file, const void *row);
int amatPutRclose(MatrixFile *file);
int amatPutClose(MatrixFile *file);

Matrix *amatClear(Matrix *matrix);
// Fills every field, taking over name and data.
void amatSet(char *name, int32_t nrow, int32_t ncol, int type, void *data, Matrix *matrix);
void amatFree(Matrix *matrix);
