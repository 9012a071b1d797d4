#pragma once
// The service that owns one TCP connection: a new CTCPClientSocket for every
// connection attempt, its events logged and passed on to one receiver. Connected and
// closed events reach the receiver on the main thread (engine scheduler); received
// messages reach it at once on the socket's receive thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "core/ZRService.h"
#include "net/CTCPClientSocket.h"
#include "net/IClientSocketProxy.h"

class CBaseMessage;

class ZRClient : public ZRService, public IClientSocketEvent {
public:
    explicit ZRClient(ZRService* parent = nullptr);
    // The socket is normally released by appWillTerminate; one still present is
    // destroyed here (its pumps must not outlive their owner).
    ~ZRClient() override;

    void appWillTerminate() override { Shutdown(); }

    // Main thread. Drops the old socket without any event to either receiver, links the
    // receiver and starts a connect (3000 ms) to the dotted IPv4 host. True means only
    // that the connect is under way; the outcome arrives as OnConnected/OnDisconnected.
    bool Connect(IClientSocketProxy* receiver, const char* host, uint16_t port);
    // Any thread: queues the message (header and body) on the current socket; without a
    // socket it logs and drops it.
    void SendDataSafe(CBaseMessage* message);
    // appWillTerminate: children, receiver link, socket.
    void Shutdown();

    IClientSocketProxy* GetReceiver() const { return m_pReceiver.load(); }
    // Main thread: the listener of the open connection; null stops its events
    // reaching anyone while the connection stays open. Waits for a receive in
    // progress, so an old listener may be destroyed as soon as this returns.
    void SetReceiver(IClientSocketProxy* receiver);

    // IClientSocketEvent.
    void OnConnected(uint16_t socketId) override;
    bool OnDisconnected(uint16_t socketId, int32_t reason) override;
    bool OnReceive(uint16_t socketId, const uint8_t* bytes, int32_t length) override;

    // Any thread: the call runs on the main thread, and only while this client lives.
    void PostToMainThread(std::function<void(ZRClient*)> call);

    // The current socket; owned; null when none. Written on the main thread only.
    CTCPClientSocket* m_pClientSocket = nullptr;

private:
    void DestroySocket();

    std::atomic<IClientSocketProxy*> m_pReceiver{nullptr};
    // Held by the receive thread while it hands bytes to the listener.
    std::mutex m_receiveMutex;
    // Guards m_pClientSocket against senders on worker threads while it is replaced.
    std::mutex m_socketMutex;
    // Calls posted to the main thread check this before they touch the client.
    std::shared_ptr<ZRClient*> m_pAlive;
};
