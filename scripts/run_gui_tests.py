#!/usr/bin/env python3
"""Runs the GUI tests under Wine, each test in a process and a host folder of
its own (a copy of the test program, the DLL and the stand-in host), so that
UserDB.TXT, backups, manifests and downloads never leak between tests.

usage: run_gui_tests.py BUILD_DIR [--filter GLOB] [--shots DIR] [--jobs N] [--dll PATH]
Expects the environment of scripts/wine_env.sh (WINEPREFIX, DISPLAY).
Prints one line per test (PASS, FAIL or SKIP) and ends with "N passed, N failed,
N skipped". A test whose process crashes after the test has passed (in the
DLL's unload, say) fails. --dll runs another build of Quillo.DLL (the planted
fault of tests/dll/exit_crash_test.sh).
"""
import argparse
import concurrent.futures
import fnmatch
import os
import shutil
import subprocess
import sys
import time

WINE = "/usr/lib/wine/wine64"


def run_wine(args, log_path, timeout, env=None):
    """Runs a Windows program with its output in a file, never a pipe: Wine's
    helper processes (explorer, services) inherit the output handles and
    outlive the program, so a pipe would never reach its end."""
    with open(log_path, "w+b") as log:
        try:
            code = subprocess.run([WINE] + args, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                  timeout=timeout, env=env).returncode
        except subprocess.TimeoutExpired:
            code = -1
        log.seek(0)
        return code, log.read().decode(errors="replace")


def list_tests(exe, work):
    _, out = run_wine([exe, "--gtest_list_tests"], os.path.join(work, "list.log"), 300)
    tests, suite = [], None
    for line in out.splitlines():
        if not line.strip() or line.startswith("Running"):
            continue
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            tests.append(suite + line.split("#")[0].strip())
    return tests


def verdict(code, out, limit):
    """PASS, FAIL or SKIP for one test's process, and why it failed ("" otherwise)."""
    finished = "[  PASSED  ]" in out and "[  FAILED  ]" not in out  # gtest's summary: no test failed
    if code == -1:
        return "FAIL", "still running after %d s" % limit
    if code != 0 and finished:
        # The harness joins its own threads first: this is the DLL's unload or exit path.
        passed = out.count("[       OK ]")
        return "FAIL", "the process crashed after its tests: %d passed (exit code %d)" % (passed, code)
    if code == 0 and "[  SKIPPED ] 1 test" in out:
        return "SKIP", ""
    if code == 0 and "[  PASSED  ] 1 test" in out:
        return "PASS", ""
    if "gui_tests: timed out" in out:
        return "FAIL", "the watchdog ended it"
    return "FAIL", "exit code %d" % code


def run_one(build, dll, work, name, shots, timeout):
    folder = os.path.join(work, name.replace("/", "_"))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for f in ("gui_tests.exe", "host.exe"):
        shutil.copy2(os.path.join(build, f), folder)
    shutil.copy2(dll, os.path.join(folder, "Quillo.DLL"))
    env = dict(os.environ)
    env["QUILLO_GUI_TIMEOUT"] = str(timeout)
    if shots:
        env["QUILLO_SHOTS"] = "Z:" + os.path.abspath(shots).replace("/", "\\")
    start = time.time()
    code, out = run_wine([os.path.join(folder, "gui_tests.exe"), "--gtest_filter=" + name],
                         os.path.join(folder, "output.log"), timeout + 30, env)
    result, why = verdict(code, out, timeout + 30)
    return name, result, why, time.time() - start, out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--filter", default="*")
    ap.add_argument("--shots", default=None)
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--timeout", type=int, default=120)
    ap.add_argument("--dll", default=None)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    dll = os.path.abspath(args.dll) if args.dll else os.path.join(build, "Quillo.DLL")
    work = os.path.join(build, "guitest-runs")
    os.makedirs(work, exist_ok=True)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    tests = [t for t in list_tests(os.path.join(build, "gui_tests.exe"), work) if fnmatch.fnmatch(t, args.filter)]
    if not tests:
        print("run_gui_tests: no test matched", file=sys.stderr)
        return 1
    counts = {"PASS": 0, "FAIL": 0, "SKIP": 0}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_one, build, dll, work, t, args.shots, args.timeout) for t in tests]
        for fut in futures:
            name, result, why, secs, out = fut.result()
            print(result + " " + name + " (%.1fs)" % secs + (": " + why if why else ""), flush=True)
            counts[result] += 1
            if result == "FAIL":
                print("    " + "\n    ".join(out.strip().splitlines()[-40:]), flush=True)
    if args.shots:
        for f in os.listdir(args.shots):
            if f.endswith(".bmp"):
                src = os.path.join(args.shots, f)
                subprocess.run(["convert", src, src[:-4] + ".png"], check=False)
                os.remove(src)
    # A skipped test (one that was not asked for, such as a timing) counts as neither.
    print("gui: %d passed, %d failed, %d skipped" % (counts["PASS"], counts["FAIL"], counts["SKIP"]))
    return 0 if counts["FAIL"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
