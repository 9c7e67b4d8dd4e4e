// The host's dense Newton matrix and solver against SUNDIALS' own: the same
// factors, pivots, solutions, matrices and failures, bit for bit.
#include <gtest/gtest.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_dense.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <cstring>
#include <ostream>
#include <random>
#include <vector>

#include "dense_solver.h"

using namespace fmihost;

namespace {

struct Case {
  const char *name;
  int n;
  // Column-major entries; empty: random ones, some of them zero.
  std::vector<double> entries;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::vector<double> entriesOf(const Case &c) {
  if (!c.entries.empty()) return c.entries;
  std::mt19937 random(static_cast<unsigned>(c.n));
  std::uniform_real_distribution<double> value(-3, 3);
  std::vector<double> e(static_cast<size_t>(c.n * c.n));
  for (double &v : e) v = random() % 5 == 0 ? 0.0 : value(random);
  return e;
}

class DenseSolver : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_EQ(SUNContext_Create(nullptr, &context_), 0); }
  void TearDown() override { SUNContext_Free(&context_); }
  SUNContext context_ = nullptr;
};

bool sameBits(const double *a, const double *b, size_t n) { return std::memcmp(a, b, n * sizeof(double)) == 0; }

TEST_P(DenseSolver, FactorsAndSolvesAsSundials) {
  const Case &c = GetParam();
  const sunindextype n = c.n;
  std::vector<double> ours = entriesOf(c), theirs = ours;
  std::vector<double *> ourColumns, theirColumns;
  for (sunindextype j = 0; j < n; ++j) ourColumns.push_back(&ours[j * n]), theirColumns.push_back(&theirs[j * n]);
  std::vector<sunindextype> ourPivots(n), theirPivots(n);

  const sunindextype ourFlag = denseFactor(ourColumns.data(), n, ourPivots.data());
  const sunindextype theirFlag = SUNDlsMat_denseGETRF(theirColumns.data(), n, n, theirPivots.data());
  ASSERT_EQ(ourFlag, theirFlag);
  EXPECT_EQ(ourPivots, theirPivots);
  EXPECT_TRUE(sameBits(ours.data(), theirs.data(), ours.size()));
  if (ourFlag != 0) return;

  std::vector<double> ourB(n), theirB;
  for (sunindextype i = 0; i < n; ++i) ourB[i] = 1.0 / (i + 1) - 0.3 * i;
  theirB = ourB;
  denseSolve(ourColumns.data(), n, ourPivots.data(), ourB.data());
  SUNDlsMat_denseGETRS(theirColumns.data(), n, theirPivots.data(), theirB.data());
  EXPECT_TRUE(sameBits(ourB.data(), theirB.data(), ourB.size()));
}

// Through the solver object as CVODE calls it: setup on the matrix, solve
// into another vector, a zero pivot reported as a factorisation failure.
TEST_P(DenseSolver, SolverObjectAsSundials) {
  const Case &c = GetParam();
  const sunindextype n = c.n;
  const std::vector<double> entries = entriesOf(c);
  N_Vector b = N_VNew_Serial(n, context_), ours = N_VClone(b), theirs = N_VClone(b);
  SUNMatrix ourMatrix = SUNDenseMatrix(n, n, context_), theirMatrix = SUNDenseMatrix(n, n, context_);
  std::memcpy(SUNDenseMatrix_Data(ourMatrix), entries.data(), entries.size() * sizeof(double));
  std::memcpy(SUNDenseMatrix_Data(theirMatrix), entries.data(), entries.size() * sizeof(double));
  for (sunindextype i = 0; i < n; ++i) N_VGetArrayPointer(b)[i] = 2.0 - 0.7 * i;
  SUNLinearSolver ourSolver = denseSolver(b, ourMatrix, context_);
  SUNLinearSolver theirSolver = SUNLinSol_Dense(b, theirMatrix, context_);
  ASSERT_TRUE(ourSolver && theirSolver);

  const int ourSetup = SUNLinSolSetup(ourSolver, ourMatrix);
  EXPECT_EQ(ourSetup, SUNLinSolSetup(theirSolver, theirMatrix));
  EXPECT_EQ(SUNLinSolLastFlag(ourSolver), SUNLinSolLastFlag(theirSolver));
  if (ourSetup == SUNLS_SUCCESS) {
    EXPECT_EQ(SUNLinSolSolve(ourSolver, ourMatrix, ours, b, 0), SUNLinSolSolve(theirSolver, theirMatrix, theirs, b, 0));
    EXPECT_TRUE(sameBits(N_VGetArrayPointer(ours), N_VGetArrayPointer(theirs), n));
  }

  SUNLinSolFree(ourSolver), SUNLinSolFree(theirSolver);
  SUNMatDestroy(ourMatrix), SUNMatDestroy(theirMatrix);
  N_VDestroy(b), N_VDestroy(ours), N_VDestroy(theirs);
}

// The matrix operations that CVODE's Newton setup uses: copy, c A + I, and
// a clone that has them too.
TEST_P(DenseSolver, MatrixOperationsAsSundials) {
  const Case &c = GetParam();
  const sunindextype n = c.n;
  const std::vector<double> entries = entriesOf(c);
  SUNMatrix ours = denseMatrix(n, context_), theirs = SUNDenseMatrix(n, n, context_);
  std::memcpy(SUNDenseMatrix_Data(ours), entries.data(), entries.size() * sizeof(double));
  std::memcpy(SUNDenseMatrix_Data(theirs), entries.data(), entries.size() * sizeof(double));
  SUNMatrix ourClone = SUNMatClone(ours), theirClone = SUNMatClone(theirs);
  ASSERT_EQ(SUNMatCopy(ours, ourClone), SUNMAT_SUCCESS);
  ASSERT_EQ(SUNMatCopy(theirs, theirClone), SUNMAT_SUCCESS);
  ASSERT_EQ(SUNMatScaleAddI(-0.37, ourClone), SUNMAT_SUCCESS);
  ASSERT_EQ(SUNMatScaleAddI(-0.37, theirClone), SUNMAT_SUCCESS);
  EXPECT_TRUE(sameBits(SUNDenseMatrix_Data(ourClone), SUNDenseMatrix_Data(theirClone), entries.size()));
  EXPECT_TRUE(sameBits(SUNDenseMatrix_Data(ours), entries.data(), entries.size()));
  SUNMatrix other = SUNDenseMatrix(n + 1, n, context_);
  EXPECT_EQ(SUNMatCopy(ourClone, other), SUNMAT_ILL_INPUT);
  SUNMatDestroy(other), SUNMatDestroy(ourClone), SUNMatDestroy(theirClone);
  SUNMatDestroy(ours), SUNMatDestroy(theirs);
}

INSTANTIATE_TEST_SUITE_P(Matrices, DenseSolver,
                         testing::Values(Case{"one", 1, {4.0}},
                                         // the largest magnitude below the diagonal is taken, the first of equals
                                         Case{"pivoting", 3, {1, -5, 5, 2, 1, 3, 0, 4, -2}},
                                         Case{"zeroPivot", 3, {1, 2, 3, 2, 4, 6, 0, 0, 1}},
                                         Case{"zeroColumn", 2, {0, 0, 1, 1}}, Case{"random6", 6, {}},
                                         Case{"random36", 36, {}}, Case{"random50", 50, {}}),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

}  // namespace
