// Trajectory records and their files.
#include "trajectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "c_locale.h"
#include "matrix_writer_internal.h"

using namespace matrix_writer;

namespace {

// Data-matrix kind per precision selector.
constexpr int precisionKinds[] = {
    realMatrix, doubleMatrix,
#if UINTPTR_MAX == 0xffffffffu
    realRowMatrix,
#endif
    doubleRowMatrix};
constexpr int precisionCount = sizeof precisionKinds / sizeof precisionKinds[0];

// The comment block in front of dataInfo in text files.
constexpr const char *dataInfoCommentLines[] = {
    "# Matrix with 4 columns defining the data of the signals:",
    "#",
    "# dataInfo(i,1)=    j: name i data is stored in matrix \"data_j\".",
    "#                      (1,1)=0, means that name(1) is used as abscissa",
    "#                      for ALL data matrices!",
    "#",
    "# dataInfo(i,2)=    k: name i data is stored in column abs(k) of matrix",
    "#                      data_j with sign(k) used as sign.",
    "#",
    "# dataInfo(i,3)=    0: Linear interpolation of the column data",
    "#              = 1..4: Piecewise convex hermite spline interpolation",
    "#                      of the column data. Curve is differentiable upto",
    "#                      order 1..4. The spline is defined by a polygon.",
    "#                      It touches the polygon in the middle of every segment",
    "#                      and at the beginning and final point. Between such",
    "#                      points the spline is convex. The polygon is also the",
    "#                      convex envelope of the spline.",
    "#",
    "# dataInfo(i,4)=   -1: name i is not defined outside of the defined time range",
    "#              =    0: Keep first/last value outside of time range",
    "#              =    1: Linear interpolation through first/last two points outside",
    "#                      of time range.",
    "#",
};

const std::string &dataInfoComment() {
  static const std::string comment = [] {
    std::string text;  // begins with an empty line
    for (const char *line : dataInfoCommentLines) text += std::string("\n") + line;
    return text;
  }();
  return comment;
}

int storageFailure() {
  return fail("Not possible to allocate enough storage for a trajectory:\n%.400s\n",
              std::strerror(errno));
}

int negativeArgument(const char *argument, long value, const char *function) {
  return fail("Input argument %.400s=%ld of function %.400s must be >= 0.\n", argument, value,
              function);
}

// Releases a matrix's data but keeps its name.
void releaseData(Matrix *matrix) {
  char *name = matrix->name;
  matrix->name = nullptr;
  amatFree(matrix);
  matrix->name = name;
}

bool setDescriptor(Matrix *matrix, const char *name, int type, int32_t ncol) {
  amatSet(strdup(name), 0, ncol, type, nullptr, matrix);
  return matrix->name != nullptr;
}

}  // namespace

int atrajInit(Trajectory *traj, int32_t nData, int precision) {
  if (!traj) return 0;
  *traj = Trajectory{};
  amatClear(&traj->names);
  amatClear(&traj->descriptions);
  amatClear(&traj->dataInfo);
  if (nData < 0) return negativeArgument("nData", nData, "atrajInit");
  if (!setDescriptor(&traj->names, "name", charMatrix, 0) ||
      !setDescriptor(&traj->descriptions, "description", charMatrix, 0) ||
      !setDescriptor(&traj->dataInfo, "dataInfo", integerMatrix, 4)) {
    storageFailure();
    atrajFree(traj);
    return 1;
  }
  if (atrajResize(traj, nData, precision) != 0) {
    atrajFree(traj);
    return 1;
  }
  return 0;
}

