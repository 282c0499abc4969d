/*
 * Checks how text turns into the bytes for the caller and the local screen: colours, markup,
 * placement and line ends. Here buildShowText returns the bytes and moves the cursor tracked in
 * t.ds without sending, while showText sends to line and console and uses up the literalText flag.
 * On an ANSI terminal the text is framed by a position sequence and a reset, so the tables list
 * what stands between. Cursor and flags stay in t.ds from call to call, so loops first set what a
 * case depends on.
 */
#include "output/text_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace {

using testing_support::TestKit;

// A caller with an ANSI colour terminal on an open line, mirrored on the local screen.
class TextOutput : public ::testing::Test {
 protected:
  // The terminal, colour and display switches are -1 for on and 0 for off; tests that need another
  // state change it from this one.
  void SetUp() override {
    t.ds.ansiTerminal = -1;
    t.ds.ansiColor = -1;
    t.ds.screenDisplayOn = -1;
    t.ds.localMode = 0;
    t.ds.crlf = "\r\n";
    t.line.opened = true;
    t.ds.cursorRow = 1;
    t.ds.cursorColumn = 1;
  }
  std::string codes(int fg, int bg) {
    std::string fgCode, bgCode;
    output::colorCodes(t.kit, fg, bg, fgCode, bgCode);
    return fgCode + bgCode;
  }
  TestKit t;
};

struct ColourCase {
  int fg;
  int bg;
  const char* expected;
};

TEST_F(TextOutput, colorCodesGiveOneTenCharacterSequenceForEveryPair) {
  // Colour numbers count blue as 1 and red as 4, ANSI the other way round, so 1 gives 34 and 4
  // gives 31; 8 to 15 repeat 0 to 7 with a leading 1 for bright. The last rows are out of range: a
  // foreground of 16, -1 or 255 becomes bright white, a background of 8, -1 or 100 black, and
  // neither touches the other, as 255 on 3 keeps 46.
  const std::vector<ColourCase> cases = {
      {0, 0, "\x1b[0;30;40m"},   {1, 1, "\x1b[0;34;44m"},   {2, 2, "\x1b[0;32;42m"},
      {3, 3, "\x1b[0;36;46m"},   {4, 4, "\x1b[0;31;41m"},   {5, 5, "\x1b[0;35;45m"},
      {6, 6, "\x1b[0;33;43m"},   {7, 7, "\x1b[0;37;47m"},   {8, 0, "\x1b[1;30;40m"},
      {9, 0, "\x1b[1;34;40m"},   {10, 0, "\x1b[1;32;40m"},  {11, 0, "\x1b[1;36;40m"},
      {12, 0, "\x1b[1;31;40m"},  {13, 0, "\x1b[1;35;40m"},  {14, 0, "\x1b[1;33;40m"},
      {15, 0, "\x1b[1;37;40m"},  {16, 8, "\x1b[1;37;40m"},  {-1, -1, "\x1b[1;37;40m"},
      {255, 3, "\x1b[1;37;46m"}, {4, 100, "\x1b[0;31;40m"},
  };
  for (const auto& c : cases) {
    std::string fgCode, bgCode;
    output::colorCodes(t.kit, c.fg, c.bg, fgCode, bgCode);
    EXPECT_EQ(fgCode + bgCode, c.expected) << "fg " << c.fg << " bg " << c.bg;
    EXPECT_EQ((fgCode + bgCode).size(), 10u);
    // The halves make a sequence only when joined: the first ends in a semicolon, and the closing
    // m is in the second.
    EXPECT_EQ(bgCode.back(), 'm');
  }
}

TEST_F(TextOutput, colorCodesWithColourOffAreAlwaysWhiteOnBlack) {
  t.ds.ansiColor = 0;
  for (int fg : {0, 4, 12, 15}) {
    for (int bg : {0, 1, 7}) {
      std::string fgCode, bgCode;
      output::colorCodes(t.kit, fg, bg, fgCode, bgCode);
      EXPECT_EQ(fgCode, "\x1b[1;37;");
      EXPECT_EQ(bgCode, "40m");
    }
  }
}

