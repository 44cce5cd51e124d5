#!/usr/bin/env bash
# The live capture's CPU cost on a busy 1920x1080x24 screen beside the bare
# MIT-SHM read, on an Xvfb server of its own, then the kernels of one frame.
#   bench/glimpse_capture/run.sh [build-folder] [seconds]
# Writes <build-folder>/glimpse_capture.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-30}
bench="$build/bin/glimpse_capture_bench"
kernels="$build/bin/glimpse_capture_kernels"
[ -x "$bench" ] || { echo "build glimpse_capture_bench first (scripts/build.sh)" >&2; exit 1; }

# A free display number, chosen by the server itself.
fdfile=$(mktemp)
exec 3<>"$fdfile"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
server=$!
workload=""
cleanup() {
  [ -n "$workload" ] && kill "$workload" 2>/dev/null || true
  kill "$server" 2>/dev/null || true
  rm -f "$fdfile"
}
trap cleanup EXIT
for _ in $(seq 100); do
  number=$(head -n 1 "$fdfile" 2>/dev/null || true)
  [ -n "$number" ] && break
  sleep 0.1
done
[ -n "${number:-}" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

"$bench" --workload &
workload=$!
sleep 1

echo "CPU ms per frame (this process + Xvfb), ${seconds} s each:"
"$bench" --measure "$seconds" "$server" "$build/glimpse_capture.json"
echo "written: $build/glimpse_capture.json"

if [ -x "$kernels" ]; then
  echo
  "$kernels" --benchmark_min_time=1 2>&1
fi
