/* exec_stamp FD PROGRAM ARGS...: writes the CLOCK_MONOTONIC time as "seconds nanoseconds" to
   descriptor FD, closes it and becomes PROGRAM in the same process. bench/run subtracts the
   stamp from the moment the caller reads the first byte, so the benchmark's own fork is not
   counted in the start-up time. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 127;
  int fd = atoi(argv[1]);
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  char text[48];
  int n = snprintf(text, sizeof text, "%lld %ld\n", (long long)t.tv_sec, t.tv_nsec);
  if (write(fd, text, (size_t)n) != n || close(fd) != 0) return 127;
  execv(argv[2], argv + 2);
  return 127;
}