TEST_F(TextOutput, pressEnterPromptSendsTheExactBytesAndLeavesColumn53) {
  // Without the markup 27 characters remain, so centring gives (80 - 27) / 2 = 26, in place of the
  // column 1 asked for, and the cursor ends at 26 + 27 = 53. The % makes the span blink and the }
  // makes it bright white.
  output::showText(t.kit, output::Markup(" Press <%}ENTER}> to Continue "),
                   {.fgColor = output::kLightRed, .row = 23, .column = 1, .centered = true});
  const std::string expected =
      "\x1b[23;26f"
      "\x1b[1;31;40m Press <"
      "\x1b[0m"
      "\x1b[1;37;40m\x1b[5;37;40mENTER"
      "\x1b[0m"
      "\x1b[1;31;40m> to Continue "
      "\x1b[0m";
  EXPECT_EQ(t.line.sent, expected);
  EXPECT_EQ(t.console.log, "{move 23,26}" + expected + "{attr 15,0}");
  EXPECT_EQ(t.ds.cursorRow, 23);
  EXPECT_EQ(t.ds.cursorColumn, 53);
}

struct MarkupCase {
  const char* name;
  std::string text;
  int fg;
  int blink;
  int literal;
  // 1 turns letters to upper case, -1 to lower case, and 0 leaves them.
  int letterCase;
  std::string colouredBody;  // O between the position sequence and the final reset
  std::string plain;
};

TEST_F(TextOutput, markupBecomesColourSequencesAndThePlainFormLosesIt) {
  const std::string reset = "\x1b[0m";
  const std::string white = "\x1b[1;37;40m";
  const std::string grey = "\x1b[0;37;40m";
  // A span is sent as reset, its colour, its text, reset, then the base colour again. A * before
  // the code character drops the bright 1, a % adds blink, in either order. Bright blink takes two
  // sequences, 1;31;40 and then 5;31;40, which stays bright since no reset lies between. In "{ab
  // ^cd^ ef{" the first ^ closes the yellow span and opens the red one; after that the text is
  // grey again, and the last { leaves just a reset and the base colour.
  const std::vector<MarkupCase> cases = {
      {"no markup", "Hello", 10, 0, 0, 0, "\x1b[1;32;40mHello", "Hello"},
      {"dark and bright spans of one code", "*{one{ two {three{", 15, 0, 0, 0,
       white + reset + "\x1b[0;33;40mone" + reset + white + " two " + reset + "\x1b[1;33;40mthree" +
           reset + white,
       "one two three"},
      {"blinking dark prefix pair", "%*^A^", 7, 0, 0, 0,
       grey + reset + "\x1b[5;31;40mA" + reset + grey, "A"},
      {"blinking dark prefix pair reversed", "*%^A^", 7, 0, 0, 0,
       grey + reset + "\x1b[5;31;40mA" + reset + grey, "A"},
      {"blink bright base colour before and after a span", "a^b^c", 12, 1, 0, 0,
       "\x1b[1;31;40m\x1b[5;31;40ma" + reset + "\x1b[1;31;40mb" + reset +
           "\x1b[1;31;40m\x1b[5;31;40mc",
       "abc"},
      {"blink dark base colour", "x", 4, 1, 0, 0, "\x1b[5;31;40mx", "x"},
      {"spans do not nest", "{ab ^cd^ ef{", 7, 0, 0, 0,
       grey + reset + "\x1b[1;33;40mab " + reset + "\x1b[1;31;40mcd" + reset + grey + " ef" +
           reset + grey,
       "ab cd ef"},
      {"percent before a blank or a letter is text", "50% off %x", 7, 0, 0, 0, grey + "50% off %x",
       "50% off %x"},
      {"unpaired code character is text", "a{b", 7, 0, 0, 0, grey + "a{b", "a{b"},
      {"literal text keeps its code characters", "{A{", 7, 0, 1, 0, grey + "{A{", "{A{"},
      {"two prefixed spans of one code", "%^A^ and ^B^", 7, 0, 0, 0,
       grey + reset + "\x1b[1;31;40m\x1b[5;31;40mA" + reset + grey + " and " + reset +
           "\x1b[1;31;40mB" + reset + grey,
       "A and B"},
      {"span pieced together at run time",
       "Please wait while |" + std::string("Node") + "| reloads.", 11, 0, 0, 0,
       "\x1b[1;36;40mPlease wait while " + reset + "\x1b[1;35;40mNode" + reset +
           "\x1b[1;36;40m reloads.",
       "Please wait while Node reloads."},
      {"upper case first", "ab^c^", 7, 0, 0, 1,
       grey + "AB" + reset + "\x1b[1;31;40mC" + reset + grey, "ABC"},
      {"lower case first", "AB", 7, 0, 0, -1, grey + "ab", "ab"},
      {"out of range colour gives white", "z", 20, 0, 0, 0, white + "z", "z"},
  };
  for (const auto& c : cases) {
    // buildShowText leaves literalText as it is, so each case sets its own; otherwise the literal
    // case would turn the markup of those after it into text.
    t.ds.literalText = static_cast<int16_t>(c.literal);
    output::ShownText shown = output::buildShowText(t.kit, output::Markup(c.text),
                                                    {.fgColor = c.fg,
                                                     .blink = c.blink != 0,
                                                     .row = 5,
                                                     .column = 7,
                                                     .letterCase = c.letterCase});
    EXPECT_EQ(shown.output, "\x1b[5;7f" + c.colouredBody + reset) << c.name;
    EXPECT_EQ(shown.plain, c.plain) << c.name;
    // Markup characters take no columns: "*{one{ two {three{" is 18 characters long but shows 13,
    // so the cursor goes from 7 to 20.
    EXPECT_EQ(t.ds.cursorColumn, 7 + static_cast<int>(c.plain.size())) << c.name;
  }
}

