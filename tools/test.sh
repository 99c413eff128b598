#!/bin/sh
# Installs what is needed, checks the format of the files changed since the
# recorded base, builds everything and runs all tests: the gcc build first,
# with every bench run once briefly, then a clang build with AddressSanitizer
# and UBSan (warnings are errors there) that runs the whole suite again and
# every fuzz target for FUZZ_SECONDS (default 20), then the tsan preset
# (build-tsan/), which runs the whole suite under ThreadSanitizer with the
# suppressions of tests/support/tsan.supp. The desktop host's script runs
# (label host) run in the gcc build only. Last the cross check
# (tools/cross_check.sh): the replay tools built for AArch64 and run under
# qemu-user must write the gcc build's traces.
#   BUILD_DIR   the gcc build folder (default build); the sanitizer build is
#               ASAN_BUILD_DIR (default <BUILD_DIR>-asan)
#   SANITIZE=0  skips the sanitizer builds (a quick local run; CI never does)
#   JOBS        parallel jobs (default: the number of cores)
set -eu
cd "$(dirname "$0")/.."
./tools/setup.sh
./tools/check_format.sh
BUILD=${BUILD_DIR:-build}
ASAN_BUILD=${ASAN_BUILD_DIR:-$BUILD-asan}
JOBS=${JOBS:-$(nproc)}
export JOBS

cmake -S . -B "$BUILD" -G Ninja -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_BENCH=ON
cmake --build "$BUILD" -j "$JOBS"
# The peer tests (label peer) start pomelo servers of their own, whose back
# ends answer late on a loaded machine: they run after the rest, one at a time.
(cd "$BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 300 -LE peer </dev/null)
(cd "$BUILD" && ctest --output-on-failure -j 1 --timeout 300 -L peer </dev/null)
# A bench that crashes or reports an error fails the run; its figures here mean nothing.
python3 tools/run_benches.py "$BUILD"

[ "${SANITIZE:-1}" = 0 ] && exit 0

# The compilers only count on the first configure of a folder.
CC=clang CXX=clang++ cmake -S . -B "$ASAN_BUILD" -G Ninja -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_BENCH=OFF \
    -DKELVO_ASAN_UBSAN=ON -DKELVO_BUILD_FUZZ=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$ASAN_BUILD" -j "$JOBS"
# The host's script runs (label host) run in the gcc build only.
(cd "$ASAN_BUILD" && ctest --output-on-failure -j "$JOBS" --timeout 600 -LE "host|peer" </dev/null)
(cd "$ASAN_BUILD" && ctest --output-on-failure -j 1 --timeout 600 -L peer -LE host </dev/null)
./tools/fuzz.sh "$ASAN_BUILD" "${FUZZ_SECONDS:-20}"

# The preset names the folder, the compilers and the suppressions file.
cmake --preset tsan
cmake --build --preset tsan -j "$JOBS"
ctest --preset tsan -j "$JOBS" -LE "host|peer" </dev/null
ctest --preset tsan -j 1 -L peer -LE host </dev/null

# The fight on the phone's CPU: AArch64 replays against the gcc build's.
./tools/cross_check.sh "$BUILD"
