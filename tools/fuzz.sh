#!/bin/sh
# Runs every fuzz target of a fuzz build for a while:
#   tools/fuzz.sh [BUILD_DIR [SECONDS [TARGET...]]]
# BUILD_DIR is a clang build with -DKELVO_BUILD_FUZZ=ON (default build-asan),
# SECONDS the time of each target (default 20). Targets run side by side, JOBS
# at a time (default: the number of cores). Each starts from its seeds
# (fuzz/seeds/<target>/ and the fixture folders fuzz/seeds.txt names) and
# writes what it finds to BUILD_DIR/fuzz-corpus/<target>, which later runs
# reuse. Any crash, leak, time-out (10 s for one input) or out-of-memory (2 GB)
# fails the run (unless fuzz/pending.txt names the target); the input that
# caused it is kept in BUILD_DIR/fuzz-findings/.
set -eu
cd "$(dirname "$0")/.."

# One target: its seed folders, then libFuzzer with the limits above.
run_one() {
    BUILD=$1 SECONDS_EACH=$2 name=$3
    corpus="$BUILD/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds=""
    [ -d "fuzz/seeds/$name" ] && seeds="fuzz/seeds/$name"
    for f in $(awk -v t="$name" '$1 == t { for (i = 2; i <= NF; i++) print $i }' fuzz/seeds.txt); do
        seeds="$seeds tests/fixtures/$f"
    done
    log="$BUILD/fuzz-logs/$name.log"
    # shellcheck disable=SC2086
    if timeout -k 10 $((SECONDS_EACH + 120)) "$BUILD/fuzz/${name}_fuzz" "$corpus" $seeds \
        -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
        -artifact_prefix="$BUILD/fuzz-findings/$name-" -print_final_stats=1 >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
        echo "fuzz $name: ok (${runs:-?} runs)"
    else
        pending=$(awk -v t="$name" '$1 == t { $1 = ""; print substr($0, 2) }' fuzz/pending.txt)
        if [ -n "$pending" ]; then
            echo "fuzz $name: KNOWN FAULT, not failing the run (fuzz/pending.txt: $pending); log $log"
            grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -5
            return 0
        fi
        echo "fuzz $name: FAILED (log $log)"
        grep -E "ERROR|SUMMARY|Test unit written|#[0-9]+ 0x" "$log" | head -40
        return 1
    fi
}

if [ "${1:-}" = "--one" ]; then
    run_one "$2" "$3" "$4"
    exit
fi

BUILD=${1:-build-asan}
SECONDS_EACH=${2:-20}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
JOBS=${JOBS:-$(nproc)}

if [ $# -gt 0 ]; then
    TARGETS="$*"
else
    TARGETS=$(find "$BUILD/fuzz" -maxdepth 1 -type f -name '*_fuzz' -printf '%f\n' 2>/dev/null | sed 's/_fuzz$//' | sort)
fi
if [ -z "$TARGETS" ]; then
    echo "fuzz: no targets in $BUILD/fuzz (configure with -DKELVO_BUILD_FUZZ=ON)" >&2
    exit 1
fi
mkdir -p "$BUILD/fuzz-findings" "$BUILD/fuzz-logs"

if ! printf '%s\n' $TARGETS | xargs -P "$JOBS" -I{} ./tools/fuzz.sh --one "$BUILD" "$SECONDS_EACH" {}; then
    echo "fuzz: a target failed" >&2
    exit 1
fi
