#!/usr/bin/env bash
# Installs what is missing, checks the layers and the formatting, builds,
# starts a private X server and runs every test label. Exits non-zero on any
# failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
# No include runs against the layer order (docs/architecture.md).
scripts/check-layers.sh
# Every tracked C++ file is formatted as clang-format would: seconds, before
# minutes of building.
scripts/check-format.sh
build_dir=$(scripts/build.sh | tail -n 1)
# Every public header compiles on its own.
cmake --build "$build_dir" --target check-headers

xvfb_line=$(scripts/start-xvfb.sh)
xvfb_pid=${xvfb_line##*PID=}
export DISPLAY=${xvfb_line%% PID=*}
export DISPLAY=${DISPLAY#DISPLAY=}
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

# Tests write their own data folders; keep them away from the user's.
test_home=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$test_home"' EXIT
export XDG_DATA_HOME="$test_home/data"
export XDG_CONFIG_HOME="$test_home/config"
export XDG_RUNTIME_DIR="$test_home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Window messages of the tests' programs stay among themselves: a recorder or
# clip editor the user runs on the same account is never reached.
export TAVRO_IPC_NAMESPACE="test-$$-$(date +%s%N)"

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"

# The whole run (no ctest filter) also runs the capture pipeline's threaded
# tests under ThreadSanitizer, in build-tsan/.
if [ "$#" -eq 0 ]; then
  scripts/tsan-glimpse.sh
fi
