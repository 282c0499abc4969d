/* The floors bench/run measures beside the door. No option: raw mode on standard input, each
   byte read there written to standard output. -d: raw mode on the device $COM1, each byte
   read there written back to it and then to standard output, the copy for the sysop's
   console. -s: one byte to standard output, then exit (the start-up floor). */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* option = argc > 1 ? argv[1] : "";
  if (strcmp(option, "-s") == 0) return write(1, "*", 1) == 1 ? 0 : 1;
  const char* device = strcmp(option, "-d") == 0 ? getenv("COM1") : NULL;
  int line = device ? open(device, O_RDWR | O_NOCTTY) : 0;
  if (line < 0) return 1;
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
