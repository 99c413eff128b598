#!/bin/sh
# Installs what is needed and builds the system; starts the desktop host once it exists.
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja
cmake --build "$BUILD" -j "$(nproc)"
if [ -x "$BUILD/tools/host/kelvo_host" ]; then
    exec "$BUILD/tools/host/kelvo_host" "$@"
fi
echo "built; no desktop host yet"
