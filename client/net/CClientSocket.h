#pragma once
// The connection base: address, state, owner and the two pump threads of one TCP
// connection, and the interface through which a connection reports to its owner.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CBaseMessage;
class CMsgBody;

// What a socket reports to its owner. Events are raised on the thread that detects
// them; the owner moves them to the main thread.
class IClientSocketEvent {
public:
    virtual ~IClientSocketEvent() = default;
    // Receive thread: the connection is up.
    virtual void OnConnected(uint16_t socketId) = 0;
    // Receive, send or calling thread: the connection is gone (reason 0, 1 or 2).
    virtual bool OnDisconnected(uint16_t socketId, int32_t reason) = 0;
    // Receive thread: one complete message; the bytes are valid during the call only.
    virtual bool OnReceive(uint16_t socketId, const uint8_t* bytes, int32_t length) = 0;
};

// Close reasons.
enum : int32_t {
    kCloseNetworkError = 0,  // receive or send failed, or no network adapter is up
    kCloseConnectTimeout = 1,
    kCloseClosed = 2,        // closed by the peer, locally, or for hostile input
};

// Connection states.
enum : int32_t {
    kSocketIdle = 0,
    kSocketConnected = 1,
    kSocketConnecting = 2,
    kSocketConnectTimedOut = 3,
    kSocketConnectFailed = 4,
};

class CClientSocket {
public:
    CClientSocket();
    virtual ~CClientSocket();
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    virtual bool Create() = 0;
    virtual void Close(bool notify) = 0;
    virtual bool Connect(uint32_t timeoutMs) = 0;
    virtual bool SendMessage(int32_t id, const uint64_t* objectId, const CMsgBody* body) = 0;
    virtual bool SendBuffer(const CBaseMessage* message) = 0;
    virtual bool SendString(const std::string& bytes) = 0;
    virtual bool SendData(const uint8_t* bytes, uint32_t length) = 0;
    virtual void NotifyConnected() = 0;
    virtual bool NotifyClosed(int32_t reason) = 0;
    virtual bool NotifyData(const uint8_t* bytes, int32_t length) = 0;
    virtual void RecvPump() = 0;
    virtual void SendPump() = 0;

    // Stores the host text and parses it as a dotted IPv4 address (INADDR_NONE when it is
    // not one; callers resolve names beforehand).
    void SetHost(const std::string& host);
    const std::string& GetHost() const { return m_strHost; }
    uint32_t GetAddress() const { return m_nAddress; }  // network byte order
    void SetPort(uint16_t port) { m_nPort = port; }
    uint16_t GetPort() const { return m_nPort; }
    uint16_t GetSocketId() const { return m_nSocketId; }
    void SetOwner(IClientSocketEvent* owner) { m_pOwner.store(owner); }
    IClientSocketEvent* GetOwner() const { return m_pOwner.load(); }
    int32_t GetState() const { return m_nState.load(); }
    const std::vector<uint32_t>& GetAdapterIndexes() const { return m_vecAdapterIndexes; }

    // The owner refuses the input of this connection as hostile (called from the owner's
    // OnReceive on the receive thread): the connection is closed with reason 2.
    void RefuseInput() { m_bInputRefused.store(true); }

    // Adapter list and status, replaceable by tests (nullptr restores the system's).
    struct AdapterProbe {
        std::vector<uint32_t> (*listIndexes)();  // interface indexes of the machine's adapters
        bool (*isUp)(uint32_t index);            // the adapter exists and is operational
    };
    static void SetAdapterProbe(const AdapterProbe* probe);
    // Restarts the process-wide adapter check clock (tests).
    static void ResetAdapterCheck();

protected:
    // True when no adapter of this socket is up; runs at most once per 2000 ms per process.
    bool AdaptersLost();
    void StartThreads();
    void StopThreads();

    std::atomic<int32_t> m_nState{kSocketIdle};
    std::string m_strHost;
    uint32_t m_nAddress = 0;
    uint16_t m_nPort = 0;
    uint16_t m_nSocketId = 0;
    std::atomic<IClientSocketEvent*> m_pOwner{nullptr};
    std::vector<uint32_t> m_vecAdapterIndexes;
    std::thread m_recvThread;
    std::thread m_sendThread;
    std::atomic<bool> m_bStop{true};
    std::atomic<bool> m_bThreadsStarted{false};
    std::mutex m_sendMutex;
    std::atomic<bool> m_bInputRefused{false};
};
