#include "net/ZRCloudTcp.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/ZRBase.h"
#include "core/ZRCompress.h"
#include "core/ZRFile.h"
#include "core/ZRLog.h"
#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "core/ZRText.h"
#include "engine/CCAudioLoader.h"
#include "engine/CCData.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgUpdate.h"
#include "net/ZRClient.h"
#include "os/Clock.h"
#include "res/archive/RDDecodeImage.h"
#include "res/archive/RDFile.h"

namespace {

// Source path of this service's log lines.
const char* const kLogSource = "Classes/ZR/IO/ZRCloudTcp";

std::atomic<ISoundFileRegistry*> s_soundRegistry{nullptr};
std::atomic<ICloudNoticeHost*> s_noticeHost{nullptr};

uint32_t NowMs() { return static_cast<uint32_t>(SystemClock::nowMs()); }

// Milliseconds from `since` to `now` on the 32-bit clock: right across a wrap.
uint32_t ElapsedMs(uint32_t now, uint32_t since) { return now - since; }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SendBody(ZRClient* client, int32_t id, const CMsgBody& body)
{
    CBaseMessage msg(id);
    msg.SetObjectId(0);
    body.Write(msg);
    client->SendDataSafe(&msg);
}

// Takes the newest item of a worker's queue; false when the queue is empty.
template <class T>
bool TakeNewest(std::mutex& mutex, std::vector<T>& queue, T& out)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (queue.empty()) return false;
    out = std::move(queue.back());
    queue.pop_back();
    return true;
}

std::string ToLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

ZRCloudTcp::ZRCloudTcp(ZRService* parent, int32_t gateway)
    : ZRService(parent),
      m_pClient(new ZRClient()),
      m_nGateway(gateway),
      m_strDisplayName(gateway != 0 ? "TCP微端服务器（网关）" : "TCP微端服务器")
{
}

ZRCloudTcp::~ZRCloudTcp()
{
    // appWillTerminate normally ran; a test or an early exit may skip it.
    m_bStop.store(true);
    if (m_networkWorker.joinable()) m_networkWorker.join();
    for (std::thread& t : m_decoders)
        if (t.joinable()) t.join();
    if (m_soundWorker.joinable()) m_soundWorker.join();
    delete m_pClient;  // also drops a socket left open
}

void ZRCloudTcp::SetNoticeHost(ICloudNoticeHost* host) { s_noticeHost.store(host); }

bool ZRCloudTcp::appDidFinishLaunch()
{
    const bool ok = ZRService::appDidFinishLaunch();
    RegisterHandler(MSG_UPDATE_U_PASSWORD, [this](CBaseMessage& m, tagMsgStatus& s) { OnPassword(m, s); });
    RegisterHandler(MSG_UPDATE_U_LIST_DATA, [this](CBaseMessage& m, tagMsgStatus& s) { OnListData(m, s); });
    RegisterHandler(MSG_UPDATE_U_FILE_DATA, [this](CBaseMessage& m, tagMsgStatus& s) { OnFileData(m, s); });
    RegisterHandler(MSG_UPDATE_U_DATA_STREAM, [this](CBaseMessage& m, tagMsgStatus& s) { OnDataStream(m, s); });

    if (!m_networkWorker.joinable()) {
        m_networkWorker = std::thread(&ZRCloudTcp::NetworkWorker, this);
        const unsigned decoders = std::thread::hardware_concurrency() / 2 + 2;
        for (unsigned i = 0; i < decoders; ++i) m_decoders.emplace_back(&ZRCloudTcp::DecodeWorker, this);
        m_soundWorker = std::thread(&ZRCloudTcp::SoundWorker, this);
    }
    return ok;
}

