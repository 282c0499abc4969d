/*
 * Runs the door program as a child process and plays the people at the other ends of its
 * terminals, socket or pipes. The constructor opens the lines the options ask for, and start()
 * then builds the environment, forks and executes the program. From then on output moves just
 * while a wait is running: waitUntil(), readFor() and waitForExit() call readOnce(), which polls
 * the test's ends, feeds each Screen and sends back terminal replies. reap() stores the exit
 * status in status_, and signals, waits and the destructor consult it before they touch the
 * process.
 */
#include "e2e/support/door_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "e2e/support/texts.h"

namespace e2e {

namespace {

Encoding consoleEncoding(const DoorOptions& options) {
  // On standard I/O the console is the caller's terminal, whatever the locale.
  if (options.line == CallerLine::kStdio) return options.callerTerminal;
  // The match is on this exact spelling: "C.UTF-8" selects UTF-8, while "C" or "C.utf8" selects
  // the PC character set.
  return options.lang.find("UTF-8") != std::string::npos ? Encoding::kUtf8 : Encoding::kCp437;
}

// An unset variable reads as empty, since a std::string must not be built from a null pointer.
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

DoorOptions clockAt(std::string faketime) {
  DoorOptions options;
  options.faketime = std::move(faketime);
  return options;
}

// A seat at the console must bypass run.type(), which prefers the caller's own line whenever there
// is one.
void Seat::type(std::string_view bytes) const {
  if (atConsole)
    run.typeLocal(bytes);
  else
    run.type(bytes);
}

// options_ is declared before console_, so it is already filled when consoleEncoding() reads it;
// the parameter has been moved from by then. All lines must be open before start(), because the
// child inherits the descriptors and the environment names the slave paths.
DoorRun::DoorRun(std::string workingDirectory, DoorOptions options)
    : options_(std::move(options)), console_(consoleEncoding(options_)) {
  consolePty_ = openPty(25, 80, false);
  if (options_.line == CallerLine::kDevice) {
    callerPty_ = openPty(25, 80, true);
    callerScreen_ = std::make_unique<Screen>(options_.callerTerminal);
  }
  if (options_.line == CallerLine::kSocket) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      throw std::runtime_error("socketpair failed");
    callerPty_.master = ends[0];
    callerPty_.slave = ends[1];
    ::fcntl(callerPty_.master, F_SETFL, O_NONBLOCK);
    callerScreen_ = std::make_unique<Screen>(options_.callerTerminal);
  }
  if (options_.sysopTerminal) {
    sysopPty_ = openPty(25, 80, false);
    // The door opens the slave by name; the test keeps its own (close-on-exec) open, so that
    // the master never reads a hang-up while no one else has it.
    sysopScreen_ = std::make_unique<Screen>(
        options_.lang.find("UTF-8") != std::string::npos ? Encoding::kUtf8 : Encoding::kCp437);
  }
  if (options_.line == CallerLine::kPipes) {
    // A pipe has no MSG_NOSIGNAL: keys typed after the door ended must fail the write, not
    // kill the test.
    ::signal(SIGPIPE, SIG_IGN);
    // In each pair index 0 is the read end and index 1 the write end. The door writes to output
    // and reads from input, so the test keeps output[0] and input[1].
    int output[2];
    int input[2];
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    callerPty_.master = output[0];
    callerPty_.slave = output[1];
    doorInput_ = input[0];
    callerInput_ = input[1];
    ::fcntl(callerPty_.master, F_SETFL, O_NONBLOCK);
    callerScreen_ = std::make_unique<Screen>(options_.callerTerminal);
  }
  start(workingDirectory);
}

DoorRun::~DoorRun() {
  // Once status_ is set the process has been reaped and its pid may belong to another one, so it
  // must not be killed. The blocking waitpid after SIGKILL leaves no zombie behind.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  closeFd(consolePty_.master);
  closeFd(consolePty_.slave);
  closeFd(callerPty_.master);
  closeFd(callerPty_.slave);
  closeFd(callerInput_);
  closeFd(doorInput_);
  closeFd(sysopPty_.master);
  closeFd(sysopPty_.slave);
  if (!clockFile_.empty()) std::filesystem::remove(clockFile_);
}

void DoorRun::start(const std::string& workingDirectory) {
  // An empty faketime runs the ordinary binary without any preload. Any other value selects the
  // preloadable one, which goes with the LD_PRELOAD entry added below.
  std::vector<std::string> argv{options_.faketime.empty() ? SPRIZZLE_BINARY
                                                          : SPRIZZLE_PRELOADABLE_BINARY};
  argv.insert(argv.end(), options_.arguments.begin(), options_.arguments.end());

  // A small, fixed environment, so the door sees only what a BBS would give it.
  std::vector<std::string> env{
      "PATH=" + environmentValue("PATH"), "HOME=" + workingDirectory, "SHELL=/bin/sh", "TERM=xterm",
      "LANG=" + options_.lang, "TZ=UTC",
      // The sanitizer runtime must come first among the preloaded libraries unless told
      // not to check; harmless without the sanitizers.
      "ASAN_OPTIONS=verify_asan_link_order=0:" + environmentValue("ASAN_OPTIONS"),
      "UBSAN_OPTIONS=print_stacktrace=1:" + environmentValue("UBSAN_OPTIONS")};
  if (!options_.faketime.empty()) {
    env.push_back(std::string("LD_PRELOAD=") + kFaketimeLibrary);
    if (options_.steppableClock) {
      std::string name = (std::filesystem::temp_directory_path() / "door-clock-XXXXXX").string();
      // mkstemp writes the chosen name over the XXXXXX in place, hence the writable buffer. Just
      // the name is wanted; setClock() writes the content.
      const int fd = ::mkstemp(name.data());
      if (fd < 0) throw std::runtime_error("no clock file");
      ::close(fd);
      // Must be set before setClock(), which throws while clockFile_ is empty.
      clockFile_ = name;
      setClock(options_.faketime);
      env.push_back("FAKETIME_TIMESTAMP_FILE=" + clockFile_);
      // libfaketime otherwise keeps a value it has read for a while, and a step made by setClock()
      // would reach the door late.
      env.push_back("FAKETIME_NO_CACHE=1");
      env.push_back("FAKETIME_DONT_FAKE_MONOTONIC=1");
    } else {
      env.push_back("FAKETIME=" + options_.faketime);
    }
  }
  if (options_.line == CallerLine::kDevice) env.push_back("COM1=" + callerPty_.slavePath);
  if (options_.line == CallerLine::kStdio && options_.com1) env.push_back("COM1=" + *options_.com1);
  if (options_.line == CallerLine::kSocket) env.push_back("COM1=fd:3");
  // kPipes does not count here although its caller has a screen apart from the console: unless
  // sysopConsole is set, such a run gets no SPRIZZLE_CONSOLE.
  const bool ownLine = options_.line == CallerLine::kDevice || options_.line == CallerLine::kSocket;
  std::string sysopConsole =
      options_.sysopConsole.value_or(ownLine ? std::string("/dev/tty") : std::string());
  for (const auto& [name, path] :
       {std::pair<std::string, std::string>{"{console}", consolePty_.slavePath},
        {"{caller}", callerPty_.slavePath},
        {"{sysop}", sysopPty_.slavePath}}) {
    // A placeholder may stand inside a longer value; its first occurrence is replaced. A value
    // without placeholders passes through as it is.
    const size_t at = sysopConsole.find(name);
    if (at != std::string::npos) sysopConsole.replace(at, name.size(), path);
  }
  if (!sysopConsole.empty()) env.push_back("SPRIZZLE_CONSOLE=" + sysopConsole);
  // The test's own settings win: one replaces the harness's setting of the same name.
  for (const std::string& extra : options_.extraEnvironment) {
    // The name keeps its '=', so "TERM=vt100" removes "TERM=xterm" but would leave a "TERMINFO="
    // entry alone. Of two extras with the same name, the later one stays.
    const std::string name = extra.substr(0, extra.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    env.push_back(extra);
  }

  // Built before fork(): in a process with several threads the child may rely on async-signal-safe
  // calls only, which rules out allocating there.
  std::vector<char*> argvPointers = execArray(argv);
  std::vector<char*> envPointers = execArray(env);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The console becomes the controlling terminal of a new session, as a login's would be.
    ::setsid();
    ::ioctl(consolePty_.slave, TIOCSCTTY, 0);
    ::dup2(consolePty_.slave, 0);
    ::dup2(consolePty_.slave, 1);
    ::dup2(consolePty_.slave, 2);
    if (!options_.standardErrorFile.empty()) {
      const int log =
          ::open(options_.standardErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // The statuses tell the failed step apart: 124 for the descriptor 3 file, 125 for this log,
      // 126 for the working directory, 127 for execve. _exit keeps the child from running the
      // test's exit handlers or flushing its copied stdio buffers.
      if (log < 0) ::_exit(125);
      ::dup2(log, 2);
    }
    // A copy made by dup2 does not carry the close-on-exec flag set by socketpair, so descriptor 3
    // survives execve.
    if (options_.line == CallerLine::kSocket) ::dup2(callerPty_.slave, 3);
    // Comes after the console was put on 0, 1 and 2, so that just input and output are replaced
    // and standard error keeps its place.
    if (options_.line == CallerLine::kPipes) {
      ::dup2(doorInput_, 0);
      ::dup2(callerPty_.slave, 1);
    }
    if (!options_.descriptor3File.empty()) {
      // Opened before chdir, so a relative path counts from the test's directory, not the door's;
      // the same holds for standardErrorFile.
      const int file = ::open(options_.descriptor3File.c_str(), O_RDWR);
      if (file < 0 || ::dup2(file, 3) < 0) ::_exit(124);
    }
    // Everything else from 3 up is closed. A copy of a line's master left in the door would keep
    // that line open after hangUp().
    const bool keeps3 = options_.line == CallerLine::kSocket || !options_.descriptor3File.empty();
    ::closefrom(keeps3 ? 4 : 3);
    if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
  // The door holds the console's slave now; when it ends, the master reads end of file. The
  // same goes for its end of a socket.
  closeFd(consolePty_.slave);
  // A device line's slave stays open in the test, because holdCallerOutput() works on it.
  if (options_.line == CallerLine::kSocket || options_.line == CallerLine::kPipes)
    closeFd(callerPty_.slave);
  // With this read end still open here, keys typed after the door ended would sit in the pipe
  // instead of failing the write.
  closeFd(doorInput_);
}

void DoorRun::type(std::string_view bytes) {
  // callerInput_ comes first because with pipes callerPty_.master is the read end and cannot take
  // keys. Without a caller's screen the console is the caller's line.
  int master = callerInput_ >= 0 ? callerInput_
               : callerScreen_   ? callerPty_.master
                                 : consolePty_.master;
  if (master < 0) {
    ADD_FAILURE() << "typing on a line that was hung up";
    return;
  }
  if (!writeAll(master, bytes, Deadline(2s))) ADD_FAILURE() << "the door took no keys";
}

void DoorRun::typeAtSysopTerminal(std::string_view bytes) {
  if (!writeAll(sysopPty_.master, bytes, Deadline(2s)))
    ADD_FAILURE() << "the door took no keys from the sysop's terminal";
}

void DoorRun::typeLocal(std::string_view bytes) {
  if (!writeAll(consolePty_.master, bytes, Deadline(2s)))
    ADD_FAILURE() << "the door took no keys from the console";
}

size_t DoorRun::flood(std::string_view bytes, const Deadline& deadline,
                      const std::atomic<bool>* stop) {
  const int master = callerScreen_ ? callerPty_.master : consolePty_.master;
  // The line is non-blocking during the flood, so a full line gives EAGAIN instead of blocking
  // past the deadline. The old flags are put back at the end.
  const int flags = ::fcntl(master, F_GETFL);
  ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
  size_t sent = 0;
  size_t at = 0;
  while (!deadline.expired() && !(stop != nullptr && *stop)) {
    const ssize_t n = ::write(master, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      // A partial write resumes where it stopped, so the pattern stays unbroken: of 5 bytes with 3
      // taken, the next write sends the last 2 and at returns to 0. Empty input never gets here,
      // as write then returns 0.
      at = (at + static_cast<size_t>(n)) % bytes.size();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    // Waits for room in slices of at most 50 ms, so a change of *stop is noticed soon.
    pollfd p{master, POLLOUT, 0};
    ::poll(&p, 1, std::min(deadline.remainingMs(), 50));
  }
  ::fcntl(master, F_SETFL, flags);
  return sent;
}

// On standard I/O this leaves the console open, since the caller has no line of its own there.
// With pipes, closing callerInput_ gives the door end of file on its input.
void DoorRun::hangUp() {
  closeFd(callerPty_.master);
  closeFd(callerPty_.slave);
  closeFd(callerInput_);
}

void DoorRun::setClock(std::string_view faketime) {
  if (clockFile_.empty()) throw std::logic_error("setClock needs steppableClock");
  // Written whole under another name and renamed, so the door never reads half a value.
  const std::string next = clockFile_ + ".next";
  std::FILE* f = std::fopen(next.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("cannot write " + next);
  // The precision is needed because a string_view need not end in a null byte.
  std::fprintf(f, "%.*s\n", static_cast<int>(faketime.size()), faketime.data());
  std::fclose(f);
  std::filesystem::rename(next, clockFile_);
}

void DoorRun::holdCallerOutput(bool held) {
  if (options_.line != CallerLine::kDevice || callerPty_.slave < 0) {
    ADD_FAILURE() << "only a device line's output can be held";
    return;
  }
  // Flow control on the door's side of the line: its writes wait until output is resumed.
  if (::tcflow(callerPty_.slave, held ? TCOOFF : TCOON) != 0)
    ADD_FAILURE() << "tcflow failed: " << std::strerror(errno);
}

void DoorRun::signal(int signalNumber) {
  if (pid_ > 0 && !status_) ::kill(pid_, signalNumber);
}

void DoorRun::answer(Screen& screen, int master, bool enabled) {
  // Replies are taken even when answering is off, and are then dropped. A failed write is not
  // reported here, unlike in type().
  std::string replies = screen.takeReplies();
  if (enabled && master >= 0 && !replies.empty()) writeAll(master, replies, Deadline(2s));
}

void DoorRun::readOnce(int timeoutMs) {
  // One slot each for the console, the caller and the sysop's terminal; a further line needs a
  // larger array.
  pollfd fds[3];
  nfds_t count = 0;
  // A caller who stopped reading leaves the line alone; on standard I/O that is the console.
  const bool consolePaused = callerPaused_ && !callerScreen_;
  // An ended console is left out, as poll would report its hang-up at once every time and the wait
  // loops would spin.
  if (!consoleEnded_ && !consolePaused) fds[count++] = pollfd{consolePty_.master, POLLIN, 0};
  if (callerPty_.master >= 0 && !callerEnded_ && !callerPaused_)
    fds[count++] = pollfd{callerPty_.master, POLLIN, 0};
  if (sysopPty_.master >= 0) fds[count++] = pollfd{sysopPty_.master, POLLIN, 0};
  // With nothing left to poll it still sleeps for the timeout, so that the loops calling it do not
  // spin.
  if (count == 0) {
    ::poll(nullptr, 0, timeoutMs);
    return;
  }
  if (::poll(fds, count, timeoutMs) <= 0) return;
  for (nfds_t i = 0; i < count; ++i) {
    // Any event counts, not just POLLIN: a hang-up must be read too, to collect the last bytes and
    // see the end.
    if (fds[i].revents == 0) continue;
    std::string bytes;
    ReadStatus status = readAvailable(fds[i].fd, bytes);
    if (fds[i].fd == sysopPty_.master) {
      if (!bytes.empty()) sysopScreen_->feed(bytes);
      if (status == ReadStatus::kEnded) closeFd(sysopPty_.master);
      answer(*sysopScreen_, sysopPty_.master, true);
      continue;
    }
    bool console = fds[i].fd == consolePty_.master;
    // callerScreen_ is set here, because the constructor creates it together with each caller line
    // it opens.
    Screen& screen = console ? console_ : *callerScreen_;
    if (!bytes.empty()) screen.feed(bytes);
    if (console) {
      if (status == ReadStatus::kEnded) consoleEnded_ = true;
      // The console is a real terminal and answers; when it is also the caller's line, it
      // answers only as the caller's terminal would.
      answer(console_, consolePty_.master,
             options_.line != CallerLine::kStdio || options_.answerAnsiQuery);
    } else {
      if (status == ReadStatus::kEnded) callerEnded_ = true;
      // With pipes the reply must go into the door's input pipe, as the polled descriptor can only
      // be read.
      answer(*callerScreen_, callerInput_ >= 0 ? callerInput_ : callerPty_.master,
             options_.answerAnsiQuery);
    }
  }
}

bool DoorRun::waitUntil(const std::function<bool()>& done, const Deadline& deadline) {
  for (;;) {
    // Tested before the deadline, so a condition already met, or met by the last read, succeeds
    // even when time has run out.
    if (done()) return true;
    if (deadline.expired()) return false;
    if (status_ && consoleEnded_) {
      // Nothing more can arrive; look once more at what is there.
      return done();
    }
    // The 50 ms slices let reap() notice a door that ended without writing anything.
    readOnce(std::min(deadline.remainingMs(), 50));
    if (!status_) reap(false);
  }
}

std::string DoorRun::describe(Screen& screen) const {
  std::string log = screen.log();
  // Counts raw bytes, before visible() rewrites them: of a 1000-byte log, the bytes from offset
  // 400 on are shown.
  constexpr size_t kTail = 600;
  std::string tail =
      log.size() > kTail ? "..." + visible(log.substr(log.size() - kTail)) : visible(log);
  return "\nscreen:\n" + screen.dump() + "last bytes: " + tail +
         (status_ ? "\nthe door had ended with status " + std::to_string(*status_) : "");
}

::testing::AssertionResult DoorRun::waitForText(Screen& screen, std::string_view text,
                                                const Deadline& deadline) {
  // Looks at the screen as it stands after each read, so text drawn and erased within one read is
  // missed; waitForBytes() searches the whole log instead.
  if (waitUntil([&] { return screen.contains(text); }, deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" never showed" << describe(screen);
}

::testing::AssertionResult DoorRun::waitForTextAt(Screen& screen, int row, int column,
                                                  std::string_view text, const Deadline& deadline) {
  // The text may hold UTF-8; compare cell by cell over as many cells as it has characters.
  int cells = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: C3 A9 21 is three bytes but
  // two cells.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cells;
  if (waitUntil([&] { return screen.text(row, column, cells) == text; }, deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\" never showed at " << row << "," << column << describe(screen);
}

::testing::AssertionResult DoorRun::waitForCursor(Screen& screen, Position at,
                                                  const Deadline& deadline) {
  if (waitUntil([&] { return screen.cursor() == at; }, deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the cursor never came to " << at.row << "," << at.column << describe(screen);
}

::testing::AssertionResult DoorRun::waitForTextOnRow(Screen& screen, int row, std::string_view text,
                                                     const Deadline& deadline) {
  if (waitUntil([&] { return screen.rowText(row).find(text) != std::string::npos; }, deadline))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << text << "\" never showed on row " << row << describe(screen);
}

::testing::AssertionResult DoorRun::waitForBytes(Screen& screen, std::string_view bytes,
                                                 const Deadline& deadline) {
  return waitForBytesAfter(screen, 0, bytes, deadline);
}

::testing::AssertionResult DoorRun::waitForBytesAfter(Screen& screen, size_t mark,
                                                      std::string_view bytes,
                                                      const Deadline& deadline) {
  if (waitUntil([&] { return screen.log().find(bytes, mark) != std::string::npos; }, deadline))
    return ::testing::AssertionSuccess();
  // substr throws when it starts past the end, so a mark beyond the log is cut back to its size.
  std::string after = screen.log().substr(std::min(mark, screen.log().size()));
  if (after.size() > 600) after = "..." + after.substr(after.size() - 600);
  return ::testing::AssertionFailure()
         << "the bytes \"" << visible(bytes) << "\" never came; after the mark: " << visible(after)
         << describe(screen);
}

void DoorRun::readFor(std::chrono::milliseconds span) {
  Deadline deadline(span);
  // Runs the full span even if the door ends meanwhile.
  while (!deadline.expired()) {
    readOnce(std::min(deadline.remainingMs(), 50));
    if (!status_) reap(false);
  }
}

bool DoorRun::reap(bool wait) {
  // A process can be waited for once; a second waitpid would fail, so the stored status answers
  // later calls.
  if (status_) return true;
  int raw = 0;
  pid_t done = ::waitpid(pid_, &raw, wait ? 0 : WNOHANG);
  if (done != pid_) return false;
  // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

void DoorRun::drainAfterExit() {
  // Output held back by stopReadingCaller() has to be read now, or it would be missing from the
  // screen.
  callerPaused_ = false;
  // The console's master reads end of file once the buffered output is out; the caller's
  // line has no more writers, so what is there can be read at once.
  Deadline deadline(2s);
  while (!consoleEnded_ && !deadline.expired()) readOnce(std::min(deadline.remainingMs(), 50));
  if (callerPty_.master >= 0 && !callerEnded_) {
    std::string bytes;
    readAvailable(callerPty_.master, bytes);
    if (!bytes.empty()) callerScreen_->feed(bytes);
  }
}

std::optional<int> DoorRun::waitForExit(const Deadline& deadline) {
  while (!reap(false)) {
    if (deadline.expired()) return std::nullopt;
    // Reading goes on while waiting, since a door blocked on a full line could never reach its
    // exit.
    readOnce(std::min(deadline.remainingMs(), 20));
  }
  drainAfterExit();
  return status_;
}

::testing::AssertionResult DoorRun::expectExit(int status, const Deadline& deadline) {
  std::optional<int> actual = waitForExit(deadline);
  // An empty optional equals no status, so a timeout falls through to the messages below.
  if (actual == status) return ::testing::AssertionSuccess();
  if (!actual)
    return ::testing::AssertionFailure()
           << "the door did not end (expected status " << status << ")" << describe(caller());
  return ::testing::AssertionFailure()
         << "the door ended with status " << *actual << ", expected " << status
         << describe(caller()) << "\nconsole:" << describe(console_);
}

}  // namespace e2e
