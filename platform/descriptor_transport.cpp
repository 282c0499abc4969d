#include "platform/descriptor_transport.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files.h"

namespace platform {

std::unique_ptr<DescriptorTransport> DescriptorTransport::take(int fd, const std::string& operation,
                                                               const std::string& name,
                                                               LineWatch& watch) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) throw IoError(errno, operation, name);
  // A blocking descriptor would let one write wait on a caller who stops reading for ever.
  if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) throw IoError(errno, operation, name);
  return std::make_unique<DescriptorTransport>(fd, flags, watch);
}

void DescriptorTransport::close() { ::fcntl(inputFd(), F_SETFL, savedFlags_); }

}  // namespace platform
