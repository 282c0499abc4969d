#pragma once

#include <memory>

#include "platform/telnet_codec.h"
#include "platform/transport.h"

namespace platform {

// Where a telnet stream stands, kept by the line while it is closed and opened again on the
// same socket, so that the caller is not asked again and a sequence cut by the close still
// decodes.
struct TelnetSession {
  TelnetCodec codec;
  // The descriptor the codec's state belongs to; -1 for none.
  int fd = -1;
};

// Telnet over any byte stream: commands are taken out of what arrives and 255 is sent
// doubled. A door that negotiates itself asks for 8-bit bytes and its own echo and answers
// the caller's negotiation; on a stream the BBS negotiated already it says nothing, since an
// answer of its own could undo what the BBS agreed.
class TelnetFilter : public Transport {
 public:
  enum class Negotiation { kByTheDoor, kDoneByTheBbs };

  TelnetFilter(std::unique_ptr<Transport> inner, Negotiation negotiation, TelnetSession& session);

  int inputFd() const override { return inner_->inputFd(); }
  int outputFd() const override { return inner_->outputFd(); }
  void begin() override;
  Receipt receive(char* into, size_t room, bool polled) override;
  void send(std::string_view bytes) override;
  void close() override { inner_->close(); }
  bool usesStandardIo() const override { return inner_->usesStandardIo(); }
  bool isDevice() const override { return inner_->isDevice(); }
  bool refreshesWhenIdle() const override { return inner_->refreshesWhenIdle(); }

 private:
  std::unique_ptr<Transport> inner_;
  bool negotiates_;
  TelnetSession& session_;
};

}  // namespace platform
