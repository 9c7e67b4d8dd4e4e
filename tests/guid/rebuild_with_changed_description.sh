#!/usr/bin/env bash
# Usage: rebuild_with_changed_description.sh <source root> <packed Ambrell.fmu> <generator>
# Builds Ambrell a second time, from a copy of the sources whose description
# template differs in one variable's description, and checks that the second
# build's GUID differs from the first's and is the one its library carries.
set -euo pipefail
root=$1 first_fmu=$2 generator=$3
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/src"
cp -r "$root"/{CMakeLists.txt,cmake,source,fmi,models,platform,matlab} "$scratch/src/"
template=$scratch/src/models/drivetrain/modelDescription.xml.in
sed -i 's/description="Driving torque"/description="Driving torque on inertia1"/' "$template"
if cmp -s "$template" "$root/models/drivetrain/modelDescription.xml.in"; then
  echo "the template was not changed"
  exit 1
fi
cmake -S "$scratch/src" -B "$scratch/build" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
  -DFMU_BUILD_TESTS=OFF -DFMU_BUILD_BENCH=OFF -DFMU_BUILD_MATLAB=OFF > "$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/build" --target Ambrell_fmu > "$scratch/build.log" 2>&1 ||
  { tail -50 "$scratch/build.log"; exit 1; }
first=$("$here/check_packed_guid.sh" "$first_fmu" "$root/models/drivetrain/modelDescription.xml.in")
second=$("$here/check_packed_guid.sh" "$scratch/build/fmu/Ambrell.fmu" "$template")
if [ "$first" = "$second" ]; then
  echo "both builds have the GUID $first"
  exit 1
fi
echo "first build $first, changed description $second"
