#include "league/state.h"

#include <charconv>

#include "bulletins/top_ten.h"
#include "league/standings.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace league {

namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string trimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

std::vector<std::pair<Address, std::string>> leagueMembers(const Config& config) {
  std::vector<std::pair<Address, std::string>> all{{config.address, config.name}};
  for (const Member& m : config.members) all.emplace_back(m.address, m.name);
  return all;
}

// Only a path, never a command; a failed copy is logged and the run goes on.
void copyBulletin(platform::FileSystem& files, const std::string& from, const std::string& target,
                  const Log& log) {
  if (target.empty()) return;
  try {
    files.copyFile(from, target);
  } catch (const platform::IoError& e) {
    log.line("could not copy " + from + " to " + target + ": " + e.what() +
             "; check the copy-plain and copy-ansi lines of league.cfg");
  }
}

void writeTableBulletins(platform::FileSystem& files, const std::string& table,
                         const std::string& plainName, const Month& month, const Config& config,
                         const platform::Clock& clock) {
  const BulletinTexts texts = leagueBulletins(
      {"Sprizzle", month, clock.now(), readTable(files, table), leagueMembers(config)});
  files.writeFileAtomic(plainName, texts.plain);
  files.writeFileAtomic(bulletins::ansiBulletinName(plainName), texts.ansi);
}

}  // namespace

void Log::line(const std::string& text) const {
  files_.appendFile(config_.log, stampText(clock_.now()) + " " + text::printable(text) + "\n");
}

std::string stampText(const platform::WallTime& t) {
  return std::to_string(t.year) + "-" + twoDigits(t.month) + "-" + twoDigits(t.day) + " " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

Month monthOf(const platform::WallTime& t) { return {t.year, t.month}; }

Month openTable(platform::FileSystem& files, const platform::Clock& clock, const Log& log) {
  files.makeDirectories(kCurrentDir);
  files.makeDirectories(kLastDir);
  const Month now = monthOf(clock.now());
  std::optional<Month> table;
  if (files.fileExists(kMonthFile)) table = parseMonth(trimmedLine(files.readFile(kMonthFile)));
  if (table && *table >= now) return *table;
  if (table) {
    // The last table is replaced whole: first emptied, then the current table's files moved in.
    // A run cut off part of the way leaves it to the next, which must keep what was already
    // moved: only what is not of the retiring month goes, and the month file is rewritten.
    for (const std::string& name : files.listFiles(kLastDir)) {
      const std::string path = std::string(kLastDir) + "/" + name;
      if (name == "month") continue;
      const PacketRead read = readPacket(files.readAt(path, 0, kMaxPacketBytes + 1));
      if (!read.packet || read.packet->month != *table) files.removeFile(path);
    }
    for (const std::string& name : files.listFiles(kCurrentDir))
      files.moveFile(std::string(kCurrentDir) + "/" + name, std::string(kLastDir) + "/" + name);
    files.writeFileAtomic(std::string(kLastDir) + "/month", monthText(*table) + "\n");
    log.line("new month " + monthText(now) + ": the standings of " + monthText(*table) +
             " are kept in " + kLastMonthBulletin);
  }
  files.writeFileAtomic(kMonthFile, monthText(now) + "\n");
  return now;
}

std::string standingFileName(const Address& a) {
  std::string name =
      std::to_string(a.zone) + "-" + std::to_string(a.net) + "-" + std::to_string(a.node);
  if (a.point != 0) name += "-" + std::to_string(a.point);
  return name + ".lgp";
}

std::vector<Packet> readTable(platform::FileSystem& files, const std::string& directory) {
  std::vector<Packet> table;
  if (!files.directoryExists(directory)) return table;
  for (const std::string& name : files.listFiles(directory)) {
    if (name.size() < 4 || name.substr(name.size() - 4) != ".lgp") continue;
    const PacketRead read = readPacket(files.readFile(directory + "/" + name));
    if (read.packet) takeLatest(table, *read.packet);
  }
  return table;
}

void storeStanding(platform::FileSystem& files, const std::string& directory,
                   const Packet& packet) {
  files.makeDirectories(directory);
  files.writeFileAtomic(directory + "/" + standingFileName(packet.from), packetText(packet));
}

Place placeOf(platform::FileSystem& files, const Month& packetMonth, const Month& table) {
  if (packetMonth == table) return Place::kCurrent;
  if (packetMonth == nextMonth(table)) return Place::kLater;
  if (packetMonth != previousMonth(table)) return Place::kOther;
  // The last table may be of an older month, after a month without any run.
  const std::string lastMonthFile = std::string(kLastDir) + "/month";
  if (!files.fileExists(lastMonthFile)) return Place::kLast;
  const auto last = parseMonth(trimmedLine(files.readFile(lastMonthFile)));
  return !last || *last == packetMonth ? Place::kLast : Place::kOther;
}

bool storeByMonth(platform::FileSystem& files, const Packet& packet, const Month& table) {
  switch (placeOf(files, packet.month, table)) {
    case Place::kCurrent:
      storeStanding(files, kCurrentDir, packet);
      return true;
    case Place::kLast:
      storeStanding(files, kLastDir, packet);
      files.writeFileAtomic(std::string(kLastDir) + "/month", monthText(packet.month) + "\n");
      return true;
    default:
      return false;
  }
}

std::map<Address, uint64_t> readSeen(platform::FileSystem& files) {
  std::map<Address, uint64_t> seen;
  if (!files.fileExists(kSeenFile)) return seen;
  const std::string text = files.readFile(kSeenFile);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const auto address = parseAddress(line.substr(0, blank));
    const std::string number = line.substr(blank + 1);
    uint64_t sequence = 0;
    const auto [end2, error] =
        std::from_chars(number.data(), number.data() + number.size(), sequence);
    if (address && error == std::errc()) seen[*address] = sequence;
  }
  return seen;
}

void writeSeen(platform::FileSystem& files, const std::map<Address, uint64_t>& seen) {
  std::string text;
  for (const auto& [address, sequence] : seen)
    text += addressText(address) + " " + std::to_string(sequence) + "\n";
  files.writeFileAtomic(kSeenFile, text);
}

void writeBulletins(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                    const Month& month, const Log& log) {
  writeTableBulletins(files, kCurrentDir, kBulletin, month, config, clock);
  copyBulletin(files, kBulletin, config.copyPlain, log);
  copyBulletin(files, bulletins::ansiBulletinName(kBulletin), config.copyAnsi, log);
  const std::string lastMonthFile = std::string(kLastDir) + "/month";
  if (files.fileExists(lastMonthFile)) {
    const auto last = parseMonth(trimmedLine(files.readFile(lastMonthFile)));
    if (last) writeTableBulletins(files, kLastDir, kLastMonthBulletin, *last, config, clock);
  }
}

}  // namespace league
