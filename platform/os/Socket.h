// TCP sockets for the client's connections: non-blocking IPv4 stream sockets, a
// zero-time-out readiness test, sends that never raise SIGPIPE, and the
// adapter checks the connection pumps make. Handles are plain descriptors, -1 for none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/SystemInfo.h"

namespace os {

constexpr int kNoSocket = -1;
// The "none" address: no connect reaches it (0 would mean this machine).
constexpr uint32_t kNoAddress = 0xFFFFFFFFu;

// A dotted IPv4 text in network byte order; kNoAddress for anything else.
uint32_t ParseIPv4(const std::string& text);

// A non-blocking TCP socket with Nagle's delay off, closed on exec; -1 on failure.
int OpenTcpSocket();
// Starts a connect to the address (network order) and port (host order): true when
// it completed or is in progress, false when it failed at once.
bool StartConnect(int fd, uint32_t address, uint16_t port);

enum PollEvents : int { kPollIn = 1, kPollOut = 2, kPollError = 4, kPollHangUp = 8 };
// Zero-time-out readiness test: the events that hold now (0 when none or on error).
int PollNow(int fd, int events);
// Whether a connect in progress has succeeded, given PollNow's result for kPollOut
// (writable alone also means "failed": only the socket's error tells them apart).
bool ConnectSucceeded(int fd, int polled);

// Results below zero of Receive and Send.
constexpr long kIoWouldBlock = -1;  // nothing now (also an interrupted call)
constexpr long kIoFailed = -2;
// Bytes read, 0 when the peer closed, or one of the results above.
long Receive(int fd, void* buffer, size_t size);
// Bytes sent or one of the results above; never raises SIGPIPE.
long Send(int fd, const void* bytes, size_t size);

// Ends both directions (a pump blocked on the socket wakes up), then closes.
void ShutdownSocket(int fd);
void CloseSocket(int fd);

// The interface indexes of this machine's network adapters (loopback and tunnels
// left out, os::IsNetworkAdapter), and whether one is up and running.
std::vector<uint32_t> AdapterIndexes();
bool AdapterUp(uint32_t index);
// The interface records AdapterIndexes reads: the system's list, or for tests a
// chosen part of it (nullptr restores the system's).
void SetAdapterRecordSource(std::vector<AdapterInfo> (*source)());

}  // namespace os
