#!/usr/bin/env bash
# Fails on an #include that runs against the layer order: the table
# "module | may include | its tests may also include" of docs/architecture.md
# says, for every module (a folder of the tree), which other modules its
# sources may include. Prints each offending include as file:line.
#
#   scripts/check-layers.sh [tree]      (default: this repository)
#
# A file belongs to the module of the longest table path that holds it; an
# include "a/b/c.h" names the module the same way. A module may always
# include itself; an entry of the table also covers the modules and folders
# below it ("framework" covers framework/window, "tools/cloudstub" the files
# of that tool). Files under a tests/ folder may
# also include what the third column lists. A source file in no module of
# the table, or an include of a top-level folder the table does not know,
# is reported too, so the table keeps up with the tree.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
table="docs/architecture.md"
if [ ! -f "$table" ]; then
  echo "check-layers: $root/$table is missing" >&2
  exit 2
fi

# Every source of the tree: tracked and new files in a work tree (what the
# next commit holds), every file elsewhere.
if [ "$(git rev-parse --show-toplevel 2>/dev/null || true)" = "$(pwd -P)" ]; then
  list_sources() { git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h'; }
else
  list_sources() { find . -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0'; }
fi

list_sources | xargs -0 -r awk -v TABLE="$table" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
# The paths written in backticks in one table cell.
function cellPaths(cell, out,    n, parts, i, count) {
  count = 0
  n = split(cell, parts, ",")
  for (i = 1; i <= n; i++) {
    if (match(parts[i], /`[^`]+`/)) {
      out[++count] = substr(parts[i], RSTART + 1, RLENGTH - 2)
    }
  }
  return count
}
# The module of a path: the longest table path equal to it or above it.
function moduleOf(path,    m, best) {
  best = ""
  for (m in isModule) {
    if ((path == m || index(path, m "/") == 1) && length(m) > length(best)) {
      best = m
    }
  }
  return best
}
# Whether an entry of the table covers an include: the included module is
# the entry or lies below it, or the included file lies in the folder of the entry
# (an entry may name one part of a module, such as one tool).
function covers(entry, to, included) {
  return to == entry || index(to, entry "/") == 1 || index(included, entry "/") == 1
}
function allowed(from, to, included, isTest,    k) {
  if (to == from) return 1
  for (k = 1; k <= mayCount[from]; k++) if (covers(may[from, k], to, included)) return 1
  if (isTest) for (k = 1; k <= testCount[from]; k++) if (covers(testMay[from, k], to, included)) return 1
  return 0
}
function report(text) { print text; failures++ }
BEGIN {
  inTable = 0
  while ((getline line < TABLE) > 0) {
    if (line ~ /^\|[ \t]*module[ \t]*\|[ \t]*may include/) { inTable = 1; continue }
    if (!inTable) continue
    if (line !~ /^\|/) { if (modules > 0) break; continue }
    if (line ~ /^\|[ \t]*:?-+/) continue
    n = split(line, cells, "|")
    if (cellPaths(cells[2], names) != 1) continue
    name = names[1]
    isModule[name] = 1
    modules++
    mayCount[name] = cellPaths(cells[3], entries)
    for (k = 1; k <= mayCount[name]; k++) may[name, k] = entries[k]
    testCount[name] = (n >= 5) ? cellPaths(cells[4], entries) : 0
    for (k = 1; k <= testCount[name]; k++) testMay[name, k] = entries[k]
    split(name, top, "/")
    isTop[top[1]] = 1
  }
  close(TABLE)
  if (modules == 0) {
    print "check-layers: no \"module | may include\" table in " TABLE > "/dev/stderr"
    exit 2
  }
}
FNR == 1 {
  from = moduleOf(FILENAME)
  isTest = ("/" FILENAME) ~ /\/tests\//
  if (from == "") report(FILENAME ": in no module of the table in " TABLE)
}
/^[ \t]*#[ \t]*include[ \t]*"[^"]*\/[^"]*"/ {
  if (from == "") next
  included = $0
  sub(/^[^"]*"/, "", included)
  sub(/".*$/, "", included)
  to = moduleOf(included)
  if (to == "") {
    split(included, top, "/")
    if (top[1] in isTop || system("test -d \"" top[1] "\"") == 0) {
      report(FILENAME ":" FNR ": includes " included ", which is in no module of the table")
    }
    next
  }
  if (!allowed(from, to, included, isTest)) {
    report(FILENAME ":" FNR ": " from " may not include " to " (" included ")")
  }
}
END {
  if (failures > 0) {
    printf "check-layers: %d include(s) against the layer order; see the table in %s\n", failures, TABLE > "/dev/stderr"
    exit 1
  }
}
' || exit 1
