#!/usr/bin/env python3
"""Runs every bench of a build once, briefly, as a check that each still works.

Each BUILD/bench/*_bench runs from the project root with a small
--benchmark_min_time and its report in JSON; a bench that crashes, exits
non-zero, runs past the time limit or reports an error ("error_occurred",
from SkipWithError) fails the run. Figures from such a run mean nothing.

Usage: run_benches.py BUILD [--min-time SECONDS] [--limit SECONDS] [NAME ...]
Prints one line per bench; on failure its output follows. Exits 1 on any.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile
import time


def run_one(path, root, min_time, limit, scratch):
    """(ok, seconds, reason, output) of one bench."""
    report = os.path.join(scratch, os.path.basename(path) + ".json")
    command = [path, f"--benchmark_min_time={min_time}", f"--benchmark_out={report}",
               "--benchmark_out_format=json"]
    start = time.monotonic()
    try:
        done = subprocess.run(command, cwd=root, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=limit)
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"").decode("utf-8", "replace")
        return False, time.monotonic() - start, f"still running after {limit} s", output
    seconds = time.monotonic() - start
    output = done.stdout.decode("utf-8", "replace")
    if done.returncode < 0:
        return False, seconds, f"killed by signal {-done.returncode}", output
    if done.returncode != 0:
        return False, seconds, f"exit status {done.returncode}", output
    try:
        with open(report, encoding="utf-8") as file:
            results = json.load(file).get("benchmarks", [])
    except (OSError, ValueError) as error:
        return False, seconds, f"no readable report ({error})", output
    if not results:
        return False, seconds, "no benchmark ran", output
    errors = [f'{r.get("name")}: {r.get("error_message", "")}' for r in results if r.get("error_occurred")]
    if errors:
        return False, seconds, "; ".join(errors), output
    return True, seconds, f"{len(results)} runs", output


def main():
    parser = argparse.ArgumentParser(description="Runs every bench once, briefly.")
    parser.add_argument("build")
    parser.add_argument("--min-time", default="0.001", help="--benchmark_min_time of each bench (seconds)")
    parser.add_argument("--limit", type=int, default=300, help="seconds a bench may take")
    parser.add_argument("names", nargs="*", help="only these benches (file names)")
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    benches = sorted(glob.glob(os.path.join(os.path.abspath(args.build), "bench", "*_bench")))
    if args.names:
        benches = [b for b in benches if os.path.basename(b) in args.names]
    if not benches:
        print(f"run_benches: no bench in {args.build}/bench", file=sys.stderr)
        return 1
    failed = []
    start = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="kelvo-benches-") as scratch:
        for path in benches:
            name = os.path.basename(path)
            ok, seconds, reason, output = run_one(path, root, args.min_time, args.limit, scratch)
            print(f"{name:28} {seconds:6.1f} s  {'ok' if ok else 'FAILED'}: {reason}", flush=True)
            if not ok:
                failed.append(name)
                sys.stdout.write(output[-20000:])
    print(f"run_benches: {len(benches) - len(failed)} of {len(benches)} benches ran clean "
          f"in {time.monotonic() - start:.0f} s")
    if failed:
        print("run_benches: failed: " + " ".join(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
