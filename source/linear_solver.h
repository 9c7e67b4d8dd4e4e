// Dense linear systems A x = b of the generated models' mixed systems. A
// singular system gets its minimum-norm solution, with the variables that
// cannot be determined flagged; the factorisation of each system is kept
// between calls in the caller's work arrays. Arguments are passed by
// reference, as BLAS and LAPACK take theirs.
#pragma once

// factorStatus: the low two bits name the held factorisation, 0x100 and 0x200
// the equilibration scales applied to its rows and columns.
enum : int {
  factorNone = 0,
  factorLU = 1,
  factorQR = 2,
  factorKindMask = 0x3,
  factorRowsScaled = 0x100,
  factorColumnsScaled = 0x200,
};
// solveMode bits.
enum : int {
  solveModeAlwaysQR = 0x1,
  solveModeEquilibrate = 0x2,
};
// solveResult values.
enum : int {
  solveSolved = 0,
  solveMinimumNorm = 1,
  solveRejected = 2,
};
constexpr double solverTolerance = 2.220446049250313e-09;         // 2^-52 * 1e7
constexpr double solverRelaxedTolerance = 2.220446049250313e-05;  // 2^-52 * 1e11

// Work arrays: at least n*n + 6n doubles and 2n + 1 ints. Integer work:
// 1..n pivots or column permutation, n+1 the rank, n+2..2n+1 the flags of the
// variables that cannot be uniquely computed.
// options (or null): [0] non-zero relaxes the tolerance, [2] non-zero keeps
// the result from becoming "rejected". Returns 0; errorWord becomes 1 when the
// solution was rejected.
int solveLinearSystemReport(const int *systemNumber, const int *solveMode, const double *A,
                            const int *lda, const int *n, double *b, const double *time,
                            const int *printFlag, const int *printLevel, double *realWork,
                            int *integerWork, int *factorStatus, const char *const *names,
                            int *errorWord, const int *options);
int solveLinearSystem(const int *systemNumber, const int *solveMode, const double *A,
                      const int *lda, const int *n, double *b, const double *time,
                      const int *printFlag, const int *printLevel, double *realWork,
                      int *integerWork, int *factorStatus, const char *const *names,
                      int *errorWord);

// The numerical work: solveResult is one of solveSolved, solveMinimumNorm,
// solveRejected.
void solveLinearSystemCore(const int *solveMode, const double *A, const int *lda, const int *n,
                           double *b, const double *tol, int *pivots, double *realWork,
                           int *dependent, int *factorStatus, int *solveResult,
                           const int *systemNumber, const char *const *names, const int *options);

// Where the singular-system report goes: warnings of the typed context
// channel, or plain lines through printLine (the compact flavour, selected
// per library by LibraryTraits::compactSolverReports).
enum class SolverReports { contextWarnings, printedLines };
int solveLinearSystemReportAs(SolverReports reports, const int *systemNumber, const int *solveMode,
                              const double *A, const int *lda, const int *n, double *b,
                              const double *time, const int *printFlag, const int *printLevel,
                              double *realWork, int *integerWork, int *factorStatus,
                              const char *const *names, int *errorWord, const int *options);
