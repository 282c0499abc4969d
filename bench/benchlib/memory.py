"""Whole visits: the peak memory of one, and the floor's."""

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

from .common import *  # noqa: F401,F403
from .programs import *  # noqa: F401,F403


def play_visit(args, door_dir, node, mode, prompt_quiet, limit, small_parent=False):
    """One whole visit: admission, Enter through the first screens, Q at the command prompt,
    N at the top-ten question, until the process ends.  Returns (door, failure note)."""
    door = Door(args.program, door_dir, node, mode, prompt_quiet=prompt_quiet,
                small_parent=small_parent)
    door.goal = "quit"

    def finished():
        door.sample_memory()
        return not door.running or visit_stalled(door)

    try:
        run_until([door], finished, limit, step=0.05)
    except BaseException:
        door.stop(grace=1.0)
        raise
    if door.running:
        note = failure_note(door, visit_stalled(door)
                            or "visit not finished within %.0f s" % limit)
        door.stop(grace=1.0)
        return door, note
    door.close_fds()
    return door, visit_problem(door)


def visit_stalled(door):
    """A running visit that cannot be going anywhere: nothing at all within 10 s of the start,
    or 30 s without output (the door's own pauses are a few seconds)."""
    if not door.running:
        return None
    if door.first_byte_at is None:
        if now() - door.started_at > 10.0:
            return "no byte on the caller's line within 10 s"
        return None
    if door.quiet_for() > 30.0:
        return "no output for 30 s"
    return None


def visit_problem(door):
    if door.exit_code != 0:
        return failure_note(door, "visit ended abnormally")
    if not door.question_answered:
        return failure_note(door, "visit ended before the top-ten question")
    return None


def memory_name(mode):
    return "Peak memory of a whole visit, %s" % mode


def measure_memory(args, door_dir, mode, node, results):
    key, name = "memory-" + mode, memory_name(mode)
    log("memory, %s: one whole visit" % mode)
    small_parent = set_child_subreaper(True)
    try:
        door, problem = play_visit(args, door_dir, node, mode, 1.0, 120.0,
                                   small_parent=small_parent)
    except OSError as e:
        results.fail(key, name, "could not start the program: %s" % e)
        return
    finally:
        if small_parent:
            set_child_subreaper(False)
    if door.rusage is None:
        results.fail(key, name, problem or "no resource usage")
        return
    visit = "visit %.1f s, CPU %.0f ms, %s" % (
        door.ended_at - door.started_at,
        1e3 * (door.rusage.ru_utime + door.rusage.ru_stime), door.describe_exit())
    if small_parent:
        # ru_maxrss is the door's high-water mark at exit, its last moments included, but the
        # kernel takes it from per-CPU counters that can be some 100 KiB off either way; the
        # sampled VmHWM is exact but can miss the last 50 ms.  The higher of the two counts.
        peak = max(door.rusage.ru_maxrss, door.peak_hwm)
        note = ("the higher of ru_maxrss from wait4 (%d KiB; the door started from /bin/sh "
                "without a controlling terminal, so this Python process's pages are not "
                "counted) and VmHWM sampled every 50 ms (%d KiB); %s"
                % (door.rusage.ru_maxrss, door.peak_hwm, visit))
    else:
        peak = door.peak_hwm
        note = ("VmHWM sampled every 50 ms (no subreaper: ru_maxrss %d KiB counts this "
                "Python process's pages); %s" % (door.rusage.ru_maxrss, visit))
    result = "%d KiB (%.2f MiB)" % (peak, peak / 1024.0)
    if problem:
        results.fail(key, name, "%s; measured anyway: %s, %s" % (problem, result, note))
    else:
        results.add(key, name, result, note, value=peak)


def floor_memory_name():
    return "Peak memory floor"


def measure_memory_floor(helpers, results):
    """ru_maxrss of the start-up floor, started from /bin/sh as the door's visit is, so that no
    page of this Python process is counted."""
    key, name = "floor-memory", floor_memory_name()
    if helpers is None or helpers.floor is None:
        results.fail(key, name, "bench/floor_echo.c did not compile (cc -O2)")
        return
    if not set_child_subreaper(True):
        results.fail(key, name, "no child subreaper (prctl): ru_maxrss would count Python's "
                     "pages")
        return
    try:
        peaks = []
        for _ in range(5):
            floor = LineProgram([helpers.floor, "-s"], "stdio", helpers.dir, small_parent=True)
            try:
                run_until([floor], lambda: not floor.running, 5.0, step=0.005)
            finally:
                floor.stop(grace=1.0)
            if floor.rusage is not None and floor.exit_code == 0:
                peaks.append(floor.rusage.ru_maxrss)
    finally:
        set_child_subreaper(False)
    if not peaks:
        results.fail(key, name, "the floor gave no resource usage")
        return
    peak = max(peaks)
    results.add(key, name, "%d KiB" % peak,
                "bench/floor_echo.c -s started from /bin/sh, the highest ru_maxrss from wait4 "
                "of %d runs (each %s KiB)" % (len(peaks), ", ".join(str(p) for p in peaks)),
                value=peak)
