"""A program on a caller's line (stdio or device mode), the scripted caller, the pump, one
measurement guarded from another, the compiled floor and stamp helpers."""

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


MODES = ("stdio", "device")


# The CPU the measured programs run on (the door and the floors alike), or None: on a
# virtual machine each virtual CPU is served by the host in its own way, so a door and a
# floor that happen to land on different ones differ by that alone, and by a different amount
# from run to run. The benchmark itself runs on the other CPUs. See pin_programs().
PROGRAM_CPU = None


def pin_programs(cpu):
    """Runs every program started from now on CPU `cpu` and this process on the others;
    None undoes it.  Returns the CPU, or None where there are too few CPUs to keep one
    apart."""
    global PROGRAM_CPU
    allowed = sorted(ALL_CPUS)
    if cpu is None or len(allowed) < 3:
        PROGRAM_CPU = None
        os.sched_setaffinity(0, allowed)
        return None
    PROGRAM_CPU = cpu if cpu in allowed else allowed[-1]
    os.sched_setaffinity(0, [c for c in allowed if c != PROGRAM_CPU])
    return PROGRAM_CPU


ALL_CPUS = frozenset(os.sched_getaffinity(0))


def set_controlling_terminal():
    # Runs in the child after setsid(): its standard input (the caller's line in stdio mode,
    # the sysop console in device mode) becomes its controlling terminal, as a BBS's pty
    # runner does, so a hang-up of that terminal reaches it as SIGHUP.
    if PROGRAM_CPU is not None:
        os.sched_setaffinity(0, [PROGRAM_CPU])
    try:
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    except OSError:
        pass


