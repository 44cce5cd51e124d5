#!/usr/bin/env bash
# Joins the four fragments of a one-hour 1366x768 5-fps screen recording with
# mp4cat and, in the same run, with ffmpeg's concat demuxer (stream copy), and
# prints the wall seconds of both and their ratio.
#   bench/mp4cat/run.sh [build-folder] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
seconds=${2:-3600}
mp4cat="$build/bin/mp4cat"
[ -x "$mp4cat" ] || { echo "build mp4cat first (scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making a ${seconds}-second recording..."
ffmpeg -v error -f lavfi -i "testsrc2=size=1366x768:rate=5" -t "$seconds" \
  -c:v libx264 -preset ultrafast -g 5 -keyint_min 5 -sc_threshold 0 -bf 0 -pix_fmt yuv420p "$work/screen.mp4"

quarter=$((seconds / 4))
for i in 0 1 2 3; do
  ffmpeg -v error -ss $((i * quarter)) -i "$work/screen.mp4" -c copy -t "$quarter" "$work/screen_$i.mp4"
  echo "file '$work/screen_$i.mp4'" >> "$work/list.txt"
done

now() { date +%s.%N; }
start=$(now)
"$mp4cat" -cat "$work/screen_0.mp4" -cat "$work/screen_1.mp4" -cat "$work/screen_2.mp4" -cat "$work/screen_3.mp4" \
  "$work/joined-mp4cat.mp4"
mid=$(now)
ffmpeg -v error -f concat -safe 0 -i "$work/list.txt" -c copy -movflags +faststart "$work/joined-ffmpeg.mp4"
end=$(now)

awk -v a="$start" -v b="$mid" -v c="$end" 'BEGIN {
  m = b - a; f = c - b;
  printf "mp4cat: %.2f s\nffmpeg concat: %.2f s\nratio mp4cat/ffmpeg: %.2f\n", m, f, m / f }'
