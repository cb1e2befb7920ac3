#!/usr/bin/python3
"""quillo-cluster against one quillo scan of the same files: the same output
on a cluster of 3 worker processes, with a worker killed mid-task, and the
faults it must name (a slice that keeps failing, Ctrl+C).

    /usr/bin/python3 tests/cluster/cluster_test.py PATH/TO/quillo
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
DRIVER = os.path.join(ROOT, "companion", "cluster", "quillo-cluster")
PE = os.path.join(ROOT, "tests", "data", "pe")
QUILLO = None  # from the command line

DATABASE = (b"[Any MZ]\nsignature = 4D 5A\nep_only = false\n\n"
            b"[Tiny EP]\nsignature = 55 89 E5 E8 00 00 00 00 B0 ?? 31 C0 C3\nep_only = true\n\n"
            b"[Relink]\nsignature = 53 83 EC 18 A1\nep_only = true\n")


def make_corpus(root):
    """PE files in folders, one with a name that is not UTF-8, a text file,
    a truncated PE file, a dangling link and a clean folder."""
    os.makedirs(os.path.join(root, "corpus", "sub"))
    os.makedirs(os.path.join(root, "corpus", "clean"))
    names = ["relink_a.exe", "relink_b.exe", "tiny64.exe", "tiny_a.exe", "tiny_b.exe"]
    for copy in range(4):
        for name in names:
            shutil.copy(os.path.join(PE, name),
                        os.path.join(root, "corpus", "sub" if copy % 2 else "", "%d%s" % (copy, name)))
    shutil.copy(os.path.join(PE, "tiny_a.exe"), os.path.join(root.encode(), b"corpus", b"caf\xe9.exe"))
    with open(os.path.join(root, "corpus", "notes.txt"), "w") as f:
        f.write("not a program")
    with open(os.path.join(PE, "tiny_a.exe"), "rb") as f, open(os.path.join(root, "corpus", "cut.exe"), "wb") as g:
        g.write(f.read(0x100))
    os.symlink(os.path.join(root, "corpus", "gone.exe"), os.path.join(root, "corpus", "dangling.exe"))
    shutil.copy(os.path.join(PE, "tiny_c.dll"), os.path.join(root, "corpus", "clean", "tool.dll"))
    with open(os.path.join(root, "db.txt"), "wb") as f:
        f.write(DATABASE)


def without_times(err):
    return re.sub(rb"ready in [0-9.]+ s|in [0-9.]+ s \([0-9.]+ MB/s\)", b"(time)", err)


def wrapper(folder, body):
    """A stand-in for quillo on the workers: `body` runs for slice scans,
    anything else goes straight to quillo."""
    path = os.path.join(folder, "quillo-wrapper")
    with open(path, "w") as f:
        f.write('#!/bin/sh\ncase "$*" in *--slice*) ;; *) exec "%s" "$@" ;; esac\n%s\nexec "%s" "$@"\n'
                % (QUILLO, body, QUILLO))
    os.chmod(path, 0o755)
    return path


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("waited %d s for %s" % (seconds, what))
        time.sleep(0.05)


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


class ClusterScan(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="quillo_cluster_")
        make_corpus(cls.folder)
        cls.db = os.path.join(cls.folder, "db.txt")
        import dask
        from distributed import LocalCluster
        dask.config.set({"distributed.worker.multiprocessing-method": "fork"})
        cls.cluster = LocalCluster(n_workers=3, threads_per_worker=1, processes=True, dashboard_address=":0",
                                   silence_logs=50)

    @classmethod
    def tearDownClass(cls):
        cls.cluster.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def paths(self, clean):
        corpus = os.path.join(self.folder, "corpus")
        return [corpus] + (["--clean", os.path.join(corpus, "clean")] if clean else [])

    def single(self, paths, fmt="tsv"):
        return subprocess.run([QUILLO, "scan", self.db] + paths + ["--format", fmt], capture_output=True)

    def driver(self, paths, *options, quillo=None):
        return subprocess.run([DRIVER, "scan", self.db] + paths + ["--quillo", quillo or QUILLO, "--min-slice-mb", "0",
                                                                   "--slice-files", "3"] + list(options),
                              capture_output=True, timeout=240)

    def assert_same(self, spread, single, what):
        self.assertEqual(spread.returncode, single.returncode, what + "\n" + spread.stderr.decode(errors="replace"))
        self.assertEqual(spread.stdout, single.stdout, what)
        self.assertEqual(without_times(spread.stderr).decode(errors="replace"),
                         without_times(single.stderr).decode(errors="replace"), what)

    def test_three_workers_give_the_single_scan_output(self):
        for clean in (False, True):
            for fmt in ("tsv", "json"):
                single = self.single(self.paths(clean), fmt)
                self.assertEqual(single.returncode, 3 if clean else 0, single.stderr)
                spread = self.driver(self.paths(clean), "--scheduler", self.cluster.scheduler_address, "--format", fmt)
                self.assert_same(spread, single, "%s, clean %s" % (fmt, clean))
        own = self.driver(self.paths(True), "--workers", "3")
        self.assert_same(own, self.single(self.paths(True)), "its own local cluster of 3")

    def test_a_worker_killed_mid_task_loses_and_doubles_nothing(self):
        marks = tempfile.mkdtemp(dir=self.folder)
        # The first slice scan kills its own worker process while it runs.
        body = ('if mkdir "%s/killed" 2>/dev/null; then echo $$ > "%s/scan"; kill -9 $PPID; exec sleep 30; fi'
                % (marks, marks))
        spread = self.driver(self.paths(True), "--workers", "3", quillo=wrapper(marks, body))
        self.assert_same(spread, self.single(self.paths(True)), "a worker killed")
        with open(os.path.join(marks, "scan")) as f:
            scan = int(f.read())
        wait_for(lambda: not alive(scan), 30, "the killed worker's scan to end with it")

    def test_a_slice_that_keeps_failing_is_named_with_its_files(self):
        marks = tempfile.mkdtemp(dir=self.folder)
        body = 'if grep -q cut.exe "$4"; then echo run >> "%s/runs"; echo "no luck" >&2; exit 2; fi' % marks
        spread = self.driver(self.paths(False), "--scheduler", self.cluster.scheduler_address, "--retries", "2",
                             quillo=wrapper(marks, body))
        self.assertEqual(spread.returncode, 2)
        self.assertEqual(spread.stdout, b"")
        err = spread.stderr.decode(errors="replace")
        self.assertRegex(err, r"slice \d+ \(files \d+\.\.\d+ of the list\) was given up: quillo exited with 2: no luck")
        self.assertIn(os.path.join(self.folder, "corpus", "cut.exe"), err)
        with open(os.path.join(marks, "runs")) as f:
            self.assertEqual(len(f.readlines()), 3)  # the first run and 2 retries

    def test_ctrl_c_stops_the_workers_scans(self):
        marks = tempfile.mkdtemp(dir=self.folder)
        os.mkdir(os.path.join(marks, "scans"))
        body = 'echo $$ > "%s/scans/$$"; exec sleep 120' % marks
        driver = subprocess.Popen([DRIVER, "scan", self.db] + self.paths(False) +
                                  ["--scheduler", self.cluster.scheduler_address, "--quillo", wrapper(marks, body),
                                   "--min-slice-mb", "0", "--slice-files", "3"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        scans = lambda: [int(n) for n in os.listdir(os.path.join(marks, "scans"))]
        try:
            wait_for(lambda: len(scans()) >= 3, 60, "3 scans running")
        except AssertionError:
            driver.kill()
            raise AssertionError(driver.communicate()[1].decode(errors="replace"))
        driver.send_signal(signal.SIGINT)
        _, err = driver.communicate(timeout=60)
        self.assertEqual(driver.returncode, 130, err)
        self.assertIn(b"stopping the workers' scans", err)
        wait_for(lambda: not any(alive(pid) for pid in scans()), 30, "the scans to end")


if __name__ == "__main__":
    QUILLO = os.path.abspath(sys.argv.pop(1))
    unittest.main()
