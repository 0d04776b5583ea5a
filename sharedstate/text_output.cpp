/*
 * Writes bytes to a descriptor until all are out, directly or after line-end conversion in a small
 * stack buffer.
 */
#include "text_output.h"

#include <unistd.h>

#include <cerrno>

namespace orv::shm {

bool WriteAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool WriteTextMode(int fd, const char* text, std::size_t n) {
  char out[1024];
  std::size_t used = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // One character can become two bytes, so the buffer is flushed once fewer than two are free.
    if (used + 2 > sizeof out) {
      if (!WriteAll(fd, out, used)) return false;
      used = 0;
    }
    if (text[i] == '\n') out[used++] = '\r';
    out[used++] = text[i];
  }
  return WriteAll(fd, out, used);
}

}  // namespace orv::shm
