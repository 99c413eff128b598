#!/bin/sh
# Installs what is needed and builds the system; starts the desktop host once it exists.
#   BUILD_DIR   the build folder (default build)
#   JOBS        parallel jobs (default: the number of cores)
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
BUILD=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja
cmake --build "$BUILD" -j "$JOBS"
if [ -x "$BUILD/tools/host/kelvo_host" ]; then
    exec "$BUILD/tools/host/kelvo_host" "$@"
fi
echo "built; no desktop host yet"
