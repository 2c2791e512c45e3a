#!/usr/bin/env bash
# Installs what is missing, builds a release and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
source scripts/build-common.sh
echo "Building the program: a minute on a fast machine, about two and a half minutes the first time on two cores."
generator_for build/release
cmake -S . -B build/release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/release --target orvane -j "$jobs"
exec ./build/release/src/app/orvane "$@"
