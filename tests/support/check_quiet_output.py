#!/usr/bin/env python3
"""Checks the quiet output of the test programs with the probe program."""
import subprocess
import sys
import tempfile

probe = sys.argv[1]
failures = []


def run(case, cwd=None):
    env = {"PATH": "/usr/bin:/bin"}
    done = subprocess.run([probe, "--gtest_also_run_disabled_tests", "--gtest_filter=Probe." + case],
                          cwd=cwd, env=env, capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


def expect(what, ok):
    if not ok:
        failures.append(what)


rc, out = run("PassingTestIsQuiet")
expect("a passing test passes", rc == 0)
expect("a passing test prints no log line", "passing test" not in out)

rc, out = run("RecordersStillSeeLines")
expect("recorders see lines", rc == 0)
expect("recorded lines stay quiet", "recorded line" not in out)

with tempfile.TemporaryDirectory() as elsewhere:
    rc, out = run("FindsFixturesFromAnyFolder", cwd=elsewhere)
    expect("fixtures found from another folder", rc == 0)

rc, out = run("DISABLED_FailingTestShowsItsLog")
expect("a failing test fails", rc != 0)
expect("a failing test prints its log line", "engine: line of a failing test" in out)
expect("a failing test prints its assertion", "assertion of a failing test" in out)

rc, out = run("DISABLED_MissingFixtureNamesItself")
expect("a missing fixture fails", rc != 0)
expect("a missing fixture names itself", "fixture not found: no/such.fixture" in out)

for f in failures:
    print("FAILED:", f)
sys.exit(1 if failures else 0)
