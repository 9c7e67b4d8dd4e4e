#!/usr/bin/env bash
# Usage: build-32.sh <build folder>
# Builds the 32-bit x86 tree (cmake/i386-toolchain.cmake): the 32-bit model
# libraries and the tests of what the architecture changes. scripts/build.sh
# calls it before the x86-64 build, which packs these libraries into the FMUs
# beside its own. Expects the packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/i386-toolchain.cmake"
cmake --build "$1" -j"$(nproc)"
