#!/usr/bin/env bash
# The viewer's course server beside nginx, in one run, on the same document
# root: wrk fetches a 10 KB file (with 16 and with 100 connections, the
# latter like a browser opening a course with many thumbnails) and a 100 MB
# file from each, and the script prints requests/s, MB/s and the viewer's
# share of nginx's figures.
#
#   bench/leafer-nginx/run.sh [seconds per run, default 5]
#
# Each file is fetched in the order viewer, nginx, nginx, viewer and each
# server's two runs are averaged, so a change of machine load during the run
# weighs on both alike.
#
# nginx runs with two workers, as the viewer runs two server threads; it is
# started here on a loopback port with a configuration in a temporary
# folder (never the system's nginx service) and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/../.."

duration="${1:-5}"
scripts/install-deps.sh bench
build_dir=$(scripts/build.sh | tail -n 1)
leafer="$PWD/$build_dir/bin/Leafer"

work=$(mktemp -d)
viewer_pid=""
nginx_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null && wait "$viewer_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The course tree both servers serve.
# nginx workers may run as another user: the served tree must be readable.
chmod 755 "$work"
root="$work/root"
mkdir -p "$root/course" "$work/data" "$work/run" "$work/nginx"
chmod 700 "$work/run"
echo "<manifest/>" > "$root/course/imsmanifest.xml"
echo "<html>bench</html>" > "$root/course/index.htm"
head -c 10240 /dev/urandom > "$root/course/small.bin"
head -c $((100 * 1024 * 1024)) /dev/urandom > "$root/course/large.bin"

# The viewer, with its browser opener replaced by a script that records the URL.
cat > "$work/opener.sh" <<OPENER
#!/bin/sh
printf '%s\n' "\$1" > "$work/url.txt"
OPENER
chmod 755 "$work/opener.sh"
HOME="$work" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" TAVRO_OPENER="$work/opener.sh" \
  "$leafer" "$root/course/index.htm" &
viewer_pid=$!
for _ in $(seq 100); do
  [ -s "$work/url.txt" ] && break
  sleep 0.1
done
[ -s "$work/url.txt" ] || { echo "the viewer did not start" >&2; exit 1; }
viewer_url=$(cat "$work/url.txt")

# nginx on a free loopback port, same root.
nginx_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 256; }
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
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 50); do
  curl -fs -o /dev/null "http://127.0.0.1:$nginx_port/course/index.htm" && break
  sleep 0.1
done
nginx_url="http://127.0.0.1:$nginx_port"

# Both must serve the same bytes before they are timed.
for file in small.bin large.bin; do
  cmp -s <(curl -fs "$viewer_url/course/$file") "$root/course/$file" || { echo "viewer serves $file wrongly" >&2; exit 1; }
  cmp -s <(curl -fs "$nginx_url/course/$file") "$root/course/$file" || { echo "nginx serves $file wrongly" >&2; exit 1; }
done

# wrk's figures as requests/s and MB/s (its Transfer/sec converted to MB).
measure() {
  local url=$1 connections=$2
  wrk -t 2 -c "$connections" -d "${duration}s" "$url" | awk '
    /Requests\/sec:/ { rps = $2 }
    /Transfer\/sec:/ {
      value = $2; unit = value; sub(/[0-9.]+/, "", unit); sub(/[A-Za-z]+$/, "", value)
      factor = (unit == "GB") ? 1024 : (unit == "MB") ? 1 : (unit == "KB") ? 1 / 1024 : 1 / 1048576
      mbs = value * factor
    }
    END { printf "%.1f %.1f\n", rps, mbs }'
}

specs=("small.bin 16" "small.bin 100" "large.bin 4")
printf "%-16s %-7s %14s %12s\n" "file" "server" "requests/s" "MB/s"
declare -A results
for spec in "${specs[@]}"; do
  read -r file connections <<<"$spec"
  label="$file/$connections"
  declare -A sum_rps=([viewer]=0 [nginx]=0) sum_mbs=([viewer]=0 [nginx]=0)
  for server in viewer nginx nginx viewer; do
    url_var="${server}_url"
    read -r rps mbs < <(measure "${!url_var}/course/$file" "$connections")
    sum_rps[$server]=$(awk -v a="${sum_rps[$server]}" -v b="$rps" 'BEGIN { print a + b }')
    sum_mbs[$server]=$(awk -v a="${sum_mbs[$server]}" -v b="$mbs" 'BEGIN { print a + b }')
  done
  for server in viewer nginx; do
    rps=$(awk -v s="${sum_rps[$server]}" 'BEGIN { printf "%.1f", s / 2 }')
    mbs=$(awk -v s="${sum_mbs[$server]}" 'BEGIN { printf "%.1f", s / 2 }')
    results["$label.$server"]="$rps $mbs"
    printf "%-16s %-7s %14s %12s\n" "$label" "$server" "$rps" "$mbs"
  done
done

echo
for spec in "${specs[@]}"; do
  read -r file connections <<<"$spec"
  label="$file/$connections"
  read -r vr vm <<<"${results[$label.viewer]}"
  read -r nr nm <<<"${results[$label.nginx]}"
  awk -v f="$label" -v vr="$vr" -v nr="$nr" -v vm="$vm" -v nm="$nm" \
    'BEGIN { printf "%-14s viewer/nginx: requests %.2f, throughput %.2f\n", f, (nr > 0 ? vr / nr : 0), (nm > 0 ? vm / nm : 0) }'
done