def set_window(fd, rows=25, columns=80):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class LineProgram:
    """One program with a caller on a pseudo-terminal pair: the benchmark holds the master,
    which is the caller.

    mode "stdio": the slave is the program's stdin, stdout, stderr and controlling terminal,
    COM1 is not in its environment and there is no sysop console.  The line is left in the
    terminal driver's default mode: the program takes raw mode itself, as it must on a BBS.

    mode "device": the program opens the slave itself (COM1=<slave path>); its stdin, stdout,
    stderr and controlling terminal are a second pair, the 80x25 sysop console (named to it as
    SPRIZZLE_CONSOLE=<its device>), which the benchmark drains.

    With stamp=True the program is started through exec_stamp, which writes CLOCK_MONOTONIC to
    a pipe just before it execs the program (see exec_to_first_byte)."""

    def __init__(self, argv, mode, cwd, prompt_quiet=1.0, small_parent=False,
                 exec_stamp=None, wrapper=()):
        if mode not in MODES:
            raise ValueError("unknown mode %r" % mode)
        self.mode = mode
        self.prompt_quiet = prompt_quiet
        self.argv = list(argv)
        # Caller side record
        self.raw = bytearray()
        self.text = ""            # caller output with escape sequences removed
        self._hold = b""
        self.first_byte_at = None
        self.query_at = None
        self.last_line_output = None
        self.console_bytes = 0
        self.console_tail = bytearray()
        self.hung_up = False
        # Process record
        self.pid = None
        self.proc = None
        self.exit_status = None
        self.rusage = None
        self.ended_at = None
        self.killed = None
        self.peak_hwm = 0         # highest VmHWM seen in /proc/<pid>/status, KiB
        self.stamp_fd = None
        self.go_fd = None         # exec_stamp waits for a byte here before it stamps and execs
        self.exec_stamp_at = None
        self.console_master = None

        self.line_master, self.line_slave = pty.openpty()
        set_window(self.line_slave)
        env = dict(os.environ)
        env.setdefault("TERM", "xterm")
        env.pop("COLUMNS", None)
        env.pop("LINES", None)
        env.pop("SPRIZZLE_CONSOLE", None)
        self.device_path = None
        if mode == "stdio":
            env.pop("COM1", None)
            program_io = self.line_slave
        else:
            tty.setraw(self.line_slave)
            self.device_path = env["COM1"] = os.ttyname(self.line_slave)
            self.console_master, program_io = pty.openpty()
            set_window(program_io)
            # The sysop names the console: the door takes none by itself. By its device's
            # name, not /dev/tty, since the runs started from a shell have no controlling
            # terminal.
            env["SPRIZZLE_CONSOLE"] = os.ttyname(program_io)
        os.set_blocking(self.line_master, False)
        if self.console_master is not None:
            os.set_blocking(self.console_master, False)

        command = list(wrapper) + self.argv
        pass_fds = ()
        stamp_write = go_read = None
        self.started_at = now()
        try:
            if exec_stamp:
                self.stamp_fd, stamp_write = os.pipe()
                go_read, self.go_fd = os.pipe()
                command = [exec_stamp, str(stamp_write), str(go_read)] + command
                pass_fds = (stamp_write, go_read)
            if small_parent:
                self._spawn_from_shell(command, cwd, program_io, env, pass_fds)
            else:
                self.proc = subprocess.Popen(
                    command, cwd=cwd, stdin=program_io, stdout=program_io, stderr=program_io,
                    env=env, start_new_session=True, preexec_fn=set_controlling_terminal,
                    close_fds=True, pass_fds=pass_fds)
                self.pid = self.pgid = self.proc.pid
        except BaseException:
            if program_io != self.line_slave:
                os.close(program_io)
            for fd in (stamp_write, go_read):
                if fd is not None:
                    os.close(fd)
            self.close_fds()
            raise
        for fd in (stamp_write, go_read):
            if fd is not None:
                os.close(fd)
        if program_io != self.line_slave:
            os.close(program_io)
        LIVE_DOORS.add(self)

    def _spawn_from_shell(self, command, cwd, program_io, env, pass_fds):
        """Starts the program as the child of a small shell instead of this Python process.  A
        process forked from Python carries Python's resident pages until it execs, and the
        kernel counts them in its ru_maxrss.  The shell puts the program in the background and
        exits; as child subreaper this process inherits it and can wait4 it.  No controlling
        terminal here: the shell's exit would hang up its terminal's foreground group, the
        program included."""
        read_end, write_end = os.pipe()
        script = '"$@" 0<&1 & echo $! >&%d' % write_end
        try:
            self.proc = subprocess.Popen(
                ["/bin/sh", "-c", script, "sh"] + command, cwd=cwd, stdin=program_io,
                stdout=program_io, stderr=program_io, env=env, start_new_session=True,
                pass_fds=(write_end,) + tuple(pass_fds))
        finally:
            os.close(write_end)
        self.pgid = self.proc.pid
        try:
            text = b""
            deadline = now() + 10.0
            while not text.endswith(b"\n") and now() < deadline:
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - now()))
                if not ready:
                    break
                chunk = os.read(read_end, 64)
                if not chunk:
                    break
                text += chunk
        finally:
            os.close(read_end)
        try:
            self.proc.wait(timeout=10.0)
        except subprocess.TimeoutExpired:
            os.killpg(self.pgid, signal.SIGKILL)
            self.proc.wait()
            raise OSError("the launching shell did not exit")
        if not text.strip().isdigit():
            raise OSError("the launching shell gave no process id (%r)" % text)
        self.pid = int(text)

    def sample_memory(self):
        """Notes the program's VmHWM, the peak resident size of the program itself."""
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.peak_hwm = max(self.peak_hwm, int(line.split()[1]))
                        break
        except (OSError, ValueError, IndexError):
            pass

    # ---- process --------------------------------------------------------------------------

    @property
    def running(self):
        return self.exit_status is None

    def poll_exit(self):
        if self.exit_status is not None:
            return True
        try:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
        except ChildProcessError:
            # Not (or no longer) a child of ours: take it as ended once it is gone.
            if os.path.exists("/proc/%d" % self.pid):
                return False
            pid, status, usage = self.pid, 0, None
        if pid == 0:
            return False
        self.ended_at = now()
        self.exit_status = status
        self.rusage = usage
        if self.proc is not None and self.proc.pid == self.pid:
            self.proc.returncode = os.waitstatus_to_exitcode(status)
        LIVE_DOORS.discard(self)
        self.drain()
        return True

    @property
    def exit_code(self):
        return None if self.exit_status is None else os.waitstatus_to_exitcode(self.exit_status)

    def describe_exit(self):
        if self.exit_status is None:
            return "still running"
        code = self.exit_code
        if code < 0:
            return "killed by signal %d%s" % (-code, " (by the benchmark)" if self.killed else "")
        return "exit code %d" % code

    def schedstat(self):
        """(nanoseconds on the CPU, times run by the scheduler), summed over the program's
        threads (/proc/<pid>/task/*/schedstat); None where the kernel keeps no schedstat.
        A process that sleeps in one poll and wakes once is run once."""
        try:
            tasks = os.listdir("/proc/%d/task" % self.pid)
        except OSError:
            return None
        cpu = runs = 0
        found = False
        for task in tasks:
            try:
                with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as f:
                    fields = f.read().split()
                cpu += int(fields[0])
                runs += int(fields[2])
                found = True
            except (OSError, IndexError, ValueError):
                continue
        return (cpu / 1e9, runs) if found else None

    def line_echoes(self):
        """True when the terminal driver itself echoes the caller's keys on the line (ECHO
        set on the slave), which would make an echo time the kernel's, not the program's."""
        try:
            return bool(termios.tcgetattr(self.line_slave)[3] & termios.ECHO)
        except (termios.error, TypeError):
            return False

    def line_is_raw(self):
        try:
            return not termios.tcgetattr(self.line_slave)[3] & (termios.ICANON | termios.ECHO)
        except (termios.error, TypeError):
            return False

    def stop(self, grace=5.0):
        """Ends the run: hang up the caller's line, then SIGTERM, then SIGKILL, each with a
        deadline.  Only this program's own process group is signalled."""
        if self.pid is None:
            self.close_fds()
            return
        if self.poll_exit():
            self.close_fds()
            return
        self.hang_up()
        for sig, wait in ((None, grace), (signal.SIGTERM, 3.0), (signal.SIGKILL, 5.0)):
            if sig is not None:
                self.killed = True
                try:
                    os.killpg(self.pgid, sig)
                except ProcessLookupError:
                    pass
            deadline = now() + wait
            while now() < deadline:
                if self.poll_exit():
                    self.close_fds()
                    return
                self.drain()
                time.sleep(0.02)
        self.close_fds()

    def hang_up(self):
        # The master's close is the carrier dropping: the slave reads end of file, and in
        # stdio mode its session gets SIGHUP.  The slave is closed too, else this process
        # would keep the line alive.
        if not self.hung_up:
            self.hung_up = True
            self._close_named("line_master", "line_slave")

    def close_fds(self):
        self.hang_up()
        self._close_named("console_master", "stamp_fd", "go_fd")

    def _close_named(self, *names):
        for name in names:
            fd = getattr(self, name, None)
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
                setattr(self, name, None)

    # ---- input and output -----------------------------------------------------------------

    def fds(self):
        result = []
        if self.line_master is not None:
            result.append(self.line_master)
        if self.console_master is not None:
            result.append(self.console_master)
        return result

    def read_fd(self, fd):
        got = 0
        while True:
            try:
                data = os.read(fd, 65536)
            except BlockingIOError:
                break
            except OSError:
                break
            if not data:
                break
            got += len(data)
            if fd == self.line_master:
                self._line_data(data)
            else:
                self.console_bytes += len(data)
                self.console_tail += data
                del self.console_tail[:-4096]
        return got

    def drain(self):
        for fd in self.fds():
            self.read_fd(fd)

    def _line_data(self, data, t=None):
        t = now() if t is None else t
        if self.first_byte_at is None:
            self.first_byte_at = t
        self.last_line_output = t
        self.raw += data
        if self.query_at is None and ANSI_QUERY in self.raw[-len(data) - 3:]:
            self.query_at = t
        pending = self._hold + data
        self._hold = b""
        escape = pending.rfind(b"\x1b")
        if escape >= 0 and len(pending) - escape < 64 and not ESCAPE_RE.match(pending, escape):
            self._hold = pending[escape:]
            pending = pending[:escape]
        visible = CONTROL_RE.sub(b"", ESCAPE_RE.sub(b"", pending))
        self.text += visible.decode("latin-1")

    def send(self, data):
        if self.line_master is None:
            return False
        try:
            os.write(self.line_master, data)
            return True
        except OSError:
            return False

    def quiet_for(self):
        reference = self.last_line_output if self.last_line_output is not None else self.started_at
        return now() - reference

    def tail_text(self, count=160):
        text = " ".join(self.text.split())
        return text[-count:]

    def react(self):
        pass

    # ---- start-up ------------------------------------------------------------------------

    def wait_first_byte(self, limit):
        """Sleeps in select on the caller's line alone until its first byte; the moment of the
        wake-up is the first byte's arrival.  Returns it, or None.  (A reader that spins
        instead keeps a CPU busy and can hold up the program it waits for.)"""
        deadline = now() + limit
        if self.go_fd is not None:
            # Started through exec_stamp: it stamps and execs once this side is about to sleep.
            os.write(self.go_fd, b"g")
            self._close_named("go_fd")
        while self.first_byte_at is None and self.line_master is not None:
            left = deadline - now()
            if left <= 0:
                return None
            try:
                readable, _, _ = select.select([self.line_master], [], [], left)
            except InterruptedError:
                continue
            stamp = now()
            if not readable:
                continue
            try:
                data = os.read(self.line_master, 65536)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                return None
            if not data:
                return None
            self._line_data(data, stamp)
        return self.first_byte_at

    def read_stamp(self, limit=2.0):
        """The CLOCK_MONOTONIC time exec_stamp wrote just before it exec'd the program, in
        seconds; None if there is none."""
        if self.stamp_fd is None:
            return self.exec_stamp_at
        text = b""
        deadline = now() + limit
        while True:
            ready, _, _ = select.select([self.stamp_fd], [], [], max(0.0, deadline - now()))
            if not ready:
                break
            chunk = os.read(self.stamp_fd, 64)
            if not chunk:
                break
            text += chunk
        os.close(self.stamp_fd)
        self.stamp_fd = None
        parts = text.split()
        if len(parts) == 2 and parts[0].isdigit() and parts[1].isdigit():
            self.exec_stamp_at = int(parts[0]) + int(parts[1]) / 1e9
        return self.exec_stamp_at


