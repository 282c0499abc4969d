#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

inline constexpr const char* kBbsName = "TEST BBS";

// The 52 lines a BBS hands over, each ended by CR LF on disk.
class DoorSys {
 public:
  // A caller JOHN SMITH on COM1: with colour (GR), 60 minutes left, local display on. A few
  // lines are written the way some BBSes write them (8N1, y, blanks and a leading zero, a
  // four-digit year) so that the rewrite shows how they come back.
  static DoorSys typical();

  const std::string& line(int number) const { return lines_.at(static_cast<size_t>(number - 1)); }
  DoorSys& set(int number, std::string text);
  std::string bytes() const;
  // The lines of a file as the door wrote it; lines past the end stay empty.
  static DoorSys parse(std::string_view bytes);

  // The file as the door writes it back for the typical caller: the same lines, except the
  // conversions the writer makes, and line 19 carrying the minutes left at exit.
  DoorSys rewrittenWith(int minutesLeft) const;

 private:
  std::array<std::string, 52> lines_;
};

// sysop.cfg: the two bulletin copy targets, days per play, plays per day.
struct SysopCfg {
  std::string colorBulletinTarget = "bul";
  std::string plainBulletinTarget = "bul";
  std::string daysPerPlay = "3";
  std::string playsPerDay = "3";
  std::string bytes() const;
};

// The game files as a reset leaves them, for a given day (mm-dd-yyyy) and month.
std::string maintDat(std::string_view date, int month);
struct PlayerLine {
  std::string name;
  std::string date;
  int plays = 0;
};
std::string playersDat(const std::vector<PlayerLine>& entries);
std::string spzHighDat(std::string_view holder, std::string_view amount, std::string_view date);
std::string spzHighcDat(std::string_view holder, std::string_view picture, std::string_view date);

// A scratch door directory under /tmp, removed with everything in it at the end. It starts
// with the screen files, sysop.cfg, the door configuration file door.cfg naming DOOR.SYS in
// the same directory, and an empty bul/ for the bulletin copies; DOOR.SYS and the game files
// are written by the test.
class DoorDir {
 public:
  enum class Contents { kDoor, kEmpty };
  explicit DoorDir(Contents contents = Contents::kDoor);
  ~DoorDir();
  DoorDir(const DoorDir&) = delete;
  DoorDir& operator=(const DoorDir&) = delete;

  const std::string& path() const { return path_; }
  std::string pathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Names are looked up without regard to case, as the door looks them up.
  std::optional<std::string> actualName(std::string_view name) const;
  bool exists(std::string_view name) const { return actualName(name).has_value(); }
  // The whole file; empty (and a test failure) when it is missing.
  std::string read(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const;
  void remove(std::string_view name) const;
  std::vector<std::string> listing(std::string_view subdirectory = {}) const;

  void writeSysopCfg(const SysopCfg& config) const;
  void writeDoorCfg(std::string_view dropFilePath, std::string_view bbsName = kBbsName) const;
  void writeDoorSys(const DoorSys& doorSys) const { write("DOOR.SYS", doorSys.bytes()); }
  // maint.dat, players.dat and both high-score files, as RESET on that day writes them.
  void writeGameFiles(std::string_view date, int month) const;

  // Runs `sprizzle RESET` here with the clock at the faketime value; its exit status.
  int reset(std::string_view faketime) const;

 private:
  std::string path_;
};

}  // namespace e2e