void ZRCloudTcp::appWillTerminate()
{
    ZRService::appWillTerminate();
    m_nState.store(kStateFinished);
    m_bStop.store(true);
    if (m_networkWorker.joinable()) m_networkWorker.join();
    for (std::thread& t : m_decoders)
        if (t.joinable()) t.join();
    if (m_soundWorker.joinable()) m_soundWorker.join();
    std::lock_guard<std::mutex> lock(m_clientMutex);
    if (m_pClient != nullptr) {
        m_pClient->Shutdown();
        delete m_pClient;
        m_pClient = nullptr;
    }
}

bool ZRCloudTcp::Connect(const std::string& host, int32_t port, const std::string& password)
{
    bool started = false;
    // A new start: what failed before it is forgotten.
    m_nConnectFailures = 0;
    {
        // The worker reads host and port for its reconnects under the same lock.
        std::lock_guard<std::mutex> lock(m_clientMutex);
        m_strHost = host;
        m_nPort = port;
        m_strPassword = password;
        started = m_pClient != nullptr && m_pClient->Connect(this, host.c_str(), uint16_t(port & 0xFFFF));
        if (!started && m_pClient != nullptr) {
            // The client dropped any earlier link before it tried: the link is
            // down, and queued jobs reconnect it after the usual delay instead
            // of waiting for good on a state the worker never acts in.
            m_nLastActionTime.store(NowMs());
            m_nState.store(kStateDisconnected);
        }
    }
    if (started) {
        m_nState.store(kStateConnecting);
        return true;
    }
    NoteConnectFailure();
    return false;
}

void ZRCloudTcp::NoteConnectFailure()
{
    ++m_nConnectFailures;
    ReportConnectFailure();
}

void ZRCloudTcp::ShowNotice(const std::string& text)
{
    ICloudNoticeHost* host = s_noticeHost.load();
    if (host == nullptr) {
        ZRLOG("CLOUD_TCP", "%s", text.c_str());
        return;
    }
    // The current box goes either way; a new one opens only over a scene.
    const bool scene = host->HasCurrentScene();
    host->ShowCurrentMessageBox(*this, text);
    if (scene) host->ClearPressedKeys();
}

void ZRCloudTcp::ReportConnectFailure()
{
    if (!m_bFailureNoticePending)
        return;
    if (ICloudNoticeHost* host = s_noticeHost.load())
        if (host->HasCurrentScene() && host->IsGameSceneCurrent())
            return;  // stays pending until a failure outside the game scene
    ShowNotice(GetConnectFailureText());
    m_bFailureNoticePending = false;
}

void ZRCloudTcp::SendPassword()
{
    ++m_nLoginAttempts;
    if (m_nLoginAttempts <= kMaxLoginAttempts) {
        CMSG_CLIENT_US_PASSWORD body;
        body.m_strPassword = m_strPassword;
        // The time first: the worker reads it once it sees the flag.
        m_nPasswordSentAt.store(NowMs());
        m_bPasswordPending.store(true);
        std::lock_guard<std::mutex> lock(m_clientMutex);
        if (m_pClient != nullptr) SendBody(m_pClient, MSG_UPDATE_C_PASSWORD, body);
        return;
    }
    m_bPasswordPending.store(false);
    ShowNotice(GetVerificationFailureText());
    m_nState.store(kStateGivenUp);
    // Counted with the links that did not get through; its own box is up, and
    // no link follows on this instance: the connect-failure box never comes.
    m_bFailureNoticePending = false;
    NoteConnectFailure();
    // Nothing is sent on this instance any more: what waits for its jobs goes on without them.
    FailAllJobs();
}

