#!/usr/bin/env bash
# Configures (once) and builds the whole suite into build/ with every core.
# TAVRO_SANITIZE=1 builds into build-asan/ with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

# Let ccache share results between clones of the tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

build_dir="${TAVRO_BUILD_DIR:-build}"
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE="${TAVRO_BUILD_TYPE:-RelWithDebInfo}")
if [ "${TAVRO_SANITIZE:-0}" = "1" ]; then
  build_dir="${TAVRO_BUILD_DIR:-build-asan}"
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON)
fi

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" "${cmake_args[@]}"
fi
cmake --build "$build_dir" -j "$(nproc)"
echo "$build_dir"
