#!/usr/bin/env bash
# leak_check.sh <valgrind log> <command...>
# Runs the command (octave-cli on a block test) under valgrind and fails
# when the command fails or when any memory error or lost block of the
# report has a frame in the block's code (matlab/block, platform/simulink,
# platform/windows). Octave's own leaks, and the records the toolbox's
# reader keeps for the life of the process, lie elsewhere. The MEX files
# are unloaded before the report, so their symbols are kept for it.
set -u
log=$1
shift
valgrind --leak-check=full --num-callers=50 --keep-debuginfo=yes --fullpath-after= \
  --log-file="$log" "$@" || exit 1
awk '
  /^==[0-9]+== $/ { if (inBlock) { print record; found = 1 } record = ""; inBlock = 0; next }
  /^==[0-9]+== / {
    record = record $0 "\n"
    if ($0 ~ /\/(matlab\/block|platform\/simulink|platform\/windows)\//) inBlock = 1
  }
  END { if (inBlock) { print record; found = 1 } exit found }
' "$log"