void ZRCloudTcp::OnPassword(CBaseMessage& msg, tagMsgStatus&)
{
    CMSG_MS_UPDATE_PASSWORD body;
    body.Read(msg);
    m_bPasswordPending.store(false);
    switch (body.m_nCode) {
    case 0:
        // Refused: the link stays open, and nothing more is sent on it.
        m_nState.store(kStateConnecting);
        NoteConnectFailure();
        break;
    case 1:
        m_nState.store(kStateLoggedIn);
        m_nLoginAttempts = 0;
        m_nConnectFailures = 0;
        if (m_bFirstLogin) {
            LoadListFile();
            m_bFirstLogin = false;
            SendListRequest();
        }
        break;
    case 2:
        {
            // The new password stays in memory only.
            std::lock_guard<std::mutex> lock(m_clientMutex);
            m_strHost = body.m_strHost;
            m_nPort = body.m_nPort;
            m_strPassword = body.m_strPassword;
        }
        SendPassword();
        break;
    default:
        // A code the client does not know logs nobody in: taken as a refusal,
        // so what waits for this link's files learns that they are not coming.
        ZRLOG("CLOUD_TCP", "%s密码验证应答未知：%d", m_strDisplayName.c_str(), body.m_nCode);
        m_nState.store(kStateConnecting);
        NoteConnectFailure();
        break;
    }
}

std::string ZRCloudTcp::GetListFilePath() const
{
    if (m_nGateway == 0) return GetWritableFilePath("cloud_server", ".dat");
    if (m_nGateway == 1) return GetWritableFilePath("game_server", ".dat");
    return std::string();
}

void ZRCloudTcp::LoadListFile()
{
    const std::string path = GetListFilePath();
    cocos2d::FileUtils* fu = cocos2d::FileUtils::getInstance();
    if (path.empty() || !fu->isFileExist(path)) return;
    const cocos2d::Data data = fu->getDataFromFile(path);
    m_nListCrc = data.isNull() ? 0u : Crc32(data.getBytes(), size_t(data.getSize()));
}

void ZRCloudTcp::SendListRequest()
{
    CMSG_CLIENT_US_LIST body;
    body.m_nListCrc = m_nListCrc;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);  // the id counter is shared with QueueJob
        body.m_nSerial = uint32_t(++m_nNextId);
    }
    std::lock_guard<std::mutex> lock(m_clientMutex);
    if (m_pClient != nullptr) SendBody(m_pClient, MSG_UPDATE_C_LIST, body);
}

void ZRCloudTcp::OnListData(CBaseMessage& msg, tagMsgStatus&)
{
    CMSG_MS_UPDATE_LIST_DATA body;
    body.Read(msg);
    if (body.m_nCode == 0) return;
    if (body.m_nCode == 1) {
        LoadListFile();
        return;
    }
    // Any list reply opens a transfer: a peer may not open them without bound.
    size_t listTransfers = 0;
    for (const auto& [id, t] : m_transfers) listTransfers += t.kind == kKindList && id != body.m_nTransferId;
    if (listTransfers >= kMaxListTransfers) {
        ZRLOG("CLOUD_TCP", "列表传输过多，已忽略：%u", body.m_nTransferId);
        return;
    }
    Request r;
    r.id = body.m_nTransferId;
    r.kind = kKindList;
    r.index = 0;
    std::lock_guard<std::mutex> lock(m_jobMutex);  // IsIdle reads the transfers' size under it
    m_transfers[r.id] = std::move(r);
}

void ZRCloudTcp::OnFileData(CBaseMessage& msg, tagMsgStatus&)
{
    CMSG_MS_UPDATE_FILE_DATA body;
    body.Read(msg);
    m_nProgress.fetch_add(1);
    for (const FileReplyEntry& e : body.m_vecEntries) {
        CloudJob job;
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            auto it = m_sentJobs.find(e.jobId);
            if (it == m_sentJobs.end()) continue;
            job = it->second;
            m_sentJobs.erase(it);
            if (e.code != 0 && e.code != 1) {
                Request r;
                r.id = uint32_t(job.id);
                r.kind = job.kind;
                r.name = job.name;
                r.index = job.index;
                r.flag = job.flag;
                r.width = e.width;
                r.height = e.height;
                r.x = e.x;
                r.y = e.y;
                r.crc = e.crc;
                r.sends = job.sends;
                m_transfers[r.id] = std::move(r);
            }
        }
        if (e.code == 0) m_failedImageKeys.insert(job.name + "|" + std::to_string(job.index));
    }
}

