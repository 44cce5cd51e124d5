#!/usr/bin/env bash
# The viewer's course server beside nginx, in one run, on the same document
# root: wrk fetches a 10 KB file (with 16, 100 and 1,000 connections: a
# browser opening a course with many thumbnails, and a full class) and a
# 100 MB file from each, and the script prints requests/s, MB/s, the
# requests that got no answer or an error, and the viewer's share of nginx's
# figures.
#
#   bench/leafer-nginx/run.sh [seconds per run, default 5] [rounds, default 3]
#
# LEAFER_BEFORE=/path/to/Leafer adds another build of the viewer (say, the
# one before a change) to the same run, as "before".
#
# Each file is fetched in the order viewer, nginx, before, before, nginx,
# viewer and each server's two runs are averaged, so a change of machine load
# during the run weighs on all alike. The servers share two cores and wrk
# runs on two others (taskset), so a busy machine slows every server alike;
# the load average is printed with each round.
#
# nginx runs with two workers and 1,024 connections each, as the viewer runs
# two server threads with 1,024 connections; it is started here on a loopback
# port with a configuration in a temporary folder (never the system's nginx
# service) and stopped at the end. The viewer takes the first free port of
# 8108..8113: run the script under flock /tmp/tavro-fixed-ports.lock where
# tests may use those ports at the same time.
set -euo pipefail
cd "$(dirname "$0")/../.."

duration="${1:-5}"
rounds="${2:-3}"
before="${LEAFER_BEFORE:-}"
scripts/install-deps.sh bench
build_dir=$(scripts/build.sh Leafer | tail -n 1)
leafer="$PWD/$build_dir/bin/Leafer"
server_cores="${BENCH_SERVER_CORES:-2,3}"
client_cores="${BENCH_CLIENT_CORES:-4,5}"
# wrk needs a descriptor per connection.
ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
viewer_pid=""
before_pid=""
nginx_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null && wait "$viewer_pid" 2>/dev/null || true
  [ -n "$before_pid" ] && kill "$before_pid" 2>/dev/null && wait "$before_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The course tree both servers serve.
# nginx workers may run as another user: the served tree must be readable.
chmod 755 "$work"
root="$work/root"
mkdir -p "$root/course" "$work/nginx"
echo "<manifest/>" > "$root/course/imsmanifest.xml"
echo "<html>bench</html>" > "$root/course/index.htm"
head -c 10240 /dev/urandom > "$root/course/small.bin"
head -c $((100 * 1024 * 1024)) /dev/urandom > "$root/course/large.bin"

# A viewer with its browser opener replaced by a script that records the
# URL, in folders of its own (each viewer is alone in its runtime folder, so
# neither asks the other to end). Sets started_pid and started_url.
start_viewer() {
  local program=$1 name=$2
  local home="$work/$name"
  mkdir -p "$home/data" "$home/run"
  chmod 700 "$home/run"
  cat > "$home/opener.sh" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" > "$home/url.txt"
OPENER
  chmod 755 "$home/opener.sh"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run" TAVRO_OPENER="$home/opener.sh" \
    taskset -c "$server_cores" "$program" "$root/course/index.htm" &
  started_pid=$!
  for _ in $(seq 100); do
    [ -s "$home/url.txt" ] && break
    sleep 0.1
  done
  [ -s "$home/url.txt" ] || { echo "the viewer $name did not start" >&2; exit 1; }
  started_url=$(cat "$home/url.txt")
}

start_viewer "$leafer" viewer
viewer_pid=$started_pid
viewer_url=$started_url
servers=(viewer nginx)
if [ -n "$before" ]; then
  start_viewer "$before" before
  before_pid=$started_pid
  before_url=$started_url
  servers=(viewer nginx before)
fi

# nginx on a free loopback port, same root.
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
worker_rlimit_nofile 4096;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 1000000;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$nginx_port;
    root $root;
  }
}
CONF
taskset -c "$server_cores" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do
  curl -fs -o /dev/null "http://127.0.0.1:$nginx_port/course/index.htm" && break
  sleep 0.1
