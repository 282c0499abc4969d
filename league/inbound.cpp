/*
 * Takes the waiting league packets one by one and imports, holds, drops or refuses each. run()
 * first refuses what lies in the non-secure inbound, then lists the held packets, the inbound and
 * the members' boxes, and passes each file to take(). There a packet must be readable, come from
 * the right place, be newer than the last one seen from its sender and belong to a month that can
 * be stored. The map of seen sequence numbers is read at the start and written back after each
 * import.
 */
#include "league/inbound.h"

#include <optional>

#include "platform/files.h"

namespace league {

namespace {

// Changes A to Z only, whatever the locale, and leaves other bytes alone.
std::string lowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A packet file found, and the member whose box it came from (none for the common inbound).
struct Arrival {
  std::string path;
  std::string name;
  // Points into the configuration's member list, so the Config must stay unchanged during an
  // import.
  const Member* box = nullptr;
  bool held = false;
};

class Importer {
 public:
  Importer(platform::FileSystem& files, const Config& config, const Month& table, const Log& log)
      : files(files), config_(config), table_(table), log_(log), seen_(readSeen(files)) {}

  ImportCounts run() {
    ignoreUnsecure();
    // The whole list is made before the first packet is taken, so a file moved to the held folder
    // in this run is not met a second time.
    for (const Arrival& a : arrivals()) take(a);
    return counts_;
  }

 private:
  std::vector<Arrival> packetsIn(const std::string& directory, const Member* box, bool held) const {
    std::vector<Arrival> found;
    // An empty directory is normal: a member without a box, or no non-secure inbound configured.
    if (directory.empty() || !files.directoryExists(directory)) return found;
    for (const std::string& name : files.listFiles(directory))
      if (isPacketName(name)) found.push_back({directory + "/" + name, name, box, held});
    return found;
  }

  // Held packets first: they are older than anything in the inbound.
  std::vector<Arrival> arrivals() const {
    std::vector<Arrival> all = packetsIn(kHeldDir, nullptr, true);
    for (const Arrival& a : packetsIn(config_.inbound, nullptr, false)) all.push_back(a);
    // The loop must go by reference, since the address of m is kept in each Arrival and compared
    // later.
    for (const Member& m : config_.members)
      for (const Arrival& a : packetsIn(m.box, &m, false)) all.push_back(a);
    return all;
  }

  // Out of the inbound into league/refused/, where it is logged once and kept for the sysop.
  void refuse(const Arrival& a, const std::string& why) {
    ++counts_.refused;
    files.makeDirectories(kRefusedDir);
    std::string target = std::string(kRefusedDir) + "/" + a.name;
    // The first free name is taken, so nothing refused earlier is overwritten: with x.lgp and
    // x.lgp.1 present, the next one becomes x.lgp.2.
    for (int n = 1; files.fileExists(target); ++n)
      target = std::string(kRefusedDir) + "/" + a.name + "." + std::to_string(n);
    log_.line("refused " + a.path + ": " + why + "; moved to " + target);
    files.moveFile(a.path, target);
  }

  void ignoreUnsecure() {
    // One folder for both is a binkd set up without a secure inbound: nothing to tell apart.
    if (config_.unsecureInbound == config_.inbound) return;
    for (const Arrival& a : packetsIn(config_.unsecureInbound, nullptr, false))
      refuse(a, "it came in a session without a password (the non-secure inbound)");
  }

  // Who may have sent it, by where binkd put it; the refusal, or nothing when it may pass.
  std::optional<std::string> senderProblem(const Arrival& a, const Packet& p) const {
    const std::string from = addressText(p.from);
    if (p.from == config_.address) return "it carries this BBS's own address " + from;
    const Member* member = config_.member(p.from);
    if (member == nullptr) return "it is from " + from + ", which is not a member of this league";
    // A held packet passed the box checks before it was moved, and its first folder is no longer
    // known. Own address and membership are still checked above, as the configuration may have
    // changed since.
    if (a.held) return std::nullopt;
    // Comparing pointers is enough: both lead into the same member list, in which parsing allows
    // an address once.
    if (a.box != nullptr && a.box != member)
      return "it says it is from " + from + " but came in the box of " +
             addressText(a.box->address);
    if (a.box == nullptr && !member->box.empty())
      return "it says it is from " + from + ", whose files come in its own box " + member->box;
    return std::nullopt;
  }

  void take(const Arrival& a) {
    // One byte more than allowed is asked for, so readPacket can tell an oversized file by its
    // length without the whole of it being loaded.
    const std::string bytes = files.readAt(a.path, 0, kMaxPacketBytes + 1);
    const PacketRead read = readPacket(bytes);
    if (!read.packet) return refuse(a, "damaged: " + read.problem);
    const Packet& p = *read.packet;
    if (const auto problem = senderProblem(a, p)) return refuse(a, *problem);
    // An unknown sender counts as 0. Since readPacket refuses sequence number 0, a member's first
    // packet always passes the test below.
    const uint64_t last = seen_.count(p.from) != 0 ? seen_[p.from] : 0;
    if (p.sequence <= last) {
      ++counts_.duplicates;
      log_.line("dropped " + a.path + ": sequence " + std::to_string(p.sequence) + " of " +
                addressText(p.from) + " is not newer than " + std::to_string(last) +
                ", already imported");
      files.removeFile(a.path);
      return;
    }
    const Place place = placeOf(files, p.month, table_);
    if (place == Place::kLater) {
      // Still too early: the packet already lies in the held folder, so it is neither moved,
      // logged nor counted again. It is not marked as seen either, or it would be dropped as a
      // duplicate when its month comes.
      if (a.held) return;
      ++counts_.held;
      files.makeDirectories(kHeldDir);
      log_.line("held " + a.path + ": its month " + monthText(p.month) +
                " has not begun on this BBS's clock yet; it is imported when it does");
      files.moveFile(a.path, std::string(kHeldDir) + "/" + a.name);
      return;
    }
    if (place == Place::kOther)
      return refuse(a, "its month " + monthText(p.month) + " is neither this month (" +
                           monthText(table_) + ") nor the last");
    // Stored, then marked as seen, then deleted: a crash in between only repeats the import.
    storeByMonth(files, p, table_);
    seen_[p.from] = p.sequence;
    writeSeen(files, seen_);
    files.removeFile(a.path);
    ++counts_.imported;
  }

  platform::FileSystem& files;
  const Config& config_;
  const Month& table_;
  const Log& log_;
  std::map<Address, uint64_t> seen_;
  ImportCounts counts_;
};

}  // namespace

bool isPacketName(const std::string& name) {
  const std::string lower = lowerCase(name);
  // "A.LGP.12" passes: the rest after ".lgp" is ".12", a dot and digits. "a.lgp." and "a.lgp.tmp"
  // fail, and so does a bare ".lgp" with nothing before it.
  const size_t at = lower.rfind(".lgp");
  if (at == std::string::npos || at == 0) return false;
  const std::string rest = lower.substr(at + 4);
  if (rest.empty()) return true;
  if (rest[0] != '.' || rest.size() == 1) return false;
  for (size_t i = 1; i < rest.size(); ++i)
    if (rest[i] < '0' || rest[i] > '9') return false;
  return true;
}

ImportCounts importPackets(platform::FileSystem& files, const Config& config, const Month& table,
                           const Log& log) {
  return Importer(files, config, table, log).run();
}

}  // namespace league
