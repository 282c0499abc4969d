/*
 * Reads and writes a line's bytes unchanged; a send that does not finish is reported to the watch,
 * whose lineGone() is asked before each later send.
 */
#include "platform/transport.h"

#include "platform/line.h"

namespace platform {

Receipt StreamTransport::receive(char* into, size_t room, bool polled) {
  Receipt receipt;
  receipt.outcome = polled ? readReady(inputFd_, into, room, receipt.taken)
                           : readAvailable(inputFd_, into, room, receipt.taken);
  // Nothing is filtered out here, so every byte read is the caller's data.
  receipt.kept = receipt.taken;
  return receipt;
}

void StreamTransport::send(std::string_view bytes) {
  if (watch_.lineGone() || bytes.empty()) return;
  const WriteOutcome outcome = writeAll(
      outputFd_, bytes, [this] { return watch_.stopSending(); }, kStalledLineSeconds * 1000LL,
      [this] { return watch_.nowMs(); }, socket_);
  if (outcome != WriteOutcome::kWritten) watch_.sendFailed();
}

}  // namespace platform
