#include "net/ZRCloudTcp.h"

#include "core/ZRLog.h"
#include "net/ZRClient.h"

ZRCloudTcp::ZRCloudTcp(ZRService* parent, int32_t gateway)
    : ZRService(parent),
      m_pClient(new ZRClient()),
      m_nGateway(gateway),
      m_strDisplayName(gateway != 0 ? "TCP微端服务器（网关）" : "TCP微端服务器")
{
}

ZRCloudTcp::~ZRCloudTcp()
{
    delete m_pClient;  // also drops a socket left open
}

void ZRCloudTcp::appWillTerminate()
{
    m_nState.store(kStateFinished);
    if (m_pClient != nullptr) {
        m_pClient->Shutdown();
        delete m_pClient;
        m_pClient = nullptr;
    }
    ZRService::appWillTerminate();
}

bool ZRCloudTcp::Connect(const std::string& host, int32_t port, const std::string& password)
{
    m_strHost = host;
    m_nPort = port;
    m_strPassword = password;
    if (m_pClient != nullptr && m_pClient->Connect(this, host.c_str(), uint16_t(port & 0xFFFF))) {
        m_nState.store(kStateConnecting);
        return true;
    }
    ReportConnectFailure();
    return false;
}

void ZRCloudTcp::ReportConnectFailure()
{
    if (!m_bFailureNoticePending)
        return;
    m_bFailureNoticePending = false;
    ZRLOG("CLOUD_TCP", "%s连接失败(%s:%d)", m_strDisplayName.c_str(), m_strHost.c_str(), m_nPort);
}

int32_t ZRCloudTcp::QueueJob(int32_t kind, const std::string& name, int32_t index)
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    CloudJob job;
    job.id = ++m_nNextId;
    job.kind = kind;
    job.name = name;
    job.index = index;
    job.flag = 0;
    m_jobQueue.push_back(job);
    return job.id;
}

void ZRCloudTcp::RequestImage(const std::string& key, const std::string& name, int32_t index)
{
    if (index < 0) return;
    {
        std::lock_guard<std::mutex> lock(m_requestedMutex);
        if (!m_requestedImageKeys.insert(key).second) return;
    }
    QueueJob(kKindImage, name, index);
}

bool ZRCloudTcp::IsImageRequested(const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_requestedMutex);
    return m_requestedImageKeys.count(key) != 0;
}

ZRImageData* ZRCloudTcp::FindReadyImage(const std::string& key, uint8_t pin)
{
    auto it = m_readyImages.find(key);
    if (it == m_readyImages.end()) return nullptr;
    if (pin != 0) it->second.pinned = pin;
    return &it->second;
}

void ZRCloudTcp::InsertReadyImage(const std::string& key, const ZRImageData& image)
{
    m_readyImages[key] = image;
}

void ZRCloudTcp::StoreDecodedImage(ZRImageData image)
{
    const std::string key = ZRImageKey(image.name, image.index);
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        m_readyImages[key] = std::move(image);
    }
    std::lock_guard<std::mutex> lock(m_requestedMutex);
    m_requestedImageKeys.erase(key);
}

size_t ZRCloudTcp::GetReadyImageCount()
{
    std::lock_guard<std::mutex> lock(m_readyMutex);
    return m_readyImages.size();
}

void ZRCloudTcp::QueueSoundConversion(const std::string& key, const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_soundMutex);
    m_soundQueue.push_back(SoundConvertItem{key, path});
}

std::vector<ZRCloudTcp::SoundConvertItem> ZRCloudTcp::GetQueuedSoundConversions()
{
    std::lock_guard<std::mutex> lock(m_soundMutex);
    return m_soundQueue;
}

namespace {
std::atomic<ISoundFileRegistry*> s_soundRegistry{nullptr};
}

void ZRCloudTcp::SetSoundRegistry(ISoundFileRegistry* registry) { s_soundRegistry.store(registry); }
ISoundFileRegistry* ZRCloudTcp::GetSoundRegistry() { return s_soundRegistry.load(); }

void ZRCloudTcp::RequestFile(const std::string& name)
{
    QueueJob(kKindConfig, name, -1);
}

bool ZRCloudTcp::IsIdle()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_jobQueue.empty() && m_sentJobs.empty() && m_transfers.empty();
}

std::vector<ZRCloudTcp::CloudJob> ZRCloudTcp::GetQueuedJobs()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return {m_jobQueue.begin(), m_jobQueue.end()};
}

void ZRCloudTcp::OnConnected()
{
    ZRMsgDispatcher::OnConnected();
    m_nState.store(kStateConnecting);
}

void ZRCloudTcp::OnDisconnected(uint8_t)
{
    m_nState.store(kStateDisconnected);
    ReportConnectFailure();
}
