/*
 * Shows a screen file to the caller and asks the key prompts that separate its pages. showFile
 * reads the whole file, splits it into lines and sends them either as one block, when a cursor
 * save stands near the top, or page by page. Paging waits in pressEnterOrExit, and the text that
 * returns decides whether the next page follows. Both prompts share one routine, which works from
 * the cursor position recorded in kit.ds; the pager keeps that record up to date as it writes.
 */
#include "door/prompts.h"

#include <vector>

#include "door/delay.h"
#include "door/input.h"
#include "output/screen.h"
#include "output/screen_control.h"
#include "output/text_output.h"
#include "output/writer.h"
#include "platform/files.h"
#include "text/text_number.h"

namespace door {

namespace {

// Lines on rows 1 to 21 leave the prompt's row 23 free.
constexpr int kLinesPerPage = 21;

Input prompt(output::Kit& kit, const output::Markup& ansiText, const std::string& plainText) {
  auto& ds = kit.ds;
  // On the last text row a new line is started rather than the row cleared, so text already there
  // is not wiped.
  if (ds.cursorRow == output::kLastTextRow)
    output::newLines(kit, 1);
  else
    output::clearToEol(kit, output::kLastTextRow, 1, 0);
  const bool ansi = ds.ansiTerminal == -1;
  const int16_t row = ds.cursorRow;
  const int16_t column = ds.cursorColumn;
  if (ansi) {
    output::showText(kit, ansiText,
                     {.fgColor = output::kLightRed, .row = 23, .column = 1, .centered = true});
  } else {
    if (ds.cursorRow < output::kLastTextRow) output::newLines(kit, 1);
    output::showText(kit, plainText, {.newLine = true});
  }
  ds.suppressInputNewLine = 1;
  Input typed = getInput(kit, 1, 0, 10, 0);
  if (ansi) {
    output::clearToEol(kit, output::kLastTextRow, 1, 0);
    // The prompt is gone from its row, so the record returns to where the output stood before it.
    ds.cursorRow = row;
    ds.cursorColumn = column;
  }
  return typed;
}

// Lines end in CR LF; a bare LF ends one too. A last line without an ending still counts.
std::vector<std::string> splitLines(const std::string& content) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < content.size()) {
    size_t end = content.find('\n', begin);
    if (end == std::string::npos) end = content.size();
    size_t stop = end;
    // The test against begin keeps an empty line from looking at the byte before it: "a\r\n\nb"
    // gives "a", "" and "b".
    if (stop > begin && content[stop - 1] == '\r') --stop;
    lines.push_back(content.substr(begin, stop - begin));
    begin = end + 1;
  }
  return lines;
}

// An animation saves and restores the cursor ("ESC [s") and must reach the screen unbroken.
bool isAnimation(const std::vector<std::string>& lines) {
  // A "[s" from the fourth line on leaves the file paged.
  for (size_t i = 0; i < lines.size() && i < 3; ++i)
    if (lines[i].find("[s") != std::string::npos) return true;
  return false;
}

void showAnimation(output::Kit& kit, const std::vector<std::string>& lines) {
  auto& ds = kit.ds;
  std::string joined;
  for (const auto& line : lines) joined += line;
  // One unbroken block: the file's own line ends are dropped.
  output::write(kit, output::fileText(output::shownTo(ds), joined, false));
  ds.cursorRow = static_cast<int16_t>(lines.size());
}

void moveToTopLeft(output::Kit& kit) { output::showText(kit, "", {.row = 1, .column = 1}); }

void showPages(output::Kit& kit, const std::vector<std::string>& lines) {
  auto& ds = kit.ds;
  int counter = 1;
  for (const auto& line : lines) {
    output::Output text = output::fileText(output::shownTo(ds), line, true);
    text.local = output::LocalSteps().attribute(output::kWhite, output::kBlack).then(text.local);
    output::write(kit, text);
    ++ds.cursorRow;
    ds.cursorColumn = 1;
    // The counter reaches 22 after 21 lines, so a 20-line file ends without a prompt and a 21-line
    // file ends with one.
    if (++counter == kLinesPerPage + 1) {
      const std::string typed = pressEnterOrExit(kit).text;
      // Any other answer, the empty text of a time-out included, goes on to the next page.
      if (typed == "E" || typed == "e") return;
      counter = 1;
      output::clearScreen(kit, 0);
      // Not every terminal homes its cursor on erasing the screen; the lines carry no position.
      moveToTopLeft(kit);
    }
  }
}

}  // namespace

Input pressEnter(output::Kit& kit) {
  // The plain text is centred by its blanks: 27 before 25 characters on 80 columns.
  return prompt(kit, output::Markup(" Press <%}ENTER}> to Continue "),
                std::string(27, ' ') + "Press <ENTER> to Continue");
}

Input pressEnterOrExit(output::Kit& kit) {
  return prompt(kit, output::Markup(" Press <%}ENTER}> to Continue or <%}E}> to Exit "),
                std::string(20, ' ') + "Press <ENTER> to Continue or <E> to Exit");
}

void showFile(output::Kit& kit, const std::string& fileName) {
  const std::string name = text::trimBlanks(fileName);
  if (name.empty() || !kit.sys.files.fileExists(name)) {
    output::newLines(kit, 1);
    output::showText(
        kit, "File not found!",
        {.fgColor = output::kLightRed, .bell = true, .newLine = true, .centered = true});
    delaySeconds(kit, 2);
    return;
  }
  moveToTopLeft(kit);
  const std::vector<std::string> lines = splitLines(kit.sys.files.readFile(name));
  if (lines.empty()) return;
  if (isAnimation(lines))
    showAnimation(kit, lines);
  else
    showPages(kit, lines);
}

}  // namespace door
