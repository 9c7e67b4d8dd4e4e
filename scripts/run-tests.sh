#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" -j"$(nproc)" --output-on-failure --timeout 600
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
./scripts/run-sanitized-tests.sh
# The fuzz harnesses, each for about a minute on its seed corpus.
./scripts/run-fuzz.sh
