/*
 * Runs the boards of a small league on the loopback interface, each with its own directory tree, a
 * binkd process and runs of the league program. Bbs::configure turns the guide's own example files
 * into working ones, and startBinkd then launches binkd on them as a Daemon, so configure has to
 * come first. The league program runs through LeagueRun, which leaves its output in files and
 * collects them with the exit status. Both kinds of child are waited for by polling in reap, so a
 * hung process ends in a kill and not in a hung test.
 */
#include "e2e/support/league_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "e2e/support/door_run.h"
#include "e2e/support/pty.h"

namespace e2e::league {

namespace {

// The search goes on after the inserted text, so a replacement that contains `from` is not
// expanded again. `from` must not be empty: it would match at every step and the loop would not
// end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// An unset variable reads as empty, since a std::string cannot be built from null.
std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Waits for the child until the deadline; its wait status, or nothing.
std::optional<int> reap(pid_t pid, const Deadline& deadline, rusage* usage = nullptr) {
  // The child is asked before the deadline is, so one that has already ended is collected even
  // when the time is up. Nothing comes back both at the deadline and when there is no such child.
  for (;;) {
    int status = 0;
    const pid_t done = ::wait4(pid, &status, WNOHANG, usage);
    if (done == pid) return status;
    if (done < 0) return std::nullopt;
    if (deadline.expired()) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace

std::string binkdProgram() {
  return std::filesystem::exists("/usr/sbin/binkd") ? "/usr/sbin/binkd" : "binkd";
}

// Port 0 in the bind lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed again so that the port can be bound by its user.
int freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free loopback port");
  ::close(fd);
  return ntohs(address.sin_port);
}

// Returns the fenced block that directly follows the marker, including its last newline. Taking
// the text from the guide means that a wrong example there fails the tests.
std::string guideFile(std::string_view name) {
  const std::string guide = readFile(SPRIZZLE_LEAGUE_GUIDE);
  const std::string marker = "<!-- league-test: " + std::string(name) + " -->\n```\n";
  const size_t at = guide.find(marker);
  if (at == std::string::npos) throw std::runtime_error("docs/LEAGUE.md has no " + marker);
  const size_t start = at + marker.size();
  return guide.substr(start, guide.find("```\n", start) - start);
}

// The key is the 64 characters after the opening backquote in the board's table row, the same
// length makeKey returns.
std::string guideExampleKey(const std::string& bbsName) {
  const std::string guide = readFile(SPRIZZLE_LEAGUE_GUIDE);
  const std::string marker = "| " + bbsName + " | `";
  const size_t at = guide.find(marker);
  if (at == std::string::npos) throw std::runtime_error("docs/LEAGUE.md has no key of " + bbsName);
  return guide.substr(at + marker.size(), 64);
}

Daemon::Daemon(std::vector<std::string> argv, const std::string& outputFile) {
  // binkd's client manager and session children outlive its main process for a moment; as
  // their subreaper this process can wait for every one of them.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Appending keeps the output of an earlier start when a board's binkd is started again.
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  // Built before the fork, so the child has nothing to allocate between fork and exec.
  std::vector<char*> args = execArray(argv);
  // Parent and child both set the process group, so it exists whichever of them runs first. The
  // signals sent to -pid_ depend on it: they reach binkd's children too.
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setpgid(0, 0);
    // A test process that dies without running its destructors still takes binkd with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::closefrom(3);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(pid_, pid_);
  ::close(out);
}

// SIGTERM first, so that binkd can end in order; SIGKILL follows if it has not ended in 10
// seconds. After crash() there is nothing left to do.
Daemon::~Daemon() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGTERM);
  if (!reap(pid_, Deadline(10s))) {
    ::kill(-pid_, SIGKILL);
    reap(pid_, Deadline(10s));
  }
  // Children that outlived their parent go with the group too, and are waited for.
  ::kill(-pid_, SIGKILL);
  const Deadline deadline(10s);
  int status = 0;
  // waitpid gives 0 while a member of the group still runs, a pid for each one collected and -1
  // when none is left, which ends the loop.
  while (::waitpid(-pid_, &status, WNOHANG) >= 0 && !deadline.expired())
    std::this_thread::sleep_for(10ms);
}

// SIGKILL cannot be caught, so binkd tidies nothing up and its files stay as they were at that
// moment. Setting pid_ to -1 at the end keeps the destructor from signalling a number that is no
// longer this child's.
void Daemon::crash() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  reap(pid_, Deadline(10s));
  const Deadline deadline(10s);
  int status = 0;
  while (::waitpid(-pid_, &status, WNOHANG) >= 0 && !deadline.expired())
    std::this_thread::sleep_for(10ms);
  pid_ = -1;
}

