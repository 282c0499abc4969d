"""The build, the machine, the goals and the table."""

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


def build_program():
    log("building %s/sprizzle" % BENCH_BUILD_DIR)
    commands = [
        ["cmake", "-S", REPO, "-B", BENCH_BUILD_DIR, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
         "-DSPRIZZLE_TESTS=OFF"],
        ["cmake", "--build", BENCH_BUILD_DIR, "-j4", "--target", "sprizzle"],
    ]
    for command in commands:
        try:
            done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=900)
        except (OSError, subprocess.TimeoutExpired) as e:
            log("build failed: %s" % e)
            return None
        if done.returncode != 0:
            log("build failed:\n" + done.stdout.decode("utf-8", "replace")[-3000:])
            return None
    return os.path.join(BENCH_BUILD_DIR, "sprizzle")


def machine():
    model = platform.processor() or "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.lower().startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    cores = os.cpu_count()
    try:
        usable = len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        usable = cores
    cores_text = "%d cores" % cores if usable == cores else "%d cores (%d usable)" % (cores,
                                                                                      usable)
    try:
        load = "load average %.2f at the start" % os.getloadavg()[0]
    except OSError:
        load = "load average unknown"
    return "%s, %s, Linux %s, %s" % (model, cores_text, platform.release(), load)


def elf_linkage(program):
    """"dynamically linked" when the ELF program names a dynamic loader (a PT_INTERP program
    header), else "statically linked"."""
    try:
        with open(program, "rb") as f:
            header = f.read(64)
            if header[:4] != b"\x7fELF" or header[4] != 2:
                return "not a 64-bit ELF program"
            order = "<" if header[5] == 1 else ">"
            phoff, = struct.unpack_from(order + "Q", header, 32)
            phentsize, phnum = struct.unpack_from(order + "HH", header, 54)
            f.seek(phoff)
            table = f.read(phentsize * phnum)
    except (OSError, struct.error):
        return "linkage unknown"
    for i in range(phnum):
        kind, = struct.unpack_from(order + "I", table, i * phentsize)
        if kind == 3:  # PT_INTERP
            return "dynamically linked"
    return "statically linked"


def build_type(program):
    cache = os.path.join(os.path.dirname(os.path.abspath(program)), "CMakeCache.txt")
    kind = "unknown build type"
    try:
        with open(cache) as f:
            for line in f:
                if line.startswith("CMAKE_BUILD_TYPE:"):
                    kind = line.split("=", 1)[1].strip() or "no build type"
                    break
    except OSError:
        pass
    linked = elf_linkage(program)
    return "%s, %s" % (kind, linked)


# The goals of the headline figures (standard I/O): key -> [(goal, judge)], each judge taking
# the figure and the results and giving True, False or None (not judged: no floor).
def ratio_judge(floor_key, most):
    return lambda v, r: None if not r.value(floor_key) else v <= most * r.value(floor_key)


GOALS = {
    "wake-stdio": [("≤ 4 per minute", lambda v, r: v <= 4.0)],
    "cpu-stdio": [("≤ 0.0005 % of one core", lambda v, r: v <= 0.0005)],
    "echo-stdio": [("median ≤ 100 µs", lambda v, r: v <= 100e-6),
                   ("≤ 1.5× the floor", ratio_judge("floor-echo-stdio", 1.5))],
    "echo-stdio-paced": [("median ≤ 1.05× the floor", ratio_judge("floor-echo-stdio-paced",
                                                                  1.05))],
    "start-stdio": [("≤ 1.15× the floor", ratio_judge("floor-start-stdio", 1.15)),
                    ("≤ 1.0 ms", lambda v, r: v <= 1.0e-3)],
    "memory-stdio": [("≤ 1.2 MiB (1228.8 KiB)", lambda v, r: v <= 1228.8)],
}


def floor_of(key):
    """The key of the floor a figure is set against, or None."""
    if key.startswith("memory-"):
        return "floor-memory"
    for prefix in ("echo-", "start-", "syscalls-start-", "syscalls-key-"):
        if key.startswith(prefix):
            return "floor-" + key
    return None


def row_order(results):
    """The headline rows (stdio) first, then the stdio floors, the device rows and their
    floors, then whatever else was measured (the load runs)."""
    order = []
    for mode in MODES:
        figures = ["wake-" + mode, "cpu-" + mode]
        for base in ("echo-" + mode, "start-" + mode, "memory-" + mode,
                     "syscalls-start-" + mode, "syscalls-key-" + mode):
            figures.append(base)
            if base.startswith(("echo-", "syscalls-key-")):
                figures.append(base + "-paced")
        order += figures
        order += [floor_of(k) for k in figures if floor_of(k) and floor_of(k) not in order]
    keys = [k for k in order if k in results.rows]
    return keys + [k for k in results.rows if k not in keys]