void ZRCloudTcp::OnDataStream(CBaseMessage& msg, tagMsgStatus&)
{
    CMSG_MS_UPDATE_DATA_STREAM body;
    body.Read(msg);
    m_nProgress.fetch_add(1);
    auto it = m_transfers.find(body.m_nTransferId);
    if (it == m_transfers.end()) return;
    Request& r = it->second;
    if (r.data.size() + body.m_vecData.size() > kMaxTransferBytes) {
        ZRLOG("CLOUD_TCP", "下载文件过大，已放弃：%s", r.name.c_str());
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_transfers.erase(it);
        return;
    }
    r.data.insert(r.data.end(), body.m_vecData.begin(), body.m_vecData.end());
    if (body.m_nLast == 0) return;
    Request done = std::move(r);
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_transfers.erase(it);
    }
    // Removed before completion so that IsIdle turns true only after it: completion
    // runs on this (main) thread, before IsIdle can be asked again.
    CompleteTransfer(done);
}

bool ZRCloudTcp::IsSafeRelativeName(const std::string& name)
{
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // drive letter
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string ZRCloudTcp::SoundKeyOfName(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    return base;
}

void ZRCloudTcp::CompleteTransfer(Request& r)
{
    const std::string& root = m_strResRootUtf8;
    cocos2d::FileUtils* fu = cocos2d::FileUtils::getInstance();
    const bool pathKind = r.kind == kKindMap || r.kind == kKindSound || r.kind == kKindConfig;
    if (pathKind && !IsSafeRelativeName(r.name)) {
        ZRLOG("CLOUD_TCP", "下载文件名不安全，已丢弃：%s", r.name.c_str());
        return;
    }
    // A file under a folder of the resource root, its folders made first.
    auto preparePath = [&](const char* folder) {
        const std::string path = root + folder + r.name;
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos) fu->createDirectory(path.substr(0, slash));
        return path;
    };
    switch (r.kind) {
    case kKindImage: {
        ZRImageData image;
        image.name = r.name;
        image.index = r.index;
        image.crc = r.crc;
        image.x = r.x;
        image.y = r.y;
        image.width = r.width;
        image.height = r.height;
        image.data = std::move(r.data);
        image.flag = r.flag;
        image.pinned = 0;
        std::lock_guard<std::mutex> lock(m_rawMutex);
        m_rawImages.push_back(std::move(image));
        break;
    }
    case kKindMap: {
        const std::string path = preparePath("Maps/");
        SaveFileBytes(r.data, path);
        if (m_mapCallback) m_mapCallback(r);
        break;
    }
    case kKindSound: {
        const std::string path = preparePath("Sounds/");
        if (!SaveFileBytes(r.data, path)) break;
        const std::string key = SoundKeyOfName(r.name);
        if (ToLower(fu->getFileExtension(r.name)) == ".wav") {
            QueueSoundConversion(key, path);
        } else if (ISoundFileRegistry* registry = s_soundRegistry.load()) {
            registry->SetSoundFile(key, path);
        }
        break;
    }
    case kKindConfig: {
        const size_t slash = r.name.find_last_of('/');
        const std::string base = slash == std::string::npos ? r.name : r.name.substr(slash + 1);
        const std::string path = root + "Data/" + "Config/" + base;
        fu->createDirectory(root + "Data/" + "Config/");
        const std::string devPath = root + "Dev/" + "Config/" + base;
        if (fu->isFileExist(devPath)) SaveFileBytes(r.data, devPath);
        ZRFile::SaveZrc(path, r.data.data(), r.data.size());
        break;
    }
    case kKindList: {
        const std::string path = GetListFilePath();
        if (r.data.empty()) {
            cocos2d::log("%s(%d): ZR>>CLOUD_TCP>> 下载效验文件为空！%s", kLogSource, __LINE__, path.c_str());
            break;
        }
        cocos2d::Data data;
        data.copy(r.data.data(), ssize_t(r.data.size()));
        if (path.empty() || !fu->writeDataToFile(data, path)) {
            cocos2d::log("%s(%d): ZR>>CLOUD_TCP>> 下载效验文件保存失败！%s", kLogSource, __LINE__, path.c_str());
            break;
        }
        LoadListFile();
        break;
    }
    default:
        break;
    }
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
    // Both at once: a reader never sees the image ready while it still counts
    // as requested, nor as neither (which would request it again).
    std::scoped_lock lock(m_readyMutex, m_requestedMutex);
    m_readyImages[key] = std::move(image);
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

size_t ZRCloudTcp::GetSentJobCount()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_sentJobs.size();
}

