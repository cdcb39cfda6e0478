#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not installed; skipping"; exit 0; }
files=$(git ls-files '*.cc' '*.h')
[[ -z "$files" ]] && exit 0
clang-format --dry-run --Werror $files
