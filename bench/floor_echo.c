/* The floors bench/run measures beside the door: the least a program can do to echo a key
   (raw mode on its standard input, one read and one write per byte) and, with any argument,
   to start and send a first byte. */
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  (void)argv;
  if (argc > 1) return write(1, "*", 1) == 1 ? 0 : 1;
  struct termios mode;
  if (tcgetattr(0, &mode) == 0) {
    cfmakeraw(&mode);
    tcsetattr(0, TCSANOW, &mode);
  }
  char c;
  while (read(0, &c, 1) == 1)
    if (write(1, &c, 1) != 1) return 1;
  return 0;
}
