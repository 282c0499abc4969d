/* exec_stamp FD GO PROGRAM ARGS...: waits for one byte on descriptor GO (the caller's side is
   ready and about to sleep until the first byte), then writes the CLOCK_MONOTONIC time as
   "seconds nanoseconds" to descriptor FD, closes both and becomes PROGRAM in the same process.
   bench/run subtracts the stamp from the moment the caller reads the first byte, so neither
   the benchmark's own fork nor its work after it is counted in, or runs beside, the start. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) return 127;
  int fd = atoi(argv[1]);
  int go = atoi(argv[2]);
  char byte;
  if (read(go, &byte, 1) != 1 || close(go) != 0) return 127;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  char text[48];
  int n = snprintf(text, sizeof text, "%lld %ld\n", (long long)t.tv_sec, t.tv_nsec);
  if (write(fd, text, (size_t)n) != n || close(fd) != 0) return 127;
  execv(argv[3], argv + 3);
  return 127;
}
