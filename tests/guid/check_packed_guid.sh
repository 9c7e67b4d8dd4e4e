#!/usr/bin/env bash
# Usage: check_packed_guid.sh <fmu> <description template>
# Fails unless the FMU's description carries a GUID in the 38-character
# braces form that is the first 128 bits of the template's SHA-256 (as
# sha256sum computes it), and every library in the FMU carries that GUID.
set -euo pipefail
fmu=$1 template=$2
guid=$(unzip -p "$fmu" modelDescription.xml | sed -n 's/^ *guid="\([^"]*\)".*/\1/p')
if ! [[ $guid =~ ^\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\}$ ]]; then
  echo "$fmu: GUID \"$guid\" is not in the braces form"
  exit 1
fi
h=$(sha256sum "$template" | cut -c1-32)
want="{${h:0:8}-${h:8:4}-${h:12:4}-${h:16:4}-${h:20:12}}"
if [ "$guid" != "$want" ]; then
  echo "$fmu: GUID $guid, expected $want from $template"
  exit 1
fi
libraries=$(unzip -Z1 "$fmu" | grep -E '^binaries/[^/]+/[^/]+\.so$')
[ -n "$libraries" ] || { echo "$fmu holds no library"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for lib in $libraries; do
  unzip -p "$fmu" "$lib" > "$scratch/lib.so"
  if ! grep -aqF "$guid" "$scratch/lib.so"; then
    echo "$fmu: $lib does not carry $guid"
    exit 1
  fi
done
echo "$guid"
