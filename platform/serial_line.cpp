// Placeholder until the real driver lands.
#include "platform/serial_line.h"

namespace platform {

SerialLine::SerialLine(Environment& environment, Terminal& terminal)
    : environment_(environment), terminal_(terminal) {}
SerialLine::~SerialLine() = default;
void SerialLine::open(int port, int, int, int, long, int) { open_ = port != 0; }
void SerialLine::close() { open_ = false; }
bool SerialLine::isOpen() const { return open_; }
bool SerialLine::usesStandardIo() const { return true; }
void SerialLine::flushInput() {}
bool SerialLine::dataWaiting() { return false; }
int SerialLine::readChar() { return 0; }
bool SerialLine::carrierLost() { return false; }
void SerialLine::sendString(std::string_view) {}
bool SerialLine::carrierEventRaised() const { return raised_; }
int SerialLine::pollFd() const { return -1; }

}  // namespace platform
