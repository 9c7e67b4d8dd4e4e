#!/usr/bin/env bash
# The main job: installs what the build needs, builds the model libraries and
# the MATLAB-side MEX files, packs every model as an FMU under build/fmu and
# runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
build=${BUILD_DIR:-build}
echo "FMUs packed in $build/fmu:"
ls -1 "$build"/fmu/*.fmu
