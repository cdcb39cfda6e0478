#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing for
# packages already there. With "bench" it adds what bench/compare runs against.
# Open MPI is only for the -DVANTOR_MPI=ON build, but CI builds that too and the
# packages are small, so they are always installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
  libopenblas-dev liblapacke-dev libboost-dev nlohmann-json3-dev
  qt6-base-dev qt6-svg-dev libgl-dev libqcustomplot-dev libqcustomplot2.1-qt6
  poppler-utils
  libexpat1-dev zlib1g-dev libssl-dev
  libopenmpi-dev openmpi-bin
  clang clang-format clang-tidy libclang-rt-14-dev
  xvfb xauth fonts-dejavu-core locales
)
if [[ "${1:-}" == bench ]]; then
  packages+=(hyperfine python3 python3-numpy python3-pandas r-base-core)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The tests of the regional decimal separator run under a locale whose separator
# is a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
