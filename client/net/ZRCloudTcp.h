#pragma once
// A resource-server connection: its own ZRClient and dispatcher, the login state
// machine, the download jobs and transfers, and its worker threads (network upkeep
// and request batches, image decoders, WAV-to-Ogg conversion).
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZRImageData.h"
#include "core/ZRService.h"
#include "net/ZRMsgDispatcher.h"

class ZRClient;
class ZRSQLite;

// What the connection needs of the screens: the current scene, the one current
// message box. The core block installs it; without it notices are only logged.
class ZRCloudTcp;
class ICloudNoticeHost {
public:
    virtual ~ICloudNoticeHost() = default;
    virtual bool HasCurrentScene() = 0;
    virtual bool IsGameSceneCurrent() = 0;
    // Closes the current box when there is one and, while a scene runs, opens an
    // OK box with the text of `link` and makes it the current one. A scene that
    // cannot go on without the link's files opens it as its own box (its OK
    // then says what becomes of the scene).
    virtual void ShowCurrentMessageBox(const ZRCloudTcp& link, const std::string& text) = 0;
    // Forgets the keys held down when the box opened (the hot-key layer sits above).
    virtual void ClearPressedKeys() = 0;
};

// Where converted sound files are registered; the resource service fills it
// at start-up, so the network side needs no part of the sound service.
class ISoundFileRegistry {
public:
    virtual ~ISoundFileRegistry() = default;
    // key: sound name (any case); path: a playable file.
    virtual void SetSoundFile(const std::string& key, const std::string& path) = 0;
};

class ZRCloudTcp : public ZRMsgDispatcher, public ZRService {
public:
    // Login states.
    enum : int32_t {
        kStateNeverConnected = 0,
        kStateDisconnected = 1,
        kStateConnecting = 2,  // connecting or connected, login not confirmed
        kStateLoggedIn = 3,
        kStateGivenUp = 4,
        kStateFinished = 5,
    };
    // Download kinds.
    enum : int32_t { kKindImage = 1, kKindMap = 2, kKindSound = 3, kKindConfig = 5, kKindList = 6 };

    static constexpr int32_t kMaxLoginAttempts = 3;
    static constexpr size_t kBatchSize = 20;
    static constexpr uint32_t kReconnectDelayMs = 3000;
    static constexpr uint32_t kIdleCloseMs = 30000;
    // A job asked for and not answered within this time, or a transfer that gets no data
    // for it, is taken back: the link is closed and the job asked for again on a new one.
    // A password left unanswered for as long closes the link the same way: the next
    // connect sends it again, and the send after the last allowed one gives up.
    static constexpr uint32_t kJobDeadlineMs = 60000;
    // Sends of one job, the same count as the password sends: after the third the job fails.
    static constexpr int32_t kMaxJobSends = 3;
    static constexpr size_t kFlushThreshold = 64;
    // One transfer never grows past this; list transfers (opened by any list reply) are few.
    static constexpr size_t kMaxTransferBytes = size_t(64) * 1024 * 1024;
    static constexpr size_t kMaxListTransfers = 4;
    // A downloaded image larger than this (4096 x 4096) is refused before decoding:
    // each decoder would otherwise hold its colour rows and RGBA copy at once.
    static constexpr int64_t kMaxDownloadedImagePixels = int64_t(4096) * 4096;

    // A queued or sent job.
    struct CloudJob {
        int32_t id = 0;
        int32_t kind = 0;
        std::string name;
        int32_t index = -1;
        uint8_t flag = 0;
        int32_t sends = 0;     // times the job was asked for
    };
    // A transfer: the job and what the server says of the file.
    struct Request {
        uint32_t id = 0;
        int32_t kind = 0;
        std::string name;
        int32_t index = -1;
        uint8_t flag = 0;
        int16_t width = 0, height = 0, x = 0, y = 0;
        uint32_t crc = 0;
        std::vector<uint8_t> data;
        int32_t sends = 0;  // of the job the transfer answers
    };

    // gateway 0: the resource connection; 1: the gateway connection.
    ZRCloudTcp(ZRService* parent, int32_t gateway);
    ~ZRCloudTcp() override;

    bool appDidFinishLaunch() override;
    void appWillTerminate() override;

    // Stores host, port and password and starts a connect with this object as receiver.
    bool Connect(const std::string& host, int32_t port, const std::string& password);
    // Main thread: queues a configuration file (kind 5, index -1) under the job mutex.
    void RequestFile(const std::string& name);
    // Queues a job of any kind with the next id (the map and sound services use it).
    int32_t QueueJob(int32_t kind, const std::string& name, int32_t index);
    // True when nothing is queued, sent or being transferred.
    bool IsIdle();
    std::string GetHost() const { return m_strHost; }
    std::vector<CloudJob> GetQueuedJobs();

