#!/usr/bin/env python3
"""Plays a caller through a door on standard I/O (a pseudo-terminal), for scripts/check-examples.

Usage: play-door.py [--timeout S] [--transcript FILE] STEP... -- COMMAND [ARG]...
  a STEP is "wait:TEXT" (wait until TEXT has come from the door) or "type:TEXT" (send TEXT,
  with \\r for Enter). The door's cursor-position query is answered as an ANSI terminal does.
Exit status 0: every step was done and the door ended with status 0; 1: a step timed out;
3: the door ended badly. Standard library only.
"""

import argparse
import os
import pty
import select
import subprocess
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=30)
    parser.add_argument("--transcript")
    parser.add_argument("rest", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if "--" not in args.rest:
        parser.error("the door's command comes after --")
    split = args.rest.index("--")
    steps, command = args.rest[:split], args.rest[split + 1:]

    master, slave = pty.openpty()
    door = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(slave)
    deadline = time.monotonic() + args.timeout
    received = bytearray()
    answered = 0

    def pump(seconds):
        nonlocal answered
        ready, _, _ = select.select([master], [], [], seconds)
        if not ready:
            return True
        try:
            chunk = os.read(master, 4096)
        except OSError:
            return False
        if not chunk:
            return False
        received.extend(chunk)
        while received.count(b"\x1b[6n") > answered:
            os.write(master, b"\x1b[1;1R")
            answered += 1
        return True

    status = 0
    for step in steps:
        kind, _, text = step.partition(":")
        text = text.replace("\\r", "\r").encode()
        if kind == "type":
            os.write(master, text)
            continue
        while text not in received:
            if time.monotonic() > deadline or not pump(0.1):
                sys.stderr.write("play-door: no %r from the door\n" % text.decode())
                status = 1
                break
        if status:
            break
    # Whatever the door still sends until it ends.
    while door.poll() is None and time.monotonic() < deadline:
        if not pump(0.1):
            break
    try:
        code = door.wait(max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        door.kill()
        code = door.wait()
    os.close(master)
    if args.transcript:
        with open(args.transcript, "wb") as out:
            out.write(received)
    if status == 0 and code != 0:
        sys.stderr.write("play-door: the door ended with status %d\n" % code)
        status = 3
    return status


if __name__ == "__main__":
    sys.exit(main())