struct DataCase {
  const char* name;
  output::Markup text;
  std::string colouredBody;
  std::string plain;
};

// A name or a file's line is shown as it is, whatever markup characters it holds, also inside
// a span of the program's own text; and it leaves no flag behind.
TEST_F(TextOutput, dataIsShownAsItIsAndNeverPicksColours) {
  const std::string reset = "\x1b[0m";
  const std::string white = "\x1b[1;37;40m";
  // A span may open in one own piece and close in a later one, and a | in the data between them
  // does not close it. An own * or % needs an own code character after it to be a prefix; before
  // data it stays text.
  const std::vector<DataCase> cases = {
      {"a name with a span", output::Markup().data("Ann|Marie|"), white + "Ann|Marie|",
       "Ann|Marie|"},
      {"prefixed codes stay", output::Markup().data("%*^A^ *@ %{"), white + "%*^A^ *@ %{",
       "%*^A^ *@ %{"},
      {"data inside an own span",
       output::Markup("Please wait while |").data("B|B{x{").own("| reloads."),
       white + "Please wait while " + reset + "\x1b[1;35;40mB|B{x{" + reset + white + " reloads.",
       "Please wait while B|B{x{ reloads."},
      {"own prefix before data is text", output::Markup("*").data("@a@"), white + "*@a@", "*@a@"},
  };
  for (const auto& c : cases) {
    output::ShownText shown = output::buildShowText(t.kit, c.text, {.row = 1, .column = 1});
    EXPECT_EQ(shown.output, "\x1b[1;1f" + c.colouredBody + reset) << c.name;
    EXPECT_EQ(shown.plain, c.plain) << c.name;
  }
}