    void OnConnected() override;
    void OnDisconnected(uint8_t reason) override;
    // Unknown ids and keep-alives need nothing on this connection.
    void OnMessageDispatched(CBaseMessage&, int32_t, int32_t) override {}
    void OnKeepAlive(CBaseMessage&) override {}

    // Reply handlers (main thread), registered by appDidFinishLaunch.
    void OnPassword(CBaseMessage& msg, tagMsgStatus& status);
    void OnListData(CBaseMessage& msg, tagMsgStatus& status);
    void OnFileData(CBaseMessage& msg, tagMsgStatus& status);
    void OnDataStream(CBaseMessage& msg, tagMsgStatus& status);

    void SendPassword();
    void SendListRequest();
    // One pass of the network worker's connection upkeep and request batch at `now`
    // (ms); the worker runs it every 2 ms.
    void NetworkPass(uint32_t now);
    // Rounds of the network worker finished so far: a round that ends after a
    // change began after it too once the count has gone up by two.
    uint64_t GetNetworkRounds() const { return m_nNetworkRounds.load(); }
    // A decoder's work on one downloaded image: the raw entry becomes the
    // zlib-compressed RGBA pixels with the entry's size and offsets. False for a
    // damaged entry, one above the pixel cap or one that cannot get its memory.
    static bool DecodeDownloadedImage(ZRImageData& image);
    // The list file in the writable folder; empty for an unknown gateway flag.
    std::string GetListFilePath() const;
    void LoadListFile();
    uint32_t GetListCrc() const { return m_nListCrc; }
    int32_t GetLoginAttempts() const { return m_nLoginAttempts; }
    size_t GetSentJobCount();
    size_t GetTransferCount() const { return m_transfers.size(); }
    size_t GetDecoderCount() const { return m_decoders.size(); }

    // The local cache database the resource connection writes decoded images to.
    void SetDatabase(ZRSQLite* db) { m_pDatabase = db; }
    static void SetNoticeHost(ICloudNoticeHost* host);

    // A name a server reply may turn into a path below a download folder: relative,
    // no "..", '\\', NUL or empty components.
    static bool IsSafeRelativeName(const std::string& name);
    // The name without its folders and its last extension ("Sound/abc.wav" -> "abc").
    static std::string SoundKeyOfName(const std::string& name);

    int32_t GetState() const { return m_nState.load(); }
    void SetState(int32_t s) { m_nState.store(s); }
    // Main thread: a later failure of the connection is announced again.
    void SetFailureNotice(bool pending) { m_bFailureNoticePending = pending; }
    // Main thread: failures of the link since the last login or the last
    // Connect: a connect that could not start or was refused, a link lost or
    // left unanswered before its login, a password the server refused or
    // answered with an unknown code, the verification given up, jobs given up
    // after their last send. What waits for this instance's files learns from
    // it that they are not coming for now.
    int32_t GetConnectFailures() const { return m_nConnectFailures; }
    // The verification-failure text of this instance (after the last login attempt).
    std::string GetVerificationFailureText() const { return m_strDisplayName + "验证失败，请重启游戏尝试！"; }
    // The connect-failure text of this instance.
    const char* GetConnectFailureText() const
    {
        return m_nGateway == 0 ? "连接微端服务器失败！" : "连接网关服务器失败！";
    }
    int32_t GetGatewayFlag() const { return m_nGateway; }
    const std::string& GetDisplayName() const { return m_strDisplayName; }
    int32_t GetPort() const { return m_nPort; }
    const std::string& GetPassword() const { return m_strPassword; }
    ZRClient* GetClient() const { return m_pClient; }

    // Written by the settings service at start-up.
    std::string m_strResRootUtf8;  // resource root, prefix of every download path

    // ---- hand-over of images and sounds to the resource service ----
    // A WAV file waiting for its conversion.
    struct SoundConvertItem {
        std::string key;
        std::string path;
    };
    // Main thread: asks the server for an image once per key (index >= 0).
    void RequestImage(const std::string& key, const std::string& name, int32_t index);
    bool IsImageRequested(const std::string& key);
    // The caller holds GetReadyImageMutex() while it uses the record. pin != 0
    // is stored in the record's pinned byte.
    ZRImageData* FindReadyImage(const std::string& key, uint8_t pin);
    // Caller holds the ready-image mutex; replaces a record with the same key.
    void InsertReadyImage(const std::string& key, const ZRImageData& image);
    // A decoder's hand-over: stores the image as ready under its key, then
    // takes the key off the requested ones.
    void StoreDecodedImage(ZRImageData image);
    std::mutex& GetReadyImageMutex() { return m_readyMutex; }
    // Number of ready images (takes the mutex).
    size_t GetReadyImageCount();
    // Keys of images the server could not give; main thread only, no lock.
    std::unordered_set<std::string> m_failedImageKeys;
    void QueueSoundConversion(const std::string& key, const std::string& path);
    std::vector<SoundConvertItem> GetQueuedSoundConversions();
    // The sound registry converted files are entered into (null: none yet).
    static void SetSoundRegistry(ISoundFileRegistry* registry);
    static ISoundFileRegistry* GetSoundRegistry();

