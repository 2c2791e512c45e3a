#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them (windows offscreen). Any report ends the test that made it with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
source scripts/build-common.sh
cache_zero
# Optimised for debugging (-Og, which leaves out what -O1 adds that may take a
# check away), with line tables only (the reports still name file and line): the
# build takes half the time of -O1 -g, and the tests run nearly as fast.
flags="-Og -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
generator_for build/sanitize
build() {
  cmake -S . -B build/sanitize "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
    -DORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null &&
    cmake --build build/sanitize -j "$jobs"
}
run_phase "sanitizer build" build
cache_report "sanitizer build"
export QT_QPA_PLATFORM=offscreen
# A test that hangs fails after a quarter of an hour instead of holding up the run.
# Leaks are not checked: Qt, fontconfig and the platform plugins keep caches
# until the process ends, which the leak checker reports as lost.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
suite() {
  (cd build/sanitize && ctest --output-on-failure --timeout 900 -j "$jobs" "$@")
}
run_phase "sanitizer suite" suite "$@"