class Door(LineProgram):
    """The door run for one visit, with the scripted caller."""

    def __init__(self, program, door_dir, node, mode, prompt_quiet=1.0, small_parent=False,
                 exec_stamp=None, wrapper=()):
        self.node = node
        tail = door_dir.node_tail(node)
        # Scripted caller
        self.goal = None
        self.query_scan = 0
        self.enter_scan = 0
        self.question_scan = 0
        self.colour_scan = 0
        self.enters = 0
        self.queries_answered = 0
        self.quit_sent_at = None
        self.quit_sends = 0
        self.question_answered = False
        self.reached_prompt_at = None
        super().__init__([program, tail], mode, door_dir.path, prompt_quiet=prompt_quiet,
                         small_parent=small_parent, exec_stamp=exec_stamp, wrapper=wrapper)

    def at_prompt(self, quiet=None):
        """The door waits at a prompt ending in '>' (the command prompt, or the cups and
        price prompts) and has said nothing for `quiet` seconds."""
        quiet = self.prompt_quiet if quiet is None else quiet
        return (self.first_byte_at is not None and self.text[-256:].rstrip().endswith(">")
                and self.quiet_for() >= quiet)

    def react(self):
        """Answers what needs an answer whatever the goal: the ANSI query, the Press ENTER
        prompts, the colour question; with the goal 'quit' also Q at the command prompt and N
        at the top-ten question."""
        if self.hung_up:
            return
        while True:
            found = self.raw.find(ANSI_QUERY, self.query_scan)
            if found < 0:
                self.query_scan = max(self.query_scan, len(self.raw) - 3)
                break
            self.query_scan = found + len(ANSI_QUERY)
            self.send(ANSI_ANSWER)
            self.queries_answered += 1
        while True:
            found = self.text.find("to Continue", self.enter_scan)
            if found < 0:
                self.enter_scan = max(self.enter_scan, len(self.text) - 10)
                break
            self.enter_scan = found + len("to Continue")
            self.send(b"\r")
            self.enters += 1
        found = self.text.find("[Y/n]", self.colour_scan)
        if found >= 0:
            self.colour_scan = found + 5
            self.send(b"Y")
        if self.goal != "quit":
            return
        found = self.text.find("(Y/N)", self.question_scan)
        if found >= 0:
            self.question_scan = found + 5
            self.sample_memory()
            self.send(b"N")
            self.question_answered = True
            return
        if self.question_answered:
            return
        if self.at_prompt():
            if self.quit_sent_at is None or (now() - self.quit_sent_at > 5.0
                                             and self.quit_sends < 3):
                if self.reached_prompt_at is None:
                    self.reached_prompt_at = now()
                self.sample_memory()
                self.send(b"Q")
                self.quit_sent_at = now()
                self.quit_sends += 1


