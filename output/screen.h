#pragma once

namespace output {

// The caller's screen: 80 columns; rows 1 to 23 hold the text, rows 24 and 25 the sysop's
// status line on the local screen.
inline constexpr int kScreenColumns = 80;
inline constexpr int kLastTextRow = 23;
inline constexpr int kStatusTopRow = 24;
inline constexpr int kScreenRows = 25;

// The PC's sixteen colours, by their numbers in the colour attribute.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

}  // namespace output
