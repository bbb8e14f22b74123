#!/usr/bin/env bash
# check_format.sh [FILE...]: fails when a C++ file of the tree (every tracked *.cpp and *.h,
# or the FILEs given) differs from .clang-format, and names each one with the command that
# formats it. The formatter is Debian's clang-format 14, pinned: another version formats
# differently, so the check refuses to run with one (tools/deps.sh installs clang-format-14).
# Hand-laid tables stand between "// clang-format off" and "// clang-format on".
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format-14}
wanted="Debian clang-format version 14."
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check_format: $formatter is not installed; tools/deps.sh installs clang-format-14" >&2
  exit 2
fi
version=$("$formatter" --version)
if [[ "$version" != *"$wanted"* ]]; then
  echo "check_format: $formatter is \"$version\", not $wanted* (Debian's clang-format-14):" \
       "another version formats differently" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./.git -prune -o -path './build*' -prune -o \
                         \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
fi

differ=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! "$formatter" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    differ+=("$file")
  fi
done
if [ ${#differ[@]} -gt 0 ]; then
  for file in "${differ[@]}"; do
    echo "check_format: $file differs from .clang-format ($formatter -i $file)" >&2
  done
  echo "check_format: ${#differ[@]} of ${#files[@]} files differ" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files as .clang-format lays them out ($version)"
