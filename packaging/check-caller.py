#!/usr/bin/env python3
"""Plays a caller through one short visit of Sprizzle or of an example door, for the packaging
checks.

In Sprizzle (--door sprizzle, the default) the caller answers the door's ANSI query, presses
Enter through the opening screens, quits with Q at the command prompt, answers N to the
top-ten question and waits for the farewell. In hello-door the caller answers the queries, waits
to be greeted by the name the drop file gives (--name), presses a key and waits for the
farewell. In wall-door the caller answers the queries, waits for the line with markup characters
the check planted on the wall to be shown as written, adds the line "wall line of NAME" and
waits for the thanks and the farewell.

Usage:
  check-caller.py [--timeout S] [--transcript FILE] pty -- COMMAND [ARG]...
      starts COMMAND with its standard input and output on a new pseudo-terminal and is the
      caller on the other side (a BBS that runs native doors on standard I/O)
  check-caller.py [...] pipes -- COMMAND [ARG]...
      the same with two pipes instead of a terminal
  check-caller.py [...] tcp HOST PORT
      connects to HOST:PORT, trying again until the timeout (a door on an inherited socket)
  check-caller.py [...] device PATH
      opens the terminal device PATH, the caller's end of a null-modem pair

For pty and pipes it also waits for COMMAND to end and exits with 3 when its status is not 0.
--name NAME is the caller's name as the drop file gives it (hello-door and wall-door).
Exit status 0: the farewell came; 1: a step timed out; 2: usage; 3: the door ended badly.
Standard library only.
"""

import argparse
import ctypes
import ctypes.util
import os
import pty
import select
import socket
import subprocess
import sys
import termios
import time
import tty

# What the caller waits for, and what it types once it has seen it.
SPRIZZLE_STEPS = [
    ("the ANSI query", [b"\x1b[6n"], b"\x1b[1;1R"),
    ("the opening screen", [b"to Continue"], b"\r"),
    ("the plays-per-day screen", [b"times today!", b"to Continue"], b"\r"),
    ("the command prompt", [b"$1.00", b"> "], b"Q"),
    ("the top-ten question", [b"(Y/N)"], b"N"),
    ("the farewell", [b"Thank you for using"], b""),
]

# The line with markup characters that the check plants on the wall before the visit: every
# character of it must reach the caller, none read as a colour.
PLANTED_WALL_LINE = b"ANN: Ann|Marie| %^X^"

CURSOR_QUERY = b"\x1b[6n"


class ScreenCell(ctypes.Structure):
    # libvterm's VTermScreenCell: the characters, the width, the attribute bits, the colours.
    _fields_ = [("chars", ctypes.c_uint32 * 6), ("width", ctypes.c_char),
                ("attrs", ctypes.c_uint32), ("fg", ctypes.c_uint8 * 4),
                ("bg", ctypes.c_uint8 * 4)]


class ScreenPos(ctypes.Structure):
    _fields_ = [("row", ctypes.c_int), ("col", ctypes.c_int)]


def screen_of(data, rows=25, cols=80):
    """The 80 x 25 screen the bytes draw on an ANSI terminal (libvterm): for every row a list
    of (character, look), the look being the cell's colours and attribute bits."""
    vterm = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
    vterm.vterm_new.restype = ctypes.c_void_p
    vterm.vterm_obtain_screen.restype = ctypes.c_void_p
    vterm.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
    vterm.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
    vterm.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
    vterm.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    vterm.vterm_screen_get_cell.argtypes = [ctypes.c_void_p, ScreenPos,
                                            ctypes.POINTER(ScreenCell)]
    vterm.vterm_free.argtypes = [ctypes.c_void_p]
    terminal = vterm.vterm_new(rows, cols)
    vterm.vterm_set_utf8(terminal, 0)
    screen = vterm.vterm_obtain_screen(terminal)
    vterm.vterm_screen_reset(screen, 1)
    vterm.vterm_input_write(terminal, data, len(data))
    picture = []
    cell = ScreenCell()
    for row in range(rows):
        line = []
        for col in range(cols):
            vterm.vterm_screen_get_cell(screen, ScreenPos(row, col), ctypes.byref(cell))
            line.append((chr(cell.chars[0]) if cell.chars[0] else " ",
                         (bytes(cell.fg), bytes(cell.bg), cell.attrs)))
        picture.append(line)
    vterm.vterm_free(terminal)
    return picture


