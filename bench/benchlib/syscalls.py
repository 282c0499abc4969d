"""System calls before the first byte and per key, counted with strace."""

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
from .echo import *  # noqa: F401,F403
from .starts import *  # noqa: F401,F403


# A line of strace -f -ttt: the pid (padded to a width with blanks), the time, the call.
SYSCALL_RE = re.compile(r"^(?:\d+ +)?(\d+\.\d+) ([a-z_0-9]+)\((.*)\) += (-?\d+|\?|0x[0-9a-f]+)")
WRITES = ("write", "writev", "pwrite64", "pwritev", "pwritev2", "sendto", "sendmsg")
DUPS = ("dup", "dup2", "dup3")


def syscall_names(args, mode):
    return {
        "syscalls-start-" + mode: "System calls before the first byte, %s" % mode,
        "floor-syscalls-start-" + mode: "System calls before the first byte floor, %s" % mode,
        "syscalls-key-" + mode: "System calls per key, %s, keys back to back" % mode,
        "syscalls-key-%s-paced" % mode: "System calls per key, %s, each key after 30 ms of "
                                        "quiet" % mode,
        "floor-syscalls-key-" + mode: "System calls per key floor, %s, keys back to back" % mode,
        "floor-syscalls-key-%s-paced" % mode: "System calls per key floor, %s, each key after "
                                              "30 ms of quiet" % mode,
    }


def parse_trace(path):
    """The calls of a trace written by strace -ttt, as (time, name, arguments, result)."""
    calls = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            match = SYSCALL_RE.match(line)
            if match:
                calls.append((float(match.group(1)), match.group(2), match.group(3),
                              match.group(4)))
    return calls


def caller_fds(calls, device):
    """The caller's descriptors: 0, 1 and 2 on standard I/O, else those the device's open gave
    and their copies."""
    if device is None:
        return {0, 1, 2}
    fds = set()
    for _, name, arguments, result in calls:
        if not result.lstrip("-").isdigit() or int(result) < 0:
            continue
        if name in ("open", "openat") and '"%s"' % device in arguments:
            fds.add(int(result))
        elif name in DUPS or (name == "fcntl" and "F_DUPFD" in arguments):
            first = arguments.split(",")[0].strip()
            if first.isdigit() and int(first) in fds:
                fds.add(int(result))
    return fds


def first_fd(arguments):
    first = arguments.split(",")[0].strip()
    return int(first) if first.isdigit() else None


def calls_before_first_byte(calls, fds):
    """The calls after the program's execve up to its first write to the caller, not counting
    either; None when it wrote nothing."""
    for i, (_, name, arguments, result) in enumerate(calls):
        if i > 0 and name in WRITES and first_fd(arguments) in fds and result not in ("0", "?") \
                and not result.startswith("-"):
            return i - 1, [c[1] for c in calls[1:i]]
    return None, None


def calls_per_key(calls, fds, window):
    """For each key read in the window (a read from the caller that returned bytes), the calls
    from that read to the next key's read: their counts, sorted."""
    reads = [i for i, (t, name, arguments, result) in enumerate(calls)
             if window[0] <= t <= window[1] and name in ("read", "readv")
             and first_fd(arguments) in fds and result.isdigit() and int(result) > 0]
    return sorted(b - a for a, b in zip(reads, reads[1:]))


def trace_keys(args, program, keys):
    """Times nothing: types the keys back to back, then paced, and returns the two windows
    (wall-clock times, which strace -ttt stamps too)."""
    windows = {}
    for pacing, _ in PACINGS:
        t0 = time.time()
        time_keys(program, keys, args.syscall_keys, pacing == "paced")
        windows[pacing] = (t0, time.time())
    return windows


def end_traced(program, limit=10.0):
    """Ends the program strace runs with SIGTERM and waits for strace to end after it.  A
    hang-up would reach strace itself, the session's leader in stdio mode, and could end it
    before it wrote out the trace."""
    try:
        with open("/proc/%d/task/%d/children" % (program.pid, program.pid)) as f:
            children = [int(p) for p in f.read().split()]
    except (OSError, ValueError):
        children = []
    for pid in children:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    run_until([program], lambda: not program.running, limit, step=0.02)


def count_figures(counts):
    return statistics.median(counts), sum(counts) / len(counts)


