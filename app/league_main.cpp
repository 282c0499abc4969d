/*
 * Runs one league command in the door directory and turns its outcome into an exit status. The key
 * commands work without a complete league.cfg, while the others read it first and stop if it is
 * not usable. Export and import share one path: under the league's lock they clear old
 * temporaries, open the month's table, do their own work and rewrite the bulletins. Export also
 * takes the door's lock inside that one, briefly, and the mail for binkd is attached after both
 * are released. Failures travel as exceptions up to main, which words them for the sysop.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "game/game_file_error.h"
#include "league/config.h"
#include "platform/host.h"
#include "league/inbound.h"
#include "league/keys.h"
#include "league/outbound.h"
#include "league/state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace {

constexpr const char* kUsage =
    "usage: sprizzle-league export | import | keygen | public-key | clear-flags\n"
    "  run in the door directory, beside league.cfg (see sprizzle-league(6))\n"
    "  export       queues this BBS's standing for every member in binkd's outbound\n"
    "  import       takes the members' packets from binkd's inbound and rewrites the bulletins\n"
    "  keygen       makes this BBS's key pair; prints the public key for the other members\n"
    "  public-key   prints the public key of the key pair keygen made\n"
    "  clear-flags  removes binkd's busy flags that a killed process left; run it before binkd\n";

// Callers wait for the door's lock as long as a node takes to write a game file; the league
// waits at most this long for it, and for another league run.
constexpr int kDoorLockMs = 60 * 1000;
constexpr int kLeagueLockMs = 120 * 1000;

// A lock not had in time: the message names it and says what to do.
struct LockTimeout {
  std::string message;
};

platform::DirectoryLock lockOrGiveUp(platform::FileSystem& files, const std::string& directory,
                                     int timeoutMs, const std::string& holders) {
  try {
    return files.lockDirectory(directory, timeoutMs);
  } catch (const platform::IoError& e) {
    // Only a timeout becomes a LockTimeout. Other errors, such as a missing permission, go on to
    // main as they are and end with another status.
    if (e.errnoValue() != ETIMEDOUT) throw;
    throw LockTimeout{"the lock " + e.path() + " was held for more than " +
                      std::to_string(timeoutMs / 1000) + " seconds by " + holders +
                      "; nothing was changed, run sprizzle-league again later"};
  }
}

// A null config means league.cfg isn't complete yet; the member line is then printed with places
// for the sysop to fill in.
void printPublicKey(const league::Config* config, const league::PublicKey& key) {
  const std::string text = league::publicKeyText(key);
  std::printf("public key: %s\n", text.c_str());
  std::printf(
      "Give it to the sysop of every other member, with the link password; each writes it on\n"
      "this BBS's member line of their league.cfg:\n");
  if (config != nullptr)
    std::printf("  member %s %s %s\n", league::addressText(config->address).c_str(), text.c_str(),
                config->name.c_str());
  else
    std::printf("  member <this BBS's address> %s <this BBS's name>\n", text.c_str());
}

// league.cfg when it is complete; keygen runs before it is.
std::optional<league::Config> configIfComplete(platform::FileSystem& files) {
  // Only ConfigError is taken to mean "not complete". An IoError passes through and ends the
  // command.
  try {
    return league::readConfig(files);
  } catch (const league::ConfigError&) {
    return std::nullopt;
  }
}

// Finds the key file from the raw text of league.cfg, because readConfig would reject a file that
// is still being filled in. With no league.cfg the text stays empty and secretKeyFileOf gets that.
int keyCommand(const std::string& command) {
  platform::SystemFileSystem files;
  platform::SystemHost host;
  std::string text;
  if (files.fileExists(league::kConfigFile))
    text = files.readAt(league::kConfigFile, 0, league::kMaxConfigBytes);
  const std::string path = league::secretKeyFileOf(text);
  const auto config = configIfComplete(files);
  if (command == "keygen") {
    const league::PublicKey key = league::makeKeyFile(files, host, path);
    std::printf("made the key pair of this BBS; its secret key is in %s, readable by you alone.\n"
                "Keep a copy of it somewhere safe; never give it to anyone.\n",
                path.c_str());
    printPublicKey(config ? &*config : nullptr, key);
  } else {
    // The public key is worked out from the secret key again, so this command needs the file that
    // keygen made.
    printPublicKey(config ? &*config : nullptr,
                   league::publicKeyOf(league::readSecretKey(files, host, path)));
  }
  return 0;
}

int run(const std::string& command) {
  // With this signal ignored, a write beyond the file size limit fails with an error that main can
  // report, instead of killing the process halfway.
  platform::ignoreFileSizeSignal();
  const platform::SystemClock clock;
  platform::SystemFileSystem files;
  platform::SystemHost host;
  const league::Config config = league::readConfig(files);
  const league::Log log(files, config, clock);
  // Returns before any lock is taken and without opening the table, so it doesn't wait for another
  // league run.
  if (command == "clear-flags") {
    league::clearStaleFlags(files, host, config, log);
    return 0;
  }
  // Before any lock: without its key this BBS cannot export at all.
  std::optional<league::SecretKey> secret;
  // Filled for export alone, which is also the only branch that reads *secret below. Keep the two
  // conditions the same.
  if (command == "export") secret = league::readSecretKey(files, host, config.secretKey);
  {
    // The league's own lock keeps two league runs apart; the door's lock is taken only while
    // the game's files are read, so no caller waits for the league.
    files.makeDirectories(league::kStateDir);
    // The folder is made first because it is what gets locked. The lock lasts to the end of this
    // block, so it covers the bulletins too.
    const platform::DirectoryLock leagueLock =
        lockOrGiveUp(files, league::kStateDir, kLeagueLockMs, "another sprizzle-league run");
    // Done under the league's lock, so no other league run holding it can be in the middle of
    // writing one of these temporaries.
    for (const char* folder : {league::kStateDir, league::kCurrentDir, league::kLastDir,
                               league::kHeldDir, league::kRefusedDir})
      files.removeStaleTemporaries(folder);
    if (files.directoryExists(league::kOutDir))
      for (const league::Member& m : config.members) {
        // Each member has a folder in the outbound directory, named like its standing file without
        // the last four characters, the dot and a three-letter extension.
        const std::string name = league::standingFileName(m.address);
        files.removeStaleTemporaries(std::string(league::kOutDir) + "/" +
                                     name.substr(0, name.size() - 4));
      }
    const league::Month table = league::openTable(files, clock, log);
    if (command == "export") {
      // Fetched before the door's lock is taken, to keep the time that callers may have to wait
      // short.
      const std::string epoch = league::ownEpoch(files, clock, log);
      league::Packet standing;
      {
        // Always taken inside the league's lock, never the other way round. It ends with the inner
        // block, before exportStanding does its work. If it can't be had in time, the exception
        // releases the league's lock as well.
        const platform::DirectoryLock doorLock =
            lockOrGiveUp(files, ".", kDoorLockMs, "a node of the door or its maintenance");
        standing = league::ownStanding(files, config, clock, 0);
      }
      league::exportStanding(files, config, table, log, standing, epoch, *secret);
    } else {
      const league::ImportCounts counts = league::importPackets(files, config, table, log);
      log.line("import: " + std::to_string(counts.imported) + " imported, " +
               std::to_string(counts.duplicates) + " duplicates dropped, " +
               std::to_string(counts.refused) + " refused, " + std::to_string(counts.held) +
               " held");
    }
    // Runs after export as well as import, so the bulletins follow the table in both cases.
    league::writeBulletins(files, config, clock, table, log);
  }
  // Waiting on binkd's busy flags holds no lock at all.
  league::attachWaiting(files, host, config, log);
  return 0;
}

// run() treats a command that is neither clear-flags nor export as import. A name added here
// without a branch of its own would therefore start an import.
bool known(const char* command) {
  for (const char* c : {"export", "import", "keygen", "public-key", "clear-flags"})
    if (std::strcmp(command, c) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !known(argv[1])) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string command = argv[1];
  // Handlers are tried from top to bottom, so the general std::runtime_error has to stay last;
  // placed earlier, it would take the errors derived from it and their advice would be lost.
  try {
    if (command == "keygen" || command == "public-key") return keyCommand(command);
    return run(command);
  } catch (const league::ConfigError& e) {
    std::fprintf(stderr, "sprizzle-league: %s\n", e.what());
  } catch (const league::KeyError& e) {
    std::fprintf(stderr, "sprizzle-league: %s\n", e.what());
  } catch (const LockTimeout& e) {
    std::fprintf(stderr, "sprizzle-league: %s\n", e.message.c_str());
    // A status of its own, so a script can tell a busy lock, where a later run may succeed, from
    // the failures that end with 2.
    return 3;
  } catch (const game::GameFileError& e) {
    std::fprintf(stderr, "sprizzle-league: %s; run the league in the door directory\n", e.what());
  } catch (const platform::IoError& e) {
    std::fprintf(stderr, "sprizzle-league: %s; check that folder's permissions and free space\n",
                 e.what());
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "sprizzle-league: %s\n", e.what());
  }
  // Reached from every handler except the one for LockTimeout; a wrong command line has already
  // returned 1.
  return 2;
}
