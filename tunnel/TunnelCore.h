// Small helpers every tunnel worker stands on: the millisecond clock (with a
// speed factor for tests), the 64-to-32-bit fold, little-endian access, the
// spin lock and the socket profiles.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tunnel {

// Monotonic milliseconds. Every time-out and pause of the library goes through
// msClock/sleepMs, so a test can run the clock `scale` times faster than real
// time (the readings stay continuous across a change).
uint64_t msClock();
void sleepMs(uint32_t ms);
void setClockScale(uint32_t scale);
uint32_t clockScale();

// Low 32 bits of v plus low 32 bits of v / (2^32 - 1), 32-bit wrap-around.
inline uint32_t fold32(uint64_t v)
{
    return static_cast<uint32_t>(v) + static_cast<uint32_t>(v / 0xFFFFFFFFull);
}

inline uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t getU64(const uint8_t* p) { return getU32(p) | (static_cast<uint64_t>(getU32(p + 4)) << 32); }
inline void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void putU64(uint8_t* p, uint64_t v)
{
    putU32(p, static_cast<uint32_t>(v));
    putU32(p + 4, static_cast<uint32_t>(v >> 32));
}
// IPv4 addresses are kept in network byte order: the wire bytes a.b.c.d read
// as a native u32, exactly as the sockets want them.
inline uint32_t getNet32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void putNet32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A 32-bit flag taken by compare-exchange 0 -> 1 (pause between tries),
// released by storing 0.
class SpinLock {
public:
    explicit SpinLock(std::atomic<uint32_t>& flag, uint32_t pauseMs = 0) : m_flag(flag)
    {
        uint32_t expected = 0;
        while (!m_flag.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
            expected = 0;
            sleepMs(pauseMs);
        }
    }
    ~SpinLock() { m_flag.store(0, std::memory_order_release); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

private:
    std::atomic<uint32_t>& m_flag;
};

// Single-instance flag of a long-running worker: true when this caller took it.
inline bool takeInstanceFlag(std::atomic<uint32_t>& flag)
{
    uint32_t expected = 0;
    return flag.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
}

// Dotted form of an address in network byte order.
void formatIpv4(uint32_t netAddress, char out[16]);

// ---- sockets -----------------------------------------------------------------

// Outbound control socket towards addr:port (both network byte order):
// non-blocking, connect started. -1 on failure.
int openControlSocket(uint32_t netAddress, uint16_t netPort);
// Bound socket on addr:port (network byte order), non-blocking, not connected.
// `bufferBytes` > 0 sets SO_RCVBUF and SO_SNDBUF. -1 on failure.
int openBoundSocket(uint32_t netAddress, uint16_t netPort, int bufferBytes = 0);
// Starts a non-blocking connect; true when it is under way or done.
bool startConnect(int fd, uint32_t netAddress, uint16_t netPort);

enum class PeekResult { Data, Closed, Wait, Error };
// recv(MSG_PEEK) for up to n bytes. Data sets `got` (>= 1); Closed = 0 bytes;
// Wait = EAGAIN (and ENOTCONN when `notConnectedWaits`); Error otherwise.
PeekResult peekBytes(int fd, uint8_t* buf, size_t n, size_t& got, bool notConnectedWaits);
// Bytes waiting to be read (FIONREAD); 0 on error.
size_t pendingBytes(int fd);
// Reads exactly n bytes that are already pending; false on a short read.
bool readPending(int fd, uint8_t* buf, size_t n);
// One send of n bytes without SIGPIPE; true when all went out.
bool sendWhole(int fd, const uint8_t* buf, size_t n);
void shutdownSocket(int fd);
void closeSocket(int fd);  // shutdown + close; ignores -1

}  // namespace tunnel
