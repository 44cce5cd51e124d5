#!/usr/bin/env bash
# Builds the libFuzzer program of the capture control's record view, pack
# walker and frame-codec decoders with clang, ASan and UBSan into build-fuzz/,
# and runs it on the committed corpus for a while.
#   scripts/fuzz-glimpse-core.sh [seconds]      (default 180)
# New inputs go to build-fuzz/glimpse-core-corpus/; a crash leaves crash-* in
# the working folder, replayable with: build-fuzz/bin/glimpse_core_fuzzer crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-180}"
scripts/install-deps.sh fuzz
build_dir="${TAVRO_FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

if [ ! -f "$build_dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRO_SANITIZE=ON -DGLIMPSE_FUZZER=ON -DTAVRO_BUILD_BENCH=OFF
fi
cmake --build "$build_dir" --target glimpse_core_fuzzer

work_corpus="$build_dir/glimpse-core-corpus"
mkdir -p "$work_corpus"
"$build_dir/bin/glimpse_core_fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -print_final_stats=1 "$work_corpus" glimpse/core/fuzz/corpus
