// Argument errors of BLAS and LAPACK. The reference XERBLA stops the process,
// which would kill the host; this one (linked in its place, see
// cmake/lapack.cmake) reports, marks the evaluation failed and returns, and
// the routine then returns without doing its work.
#include "blas_lapack.h"
#include "c_locale.h"
#include "messages.h"
#include "model_contract.h"

namespace {
char pendingError[200];
bool errorPending = false;
}  // namespace

extern "C" void xerbla_(const char *routineName, const int *argumentIndex, std::size_t nameLength) {
  // The name is a blank-padded Fortran text without a terminating NUL.
  int length = 0;
  while (length < static_cast<int>(nameLength) && length < 32 && routineName[length] != ' ')
    ++length;
  snprintf_C(pendingError, sizeof pendingError,
             "BLAS/LAPACK routine %.*s: argument %d had an illegal value", length, routineName,
             *argumentIndex);
  errorPending = true;
  printLine(pendingError);
  modelStatus = 1;  // the equation chain turns it into QiErr 1
}

const char *takeLapackArgumentError() {
  if (!errorPending) return nullptr;
  errorPending = false;
  return pendingError;
}

void checkLapackArguments() {
  if (const char *text = takeLapackArgumentError()) modelFatalError(text);
}
