#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, starts a private X
# server and runs every test label. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
# No include runs against the layer order (docs/architecture.md).
scripts/check-layers.sh
# Every tracked C++ file is formatted as clang-format would: seconds, before
# minutes of building.
scripts/check-format.sh
build_dir=$(scripts/build.sh | tail -n 1)

xvfb_line=$(scripts/start-xvfb.sh)
xvfb_pid=${xvfb_line##*PID=}
export DISPLAY=${xvfb_line%% PID=*}
export DISPLAY=${DISPLAY#DISPLAY=}
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

# Tests write their own data folders; keep them away from the user's.
test_home=$(mktemp -d)
background_pid=""
cleanup() {
  if [ -n "$background_pid" ]; then
    kill -- "-$background_pid" 2>/dev/null || true
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$test_home"
}
trap cleanup EXIT
export XDG_DATA_HOME="$test_home/data"
export XDG_CONFIG_HOME="$test_home/config"
export XDG_RUNTIME_DIR="$test_home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# Window messages of the tests' programs stay among themselves: a recorder or
# clip editor the user runs on the same account is never reached.
export TAVRO_IPC_NAMESPACE="test-$$-$(date +%s%N)"

# The suite's tests spend most of a run waiting: on the programs they start
# and on each other's resource locks (one chain of tests that take turns sets
# the run's length), so cores stand idle. Meanwhile the header check (every
# public header compiles on its own) and, for a whole run, the ThreadSanitizer
# build compile at the lowest priority, in a process group of their own.
whole_run=0
if [ "$#" -eq 0 ]; then
  whole_run=1
fi
background_log="$test_home/background-build.log"
set -m # job control: the background job gets a process group of its own
(
  nice -n 19 cmake --build "$build_dir" --target check-headers
  if [ "$whole_run" = 1 ]; then
    TAVRO_SANITIZE=thread nice -n 19 scripts/build.sh glimpse_pipeline_tests tavro_thread_queue_tests
  fi
) >"$background_log" 2>&1 &
background_pid=$!
set +m

ctest_status=0
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@" || ctest_status=$?

background_status=0
wait "$background_pid" || background_status=$?
background_pid=""
if [ "$background_status" -ne 0 ]; then
  cat "$background_log" >&2
  echo "The header check or the ThreadSanitizer build failed (output above)." >&2
  exit 1
fi
if [ "$ctest_status" -ne 0 ]; then
  exit "$ctest_status"
fi

# The whole run also runs the capture pipeline's threaded tests under
# ThreadSanitizer, in build-tsan/ (built above).
if [ "$whole_run" = 1 ]; then
  scripts/tsan-glimpse.sh
fi
