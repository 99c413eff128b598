#!/bin/sh
# Installs what is needed, builds the system and runs the desktop host on the
# sample package with the default script (res/host/start.txt) against the
# pomelo peer of tools/peers (tools/host/peer_run.sh starts it on free
# loopback ports, names its gate in the run's server list and stops it) and
# our patch pack, leaving the shots in <BUILD_DIR>/host-out. Arguments go to
# the host:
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
build=$(cd "$BUILD" && pwd)
exec sh tools/host/peer_run.sh "$build/tools/host/kelvo_host" "$build/host-out" \
    --content "$build/tools/host/content-patch" --channel-token good-token "$@"
