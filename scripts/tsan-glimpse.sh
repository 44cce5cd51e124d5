#!/usr/bin/env bash
# Builds the capture pipeline's tests (glimpse_pipeline_tests) and the
# worker-thread message queue's tests (tavro_thread_queue_tests), and only
# what they need, with ThreadSanitizer into build-tsan/ and runs them. A data
# race or a lock-order inversion fails the run. test.sh calls it after the
# suite; extra arguments go to both test programs (for example
# --gtest_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(TAVRO_SANITIZE=thread scripts/build.sh glimpse_pipeline_tests tavro_thread_queue_tests | tail -n 1)
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build_dir/tests/glimpse_pipeline_tests" --gtest_brief=1 "$@"
"$build_dir/tests/tavro_thread_queue_tests" --gtest_brief=1 "$@"
