#!/usr/bin/env python3
"""Checks the product's shared library: its exports and what has no body yet.

The exports are JNI_OnLoad and one Java_... symbol per `native` method of the
activity-side Java classes (the Java side looks them up by name, so a missing
one only shows on the phone). The symbols the library leaves undefined and no
library it needs defines are the neighbours still without a body: listed,
and with --pending-allowed they do not fail the check.

Usage: check_library.py LIBRARY JAVA_SOURCE_DIR [--pending-allowed]
Exits 1 naming each missing export (and each pending symbol unless allowed).
"""
import os
import re
import subprocess
import sys

NATIVE = re.compile(r"\bnative\b[^;(]*?\b(\w+)\s*\(")
PACKAGE = re.compile(r"^\s*package\s+([\w.]+)\s*;", re.M)


def jni_mangle(text):
    return text.replace("_", "_1").replace(".", "_")


def expected_exports(java_dir):
    names = {"JNI_OnLoad"}
    for folder, _, files in os.walk(java_dir):
        for name in sorted(files):
            if not name.endswith(".java"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                text = source.read()
            package = PACKAGE.search(text)
            owner = (package.group(1) + "." if package else "") + name[:-len(".java")]
            for line in text.splitlines():
                stripped = line.strip()
                if stripped.startswith(("//", "*", "/*")):
                    continue
                match = NATIVE.search(stripped)
                if match:
                    names.add("Java_" + jni_mangle(owner) + "_" + jni_mangle(match.group(1)))
    return names


def dynamic_symbols(path, *options):
    out = subprocess.run(["nm", "-D", *options, path], check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        kind, name = parts[-2], parts[-1]
        symbols[name.split("@")[0]] = kind
    return symbols


def needed_libraries(path):
    """Paths of the libraries the dynamic loader would bring in."""
    out = subprocess.run(["ldd", path], check=True, capture_output=True, text=True).stdout
    paths = []
    for line in out.splitlines():
        match = re.search(r"=>\s*(/\S+)", line) or re.match(r"\s*(/\S+)\s", line)
        if match:
            paths.append(match.group(1))
    return paths


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True).stdout
    return out.splitlines()


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    allowed = "--pending-allowed" in argv[1:]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    library, java_dir = args
    label = os.path.basename(library)
    defined = dynamic_symbols(library, "--defined-only")
    missing = sorted(n for n in expected_exports(java_dir) if defined.get(n) not in ("T", "t"))
    for name in missing:
        print(f"{label}: export {name} missing")

    provided = set()
    for path in needed_libraries(library):
        provided.update(dynamic_symbols(path, "--defined-only"))
    undefined = dynamic_symbols(library, "--undefined-only")
    pending = sorted(n for n, kind in undefined.items() if kind == "U" and n not in provided)
    if pending:
        print(f"{label}: {len(pending)} symbols have no body yet (neighbours still stubs):")
        for name in sorted(demangle(pending)):
            print(f"  {name}")
    else:
        print(f"{label}: every symbol has a body")
    return 1 if missing or (pending and not allowed) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