// Data alone takes a shorter way than text with markup; for characters that are no markup it
// must come out as the same characters written as the program's own text would, whatever the
// options and the caller's terminal.
TEST_F(TextOutput, dataAloneComesOutAsTheSameOwnTextWould) {
  const std::vector<output::TextOptions> options = {
      {},
      {.fgColor = output::kLightRed, .bgColor = 1, .blink = true},
      {.fgColor = 3, .row = 5, .column = 70, .letterCase = 1},
      {.centered = true, .letterCase = -1},
  };
  for (int terminal : {-1, 0})
    for (int colour : {-1, 0})
      for (size_t i = 0; i < options.size(); ++i) {
        // The byte 0x82 lies outside ASCII, so the letter case options also compare how both ways
        // treat such a byte. The blank after it matters: a hex escape takes in every hex digit
        // that follows, and the d of "de" is one.
        const std::string text = "Caf\x82 de Ann 9 +-";
        t.ds.ansiTerminal = static_cast<int16_t>(terminal);
        t.ds.ansiColor = static_cast<int16_t>(colour);
        t.ds.cursorRow = 3;
        t.ds.cursorColumn = 7;
        const output::ShownText own =
            output::buildShowText(t.kit, output::Markup(text), options[i]);
        const int ownColumn = t.ds.cursorColumn;
        // The first build has moved the tracked cursor; it is put back so that both start from the
        // same place and their columns can be compared.
        t.ds.cursorRow = 3;
        t.ds.cursorColumn = 7;
        const output::ShownText data =
            output::buildShowText(t.kit, output::Markup().data(text), options[i]);
        const std::string label = "terminal " + std::to_string(terminal) + ", colour " +
                                  std::to_string(colour) + ", options " + std::to_string(i);
        EXPECT_EQ(data.output, own.output) << label;
        EXPECT_EQ(data.plain, own.plain) << label;
        EXPECT_EQ(data.column, own.column) << label;
        EXPECT_EQ(t.ds.cursorColumn, ownColumn) << label;
      }
}

TEST_F(TextOutput, aPlainStringIsDataOnEveryPath) {
  const std::string name = "Ann|Marie|";
  const output::ShownText shown = output::buildShowText(t.kit, name, {});
  EXPECT_EQ(shown.plain, "Ann|Marie|");
  EXPECT_EQ(shown.output, "\x1b[1;1f\x1b[1;37;40mAnn|Marie|\x1b[0m");
  output::showText(t.kit, name, {.row = 2, .column = 1});
  EXPECT_EQ(t.line.sent, "\x1b[2;1f\x1b[1;37;40mAnn|Marie|\x1b[0m");
  EXPECT_EQ(t.ds.literalText, 0);
  EXPECT_EQ(t.ds.cursorColumn, 11);
}

TEST_F(TextOutput, colourOffSendsThePlainTextBetweenPositionAndReset) {
  t.ds.ansiColor = 0;
  output::showText(t.kit, output::Markup("Hi %^there^"),
                   {.fgColor = output::kLightRed, .row = 2, .column = 3});
  // The terminal still takes ANSI, so position and reset are sent; the markup, prefix included, is
  // removed.
  EXPECT_EQ(t.line.sent, "\x1b[2;3fHi there\x1b[0m");
}

TEST_F(TextOutput, nonAnsiTerminalGetsOnlyThePlainTextAndTheCursorStillAdvances) {
  t.ds.ansiTerminal = 0;
  output::showText(t.kit, output::Markup("Go ^now^"),
                   {.fgColor = output::kYellow, .row = 4, .column = 10});
  // Not even the position is sent, yet it is tracked as if it were: column 10 plus the 6
  // characters of "Go now" gives 16.
  EXPECT_EQ(t.line.sent, "Go now");
  EXPECT_EQ(t.ds.cursorRow, 4);
  EXPECT_EQ(t.ds.cursorColumn, 16);
}

struct PlaceCase {
  const char* name;
  int startRow;
  int startColumn;
  // A 0 here or in column asks for the tracked row or column instead.
  int row;
  int column;
  int centered;
  size_t length;
  int shownRow;
  int shownColumn;
  int columnAfter;
};