std::vector<ZRCloudTcp::CloudJob> ZRCloudTcp::GetQueuedJobs()
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return {m_jobQueue.begin(), m_jobQueue.end()};
}

std::vector<ZRCloudTcp::CloudJob> ZRCloudTcp::TakeUnfinishedJobsLocked()
{
    std::vector<CloudJob> back;
    for (auto& [id, job] : m_sentJobs) back.push_back(std::move(job));
    m_sentJobs.clear();
    // A transfer still carries its job: the half-received data is asked for again.
    for (auto& [id, r] : m_transfers) {
        if (r.kind == kKindList) continue;  // opened by the server, not a job of ours
        CloudJob job;
        job.id = int32_t(r.id);
        job.kind = r.kind;
        job.name = std::move(r.name);
        job.index = r.index;
        job.flag = r.flag;
        job.sends = r.sends;
        back.push_back(std::move(job));
    }
    m_transfers.clear();
    std::sort(back.begin(), back.end(), [](const CloudJob& a, const CloudJob& b) { return a.id < b.id; });
    return back;
}

void ZRCloudTcp::NoteFailedJobs(const std::vector<CloudJob>& failed)
{
    for (const CloudJob& job : failed) {
        ZRLOG("CLOUD_TCP", "%s下载失败：%s|%d", m_strDisplayName.c_str(), job.name.c_str(), job.index);
        // The image packages give up on a failed key, as on one the server does not have.
        if (job.kind == kKindImage) m_failedImageKeys.insert(job.name + "|" + std::to_string(job.index));
    }
}

void ZRCloudTcp::ReturnUnfinishedJobs()
{
    std::vector<CloudJob> failed;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        std::vector<CloudJob> again;
        for (CloudJob& job : TakeUnfinishedJobsLocked())
            (job.sends >= kMaxJobSends ? failed : again).push_back(std::move(job));
        m_jobQueue.insert(m_jobQueue.begin(), again.begin(), again.end());
    }
    if (failed.empty()) return;
    NoteFailedJobs(failed);
    // Jobs given up are a failure of the link like one that cannot log in; the
    // box is shown once per instance: a failure after it was shown is only logged.
    NoteConnectFailure();
}

void ZRCloudTcp::FailAllJobs()
{
    std::vector<CloudJob> failed;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        failed = TakeUnfinishedJobsLocked();
        for (CloudJob& job : m_jobQueue) failed.push_back(std::move(job));
        m_jobQueue.clear();
    }
    NoteFailedJobs(failed);
}

void ZRCloudTcp::OnConnected()
{
    ZRMsgDispatcher::OnConnected();
    // A new link is progress: the deadline of what it is asked for starts here.
    m_nProgress.fetch_add(1);
    // What an earlier link left half done is asked for again on this one.
    ReturnUnfinishedJobs();
    m_nState.store(kStateConnecting);
    SendPassword();
}