def add_start_syscall_row(results, names, prefix, mode, calls, fds, what):
    start_key = prefix + "syscalls-start-" + mode
    before, names_before = calls_before_first_byte(calls, fds)
    if before is None:
        results.fail(start_key, names[start_key], "no write to the caller in the trace")
    else:
        counted = {}
        for name in names_before:
            counted[name] = counted.get(name, 0) + 1
        listed = ", ".join("%s %d" % item for item in sorted(counted.items(),
                                                             key=lambda i: (-i[1], i[0])))
        results.add(start_key, names[start_key], "%d" % before,
                    "%s; after execve, up to the first write to the caller: %s"
                    % (what, listed), value=before)


def add_key_syscall_rows(results, names, prefix, mode, calls, fds, windows, what):
    for pacing, _ in PACINGS:
        key = paced_key(prefix + "syscalls-key-" + mode, pacing)
        if windows is None:
            results.fail(key, names[key], "no keys typed")
            continue
        counts = calls_per_key(calls, fds, windows[pacing])
        if not counts:
            results.fail(key, names[key], "no key read in the trace")
            continue
        median, mean = count_figures(counts)
        results.add(key, names[key], "median %g, mean %.2f" % (median, mean),
                    "%s; from each key's read to the next key's read, %d keys"
                    % (what, len(counts) + 1), value=median)


def measure_syscalls(args, door_dir, mode, node, results, helpers):
    """The door and the floor each run once under strace -f -ttt: the calls before the first
    byte, then keys typed at the cups prompt (the floor: at once) both ways."""
    names = syscall_names(args, mode)
    strace = shutil.which("strace")
    if strace is None:
        for key, name in names.items():
            results.fail(key, name, "strace is not installed")
        return
    trace_dir = tempfile.mkdtemp(prefix="bench-trace-")
    try:
        log("system calls, %s: the door under strace" % mode)
        trace = os.path.join(trace_dir, "door")
        door = Door(args.program, door_dir, node, mode,
                    wrapper=[strace, "-f", "-qq", "-ttt", "-o", trace])
        windows, problem = None, None
        try:
            problem = reach_command_prompt(door, 90.0)
            if problem is None:
                mark = len(door.text)
                door.send(b"N")
                if run_until([door], lambda: not door.running or (len(door.text) > mark + 2
                                                                  and door.at_prompt(1.0)), 30.0):
                    windows = trace_keys(args, door, [b"1", b"\x08"])
                else:
                    problem = failure_note(door, "no cups prompt")
        finally:
            end_traced(door)
            door.stop(grace=5.0)
        calls = parse_trace(trace)
        if not calls:
            with open(trace, encoding="latin-1") as f:
                head = " ".join(f.read(300).split())
            raise RuntimeError("strace wrote no calls (%s); the trace begins: %r"
                               % (problem or "the visit went as planned", head))
        fds = caller_fds(calls, door.device_path)
        what = "the door under strace" + ("; %s" % problem if problem else "")
        add_start_syscall_row(results, names, "", mode, calls, fds, what)
        add_key_syscall_rows(results, names, "", mode, calls, fds, windows, what)

        if helpers is None or helpers.floor is None:
            for key in names:
                if key.startswith("floor-"):
                    results.fail(key, names[key], "bench/floor_echo.c did not compile")
            return
        log("system calls, %s: the floors under strace" % mode)
        trace = os.path.join(trace_dir, "floor-start")
        floor = LineProgram(floor_start_argv(helpers, mode), mode, helpers.dir,
                            wrapper=[strace, "-f", "-qq", "-ttt", "-o", trace])
        try:
            run_until([floor], lambda: not floor.running, 10.0, step=0.005)
        finally:
            end_traced(floor)
            floor.stop(grace=2.0)
        calls = parse_trace(trace)
        add_start_syscall_row(results, names, "floor-", mode, calls,
                              caller_fds(calls, floor.device_path),
                              floor_start_what(mode) + ", under strace")
        trace = os.path.join(trace_dir, "floor")
        argv = [helpers.floor] + (["-d"] if mode == "device" else [])
        floor = LineProgram(argv, mode, helpers.dir,
                            wrapper=[strace, "-f", "-qq", "-ttt", "-o", trace])
        try:
            if mode == "stdio":
                run_until([floor], lambda: not floor.running or floor.line_is_raw(), 10.0,
                          step=0.005)
            floor.send(b"1")
            run_until([floor], lambda: not floor.running or floor.raw, 10.0, step=0.005)
            floor_windows = trace_keys(args, floor, FLOOR_KEYS)
        finally:
            end_traced(floor)
            floor.stop(grace=2.0)
        calls = parse_trace(trace)
        add_key_syscall_rows(results, names, "floor-", mode, calls,
                             caller_fds(calls, floor.device_path), floor_windows,
                             floor_what(mode) + ", under strace")
    finally:
        shutil.rmtree(trace_dir, ignore_errors=True)
