#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (windows offscreen).
# The suite is built optimised, as the program ships, with assertions kept on.
set -euo pipefail
cd "$(dirname "$0")"
phase_started=$(date +%s)
./scripts/install-deps.sh || { echo "== packages: FAILED after $(( $(date +%s) - phase_started )) s"; exit 1; }
source scripts/build-common.sh
echo "== packages: $(( $(date +%s) - phase_started )) s"
echo "Building the program and its tests: a few minutes on a fast machine, about seven minutes the first time on two cores."
cache_zero
# Line tables are all the debug information a failed test's backtrace needs;
# full debug information would make the first build half as long again.
generator_for build/test
build() {
  cmake -S . -B build/test "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -UQT_NO_DEBUG" \
    -DORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null &&
    cmake --build build/test -j "$jobs"
}
run_phase "optimised build" build
cache_report "optimised build"
export QT_QPA_PLATFORM=offscreen
# A test that hangs fails after a quarter of an hour instead of holding up the run.
suite() {
  (cd build/test && ctest --output-on-failure --timeout 900 -j "$jobs" "$@")
}
run_phase "optimised suite" suite "$@"
