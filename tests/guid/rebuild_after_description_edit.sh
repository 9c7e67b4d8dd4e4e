#!/usr/bin/env bash
# Usage: rebuild_after_description_edit.sh <source root> <generator>
# Builds Drossit, whose FMU carries a 32-bit library beside the x86-64 one,
# as scripts/build.sh does (the 32-bit tree first) from a copy of the
# sources; then edits its description template and rebuilds the x86-64 tree
# alone, as a developer does after an edit. The FMU must get a new GUID, and
# both of its libraries must carry it.
set -euo pipefail
root=$1 generator=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/src"
cp -r "$root"/{CMakeLists.txt,cmake,source,fmi,models,platform,matlab} "$scratch/src/"
options=(-G "$generator" -DCMAKE_BUILD_TYPE=Release -DFMU_BUILD_TESTS=OFF -DFMU_BUILD_BENCH=OFF
         -DFMU_BUILD_MATLAB=OFF)
run() {
  "$@" > "$scratch/step.log" 2>&1 || { tail -50 "$scratch/step.log"; exit 1; }
}
run cmake -S "$scratch/src" -B "$scratch/linux32" "${options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$scratch/src/cmake/i386-toolchain.cmake"
run cmake --build "$scratch/linux32" --target Drossit
run cmake -S "$scratch/src" -B "$scratch/build" "${options[@]}" -DFMU_LINUX32_TREE="$scratch/linux32"
run cmake --build "$scratch/build" --target Drossit_fmu
template=$scratch/src/models/clutches/modelDescription.xml.in
fmu=$scratch/build/fmu/Drossit.fmu
first=$("$here/check_packed_guid.sh" "$fmu" "$template") || { echo "$first"; exit 1; }

sed -i 's/description="Angular velocity of J1"/description="Angular velocity of the first inertia J1"/' "$template"
if cmp -s "$template" "$root/models/clutches/modelDescription.xml.in"; then
  echo "the template was not changed"
  exit 1
fi
run cmake --build "$scratch/build" --target Drossit_fmu
second=$("$here/check_packed_guid.sh" "$fmu" "$template") || { echo "$second"; exit 1; }
if [ "$first" = "$second" ]; then
  echo "the edited description kept the GUID $first"
  exit 1
fi
echo "built $first, after the edit $second"