// Zero means still running. Asking after the end also collects the child, and a later reap then
// returns nothing at once.
bool Daemon::running() {
  int status = 0;
  return ::waitpid(pid_, &status, WNOHANG) == 0;
}

Bbs::Bbs(const std::string& root, char letter, std::string address, std::string name)
    : root_(root),
      home_(root + "/bbs-" + std::string(1, letter)),
      letter_(letter),
      address_(std::move(address)),
      name_(std::move(name)) {
  // Each board gets a folder for all three members, its own letter included, so one list serves
  // them all.
  for (const char* folder : {"ftn/outbound", "ftn/inbound", "ftn/unsecure", "ftn/temp",
                             "ftn/from-a", "ftn/from-b", "ftn/from-c", "bbs/bulletins"})
    std::filesystem::create_directories(home_ + "/" + folder);
}

void Bbs::configure(const std::vector<std::pair<std::string, int>>& hostPorts,
                    const std::vector<std::pair<std::string, std::string>>& keys, bool boxes) {
  boxes_ = boxes;
  const std::string self = "bbs-" + std::string(1, letter_);
  // "/srv/bbs-a/ftn" becomes root_ + "/bbs-a/ftn", inside the home_ the constructor filled with
  // folders.
  std::string binkd = replaceAll(guideFile(self + "/ftn/binkd.conf"), "/srv/", root_ + "/");
  binkd = replaceAll(binkd, "iport 24554", "iport " + std::to_string(port_));
  // Test traffic stays on the loopback interface.
  binkd = replaceAll(binkd, "listen *", "listen 127.0.0.1");
  // Each host must be spelled as in the guide; one that does not occur changes nothing.
  for (const auto& [host, port] : hostPorts)
    binkd = replaceAll(binkd, host, "127.0.0.1:" + std::to_string(port));
  std::string config = replaceAll(guideFile(self + "/door/league.cfg"), "/srv/", root_ + "/");
  for (const auto& [example, real] : keys) config = replaceAll(config, example, real);
  // Without boxes the "box" lines leave league.cfg and the matching folders leave binkd.conf, so
  // that the two programs agree.
  if (!boxes) {
    std::string kept;
    for (size_t at = 0; at < config.size();) {
      const size_t end = config.find('\n', at);
      const std::string line = config.substr(at, end - at + 1);
      if (line.rfind("box ", 0) != 0) kept += line;
      at = end == std::string::npos ? config.size() : end + 1;
    }
    config = kept;
    // The search text holds the real path, so it matches only once "/srv/" has been replaced
    // above.
    for (char member : {'a', 'b', 'c'})
      binkd = replaceAll(binkd, " - - " + ftn("from-" + std::string(1, member)), "");
  }
  writeFile(ftn("binkd.conf"), binkd);
  door_.write("league.cfg", config);
}

void Bbs::startBinkd() {
  // The guide's two lines, as a sysop's start script runs them.
  const std::string start = guideFile("bbs-a/start-binkd");
  // Compared word for word, so a change to the guide's start script stops the test until
  // startBinkd follows it.
  const std::string clear = "cd /srv/bbs-a/door && sprizzle-league clear-flags\n";
  if (start != clear + "binkd -D /srv/bbs-a/ftn/binkd.conf\n")
    throw std::runtime_error("docs/LEAGUE.md starts binkd otherwise than this test knows:\n" +
                             start);
  // Runs to its end before binkd starts, in the guide's order; "+0" leaves the clock unshifted.
  const LeagueResult cleared = runLeague(door_.path(), "clear-flags", "+0");
  if (cleared.status != 0)
    throw std::runtime_error("sprizzle-league clear-flags failed: " + cleared.errors);
  // In the foreground (no -D) so the test holds it as its child.
  binkd_ = std::make_unique<Daemon>(std::vector<std::string>{binkdProgram(), ftn("binkd.conf")},
                                    ftn("binkd.out"));
}

// Does nothing when binkd is not running. Afterwards startBinkd can be called again.
void Bbs::crashBinkd() {
  if (binkd_) binkd_->crash();
  binkd_.reset();
}

// Looks in the common inbound and in the other members' folders, so it serves with and without
// boxes. A name present in two folders is listed twice.
std::vector<std::string> Bbs::received() const {
  std::vector<std::string> all = packetsIn(ftn("inbound"));
  for (char member : {'a', 'b', 'c'})
    if (member != letter_)
      for (const std::string& name : packetsIn(ftn("from-" + std::string(1, member))))
        all.push_back(name);
  std::sort(all.begin(), all.end());
  return all;
}

std::string Bbs::binkdLog() const { return readFile(ftn("binkd.log")); }

LeagueResult Bbs::league(std::string_view command, std::string_view faketime) const {
  return runLeague(door_.path(), command, faketime);
}