done
nginx_url="http://127.0.0.1:$nginx_port"

# All must serve the same bytes before they are timed.
for file in small.bin large.bin; do
  for server in "${servers[@]}"; do
    url_var="${server}_url"
    cmp -s <(curl -fs "${!url_var}/course/$file") "$root/course/$file" || { echo "$server serves $file wrongly" >&2; exit 1; }
  done
done

# wrk's figures: requests/s, MB/s (its Transfer/sec converted to MB) and the
# requests without an answer or with an error status (socket errors of every
# kind plus non-2xx/3xx replies).
measure() {
  local url=$1 connections=$2
  taskset -c "$client_cores" wrk -t 2 -c "$connections" -d "${duration}s" --timeout 5s "$url" | awk '
    /Requests\/sec:/ { rps = $2 }
    /Transfer\/sec:/ {
      value = $2; unit = value; sub(/[0-9.]+/, "", unit); sub(/[A-Za-z]+$/, "", value)
      factor = (unit == "GB") ? 1024 : (unit == "MB") ? 1 : (unit == "KB") ? 1 / 1024 : 1 / 1048576
      mbs = value * factor
    }
    /Socket errors:/ {
      for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9]+,?$/) { v = $i; sub(/,/, "", v); failed += v }
    }
    /Non-2xx or 3xx responses:/ { failed += $NF }
    END { printf "%.1f %.1f %d\n", rps, mbs, failed }'
}

specs=("small.bin 16" "small.bin 100" "small.bin 1000" "large.bin 4")
order=(viewer nginx)
[ -n "$before" ] && order+=(before before)
order+=(nginx viewer)
for round in $(seq "$rounds"); do
  echo "round $round of $rounds, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  printf "%-16s %-7s %14s %12s %8s\n" "file" "server" "requests/s" "MB/s" "failed"
  declare -A results=()
  for spec in "${specs[@]}"; do
    read -r file connections <<<"$spec"
    label="$file/$connections"
    declare -A sum_rps=() sum_mbs=() sum_failed=()
    for server in "${servers[@]}"; do
      sum_rps[$server]=0 sum_mbs[$server]=0 sum_failed[$server]=0
    done
    for server in "${order[@]}"; do
      url_var="${server}_url"
      read -r rps mbs failed < <(measure "${!url_var}/course/$file" "$connections")
      sum_rps[$server]=$(awk -v a="${sum_rps[$server]}" -v b="$rps" 'BEGIN { print a + b }')
      sum_mbs[$server]=$(awk -v a="${sum_mbs[$server]}" -v b="$mbs" 'BEGIN { print a + b }')
      sum_failed[$server]=$((sum_failed[$server] + failed))
    done
    for server in "${servers[@]}"; do
      rps=$(awk -v s="${sum_rps[$server]}" 'BEGIN { printf "%.1f", s / 2 }')
      mbs=$(awk -v s="${sum_mbs[$server]}" 'BEGIN { printf "%.1f", s / 2 }')
      results["$label.$server"]="$rps $mbs"
      printf "%-16s %-7s %14s %12s %8s\n" "$label" "$server" "$rps" "$mbs" "${sum_failed[$server]}"
    done
  done
  echo
  for spec in "${specs[@]}"; do
    read -r file connections <<<"$spec"
    label="$file/$connections"
    read -r nr nm <<<"${results[$label.nginx]}"
    for server in "${servers[@]}"; do
      [ "$server" = nginx ] && continue
      read -r vr vm <<<"${results[$label.$server]}"
      awk -v f="$label" -v s="$server" -v vr="$vr" -v nr="$nr" -v vm="$vm" -v nm="$nm" \
        'BEGIN { printf "%-16s %-7s /nginx: requests %.2f, throughput %.2f\n", f, s, (nr > 0 ? vr / nr : 0), (nm > 0 ? vm / nm : 0) }'
    done
  done
  echo "round $round done, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
done
