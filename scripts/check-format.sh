#!/usr/bin/env bash
# Fails when a C++ source differs from what .clang-format makes of it, and when
# clang-format is missing: a check that cannot run must not pass.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cc' '*.h')
((${#files[@]})) || { echo "no C++ sources found" >&2; exit 1; }
other=$(git ls-files '*.cpp' '*.cxx' '*.hpp' '*.hh')
[[ -z "$other" ]] || { echo "C++ sources must use .cc and .h: $other" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files checked"
