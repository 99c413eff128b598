#!/bin/sh
# The fight on the phone's CPU: builds fight_replay and board_replay for
# AArch64 (Debian's cross gcc, cmake/aarch64-linux-gnu.cmake), runs them under
# qemu-user and compares every trace byte for byte with the native build's
# (the first argument, built already). Also: no fused multiply-add in the
# AArch64 objects of the fight, and a fight save written by one CPU resumes on
# the other to the same state.
#
# The arm64 libraries are Debian packages downloaded with apt-get (an index of
# our own, the machine's sources) and unpacked into <CROSS_BUILD_DIR>/sysroot,
# kept between runs while the package list stays the same: installed beside
# the amd64 ones they conflict. Without the cross compiler, qemu-user or the
# archive the check is skipped with one line, except under CI=true.
#   CROSS_BUILD_DIR  the AArch64 build folder (default <native build>-aarch64)
#   JOBS             parallel jobs (default: the number of cores)
set -eu
cd "$(dirname "$0")/.."

# One pair of runs (the script calls itself, in parallel):
#   --pair NAME fight|board ARGS...  the x86-64 and the AArch64 tool on the
# same arguments must exit alike and write the same bytes.
if [ "${1:-}" = --pair ]; then
    name=$2 tool=$3
    shift 3
    "$NATIVE_TOOLS/${tool}_replay/${tool}_replay" --out "$OUT/$name.x86_64.jsonl" "$@" 2>/dev/null && native_rc=0 || native_rc=$?
    $QEMU "$ARM_TOOLS/${tool}_replay/${tool}_replay" --out "$OUT/$name.aarch64.jsonl" "$@" 2>/dev/null && arm_rc=0 || arm_rc=$?
    if [ "$native_rc" != "$arm_rc" ]; then
        echo "cross check: $name: exit $native_rc on x86-64, $arm_rc on AArch64"
        exit 1
    fi
    if ! cmp -s "$OUT/$name.x86_64.jsonl" "$OUT/$name.aarch64.jsonl"; then
        echo "cross check: $name: the traces differ (x86-64 <, AArch64 >):"
        diff "$OUT/$name.x86_64.jsonl" "$OUT/$name.aarch64.jsonl" | head -5
        exit 1
    fi
    echo "cross check: $name: same trace ($(wc -l <"$OUT/$name.x86_64.jsonl") lines)"
    exit 0
fi

NATIVE=${1:?usage: tools/cross_check.sh NATIVE_BUILD_DIR}
CROSS=${CROSS_BUILD_DIR:-$NATIVE-aarch64}
mkdir -p "$CROSS"
# apt reads relative folders from the root.
CROSS=$(cd "$CROSS" && pwd)
JOBS=${JOBS:-$(nproc)}
started=$(date +%s)

skip() {
    if [ "${CI:-}" = true ]; then
        echo "cross check: FAILED: $1" >&2
        exit 1
    fi
    echo "cross check: skipped: $1"
    exit 0
}

fail() {
    echo "cross check: FAILED: $1" >&2
    exit 1
}

command -v aarch64-linux-gnu-g++ >/dev/null 2>&1 || skip "no aarch64-linux-gnu-g++ (tools/setup.sh installs it)"
command -v qemu-aarch64 >/dev/null 2>&1 || skip "no qemu-aarch64 (tools/setup.sh installs qemu-user)"
for tool in fight_replay board_replay; do
    [ -x "$NATIVE/tools/$tool/$tool" ] || fail "no native $NATIVE/tools/$tool/$tool to compare with"
done

# What the two replay tools link (and the tests' configure finds), as arm64.
PACKAGES="libjsoncpp-dev libjansson-dev rapidjson-dev libcurl4-openssl-dev zlib1g-dev libminizip-dev libssl-dev \
libpng-dev libfreetype-dev libegl-dev libgles-dev libjpeg62-turbo-dev libmozjs-102-dev libpugixml-dev \
libgtest-dev libgmock-dev"
# Dependencies left packed: the C library and libstdc++ are the cross
# compiler's, the rest is neither linked nor loaded by the two tools.
UNUSED=" libc6 libc6-dev libc-dev-bin linux-libc-dev libcrypt-dev libnsl-dev libtirpc-dev rpcsvc-proto libstdc++6 \
libgcc-s1 gcc-12-base libgl1-mesa-dri libllvm15 libz3-4 libdrm-amdgpu1 libdrm-nouveau2 libdrm-radeon1 \
libsensors5 libsensors-config dpkg tar debconf tzdata readline-common "

