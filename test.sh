#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (windows offscreen).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build/test -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd build/test
ctest --output-on-failure -j "$(nproc)" "$@"
