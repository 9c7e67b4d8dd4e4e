#!/usr/bin/env bash
# Usage: check_fmu_binaries.sh <fmu> <identifier> <platform folder...>
# Fails unless the FMU holds binaries/<folder>/<identifier>.so for exactly
# the folders given, each an ELF shared object of its folder's architecture
# (linux64: 64-bit x86-64, linux32: 32-bit Intel 80386).
set -euo pipefail
fmu=$1 identifier=$2
shift 2
listed=$(unzip -Z1 "$fmu" | grep -E '^binaries/[^/]+/[^/]+$' | sort)
expected=$(for folder in "$@"; do echo "binaries/$folder/$identifier.so"; done | sort)
if [ "$listed" != "$expected" ]; then
  echo "$fmu holds"; echo "$listed"; echo "expected"; echo "$expected"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for folder in "$@"; do
  case $folder in
    linux64) want="ELF64 Advanced Micro Devices X86-64" ;;
    linux32) want="ELF32 Intel 80386" ;;
    *) echo "no architecture known for $folder"; exit 1 ;;
  esac
  unzip -p "$fmu" "binaries/$folder/$identifier.so" > "$scratch/lib.so"
  header=$(readelf -h "$scratch/lib.so")
  got="$(awk '/Class:/ {print $2}' <<<"$header") $(sed -n 's/^ *Machine: *//p' <<<"$header")"
  type=$(awk '/Type:/ {print $2}' <<<"$header")
  if [ "$got" != "$want" ] || [ "$type" != DYN ]; then
    echo "binaries/$folder/$identifier.so is $got ($type), expected $want (DYN)"
    exit 1
  fi
done
