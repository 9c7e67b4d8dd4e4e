#!/usr/bin/env bash
# Installs what the build needs and builds everything into ${BUILD_DIR:-build}:
# first the 32-bit tree in its folder linux32, then the x86-64 tree, whose
# FMUs carry the 32-bit libraries too.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
./scripts/build-32.sh "$build/linux32"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFMU_LINUX32_TREE="$(cd "$build/linux32" && pwd)"
cmake --build "$build" -j"$(nproc)"
