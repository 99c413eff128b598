#!/bin/sh
# Installs what is needed, builds everything and runs all tests.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_BENCH=ON
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 300 </dev/null
