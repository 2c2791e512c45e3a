#!/usr/bin/env bash
# Builds a release and runs the benchmark program: one named figure a line.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
source scripts/build-common.sh
generator_for build/release
cmake -S . -B build/release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/release --target orvane_bench -j "$jobs" >&2
exec ./build/release/bench/orvane_bench "$@"
