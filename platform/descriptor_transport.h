#pragma once

#include <memory>
#include <string>

#include "platform/transport.h"

namespace platform {

// An inherited, already connected descriptor (a socket the BBS hands over), every byte
// passed as it is. The descriptor is the BBS's: closing leaves it open, in the mode it came in.
class DescriptorTransport : public StreamTransport {
 public:
  // Makes the descriptor non-blocking. Throws IoError naming `operation` and `name`.
  static std::unique_ptr<DescriptorTransport> take(int fd, const std::string& operation,
                                                   const std::string& name, LineWatch& watch);

  DescriptorTransport(int fd, int savedFlags, LineWatch& watch)
      : StreamTransport(fd, fd, watch, isSocket(fd)), savedFlags_(savedFlags) {}

  void close() override;

 private:
  int savedFlags_;
};

}  // namespace platform
