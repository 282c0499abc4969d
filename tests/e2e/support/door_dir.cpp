/*
 * Builds the files a door finds in its directory and manages the scratch directory that holds
 * them. The text builders return whole file contents as strings, and DoorDir puts them on disk
 * through write, which asks actualName first so that a name in another case reaches the file
 * already there. After a run, read and listing show what the door left; a DOOR.SYS read back can
 * go through parse and be held against rewrittenWith. DoorSys numbers its lines from 1, while the
 * array under them counts from 0. Only reset starts the door itself, through a DoorRun that lives
 * for that one call.
 */
#include "e2e/support/door_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "e2e/support/door_run.h"
#include "support/text_bytes.h"

namespace e2e {

namespace fs = std::filesystem;

using testing_support::crlfLines;

namespace {

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

DoorSys DoorSys::typical() {
  DoorSys d;
  // The array is filled by position, so an entry's place decides its line number; leaving one out
  // would shift every later line up by one.
  d.lines_ = {
      "COM1:",            // 1 port
      "38400",            // 2 caller's speed
      "8N1",              // 3 data bits, as some BBSes write them
      "1",                // 4 node
      "38400",            // 5 port speed
      "Y",                // 6 local display
      "y",                // 7 printer: only "Y" is yes
      "N",                // 8 page bell
      "N",                // 9 caller alarm
      "JOHN SMITH",       // 10 name
      "SPRINGFIELD, IL",  // 11 calling from
      "217-555-0100",     // 12 home phone
      "217-555-0101",     // 13 data phone
      "SECRET",           // 14 password
      " 0110 ",           // 15 security level
      "42",               // 16 total calls
      "07/01/1994",       // 17 last call
      "3600",             // 18 seconds left
      "60",               // 19 minutes left
      "GR",               // 20 graphics
      "23",               // 21 page length
      "N",                // 22 expert mode
      "1,2,3",            // 23 conferences
      "1",                // 24 conference exited to the door
      "12/31/99",         // 25 expiration
      "7",                // 26 user record
      "Z",                // 27 protocol
      "3",                // 28 uploads
      "12",               // 29 downloads
      "0",                // 30 K today
      "9999",             // 31 K limit
      "01/01/70",         // 32 birth date
      "C:\\BBS",          // 33 main directory
      "C:\\BBS\\GEN",     // 34 general directory
      "SYSOP NAME",       // 35 sysop
      "SMITTY",           // 36 alias
      "00:00",            // 37 event time
      "Y",                // 38 error-correcting
      "N",                // 39 ANSI in non-graphics mode
      "Y",                // 40 record locking
      "7",                // 41 default colour
      "0",                // 42 time credits
      "07/01/94",         // 43 last new-files scan
      "13:55",            // 44 time of this call
      "21:12",            // 45 time of last call
      "999",              // 46 max daily files
      "0",                // 47 files today
      "10",               // 48 K uploaded
      "20",               // 49 K downloaded
      "LIKES LEMONADE",   // 50 comment
      "5",                // 51 doors opened
      "0",                // 52 messages left
  };
  return d;
}

// Numbers run from 1 to 52; at() throws std::out_of_range for others, 0 included, since 0 - 1
// becomes a huge size_t. Returning the object lets calls be chained.
DoorSys& DoorSys::set(int number, std::string text) {
  lines_.at(static_cast<size_t>(number - 1)) = std::move(text);
  return *this;
}

std::string DoorSys::bytes() const {
  return crlfLines(std::vector<std::string>(lines_.begin(), lines_.end()));
}

DoorSys DoorSys::parse(std::string_view bytes) {
  DoorSys d;
  size_t at = 0;
  for (auto& line : d.lines_) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string_view::npos) break;
    line = std::string(bytes.substr(at, end - at));
    at = end + 2;
  }
  return d;
}

DoorSys DoorSys::rewrittenWith(int minutesLeft) const {
  DoorSys d = *this;
  // Blanks go first because the comparisons below need trimmed text. For " 0110 " the first
  // non-blank is at 1 and the last at 4, so substr(1, 4) gives "0110", which then becomes "110". A
  // line of blanks only becomes empty.
  for (auto& line : d.lines_) {
    size_t b = line.find_first_not_of(' ');
    line =
        b == std::string::npos ? std::string() : line.substr(b, line.find_last_not_of(' ') - b + 1);
  }
  if (d.line(3) == "8N1") d.set(3, "8");
  for (int flag : {6, 7, 8, 9, 38}) d.set(flag, d.line(flag) == "Y" ? "Y" : "N");
  if (d.line(15) == "0110") d.set(15, "110");
  // Month and day are taken by position and the year as the last two characters, so "07/01/1994"
  // gives "07-01-94". The reference points into d itself, which works because the new text is
  // complete before set replaces the line. The line needs at least three characters, or substr
  // throws.
  const std::string& date = d.line(17);
  d.set(17, date.substr(0, 2) + "-" + date.substr(3, 2) + "-" + date.substr(date.size() - 2));
  d.set(19, std::to_string(minutesLeft));
  return d;
}

