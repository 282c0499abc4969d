"""Exec to the caller's first byte, the door's and the floor's starts in turn."""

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


def start_names(args, mode):
    return ("start-" + mode, "Exec to first byte, %s (%d starts)" % (mode, args.start_samples))


def floor_start_name(args, mode):
    return "Exec to first byte floor, %s (%d starts)" % (mode, args.start_samples)


def floor_start_argv(helpers, mode):
    return [helpers.floor] + (["-d"] if mode == "device" else []) + ["-s"]


def floor_start_what(mode):
    return ("bench/floor_echo.c -d -s ($COM1 opened, one byte written to it)" if mode == "device"
            else "bench/floor_echo.c -s (one byte to standard output)")


def perf_counter_is_monotonic():
    return time.get_clock_info("perf_counter").implementation == "clock_gettime(CLOCK_MONOTONIC)"


def start_door_once(args, door_dir, mode, helpers):
    """One start of the door through exec_stamp.  Returns (exec to first byte, spawn to first
    byte, exec to the ANSI query or None) or a failure note."""
    door = Door(args.program, door_dir, 5, mode, exec_stamp=helpers.exec_stamp)
    try:
        first = door.wait_first_byte(10.0)
        stamp = door.read_stamp(2.0)
        if first is None:
            return failure_note(door, "no byte within 10 s")
        if stamp is None:
            return failure_note(door, "exec_stamp wrote no stamp")
        # The first byte must be the door's start, not an error report on the line.
        run_until([door], lambda: door.query_at is not None or not door.running, 10.0,
                  step=0.005)
        if door.query_at is None:
            return failure_note(door, "the ANSI query never came")
        return first - stamp, first - door.started_at, door.query_at - stamp
    finally:
        door.stop(grace=3.0)


def start_floor_once(helpers, mode):
    floor = LineProgram(floor_start_argv(helpers, mode), mode, helpers.dir,
                        exec_stamp=helpers.exec_stamp)
    try:
        first = floor.wait_first_byte(5.0)
        stamp = floor.read_stamp(2.0)
        if first is None or stamp is None:
            return failure_note(floor, "no byte within 5 s" if first is None
                                else "exec_stamp wrote no stamp")
        run_until([floor], lambda: not floor.running, 5.0, step=0.005)
        return first - stamp, first - floor.started_at
    finally:
        floor.stop(grace=1.0)


def measure_starts(args, door_dir, helpers, mode, results):
    """Exec to the caller's first byte, the door's and the floor's starts taken in turn, both
    through exec_stamp, on the same kind of line."""
    key, name = start_names(args, mode)
    floor_key, floor_name = "floor-start-" + mode, floor_start_name(args, mode)
    problem = None
    if not perf_counter_is_monotonic():
        problem = ("time.perf_counter is %s, not CLOCK_MONOTONIC: no common clock with "
                   "exec_stamp" % time.get_clock_info("perf_counter").implementation)
    elif helpers.exec_stamp is None:
        problem = "bench/exec_stamp.c did not compile (cc -O2)"
    if problem:
        results.fail(key, name, problem)
        results.fail(floor_key, floor_name, problem)
        return
    with_floor = helpers.floor is not None
    log("start, %s: %d starts%s" % (mode, args.start_samples,
                                    ", the floor's in turn" if with_floor else ""))
    doors, floors, door_problems, floor_problems = [], [], [], []
    for _ in range(args.start_samples):
        try:
            sample = start_door_once(args, door_dir, mode, helpers)
        except OSError as e:
            sample = "could not start: %s" % e
        (door_problems if isinstance(sample, str) else doors).append(sample)
        if with_floor:
            try:
                sample = start_floor_once(helpers, mode)
            except OSError as e:
                sample = "could not start: %s" % e
            (floor_problems if isinstance(sample, str) else floors).append(sample)
        if len(door_problems) >= 3 and not doors:
            break
    if doors:
        execs = [s[0] for s in doors]
        note = ("%d starts through bench/exec_stamp.c: CLOCK_MONOTONIC just before execv, to "
                "the caller's read of the first byte; p90 %s; ANSI query at median %s; spawn "
                "from Python to first byte median %s"
                % (len(doors), fmt_ms(percentile(execs, 90)),
                   fmt_ms(statistics.median(s[2] for s in doors)),
                   fmt_ms(statistics.median(s[1] for s in doors))))
        if door_problems:
            note += "; %d starts failed, first: %s" % (len(door_problems), door_problems[0])
        median = statistics.median(execs)
        results.add(key, name, "median %s" % fmt_ms(median), note, value=median,
                    p90=percentile(execs, 90))
    else:
        results.fail(key, name, door_problems[0] if door_problems else "no sample")
    if not with_floor:
        results.fail(floor_key, floor_name, "bench/floor_echo.c did not compile (cc -O2)")
        return
    if floors:
        execs = [s[0] for s in floors]
        note = ("%s, started the same way in turn with the door's; p90 %s; spawn from Python "
                "to first byte median %s"
                % (floor_start_what(mode), fmt_ms(percentile(execs, 90)),
                   fmt_ms(statistics.median(s[1] for s in floors))))
        if floor_problems:
            note += "; %d starts failed, first: %s" % (len(floor_problems), floor_problems[0])
        median = statistics.median(execs)
        results.add(floor_key, floor_name, "median %s" % fmt_ms(median), note, value=median,
                    p90=percentile(execs, 90))
    else:
        results.fail(floor_key, floor_name, floor_problems[0] if floor_problems else "no sample")
