"""Idle wake-ups and CPU at the command prompt, and key echo against its floor."""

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


def idle_names(args, mode):
    return (("wake-" + mode, "Idle wake-ups at the command prompt, %s (%g s)"
             % (mode, args.idle_seconds)),
            ("cpu-" + mode, "Idle CPU at the command prompt, %s (%g s)"
             % (mode, args.idle_seconds)),
            ("echo-" + mode, "Key echo, %s (%d keys)" % (mode, args.echo_samples)))


def measure_idle_and_echo(args, door_dir, mode, node, results, helpers):
    (wake_key, wake_name), (cpu_key, cpu_name), (echo_key, echo_name) = idle_names(args, mode)
    log("idle, %s: starting a visit and driving it to the command prompt" % mode)
    try:
        door = Door(args.program, door_dir, node, mode)
    except OSError as e:
        for key, name in ((wake_key, wake_name), (cpu_key, cpu_name)):
            results.fail(key, name, "could not start the program: %s" % e)
        fail_echo(results, echo_key, echo_name, "skipped: the door did not start")
        return
    try:
        problem = reach_command_prompt(door, 90.0)
        if problem:
            results.fail(wake_key, wake_name, problem)
            results.fail(cpu_key, cpu_name, "skipped: no command prompt")
            fail_echo(results, echo_key, echo_name, "skipped: no prompt to type at")
            return
        log("idle, %s: at the command prompt after %.1f s; idle for %g s"
            % (mode, now() - door.started_at, args.idle_seconds))
        line_bytes = len(door.raw)
        console_bytes = door.console_bytes
        stat0, t0 = door.schedstat(), now()
        # The benchmark sleeps as long as the door: it reads only when the door writes.
        run_until([door], lambda: not door.running, args.idle_seconds, step=args.idle_seconds)
        stat1, t1 = door.schedstat(), now()
        wrote = "%d bytes to the caller" % (len(door.raw) - line_bytes)
        if mode == "device":
            wrote += ", %d to the console" % (door.console_bytes - console_bytes)
        wrote += " meanwhile"
        if not door.running:
            note = failure_note(door, "the door ended while idle")
            results.fail(wake_key, wake_name, note)
            results.fail(cpu_key, cpu_name, note)
        elif stat0 is None or stat1 is None:
            note = "no /proc/<pid>/task/*/schedstat on this kernel"
            results.fail(wake_key, wake_name, note)
            results.fail(cpu_key, cpu_name, note)
        else:
            runs = stat1[1] - stat0[1]
            per_minute = runs * 60.0 / (t1 - t0)
            results.add(wake_key, wake_name, "%.1f per minute" % per_minute,
                        "%d scheduler runs in %.1f s (/proc/<pid>/task/*/schedstat); %s"
                        % (runs, t1 - t0, wrote), value=per_minute)
            used = stat1[0] - stat0[0]
            share = used / (t1 - t0)
            results.add(cpu_key, cpu_name, "%s of one core" % fmt_percent(share),
                        "%.3f ms on the CPU in %.1f s (schedstat nanoseconds)"
                        % (used * 1e3, t1 - t0), value=100.0 * share)
        if door.running:
            measure_echo(args, door, echo_key, echo_name, results, helpers,
                         "floor-echo-" + mode, floor_echo_name(args, mode))
        else:
            fail_echo(results, echo_key, echo_name, "skipped: the door had ended")
    finally:
        door.stop(grace=5.0)
        if door.exit_code is not None:
            log("idle visit, %s, ended after hang-up: %s" % (mode, door.describe_exit()))


def wait_line_quiet(program, quiet=0.03, limit=0.5):
    deadline = now() + limit
    while now() < deadline and program.running:
        if program.quiet_for() >= quiet:
            return
        pump([program], 0.005)


# Two pacings, both for the door and for the floor: keys back to back (the next one as soon
# as the last echo is in), which the goal judges, and keys like a typist's, each after 30 ms
# without output, where the machine's wake from idle comes into every figure, the floor's too.
PACINGS = (("back-to-back", "keys back to back"), ("paced", "each key after 30 ms of quiet"))


def time_keys(program, keys, samples, paced):
    """Sends one key at a time and measures from the write until the first byte comes back on
    the line; then reads, without waiting, whatever else is there.  Paced, each key waits for
    30 ms without output on the caller's line first.  The door and the floor programs are
    timed by this one function.  Returns (latencies, timeouts)."""
    latencies, timeouts = [], 0
    if not paced:
        wait_line_quiet(program)
    for i in range(samples):
        if not program.running or timeouts >= 3:
            break
        if paced:
            wait_line_quiet(program)
        key = keys[i % len(keys)]
        line = program.line_master
        watched = [fd for fd in (line, program.console_master) if fd is not None]
        t0 = time.perf_counter()
        if not program.send(key):
            break
        deadline = t0 + 2.0
        got = None
        while got is None:
            left = deadline - time.perf_counter()
            if left <= 0:
                break
            readable, _, _ = select.select(watched, [], [], left)
            stamp = time.perf_counter()
            if line in readable:
                got = stamp
            for fd in readable:
                program.read_fd(fd)
        if got is None:
            timeouts += 1
        else:
            latencies.append(got - t0)
        program.poll_exit()
    return latencies, timeouts


def time_keys_both_ways(program, keys, samples):
    """{pacing: (latencies, timeouts)}."""
    return {pacing: time_keys(program, keys, samples, pacing == "paced")
            for pacing, _ in PACINGS}


def echo_figures(latencies):
    median, p99 = statistics.median(latencies), percentile(latencies, 99)
    return median, p99, "median %s, p99 %s" % (fmt_us(median), fmt_us(p99))


