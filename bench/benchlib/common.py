"""Constants, the log, the clock, number formats and the result rows that every part of the
benchmark shares."""

import argparse
import datetime
import fcntl
import math
import os
import platform
import pty
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_PROGRAM = os.path.join(REPO, "build", "sprizzle")
BENCH_BUILD_DIR = os.path.join(REPO, "build-bench")


# Escape sequences: CSI ... final byte, or a two-byte ESC sequence.
ESCAPE_RE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[ -/]*[0-~]")
CONTROL_RE = re.compile(rb"[\x00-\x08\x0b-\x1f\x7f]")
ANSI_QUERY = b"\x1b[6n"
ANSI_ANSWER = b"\x1b[1;1R"

LIVE_DOORS = set()  # every door process started and not yet reaped


def log(message):
    print("[bench %s] %s" % (time.strftime("%H:%M:%S"), message), file=sys.stderr, flush=True)


def now():
    return time.perf_counter()


def fmt_us(seconds):
    return "%.0f µs" % (seconds * 1e6)


def fmt_ms(seconds):
    return "%.2f ms" % (seconds * 1e3)


def fmt_percent(fraction):
    return "%.5f %%" % (100.0 * fraction)


def percentile(values, p):
    ordered = sorted(values)
    rank = max(1, math.ceil(p / 100.0 * len(ordered)))
    return ordered[rank - 1]


class Row:
    def __init__(self, measurement, result, notes="", value=None, failed=False, tail=None):
        self.measurement = measurement
        self.result = result
        self.notes = notes
        self.value = value      # the figure the goal is judged on, None when failed
        self.tail = tail        # (name, figure) of the distribution's tail, p99 or p90
        self.failed = failed


class Results:
    def __init__(self):
        self.rows = {}      # key -> Row, in the order measured
        self.problems = []

    def add(self, key, measurement, result, notes="", value=None, p90=None, p99=None):
        tail = ("p99", p99) if p99 is not None else ("p90", p90) if p90 is not None else None
        self.rows[key] = Row(measurement, result, notes, value, tail=tail)
        log("%s: %s %s" % (measurement, result, ("(" + notes + ")") if notes else ""))

    def fail(self, key, measurement, note):
        self.rows[key] = Row(measurement, "failed", note, failed=True)
        self.problems.append("%s: %s" % (measurement, note))
        log("%s FAILED: %s" % (measurement, note))

    def value(self, key):
        row = self.rows.get(key)
        return None if row is None else row.value
