/*
 * Keeps the league's state in files between runs: this BBS's epoch, the tables of the current and
 * the last month, and the sequence number seen from each sender. openTable settles which month the
 * current table is for and retires the old one; storeByMonth needs that month to file a packet in
 * the right directory. writeBulletins then reads the directories back and renders them, so what it
 * shows is what was stored. State files that are absent or unreadable are mostly treated as empty,
 * not as errors.
 */
#include "league/state.h"

#include <charconv>

#include "bulletins/top_ten.h"
#include "league/signing.h"
#include "league/standings.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace league {

namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Strips only the end of the text, so a file saved with CR LF line ends still parses.
std::string trimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

// This BBS comes first. Where an address is listed twice, writeTableBulletins takes the first name
// it meets.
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
    // Only an IoError is absorbed here; other exceptions still end the call.
    files.copyFile(from, target);
  } catch (const platform::IoError& e) {
    log.line("could not copy " + from + " to " + target + ": " + e.what() +
             "; check the copy-plain and copy-ansi lines of league.cfg");
  }
}

void writeTableBulletins(platform::FileSystem& files, const std::string& table,
                         const std::string& plainName, const Month& month, const Config& config,
                         const platform::Clock& clock) {
  // A member is shown under the name this BBS's league.cfg gives it, whatever its packets say,
  // and a BBS no longer in the league not at all.
  const auto members = leagueMembers(config);
  std::vector<Packet> standings;
  for (Packet& p : readTable(files, table))
    for (const auto& [address, name] : members)
      if (p.from == address) {
        p.bbsName = name;
        standings.push_back(std::move(p));
        // The packet has just been moved from, so the search must stop before comparing its
        // address again.
        break;
      }
  const BulletinTexts texts =
      leagueBulletins({"Sprizzle", month, clock.now(), std::move(standings), members});
  files.writeFileAtomic(plainName, texts.plain);
  files.writeFileAtomic(bulletins::ansiBulletinName(plainName), texts.ansi);
}

}  // namespace

void Log::line(const std::string& text) const {
  // C1 bytes too: to an 8-bit terminal 0x9B starts a control sequence.
  std::string shown = text::printable(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F) c = '?';
  files_.appendFile(config_.log, stampText(clock_.now()) + " " + shown + "\n");
}

// A caller that must recognise an oversized file asks for one byte more than it allows: readTable
// passes 4097 for packets of at most 4096.
std::string readBounded(platform::FileSystem& files, const std::string& path, size_t limit) {
  return files.readAt(path, 0, limit);
}

std::string ownEpoch(platform::FileSystem& files, const platform::Clock& clock, const Log& log) {
  if (files.fileExists(kEpochFile)) {
    // An epoch is 31 characters, 14 digits, a dash and 16 hex digits, so 64 bytes leave room for
    // line ends. Content that is no epoch is replaced below just like a missing file.
    const std::string epoch = trimmedLine(readBounded(files, kEpochFile, 64));
    if (isEpoch(epoch)) return epoch;
  }
  std::string stamp = stampText(clock.now());
  // "2026-12-05 10:00:00" becomes "20261205100000"; the 8 random bytes then add 16 hex digits.
  std::erase_if(stamp, [](char c) { return c < '0' || c > '9'; });
  const std::string epoch = stamp + "-" + randomHex(8);
  files.makeDirectories(kStateDir);
  // Stored before it is returned, so the next run reads back the same epoch instead of making
  // another.
  files.writeFileAtomic(kEpochFile, epoch + "\n");
  log.line("new epoch " + epoch + ": this BBS had no league state; its packets say so, and the " +
           "other members start counting its sequence numbers again");
  return epoch;
}

// Each field after the year is padded to two digits. ownEpoch depends on it: with a four-digit
// year, exactly 14 digits remain once the punctuation is removed.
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
  if (files.fileExists(kMonthFile))
    table = parseMonth(trimmedLine(readBounded(files, kMonthFile, 64)));
  // A clock set back retires nothing: with a table of 2026-12 and a clock in 2026-11, the table
  // stays at 2026-12.
  if (table && *table >= now) return *table;
  if (table) {
    // The last table is replaced whole: first emptied, then the current table's files moved in.
    // A run cut off part of the way leaves it to the next, which must keep what was already
    // moved: only what is not of the retiring month goes, and the month file is rewritten.
    for (const std::string& name : files.listFiles(kLastDir)) {
      const std::string path = std::string(kLastDir) + "/" + name;
      if (name == "month") continue;
      const PacketRead read = readPacket(files.readAt(path, 0, kMaxPacketBytes + 1));
      // When 2026-11 retires, standings of 2026-10 and unreadable files go, while one of 2026-11
      // already moved by an earlier run stays.
      if (!read.packet || read.packet->month != *table) files.removeFile(path);
    }
    for (const std::string& name : files.listFiles(kCurrentDir))
      files.moveFile(std::string(kCurrentDir) + "/" + name, std::string(kLastDir) + "/" + name);
    files.writeFileAtomic(std::string(kLastDir) + "/month", monthText(*table) + "\n");
    log.line("new month " + monthText(now) + ": the standings of " + monthText(*table) +
             " are kept in " + kLastMonthBulletin);
  }
  // The table jumps straight to the clock's month. After no run in October and November, a
  // September table is followed by December's, and the last table remains September's; placeOf
  // allows for that gap.
  files.writeFileAtomic(kMonthFile, monthText(now) + "\n");
  return now;
}

