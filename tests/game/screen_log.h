#pragma once

// Reads back what the door wrote to the local console: every text placed at a position (the
// cursor sequence ESC [ row ; column f that starts each shown text), with its bytes as sent
// and its letters without the colour sequences.

#include <string>
#include <vector>

namespace testing_support {

struct Placed {
  int row = 0;
  int column = 0;
  std::string raw;   // everything up to the next placed text
  std::string text;  // raw without escape sequences
};

inline std::string withoutEscapes(const std::string& raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
      i += 2;
      while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~')) ++i;
      continue;
    }
    text += raw[i];
  }
  return text;
}

inline std::vector<Placed> placedTexts(const std::string& written) {
  std::vector<Placed> placed;
  size_t pos = 0;
  for (;;) {
    size_t at = written.find("\x1b[", pos);
    if (at == std::string::npos) break;
    size_t semicolon = written.find(';', at);
    size_t f = written.find('f', at);
    bool isPosition = semicolon != std::string::npos && f != std::string::npos && semicolon < f &&
                      written.find_first_not_of("0123456789;", at + 2) == f;
    if (!isPosition) {
      if (!placed.empty()) placed.back().raw += written.substr(pos, at + 2 - pos);
      pos = at + 2;
      continue;
    }
    if (!placed.empty()) placed.back().raw += written.substr(pos, at - pos);
    Placed p;
    p.row = std::stoi(written.substr(at + 2, semicolon - at - 2));
    p.column = std::stoi(written.substr(semicolon + 1, f - semicolon - 1));
    placed.push_back(p);
    pos = f + 1;
  }
  if (!placed.empty()) placed.back().raw += written.substr(pos);
  for (Placed& p : placed) p.text = withoutEscapes(p.raw);
  return placed;
}

// The texts placed at one position, in order.
inline std::vector<std::string> textsAt(const std::string& written, int row, int column) {
  std::vector<std::string> texts;
  for (const Placed& p : placedTexts(written))
    if (p.row == row && p.column == column) texts.push_back(p.text);
  return texts;
}

}  // namespace testing_support
