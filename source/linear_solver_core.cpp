// The numerical work of the dense solver: LU with a condition estimate, and
// for singular or ill-conditioned systems the rank-revealing QR of the
// classic minimum-norm least-squares method (column pivoting, incremental
// condition estimation, complete orthogonal factorisation). Every argument
// is checked before the first BLAS or LAPACK call, so none of them ever sees
// an illegal value.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "blas_lapack.h"
#include "c_locale.h"
#include "linear_solver.h"
#include "messages.h"

namespace {
constexpr double machineEpsilon = 2.220446049250313e-16;  // 2^-52
const int one = 1;

// Views into the caller's real work array (n*n + 6n doubles).
struct Work {
  double *copy;      // the factorised copy of A, leading dimension n
  double *tau;       // QR reflector factors; LU: 4n of condition-estimate work
  double *tauZ;      // reflectors of the trapezoidal reduction; QR work (3n)
  double *first;     // condition vector of the smallest value, later the residual
  double *second;    // condition vector of the largest value, later the saved b
  double *rowScale;  // R
  double *colScale;  // C
};

Work viewsOf(double *w, int n) {
  long long nn = static_cast<long long>(n) * n;
  return {w, w + nn, w + nn + n, w + nn + 2 * n, w + nn + 3 * n, w + nn + 4 * n, w + nn + 5 * n};
}

struct Call {
  const double *A;
  int lda;
  int n;
  double *b;
  double tol;
  int *pivots;     // n pivots or permutation, then the rank
  int *dependent;  // n flags
  int *factorStatus;
  int *solveResult;
  long systemNumber;
  const char *const *names;
  bool keepAccepted;  // options[2]: never reject
  Work w;
};

bool nonFinite(double x) { return std::isnan(x) || std::fabs(x) >= DBL_MAX; }

void checkArguments(const int *solveMode, const double *A, const int *lda, const int *n,
                    const double *b, const double *tol, const int *pivots, const double *realWork,
                    const int *dependent, const int *factorStatus, const int *solveResult,
                    const int *systemNumber) {
  if (!solveMode || !A || !lda || !n || !b || !tol || !pivots || !realWork || !dependent ||
      !factorStatus || !solveResult || !systemNumber)
    modelFatalError("Linear system of equations: an argument of the solver is missing");
  long long size = *n, leading = *lda;
  if (size < 0 || leading < (size > 1 ? size : 1) || size * size + 6 * size > INT_MAX ||
      leading * size > INT_MAX)
    modelFormatError(
        "Linear system of equations number %d: size %d and leading dimension %d do not fit",
        *systemNumber, *n, *lda);
  int kind = *factorStatus & factorKindMask;
  int rest = *factorStatus & ~(factorKindMask | factorRowsScaled | factorColumnsScaled);
  if (*factorStatus != factorNone && (rest != 0 || (kind != factorLU && kind != factorQR)))
    modelFormatError("Linear system of equations number %d: unknown factorisation status %d",
                     *systemNumber, *factorStatus);
}

// A held factorisation whose pivots or rank were overwritten would make the
// solve read outside the arrays.
void checkHeldFactors(const Call &c) {
  bool sound = true;
  for (int i = 0; i < c.n; ++i) sound = sound && c.pivots[i] >= 1 && c.pivots[i] <= c.n;
  if ((*c.factorStatus & factorKindMask) == factorQR)
    sound = sound && c.pivots[c.n] >= 0 && c.pivots[c.n] <= c.n;
  if (!sound)
    modelFormatError("Linear system of equations number %ld: the held factorisation is damaged",
                     c.systemNumber);
}

void reportNonFiniteRhs(const Call &c) {
  char line[200];
  for (int i = 0; i < c.n; ++i)
    if (nonFinite(c.b[i])) {
      snprintf_C(line, sizeof line, "Rhs component %ld of system %ld is %e", i + 1L, c.systemNumber,
                 c.b[i]);
      printLine(line);
    }
}

int scalesFromEquilibration(char equed) {
  switch (equed) {
    case 'B':
      return factorRowsScaled | factorColumnsScaled;
    case 'C':
      return factorColumnsScaled;
    case 'R':
      return factorRowsScaled;
    default:
      return 0;
  }
}

void copyMatrix(const Call &c) {
  for (int j = 0; j < c.n; ++j)
    std::memcpy(c.w.copy + static_cast<long long>(j) * c.n, c.A + static_cast<long long>(j) * c.lda,
                sizeof(double) * static_cast<unsigned>(c.n));
}

struct Equilibration {
  bool found = false;   // DGEEQU succeeded
  bool failed = false;  // a zero row or column
  double rowcnd = 0, colcnd = 0, amax = 0;
};

int scaleCopy(const Call &c, const Equilibration &e) {
  char equed = 'N';
  dlaqge_(&c.n, &c.n, c.w.copy, &c.n, c.w.rowScale, c.w.colScale, &e.rowcnd, &e.colcnd, &e.amax,
          &equed, 1);
  checkLapackArguments();
  return scalesFromEquilibration(equed);
}

// The rank of the leading triangle of the QR by incremental condition
// estimation. The estimate goes on past the rank decided by tol until the
// columns fall below machine precision; where it stopped is the rank a
// restart may use.
int estimateRank(const Call &c, int *retryRank) {
  const double *R = c.w.copy;
  int n = c.n;
  if (R[0] == 0.0) return 0;
  double *xmin = c.w.first, *xmax = c.w.second;
  xmin[0] = xmax[0] = 1.0;
  double smin = std::fabs(R[0]), smax = smin;
  int rank = 1, i;
  const int jobSmallest = 2, jobLargest = 1;
  for (i = 1; i <= n - 1; ++i) {
    const double *column = R + static_cast<long long>(i) * n;
    double sminpr, smaxpr, s1, c1, s2, c2;
    dlaic1_(&jobSmallest, &i, xmin, &smin, column, &column[i], &sminpr, &s1, &c1);
    dlaic1_(&jobLargest, &i, xmax, &smax, column, &column[i], &smaxpr, &s2, &c2);
    checkLapackArguments();
    if (sminpr < machineEpsilon * smaxpr) break;
    if (i == rank && c.tol * smaxpr <= sminpr) ++rank;
    for (int k = 0; k < i; ++k) {
      xmin[k] *= s1;
      xmax[k] *= s2;
    }
    xmin[i] = c1;
    xmax[i] = c2;
    smin = sminpr;
    smax = smaxpr;
  }
  *retryRank = i;
  return rank;
}

void factorise(const Call &c, int solveMode, int *retryRank) {
  const int n = c.n;
  int info = 0;
  copyMatrix(c);
  Equilibration e;
  int scales = 0;
  if (solveMode & solveModeEquilibrate) {
    dgeequ_(&n, &n, c.A, &c.lda, c.w.rowScale, c.w.colScale, &e.rowcnd, &e.colcnd, &e.amax, &info);
    checkLapackArguments();
    e.found = info == 0;
    e.failed = info != 0;
    if (e.found) scales = scaleCopy(c, e);
  }

  bool luTried = false;
  if (!(solveMode & solveModeAlwaysQR) && !e.failed) {
    luTried = true;
    double anorm = dlange_("1", &n, &n, c.w.copy, &n, c.w.tau, 1);
    dgetrf_(&n, &n, c.w.copy, &n, c.pivots, &info);
    checkLapackArguments();
    if (info == 0) {
      double rcond = 0.0;
      dgecon_("1", &n, c.w.copy, &n, &anorm, &rcond, c.w.tau, c.dependent, &info, 1);
      checkLapackArguments();
      if (rcond > c.tol) {
        *c.factorStatus = scales | factorLU;
        return;
      }
    }
  }

  if (luTried || e.failed) {
    copyMatrix(c);
    if (e.found) scaleCopy(c, e);
  }
  for (int i = 0; i < n; ++i) c.pivots[i] = 0;  // every column free to move
  dgeqpf_(&n, &n, c.w.copy, &n, c.pivots, c.w.tau, c.w.tauZ, &info);
  checkLapackArguments();
  int rank = *retryRank > 0 ? *retryRank : estimateRank(c, retryRank);
  if (rank > 0 && rank < n) {
    dtzrqf_(&rank, &n, c.w.copy, &n, c.w.tauZ, &info);
    checkLapackArguments();
  }
  *c.factorStatus = scales | factorQR;
  c.pivots[n] = rank;
}

// x from the held factors; for the QR the flags mark the variables that the
// minimum-norm solution leaves undetermined.
void solveWithFactors(const Call &c) {
  const int n = c.n;
  const int status = *c.factorStatus;
  int info = 0;
  if (status & factorRowsScaled)
    for (int i = 0; i < n; ++i) c.b[i] *= c.w.rowScale[i];

  if ((status & factorKindMask) == factorLU) {
    dgetrs_("No transpose", &n, &one, c.w.copy, &n, c.pivots, c.b, &n, &info, 12);
    checkLapackArguments();
    for (int i = 0; i < n; ++i) c.dependent[i] = 0;
  } else {
    const int rank = c.pivots[n];
    *c.solveResult = rank >= n ? solveSolved : solveMinimumNorm;
    dorm2r_("Left", "Transpose", &n, &one, &n, c.w.copy, &n, c.w.tau, c.b, &n, c.w.first, &info, 4,
            9);
    checkLapackArguments();
    for (int i = rank; i < n; ++i) c.b[i] = 0.0;
    if (rank > 0) {
      const double unit = 1.0;
      dtrsm_("Left", "Upper", "No transpose", "Non-unit", &rank, &one, &unit, c.w.copy, &n, c.b, &n,
             4, 5, 12, 8);
      checkLapackArguments();
      if (rank < n) {
        const int rows = n - rank + 1;
        for (int i = 0; i < rank; ++i)
          dlatzm_("Left", &rows, &one, c.w.copy + i + static_cast<long long>(rank) * n, &n,
                  &c.w.tauZ[i], &c.b[i], &c.b[rank], &n, c.w.first, 4);
        checkLapackArguments();
      }
    }
    // Undo the column permutation: x(p(k)) := y(k), the flags moved along.
    std::memcpy(c.w.first, c.b, sizeof(double) * static_cast<unsigned>(n));
    for (int k = 0; k < n; ++k) {
      c.b[c.pivots[k] - 1] = c.w.first[k];
      c.dependent[c.pivots[k] - 1] = k >= rank;
    }
  }

  if (status & factorColumnsScaled)
    for (int i = 0; i < n; ++i) c.b[i] *= c.w.colScale[i];
}

enum class ResidualOutcome { accepted, rejected, restart };

ResidualOutcome checkResidual(const Call &c, int rank, int retryRank) {
  const int n = c.n;
  const double minusOne = -1.0, unit = 1.0;
  double *r = c.w.first;
  dcopy_(&n, c.w.second, &one, r, &one);
  dgemv_("N", &n, &n, &minusOne, c.A, &c.lda, c.b, &one, &unit, r, &one, 1);
  checkLapackArguments();
  ResidualOutcome outcome = ResidualOutcome::accepted;
  char line[200];
  for (int i = 0; i < n; ++i) {
    if (std::fabs(r[i]) <= c.tol) continue;  // a NaN residual is too large as well
    if (rank < retryRank) return ResidualOutcome::restart;
    snprintf_C(line, sizeof line, "Residual component %ld of system %ld is %e", i + 1L,
               c.systemNumber, r[i]);
    printLine(line);
    outcome = ResidualOutcome::rejected;
  }
  return outcome;
}

// A non-finite solution is rejected on every path; its components are
// flagged so that the report names them.
bool checkSolution(const Call &c) {
  bool sound = true;
  char line[400];
  for (int i = 0; i < c.n; ++i) {
    if (!nonFinite(c.b[i])) continue;
    sound = false;
    c.dependent[i] = 1;
    if (c.names) {
      const char *name = c.names[i] ? c.names[i] : "";
      snprintf_C(line, sizeof line, "In system %ld %.140s%s = %e", c.systemNumber, name,
                 std::strlen(name) > 140 ? "..." : "", c.b[i]);
    } else {
      snprintf_C(line, sizeof line, "Solution component %ld of system %ld is %e", i + 1L,
                 c.systemNumber, c.b[i]);
    }
    printLine(line);
  }
  return sound;
}
}  // namespace

