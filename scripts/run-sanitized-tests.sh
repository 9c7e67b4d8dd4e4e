#!/usr/bin/env bash
# The whole test suite once more in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (${SANITIZE_BUILD_DIR:-build-sanitize}); any
# report ends its test with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFMU_SANITIZE=ON
cmake --build "$build" -j"$(nproc)"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -j"$(nproc)" --output-on-failure --timeout 900
