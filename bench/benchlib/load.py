"""Visits per second with many nodes at once."""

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
from .memory import *  # noqa: F401,F403


def load_name(nodes, mode):
    return "Visits per second, %d node%s, %s" % (nodes, "" if nodes == 1 else "s", mode)


def measure_load(args, door_dir, nodes, results):
    mode = args.load_mode
    key, name = "load-%d" % nodes, load_name(nodes, mode)
    log("load, %s: %d nodes for %g s" % (mode, nodes, args.load_seconds))
    t0 = now()
    window_end = t0 + args.load_seconds
    active = {}
    done_visits = {n: 0 for n in range(1, nodes + 1)}
    busy_until = {n: None for n in range(1, nodes + 1)}
    failures = []
    durations, cpu, peak_rss = [], [], 0
    start_errors = []

    def start(node):
        try:
            door = Door(args.program, door_dir, node, mode, prompt_quiet=args.prompt_quiet)
        except OSError as e:
            start_errors.append(str(e))
            return
        door.goal = "quit"
        active[node] = door

    for node in range(1, nodes + 1):
        start(node)
    hard_end = window_end + args.visit_limit
    while active and now() < hard_end:
        pump(list(active.values()), 0.02)
        for node, door in list(active.items()):
            overdue = now() - door.started_at > args.visit_limit
            stalled = visit_stalled(door)
            if door.running and not overdue and not stalled:
                continue
            if door.running:
                note = failure_note(door, stalled or "visit not finished within %.0f s"
                                    % args.visit_limit)
                door.stop(grace=1.0)
                failures.append(note)
            else:
                door.close_fds()
                problem = visit_problem(door)
                if problem:
                    failures.append(problem)
                else:
                    done_visits[node] += 1
                    busy_until[node] = door.ended_at
                    durations.append(door.ended_at - door.started_at)
                    peak_rss = max(peak_rss, door.peak_hwm)
                    if door.rusage is not None:
                        cpu.append(door.rusage.ru_utime + door.rusage.ru_stime)
            del active[node]
            if now() < window_end and not start_errors and len(failures) < 5 * nodes:
                start(node)
    for door in list(active.values()):
        note = failure_note(door, "still running at the end")
        door.stop(grace=1.0)
        failures.append(note)
    rate = sum(done_visits[n] / (busy_until[n] - t0) for n in done_visits
               if busy_until[n] is not None and busy_until[n] > t0)
    total = sum(done_visits.values())
    if total == 0:
        note = failures[0] if failures else (start_errors[0] if start_errors else "no visit")
        results.fail(key, name, "no visit completed; %d failed: %s" % (len(failures), note))
        return False
    note = "%d visits in %.1f s, mean visit %.2f s, mean CPU %.0f ms, highest VmHWM %d KiB" % (
        total, max(b for b in busy_until.values() if b is not None) - t0,
        statistics.mean(durations), 1e3 * statistics.mean(cpu) if cpu else 0.0, peak_rss)
    if failures:
        note += "; %d failed, first: %s" % (len(failures), failures[0])
    results.add(key, name, "%.2f visits/s" % rate, note, value=rate)
    return True
