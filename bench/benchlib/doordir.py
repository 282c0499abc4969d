"""The scratch door directory: game files, sysop.cfg, screens and one node per caller."""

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


def door_sys_lines(user_name, node):
    """The 52 lines of a DOOR.SYS for one caller."""
    return [
        "COM1:",                # 1 port
        "38400",                # 2 caller's speed
        "8",                    # 3 data bits
        str(node),              # 4 node number
        "38400",                # 5 port speed
        "Y", "N", "N", "N",     # 6..9 screen display, printer, page bell, caller alarm
        user_name,              # 10 full name
        "Benchville, TX",       # 11 calling from
        "555-555-0100",         # 12 home phone
        "555-555-0101",         # 13 data phone
        "BENCH",                # 14 password
        "100",                  # 15 security level
        "5",                    # 16 times on
        "12/19/26",             # 17 last call date
        "3600",                 # 18 seconds left
        "60",                   # 19 minutes left
        "GR",                   # 20 graphics mode
        "23",                   # 21 page length
        "Y",                    # 22 expert mode
        "1,2,3",                # 23 conferences registered in
        "1",                    # 24 conference exited to the door
        "12/31/99",             # 25 expiration date
        str(node),              # 26 user record number
        "Z",                    # 27 default protocol
        "0",                    # 28 total uploads
        "0",                    # 29 total downloads
        "0",                    # 30 kilobytes downloaded today
        "9999",                 # 31 daily kilobyte limit
        "01/01/70",             # 32 birth date
        "C:\\BBS\\MAIN",        # 33 main directory
        "C:\\BBS\\GEN",         # 34 general directory
        "BENCH SYSOP",          # 35 sysop's name
        "BENCHER%02d" % node,   # 36 alias
        "00:00",                # 37 event time
        "Y",                    # 38 error-correcting connection
        "Y",                    # 39 ANSI in non-graphics mode
        "Y",                    # 40 record locking
        "7",                    # 41 default colour
        "0",                    # 42 time credits
        "12/19/26",             # 43 last new-files scan
        "20:00",                # 44 logon time
        "19:30",                # 45 time of last call
        "9999",                 # 46 maximum daily files
        "0",                    # 47 files downloaded today
        "0",                    # 48 total kilobytes uploaded
        "0",                    # 49 total kilobytes downloaded
        "Benchmark caller",     # 50 user comment
        "0",                    # 51 doors opened
        "0",                    # 52 messages left
    ]


def write_crlf(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))


class DoorDir:
    """A scratch door directory: the game files made by RESET, sysop.cfg, screen files and
    one subdirectory per node with its own DOOR.SYS and door configuration file."""

    def __init__(self, program, plays_per_day, keep):
        self.path = tempfile.mkdtemp(prefix="sprizzle-bench-")
        self.keep = keep
        self.program = program
        self.plays_per_day = plays_per_day
        self.nodes = set()
        screens = os.path.join(REPO, "screens")
        copied = 0
        if os.path.isdir(screens):
            for name in os.listdir(screens):
                source = os.path.join(screens, name)
                if os.path.isfile(source):
                    shutil.copy(source, os.path.join(self.path, name))
                    copied += 1
        self.screen_files = copied
        os.mkdir(os.path.join(self.path, "BULL"))
        self.reset_ok, self.reset_note = self._reset()
        write_crlf(os.path.join(self.path, "sysop.cfg"),
                   ["BULL", "BULL", "5", str(plays_per_day)])

    def _reset(self):
        try:
            done = subprocess.run([self.program, "RESET"], cwd=self.path,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=30)
        except subprocess.TimeoutExpired:
            return False, "RESET did not end within 30 s"
        except OSError as e:
            return False, "RESET could not start: %s" % e
        missing = [n for n in ("maint.dat", "players.dat") if not self.has_file(n)]
        if done.returncode != 0 or missing:
            return False, "RESET exit code %d, missing %s, output %r" % (
                done.returncode, missing, done.stdout[-300:])
        return True, ""

    def has_file(self, name):
        return any(n.lower() == name.lower() for n in os.listdir(self.path))

    def node_tail(self, node):
        """Writes the node's DOOR.SYS and configuration file (fresh for every visit) and
        returns the command tail.  Paths are relative and in capitals: the door upper-cases
        the command tail and the drop-file path."""
        sub = "NODE%02d" % node
        directory = os.path.join(self.path, sub)
        if node not in self.nodes:
            os.makedirs(directory, exist_ok=True)
            write_crlf(os.path.join(directory, "DOOR.CFG"),
                       [sub + "/DOOR.SYS", "Bench BBS", "Bench line 3", "Bench line 4"])
            self.nodes.add(node)
        write_crlf(os.path.join(directory, "DOOR.SYS"),
                   door_sys_lines("BENCH CALLER %02d" % node, node))
        return sub + "/DOOR.CFG"

    def error_log(self):
        for name in os.listdir(self.path):
            if name.lower() == "gtwick.err":
                with open(os.path.join(self.path, name), "rb") as f:
                    return f.read().decode("latin-1", "replace").strip()
        return ""

    def remove(self):
        if self.keep:
            log("kept door directory %s" % self.path)
        else:
            shutil.rmtree(self.path, ignore_errors=True)