def pump(programs, timeout):
    """One pass: wait up to `timeout` for output of any program, read it, let every caller
    react and reap the programs that ended."""
    fds = {}
    for program in programs:
        for fd in program.fds():
            fds[fd] = program
    if fds:
        try:
            readable, _, _ = select.select(list(fds), [], [], timeout)
        except InterruptedError:
            readable = []
        for fd in readable:
            fds[fd].read_fd(fd)
    else:
        time.sleep(timeout)
    for program in programs:
        program.react()
        program.poll_exit()


def run_until(programs, done, limit, step=0.02):
    """Pumps until done() is true or `limit` seconds passed.  Returns done()."""
    deadline = now() + limit
    while True:
        if done():
            return True
        if now() >= deadline:
            return False
        pump(programs, min(step, max(0.0, deadline - now())))


def stop_all():
    for program in list(LIVE_DOORS):
        try:
            program.stop(grace=1.0)
        except Exception as e:  # keep cleaning up the others
            log("could not stop process %s: %s" % (program.pid, e))
    # Orphans inherited while this process was a subreaper.
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == 0:
            break


def failure_note(program, what):
    parts = [what]
    if not program.running:
        parts.append("ended: %s" % program.describe_exit())
    if program.first_byte_at is None:
        parts.append("the caller received nothing")
    else:
        parts.append("caller saw: %r" % program.tail_text(120))
    console = CONTROL_RE.sub(b" ", ESCAPE_RE.sub(b"", bytes(program.console_tail)))
    console = " ".join(console.decode("latin-1").split())
    if console:
        parts.append("console: %r" % console[-160:])
    return "; ".join(parts)


