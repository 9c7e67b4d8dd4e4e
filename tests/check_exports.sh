#!/usr/bin/env bash
# Usage: check_exports.sh <library> <identifier> [extra symbol...]
# Fails unless the library's dynamic symbol table defines exactly the 24
# prefixed FMI functions and the extra symbols given.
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