def planted_line_on_screen(received):
    """Whether the caller's screen, as drawn so far, shows the planted line as written and in
    one look: markup read in it would drop characters or colour a span."""
    wanted = PLANTED_WALL_LINE.decode("ascii")
    for line in screen_of(received):
        text = "".join(character for character, _ in line)
        at = text.find(wanted)
        if at >= 0:
            looks = {look for _, look in line[at:at + len(wanted)]}
            if len(looks) == 1:
                return None
            return "the planted line is on the screen in %d different looks" % len(looks)
    return "the screen shows no row with %r" % wanted


def greeted_on_screen(name):
    """Whether the caller's screen, as drawn so far, greets the caller by name on row 2."""
    wanted = "Hello, %s!" % name.decode("cp437")

    def check(received):
        row = "".join(character for character, _ in screen_of(received)[1]).rstrip()
        return None if row == wanted else "row 2 of the screen is %r, not %r" % (row, wanted)
    return check


def steps_for(door, name):
    if door == "sprizzle":
        return SPRIZZLE_STEPS
    # Every cursor query is answered as it comes (Caller.pump), as a terminal does.
    query = ("the ANSI query", [CURSOR_QUERY], b"")
    farewell = ("the farewell", [b"Thank you for using"], b"")
    if door == "hello-door":
        return [query, ("the greeting", [b"Hello, " + name + b"!"], b""),
                ("the key prompt", [b"to go back to the"], b"x", greeted_on_screen(name)),
                farewell]
    # The wall as the caller sees it when asked for a line is judged from its picture.
    return [query, ("the planted line, as written", [PLANTED_WALL_LINE], b""),
            ("the line prompt", [b"Your line"], b"wall line of " + name + b"\r",
             planted_line_on_screen),
            ("the thanks", [b"it is on the wall"], b""), farewell]


class Caller:
    def __init__(self, read_fd, write_fd, args):
        self.steps = steps_for(args.door, args.name.encode("cp437"))
        self.read_fd = read_fd
        self.write_fd = write_fd
        self.step_seconds = args.timeout
        self.received = b""
        self.seen = 0  # what the steps so far have used up
        self.transcript = args.transcript
        self.ended = False
        # The example doors' caller answers every cursor query; Sprizzle's only the first.
        self.answer_every_query = args.door != "sprizzle"
        self.answered = 0

    def pump(self, seconds):
        ready, _, _ = select.select([self.read_fd], [], [], seconds)
        if not ready:
            return
        try:
            chunk = os.read(self.read_fd, 4096)
        except OSError:  # EIO: the other side of a terminal has gone
            chunk = b""
        if not chunk:
            self.ended = True
            return
        self.received += chunk
        while self.answer_every_query and self.received.count(CURSOR_QUERY) > self.answered:
            os.write(self.write_fd, b"\x1b[1;1R")
            self.answered += 1
        if self.transcript:
            self.transcript.write(chunk)
            self.transcript.flush()

    def wait_for(self, markers):
        until = time.monotonic() + self.step_seconds
        for marker in markers:
            while True:
                at = self.received.find(marker, self.seen)
                if at >= 0:
                    self.seen = at + len(marker)
                    break
                left = until - time.monotonic()
                if left <= 0 or self.ended:
                    return False
                self.pump(min(left, 0.2))
        return True

    def type(self, data):
        if data:
            os.write(self.write_fd, data)

    def drain(self, seconds):
        until = time.monotonic() + seconds
        while not self.ended and time.monotonic() < until:
            self.pump(0.1)

    def visit(self):
        for name, markers, answer, *check in self.steps:
            if not self.wait_for(markers):
                tail = self.received[-400:].decode("cp437", "replace")
                say("timed out waiting for %s; last bytes received: %r" % (name, tail))
                return False
            say("saw %s" % name)
            wrong = check[0](self.received[:self.seen]) if check else None
            if wrong:
                say(wrong)
                return False
            self.type(answer)
        return True


