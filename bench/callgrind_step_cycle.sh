#!/usr/bin/env bash
# Instructions per integrator step cycle (fmiSetTime, fmiSetContinuousStates,
# fmiGetDerivatives) of each model, counted by callgrind, at the start and in
# the middle of its default run; also the part spent in the model's own
# equation chain (modelEquations, inclusive) and the rest, the FMI layer with
# the driver.
#   bench/callgrind_step_cycle.sh [model ...]     (default: all three)
# BUILD_DIR (default build) holds the probe; CYCLES (default 200) per count.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
probe=$build/bench/step_cycle_probe
cycles=${CYCLES:-200}
[ -x "$probe" ] || { echo "build $probe first (cmake --build $build --target step_cycle_probe)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is missing: scripts/install-deps.sh" >&2; exit 1; }
models=("$@")
[ ${#models[@]} -gt 0 ] || models=(Ambrell Drossit Velkoran)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-9s %-6s %12s %12s %12s\n' model phase "cycle" equations layer
for model in "${models[@]}"; do
  for phase in start middle; do
    file=$out/$model.$phase.out
    valgrind --tool=callgrind --toggle-collect=measuredStepCycles --callgrind-out-file="$file" \
      "$probe" "$model" "$phase" "$cycles" >/dev/null 2>"$out/log" || { cat "$out/log" >&2; exit 1; }
    total=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$file")
    equations=$(callgrind_annotate --inclusive=yes "$file" 2>/dev/null |
      awk '!found && /modelEquations\(/ { gsub(",", "", $1); print $1; found = 1 }')
    awk -v m="$model" -v p="$phase" -v t="$total" -v e="${equations:-0}" -v n="$cycles" \
      'BEGIN { printf "%-9s %-6s %12.0f %12.0f %12.0f\n", m, p, t / n, e / n, (t - e) / n }'
  done
done