std::string SysopCfg::bytes() const {
  return crlfLines({colorBulletinTarget, plainBulletinTarget, daysPerPlay, playsPerDay});
}

std::string maintDat(std::string_view date, int month) {
  return crlfLines({inQuotes(date), std::to_string(month)});
}

std::string playersDat(const std::vector<PlayerLine>& entries) {
  // The first line is the number of players, taken from the list so that the two agree; an empty
  // list gives just "0". A player's line looks like "JOHN DOE","07-01-1994",0 with the play count
  // unquoted.
  std::vector<std::string> lines{std::to_string(entries.size())};
  for (const auto& e : entries)
    lines.push_back(inQuotes(e.name) + "," + inQuotes(e.date) + "," + std::to_string(e.plays));
  return crlfLines(lines);
}

std::string spzHighDat(std::string_view holder, std::string_view amount, std::string_view date) {
  return crlfLines({inQuotes(holder), std::string(amount), inQuotes(date)});
}

std::string spzHighcDat(std::string_view holder, std::string_view picture, std::string_view date) {
  // Right-aligns the picture in 24 columns: "$0.00" has 5 characters and gets 19 blanks before it.
  // It must not be longer than 24, because the unsigned subtraction would wrap to an enormous
  // count.
  std::string field = std::string(24 - picture.size(), ' ') + std::string(picture);
  return crlfLines({inQuotes(holder), field, inQuotes(date)});
}

DoorDir::DoorDir(Contents contents) {
  // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place.
  char name[] = "/tmp/sprizzle-e2e-XXXXXX";
  if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = name;
  if (contents == Contents::kEmpty) return;
  fs::path screens(SPRIZZLE_SCREENS_DIR);
  // Only regular files directly in the screens directory are copied; when that directory does not
  // exist the door directory simply has no screens.
  if (fs::is_directory(screens))
    for (const auto& entry : fs::directory_iterator(screens))
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), fs::path(path_) / entry.path().filename());
  fs::create_directory(pathOf("bul"));
  writeSysopCfg(SysopCfg{});
  writeDoorCfg("DOOR.SYS");
}

DoorDir::~DoorDir() {
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// Only the last part of the name ignores case; a directory part must match as written. "DOOR.CFG"
// gives "door.cfg" when that is the name on disk. The result is relative to the door directory,
// ready for pathOf.
std::optional<std::string> DoorDir::actualName(std::string_view name) const {
  fs::path wanted(name);
  fs::path directory = fs::path(path_) / wanted.parent_path();
  std::error_code error;
  // With an error_code, a missing directory gives an empty loop and so nullopt, not an exception.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    std::string found = entry.path().filename().string();
    if (::strcasecmp(found.c_str(), wanted.filename().c_str()) == 0)
      return (wanted.parent_path() / found).string();
  }
  return std::nullopt;
}

std::string DoorDir::read(std::string_view name) const {
  auto actual = actualName(name);
  if (!actual) {
    ADD_FAILURE() << "no file " << name << " in the door directory";
    return {};
  }
  std::ifstream in(pathOf(*actual), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void DoorDir::write(std::string_view name, std::string_view bytes) const {
  // An existing file is overwritten under its own spelling, so the directory does not end up with
  // two files differing only in case. A new file gets the name as given.
  std::ofstream out(pathOf(actualName(name).value_or(std::string(name))),
                    std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, since the stream stays in its failed state.
  if (!out) throw std::runtime_error("cannot write " + std::string(name));
}

void DoorDir::remove(std::string_view name) const {
  if (auto actual = actualName(name)) fs::remove(pathOf(*actual));
}

std::vector<std::string> DoorDir::listing(std::string_view subdirectory) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path_) / subdirectory))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order; sorting lets a test compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

void DoorDir::writeSysopCfg(const SysopCfg& config) const { write("sysop.cfg", config.bytes()); }

void DoorDir::writeDoorCfg(std::string_view dropFilePath, std::string_view bbsName) const {
  write("door.cfg",
        crlfLines({std::string(dropFilePath), std::string(bbsName), "SYSOP NAME", "NOT USED"}));
}

void DoorDir::writeGameFiles(std::string_view date, int month) const {
  write("maint.dat", maintDat(date, month));
  write("players.dat", playersDat({{"JOHN DOE", std::string(date), 0}}));
  write("spzhigh.dat", spzHighDat("Nobody", "0", date));
  write("spzhighc.dat", spzHighcDat("Nobody", "$0.00", date));
}

int DoorDir::reset(std::string_view faketime) const {
  DoorOptions options;
  options.arguments = {"RESET"};
  options.faketime = std::string(faketime);
  options.line = CallerLine::kNone;
  DoorRun run(path_, options);
  // The result is -1 when the door has not ended by the deadline; the DoorRun destructor then
  // kills it before this returns.
  return run.waitForExit(stepDeadline()).value_or(-1);
}

}  // namespace e2e
