#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (windows offscreen).
# The suite is built optimised, as the program ships, with assertions kept on.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g -UQT_NO_DEBUG" \
  -DORVANE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/test -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd build/test
ctest --output-on-failure -j "$(nproc)" "$@"
