#!/usr/bin/env bash
# The main job: installs what the build needs, builds the model libraries and
# the MATLAB-side MEX files, packs every model as an FMU under build/fmu and
# runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
echo "FMUs packed in $build/fmu:"
ls -1 "$build"/fmu/*.fmu
if [ -x "$build/tests/host/fmu_demo" ]; then
  for fmu in "$build"/fmu/*.fmu; do "$build/tests/host/fmu_demo" "$fmu"; done
fi
