// Writing a whole buffer to a file descriptor.
#pragma once

#include <cstddef>

// Writes all n bytes, retrying short writes and writes interrupted by a signal.
// False on any other failure (the descriptor's errno is left as write set it).
// Async-signal-safe: only write(2) is called.
bool WriteAll(int fd, const void* bytes, size_t n);