def paced_key(key, pacing):
    return key if pacing == "back-to-back" else key + "-paced"


def paced_name(name, pacing):
    return "%s, %s" % (name, dict(PACINGS)[pacing])


def paced_rows(key, name):
    return [(paced_key(key, pacing), paced_name(name, pacing)) for pacing, _ in PACINGS]


def fail_echo(results, key, name, note):
    for row_key, row_name in paced_rows(key, name):
        results.fail(row_key, row_name, note)


def add_echo_rows(results, key, name, runs, note):
    for pacing, _ in PACINGS:
        latencies, timeouts = runs[pacing]
        row_key, row_name = paced_key(key, pacing), paced_name(name, pacing)
        if not latencies:
            results.fail(row_key, row_name, "no response to any key (%s)" % note)
            continue
        row_note = "%d keys; %s" % (len(latencies), note)
        if timeouts:
            row_note += "; %d keys got no answer within 2 s" % timeouts
        median, p99, text = echo_figures(latencies)
        results.add(row_key, row_name, text, row_note, value=median, p99=p99)


def floor_what(mode):
    return ("bench/floor_echo.c -d: raw mode on $COM1, each byte written back to it, then to "
            "the console" if mode == "device" else
            "bench/floor_echo.c: raw mode on standard input, each byte written to standard "
            "output")


def measure_echo(args, door, key, name, results, helpers, floor_key, floor_name):
    def fail(note):
        fail_echo(results, key, name, note)
        fail_echo(results, floor_key, floor_name, "skipped: " + note)

    if door.line_echoes():
        fail("the caller's line still has ECHO set at the command prompt: the terminal "
             "driver, not the door, would echo the keys")
        return
    log("echo, %s: N at the command prompt, then keys at the cups prompt" % door.mode)
    mark = len(door.text)
    door.send(b"N")
    ok = run_until([door], lambda: not door.running or (len(door.text) > mark + 2
                                                         and door.at_prompt(1.0)), 30.0)
    if ok and door.running:
        where = "at the cups prompt, digit and backspace alternately"
        keys = [b"1", b"\x08"]
    elif door.running:
        # No cups prompt: time an unknown command at the command prompt instead.
        log("echo: no cups prompt; timing unknown commands at the command prompt")
        where = "at the command prompt, unknown command X (cups prompt not reached)"
        run_until([door], lambda: door.at_prompt(1.0), 10.0)
        keys = [b"X"]
    else:
        fail(failure_note(door, "the door ended after N"))
        return
    floor, problem = start_echo_floor(helpers, door.mode)
    if floor is None:
        fail_echo(results, floor_key, floor_name, problem)
        door_runs = time_keys_both_ways(door, keys, args.echo_samples)
        floor_runs = None
    else:
        try:
            door_runs, floor_runs = time_keys_interleaved(door, keys, floor, args.echo_samples)
        finally:
            floor.stop(grace=1.0)
    if door.mode == "device":
        where += "; each echo goes to the caller and the console"
    if floor_runs is not None:
        where += "; in %d blocks, in turn with the floor's" % ROUNDS
        add_echo_rows(results, floor_key, floor_name, floor_runs,
                      "%s; same harness, pacing and blocks as the door" % floor_what(door.mode))
    add_echo_rows(results, key, name, door_runs, where)


def floor_echo_name(args, mode):
    return "Key echo floor, %s (%d keys)" % (mode, args.echo_samples)


FLOOR_KEYS = [b"\x08", b"1"]
# Many short blocks, so that a slow drift of the machine falls on both alike.
ROUNDS = 50


def start_echo_floor(helpers, mode):
    """The floor program on the same kind of line as the door's, reading.  Returns (floor,
    None) or (None, failure note)."""
    if helpers is None or helpers.floor is None:
        return None, "bench/floor_echo.c did not compile (cc -O2)"
    argv = [helpers.floor] + (["-d"] if mode == "device" else [])
    floor = LineProgram(argv, mode, helpers.dir)
    # On standard I/O the line starts in the driver's echoing mode: no key before the program
    # has taken raw mode, or the kernel would answer it.
    if mode == "stdio" and not run_until([floor], lambda: not floor.running
                                         or floor.line_is_raw(), 5.0, step=0.005):
        floor.stop(grace=1.0)
        return None, failure_note(floor, "the floor took no raw mode in 5 s")
    floor.send(b"1")
    if not run_until([floor], lambda: not floor.running or floor.raw, 5.0, step=0.005):
        floor.stop(grace=1.0)
        return None, failure_note(floor, "the floor echoed nothing in 5 s")
    return floor, None


def time_keys_interleaved(door, door_keys, floor, samples):
    """The door's keys and the floor's in turn, ROUNDS blocks each, for each pacing, so that
    whatever the machine does meanwhile falls on both alike.  Returns two dicts {pacing:
    (latencies, timeouts)}: the door's and the floor's."""
    block = max(2, samples // ROUNDS // 2 * 2)
    door_runs, floor_runs = {}, {}
    for pacing, _ in PACINGS:
        paced = pacing == "paced"
        got = {"door": ([], 0), "floor": ([], 0)}
        left = samples
        while left > 0 and door.running and floor.running:
            n = min(block, left)
            for who, program, keys in (("door", door, door_keys), ("floor", floor, FLOOR_KEYS)):
                latencies, timeouts = time_keys(program, keys, n, paced)
                got[who] = (got[who][0] + latencies, got[who][1] + timeouts)
            left -= n
        door_runs[pacing], floor_runs[pacing] = got["door"], got["floor"]
    return door_runs, floor_runs
