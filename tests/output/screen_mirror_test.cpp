#include "output/screen_mirror.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using output::ScreenMirror;

const std::string kEsc = "\x1b";

// What the mirror would paint of `bytes`, the cursor left at 1,1.
std::string repaintOf(const std::string& bytes) {
  ScreenMirror mirror;
  mirror.feed(bytes);
  return mirror.repaint(1, 1);
}

// The paint is normalised, not an echo: moves end in H where the door sent f, and a colour is
// given in full after a leading 0, so 1;33;44 comes back as 0;1;33;44.
struct MirrorCase {
  const char* name;
  std::string sent;
  std::string painted;  // the cells, before the closing reset and cursor position
};

void PrintTo(const MirrorCase& value, std::ostream* out) { *out << value.name; }

class ScreenMirrorPaints : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(ScreenMirrorPaints, theCellsTheDoorSentAndNothingElse) {
  EXPECT_EQ(repaintOf(GetParam().sent), GetParam().painted + kEsc + "[0m" + kEsc + "[1;1H");
}

INSTANTIATE_TEST_SUITE_P(
    , ScreenMirrorPaints,
    ::testing::Values(
        MirrorCase{"nothingOnACleanScreen", "", ""},
        MirrorCase{"textAtItsPlaceInItsColour",
                   kEsc + "[2;3f" + kEsc + "[1;33;44mAB" + kEsc + "[0m",
                   kEsc + "[2;3H" + kEsc + "[0;1;33;44mA" + "B"},
        // The blink form: bright light red, then blink added without a reset.
        MirrorCase{"blinkingBrightText", kEsc + "[5;1f" + kEsc + "[1;31;40m" + kEsc + "[5;31;40m> ",
                   kEsc + "[5;1H" + kEsc + "[0;1;5;31;40m>"},
        MirrorCase{"eraseDisplayForgetsEverything", kEsc + "[3;3fX" + kEsc + "[2J", ""},
        MirrorCase{"eraseLineFromTheCursor",
                   kEsc + "[4;1fABCD" + kEsc + "[4;3f" + kEsc + "[1;37;40m" + kEsc + "[0K",
                   kEsc + "[4;1H" + kEsc + "[0;37;40mAB"},
        MirrorCase{"backspaceBlanksTheLastEcho", kEsc + "[6;1fab\b \b",
                   kEsc + "[6;1H" + kEsc + "[0;37;40ma"},
        MirrorCase{"lineEndsAndAMoveRight", kEsc + "[1;1fA\r\nB" + kEsc + "[2CC",
                   kEsc + "[1;1H" + kEsc + "[0;37;40mA" + kEsc + "[2;1HB" + kEsc + "[2;4HC"},
        // Past the last text row the screen scrolls: the first row goes.
        MirrorCase{"scrollsAtTheBottomRow", kEsc + "[1;1fTop" + kEsc + "[23;1fLow\r\n",
                   kEsc + "[22;1H" + kEsc + "[0;37;40mLow"},
        // On a screen nothing was drawn on yet, blanks in another background still show.
        MirrorCase{"aColouredEraseOnACleanScreen", kEsc + "[5;78f" + kEsc + "[44m" + kEsc + "[0K",
                   kEsc + "[5;78H" + kEsc + "[0;37;44m   "},
        MirrorCase{"aColouredScrollOnACleanScreen", kEsc + "[23;1f" + kEsc + "[41m\r\n",
                   kEsc + "[23;1H" + kEsc + "[0;37;41m" + std::string(80, ' ')}),
    [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.name); });

TEST(ScreenMirror, aSequenceSplitBetweenTwoSendsIsReadWhole) {
  ScreenMirror whole, split;
  const std::string bytes = kEsc + "[12;40f" + kEsc + "[0;32;40mgreen";
  whole.feed(bytes);
  // The first four bytes are Esc, [, 1 and 2, so the cut falls inside the position sequence.
  split.feed(bytes.substr(0, 4));
  split.feed(bytes.substr(4));
  EXPECT_EQ(split.repaint(12, 45), whole.repaint(12, 45));
  EXPECT_NE(whole.repaint(12, 45).find("green"), std::string::npos);
}

TEST(ScreenMirror, itsRepaintPaintsTheSameScreenAgain) {
  ScreenMirror first;
  // Blanks on background 47 are visible cells, and Z sits in the last column of the last text row.
  first.feed(kEsc + "[1;1f" + kEsc + "[0;30;47m" + std::string(80, ' ') + kEsc + "[5;10f" + kEsc +
             "[1;33;41m" + kEsc + "[5;33;41mNEWS" + kEsc + "[0m" + kEsc + "[23;80fZ");
  ScreenMirror second;
  second.feed(first.repaint(7, 7));
  EXPECT_EQ(second.repaint(7, 7), first.repaint(7, 7));
}

// As the sysop's chat keeps the screen before it and puts it back: from a screen nothing was
// drawn on yet, and from a drawn one.
TEST(ScreenMirror, aCopyKeepsTheScreenAsItWasAndPutsItBack) {
  const std::string clean = ScreenMirror().repaint(1, 1);
  ScreenMirror mirror;
  const ScreenMirror blank = mirror;
  mirror.feed(kEsc + "[3;5fchat");
  const std::string drawn = mirror.repaint(1, 1);
  EXPECT_NE(drawn, clean);
  EXPECT_EQ(blank.repaint(1, 1), clean);
  const ScreenMirror kept = mirror;
  mirror.feed(kEsc + "[2J" + kEsc + "[1;1fother");
  mirror = kept;
  EXPECT_EQ(mirror.repaint(1, 1), drawn);
  mirror = blank;
  EXPECT_EQ(mirror.repaint(1, 1), clean);
}

}  // namespace
