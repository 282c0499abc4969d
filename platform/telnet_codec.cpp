#include "platform/telnet_codec.h"

#include <initializer_list>

namespace platform {

namespace {

constexpr unsigned char kCr = '\r';
constexpr unsigned char kLf = '\n';
constexpr unsigned char kNul = 0;

// What the door does itself: it echoes, it never sends go-aheads, and it sends 8-bit bytes.
bool supportedHere(unsigned char option) {
  return option == TelnetCodec::kEcho || option == TelnetCodec::kSuppressGoAhead ||
         option == TelnetCodec::kBinary;
}

// What the caller may do: send 8-bit bytes and leave out go-aheads. The caller's own echo is
// refused, since the door echoes and two echoes would double every key.
bool supportedThere(unsigned char option) {
  return option == TelnetCodec::kBinary || option == TelnetCodec::kSuppressGoAhead;
}

void appendCommand(std::string& out, unsigned char verb, unsigned char option) {
  out += static_cast<char>(TelnetCodec::kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

void TelnetCodec::reset() { *this = TelnetCodec(); }

std::string TelnetCodec::start() {
  std::string offers;
  for (unsigned char option : {kEcho, kSuppressGoAhead, kBinary}) {
    here_[option] = Side::kAsked;
    appendCommand(offers, kWill, option);
  }
  there_[kBinary] = Side::kAsked;
  appendCommand(offers, kDo, kBinary);
  started_ = true;
  return offers;
}

TelnetDecoded TelnetCodec::feed(std::string_view received) {
  TelnetDecoded out;
  out.data.reserve(received.size());
  for (char c : received) step(static_cast<unsigned char>(c), out);
  return out;
}

void TelnetCodec::step(unsigned char byte, TelnetDecoded& out) {
  switch (state_) {
    case State::kData:
      data(byte, out);
      break;
    case State::kCommand:
      command(byte, out);
      break;
    case State::kOption:
      state_ = State::kData;
      negotiate(verb_, byte, out.replies);
      break;
    case State::kSub:
      // The payload is not kept: the door uses no subnegotiation.
      if (byte == kIac) state_ = State::kSubCommand;
      break;
    case State::kSubCommand:
      if (byte == kSe)
        state_ = State::kData;
      else if (byte == kIac)
        state_ = State::kSub;  // a 255 inside the payload
      else
        // A subnegotiation cut short by another command: that command counts.
        command(byte, out);
      break;
  }
}

void TelnetCodec::data(unsigned char byte, TelnetDecoded& out) {
  if (byte == kIac) {
    state_ = State::kCommand;
    return;
  }
  // CR NUL and CR LF are how a telnet client sends Enter; the second byte is not a key. A
  // command between them does not change that, so afterCr_ outlives it.
  if (afterCr_) {
    afterCr_ = false;
    if (byte == kNul || byte == kLf) return;
  }
  out.data += static_cast<char>(byte);
  afterCr_ = byte == kCr;
}

void TelnetCodec::command(unsigned char byte, TelnetDecoded& out) {
  state_ = State::kData;
  if (byte == kIac) {
    afterCr_ = false;
    out.data += static_cast<char>(kIac);
  } else if (byte >= kWill) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSub;
  }
  // Every other command (NOP, go-ahead, are-you-there, interrupt, break, ...) carries nothing
  // for a door and is dropped.
}

void TelnetCodec::negotiate(unsigned char verb, unsigned char option, std::string& replies) {
  const bool ourSide = verb == kDo || verb == kDont;
  const bool enable = verb == kWill || verb == kDo;
  Side& side = ourSide ? here_[option] : there_[option];
  const unsigned char yes = ourSide ? kWill : kDo;
  const unsigned char no = ourSide ? kWont : kDont;
  if (enable) {
    switch (side) {
      case Side::kAsked:
        side = Side::kYes;  // the answer to our own request
        break;
      case Side::kNo:
        if (ourSide ? supportedHere(option) : supportedThere(option)) {
          side = Side::kYes;
          appendCommand(replies, yes, option);
        } else {
          side = Side::kRefused;
          appendCommand(replies, no, option);
        }
        break;
      case Side::kYes:
      case Side::kRefused:
        break;
    }
  } else {
    switch (side) {
      case Side::kYes:
        side = Side::kNo;
        appendCommand(replies, no, option);
        break;
      case Side::kAsked:
        side = Side::kNo;  // our request refused
        break;
      case Side::kNo:
      case Side::kRefused:
        break;
    }
  }
}

std::string TelnetCodec::encode(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (char c : data) {
    out += c;
    if (static_cast<unsigned char>(c) == kIac) out += c;
  }
  return out;
}

}  // namespace platform
