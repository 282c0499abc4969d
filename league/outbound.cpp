#include "league/outbound.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "bulletins/top_ten.h"
#include "game/game_files.h"
#include "game/high_scores.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace league {

namespace {

// Counts the first attempt in the constructor of BusyFlag too: 29 retries follow, one second
// apart, so a busy member can delay a run by about half a minute.
constexpr int kBusyTries = 30;

// Fills the text from the right, four bits a digit, with leading zeros: hex(200, 4) is "00c8".
std::string hex(int value, int digits) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    text[static_cast<size_t>(i)] = kDigits[value & 15];
  return text;
}

std::string outDirectory(const Address& member) {
  // The folder is the member's standing file name without its last four characters; exportStanding
  // cuts the name in the same way for the packet.
  std::string name = standingFileName(member);
  return std::string(kOutDir) + "/" + name.substr(0, name.size() - 4);
}

// The month the top ten belongs to: the round's month, in the year of the last maintenance
// (or the year before, when the round began in a later month than that day's).
Month roundMonth(const game::MaintenanceRecord& maint, const platform::Clock& clock) {
  int year = clock.now().year;
  int dayMonth = 0;
  const std::string& date = maint.lastMaintenanceDate;
  // The date is mm-dd-yyyy, so the year starts at offset 6 and the month at 0.
  if (date.size() == 10) {
    std::from_chars(date.data() + 6, date.data() + 10, year);
    std::from_chars(date.data(), date.data() + 2, dayMonth);
  }
  const int month = static_cast<int>(maint.roundMonth);
  // A month outside 1 to 12 cannot be sent, since parseMonth would refuse it at the other end; the
  // clock's month stands in.
  if (month < 1 || month > 12) return monthOf(clock.now());
  // With round month 12 and last maintenance on 01-15-1995, 12 is greater than 1, so the round
  // belongs to 1994-12. With round month 1 it would be 1995-01.
  return {month > dayMonth ? year - 1 : year, month};
}

std::vector<Entry> topTenEntries(platform::FileSystem& files) {
  std::vector<Entry> entries;
  if (!files.fileExists(game::kTopTenFile)) return entries;
  const std::string text = readBounded(files, game::kTopTenFile, kMaxStateFileBytes);
  size_t at = text.find('\n');  // line 1 names the bulletin
  while (at != std::string::npos && at + 1 < text.size() && entries.size() < kMaxEntries) {
    const size_t end = text.find('\n', at + 1);
    std::string line = text.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = end;
    int32_t score = 0;
    std::string name;
    bulletins::parseEntryLine(line, score, name);
    const std::string clean = cleanName(name, kMaxNameLength);
    if (clean.empty() || (clean == "NO NAME" && score == 0)) continue;
    entries.push_back({score, clean});
  }
  return entries;
}

uint64_t nextSequence(platform::FileSystem& files) {
  uint64_t last = 0;
  if (files.fileExists(kSequenceFile)) {
    const std::string text = readBounded(files, kSequenceFile, 64);
    std::from_chars(text.data(), text.data() + text.size(), last);
  }
  files.writeFileAtomic(kSequenceFile, std::to_string(last + 1) + "\n");
  return last + 1;
}

// The path a .flo line names, without its leading send mode (^ delete, # truncate, ~ skip).
std::string floPath(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty() && (line[0] == '^' || line[0] == '#' || line[0] == '~' || line[0] == '-' ||
                        line[0] == '!' || line[0] == '@'))
    line.erase(0, 1);
  return line;
}

// The pid a busy or call flag names: binkd and this program write their pid into it.
std::optional<long> flagOwner(platform::FileSystem& files, const std::string& path) {
  std::string text;
  try {
    text = files.readAt(path, 0, 32);
  } catch (const platform::IoError&) {
    return std::nullopt;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  long pid = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || pid <= 0)
    return std::nullopt;
  return pid;
}

// A flag whose process is not running on this machine holds nothing: it is removed, and the
// removal logged. A flag without a pid in it is left to binkd's kill-old-bsy.
bool removeIfStale(platform::FileSystem& files, const platform::Host& host, const std::string& path,
                   const Log& log) {
  if (!files.fileExists(path)) return false;
  const auto pid = flagOwner(files, path);
  if (!pid || host.processRunning(*pid)) return false;
  if (!files.removeFile(path)) return false;
  log.line("removed the stale flag " + path + ": its process " + std::to_string(*pid) +
           " is not running");
  return true;
}