SYSROOT="$CROSS/sysroot"
APT="$CROSS/apt"
wanted="arm64 $PACKAGES /$UNUSED"
if [ ! -f "$SYSROOT/.packages" ] || [ "$(cat "$SYSROOT/.packages")" != "$wanted" ]; then
    echo "cross check: downloading the arm64 libraries into $SYSROOT"
    rm -rf "$APT" "$SYSROOT" "$SYSROOT.part"
    mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$SYSROOT.part"
    : >"$APT/status"
    # Our own index and an empty package status: the machine's apt state is
    # not touched, and the whole dependency closure is downloaded.
    apt_private() {
        apt-get -q -o Debug::NoLocking=1 -o APT::Sandbox::User=root -o Dir::State::Lists="$APT/lists" \
            -o Dir::State::status="$APT/status" -o Dir::Cache="$APT/cache" -o APT::Architecture=arm64 \
            -o APT::Architectures::=arm64 -o APT::Install-Recommends=false "$@" </dev/null >>"$APT/log" 2>&1
    }
    # An unreachable archive is only a warning to apt-get update.
    if ! apt_private update || ! ls "$APT"/lists/*_Packages* >/dev/null 2>&1; then
        skip "the package archive cannot be reached (see $APT/log)"
    fi
    apt_private -y install --download-only $PACKAGES || skip "the arm64 packages cannot be downloaded (see $APT/log)"
    for deb in "$APT"/cache/archives/*.deb; do
        name=$(basename "$deb" | cut -d_ -f1)
        case "$UNUSED" in *" $name "*) continue ;; esac
        dpkg-deb -x "$deb" "$SYSROOT.part"
    done
    # Links to absolute paths point into the sysroot instead.
    find "$SYSROOT.part" -type l -lname '/*' | while read -r link; do
        ln -sfn "$SYSROOT/$(readlink "$link")" "$link"
    done
    rm -rf "$APT/cache/archives"
    mv "$SYSROOT.part" "$SYSROOT"
    echo "$wanted" >"$SYSROOT/.packages"
fi

# Only the two tools and what they link; the tests' configure gives the stubs.
export KELVO_AARCH64_SYSROOT="$SYSROOT"
cmake -S . -B "$CROSS/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DKELVO_AARCH64_SYSROOT="$KELVO_AARCH64_SYSROOT" -DKELVO_BUILD_TESTS=ON -DKELVO_BUILD_BENCH=OFF >"$CROSS/configure.log" 2>&1 ||
    fail "the AArch64 configure failed (see $CROSS/configure.log)"
cmake --build "$CROSS/build" -j "$JOBS" --target fight_replay board_replay >"$CROSS/build.log" 2>&1 ||
    fail "the AArch64 build failed (see $CROSS/build.log)"
built=$(date +%s)

# A lost -ffp-contract=off shows here before any trace does: the fight's and
# the formulas' objects (and the JSON reader of the server's fight data) hold
# no fused multiply-add, scalar or vector.
reader="$CROSS/build/libs/qkCore/CMakeFiles/qkCore.dir/net/qkJsonReader.cpp.o"
[ -f "$reader" ] || fail "no $reader"
objects=$(find "$CROSS/build/Classes/CMakeFiles/game.dir/fight" "$CROSS/build/Classes/CMakeFiles/game.dir/formulas" \
    -name '*.o' 2>/dev/null || true)
[ -n "$objects" ] || fail "no fight objects in $CROSS/build"
objects="$objects $reader"
fused=""
for object in $objects; do
    if aarch64-linux-gnu-objdump -d "$object" | grep -qwE 'fmadd|fmsub|fnmadd|fnmsub|fmla|fmls'; then
        fused="$fused ${object#"$CROSS/build/"}"
    fi
done
[ -z "$fused" ] || fail "fused multiply-add in$fused (is -ffp-contract=off gone from their flags?)"

OUT="$CROSS/traces"
rm -rf "$OUT"
mkdir -p "$OUT"
LIBS="$SYSROOT/usr/lib/aarch64-linux-gnu:$SYSROOT/lib/aarch64-linux-gnu"
QEMU="qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=$LIBS"
NATIVE_TOOLS=$(cd "$NATIVE/tools" && pwd)
ARM_TOOLS="$CROSS/build/tools"
export OUT QEMU NATIVE_TOOLS ARM_TOOLS

# Every fight fixture, and the board replays: CTest's seeded one, a forced
# board and the synchronised fight's board.
pairs="$OUT/pairs"
for fixture in tests/fixtures/fight/*.json tests/fixtures/fight/hostile/*.json; do
    name=$(echo "${fixture#tests/fixtures/fight/}" | sed 's#/#_#; s#\.json$##')
    echo "fight_$name fight $fixture" >>"$pairs"
done
cat >>"$pairs" <<'PAIRS'
board_seed board --seed 20261226 "3 3 U; 5 5 U R; 0 0 D D R; 2 4 L L L U"
board_kinds board --kinds 123451512341525123412345123545123542345142 "2 0 R R R R R R; 0 0 D D D"
board_pvp board --pvp --seed 7 "3 3 U; 2 2 R R D; 4 0 U U U R"
PAIRS
xargs -P "$JOBS" -L 1 sh tools/cross_check.sh --pair <"$pairs" | tee "$OUT/pairs.log" || true
passed=$(grep -c ': same trace' "$OUT/pairs.log" || true)
failed=$(($(wc -l <"$pairs") - passed))

# One check of the save, said in one line.
check() {
    if [ "$1" = 0 ]; then
        passed=$((passed + 1))
        echo "cross check: $2"
    else
        failed=$((failed + 1))
        echo "cross check: FAILED: $2"
    fi
}

# The save: the fight saved at swap 6 by one CPU resumes on the other to the
# state the first had there, and both CPUs write the same save bytes.
save_fixture=tests/fixtures/fight/three_groups.json
runner() {
    if [ "$1" = x86_64 ]; then
        echo "$NATIVE_TOOLS/fight_replay/fight_replay"
    else
        echo "$QEMU $ARM_TOOLS/fight_replay/fight_replay"
    fi
}
for cpu in x86_64 aarch64; do
    mkdir -p "$OUT/save_$cpu"
    $(runner $cpu) --save-dir "$OUT/save_$cpu" --state-at-swap 6 --state-out "$OUT/save_$cpu.state" \
        --save-copy "$OUT/save_$cpu.data" --out "$OUT/save_$cpu.jsonl" "$save_fixture" 2>/dev/null || true
done
cmp -s "$OUT/save_x86_64.data" "$OUT/save_aarch64.data" && rc=0 || rc=1
check "$rc" "both CPUs write the same save at swap 6"
for cpu in x86_64 aarch64; do
    if [ $cpu = x86_64 ]; then other=aarch64; else other=x86_64; fi
    mkdir -p "$OUT/resume_$cpu"
    cp "$OUT/save_$other.data" "$OUT/resume_$cpu/Fight_1.data" 2>/dev/null || true
    $(runner $cpu) --save-dir "$OUT/resume_$cpu" --resume --state-out "$OUT/resume_$cpu.state" \
        --out "$OUT/resume_$cpu.jsonl" "$save_fixture" 2>/dev/null || true
    cmp -s "$OUT/save_$other.state" "$OUT/resume_$cpu.state" && rc=0 || rc=1
    check "$rc" "the save of $other resumes on $cpu to its state at swap 6"
done
cmp -s "$OUT/resume_x86_64.jsonl" "$OUT/resume_aarch64.jsonl" && rc=0 || rc=1
check "$rc" "the resumed fights go on alike"

finished=$(date +%s)
echo "cross check: $((built - started)) s to build, $((finished - built)) s to check; traces in $OUT"
echo "cross_check: $passed passed, $failed failed"
[ "$failed" = 0 ] || fail "the AArch64 build does not replay as the x86-64 one"
