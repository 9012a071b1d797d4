// The tunnel stream: data frames (one relay message each) and acknowledgements
// over the session's socket, the send ring of 128 unacknowledged frames, the
// resume after a broken connection, and the workers that keep it all running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tunnel/TunnelContext.h"

namespace tunnel {

constexpr size_t kFrameMaxLength = 4160;
constexpr size_t kFrameMaxMessage = 4156;
constexpr uint8_t kFrameData = 3;
constexpr uint8_t kFrameAck = 0;
constexpr uint32_t kSendRing = 128;

// Tunnel socket access (shared with the send thread).
std::shared_ptr<SharedSocket> tunnelSocket(TunnelContext& ctx);
bool hasTunnelSocket(TunnelContext& ctx);
void setTunnelSocket(TunnelContext& ctx, int fd);
// Shuts the socket down and lets go of it (closed when no thread holds it).
void dropTunnelSocket(TunnelContext& ctx);

// 1 when the message was queued for the send thread, else 0.
int queueTunnelMessage(TunnelContext& ctx, const uint8_t* message, size_t length);
// Queues messages in order with one wake-up; stops at the first that is empty
// or cannot be queued. The number queued.
struct MessageRef {
    const uint8_t* data;
    size_t length;
};
size_t queueTunnelMessages(TunnelContext& ctx, const MessageRef* messages, size_t count);
// The same for messages built in place: the filled buffers are moved into the
// queue (left empty). Buffers for them come from takeSpareBuffers, which fills
// those of the `count` that have no storage with buffers of sent messages.
size_t queueTunnelBuffers(TunnelContext& ctx, std::vector<uint8_t>* buffers, size_t count);
void takeSpareBuffers(TunnelContext& ctx, std::vector<uint8_t>* buffers, size_t count);
bool takeTunnelMessage(TunnelContext& ctx, std::vector<uint8_t>& out);

// The acknowledgements the receive side queues for the send thread: the one a
// data frame calls for (its failed send is a handling failure), the idle one
// and the ping. Each carries the received count as it is when queued.
enum class ControlKind { Count, Idle, Ping };
// False when a ping or an idle acknowledgement is already waiting (one of each
// at a time; no idle acknowledgement behind another frame).
bool queueControl(TunnelContext& ctx, ControlKind kind);

// Handles one complete received frame; false is a handling failure. The
// acknowledgement a data frame calls for waits for the send thread.
bool handleFrame(TunnelContext& ctx, const uint8_t* frame, size_t length);
// Runs until the connection breaks, goes silent or a frame fails. Its pings
// and idle acknowledgements wait for the send thread, which puts them out
// ahead of its data.
void receiveLoop(TunnelContext& ctx);
// Sends the frames from sequence r again on fd; false when r has no frame.
bool resendFrom(TunnelContext& ctx, int fd, uint32_t r);

bool openTunnel(TunnelContext& ctx);
bool resumeTunnel(TunnelContext& ctx);
bool waitSendIdle(TunnelContext& ctx);
void resetTunnel(TunnelContext& ctx);
// Clears the whole tunnel state (frees the send ring copies).
void clearTunnelState(TunnelContext& ctx);

void tunnelSendThread(TunnelContext& ctx);
void tunnelManagerThread(TunnelContext& ctx);
// The first call with a clock reading (now > 0) sets the start time, clears the
// outgoing queue and the tunnel state and publishes the tunnel event; later calls do
// nothing. Without a reading it keeps nothing and answers false, so the next start
// initialises again instead of leaving the manager waiting for an event.
bool initialiseWorkers(TunnelContext& ctx, uint64_t now);
// 1 when the workers are running, else 0.
int startWorkers(TunnelContext& ctx);

}  // namespace tunnel
