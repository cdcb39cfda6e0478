#!/usr/bin/env bash
# Makes the pictures of the score images in docs/IMAGING.md: vantor-pca's
# --plots of the phantom of scripts/image-phantom.py (60 x 40 pixels of 20 x
# 30 µm: a disc, a band and an unmeasured corner) and of the format's official
# continuous example (3 x 3 pixels of 100 µm, in ../shared/data/imzml when
# it is there), exported at 85 mm as PDF and rendered to PNG as a reader of
# the paper sees them. Needs poppler-utils (scripts/install-deps.sh).
# Usage: scripts/images-doc.sh [OUTPUT_FOLDER]   (default docs/figures)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/figures}
build_dir=${VANTOR_BUILD_DIR:-build/release}
dpi=${VANTOR_FIGURES_DPI:-200}
examples=${VANTOR_IMZML_EXAMPLES:-../shared/data/imzml}

if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target vantor-pca vantor_plot_files >/dev/null
cli="$build_dir/cli/vantor-pca"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$output" "$scratch/scores" "$scratch/split" "$scratch/rgb" "$scratch/real"
python3 scripts/image-phantom.py "$scratch/phantom"
printf '15.0235\n27.023\n41.039\n55.055\n69.07\n' >"$scratch/peaks.txt"
phantom=(--quiet --peaks "$scratch/peaks.txt" --tolerance 0.06Da --sample-norm tic
  --scaling pareto --plot-format pdf -o "$scratch/phantom.out")
"$cli" "${phantom[@]}" --plots "$scratch/scores" --image-factors 1,2 "$scratch/phantom.imzML"
"$cli" "${phantom[@]}" --plots "$scratch/split" --image-map split --image-factors 2 \
  "$scratch/phantom.imzML"
"$cli" "${phantom[@]}" --plots "$scratch/rgb" --image-map rgb:1,2,3 "$scratch/phantom.imzML"

render() {  # PDF, PNG stem
  pdftoppm -r "$dpi" -png -singlefile "$1" "$2"
}
for kind in image-F1 image-F2 image-T2 image-Q spectrum-F1; do
  render "$scratch/scores/$kind.pdf" "$output/phantom-$kind"
done
render "$scratch/split/image-F2-split.pdf" "$output/phantom-image-F2-split"
render "$scratch/rgb/image-rgb-F1-F2-F3.pdf" "$output/phantom-image-rgb-F1-F2-F3"

if [[ -f "$examples/Example_Continuous.imzML" ]]; then
  cp "$examples/Example_Continuous.imzML" "$examples/Example_Continuous.ibd" "$scratch/"
  "$cli" --quiet --peaks auto:20 --plots "$scratch/real" --plot-format pdf \
    -o "$scratch/real.out" "$scratch/Example_Continuous.imzML"
  for kind in image-F1 image-Q spectrum-F1; do
    render "$scratch/real/$kind.pdf" "$output/example-continuous-$kind"
  done
fi
echo "wrote $output"
