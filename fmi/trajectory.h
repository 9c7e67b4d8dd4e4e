// Trajectory records: the class "Atrajectory" with the signal names, their
// descriptions, the dataInfo table and the data matrices, written to a
// matrix file whole or with one data matrix row by row.
#pragma once

#include <cstdint>

#include "matrix_writer.h"

// Owns everything it points to; atrajFree releases it.
struct Trajectory {
  char *description;    // description row of the class matrix; null for none
  Matrix names;         // "name": charMatrix, one row per signal, row 1 "Time"
  Matrix descriptions;  // "description": charMatrix, the same rows
  Matrix dataInfo;      // "dataInfo": integerMatrix, 4 columns, the same rows
  int32_t nData;
  Matrix *data;         // "data_1" .. "data_<nData>"
};

// Precision of the data matrices: 0 realMatrix, 1 doubleMatrix, then the
// row kinds of the build (realRowMatrix, doubleRowMatrix on 32-bit;
// doubleRowMatrix on 64-bit).
int atrajInit(Trajectory *traj, int32_t nData, int precision);
int atrajResize(Trajectory *traj, int32_t nDataNew, int precision);
// rowWiseIndex < 0 writes the whole trajectory and closes the file; an index
// below nData begins that data matrix row-wise and leaves the file open
// for amatPutRrow and atrajPutClose.
int atrajPutOpen(const char *fileName, Trajectory *traj, int32_t rowWiseIndex, int format,
                 MatrixFile *file);
int atrajPutClose(MatrixFile *file, Trajectory *traj, int32_t rowWiseIndex);
void atrajFree(Trajectory *traj);
