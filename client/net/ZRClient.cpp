#include "net/ZRClient.h"

#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "messages/CBaseMessage.h"

namespace {
// Source path of this service's log lines.
const char* const kLogSource = "Classes/ZR/Client/ZRClient";
}  // namespace

ZRClient::ZRClient(ZRService* parent) : ZRService(parent), m_pAlive(std::make_shared<ZRClient*>(this))
{
    // Socket start-up needs nothing on this platform; SIGPIPE is avoided per send.
}

ZRClient::~ZRClient()
{
    m_pAlive.reset();
    // A socket left behind would keep calling into this object from its pumps.
    std::lock_guard<std::mutex> lock(m_socketMutex);
    m_pReceiver.store(nullptr);
    DestroySocket();
}

void ZRClient::DestroySocket()
{
    // Joining its pumps inside the destructor: never on one of them (they never come here).
    delete m_pClientSocket;
    m_pClientSocket = nullptr;
}

bool ZRClient::Connect(IClientSocketProxy* receiver, const char* host, uint16_t port)
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    m_pReceiver.store(nullptr);
    DestroySocket();  // its last close event goes nowhere
    m_pReceiver.store(receiver);

    m_pClientSocket = new CTCPClientSocket();
    m_pClientSocket->SetOwner(this);
    m_pClientSocket->SetHost(host ? host : "");
    m_pClientSocket->SetPort(port);
    if (!m_pClientSocket->Create())
        return false;
    return m_pClientSocket->Connect(3000);
}

void ZRClient::SendDataSafe(CBaseMessage* message)
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (m_pClientSocket == nullptr) {
        cocos2d::log("%s", "ZRClient::SendDataSafe: m_pClientSocket为空！");
        return;
    }
    m_pClientSocket->SendBuffer(message);
}

void ZRClient::Shutdown()
{
    ZRService::appWillTerminate();
    std::lock_guard<std::mutex> lock(m_socketMutex);
    m_pReceiver.store(nullptr);
    DestroySocket();
}

void ZRClient::PostToMainThread(std::function<void(ZRClient*)> call)
{
    std::weak_ptr<ZRClient*> alive = m_pAlive;
    // Without a director (or with one going) the call is dropped.
    cocos2d::Director::postToMainThread([alive, call = std::move(call)] {
        if (std::shared_ptr<ZRClient*> self = alive.lock())
            call(*self);
    });
}

void ZRClient::OnConnected(uint16_t socketId)
{
    if (socketId != 0 || m_pReceiver.load() == nullptr)
        return;
    // The log line comes first, so whoever gets the event finds the line already
    // written. The link is looked up when the call runs: a receiver replaced in the
    // meantime does not get the older connection's event.
    cocos2d::log("%s(%d): ZR>>NETWORK>> 连接服务器成功", kLogSource, __LINE__);
    PostToMainThread([](ZRClient* self) {
        if (IClientSocketProxy* receiver = self->m_pReceiver.load())
            receiver->OnConnected();
    });
}

bool ZRClient::OnDisconnected(uint16_t socketId, int32_t reason)
{
    if (socketId != 0 || m_pReceiver.load() == nullptr)
        return false;
    const uint8_t low = uint8_t(reason & 0xFF);
    cocos2d::log("%s(%d): ZR>>NETWORK>> 服务器连接断开(%d)", kLogSource, __LINE__, reason);
    PostToMainThread([low](ZRClient* self) {
        if (IClientSocketProxy* receiver = self->m_pReceiver.load())
            receiver->OnDisconnected(low);
    });
    return true;
}

void ZRClient::SetReceiver(IClientSocketProxy* receiver)
{
    std::lock_guard<std::mutex> lock(m_receiveMutex);
    m_pReceiver.store(receiver);
}

bool ZRClient::OnReceive(uint16_t socketId, const uint8_t* bytes, int32_t length)
{
    // The listener may only change between two receives (SetReceiver waits here).
    std::lock_guard<std::mutex> lock(m_receiveMutex);
    IClientSocketProxy* receiver = m_pReceiver.load();
    if (socketId != 0 || receiver == nullptr)
        return false;
    if (!receiver->OnReceive(bytes, uint32_t(length < 0 ? 0 : length))) {
        // Only the current socket's receive thread comes here (an older socket is joined
        // before the pointer changes), so the pointer is stable during this call.
        if (m_pClientSocket != nullptr)
            m_pClientSocket->RefuseInput();
    }
    return true;
}
