#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang into
# ${FUZZ_BUILD_DIR:-build-fuzz} and runs each for ${FUZZ_SECONDS:-60} seconds,
# all at once, on a scratch copy of its seed corpus (tests/fuzz/corpus). A
# crash, a sanitizer report, a leak or a failed harness check fails the run;
# the input that caused it is left in <build>/fuzz-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/install-deps.sh
build=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
harnesses=(Ambrell Drossit Velkoran fmu_archive model_description)

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFMU_BUILD_FUZZ=ON -DFMU_BUILD_TESTS=OFF -DFMU_BUILD_BENCH=OFF -DFMU_BUILD_MATLAB=OFF
cmake --build "$build" -j"$(nproc)" --target "${harnesses[@]/#/fuzz_}"

build=$(cd "$build" && pwd)
runs=$build/fuzz-runs
artifacts=$build/fuzz-artifacts
rm -rf "$runs"
mkdir -p "$runs" "$artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$runs/$h/corpus" "$runs/$h/tmp"
  # New inputs go to the scratch corpus; the seeds in the repository stay as they are.
  (cd "$runs/$h" && TMPDIR="$runs/$h/tmp" exec "$build/tests/fuzz/fuzz_$h" \
     -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
     -artifact_prefix="$artifacts/$h-" corpus "$root/tests/fuzz/corpus/$h" \
     >"$runs/$h/log" 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$h: no failure in ${seconds}s"
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$runs/$h/log" | sed 's/^/  /'
  else
    failed=1
    echo "fuzz_$h: FAILED (log: $runs/$h/log)"
    tail -n 60 "$runs/$h/log"
  fi
done
exit "$failed"
