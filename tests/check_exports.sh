#!/usr/bin/env bash
# Usage: check_exports.sh <library> <identifier> [extra symbol...]
# Fails unless the library's dynamic symbol table defines exactly the 24
# prefixed FMI functions and the extra symbols given, and unless BLAS and
# LAPACK are linked in: no Fortran-named symbol (daxpy_, ...) left undefined,
# no BLAS, LAPACK or Fortran runtime library needed.
set -euo pipefail
library=$1 identifier=$2
shift 2
expected=$(
  for fn in fmiGetModelTypesPlatform fmiGetVersion fmiInstantiateModel fmiFreeModelInstance \
            fmiSetDebugLogging fmiSetTime fmiSetContinuousStates fmiCompletedIntegratorStep \
            fmiSetReal fmiSetInteger fmiSetBoolean fmiSetString fmiInitialize \
            fmiGetDerivatives fmiGetEventIndicators fmiGetReal fmiGetInteger fmiGetBoolean \
            fmiGetString fmiEventUpdate fmiGetContinuousStates fmiGetNominalContinuousStates \
            fmiGetStateValueReferences fmiTerminate; do
    echo "${identifier}_${fn}"
  done
  for extra in "$@"; do echo "$extra"; done
)
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | grep -v '^$')
if ! diff <(sort <<<"$expected") <(sort <<<"$actual"); then
  echo "exports of $library differ from the expected list (< expected, > actual)"
  exit 1
fi

fortran=$(nm -D --undefined-only "$library" | awk '{print $2}' | grep -E '^([a-z][a-z0-9]*_|_gfortran.*)(@.*)?$' || true)
if [ -n "$fortran" ]; then
  echo "$library leaves BLAS/LAPACK symbols undefined:"
  echo "$fortran"
  exit 1
fi
needed=$(readelf -d "$library" | grep NEEDED | grep -E 'blas|lapack|gfortran' || true)
if [ -n "$needed" ]; then
  echo "$library needs a shared BLAS/LAPACK:"
  echo "$needed"
  exit 1
fi
