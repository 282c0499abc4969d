#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// What one batch of received bytes holds once the telnet layer is taken off.
struct TelnetDecoded {
  std::string data;     // the caller's bytes, each Enter as a single CR
  std::string replies;  // answers to the caller's negotiation, to be sent back as they are
};

// The small part of telnet a door needs on a raw socket. Received bytes are fed as they come;
// commands and option negotiation never reach the data, and Enter (CR NUL, CR LF or CR alone)
// comes out as one CR. Nothing is kept between feeds but the state, so a sequence split
// across reads decodes as if it had come whole, and a subnegotiation that never ends costs
// no memory, only the bytes it hides.
class TelnetCodec {
 public:
  static constexpr unsigned char kSe = 240;
  static constexpr unsigned char kSb = 250;
  static constexpr unsigned char kWill = 251;
  static constexpr unsigned char kWont = 252;
  static constexpr unsigned char kDo = 253;
  static constexpr unsigned char kDont = 254;
  static constexpr unsigned char kIac = 255;

  static constexpr unsigned char kBinary = 0;
  static constexpr unsigned char kEcho = 1;
  static constexpr unsigned char kSuppressGoAhead = 3;

  // Forgets every negotiation and any sequence half received.
  void reset();
  // The door's opening: it echoes what the caller types, sends no go-aheads, and sends and
  // receives 8-bit bytes. Marks those options as asked for, so the agreements are not
  // answered again.
  std::string start();
  bool started() const { return started_; }

  TelnetDecoded feed(std::string_view received);
  // A data byte 255 is doubled, so that the caller does not read it as a command.
  static std::string encode(std::string_view data);

  // Whether an option is in force on the door's side (it said WILL and was told DO) or on
  // the caller's side (the door said DO and was told WILL).
  bool enabledHere(unsigned char option) const { return here_[option] == Side::kYes; }
  bool enabledThere(unsigned char option) const { return there_[option] == Side::kYes; }

 private:
  enum class State : uint8_t { kData, kCommand, kOption, kSub, kSubCommand };
  // One side of one option. kAsked: we sent our request and wait for the answer, which is
  // then taken without a reply. kRefused: the other side asked and we said no once; asking
  // again gets no second no, so a peer that keeps asking cannot start a loop.
  enum class Side : uint8_t { kNo, kYes, kAsked, kRefused };

  void step(unsigned char byte, TelnetDecoded& out);
  void data(unsigned char byte, TelnetDecoded& out);
  void command(unsigned char byte, TelnetDecoded& out);
  void negotiate(unsigned char verb, unsigned char option, std::string& replies);

  State state_ = State::kData;
  unsigned char verb_ = 0;
  bool afterCr_ = false;
  bool started_ = false;
  std::array<Side, 256> here_{};
  std::array<Side, 256> there_{};
};

}  // namespace platform
