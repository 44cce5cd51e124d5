#!/usr/bin/env bash
# Runs scripts/check-format.sh on a small git tree of its own: it must name
# exactly the tracked C++ files clang-format would change, across several
# batches, and pass once they are formatted.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cd "$tree"
git init -q .
mkdir -p scripts sub "with space"
cp "$source_dir/scripts/check-format.sh" scripts/
cp "$source_dir/.clang-format" .

formatted='int Answer()
{
    return 42;
}
'
unformatted='int Answer() { return 42; }
'
# Enough formatted files for several batches, so the wrong ones sit in
# batches of their own and in batches with right ones.
for i in $(seq 1 70); do
  printf '%s' "$formatted" >"good$i.cpp"
done
printf '%s' "$formatted" >x.h                    # a path the wrong sub/x.h ends with
printf '%s' "$unformatted" >sub/x.h
printf '%s' "$unformatted" >"with space/y.cpp"
printf '%s' "$unformatted" >notes.txt             # not C++
git add .
printf '%s' "$unformatted" >untracked.cpp         # not tracked

status=0
listed=$(scripts/check-format.sh 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "expected exit status 1, got $status: $listed"
expected='clang-format would change these files (run clang-format -i on them):
sub/x.h
with space/y.cpp'
[ "$listed" = "$expected" ] || fail "listed:
$listed"

# Named files only: formatted ones pass; a missing one is listed, also beside
# a wrong one in the same batch.
scripts/check-format.sh good1.cpp x.h || fail "formatted files named on the command line failed"
status=0
listed=$(scripts/check-format.sh good1.cpp sub/x.h missing.cpp 2>&1 >/dev/null) || status=$?
expected='clang-format would change these files (run clang-format -i on them):
missing.cpp
sub/x.h'
[ "$status" -eq 1 ] && [ "$listed" = "$expected" ] || fail "named files, listed:
$listed"

clang-format -i sub/x.h "with space/y.cpp"
scripts/check-format.sh || fail "the formatted tree still fails"
echo "check-format: all cases passed"
