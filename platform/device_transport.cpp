#include "platform/device_transport.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/files.h"

namespace platform {

namespace {

// Bytes pass unchanged both ways, and nothing is read as a signal or flow-control character;
// speed and framing stay as the BBS set them.
void makeRaw(termios& mode, int flowControl) {
  mode.c_iflag &=
      ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
  mode.c_oflag &= ~OPOST;
  mode.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  mode.c_cflag |= CREAD;
  // Closing must never drop DTR: the caller stays connected for the BBS.
  mode.c_cflag &= ~HUPCL;
  if (flowControl == 2) mode.c_cflag |= CRTSCTS;
  // With O_NONBLOCK an empty read says EAGAIN only when VMIN is not 0.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
}

}  // namespace

std::unique_ptr<DeviceTransport> DeviceTransport::open(const std::string& path,
                                                       const std::string& operation,
                                                       int flowControl, LineWatch& watch) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw IoError(errno, operation, path);
  auto device = std::make_unique<DeviceTransport>(fd, watch);
  termios mode{};
  // Not a terminal at all (a FIFO): used as it is.
  if (tcgetattr(fd, &mode) != 0) return device;
  device->savedMode_ = mode;
  device->savedMode_.c_cflag &= ~HUPCL;
  device->hasSavedMode_ = true;
  makeRaw(mode, flowControl);
  if (tcsetattr(fd, TCSANOW, &mode) != 0) {
    const int error = errno;
    ::close(fd);
    throw IoError(error, operation, path);
  }
  // A pseudo-terminal has no modem lines; that is no failure.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &lines);
  return device;
}

void DeviceTransport::close() {
  if (hasSavedMode_) tcsetattr(inputFd(), TCSANOW, &savedMode_);
  ::close(inputFd());
}

}  // namespace platform