TEST_F(TextOutput, positionIsClampedCentredOrContinued) {
  // Centring starts at (80 - length) / 2 but not left of column 1: 10 characters give 35, while 79
  // and 80 give 0 and so 1. With 81 the given column is used. The column after is the start plus
  // the length, held at 80, so 10 characters from 75 end there and not at 85.
  const std::vector<PlaceCase> cases = {
      {"row beyond the window", 1, 1, 30, 5, 0, 3, 23, 5, 8},
      {"column 0 continues at the tracked column", 6, 12, 0, 0, 0, 4, 6, 12, 16},
      {"row 0 keeps the tracked row", 9, 1, 0, 20, 0, 1, 9, 20, 21},
      {"zero model turns into 1,1", 0, 0, 0, 0, 0, 2, 1, 1, 3},
      {"column beyond 80", 1, 1, 2, 95, 0, 2, 2, 80, 80},
      {"text past the right edge stops at 80", 1, 1, 3, 75, 0, 10, 3, 75, 80},
      {"centred 10 characters", 1, 1, 4, 1, 1, 10, 4, 35, 45},
      {"centred 78 characters", 1, 1, 4, 1, 1, 78, 4, 1, 79},
      {"centred 79 characters", 1, 1, 4, 1, 1, 79, 4, 1, 80},
      {"centred 80 characters", 1, 1, 4, 1, 1, 80, 4, 1, 80},
      {"centring ignored above 80 characters", 1, 1, 4, 7, 1, 81, 4, 7, 80},
  };
  for (const auto& c : cases) {
    t.ds.cursorRow = static_cast<int16_t>(c.startRow);
    t.ds.cursorColumn = static_cast<int16_t>(c.startColumn);
    output::ShownText shown = output::buildShowText(t.kit, std::string(c.length, 'x'),
                                                    {.fgColor = output::kLightGrey,
                                                     .row = c.row,
                                                     .column = c.column,
                                                     .centered = c.centered != 0});
    EXPECT_EQ(shown.row, c.shownRow) << c.name;
    EXPECT_EQ(shown.column, c.shownColumn) << c.name;
    // The f that ends the position sequence is the first one in the output, as the text is nothing
    // but x.
    EXPECT_EQ(shown.output.substr(0, shown.output.find('f') + 1),
              "\x1b[" + std::to_string(c.shownRow) + ";" + std::to_string(c.shownColumn) + "f")
        << c.name;
    EXPECT_EQ(t.ds.cursorRow, c.shownRow) << c.name;
    EXPECT_EQ(t.ds.cursorColumn, c.columnAfter) << c.name;
  }
}

TEST_F(TextOutput, bellGoesOnlyToTheCaller) {
  output::showText(t.kit, "Hey",
                   {.fgColor = output::kLightGrey, .bell = true, .row = 1, .column = 1});
  EXPECT_EQ(t.line.sent, "\x1b[1;1f\x1b[0;37;40mHey\x1b[0m\a");
  // The local screen gets the bell neither as a byte in the text nor as a call to ring it.
  EXPECT_EQ(t.console.written, "\x1b[1;1f\x1b[0;37;40mHey\x1b[0m");
  EXPECT_EQ(t.console.bells, 0);
}

TEST_F(TextOutput, localModeSendsNothingAndRingsNoBell) {
  t.ds.localMode = 1;
  output::showText(t.kit, "Hey",
                   {.fgColor = output::kLightGrey, .bell = true, .row = 1, .column = 1});
  EXPECT_EQ(t.line.sent, "");
  EXPECT_EQ(t.console.bells, 0);
  EXPECT_EQ(t.console.written, "\x1b[1;1f\x1b[0;37;40mHey\x1b[0m");
}

TEST_F(TextOutput, localDisplayOffShowsNothingLocally) {
  t.ds.screenDisplayOn = 0;
  output::showText(t.kit, "Hey", {.fgColor = output::kLightGrey, .row = 1, .column = 1});
  EXPECT_EQ(t.console.written, "");
  EXPECT_EQ(t.console.log, "{attr 15,0}");
  EXPECT_EQ(t.line.sent, "\x1b[1;1f\x1b[0;37;40mHey\x1b[0m");
}

TEST_F(TextOutput, literalTextLastsForOneCall) {
  t.ds.literalText = 1;
  output::showText(t.kit, output::Markup("{a{"),
                   {.fgColor = output::kLightGrey, .row = 1, .column = 1});
  EXPECT_EQ(t.ds.literalText, 0);
  // Emptied so that the next check sees the second call alone; the flag is 0 by then, and the same
  // text becomes a yellow span.
  t.line.sent.clear();
  output::showText(t.kit, output::Markup("{a{"),
                   {.fgColor = output::kLightGrey, .row = 1, .column = 1});
  EXPECT_EQ(t.line.sent, "\x1b[1;1f\x1b[0;37;40m\x1b[0m\x1b[1;33;40ma\x1b[0m\x1b[0;37;40m\x1b[0m");
}