    // Called for each completed map download; set by the map service.
    std::function<void(const Request&)> m_mapCallback;

private:
    // The connect-failure box, once per instance and never over the game scene.
    void ReportConnectFailure();
    // Main thread: a link that did not reach its login is counted, then reported.
    void NoteConnectFailure();
    void ShowNotice(const std::string& text);
    // Main thread: jobs sent on a link that is gone, and those whose data was arriving,
    // go back to the front of the queue, oldest first; a job already sent kMaxJobSends
    // times fails instead and the user is told. List transfers are dropped.
    void ReturnUnfinishedJobs();
    // Caller holds the job mutex: the sent jobs and those whose data was arriving, oldest first.
    std::vector<CloudJob> TakeUnfinishedJobsLocked();
    // Main thread: logs each failed job and marks a failed image's key.
    void NoteFailedJobs(const std::vector<CloudJob>& failed);
    // Network worker: true when a sent job or the transfers passed their deadline.
    bool JobsPastDeadline(uint32_t now);
    // Network worker: closes the link without events and leaves it disconnected;
    // a link closed before its login counts as a failure on the main thread.
    void CloseUnansweredLink(uint32_t now, bool beforeLogin);
    // Main thread, on giving up: queued and sent jobs fail, so nothing waits on them.
    void FailAllJobs();
    void CompleteTransfer(Request& request);
    void SendBatch();
    void FlushReadyImages(bool includePinned);
    void NetworkWorker();
    void DecodeWorker();
    void SoundWorker();

    ZRClient* m_pClient = nullptr;
    int32_t m_nGateway = 0;
    std::atomic<int32_t> m_nState{kStateNeverConnected};
    std::string m_strDisplayName;
    bool m_bFailureNoticePending = true;
    int32_t m_nConnectFailures = 0;  // main thread
    std::string m_strHost;
    int32_t m_nPort = 0;
    std::string m_strPassword;
    int32_t m_nLoginAttempts = 0;
    // A password went out on this link and no reply came yet; the worker clock of that send.
    std::atomic<bool> m_bPasswordPending{false};
    std::atomic<uint32_t> m_nPasswordSentAt{0};
    bool m_bFirstLogin = true;
    uint32_t m_nListCrc = 0;
    int32_t m_nNextId = 0;
    std::mutex m_jobMutex;
    std::list<CloudJob> m_jobQueue;
    std::atomic<uint32_t> m_nLastActionTime{0};
    std::unordered_map<uint32_t, CloudJob> m_sentJobs;
    // Main thread; added and removed under the job mutex, under which the network
    // worker reads whether any is left.
    std::unordered_map<uint32_t, Request> m_transfers;
    // Counts replies and chunks (main thread); the worker notes when it last changed.
    std::atomic<uint32_t> m_nProgress{0};
    uint32_t m_nSeenProgress = 0;     // network worker only
    uint32_t m_nProgressTime = 0;     // network worker only
    // The client is used by the main thread and the network worker: one lock for both.
    std::mutex m_clientMutex;
    ZRSQLite* m_pDatabase = nullptr;

    std::thread m_networkWorker;
    std::atomic<uint64_t> m_nNetworkRounds{0};
    std::vector<std::thread> m_decoders;
    std::thread m_soundWorker;
    std::atomic<bool> m_bStop{false};
    std::mutex m_rawMutex;
    std::vector<ZRImageData> m_rawImages;

    std::mutex m_readyMutex;
    std::unordered_map<std::string, ZRImageData> m_readyImages;
    // Under the ready mutex: package names whose images the cache refuses, and
    // how many of the ready images are theirs (kept, never counted for a flush).
    std::unordered_set<std::string> m_unwritableNames;
    size_t m_nUnwritableReady = 0;
    // The flushing thread's: packages whose write failure was logged.
    std::unordered_set<std::string> m_loggedUnwritable;
    std::mutex m_requestedMutex;
    std::unordered_set<std::string> m_requestedImageKeys;
    std::mutex m_soundMutex;
    std::vector<SoundConvertItem> m_soundQueue;
};
