#include "output/text_output.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "output/writer.h"
#include "text/text_number.h"

namespace output {

namespace {

constexpr std::string_view kReset = "\x1b[0m";

bool isCode(char c) {
  return c == '@' || c == '^' || c == '|' || c == '{' || c == '}' || c == '~' || c == '`';
}
bool isPrefix(char c) { return c == '*' || c == '%'; }
bool isPrefixPair(char a, char b) { return (a == '%' && b == '*') || (a == '*' && b == '%'); }

// The results are the bright colours 9 to 15, so that colourSpans can subtract 8 for the dark one.
int spanColour(char code) {
  if (code == '@') return 11;
  if (code == '^') return 12;
  if (code == '|') return 13;
  if (code == '{') return 14;
  if (code == '}') return 15;
  if (code == '~') return 9;
  return 10;  // '`'
}

// The attribute digit sits at character 3 of one sequence and character 13 of two back to back;
// a bright colour keeps its bold in the first copy and blinks in the second.
std::string blinkingForm(std::string seq, int colour) {
  // Character 3 is index 2: for colour 4 on black, 0;31;40 becomes 5;31;40. Each copy is ten
  // characters long, so the second one's digit is at index 12.
  if (colour >= 0 && colour <= 7) {
    seq[2] = '5';
    return seq;
  }
  std::string twice = seq + seq;
  twice[12] = '5';
  return twice;
}

std::string leadingSequence(const Kit& kit, int colour, int bgColor, bool blink) {
  std::string seq = colorSequence(kit, colour, bgColor);
  return blink ? blinkingForm(std::move(seq), colour) : seq;
}

std::string applyLetterCase(std::string text, int letterCase) {
  if (letterCase == 1) return text::upperCase(text);
  if (letterCase == -1) return text::lowerCase(text);
  return text;
}

// First pass over the plain form: prefixes and the code character they stand before go.
std::string withoutPrefixedCodes(std::string p) {
  for (size_t i = 0; i < p.size(); ++i) {
    // The pair is tested before the single prefix, or its first character would stay in the text.
    // "%*@Hi@" becomes "Hi@"; the closing code is left for colourSpans.
    if (i + 2 < p.size() && isPrefixPair(p[i], p[i + 1]) && isCode(p[i + 2])) p.erase(i, 3);
    if (i + 1 < p.size() && isPrefix(p[i]) && isCode(p[i + 1])) p.erase(i, 2);
  }
  return p;
}

void eraseFirst(std::string& text, char c) {
  size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

struct Span {
  size_t start;
  size_t end;
};

// The first code character that has a partner later on; unpaired ones stay ordinary text.
bool findSpan(const std::string& c, Span& span) {
  for (size_t i = 0; i < c.size(); ++i) {
    if (!isCode(c[i])) continue;
    size_t partner = c.find(c[i], i + 1);
    // The partner is the same character, so spans of other codes may lie inside this one and are
    // found in later passes.
    if (partner != std::string::npos) {
      span = {i, partner};
      return true;
    }
  }
  return false;
}

// Replaces every span of the coloured form by its colour and the base colour after it, and
// takes the span's code characters out of the plain form.
void colourSpans(const Kit& kit, std::string& coloured, std::string& plain, int fgColor,
                 int bgColor, bool blink) {
  Span span{};
  // Each pass removes two code characters and the sequences it inserts contain none, so the loop
  // ends.
  while (findSpan(coloured, span)) {
    const size_t s = span.start;
    const char code = coloured[s];
    eraseFirst(plain, code);
    // For a prefixed span the opening code is already gone from the plain form; one of the two
    // calls then takes out the closing code and the other may find nothing.
    eraseFirst(plain, code);

    int colour = spanColour(code);
    bool spanBlinks = false;
    size_t headEnd = s;
    // The pair has to be tried first, as its second character alone would match a branch below and
    // leave the first on the screen. In "a%*@b@c" the code is at 3, so headEnd is 1 and the colour
    // 11 - 8 = 3, blinking.
    if (s >= 2 && isPrefixPair(coloured[s - 2], coloured[s - 1])) {
      colour -= 8;
      spanBlinks = true;
      headEnd = s - 2;
    } else if (s >= 1 && coloured[s - 1] == '*') {
      colour -= 8;
      headEnd = s - 1;
    } else if (s >= 1 && coloured[s - 1] == '%') {
      spanBlinks = true;
      headEnd = s - 1;
    }

    std::string inner = leadingSequence(kit, colour, bgColor, spanBlinks) +
                        coloured.substr(s + 1, span.end - s - 1);
    // After a span the base colour returns, also when the span lay inside another one.
    std::string tail =
        leadingSequence(kit, fgColor, bgColor, blink) + coloured.substr(span.end + 1);
    // coloured may be cut only now, because inner and tail were copied out of it.
    coloured = coloured.substr(0, headEnd);
    coloured += kReset;
    coloured += inner;
    coloured += kReset;
    coloured += tail;
  }
}

void putDataBack(std::string& text, const std::string& data) {
  size_t next = 0;
  for (char& c : text)
    if (c == Markup::kDataMark && next < data.size()) c = data[next++];
}

}  // namespace

// The two parts form one sequence only when joined in this order: the foreground ends in a
// semicolon, the background in the final m. Colours 14 and 1 give 1;33; and 44m. Out of range, the
// foreground becomes bright white and the background black; with ansiColor 0 both are fixed to
// these.
void colorCodes(const Kit& kit, int fgColor, int bgColor, std::string& fgCode,
                std::string& bgCode) {
  static constexpr const char* kForeground[16] = {
      "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
      "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
  static constexpr const char* kBackground[8] = {"40m", "44m", "42m", "46m",
                                                 "41m", "45m", "43m", "47m"};
  if (kit.ds.ansiColor == 0) {
    fgCode = "\x1b[1;37;";
    bgCode = "40m";
    return;
  }
  fgCode = "\x1b";
  fgCode += (fgColor >= 0 && fgColor <= 15) ? kForeground[fgColor] : kForeground[15];
  bgCode = (bgColor >= 0 && bgColor <= 7) ? kBackground[bgColor] : kBackground[0];
}

std::string colorSequence(const Kit& kit, int fgColor, int bgColor) {
  std::string fgCode, bgCode;
  colorCodes(kit, fgColor, bgColor, fgCode, bgCode);
  return fgCode + bgCode;
}

Markup& Markup::own(std::string_view ownText) {
  marked_ += ownText;
  return *this;
}

Markup& Markup::data(std::string_view data) {
  marked_.append(data.size(), kDataMark);
  data_ += data;
  return *this;
}

Markup Markup::operator+(const Markup& after) const {
  Markup joined = *this;
  joined.marked_ += after.marked_;
  joined.data_ += after.data_;
  return joined;
}

ShownText buildShowText(Kit& kit, std::string_view text, const TextOptions& options) {
  return buildShowText(kit, Markup().data(text), options);
}

ShownText buildShowText(Kit& kit, const Markup& markup, const TextOptions& options) {
  auto& ds = kit.ds;
  const auto& [fgColor, bgColor, blink, bell, row, column, newLine, centered, letterCase] = options;
  const std::string data = applyLetterCase(markup.dataCharacters(), letterCase);
  const int shownRow = std::clamp(row != 0 ? row : ds.cursorRow, 1, kLastTextRow);
  const int shownColumn = std::clamp(column != 0 ? column : ds.cursorColumn, 1, kScreenColumns);

  std::string coloured = leadingSequence(kit, fgColor, bgColor, blink);
  std::string plain;
  if (markup.marked().find_first_not_of(Markup::kDataMark) == std::string::npos) {
    // Data alone (a typed key, a name): it holds no code or prefix, so both forms are the
    // data as it stands.
    plain = data;
    coloured += data;
  } else {
    const std::string text = applyLetterCase(markup.marked(), letterCase);
    coloured += text;
    plain = withoutPrefixedCodes(text);
    if (ds.literalText == 0) colourSpans(kit, coloured, plain, fgColor, bgColor, blink);
    // The marks are neither codes nor prefixes, so every one survived, in order.
    putDataBack(coloured, data);
    putDataBack(plain, data);
  }

  ds.cursorRow = static_cast<int16_t>(shownRow);
  ds.cursorColumn = static_cast<int16_t>(shownColumn);
  const int plainLength = static_cast<int>(plain.size());
  if (centered && plainLength <= kScreenColumns) {
    const int spare = kScreenColumns - plainLength;
    ds.cursorColumn = static_cast<int16_t>(spare <= 1 ? 1 : spare / 2);
  }

  ShownText shown;
  shown.row = ds.cursorRow;
  shown.column = ds.cursorColumn;
  if (ds.ansiTerminal == -1) {
    shown.output =
        "\x1b[" + std::to_string(ds.cursorRow) + ";" + std::to_string(ds.cursorColumn) + "f";
    shown.output += ds.ansiColor == -1 ? coloured : plain;
    shown.output += kReset;
  } else {
    shown.output = plain;
  }
  shown.plain = std::move(plain);

  ds.cursorColumn =
      static_cast<int16_t>(std::clamp(ds.cursorColumn + plainLength, 1, kScreenColumns));
  return shown;
}

void showText(Kit& kit, std::string_view text, const TextOptions& options) {
  showText(kit, Markup().data(text), options);
}

void showText(Kit& kit, const Markup& text, const TextOptions& options) {
  ShownText shown = buildShowText(kit, text, options);
  Output out{.to = shownTo(kit.ds), .bytes = std::move(shown.output)};
  if (options.bell) out.callerEnd = "\a";
  if (reachesConsole(kit, out.to)) out.local.move(shown.row, shown.column).output();
  write(kit, out);
  if (kit.ds.localMode == 0) pollCarrierEvent(kit);
  if (options.newLine) newLines(kit, 1);
  // Whatever the local display, the console's colour goes back to the door's plain text.
  if (reachesConsole(kit, Target::kConsole))
    writeLocal(kit, LocalSteps().attribute(kWhite, kBlack));
  kit.ds.literalText = 0;
}

void showAlarm(Kit& kit, const std::string& text) {
  showText(
      kit, Markup(text),
      {.fgColor = kLightRed, .blink = true, .bell = true, .row = 1, .column = 1, .centered = true});
}

void newLines(Kit& kit, int count) {
  if (count < 1) return;
  auto& ds = kit.ds;
  for (int i = 0; i < count; ++i) {
    Output lineEnd{.to = shownTo(ds), .bytes = ds.crlf};
    lineEnd.local.newLine();
    write(kit, lineEnd);
    if (ds.localMode == 0) pollCarrierEvent(kit);
    ++ds.cursorRow;
    if (ds.cursorRow > kLastTextRow) {
      // Past the last text row the caller gets one more line end, except after a lone Enter,
      // and the model stays on that row. The line itself sends nothing when none is open.
      if (ds.inputText != "\r") {
        write(kit, {.to = Target::kCaller | Target::kMirror, .bytes = ds.crlf});
        pollCarrierEvent(kit);
      }
      ds.cursorRow = kLastTextRow;
    }
  }
  ds.cursorColumn = 1;
}

}  // namespace output
