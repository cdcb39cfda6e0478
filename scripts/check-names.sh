#!/usr/bin/env bash
# Checks the names in the C++ files changed since a base commit against the
# project's naming rules (docs/STYLE.md; .clang-tidy runs clang-tidy's
# readability-identifier-naming and nothing else) and fails on any finding.
#
#   scripts/check-names.sh          the changes since origin/main when it exists
#                                   (from where the branch left it), else since HEAD~1
#   scripts/check-names.sh BASE     the changes since BASE (a commit, branch or tag)
#   scripts/check-names.sh --all    every file of the build
#
# Uncommitted edits and new files count as changes; a header is checked on its
# own. The release build's compile_commands.json gives the compiler's flags (the
# preset is configured when it has none).
# VANTOR_TIDY_JOBS sets how many files are checked at once (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
db=build/release/compile_commands.json
[[ -f $db ]] || cmake --preset release >/dev/null
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [[ -z $tidy ]]; then
  echo "check-names: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The build's commands as clang-tidy needs them: GCC's precompiled headers
# beside cmake_pch.hxx cannot be read by clang, so each test program's header is
# included from a copy that has none beside it.
python3 - "$db" "$work" <<'EOF'
import json, os, shlex, shutil, sys
db, work = sys.argv[1], sys.argv[2]
entries = json.load(open(db))
copies = {}
for entry in entries:
    args = shlex.split(entry["command"])
    for i, arg in enumerate(args[:-1]):
        if arg == "-include" and args[i + 1].endswith("cmake_pch.hxx"):
            header = args[i + 1]
            if header not in copies:
                copies[header] = os.path.join(work, "pch%d.hxx" % len(copies))
                shutil.copyfile(header, copies[header])
            args[i + 1] = copies[header]
    entry["command"] = shlex.join(args)
json.dump(entries, open(os.path.join(work, "compile_commands.json"), "w"))
EOF

# The source files the build compiles, relative to the top folder.
python3 - "$db" "$root" >"$work/sources" <<'EOF'
import json, os, sys
root = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(entry["file"], root)
    if not path.startswith(("build/", "..")):
        print(path)
EOF

units=()
if [[ ${1:-} == --all ]]; then
  mapfile -t units <"$work/sources"
  filter="^$root/(numeric|data|analysis|ui|cli|tests|bench)/"
  echo "check-names: all ${#units[@]} files of the build"
else
  base=${1:-}
  if [[ -z $base ]]; then
    if git rev-parse -q --verify origin/main >/dev/null; then
      base=$(git merge-base origin/main HEAD)
    else
      base=HEAD~1
    fi
  fi
  if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "check-names: \"$base\" is not a commit of this repository" >&2
    exit 2
  fi
  mapfile -t changed < <({
    git diff --name-only --diff-filter=ACMR "$base" -- '*.cc' '*.h'
    git ls-files --others --exclude-standard -- '*.cc' '*.h'
  } | grep -v '^build/' | sort -u || true)
  for file in "${changed[@]}"; do
    # A header is checked on its own, with the flags of the build's nearest
    # source (clang-tidy infers them); a source must be one the build compiles.
    if [[ $file == *.h ]] || grep -qxF "$file" "$work/sources"; then
      units+=("$file")
    else
      echo "check-names: $file: not compiled by the release build; not checked"
    fi
  done
  # Each file's own findings only: a changed header is a file of its own here.
  filter='^$'
  echo "check-names: ${#changed[@]} C++ files changed since $(git rev-parse --short "$base"), ${#units[@]} to check"
fi
((${#units[@]})) || exit 0

# MPI's headers, for the headers of analysis/distributed, which only the
# -DVANTOR_MPI=ON build compiles.
extra=()
if command -v mpicc >/dev/null; then
  for dir in $(mpicc --showme:incdirs); do
    extra+=("--extra-arg=-isystem$dir")
  done
  extra+=("--extra-arg=-DOMPI_SKIP_MPICXX=1")
fi

jobs=${VANTOR_TIDY_JOBS:-$(nproc)}
if printf '%s\0' "${units[@]}" |
  xargs -0 -n 1 -P "$jobs" "$tidy" --quiet -p "$work" --header-filter="$filter" "${extra[@]}" \
    2> >(grep -v -e 'warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' >&2); then
  echo "check-names: no findings"
else
  echo "check-names: names above break the rules of docs/STYLE.md" >&2
  exit 1
fi
