#!/usr/bin/env bash
# The layer check against a small tree of its own: it must report exactly the
# includes that run against the tree's table, pass once they are gone, and
# refuse to pass when it cannot read a table.
#
#   scripts/tests/check-layers-test.sh scripts/check-layers.sh
set -euo pipefail

check="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

put() { mkdir -p "$tree/$(dirname "$1")" && printf '%s\n' "${@:2}" > "$tree/$1"; }

put docs/architecture.md \
  '# Layers' '' \
  '| module | may include | its tests may also include |' \
  '|---|---|---|' \
  '| `base` | | `testkit` |' \
  '| `shared` | `base` | `testkit` |' \
  '| `app` | `base`, `shared` | `testkit`, `tools/peer` |' \
  '| `tools` | `base` |  |' \
  '| `testkit` | `base` | |' \
  '' 'Text after the table.'
put base/Base.h '#pragma once'
put base/sub/Deep.h '#pragma once' '#include "base/Base.h"'
put shared/Shared.h '#pragma once' '#include "base/sub/Deep.h"'
put shared/Shared.cpp '#include "shared/Shared.h"' '#include "base/Base.h"' '#include <vector>'
put shared/Up.cpp '#include "shared/Shared.h"' '#  include "app/App.h"'
put app/App.h '#pragma once' '#include "shared/Shared.h"'
put app/App.cpp '#include "app/App.h"' '#include "base/sub/Deep.h"' '#include "tools/peer/Peer.h"' \
  '#include "ghost/Ghost.h"' '#include "zlib/zlib.h"' '#include "Local.h"'
put app/tests/AppTest.cpp '#include "app/App.h"' '#include "tools/peer/Peer.h"' '#include "testkit/Kit.h"' \
  '#include "tools/other/Other.h"'
put tools/peer/Peer.h '#pragma once' '#include "base/Base.h"'
put tools/other/Other.h '#pragma once'
put testkit/Kit.h '#pragma once'
put stray/Stray.cpp '#include "base/Base.h"'
mkdir -p "$tree/ghost"

expected='app/App.cpp:3: app may not include tools (tools/peer/Peer.h)
app/App.cpp:4: includes ghost/Ghost.h, which is in no module of the table
app/tests/AppTest.cpp:4: app may not include tools (tools/other/Other.h)
shared/Up.cpp:2: shared may not include app (app/App.h)
stray/Stray.cpp: in no module of the table in docs/architecture.md'

status=0
output=$("$check" "$tree" 2>/dev/null) || status=$?
[ "$status" -ne 0 ] || fail "passed a tree with wrong includes"
if [ "$(sort <<<"$output")" != "$expected" ]; then
  fail "reported"
  diff <(echo "$expected") <(sort <<<"$output") || true
fi

# Without the wrong includes the same tree passes, silently.
sed -i '/app\/App.h/d' "$tree/shared/Up.cpp"
sed -i '/tools\/peer\|ghost/d' "$tree/app/App.cpp"
sed -i '/tools\/other/d' "$tree/app/tests/AppTest.cpp"
rm -r "$tree/stray"
status=0
output=$("$check" "$tree" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "failed the corrected tree ($status): $output"
[ -z "$output" ] || fail "printed on a passing tree: $output"

# A table it cannot find is a failure, never a pass.
sed -i 's/| module | may include |/| folder | uses |/' "$tree/docs/architecture.md"
status=0
"$check" "$tree" >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "passed without a table"
rm "$tree/docs/architecture.md"
status=0
"$check" "$tree" >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "passed without docs/architecture.md"

exit "$failed"
