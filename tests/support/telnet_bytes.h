#pragma once

// Telnet protocol bytes as text, so that test cases read as what goes over the wire.

#include <string>

namespace testing_support::telnet {

const std::string kIac = "\xff";
const std::string kDont = kIac + "\xfe";
const std::string kDo = kIac + "\xfd";
const std::string kWont = kIac + "\xfc";
const std::string kWill = kIac + "\xfb";
const std::string kSb = kIac + "\xfa";
const std::string kSe = kIac + "\xf0";
const std::string kNop = kIac + "\xf1";
const std::string kAreYouThere = kIac + "\xf6";
const std::string kBinary("\x00", 1);
const std::string kEcho = "\x01";
const std::string kSga = "\x03";
const std::string kTimingMark = "\x06";
const std::string kTerminalType = "\x18";
const std::string kWindowSize = "\x1f";
const std::string kNul("\x00", 1);

// The door's opening: it will echo, will suppress go-aheads, will send and asks to receive
// 8-bit bytes.
const std::string kOpening = kWill + kEcho + kWill + kSga + kWill + kBinary + kDo + kBinary;

}  // namespace testing_support::telnet
