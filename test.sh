#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (windows offscreen).
# The suite is built optimised, as the program ships, with assertions kept on.
set -euo pipefail
cd "$(dirname "$0")"
phase_started=$(date +%s)
./scripts/install-deps.sh
source scripts/build-common.sh
echo "== packages: $(( $(date +%s) - phase_started )) s"
echo "Building the program and its tests: a few minutes on a fast machine, about a quarter of an hour the first time on two cores."
phase_start
cache_zero
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -UQT_NO_DEBUG" \
  -DORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/test -j "$jobs"
phase_end "optimised build"
cache_report "optimised build"
export QT_QPA_PLATFORM=offscreen
# A test that hangs fails after a quarter of an hour instead of holding up the run.
phase_start
(cd build/test && ctest --output-on-failure --timeout 900 -j "$jobs" "$@")
phase_end "optimised suite"