TEST_F(TextOutput, buildShowTextSendsNothingAndKeepsLiteralText) {
  t.ds.literalText = 1;
  // Unlike showText, which sets the flag back to 0, building the text leaves it for the call that
  // shows it.
  output::buildShowText(t.kit, "x", {.fgColor = output::kLightGrey, .row = 1, .column = 1});
  EXPECT_EQ(t.ds.literalText, 1);
  EXPECT_EQ(t.line.sent, "");
  EXPECT_EQ(t.console.log, "");
}

TEST_F(TextOutput, newLineFlagEndsTheLineAfterTheText) {
  output::showText(t.kit, "ab",
                   {.fgColor = output::kLightGrey, .row = 5, .column = 10, .newLine = true});
  EXPECT_EQ(t.line.sent, "\x1b[5;10f\x1b[0;37;40mab\x1b[0m\r\n");
  EXPECT_EQ(t.ds.cursorRow, 6);
  EXPECT_EQ(t.ds.cursorColumn, 1);
  EXPECT_EQ(t.console.log, "{move 5,10}\x1b[5;10f\x1b[0;37;40mab\x1b[0m{nl}{attr 15,0}");
}

TEST_F(TextOutput, carrierLossWhileSendingRunsTheHandler) {
  t.line.carrier = false;
  bool handled = false;
  // The handler ends the call by throwing, and the exception has to get out through showText;
  // handled tells that it came from here.
  t.kit.carrierEventEnabled = true;
  t.kit.carrierHandler = [&] {
    handled = true;
    throw platform::ProgramEnd{0};
  };
  EXPECT_THROW(output::showText(t.kit, "x", {.fgColor = output::kLightGrey, .row = 1, .column = 1}),
               platform::ProgramEnd);
  EXPECT_TRUE(handled);
}

TEST_F(TextOutput, newLinesZeroDoesNothingAtAll) {
  t.ds.cursorRow = 5;
  t.ds.cursorColumn = 40;
  output::newLines(t.kit, 0);
  output::newLines(t.kit, -2);
  EXPECT_EQ(t.ds.cursorRow, 5);
  EXPECT_EQ(t.ds.cursorColumn, 40);
  EXPECT_EQ(t.line.sent, "");
  EXPECT_EQ(t.console.log, "");
}

TEST_F(TextOutput, newLinesPastTheBottomSendAnExtraLineEndEachStep) {
  // From row 22 the first step reaches row 23 with one line end; the other two start on the bottom
  // row and send two each, so 1 + 2 + 2 = 5. The local screen gets one for each step.
  t.ds.cursorRow = 22;
  t.ds.cursorColumn = 40;
  output::newLines(t.kit, 3);
  EXPECT_EQ(t.line.sent, "\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(t.console.log, "{nl}{nl}{nl}");
  EXPECT_EQ(t.ds.cursorRow, 23);
  EXPECT_EQ(t.ds.cursorColumn, 1);
}

TEST_F(TextOutput, newLinesAfterALoneEnterSendNoExtraLineEnd) {
  t.ds.cursorRow = 22;
  // With a lone carriage return as the last input the extra line ends are left out: from the same
  // row, three steps send three.
  t.ds.inputText = "\r";
  output::newLines(t.kit, 3);
  EXPECT_EQ(t.line.sent, "\r\n\r\n\r\n");
  EXPECT_EQ(t.ds.cursorRow, 23);
}

TEST_F(TextOutput, newLinesInLocalModeEndOnlyLocalLines) {
  t.ds.localMode = 1;
  t.line.opened = false;
  // On the bottom row a remote caller would get extra line ends; here the line gets nothing and
  // the console one for each step.
  t.ds.cursorRow = 23;
  output::newLines(t.kit, 2);
  EXPECT_EQ(t.line.sent, "");
  EXPECT_EQ(t.console.log, "{nl}{nl}");
  EXPECT_EQ(t.ds.cursorRow, 23);
}

}  // namespace
