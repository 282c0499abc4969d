#include "dropfiles/line_file.h"

#include "dropfiles/drop_files.h"
#include "errors/kit_error.h"
#include "text/text_number.h"

namespace dropfiles {

namespace {

constexpr char kEndOfFile = 0x1a;  // Ctrl-Z: DOS text files may end with it

// The first CR or LF from pos, else the end: one look at each byte (find_first_of asks the
// two-byte set once per byte).
size_t lineEnd(std::string_view data, size_t pos) {
  for (; pos < data.size(); ++pos)
    if (data[pos] == '\r' || data[pos] == '\n') return pos;
  return data.size();
}

}  // namespace

// One pass over the whole file: every line is checked (a long line past the lines wanted still
// makes it no line file) and the wanted ones are kept on the way.
LineTable parseLines(std::string_view bytes, int count, AtEnd atEnd, const std::string& path,
                     int errorLine, Blanks blanks) {
  std::string_view data = bytes.substr(0, bytes.find(kEndOfFile));
  if (data.find('\0') != std::string_view::npos)
    throw errors::KitError(errors::kInputPastEnd, errorLine, path,
                           path + " holds a NUL byte: it is not a text file");
  std::vector<std::string> lines(count > 0 ? static_cast<size_t>(count) : 0);
  int read = 0;
  for (size_t pos = 0, number = 1; pos < data.size(); ++number) {
    const size_t end = lineEnd(data, pos);
    if (end - pos > kLongestLine)
      throw errors::KitError(errors::kInputPastEnd, errorLine, path,
                             "line " + std::to_string(number) + " of " + path + " is longer than " +
                                 std::to_string(kLongestLine) + " bytes");
    if (read < count) {
      const std::string_view line = data.substr(pos, end - pos);
      lines[read++] = blanks == Blanks::kTrim ? text::trimBlanks(line) : std::string(line);
    }
    const bool crLf = end + 1 < data.size() && data[end] == '\r' && data[end + 1] == '\n';
    pos = end + (crLf ? 2 : 1);
  }
  if (read < count && atEnd == AtEnd::kFail)
    throw errors::KitError(errors::kInputPastEnd, errorLine, path,
                           "the file ends before line " + std::to_string(read + 1));
  return LineTable(std::move(lines), read);
}

void checkMinimumSize(std::string_view bytes, size_t minimum, const std::string& path) {
  if (bytes.size() < minimum) throw TooSmallFile(path);
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace dropfiles
