/*
 * Loops over write(2), moving past what each call accepted; a return of 0 counts as failure,
 * preventing an endless loop.
 */
#include "os/WriteAll.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

bool WriteAll(int fd, const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
