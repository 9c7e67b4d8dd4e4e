// CVODE's dense matrix and direct solver for the Newton iteration, with the
// matrix's copy and shift (c A + I) and the solver's LU factorisation and
// solve done here: the same arithmetic in the same order (so the same
// results to the last bit), but compiled with the host's optimisation,
// which the distribution's SUNDIALS library is built without.
#pragma once

#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>
#include <sundials/sundials_nvector.h>

namespace fmihost {

// As SUNDenseMatrix(n, n, context) and SUNLinSol_Dense(y, A, context);
// null when they cannot be created.
SUNMatrix denseMatrix(sunindextype n, SUNContext context);
SUNLinearSolver denseSolver(N_Vector y, SUNMatrix A, SUNContext context);

// The factorisation and the solve on column arrays a[j][i] of an n x n
// matrix, as SUNDIALS' dense routines: partial pivoting by the first
// largest magnitude, rows swapped whole. denseFactor returns 0, or k + 1
// when the k-th pivot is zero.
sunindextype denseFactor(realtype **a, sunindextype n, sunindextype *pivots);
void denseSolve(realtype **a, sunindextype n, const sunindextype *pivots, realtype *b);

}  // namespace fmihost