def reach_command_prompt(door, limit):
    """Drives a fresh door to the game's command prompt.  Returns None or a failure note."""
    door.goal = "prompt"
    if not run_until([door], lambda: door.first_byte_at is not None or not door.running, 10.0):
        return failure_note(door, "no byte on the caller's line within 10 s")
    ok = run_until([door], lambda: not door.running or (door.enters >= 2 and door.at_prompt()),
                   limit)
    if ok and door.running:
        door.reached_prompt_at = now()
        return None
    if not door.running:
        return failure_note(door, "the door ended before the command prompt")
    return failure_note(door, "command prompt not reached within %.0f s" % limit)


def guarded(results, keys_and_names, measure, *args):
    """Runs one measurement; an error of the benchmark itself fails its rows, not the run."""
    try:
        measure(*args)
    except KeyboardInterrupt:
        raise
    except Exception as e:  # noqa: BLE001 - one measurement must not stop the others
        for key, name in keys_and_names:
            if key not in results.rows:
                results.fail(key, name, "benchmark error: %s: %s" % (type(e).__name__, e))
    finally:
        stop_all()


class Helpers:
    """bench/floor_echo.c and bench/exec_stamp.c, compiled with cc -O2 into a scratch
    directory, linked statically like the shipped door (dynamically where the C library has no
    static form), so that no dynamic loader is in the floor, nor in the stamp's exec."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="bench-helpers-")
        self.floor = self._build("floor_echo")
        self.exec_stamp = self._build("exec_stamp")

    def _build(self, name):
        out = os.path.join(self.dir, name)
        source = os.path.join(REPO, "bench", name + ".c")
        try:
            for linking in (["-static"], []):
                done = subprocess.run(["cc", "-O2"] + linking + ["-o", out, source],
                                      stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                      timeout=120)
                if done.returncode == 0:
                    break
        except (OSError, subprocess.TimeoutExpired) as e:
            log("%s: build failed: %s" % (name, e))
            return None
        if done.returncode != 0:
            log("%s: build failed: %s" % (name, done.stdout.decode("utf-8", "replace")[-500:]))
            return None
        return out

    def install(self, program):
        """A copy of the program in the scratch directory, written with write(2) as an install
        writes it, and as the compiler wrote the floor: the two then stand alike in the page
        cache.  A program the linker wrote through a memory map starts measurably slower until
        its pages are read from disk again.  The copy also stays what it was if the build
        changes during the run."""
        copy = os.path.join(self.dir, os.path.basename(program))
        with open(program, "rb") as f:
            data = f.read()
        fd = os.open(copy, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o755)
        try:
            view = memoryview(data)
            while view:
                view = view[os.write(fd, view):]
        finally:
            os.close(fd)
        return copy

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def set_child_subreaper(on):
    """Makes this process inherit the orphans of its descendants (Linux prctl)."""
    try:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        return libc.prctl(36, 1 if on else 0, 0, 0, 0) == 0  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError, ImportError):
        return False