void solveLinearSystemCore(const int *solveMode, const double *A, const int *lda, const int *n,
                           double *b, const double *tol, int *pivots, double *realWork,
                           int *dependent, int *factorStatus, int *solveResult,
                           const int *systemNumber, const char *const *names, const int *options) {
  checkArguments(solveMode, A, lda, n, b, tol, pivots, realWork, dependent, factorStatus,
                 solveResult, systemNumber);
  *solveResult = solveSolved;
  if (*n == 0) return;
  Call c = {.A = A,
            .lda = *lda,
            .n = *n,
            .b = b,
            .tol = *tol,
            .pivots = pivots,
            .dependent = dependent,
            .factorStatus = factorStatus,
            .solveResult = solveResult,
            .systemNumber = *systemNumber,
            .names = names,
            .keepAccepted = options && options[2] != 0,
            .w = viewsOf(realWork, *n)};

  int retryRank = 0;
  bool restarted = false;
  for (;;) {
    *solveResult = solveSolved;
    reportNonFiniteRhs(c);
    if (*factorStatus == factorNone)
      factorise(c, *solveMode, &retryRank);
    else
      checkHeldFactors(c);

    bool qr = (*factorStatus & factorKindMask) == factorQR;
    int rank = qr ? pivots[c.n] : c.n;
    // A rank-deficient solution, and the full-rank one of a restart, must
    // reproduce b: keep b for the residual.
    bool residualCheck = qr && (rank < c.n || restarted);
    if (residualCheck) std::memcpy(c.w.second, b, sizeof(double) * static_cast<unsigned>(c.n));
    solveWithFactors(c);

    if (residualCheck) {
      ResidualOutcome outcome = checkResidual(c, rank, retryRank);
      if (outcome == ResidualOutcome::restart) {
        std::memcpy(b, c.w.second, sizeof(double) * static_cast<unsigned>(c.n));
        *factorStatus = factorNone;
        restarted = true;
        continue;
      }
      if (outcome == ResidualOutcome::rejected && !c.keepAccepted) *solveResult = solveRejected;
    }
    if (!checkSolution(c) && !c.keepAccepted) *solveResult = solveRejected;
    return;
  }
}
