#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/deadline.h"
#include "e2e/support/door_dir.h"

// Three BBSes of a league on one machine: each a door directory, binkd's folders under a
// scratch root and a real binkd daemon on a loopback port of its own, configured with the
// files of docs/LEAGUE.md as written there.
namespace e2e::league {

// The binkd program: Debian puts it in /usr/sbin, which a user's PATH often lacks.
std::string binkdProgram();

// A free TCP port on 127.0.0.1, as the kernel hands one out.
int freeLoopbackPort();

// The text of the fenced block that follows "<!-- league-test: name -->" in docs/LEAGUE.md.
std::string guideFile(std::string_view name);

// The public key the guide's table of keys shows for the BBS of that name.
std::string guideExampleKey(const std::string& bbsName);

// A daemon in a process group of its own, stopped with the whole group (binkd forks a child
// per session) when the object goes, however the test ends.
class Daemon {
 public:
  Daemon(std::vector<std::string> argv, const std::string& outputFile);
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  bool running();
  // SIGKILL to the whole group, as a crash: nothing of it runs on, nothing cleans up.
  void crash();

 private:
  pid_t pid_ = -1;
};

struct LeagueResult {
  int status = -1;
  std::string errors;  // what it wrote to standard error
  std::string output;  // and to standard output
  long maxResidentKb = 0;  // its peak memory, as the kernel counted it
};

// sprizzle-league started in a door directory, with its clock at the faketime value; waited
// for by wait(), killed if it still runs when the object goes.
class LeagueRun {
 public:
  LeagueRun(const std::string& doorDirectory, std::string_view command, std::string_view faketime);
  ~LeagueRun();
  LeagueRun(const LeagueRun&) = delete;
  LeagueRun& operator=(const LeagueRun&) = delete;
  bool running();
  LeagueResult wait(const Deadline& deadline = stepDeadline());

 private:
  std::string errorsFile_;
  std::string outputFile_;
  pid_t pid_ = -1;
  std::optional<LeagueResult> result_;
};

// sprizzle-league in a door directory, with its clock at the faketime value.
LeagueResult runLeague(const std::string& doorDirectory, std::string_view command,
                       std::string_view faketime);

// The public key a door directory's league.key holds, made there by keygen first.
std::string makeKey(const std::string& doorDirectory);

// A pid that no process has: a child that has ended and been waited for.
pid_t deadPid();

// A binkd configuration of a system outside the league, for calls the test makes itself.
std::string strangerBinkdConf(const std::string& home, const std::string& address,
                              const std::string& nodeLine);

// Appends to the file $SPRIZZLE_LEAGUE_RECORD names, when it names one: what a run showed,
// kept for the notes of a change.
void record(const std::string& title, const std::string& text);

class Bbs {
 public:
  // letter: 'a', 'b' or 'c', as in the guide.
  Bbs(const std::string& root, char letter, std::string address, std::string name);

  // The guide's binkd.conf and league.cfg, with this machine's folders and ports, and the
  // public keys each BBS's keygen printed in place of the guide's. Without boxes: the same with
  // the box lines and binkd's iboxes taken out, so every member's files share the inbound.
  void configure(const std::vector<std::pair<std::string, int>>& hostPorts,
                 const std::vector<std::pair<std::string, std::string>>& keys, bool boxes = true);
  // As the guide starts binkd: stale flags cleared, then binkd.
  void startBinkd();
  void stopBinkd() { binkd_.reset(); }
  void crashBinkd();
  bool binkdRunning() { return binkd_ && binkd_->running(); }

  // sprizzle-league in the door directory, with the door's clock at the faketime value.
  LeagueResult league(std::string_view command, std::string_view faketime) const;

  const DoorDir& door() const { return door_; }
  std::string ftn(std::string_view folder) const { return home_ + "/ftn/" + std::string(folder); }
  // Where binkd puts the files of the member with that letter: its box, or the inbound.
  std::string boxOf(char member) const {
    return boxes_ ? ftn("from-" + std::string(1, member)) : ftn("inbound");
  }
  // Every packet received and not yet imported, from the inbound and all boxes.
  std::vector<std::string> received() const;
  std::string bulletinCopy(std::string_view name) const {
    return home_ + "/bbs/bulletins/" + std::string(name);
  }
  std::string binkdLog() const;
  const std::string& address() const { return address_; }
  const std::string& name() const { return name_; }
  char letter() const { return letter_; }
  int port() const { return port_; }
  void setPort(int port) { port_ = port; }

 private:
  std::string root_;
  std::string home_;
  char letter_;
  std::string address_;
  std::string name_;
  DoorDir door_;
  int port_ = 0;
  bool boxes_ = true;
  std::unique_ptr<Daemon> binkd_;
};

// The names of the files in a folder that binkd delivered whole and the league would take.
std::vector<std::string> packetsIn(const std::string& folder);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

}  // namespace e2e::league
