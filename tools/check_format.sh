#!/bin/sh
# Checks that the C and C++ files changed since a base commit are in the
# root .clang-format style; files nobody changed since are in it already.
# The base is FORMAT_BASE, else the commit in tools/format-base (move it up
# after a pass that formats files); a clone without that commit (a shallow
# one) compares with the last commit's parent instead. Lists each file out of
# style and exits 1; `clang-format -i FILE` puts one in style.
set -eu
cd "$(dirname "$0")/.."
if ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "check_format: not a git checkout, nothing to compare"
    exit 0
fi
base=${FORMAT_BASE:-$(sed -n '/^[0-9a-f]/{p;q;}' tools/format-base)}
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
    if git cat-file -e "HEAD~1^{commit}" 2>/dev/null; then
        echo "check_format: base $base not in this clone; checking the last commit's files"
        base=HEAD~1
    else
        echo "check_format: base $base not in this clone and HEAD has no parent here; nothing to compare"
        exit 0
    fi
fi
files=$( (git diff --name-only --diff-filter=d "$base" -- '*.h' '*.hpp' '*.c' '*.cpp';
          git ls-files --others --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cpp') | sort -u)
bad=""
count=0
for f in $files; do
    count=$((count + 1))
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad="$bad $f"
        echo "check_format: $f is not in the .clang-format style"
    fi
done
if [ -n "$bad" ]; then
    echo "check_format: put them in style with: clang-format -i$bad"
    exit 1
fi
echo "check_format: $count changed files since $(git rev-parse --short "$base"), all in style"