void ZRCloudTcp::OnDisconnected(uint8_t)
{
    // Given up is final: a server that closes the link after the verification
    // failure gets no reconnect every 3 s, and the user no box for each.
    m_bPasswordPending.store(false);
    int32_t state = m_nState.load();
    while (state != kStateGivenUp && !m_nState.compare_exchange_weak(state, kStateDisconnected)) {
    }
    ReturnUnfinishedJobs();
    if (state == kStateGivenUp) return;
    // A link that closes before its login never got through (refused, timed out).
    if (state == kStateConnecting) NoteConnectFailure();
    else ReportConnectFailure();
}

void ZRCloudTcp::SendBatch()
{
    CMSG_CLIENT_US_FILE_DATA body;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        const size_t n = std::min(m_jobQueue.size(), kBatchSize);
        for (size_t i = 0; i < n; ++i) {
            CloudJob job = std::move(m_jobQueue.front());
            m_jobQueue.pop_front();
            FileRequestEntry e;
            e.kind = uint8_t(job.kind & 0xFF);
            e.name = Utf8ToGbk(job.name);
            e.jobId = uint32_t(job.id);
            e.index = job.index;
            body.m_vecEntries.push_back(std::move(e));
            ++job.sends;
            m_sentJobs[uint32_t(job.id)] = std::move(job);
        }
    }
    std::lock_guard<std::mutex> lock(m_clientMutex);
    if (m_pClient != nullptr) SendBody(m_pClient, MSG_UPDATE_C_FILE, body);
}

void ZRCloudTcp::NetworkPass(uint32_t now)
{
    const int32_t state = m_nState.load();
    if (state == kStateConnecting) {
        // A server that takes the connection and never answers the password would
        // hold the queued jobs for ever: the same deadline as a job's applies.
        // The pass may have read its clock before the main thread stamped the
        // send: a send time after `now` has not begun to count (signed, so
        // still right across the clock's wrap).
        if (m_bPasswordPending.load() &&
            static_cast<int32_t>(ElapsedMs(now, m_nPasswordSentAt.load())) > static_cast<int32_t>(kJobDeadlineMs)) {
            ZRLOG("CLOUD_TCP", "%s密码验证无应答，重新连接", m_strDisplayName.c_str());
            CloseUnansweredLink(now, true);
        }
        return;
    }
    if (state != kStateDisconnected && state != kStateLoggedIn) return;
    const uint32_t last = m_nLastActionTime.load();
    const uint32_t elapsed = ElapsedMs(now, last);
    if (elapsed <= 2) return;
    bool queued = false;
    bool inFlight = false;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        queued = !m_jobQueue.empty();
        // The transfers' size only: the main thread changes the map under this lock.
        inFlight = !m_sentJobs.empty() || !m_transfers.empty();
    }
    if (state == kStateDisconnected) {
        if (!queued || elapsed <= kReconnectDelayMs) return;
        // Connecting before the link can report: its events run on the main
        // thread, which may log in (or see the close) before this thread goes on.
        // Only from Disconnected: the main thread may have finished the link
        // (the scene's Finished, the shutdown) since the state was read.
        int32_t disconnected = kStateDisconnected;
        if (!m_nState.compare_exchange_strong(disconnected, kStateConnecting)) return;
        m_nLastActionTime.store(now);
        std::lock_guard<std::mutex> lock(m_clientMutex);
        const bool started =
            m_pClient != nullptr && m_pClient->Connect(this, m_strHost.c_str(), uint16_t(m_nPort & 0xFFFF));
        if (!started) {
            // No link, so no event: only this thread changes the state back, under
            // the lock a main-thread connect takes, so that one's Connecting stays.
            int32_t connecting = kStateConnecting;
            m_nState.compare_exchange_strong(connecting, kStateDisconnected);
            // The box belongs to the main thread: the notice goes there.
            ZRLOG("CLOUD_TCP", "%s重连失败", m_strDisplayName.c_str());
            if (m_pClient != nullptr) m_pClient->PostToMainThread([this](ZRClient*) { NoteConnectFailure(); });
        }
        return;
    }
    if (JobsPastDeadline(now)) {
        ZRLOG("CLOUD_TCP", "%s应答超时，重新连接", m_strDisplayName.c_str());
        CloseUnansweredLink(now, false);
        return;
    }
    if (!queued) {
        if (inFlight) {
            // Files still on their way keep the link: closing it would lose them.
            m_nLastActionTime.store(now);
            return;
        }
        if (elapsed <= kIdleCloseMs) return;
        {
            std::lock_guard<std::mutex> lock(m_clientMutex);
            if (m_pClient != nullptr) m_pClient->Shutdown();  // link cleared first: no event comes back
        }
        m_nState.store(kStateDisconnected);
        m_nLastActionTime.store(now);
        return;
    }
    m_nLastActionTime.store(now);
    SendBatch();
}

