"""The driver's progress line on standard error: tasks and bytes done, the
rate and the time left at that rate."""

import sys
import time


def _clock(seconds):
    s = int(seconds + 0.5)
    return "%d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60) if s >= 3600 else "%d:%02d" % (s // 60, s % 60)


class Progress:
    def __init__(self, tasks, total_bytes, shown):
        self.tasks, self.total = tasks, total_bytes
        self.done_tasks, self.done_bytes = 0, 0
        self.shown = shown
        self.terminal = sys.stderr.isatty()
        self.start = time.monotonic()
        self.last = 0.0

    def line(self):
        seconds = time.monotonic() - self.start
        rate = self.done_bytes / seconds if seconds > 0 else 0
        eta = _clock((self.total - self.done_bytes) / rate) if rate > 0 else "-:--"
        return "tasks %d/%d, %.1f/%.1f MB, %.1f MB/s, ETA %s" % (
            self.done_tasks, self.tasks, self.done_bytes / 1e6, self.total / 1e6, rate / 1e6, eta)

    def task_done(self, size):
        self.done_tasks += 1
        self.done_bytes += size
        now = time.monotonic()
        if self.shown and (now - self.last >= 0.5 or self.done_tasks == self.tasks):
            self.last = now
            sys.stderr.write(("\r%s\033[K" if self.terminal else "%s\n") % self.line())
            sys.stderr.flush()

    def clear(self):
        if self.shown and self.terminal:
            sys.stderr.write("\r\033[K")
            sys.stderr.flush()