// binkd's own busy flag, taken and removed by us while we edit the .flo. It holds our pid, as
// binkd's hold binkd's, so that the flag of a killed run is known as stale.
class BusyFlag {
 public:
  BusyFlag(platform::FileSystem& files, platform::Host& host, std::string path)
      : files_(files), host_(host), path_(std::move(path)) {
    retry();
  }
  bool retry() {
    return held_ = host_.createFlag(files_.resolvePath(path_),
                                    std::to_string(host_.ownPid()) + "\n");
  }
  ~BusyFlag() {
    if (!held_) return;
    try {
      files_.removeFile(path_);
    } catch (const platform::IoError&) {
    }
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool held() const { return held_; }

 private:
  platform::FileSystem& files_;
  platform::Host& host_;
  std::string path_;
  bool held_ = false;
};

void attachFor(platform::FileSystem& files, platform::Host& host, const Config& config,
               const Member& member, const Log& log) {
  const std::string waiting = outDirectory(member.address);
  if (!files.directoryExists(waiting)) return;
  std::vector<std::string> copies;
  for (const std::string& name : files.listFiles(waiting))
    if (name.size() > 4 && name.substr(name.size() - 4) == ".lgp")
      copies.push_back(files.currentDirectory() + "/" + waiting + "/" + name);
  if (copies.empty()) return;
  const FloFiles outbound = floFiles(config, member.address);
  files.makeDirectories(outbound.directory);
  removeIfStale(files, host, outbound.call, log);
  // binkd holds the flag for the length of a session with that member, mostly seconds; one
  // whose process is gone is taken over at once.
  BusyFlag busy(files, host, outbound.busy);
  for (int tries = 1; !busy.held() && tries < kBusyTries; ++tries) {
    if (!removeIfStale(files, host, outbound.busy, log)) platform::pauseMs(1000);
    busy.retry();
  }
  if (!busy.held()) {
    log.line("binkd is busy with " + addressText(member.address) + " (" + outbound.busy +
             "); its packets wait in " + waiting + " for the next run");
    return;
  }
  // A .flo rewrite of ours that was killed left a temporary beside it.
  files.removeStaleTemporaries(outbound.directory);
  std::string flo = files.fileExists(outbound.flo) ? files.readFile(outbound.flo) : "";
  if (!flo.empty() && flo.back() != '\n') flo += "\n";
  std::vector<std::string> named;
  for (size_t at = 0; at < flo.size();) {
    const size_t end = flo.find('\n', at);
    named.push_back(floPath(flo.substr(at, end - at)));
    at = end + 1;
  }
  bool added = false;
  for (const std::string& copy : copies) {
    if (std::find(named.begin(), named.end(), copy) != named.end()) continue;
    flo += "^" + copy + "\n";
    added = true;
  }
  if (added) files.writeFileAtomic(outbound.flo, flo);
}

}  // namespace

FloFiles floFiles(const Config& config, const Address& member) {
  std::string directory = config.outbound;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  // Another zone than this BBS's has an outbound of its own beside the main one.
  if (member.zone != config.address.zone) directory += "." + hex(member.zone, 3);
  std::string base = hex(member.net, 4) + hex(member.node, 4);
  if (member.point != 0) {
    directory += "/" + base + ".pnt";
    base = hex(member.point, 8);
  }
  return {directory, directory + "/" + base + ".flo", directory + "/" + base + ".bsy",
          directory + "/" + base + ".csy"};
}

Packet ownStanding(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                   uint64_t sequence) {
  Packet p;
  p.from = config.address;
  p.bbsName = config.name;
  p.sequence = sequence;
  p.month = roundMonth(game::readMaintenance(files), clock);
  p.written = stampText(clock.now());
  const game::HighScore high = game::readHighScore(files);
  p.high = {game::topTenScore(high.amount), cleanName(high.holderName, kMaxNameLength)};
  // readPacket refuses an entry without a name, so a high score with no holder still needs one.
  if (p.high.name.empty()) p.high.name = "Nobody";
  // An empty date is written as "-" by packetText.
  p.highDate = high.setDate.size() == 10 ? high.setDate : "";
  p.entries = topTenEntries(files);
  return p;
}

void exportStanding(platform::FileSystem& files, const Config& config, const Month& table,
                    const Log& log, Packet packet, const std::string& epoch,
                    const SecretKey& secret) {
  // The standing is read before a sequence number is spent on it.
  packet.epoch = epoch;
  packet.sequence = nextSequence(files);
  const std::string text = signedPacketText(packet, secret);
  storeByMonth(files, packet, table, text);
  // The sequence number is padded so that a folder listing sorts the packets by it.
  std::string sequence = std::to_string(packet.sequence);
  if (sequence.size() < 8) sequence.insert(0, 8 - sequence.size(), '0');
  const std::string base = standingFileName(packet.from);
  const std::string name = "league-" + base.substr(0, base.size() - 4) + "-" + sequence + ".lgp";
  for (const Member& member : config.members) {
    const std::string directory = outDirectory(member.address);
    files.makeDirectories(directory);
    // Written beside its final name and renamed: binkd only ever sees the whole file.
    files.writeFileAtomic(directory + "/" + name, text);
  }
  log.line("exported " + name + ": " + std::to_string(packet.entries.size()) + " entries of " +
           monthText(packet.month) + " for " + std::to_string(config.members.size()) + " members");
}

void attachWaiting(platform::FileSystem& files, platform::Host& host, const Config& config, const Log& log) {
  for (const Member& member : config.members) attachFor(files, host, config, member, log);
}

int clearStaleFlags(platform::FileSystem& files, const platform::Host& host, const Config& config,
                    const Log& log) {
  // Every flag in the folders of the members' outbounds: binkd's flags of the BBS's other
  // links there go stale in a crash too.
  std::vector<std::string> folders;
  for (const Member& member : config.members) {
    const std::string folder = floFiles(config, member.address).directory;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  int removed = 0;
  for (const std::string& folder : folders) {
    if (!files.directoryExists(folder)) continue;
    for (const std::string& name : files.listFiles(folder)) {
      const std::string kind = name.size() > 4 ? text::lowerCase(name.substr(name.size() - 4)) : "";
      if ((kind == ".bsy" || kind == ".csy") && removeIfStale(files, host, folder + "/" + name, log))
        ++removed;
    }
  }
  return removed;
}

}  // namespace league
