// The solver's entries: solve, then report a singular system. The report
// goes out as typed warnings of the runtime context, or, in a library whose
// traits ask for compact reports, as plain lines through printLine.
#include <cstring>

#include "library_traits.h"
#include "linear_solver.h"
#include "messages.h"

namespace {
constexpr int nameLimit = 140;

// Type 0 of the counted-text operations prints through printLine.
int typeFor(SolverReports reports) { return reports == SolverReports::contextWarnings ? 1 : 0; }

void say(int type, const char *text) {
  reportText(type, text, static_cast<int>(std::strlen(text)));
}

void listUndetermined(int type, int n, const double *x, const int *dependent,
                      const char *const *names) {
  if (names) {
    say(type, "... Variables which cannot be uniquely computed:");
    for (int i = 0; i < n; ++i) {
      if (dependent[i] != 1) continue;
      const char *name = names[i] ? names[i] : "";
      char text[nameLimit + 8];
      std::size_t length = std::strlen(name);
      bool cut = length > nameLimit;
      std::memcpy(text, name, cut ? nameLimit : length);
      std::strcpy(text + (cut ? nameLimit : length), cut ? "... = " : " = ");
      reportTextReal(type, text, &x[i], static_cast<int>(std::strlen(text)));
    }
  } else {
    say(type, "...    Variables X(i) which cannot be uniquely computed:");
    static const char indent[] = "...     ";
    for (int i = 0; i < n; ++i) {
      if (dependent[i] != 1) continue;
      int index = i + 1;
      printTextInteger(indent, &index, static_cast<int>(sizeof indent - 1));
    }
  }
}
}  // namespace

int solveLinearSystemReportAs(SolverReports reports, const int *systemNumber, const int *solveMode,
                              const double *A, const int *lda, const int *n, double *b,
                              const double *time, const int *printFlag, const int *printLevel,
                              double *realWork, int *integerWork, int *factorStatus,
                              const char *const *names, int *errorWord, const int *options) {
  if (!systemNumber || !n || !time || !printFlag || !printLevel || !integerWork || !errorWord)
    modelFatalError("Linear system of equations: an argument of the solver is missing");
  *errorWord = 0;
  const double tol = options && options[0] ? solverRelaxedTolerance : solverTolerance;
  int *dependent = integerWork + (*n > 0 ? *n : 0) + 1;
  int result = solveSolved;
  solveLinearSystemCore(solveMode, A, lda, n, b, &tol, integerWork, realWork, dependent,
                        factorStatus, &result, systemNumber, names, options);

  const char *header;
  if (result == solveMinimumNorm) {
    if (*printFlag != 1 || *printLevel < 80) return 0;
    header = "... System of equations is singular at Time = ";
  } else if (result == solveRejected) {
    header = "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = ";
  } else {
    return 0;
  }

  const int type = typeFor(reports);
  static const char numberText[] = "...    Linear system of equations number = ";
  reportTextReal(type, header, time, static_cast<int>(std::strlen(header)));
  reportTextInteger(type, numberText, systemNumber, static_cast<int>(sizeof numberText - 1));
  listUndetermined(type, *n, b, dependent, names);
  if (result == solveMinimumNorm) {
    say(type, "... Simulation continues with minimum norm solution.");
  } else {
    say(type, "... NOT ACCEPTING SINCE TOO LARGE RESDIUAL");
    *errorWord = 1;
  }
  return 0;
}

int solveLinearSystemReport(const int *systemNumber, const int *solveMode, const double *A,
                            const int *lda, const int *n, double *b, const double *time,
                            const int *printFlag, const int *printLevel, double *realWork,
                            int *integerWork, int *factorStatus, const char *const *names,
                            int *errorWord, const int *options) {
  constexpr SolverReports reports =
      LibraryTraits::compactSolverReports ? SolverReports::printedLines : SolverReports::contextWarnings;
  return solveLinearSystemReportAs(reports, systemNumber, solveMode, A, lda, n, b, time, printFlag,
                                   printLevel, realWork, integerWork, factorStatus, names,
                                   errorWord, options);
}

int solveLinearSystem(const int *systemNumber, const int *solveMode, const double *A,
                      const int *lda, const int *n, double *b, const double *time,
                      const int *printFlag, const int *printLevel, double *realWork,
                      int *integerWork, int *factorStatus, const char *const *names,
                      int *errorWord) {
  return solveLinearSystemReport(systemNumber, solveMode, A, lda, n, b, time, printFlag, printLevel,
                                 realWork, integerWork, factorStatus, names, errorWord, nullptr);
}
