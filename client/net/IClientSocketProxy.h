#pragma once
// The receiver behind a connection (in practice a ZRMsgDispatcher).
#include <cstdint>

class IClientSocketProxy {
public:
    // Main thread.
    virtual void OnConnected() = 0;
    // Main thread.
    virtual void OnDisconnected(uint8_t reason) = 0;
    // Receive thread of the socket: one complete message, valid during the call only.
    // False refuses the input as hostile; the connection is then closed with reason 2.
    virtual bool OnReceive(const uint8_t* bytes, uint32_t length) = 0;
    virtual ~IClientSocketProxy() = default;
};