int atrajResize(Trajectory *traj, int32_t nDataNew, int precision) {
  if (nDataNew == 0) return 0;
  if (nDataNew < 0) return negativeArgument("nDataNew", nDataNew, "atrajResize");
  if (!traj)
    return fail("Input argument %.400s of function %.400s must not be NULL.\n", "traj",
                "atrajResize");
  if (traj->nData != 0)
    return fail("traj->nData (=%ld) of function %.400s must be zero.\n",
                static_cast<long>(traj->nData), "atrajResize");
  if (precision < 0 || precision >= precisionCount)
    return fail("Input argument %.400s=%ld of function %.400s must be between 0 and %ld.\n",
                "precision", static_cast<long>(precision), "atrajResize",
                static_cast<long>(precisionCount - 1));

  Matrix *data = static_cast<Matrix *>(std::calloc(static_cast<std::size_t>(nDataNew), sizeof *data));
  if (!data) return storageFailure();
  for (int32_t k = 0; k < nDataNew; ++k) {
    char name[32];
    snprintf_C(name, sizeof name, "data_%ld", static_cast<long>(k) + 1);
    amatSet(strdup(name), 0, 0, precisionKinds[precision], nullptr, &data[k]);
    if (!data[k].name) {
      storageFailure();
      for (int32_t i = 0; i < k; ++i) amatFree(&data[i]);
      std::free(data);
      return 1;
    }
  }
  traj->data = data;
  traj->nData = nDataNew;
  return 0;
}

int atrajPutOpen(const char *fileName, Trajectory *traj, int32_t rowWiseIndex, int format,
                 MatrixFile *file) {
  *file = MatrixFile{};
  if (!traj)
    return fail("Input argument %.400s of function %.400s must not be NULL.\n", "traj",
                "atrajPutOpen");
  if (rowWiseIndex >= traj->nData)
    return fail("Input argument %.400s=%ld of function %.400s must be below nData (=%ld).\n",
                "rowWiseIndex", static_cast<long>(rowWiseIndex), "atrajPutOpen",
                static_cast<long>(traj->nData));
  const bool rowWise = rowWiseIndex >= 0;
  if (amatPutOpen(fileName, format, rowWise ? binTrans : binNormal, "Atrajectory", "1.1",
                  traj->description, file) != 0)
    return 1;

  // The names are the row comments of dataInfo, when there is one per row.
  const char *const *rowComments = traj->names.nrow == traj->dataInfo.nrow
                                       ? static_cast<const char *const *>(traj->names.data)
                                       : nullptr;
  bool ok = amatPutMatrix(file, traj->names) == 0 &&
            amatPutMatrix(file, traj->descriptions) == 0 &&
            amatPutMatrix(file, traj->dataInfo, dataInfoComment().c_str(), rowComments, 4) == 0;
  const int32_t wholeCount = rowWise ? rowWiseIndex : traj->nData;
  for (int32_t k = 0; ok && k < wholeCount; ++k) ok = amatPutMatrix(file, traj->data[k]) == 0;
  if (ok && !rowWise) return amatPutClose(file);
  if (ok) {
    const Matrix &begun = traj->data[rowWiseIndex];
    ok = amatPutRinit(file, begun.name, begun.ncol, begun.type) == 0;
  }
  if (ok) return 0;
  // Closing keeps the message of the failing call.
  amatPutClose(file);
  return 1;
}

int atrajPutClose(MatrixFile *file, Trajectory *traj, int32_t rowWiseIndex) {
  if (amatPutRclose(file) != 0) {
    amatPutClose(file);
    return 1;
  }
  const int32_t nData = traj ? traj->nData : 0;
  for (int32_t k = rowWiseIndex + 1; k < nData; ++k) {
    if (amatPutMatrix(file, traj->data[k]) != 0) {
      amatPutClose(file);
      return 1;
    }
  }
  // What is in the file now needs no memory any more.
  for (int32_t k = 0; k <= rowWiseIndex && k < nData; ++k) releaseData(&traj->data[k]);
  return amatPutClose(file);
}

void atrajFree(Trajectory *traj) {
  if (!traj) return;
  std::free(traj->description);
  traj->description = nullptr;
  amatFree(&traj->names);
  amatFree(&traj->descriptions);
  amatFree(&traj->dataInfo);
  for (int32_t k = 0; k < traj->nData; ++k) amatFree(&traj->data[k]);
  std::free(traj->data);
  traj->data = nullptr;
  traj->nData = 0;
}
