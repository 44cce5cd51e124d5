#!/usr/bin/env bash
# Starts Xvfb on the first free display from :90 on and prints
# "DISPLAY=:<n> PID=<pid>". The caller stops it with kill <pid>.
set -euo pipefail

for display in $(seq 90 140); do
  if [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; then
    continue
  fi
  Xvfb ":${display}" -screen 0 1366x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 50); do
    if DISPLAY=":${display}" xdpyinfo >/dev/null 2>&1; then
      echo "DISPLAY=:${display} PID=${pid}"
      exit 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
done
echo "no free X display could be started" >&2
exit 1
