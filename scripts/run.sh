#!/usr/bin/env bash
# Installs what is missing, builds the programs, and runs one: the window when a
# display is available, otherwise the command line on the tabbed example. Only
# the window, the command line and the plotting module that vantor-pca loads for
# --plots are built, so a first run does not wait for the tests (scripts/test.sh
# builds and runs those).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target vantor vantor-pca vantor_plot_files
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x build/release/ui/vantor ]]; then
  exec build/release/ui/vantor "$@"
fi
exec build/release/cli/vantor-pca "$@" examples/ions.dat
