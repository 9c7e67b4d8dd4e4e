#include "dense_solver.h"

#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace fmihost {

sunindextype denseFactor(realtype **a, sunindextype n, sunindextype *pivots) {
  for (sunindextype k = 0; k < n; ++k) {
    realtype *colK = a[k];
    sunindextype l = k;
    for (sunindextype i = k + 1; i < n; ++i)
      if (std::fabs(colK[i]) > std::fabs(colK[l])) l = i;
    pivots[k] = l;
    if (colK[l] == 0) return k + 1;
    if (l != k)
      for (sunindextype j = 0; j < n; ++j) std::swap(a[j][l], a[j][k]);
    const realtype multiplier = 1 / colK[k];
    for (sunindextype i = k + 1; i < n; ++i) colK[i] *= multiplier;
    for (sunindextype j = k + 1; j < n; ++j) {
      realtype *colJ = a[j];
      const realtype akj = colJ[k];
      if (akj != 0)
        for (sunindextype i = k + 1; i < n; ++i) colJ[i] -= akj * colK[i];
    }
  }
  return 0;
}

void denseSolve(realtype **a, sunindextype n, const sunindextype *pivots, realtype *b) {
  for (sunindextype k = 0; k < n; ++k)
    if (pivots[k] != k) std::swap(b[k], b[pivots[k]]);
  for (sunindextype k = 0; k < n - 1; ++k) {
    const realtype *colK = a[k];
    const realtype bk = b[k];
    for (sunindextype i = k + 1; i < n; ++i) b[i] -= colK[i] * bk;
  }
  for (sunindextype k = n - 1; k > 0; --k) {
    const realtype *colK = a[k];
    b[k] /= colK[k];
    const realtype bk = b[k];
    for (sunindextype i = 0; i < k; ++i) b[i] -= colK[i] * bk;
  }
  b[0] /= a[0][0];
}

namespace {

SUNLinearSolverContent_Dense contentOf(SUNLinearSolver s) {
  return static_cast<SUNLinearSolverContent_Dense>(s->content);
}

int setup(SUNLinearSolver s, SUNMatrix A) {
  SUNLinearSolverContent_Dense c = contentOf(s);
  c->last_flag = denseFactor(SUNDenseMatrix_Cols(A), SUNDenseMatrix_Columns(A), c->pivots);
  return c->last_flag > 0 ? SUNLS_LUFACT_FAIL : SUNLS_SUCCESS;
}

int solve(SUNLinearSolver s, SUNMatrix A, N_Vector x, N_Vector b, realtype) {
  SUNLinearSolverContent_Dense c = contentOf(s);
  N_VScale(1, b, x);
  denseSolve(SUNDenseMatrix_Cols(A), SUNDenseMatrix_Columns(A), c->pivots, N_VGetArrayPointer(x));
  c->last_flag = SUNLS_SUCCESS;
  return SUNLS_SUCCESS;
}

// B := A, and A := c A + I, as the dense matrix's own operations.
int copy(SUNMatrix A, SUNMatrix B) {
  const sunindextype rows = SUNDenseMatrix_Rows(A), columns = SUNDenseMatrix_Columns(A);
  if (SUNMatGetID(B) != SUNMATRIX_DENSE || SUNDenseMatrix_Rows(B) != rows || SUNDenseMatrix_Columns(B) != columns)
    return SUNMAT_ILL_INPUT;
  std::copy_n(SUNDenseMatrix_Data(A), rows * columns, SUNDenseMatrix_Data(B));
  return SUNMAT_SUCCESS;
}

int scaleAddIdentity(realtype c, SUNMatrix A) {
  const sunindextype rows = SUNDenseMatrix_Rows(A), columns = SUNDenseMatrix_Columns(A);
  realtype *a = SUNDenseMatrix_Data(A);
  for (sunindextype j = 0; j < columns; ++j)
    for (sunindextype i = 0; i < rows; ++i) {
      a[j * rows + i] *= c;
      if (i == j) a[j * rows + i] += 1;
    }
  return SUNMAT_SUCCESS;
}

SUNMatrix withOwnOperations(SUNMatrix A);

// CVODE keeps the Jacobian in a clone: one with these operations too.
SUNMatrix clone(SUNMatrix A) {
  return withOwnOperations(SUNDenseMatrix(SUNDenseMatrix_Rows(A), SUNDenseMatrix_Columns(A), A->sunctx));
}

SUNMatrix withOwnOperations(SUNMatrix A) {
  if (A) {
    A->ops->clone = clone;
    A->ops->copy = copy;
    A->ops->scaleaddi = scaleAddIdentity;
  }
  return A;
}

}  // namespace

SUNMatrix denseMatrix(sunindextype n, SUNContext context) { return withOwnOperations(SUNDenseMatrix(n, n, context)); }

SUNLinearSolver denseSolver(N_Vector y, SUNMatrix A, SUNContext context) {
  SUNLinearSolver s = SUNLinSol_Dense(y, A, context);
  if (s) {
    s->ops->setup = setup;
    s->ops->solve = solve;
  }
  return s;
}

}  // namespace fmihost