def goal_cell(key, results):
    if key not in GOALS:
        return ""
    value = results.value(key)
    cells = []
    for goal, judge in GOALS[key]:
        if value is None:
            cells.append("%s: not measured" % goal)
            continue
        verdict = judge(value, results)
        cells.append("%s: %s" % (goal, "not judged (no floor)" if verdict is None
                                 else "met" if verdict else "**missed**"))
    return "; ".join(cells)


def ratio_cell(key, results):
    """The figure over its floor's, and the tails' ratio where both rows have one."""
    floor_key = floor_of(key)
    row, floor = results.rows.get(key), results.rows.get(floor_key) if floor_key else None
    if row is None or floor is None or row.value is None or not floor.value:
        return ""
    cell = "%.2f×" % (row.value / floor.value)
    if row.tail and floor.tail and row.tail[0] == floor.tail[0] and floor.tail[1]:
        cell += " (%s %.2f×)" % (row.tail[0], row.tail[1] / floor.tail[1])
    return cell


def print_report(args, results, started, door_dirs, note):
    print()
    print("## Sprizzle benchmark")
    print()
    print("- Date: %s" % started.strftime("%Y-%m-%d %H:%M %Z").strip())
    print("- Machine: %s" % machine())
    print("- Program: %s (%s), run from a copy in the scratch directory"
          % (args.built, build_type(args.built)))
    print("- Settings: idle %g s, %d echo keys, %d starts, load %g s per node count in %s "
          "mode, command prompt taken after %.2f s of silence in the load runs"
          % (args.idle_seconds, args.echo_samples, args.start_samples, args.load_seconds,
             args.load_mode, args.prompt_quiet))
    screens = door_dirs[0].screen_files if door_dirs else 0
    print("- Screen files copied: %d" % screens)
    print("- Method, stdio: the caller's pseudo-terminal is the door's standard input, output, "
          "error and controlling terminal (setsid, TIOCSCTTY), COM1 unset, no sysop console; "
          "the door takes raw mode itself.")
    if args.pinned is not None:
        print("- Method, CPUs: in the single-visit measurements the door and the floors run on "
              "CPU %d alone and the benchmark on the others, so that both meet the same virtual "
              "CPU; the load runs use every CPU." % args.pinned)
    else:
        print("- Method, CPUs: no pinning (too few CPUs, or --cpu none).")
    print("- Method, device: COM1 names the caller's pseudo-terminal, which the door opens; "
          "the sysop console is a second one on the door's standard I/O, so every echo goes to "
          "both screens.")
    print("- Method, figures: wake-ups and CPU from /proc/<pid>/task/*/schedstat over the idle "
          "time at the command prompt; echo from the write of one key to the caller's master "
          "until the first byte back, keys back to back and again each after 30 ms of quiet, "
          "the floor timed by the same code; exec to first byte from a CLOCK_MONOTONIC stamp "
          "taken just before execv (bench/exec_stamp.c) to the first byte; memory is the "
          "higher of ru_maxrss from wait4 (the door started from /bin/sh) and VmHWM sampled "
          "every 50 ms; floor and stamp programs linked statically; system calls from one "
          "run each of the door and the floors under strace -f -ttt.")
    print("- Method, ÷ floor: the figure over its floor's, both from this run: the echo and "
          "start floors interleaved with the door's samples; for memory the start-up floor's "
          "ru_maxrss.")
    print()
    if note:
        print("- Note: %s" % note)
    print()
    print("| Measurement | Result | ÷ floor | Goal | Notes |")
    print("|---|---|---|---|---|")
    for key in row_order(results):
        row = results.rows[key]
        cells = (row.measurement, row.result, ratio_cell(key, results), goal_cell(key, results),
                 row.notes)
        print("| %s |" % " | ".join(c.replace("|", "\\|") for c in cells))
    errors = [(d, d.error_log()) for d in door_dirs]
    errors = [(d, e) for d, e in errors if e]
    if errors:
        print()
        print("GTWICK.ERR after the run:")
        print()
        for _, text in errors:
            for line in text.splitlines()[:10]:
                print("    " + line)
    print(flush=True)
