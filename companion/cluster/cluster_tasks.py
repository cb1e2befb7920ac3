"""What runs on the Dask workers: a slice of the listing scanned by the
native quillo against the worker's copy of the database.

The module is shipped to the workers by value (cloudpickle), so the workers
need Python and distributed, not this file."""

import ctypes
import os
import signal
import subprocess
import tempfile
import threading

PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # The scan is a child of the worker's task thread: if the worker dies,
    # so does its scan, instead of running on unseen.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class _RunScans:
    """A worker's quillo processes, by the driver run that started them, and
    the runs stopped (Ctrl+C): a task of a stopped run that starts later
    (a retry, or the next one queued) starts no scan."""

    def __init__(self):
        self.lock = threading.Lock()
        self.running = {}  # run id -> set of Popen
        self.stopped = set()


def _run_scans(worker):
    if not hasattr(worker, "quillo_runs"):
        worker.quillo_runs = _RunScans()
    return worker.quillo_runs


def _database_copy(db_bytes, db_print):
    """The worker's copy of the database, written once per worker machine."""
    folder = os.path.join(tempfile.gettempdir(), "quillo-cluster-%d" % os.getuid())
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "db-%s.txt" % db_print)
    if not os.path.exists(path) or os.path.getsize(path) != len(db_bytes):
        fd, scratch = tempfile.mkstemp(dir=folder)
        with os.fdopen(fd, "wb") as f:
            f.write(db_bytes)
        os.replace(scratch, path)
    return path


def scan_slice(quillo, db_bytes, db_print, slice_lines, threads, run_id):
    """Scans one slice (the listing's header line and its file lines) and
    returns the jsonl part; raises when quillo fails, so that Dask can run
    the task again."""
    from distributed import get_worker
    runs = _run_scans(get_worker())
    db_path = _database_copy(db_bytes, db_print)
    with tempfile.TemporaryDirectory(prefix="quillo-slice-") as work:
        slice_path = os.path.join(work, "slice.jsonl")
        with open(slice_path, "wb") as f:
            f.write(slice_lines)
        out_path = os.path.join(work, "part.jsonl")
        with open(out_path, "wb") as out, open(os.path.join(work, "err"), "w+b") as err:
            with runs.lock:
                if run_id in runs.stopped:
                    raise RuntimeError("the scan was stopped")
                scan = subprocess.Popen(
                    [quillo, "scan", db_path, "--slice", slice_path, "--format", "jsonl", "--threads", str(threads)],
                    stdout=out, stderr=err, stdin=subprocess.DEVNULL, preexec_fn=_die_with_parent)
                runs.running.setdefault(run_id, set()).add(scan)
            try:
                status = scan.wait()
            finally:
                with runs.lock:
                    runs.running.get(run_id, set()).discard(scan)
            err.seek(0)
            why = err.read().decode("utf-8", "replace").strip().splitlines()
        if status != 0:
            raise RuntimeError("quillo exited with %d: %s" % (status, why[-1] if why else "no message"))
        with open(out_path, "rb") as f:
            return f.read()


def stop_scans(run_id, dask_worker):
    """Kills this worker's quillo processes of the run (Ctrl+C on the
    driver), and keeps its later tasks from starting any."""
    runs = _run_scans(dask_worker)
    with runs.lock:
        runs.stopped.add(run_id)
        for scan in runs.running.pop(run_id, ()):
            scan.kill()
    return True
