#!/bin/sh
# Installs the Debian packages the project builds and tests with.
# Idempotent: packages already installed cost one dpkg query each.
set -eu

# clang, lld and the clang runtime (sanitizers, libFuzzer) serve the
# sanitizer and fuzz builds of tools/test.sh, clang-format its format check;
# pkg-config finds the libraries. The AArch64 cross compiler and qemu-user
# serve the cross check (tools/cross_check.sh), which downloads its arm64
# libraries itself.
PACKAGES="g++ cmake ninja-build ccache pkg-config python3 clang lld libclang-rt-14-dev clang-format \
googletest libgtest-dev libgmock-dev libbenchmark-dev \
libjsoncpp-dev libjansson-dev rapidjson-dev libcurl4-openssl-dev zlib1g-dev libminizip-dev libssl-dev \
libmozjs-102-dev libpugixml-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri \
fonts-dejavu-core openjdk-17-jdk-headless nginx-light \
g++-aarch64-linux-gnu qemu-user"

# The game-server test peer runs on Node.js; Debian's comes in only where none is on PATH.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    PACKAGES="$PACKAGES nodejs npm"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    if ! $SUDO apt-get install -y $missing </dev/null; then
        $SUDO apt-get update </dev/null
        $SUDO apt-get install -y $missing </dev/null
    fi
    # Debian starts the nginx service it installs (port 80, on a machine with
    # systemd); the tests run nginx of their own, so the system one goes.
    case " $missing " in
    *" nginx-light "*)
        stopped=no
        if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
            $SUDO systemctl disable --now nginx.service </dev/null && stopped=yes
        elif [ -x /etc/init.d/nginx ]; then
            $SUDO /etc/init.d/nginx stop </dev/null >/dev/null 2>&1 || true
            $SUDO update-rc.d nginx disable >/dev/null 2>&1 && stopped=yes
        fi
        if [ "$stopped" = yes ]; then
            echo "setup: stopped and disabled the system nginx service that nginx-light brought in"
        else
            echo "setup: could not stop the system nginx service that nginx-light brought in"
        fi
        ;;
    esac
fi

# npm packages of the test peers (lockfile install, skipped when up to date).
sh "$(dirname "$0")/peers/install.sh"
