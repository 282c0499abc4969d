#include "platform/telnet_filter.h"

#include <algorithm>
#include <utility>

namespace platform {

TelnetFilter::TelnetFilter(std::unique_ptr<Transport> inner, Negotiation negotiation,
                           TelnetSession& session)
    : inner_(std::move(inner)),
      negotiates_(negotiation == Negotiation::kByTheDoor),
      session_(session) {}

void TelnetFilter::begin() {
  inner_->begin();
  const bool sameStream = session_.fd == inner_->inputFd();
  // Opened again on the same socket: the caller has answered already, and the decoder keeps
  // its place in the stream.
  if (sameStream && (!negotiates_ || session_.codec.started())) return;
  session_.codec.reset();
  session_.fd = inner_->inputFd();
  if (negotiates_) inner_->send(session_.codec.start());
}

Receipt TelnetFilter::receive(char* into, size_t room, bool polled) {
  Receipt receipt = inner_->receive(into, room, polled);
  if (receipt.outcome != ReadOutcome::kData) return receipt;
  const TelnetDecoded decoded = session_.codec.feed(std::string_view(into, receipt.kept));
  // Decoding never makes more bytes than it was given, so the data still fits.
  std::copy(decoded.data.begin(), decoded.data.end(), into);
  receipt.kept = decoded.data.size();
  if (negotiates_) inner_->send(decoded.replies);
  return receipt;
}

void TelnetFilter::send(std::string_view bytes) { inner_->send(TelnetCodec::encode(bytes)); }

}  // namespace platform
