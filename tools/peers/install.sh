#!/bin/sh
# Installs the test peer's npm packages from the lockfile. Idempotent and cheap
# when done: npm ci runs only when node_modules is missing or differs from the lock.
set -eu
cd "$(dirname "$0")"
stamp=node_modules/.kelvo-lock
[ -f "$stamp" ] && cmp -s package-lock.json "$stamp" && exit 0
# Test programs may call this at the same time: one installs, the others wait.
exec 9>"${TMPDIR:-/tmp}/kelvo-peer-install.lock"
flock 9
[ -f "$stamp" ] && cmp -s package-lock.json "$stamp" && exit 0
npm ci --no-audit --no-fund --ignore-scripts --loglevel=error
cp package-lock.json "$stamp"
