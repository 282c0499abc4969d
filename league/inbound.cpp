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

  // Out of the inbound into league/refused/, where it is logged once and kept for the sysop;
  // the bytes read are written there, so that nothing larger than a packet is ever copied. A
  // file too large to be a packet is deleted: keeping a stranger's huge file helps nobody.
  void refuse(const Arrival& a, const std::string& bytes, const std::string& why) {
    ++counts_.refused;
    if (bytes.size() > kMaxPacketBytes) {
      log_.line("deleted " + a.path + ": larger than a league packet can be (" +
                std::to_string(kMaxPacketBytes) + " bytes), so not kept" +
                (why.empty() ? "" : "; " + why));
      files.removeFile(a.path);
      return;
    }
    files.makeDirectories(kRefusedDir);
    std::string target = std::string(kRefusedDir) + "/" + a.name;
    for (int n = 1; files.fileExists(target); ++n)
      target = std::string(kRefusedDir) + "/" + a.name + "." + std::to_string(n);
    log_.line("refused " + a.path + ": " + why + "; moved to " + target);
    files.writeFileAtomic(target, bytes);
    files.removeFile(a.path);
  }

  // One byte more than a packet may have tells a packet from a larger file.
  std::string bytesOf(const Arrival& a) { return files.readAt(a.path, 0, kMaxPacketBytes + 1); }

  void ignoreUnsecure() {
    // One folder for both is a binkd set up without a secure inbound: nothing to tell apart.
    if (config_.unsecureInbound == config_.inbound) return;
    for (const Arrival& a : packetsIn(config_.unsecureInbound, nullptr, false))
      refuse(a, bytesOf(a), "it came in a session without a password (the non-secure inbound)");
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
    const std::string bytes = bytesOf(a);
    if (bytes.size() > kMaxPacketBytes) return refuse(a, bytes, "");
    const PacketRead read = readPacket(bytes);
    if (!read.packet) return refuse(a, bytes, "damaged: " + read.problem);
    const Packet& p = *read.packet;
    const std::string from = addressText(p.from);
    if (read.version != kFormatVersion)
      return refuse(a, bytes,
                    "it is of the old unsigned packet format (version " +
                        std::to_string(read.version) + "), which is no longer taken: " + from +
                        " must upgrade Sprizzle, make its key with sprizzle-league keygen and " +
                        "give its public key to the other members");
    if (const auto problem = senderProblem(a, p)) return refuse(a, bytes, *problem);
    if (!signedBy(read, config_.member(p.from)->key))
      return refuse(a, bytes,
                    "its signature does not verify with the public key league.cfg gives for " +
                        from + ": another BBS wrote it, or it was changed on the way");
    // A packet of a later epoch than the one taken so far starts the member's numbering
    // afresh: its league state was made anew. One of an earlier epoch is from before that.
    const auto known = seen_.find(p.from);
    const bool newEpoch = known != seen_.end() && known->second.epoch != p.epoch;
    if (newEpoch && !known->second.epoch.empty() && !epochBefore(known->second.epoch, p.epoch))
      return refuse(a, bytes,
                    "its epoch " + p.epoch + " is not later than " + known->second.epoch +
                        ", the epoch of " + from + " already taken: it was written before " +
                        "that BBS's league state was made anew");
    const uint64_t last = known != seen_.end() && !newEpoch ? known->second.sequence : 0;
    if (p.sequence <= last) {
      ++counts_.duplicates;
      log_.line("dropped " + a.path + ": sequence " + std::to_string(p.sequence) + " of " + from +
                " is not newer than " + std::to_string(last) + ", already imported");
      files.removeFile(a.path);
      return;
    }
    const Place place = placeOf(files, p.month, table_);
    if (place == Place::kLater) {
      if (a.held) return;
      ++counts_.held;
      files.makeDirectories(kHeldDir);
      log_.line("held " + a.path + ": its month " + monthText(p.month) +
                " has not begun on this BBS's clock yet; it is imported when it does");
      files.writeFileAtomic(std::string(kHeldDir) + "/" + a.name, bytes);
      files.removeFile(a.path);
      return;
    }
    if (place == Place::kOther)
      return refuse(a, bytes,
                    "its month " + monthText(p.month) + " is neither this month (" +
                        monthText(table_) + ") nor the last");
    // Stored, then marked as seen, then deleted: a crash in between only repeats the import.
    storeByMonth(files, p, table_, bytes);
    if (newEpoch)
      log_.line("new epoch " + p.epoch + " of " + from + " in " + a.path + " (the last taken was " +
                (known->second.epoch.empty() ? std::string("of no epoch") : known->second.epoch) +
                ", sequence " + std::to_string(known->second.sequence) +
                "): its league state was made anew, and its numbering starts again");
    seen_[p.from] = {p.epoch, p.sequence};
    writeSeen(files, seen_);
    files.removeFile(a.path);
    ++counts_.imported;
  }

  platform::FileSystem& files;
  const Config& config_;
  const Month& table_;
  const Log& log_;
  std::map<Address, Seen> seen_;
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
