#!/usr/bin/env bash
# Renders the main window under Xvfb after "Read data" of a data file and
# "Calculate", and saves it as docs/window.png (or the path given second).
# The data file is copied to a scratch folder first, so its report is written
# there and not into the source tree.
# Usage: scripts/screenshot-window.sh [DATA_FILE] [OUTPUT_PNG]
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-examples/ions.dat}
output=${2:-docs/window.png}
build_dir=${VANTOR_BUILD_DIR:-build/release}

if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target vantor_window_shot >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$data" "$scratch/"
mkdir -p "$(dirname "$output")"
output_abs="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
shot="$(cd "$build_dir" && pwd)/tests/ui/vantor_window_shot"

# The regional settings of the picture: "." as decimal separator.
(cd "$scratch" && LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1024x768x24" \
  "$shot" "$(basename "$data")" "$output_abs")
echo "wrote $output"
