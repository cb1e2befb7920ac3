#!/usr/bin/env python3
"""The YARA reader's lexical cases (tests/data/yara/lexical_cases.txt) asked
of Debian's yara: a case with bytes must compile and match a file of those
bytes (?? as 00); a rejected case must fail to compile or compile no rule.
The unit tests hold quillo's reader to the same cases.

usage: yara_lexical.py [WORKDIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "data", "yara", "lexical_cases.txt")


def read_cases(path):
    cases = []
    for line in open(path, encoding="latin-1").read().splitlines(keepends=True):
        if line.startswith("#") and not cases:
            continue
        if line.startswith("== "):
            what, expect = line[3:].rstrip("\n").rsplit(": ", 1)
            cases.append([what, expect, ""])
        else:
            cases[-1][2] += line
    return cases


def yara_verdict(rules, data, work):
    """The bytes' match ('match'), no match ('no match'), or yara's error."""
    rules_file, data_file = os.path.join(work, "case.yar"), os.path.join(work, "case.bin")
    open(rules_file, "w", encoding="latin-1").write(rules)
    open(data_file, "wb").write(data)
    r = subprocess.run(["yara", "-w", rules_file, data_file], capture_output=True, timeout=60)
    if r.returncode != 0 or r.stderr:
        return "error: " + r.stderr.decode(errors="replace").strip().replace("\n", " | ")
    return "match" if r.stdout.decode().startswith("a ") else "no match"


def main():
    if not shutil.which("yara"):
        raise SystemExit("yara is not installed (scripts/setup.sh installs it)")
    work = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp(prefix="quillo_yara_lexical_")
    failed = 0
    try:
        cases = read_cases(CASES)
        for what, expect, rules in cases:
            rejected = expect == "reject"
            data = b"" if rejected else bytes(0 if p == "??" else int(p, 16) for p in expect.split())
            verdict = yara_verdict(rules, b"\x90" + data + b"\x90", work)
            ok = verdict != "match" if rejected else verdict == "match"
            failed += not ok
            print(f"{'ok' if ok else 'FAILED'}: {what}: expected {expect}, yara: {verdict}")
        print(f"crosscheck: {len(cases) - failed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        if len(sys.argv) <= 1:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
