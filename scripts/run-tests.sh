#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test suite:
# the x86-64 tree's, then the 32-bit tree's, then the sanitized suite and the fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" -j"$(nproc)" --output-on-failure --timeout 600
ctest --test-dir "${BUILD_DIR:-build}/linux32" -j"$(nproc)" --output-on-failure --timeout 600
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
./scripts/run-sanitized-tests.sh
# The fuzz harnesses, each for about a minute on its seed corpus.
./scripts/run-fuzz.sh