void ZRCloudTcp::CloseUnansweredLink(uint32_t now, bool beforeLogin)
{
    // The server stopped answering on this link: close it without events, and let
    // the main thread take the jobs back; the queue then reconnects it. A link
    // closed before its login never got through, as one the server closes.
    {
        std::lock_guard<std::mutex> lock(m_clientMutex);
        if (m_pClient != nullptr) {
            m_pClient->Shutdown();
            m_pClient->PostToMainThread([this, beforeLogin](ZRClient*) {
                ReturnUnfinishedJobs();
                if (beforeLogin) NoteConnectFailure();
            });
        }
    }
    m_bPasswordPending.store(false);
    m_nState.store(kStateDisconnected);
    m_nLastActionTime.store(now);
}

bool ZRCloudTcp::JobsPastDeadline(uint32_t now)
{
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        waiting = !m_sentJobs.empty() || !m_transfers.empty();
    }
    // The deadline of sent jobs and transfers alike runs from the last reply or
    // chunk the link brought: a slow link that still delivers keeps its backlog.
    const uint32_t progress = m_nProgress.load();
    if (!waiting || progress != m_nSeenProgress) {
        m_nSeenProgress = progress;
        m_nProgressTime = now;
        return false;
    }
    return ElapsedMs(now, m_nProgressTime) > kJobDeadlineMs;
}

