#!/usr/bin/env bash
# The main job: installs what the build needs, builds the model libraries and
# the MATLAB-side MEX files, packs every model as an FMU under build/fmu, then
# in octave-cli loads each FMU with Pindle, runs it as a Trasko block over its
# default experiment and writes <BlockName>_result.txt under build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/build.sh
build=$(cd "${BUILD_DIR:-build}" && pwd)
echo "FMUs packed in $build/fmu:"
ls -1 "$build"/fmu/*.fmu
mkdir -p "$build/demo"
cd "$build/demo"
echo "Running each FMU as a Trasko block (result files in $build/demo):"
# Octave's notice on leaving a session that loaded MEX files is noise here.
octave-cli --no-gui --norc --no-window-system --silent \
  --path "$build/mex" --path "$root/platform/toolbox" --path "$root/platform/simulink" \
  --path "$root/scripts" --eval "demo_blocks('$build/fmu')" \
  2> >(grep -v 'ignoring const execution_exception' >&2)
