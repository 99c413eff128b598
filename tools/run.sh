#!/bin/sh
# Installs what is needed, builds the system and runs the desktop host on the
# sample package with the default script (res/host/start.txt), leaving the
# shots in <BUILD_DIR>/host-out. Arguments go to the host:
#   ./tools/run.sh --size 1080x1920 --out /tmp/shots my_script.txt
#   BUILD_DIR   the build folder (default build)
#   JOBS        parallel jobs (default: the number of cores)
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
BUILD=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DKELVO_DEBUG_CONSOLE=ON
cmake --build "$BUILD" -j "$JOBS"
exec "$BUILD/tools/host/kelvo_host" "$@"
