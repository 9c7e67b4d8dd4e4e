#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need,
# with the i386 ones of the 32-bit tree (the i386 architecture is added to
# dpkg first). Runs apt-get directly as root, through sudo otherwise; skips
# the install when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  gfortran libblas-dev liblapack-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsundials-dev
  libzip-dev libexpat1-dev
  octave liboctave-dev
  locales zip unzip binutils
  valgrind
  clang libclang-rt-14-dev  # libFuzzer and its sanitizer runtime, for the fuzz harnesses
  # The 32-bit tree: -m32, the static reference BLAS/LAPACK, GoogleTest, the
  # test host's libraries and the CVODE runtime (libsundials-dev itself is
  # not multi-arch; the 32-bit host uses its headers).
  g++-multilib
  liblapack-dev:i386 libblas-dev:i386 libgtest-dev:i386
  libsundials-cvode6:i386 libzip-dev:i386 libexpat1-dev:i386
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || "${as_root[@]}" dpkg --add-architecture i386
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
