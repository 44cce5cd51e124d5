#!/usr/bin/env bash
# Installs what is missing, builds the suite and starts the recorder.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
build_dir=$(scripts/build.sh | tail -n 1)
exec "$build_dir/bin/Lectern" "$@"