// One fixed name per address, so a newer standing replaces the older file: 21:1/100 gives
// "21-1-100.lgp" and 21:1/100.5 gives "21-1-100-5.lgp".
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
    // Passes over other files, such as the month file. The length test comes first because size()
    // - 4 would wrap around for a shorter name.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".lgp") continue;
    // A file larger than a packet is not read whole, and is no standing.
    const PacketRead read =
        readPacket(readBounded(files, directory + "/" + name, kMaxPacketBytes + 1));
    // The sender is taken from the packet, not from the file name; if two files speak for one BBS,
    // the higher sequence number stays.
    if (read.packet) takeLatest(table, *read.packet);
  }
  return table;
}

// Writes the bytes as handed in rather than rebuilding them from the packet, so the seal and
// signature in them stay unchanged.
void storeStanding(platform::FileSystem& files, const std::string& directory, const Packet& packet,
                   const std::string& bytes) {
  files.makeDirectories(directory);
  files.writeFileAtomic(directory + "/" + standingFileName(packet.from), bytes);
}

// For a table of 2026-12, a packet of 2027-01 is kLater and one of 2026-10 is kOther; 2026-11 is
// kLast only if the last table agrees.
Place placeOf(platform::FileSystem& files, const Month& packetMonth, const Month& table) {
  if (packetMonth == table) return Place::kCurrent;
  if (packetMonth == nextMonth(table)) return Place::kLater;
  if (packetMonth != previousMonth(table)) return Place::kOther;
  // The last table may be of an older month, after a month without any run.
  const std::string lastMonthFile = std::string(kLastDir) + "/month";
  if (!files.fileExists(lastMonthFile)) return Place::kLast;
  const auto last = parseMonth(trimmedLine(readBounded(files, lastMonthFile, 64)));
  // With September in the last table, a November packet is kOther, so two months never share it
  // through this path. An unreadable month file counts as no claim on the directory.
  return !last || *last == packetMonth ? Place::kLast : Place::kOther;
}

// False means nothing was stored, for a later month as well as for one out of range; the caller
// decides what becomes of the packet.
bool storeByMonth(platform::FileSystem& files, const Packet& packet, const Month& table,
                  const std::string& bytes) {
  switch (placeOf(files, packet.month, table)) {
    case Place::kCurrent:
      storeStanding(files, kCurrentDir, packet, bytes);
      return true;
    case Place::kLast:
      storeStanding(files, kLastDir, packet, bytes);
      // Labels the directory, which may have had no month yet. storeStanding has already created
      // it.
      files.writeFileAtomic(std::string(kLastDir) + "/month", monthText(packet.month) + "\n");
      return true;
    default:
      return false;
  }
}

std::map<Address, Seen> readSeen(platform::FileSystem& files) {
  std::map<Address, Seen> seen;
  if (!files.fileExists(kSeenFile)) return seen;
  const std::string text = readBounded(files, kSeenFile, kMaxStateFileBytes);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // Moved on before the line is examined, since the `continue`s below would otherwise read the
    // same line for ever.
    at = end + 1;
    // "address epoch sequence", or "address sequence" as written before epochs.
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const auto address = parseAddress(line.substr(0, blank));
    std::string rest = line.substr(blank + 1);
    Seen entry;
    // "21:1/100 7" has no second blank, so its epoch stays empty and 7 is the sequence number.
    const size_t second = rest.find(' ');
    if (second != std::string::npos) {
      entry.epoch = rest.substr(0, second);
      rest = rest.substr(second + 1);
      if (!isEpoch(entry.epoch)) continue;
    }
    const auto [end2, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), entry.sequence);
    // The number must fill the rest of the line: "7x", an empty field or a value too large for 64
    // bits drops the line. A later line for the same address replaces an earlier one.
    if (address && error == std::errc() && end2 == rest.data() + rest.size())
      seen[*address] = entry;
  }
  return seen;
}

// Rewrites the whole file in address order, so lines readSeen skipped are not carried over. An
// empty epoch gives the two-field form, which readSeen still accepts.
void writeSeen(platform::FileSystem& files, const std::map<Address, Seen>& seen) {
  std::string text;
  for (const auto& [address, entry] : seen)
    text += addressText(address) + " " + (entry.epoch.empty() ? "" : entry.epoch + " ") +
            std::to_string(entry.sequence) + "\n";
  files.writeFileAtomic(kSeenFile, text);
}

void writeBulletins(platform::FileSystem& files, const Config& config, const platform::Clock& clock,
                    const Month& month, const Log& log) {
  writeTableBulletins(files, kCurrentDir, kBulletin, month, config, clock);
  // Copied only after both current bulletins are written, so the copies are of this run.
  copyBulletin(files, kBulletin, config.copyPlain, log);
  copyBulletin(files, bulletins::ansiBulletinName(kBulletin), config.copyAnsi, log);
  const std::string lastMonthFile = std::string(kLastDir) + "/month";
  if (files.fileExists(lastMonthFile)) {
    const auto last = parseMonth(trimmedLine(readBounded(files, lastMonthFile, 64)));
    // Last month's bulletin is rendered again because storeByMonth can still add late packets to
    // that table. Without a readable month there is no title for it, and the existing bulletin is
    // left alone.
    if (last) writeTableBulletins(files, kLastDir, kLastMonthBulletin, *last, config, clock);
  }
}

}  // namespace league
