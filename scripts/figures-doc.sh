#!/usr/bin/env bash
# Makes the pictures of docs/FIGURES.md: every kind of plot as vantor-pca
# exports it at 85 mm (PDF), rendered to PNG as a reader of the paper sees it,
# for the ToF-SIMS example grouped by its Comment and for a generated table of
# 300 peaks. Needs poppler-utils (scripts/install-deps.sh installs it).
# Usage: scripts/figures-doc.sh [OUTPUT_FOLDER]   (default docs/figures)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/figures}
build_dir=${VANTOR_BUILD_DIR:-build/release}
dpi=${VANTOR_FIGURES_DPI:-200}

if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build_dir" --target vantor-pca vantor_plot_files >/dev/null
cli="$build_dir/cli/vantor-pca"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$output" "$scratch/tofsims" "$scratch/wide"
cp tests/data/fixtures/tofsims_rupt_rupd.dat "$scratch/"
python3 bench/make_data.py --samples 60 --vars 300 --seed 3 --format tabbed \
  -o "$scratch/peaks300.dat"

"$cli" --quiet --sample-norm total --scaling pareto --plot-colour comment \
  --plots "$scratch/tofsims" --plot-format pdf -o "$scratch/tofsims.out" \
  "$scratch/tofsims_rupt_rupd.dat"
"$cli" --quiet --sample-norm total --scaling pareto \
  --plots "$scratch/wide" --plot-format pdf -o "$scratch/wide.out" "$scratch/peaks300.dat"

render() {  # PDF, PNG stem
  pdftoppm -r "$dpi" -png -singlefile "$1" "$2"
}
for kind in scree scores loadings-F1 influence biplot; do
  render "$scratch/tofsims/$kind.pdf" "$output/tofsims-$kind"
done
render "$scratch/wide/loadings-F1.pdf" "$output/peaks300-loadings-F1"
render "$scratch/wide/scores.pdf" "$output/peaks300-scores"
echo "wrote $output"
