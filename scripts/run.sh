#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program: the window when a
# display is available, otherwise the command line on the tabbed example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" && -x build/release/ui/vantor ]]; then
  exec build/release/ui/vantor "$@"
fi
exec build/release/cli/vantor-pca "$@" examples/ions.dat
