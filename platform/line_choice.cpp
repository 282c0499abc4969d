#include "platform/line_choice.h"

#include <fcntl.h>

#include <cerrno>
#include <string_view>

#include "platform/descriptor.h"
#include "platform/descriptor_transport.h"
#include "platform/device_transport.h"
#include "platform/files.h"
#include "platform/standard_io_transport.h"

namespace platform {

namespace {

using Choice = LineChoice;

// The N of "fd:N" or "telnet:N" when it is all digits; -1 otherwise.
int descriptorNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return -1;
  int fd = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    fd = fd * 10 + (c - '0');
  }
  return fd;
}

// The COMn values that name an inherited descriptor, and what runs over it.
struct DescriptorPrefix {
  std::string_view prefix;
  Choice::Telnet telnet;
};
constexpr DescriptorPrefix kDescriptorPrefixes[] = {
    {"fd:", Choice::Telnet::kNone},
    {"telnet:", Choice::Telnet::kByTheDoor},
};

Choice fromHanded(const HandedLine& line) {
  // A handle that names no inherited descriptor (-1 among them) means the caller is on the
  // door's own standard input and output, and so do 0, 1 and 2, which are those.
  if (line.kind == HandedLine::Kind::kStandardIo || line.fd <= 2) return {};
  Choice choice;
  choice.transport = Choice::Transport::kDescriptor;
  choice.telnet = line.kind == HandedLine::Kind::kTelnetNegotiated ? Choice::Telnet::kDoneByTheBbs
                                                                   : Choice::Telnet::kNone;
  choice.fd = line.fd;
  choice.handed = true;
  choice.name = "descriptor " + std::to_string(line.fd);
  return choice;
}

Choice fromSetting(const std::string& value) {
  if (value == "stdio") return {};
  for (const DescriptorPrefix& kind : kDescriptorPrefixes) {
    if (!value.starts_with(kind.prefix)) continue;
    const int fd = descriptorNumber(std::string_view(value).substr(kind.prefix.size()));
    Choice choice;
    choice.transport = fd < 0 ? Choice::Transport::kMalformed : Choice::Transport::kDescriptor;
    choice.telnet = kind.telnet;
    choice.fd = fd;
    choice.name = value;
    return choice;
  }
  Choice choice;
  choice.transport = Choice::Transport::kDevice;
  choice.path = choice.name = value;
  return choice;
}

// Every descriptor the door opens itself is close-on-exec, so one without that flag came
// from the BBS.
bool inheritedDescriptor(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  return flags >= 0 && (flags & FD_CLOEXEC) == 0;
}

std::unique_ptr<Transport> openPlain(const LineChoice& choice, const std::string& operation,
                                     const TransportContext& context) {
  switch (choice.transport) {
    case Choice::Transport::kStandardIo:
      return std::make_unique<StandardIoTransport>(context.terminal, context.watch);
    case Choice::Transport::kDevice:
      return DeviceTransport::open(choice.path, operation, context.flowControl, context.watch);
    case Choice::Transport::kDescriptor:
      return DescriptorTransport::take(choice.fd, operation, choice.name, context.watch);
    case Choice::Transport::kMalformed:
      break;
  }
  throw IoError(EINVAL, operation, choice.name);
}

}  // namespace

HandedLine handedLineFor(int commType, int handle, bool localLogon) {
  using Kind = HandedLine::Kind;
  if (localLogon) return {Kind::kStandardIo, -1, true};
  if (commType == kCommLocal) return {Kind::kStandardIo, -1};
  if (commType == kCommTelnet) return {Kind::kTelnetNegotiated, handle};
  return {Kind::kDescriptor, handle};
}

LineChoice chooseLine(const std::optional<std::string>& comSetting,
                      const std::optional<HandedLine>& handed) {
  const bool unset = !comSetting || comSetting->empty();
  if (handed && (unset || handed->overridesPorts)) return fromHanded(*handed);
  return unset ? LineChoice{} : fromSetting(*comSetting);
}

std::unique_ptr<Transport> openTransport(const LineChoice& choice, const std::string& operation,
                                         const TransportContext& context) {
  if (choice.handed && !inheritedDescriptor(choice.fd))
    return openTransport(LineChoice{}, operation, context);
  // A regular file or a pipe would be written into and read as keys: refused before either.
  if (choice.handed && !isSocketOrTerminal(choice.fd)) throw DamagedHandle(choice.fd);
  auto plain = openPlain(choice, choice.handed ? "open the drop file's line" : operation, context);
  if (choice.telnet == Choice::Telnet::kNone) {
    context.telnet.fd = -1;
    return plain;
  }
  const auto negotiation = choice.telnet == Choice::Telnet::kByTheDoor
                               ? TelnetFilter::Negotiation::kByTheDoor
                               : TelnetFilter::Negotiation::kDoneByTheBbs;
  return std::make_unique<TelnetFilter>(std::move(plain), negotiation, context.telnet);
}

}  // namespace platform
