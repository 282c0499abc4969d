// A one-liner wall: the last lines callers left, and one more from this caller. The wall is
// WALL.TXT in the door's directory, replaced whole on every change so that a node cut off in
// the middle leaves the old wall or the new one, never half of one.
#include <kit/door.h>
#include <platform/files.h>

#include <deque>
#include <string>

namespace {

constexpr size_t kKept = 20;
constexpr int kLongestLine = 60;
const std::string kWallFile = "WALL.TXT";

std::deque<std::string> readWall(platform::FileSystem& files) {
  std::deque<std::string> lines;
  if (!files.fileExists(kWallFile)) return lines;
  const std::string text = files.readFile(kWallFile);
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    begin = end + 1;
  }
  while (lines.size() > kKept) lines.pop_front();
  return lines;
}

void writeWall(platform::FileSystem& files, const std::deque<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  files.writeFileAtomic(kWallFile, text);
}

// No control character a caller typed reaches another caller's screen.
std::string printable(const std::string& typed) {
  std::string kept;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) kept += c;
  return kept;
}

void showWall(kit::Door& door, const std::deque<std::string>& lines) {
  door.clearScreen();
  door.say(kit::Markup("The ~Wall~"), {.fgColor = output::kLightCyan, .row = 1, .column = 1});
  int row = 2;
  // Every line is data: what a caller wrote is shown as written, markup characters and all.
  for (const std::string& line : lines) door.write(line, {.row = ++row, .column = 1});
}

}  // namespace

int main(int argc, char** argv) {
  return kit::run(argc, argv, {.name = "The Wall", .fileBase = "WALL"}, [](kit::Door& door) {
    platform::FileSystem& files = door.kit().sys.files;
    showWall(door, readWall(files));
    door.write("Your line (Enter for none): ", {.row = 23, .column = 1});
    const kit::Input typed = door.readLine(kLongestLine, 120);
    const std::string line = printable(typed.text);
    if (typed.timedOut || line.empty()) return;
    // Read again under the directory's lock: another node may have written meanwhile.
    {
      platform::DirectoryLock lock = files.lockDirectory(".", 10000);
      std::deque<std::string> lines = readWall(files);
      lines.push_back(door.callerName() + ": " + line);
      while (lines.size() > kKept) lines.pop_front();
      writeWall(files, lines);
    }
    door.say("Thanks, it is on the wall.", {.fgColor = output::kYellow});
  });
}
