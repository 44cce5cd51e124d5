#!/usr/bin/env bash
# Fails, listing them, when clang-format would change any tracked C++ file
# (*.cpp, *.h) of the tree. The style is the root .clang-format; the tree is
# formatted with Debian 12's clang-format 14 (scripts/install-deps.sh), since
# other versions break some lines differently. Files are checked in parallel
# batches, so the whole tree takes a few seconds.
#
#   scripts/check-format.sh            every tracked .cpp and .h
#   scripts/check-format.sh FILE...    only these (e.g. the files of a commit)
#
# Fix what it lists with clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is missing: scripts/install-deps.sh installs it" >&2
  exit 2
fi

list_files() {
  if [ "$#" -gt 0 ]; then
    printf '%s\0' "$@"
  else
    git ls-files -z -- '*.cpp' '*.h'
  fi
}

# Each worker checks a batch in one clang-format (one per file would be about
# 0.2 s of start-up each, minutes for the tree). A batch that fails names its
# files from the diagnostics ("<file>:<line>:<col>: error: ...") and adds those
# it cannot read; a failure that names none of them (a broken .clang-format)
# lists the files one clang-format each finds wrong, so nothing passes
# unchecked.
unformatted=$(list_files "$@" | xargs -0 -r -n 32 -P "$(nproc)" sh -c '
  output=$(clang-format --dry-run -Werror "$@" 2>&1) && exit 0
  newline="
"
  output="$newline$output"
  named=0
  for file; do
    case "$output" in
    *"$newline$file:"*) printf "%s\n" "$file"; named=1 ;;
    *) [ -r "$file" ] || { printf "%s\n" "$file"; named=1; } ;;
    esac
  done
  [ "$named" = 1 ] && exit 0
  for file; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || printf "%s\n" "$file"
  done' check-format | sort)

if [ -n "$unformatted" ]; then
  echo "clang-format would change these files (run clang-format -i on them):" >&2
  printf '%s\n' "$unformatted" >&2
  exit 1
fi
