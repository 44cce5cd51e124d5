#!/usr/bin/env bash
# Configures (once) and builds the whole suite into build/ with every core.
# TAVRO_SANITIZE=1 builds into build-asan/ with AddressSanitizer and UBSan;
# TAVRO_SANITIZE=thread builds into build-tsan/ with ThreadSanitizer.
# Arguments name targets to build instead of everything:
#   TAVRO_SANITIZE=thread scripts/build.sh glimpse_pipeline_tests
# The last line of the output is the build folder: it alone goes to standard
# output; CMake's and ninja's progress go to standard error, so a caller that
# takes the folder with $(scripts/build.sh | tail -n 1) still shows the build
# as it runs (an unchanged tree: "ninja: no work to do.").
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2

# Let ccache share results between clones of the tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

build_dir="${TAVRO_BUILD_DIR:-build}"
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE="${TAVRO_BUILD_TYPE:-RelWithDebInfo}")
case "${TAVRO_SANITIZE:-0}" in
1)
  build_dir="${TAVRO_BUILD_DIR:-build-asan}"
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON)
  ;;
thread)
  build_dir="${TAVRO_BUILD_DIR:-build-tsan}"
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=thread -DTAVRO_BUILD_BENCH=OFF)
  ;;
esac

if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" "${cmake_args[@]}"
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
echo "$build_dir" >&3
