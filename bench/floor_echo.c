/* The floors bench/run measures beside the door. No option: raw mode on standard input, each
   byte read there written to standard output. -d: raw mode on the device $COM1, each byte
   read there written back to it and then to standard output, the copy for the sysop's
   console. -s: one byte to standard output, then exit (the start-up floor); -d -s: the
   device $COM1 opened and one byte written to it (the start-up floor of a device line). */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int on_device = 0, start_only = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "-d") == 0) on_device = 1;
    if (strcmp(argv[i], "-s") == 0) start_only = 1;
  }
  const char* device = on_device ? getenv("COM1") : NULL;
  if (on_device && !device) return 1;
  if (start_only && !device) return write(1, "*", 1) == 1 ? 0 : 1;
  int line = device ? open(device, O_RDWR | O_NOCTTY) : 0;
  if (line < 0) return 1;
  if (start_only) return write(line, "*", 1) == 1 ? 0 : 1;
  struct termios mode;
  if (tcgetattr(line, &mode) == 0) {
    cfmakeraw(&mode);
    tcsetattr(line, TCSANOW, &mode);
  }
  char c;
  while (read(line, &c, 1) == 1) {
    if (write(device ? line : 1, &c, 1) != 1) return 1;
    if (device && write(1, &c, 1) != 1) return 1;
  }
  return 0;
}