def say(text):
    print("caller: " + text, flush=True)


# At once, not after flushing: what the door sent before the caller was ready must stay.
def raw_terminal(fd):
    tty.setraw(fd, termios.TCSANOW)


def run_on_pty(command, args):
    master, slave = pty.openpty()
    raw_terminal(master)
    door = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            start_new_session=True)
    os.close(slave)
    return finish(door, Caller(master, master, args), args)


def run_on_pipes(command, args):
    door = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    caller = Caller(door.stdout.fileno(), door.stdin.fileno(), args)
    return finish(door, caller, args)


def finish(door, caller, args):
    ok = caller.visit()
    caller.drain(10 if ok else 0)
    try:
        status = door.wait(timeout=args.timeout if ok else 1)
    except subprocess.TimeoutExpired:
        door.kill()
        status = door.wait()
        say("the door did not end; stopped it")
        return 1 if not ok else 3
    say("the door ended with status %d" % status)
    if not ok:
        return 1
    return 0 if status == 0 else 3


def run_on_tcp(host, port, args):
    until = time.monotonic() + args.timeout
    while True:
        try:
            connection = socket.create_connection((host, port), timeout=2)
            break
        except OSError:
            if time.monotonic() > until:
                say("cannot connect to %s:%d" % (host, port))
                return 1
            time.sleep(0.1)
    connection.setblocking(True)
    fd = connection.fileno()
    caller = Caller(fd, fd, args)
    ok = caller.visit()
    caller.drain(10 if ok else 0)
    say("the door closed the connection" if caller.ended else "the connection stayed open")
    connection.close()
    return 0 if ok else 1


def run_on_device(path, args):
    until = time.monotonic() + args.timeout
    while not os.path.exists(path):
        if time.monotonic() > until:
            say("no device %s" % path)
            return 1
        time.sleep(0.1)
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    raw_terminal(fd)
    # The door is started only once the caller's end is open (the check waits for this line).
    say("opened %s" % path)
    caller = Caller(fd, fd, args)
    ok = caller.visit()
    caller.drain(2 if ok else 0)
    os.close(fd)
    return 0 if ok else 1


def main():
    parser = argparse.ArgumentParser(description="Plays one short Sprizzle visit.")
    parser.add_argument("--timeout", type=float, default=30,
                        help="seconds to wait for each screen (default 30)")
    parser.add_argument("--transcript", type=argparse.FileType("wb"),
                        help="write every byte the door sent to this file")
    parser.add_argument("--door", choices=["sprizzle", "hello-door", "wall-door"],
                        default="sprizzle", help="the door played (default sprizzle)")
    parser.add_argument("--name", default="",
                        help="the caller's name as the drop file gives it")
    parser.add_argument("mode", choices=["pty", "pipes", "tcp", "device"])
    parser.add_argument("rest", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if args.door != "sprizzle" and not args.name:
        parser.error("--door %s needs --name" % args.door)
    rest = args.rest[1:] if args.rest[:1] == ["--"] else args.rest
    if args.mode in ("pty", "pipes"):
        if not rest:
            parser.error("%s needs a command" % args.mode)
        run = run_on_pty if args.mode == "pty" else run_on_pipes
        return run(rest, args)
    if args.mode == "tcp":
        if len(rest) != 2:
            parser.error("tcp needs HOST PORT")
        return run_on_tcp(rest[0], int(rest[1]), args)
    if len(rest) != 1:
        parser.error("device needs PATH")
    return run_on_device(rest[0], args)


if __name__ == "__main__":
    sys.exit(main())
