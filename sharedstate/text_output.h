#pragma once

#include <cstddef>

namespace orv::shm {

// Writes all n bytes, going on after interruptions. False on a write error.
bool WriteAll(int fd, const char* data, std::size_t n);

// Writes text in text mode (every LF goes out as CR LF) through a stack
// buffer, so that no allocation happens. False on a write error.
bool WriteTextMode(int fd, const char* text, std::size_t n);

}  // namespace orv::shm