void ZRCloudTcp::FlushReadyImages(bool includePinned)
{
    if (m_pDatabase == nullptr) return;
    std::vector<ZRImageData> batch;
    if (includePinned) {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        for (auto& [key, image] : m_readyImages) batch.push_back(std::move(image));
        m_readyImages.clear();
        m_nUnwritableReady = 0;
    } else {
        {
            std::lock_guard<std::mutex> lock(m_readyMutex);
            if (m_readyImages.size() - m_nUnwritableReady <= kFlushThreshold) return;
        }
        if (!m_pDatabase->OpenWriteConnection()) return;
        std::lock_guard<std::mutex> lock(m_readyMutex);
        for (auto it = m_readyImages.begin(); it != m_readyImages.end();) {
            if (it->second.pinned == 0 && m_unwritableNames.count(it->second.name) == 0) {
                batch.push_back(std::move(it->second));
                it = m_readyImages.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (batch.empty()) return;
    for (const ZRImageData& image : batch) m_pDatabase->CreateImageTable(image.name);
    ZRSQLite::WriteScope scope(*m_pDatabase);
    if (!scope.ok()) return;
    std::vector<ZRImageData> refused;
    for (ZRImageData& image : batch) {
        if (m_pDatabase->WriteImage(image.name, image.index, image.x, image.y, image.width, image.height,
                                    int32_t(image.crc), image.data.data(), image.data.size()))
            continue;
        // One line per package: the cache cannot hold it.
        if (m_loggedUnwritable.insert(image.name).second)
            ZRLOG("CLOUD_TCP", "%s图片未能写入缓存：%s|%d", m_strDisplayName.c_str(), image.name.c_str(), image.index);
        // A package name the cache refuses never gets a table: its images stay
        // ready in memory, or they would be fetched again on every use.
        std::string table = image.name;
        ZRSQLite::FixTableName(table);
        if (!ZRSQLite::IsSafeTableName(table)) refused.push_back(std::move(image));
    }
    scope.Commit();
    if (refused.empty()) return;
    std::lock_guard<std::mutex> lock(m_readyMutex);
    for (ZRImageData& image : refused) {
        m_unwritableNames.insert(image.name);
        // A newer copy that arrived meanwhile is kept as it is.
        const std::string key = ZRImageKey(image.name, image.index);
        m_readyImages.try_emplace(key, std::move(image));
    }
    m_nUnwritableReady = 0;
    for (const auto& [key, image] : m_readyImages) m_nUnwritableReady += m_unwritableNames.count(image.name);
}

void ZRCloudTcp::NetworkWorker()
{
    while (!m_bStop.load()) {
        SleepMs(2);
        if (m_nState.load() != kStateNeverConnected) {
            if (m_nGateway == 0) FlushReadyImages(false);
            NetworkPass(NowMs());
        }
        m_nNetworkRounds.fetch_add(1);
    }
    // The last pass keeps nothing back, pinned images included.
    if (m_nGateway == 0) FlushReadyImages(true);
}

bool ZRCloudTcp::DecodeDownloadedImage(ZRImageData& image)
{
    if (image.data.size() <= RDEntryTrailer::kSize) return false;
    const RDEntryTrailer t = RDEntryTrailer::ReadFrom(image.data.data() + image.data.size() - RDEntryTrailer::kSize);
    if (t.width <= 0 || t.height <= 0 || int64_t(t.width) * int64_t(t.height) > kMaxDownloadedImagePixels)
        return false;
    try {
        return RDDecodeImage(image.data, image.data, image.width, image.height, image.x, image.y, std::u16string());
    } catch (const std::exception&) {
        // Out of memory for one image fails that image, not the program.
        return false;
    }
}

void ZRCloudTcp::DecodeWorker()
{
    while (!m_bStop.load()) {
        SleepMs(10);
        ZRImageData image;
        if (!TakeNewest(m_rawMutex, m_rawImages, image)) continue;
        if (!DecodeDownloadedImage(image)) {
            // The key stays requested, so the image is not asked for again in this run.
            cocos2d::log("%s(%d): ZR>>CLOUD_TCP>> 图像解码失败：%s|%d", kLogSource, __LINE__, image.name.c_str(),
                         image.index);
            continue;
        }
        cocos2d::log("%s(%d): ZR>>CLOUD_TCP>> 图像解码成功：%s|%d", kLogSource, __LINE__, image.name.c_str(),
                     image.index);
        StoreDecodedImage(std::move(image));
    }
}

void ZRCloudTcp::SoundWorker()
{
    while (!m_bStop.load()) {
        SleepMs(10);
        SoundConvertItem item;
        if (!TakeNewest(m_soundMutex, m_soundQueue, item)) continue;
        // The key names the output file: one plain component only.
        if (!IsSafeRelativeName(item.key) || item.key.find('/') != std::string::npos) {
            ZRLOG("CLOUD_TCP", "声音名不安全，已丢弃：%s", item.key.c_str());
            continue;
        }
        cocos2d::PcmData pcm;
        if (!cocos2d::ReadWav(item.path, pcm)) {
            cocos2d::log("%s(%d): ZR>>CLOUD_TCP>> wav解码失败：%s", kLogSource, __LINE__, item.key.c_str());
            continue;
        }
        const std::string out = m_strResRootUtf8 + "Sounds/" + item.key + ".ogg";
        if (!cocos2d::WriteOgg(out, pcm)) {
            cocos2d::log("%s(%d): ZR>>CLOUD_TCP>> ogg编码失败：%s", kLogSource, __LINE__, item.key.c_str());
            continue;
        }
        if (ISoundFileRegistry* registry = s_soundRegistry.load()) registry->SetSoundFile(item.key, out);
    }
}