// Both kinds of inbound are the same folder, so whatever reaches the stranger is found in one
// place, whether its session had a password or not.
std::string strangerBinkdConf(const std::string& home, const std::string& address,
                              const std::string& nodeLine) {
  for (const char* folder : {"outbound", "inbound", "temp"})
    std::filesystem::create_directories(home + "/" + folder);
  return "domain league " + home + "/outbound 21\naddress " + address +
         "@league\nsysname \"Stranger\"\nsysop \"Stranger\"\nlocation \"Nowhere\"\n" +
         "nodeinfo 115200,TCP,BINKP\nlog " + home + "/binkd.log\npid-file " + home +
         "/binkd.pid\ninbound " + home + "/inbound\ninbound-nonsecure " + home +
         "/inbound\ntemp-inbound " + home + "/temp\nrescan-delay 2\n" + nodeLine + "\n";
}

// Writes only when the variable names a file, and appends, so successive records collect in it.
void record(const std::string& title, const std::string& text) {
  const char* file = std::getenv("SPRIZZLE_LEAGUE_RECORD");
  if (file == nullptr || *file == '\0') return;
  std::ofstream(file, std::ios::app) << "==== " << title << "\n" << text << "\n";
}

// Starts the program and returns without waiting. Output goes to files and not to pipes, so the
// child cannot block on a full pipe nobody reads. The files are emptied at each start and hold the
// latest run in that directory.
LeagueRun::LeagueRun(const std::string& doorDirectory, std::string_view command,
                     std::string_view faketime)
    : errorsFile_(doorDirectory + "/league.stderr"), outputFile_(doorDirectory + "/league.stdout") {
  std::vector<std::string> argv{SPRIZZLE_LEAGUE_BINARY, std::string(command)};
  // The child gets this environment and nothing else. AddressSanitizer insists on being loaded
  // first, which the preloaded faketime library would break, so that check is turned off.
  std::vector<std::string> env{
      "PATH=" + environmentValue("PATH"),
      "TZ=UTC",
      "ASAN_OPTIONS=verify_asan_link_order=0:" + environmentValue("ASAN_OPTIONS"),
      "UBSAN_OPTIONS=print_stacktrace=1:" + environmentValue("UBSAN_OPTIONS"),
      std::string("LD_PRELOAD=") + kFaketimeLibrary,
      "FAKETIME=" + std::string(faketime)};
  std::vector<char*> args = execArray(argv);
  std::vector<char*> envp = execArray(env);
  const int err = ::open(errorsFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int out = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::closefrom(3);
    // 126 tells a directory that could not be entered from 127, a program that could not be
    // started.
    if (::chdir(doorDirectory.c_str()) != 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(err);
  ::close(out);
}

// Once the result is in, the pid has been collected and may belong to another process, so it must
// not be signalled.
LeagueRun::~LeagueRun() {
  if (result_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  reap(pid_, stepDeadline());
}

bool LeagueRun::running() {
  if (result_) return false;
  // Zeroed because waitid reports a child that is still running by si_pid being 0.
  siginfo_t info{};
  // WNOWAIT: only looked at; wait() still collects it, with its figures.
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return false;
  return info.si_pid == 0;
}

// The first call collects the child and keeps the result; later calls return the same one. At the
// deadline the program is killed, and status keeps its initial value, as it does when a signal
// ended the program. The files are read only after that, when nothing more is being written.
LeagueResult LeagueRun::wait(const Deadline& deadline) {
  if (result_) return *result_;
  LeagueResult result;
  rusage usage{};
  const auto status = reap(pid_, deadline, &usage);
  if (!status) {
    ::kill(pid_, SIGKILL);
    reap(pid_, stepDeadline());
  } else if (WIFEXITED(*status)) {
    result.status = WEXITSTATUS(*status);
  }
  result.maxResidentKb = usage.ru_maxrss;
  result.errors = readFile(errorsFile_);
  result.output = readFile(outputFile_);
  result_ = result;
  return result;
}

LeagueResult runLeague(const std::string& doorDirectory, std::string_view command,
                       std::string_view faketime) {
  return LeagueRun(doorDirectory, command, faketime).wait();
}

std::string makeKey(const std::string& doorDirectory) {
  const LeagueResult made = runLeague(doorDirectory, "keygen", "+0");
  const std::string mark = "public key: ";
  const size_t at = made.output.find(mark);
  if (made.status != 0 || at == std::string::npos)
    throw std::runtime_error("sprizzle-league keygen failed: " + made.errors + made.output);
  return made.output.substr(at + mark.size(), 64);
}

// The child is collected before its pid is returned; uncollected, it would still count as an
// existing process.
pid_t deadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A missing folder counts as empty. The mark may stand anywhere in the name, and sorting makes
// lists comparable, since directory order is unspecified.
std::vector<std::string> packetsIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.find(".lgp") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as empty, without an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the function returns.
void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace e2e::league
