// The resource connection against a loopback resource server: logins, redirects,
// request batches, downloads into the resource root, workers and the image cache.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

#include "core/ZRCompress.h"
#include "net/CloudNoticeHostFake.h"
#include "core/ZRCoreHost.h"
#include "core/ZRFile.h"
#include "core/ZRSQLite.h"
#include "core/ZRService.h"
#include "core/ZRText.h"
#include "engine/CCAudioLoader.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScheduler.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgUpdate.h"
#include "net/CloudServerPeer.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "res/archive/RDFile.h"
#include "res/archive/RDHelpers.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/ResourceRootScope.h"
#include "testing/TempDir.h"
#include "testing/MainThreadPump.h"
#include "core/ZRCoreHostFake.h"

using zrnettest::CloudServerPeer;
using Bytes = std::vector<uint8_t>;

namespace {

class RecordingNoticeHost : public CloudNoticeHostFake {
public:
    bool HasCurrentScene() override { return true; }
    bool IsGameSceneCurrent() override { return game.load(); }
    void ShowCurrentMessageBox(const ZRCloudTcp&, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        boxes.push_back(text);
    }
    std::vector<std::string> Boxes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return boxes;
    }
    std::atomic<bool> game{false};
    std::mutex mutex;
    std::vector<std::string> boxes;
};

class RecordingSounds : public ISoundFileRegistry {
public:
    void SetSoundFile(const std::string& key, const std::string& path) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        files[key] = path;
    }
    std::map<std::string, std::string> Files()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return files;
    }
    std::mutex mutex;
    std::map<std::string, std::string> files;
};

// The connection, its root and the scaffolding every test needs.
class CloudRig {
public:
    explicit CloudRig(int32_t gateway = 0) : cloud(nullptr, gateway)
    {
        cocos2d::Director::getInstance()->getScheduler()->update(0);  // main-thread queue exists
        root = dir.path() + "/";
        dir.mkdir("w");
        cocos2d::FileUtils::getInstance()->setWritablePath(root + "w/");
        cloud.m_strResRootUtf8 = root;
        ZRCloudTcp::SetNoticeHost(&notices);
        ZRCloudTcp::SetSoundRegistry(&sounds);
    }
    ~CloudRig()
    {
        cloud.appWillTerminate();
        ZRCloudTcp::SetNoticeHost(nullptr);
        ZRCloudTcp::SetSoundRegistry(nullptr);
    }
    void Pump()
    {
        cocos2d::Director::getInstance()->getScheduler()->update(0);
        cloud.ProcessMessages(0);
    }
    // Waits on what the link's threads do are bounded only against a hang:
    // load never decides a verdict.
    template <class Pred>
    bool Until(Pred pred, int timeoutMs = static_cast<int>(zrtest::kHangGuard.count()))
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // Pumps until the network worker has run a whole round that began after
    // this call: it has seen the clock and the queue as they are now.
    bool WorkerCaughtUp()
    {
        const uint64_t start = cloud.GetNetworkRounds();
        return Until([&] { return cloud.GetNetworkRounds() >= start + 2; });
    }
    // Advances the manual clock a little at a time while pumping.
    template <class Pred>
    bool UntilTicking(zrtest::ManualClock& clock, uint64_t stepMs, Pred pred,
                      int timeoutMs = static_cast<int>(zrtest::kHangGuard.count()))
    {
        return Until([&] {
            clock.advanceMs(stepMs);
            return pred();
        }, timeoutMs);
    }

    zrtest::TempDir dir;
    std::string root;
    RecordingNoticeHost notices;
    RecordingSounds sounds;
    ZRCloudTcp cloud;
};

// Answers 2101001 with code 1 and 2101002 with code 0.
void AcceptLogin(CloudServerPeer::Session& s, const CloudServerPeer::Received& r)
{
    if (r.id == MSG_UPDATE_C_PASSWORD) {
        CMSG_MS_UPDATE_PASSWORD reply;
        reply.m_nCode = 1;
        s.Send(MSG_UPDATE_U_PASSWORD, reply);
    } else if (r.id == MSG_UPDATE_C_LIST) {
        CMSG_MS_UPDATE_LIST_DATA reply;
        s.Send(MSG_UPDATE_U_LIST_DATA, reply);
    }
}

// Sends one file as a reply with code 2 and three chunks (last flags 0, 0, 1).
void SendFile(CloudServerPeer::Session& s, uint32_t jobId, const Bytes& content, uint32_t crc = 0,
              int16_t w = 0, int16_t h = 0)
{
    CMSG_MS_UPDATE_FILE_DATA reply;
    FileReplyEntry e;
    e.code = 2;
    e.crc = crc;
    e.jobId = jobId;
    e.width = w;
    e.height = h;
    reply.m_vecEntries.push_back(e);
    s.Send(MSG_UPDATE_U_FILE_DATA, reply);
    const size_t third = content.size() / 3;
    const size_t cuts[4] = {0, third, 2 * third, content.size()};
    for (int i = 0; i < 3; ++i) {
        CMSG_MS_UPDATE_DATA_STREAM chunk;
        chunk.m_nTransferId = jobId;
        chunk.m_nLast = i == 2;
        chunk.m_vecData.assign(content.begin() + long(cuts[i]), content.begin() + long(cuts[i + 1]));
        s.Send(MSG_UPDATE_U_DATA_STREAM, chunk);
    }
}

void SendCode(CloudServerPeer::Session& s, uint32_t jobId, int32_t code)
{
    CMSG_MS_UPDATE_FILE_DATA reply;
    FileReplyEntry e;
    e.code = code;
    e.jobId = jobId;
    reply.m_vecEntries.push_back(e);
    s.Send(MSG_UPDATE_U_FILE_DATA, reply);
}

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PCM WAV file: 16-bit, the given channels and rate, a short rising tone.
Bytes MakeWav(int channels, int rate, int frames)
{
    Bytes b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate * channels * 2), 4);
    put(uint32_t(channels * 2), 2);
    put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    for (int i = 0; i < frames * channels; ++i) put(uint32_t(int16_t((i * 37) % 20000 - 10000)), 2);
    return b;
}

// A raw palette entry of w x h pixels as a library reader hands it over.
Bytes RawImage(int w, int h, uint8_t colour)
{
    const int32_t stride = (w + 3) & ~3;
    Bytes stored(size_t(stride * h), colour);
    RDEntryTrailer t;
    t.kind = 1;
    t.format = 3;
    t.stride = stride;
    t.width = int16_t(w);
    t.height = int16_t(h);
    t.x = 2;
    t.y = -1;
    const size_t n = stored.size();
    stored.resize(n + RDEntryTrailer::kSize);
    t.WriteTo(stored.data() + n);
    return stored;
}

}  // namespace

TEST(ZRCloudTcpLogin, RedirectThenLoginSendsOneListRequestForTheLife)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    const std::string listBytes = "LIST-V1";
    rig.dir.write("w/cloud_server.dat", listBytes);
    std::atomic<uint16_t> port{0};
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        if (r.id == MSG_UPDATE_C_PASSWORD) {
            const auto pw = zrnettest::ReadBody<CMSG_CLIENT_US_PASSWORD>(r);
            CMSG_MS_UPDATE_PASSWORD reply;
            if (pw.m_strPassword == "first") {
                reply.m_nCode = 2;
                reply.m_strHost = "127.0.0.1";
                reply.m_nPort = port.load();
                reply.m_strPassword = "second";
            } else {
                reply.m_nCode = pw.m_strPassword == "second" ? 1 : 0;
            }
            s.Send(MSG_UPDATE_U_PASSWORD, reply);
        } else if (r.id == MSG_UPDATE_C_LIST) {
            s.Close();  // the first link then drops
        }
    });
    ASSERT_TRUE(peer.start());
    port = peer.port();
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "first"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    EXPECT_EQ(rig.cloud.GetPassword(), "second");
    EXPECT_EQ(rig.cloud.GetLoginAttempts(), 0);
    ASSERT_TRUE(peer.WaitCount(MSG_UPDATE_C_LIST, 1));
    const auto pws = peer.MessagesOf(MSG_UPDATE_C_PASSWORD);
    ASSERT_EQ(pws.size(), 2u);
    EXPECT_EQ(pws[1].connection, 0);  // the new password went on the same link
    const auto list = zrnettest::ReadBody<CMSG_CLIENT_US_LIST>(peer.MessagesOf(MSG_UPDATE_C_LIST)[0]);
    EXPECT_EQ(list.m_nListCrc, Crc32(reinterpret_cast<const uint8_t*>(listBytes.data()), listBytes.size()));
    EXPECT_EQ(list.m_nSerial, 1u);
    EXPECT_TRUE(list.m_strText.empty());

    // The link drops: state 1 and the failure box once; a new login sends no list request.
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateDisconnected; }));
    ASSERT_TRUE(rig.cloud.Connect(rig.cloud.GetHost(), rig.cloud.GetPort(), rig.cloud.GetPassword()));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    // A file request after the login: a list request would have reached the
    // server before it on the same link.
    rig.cloud.RequestFile("after.txt");
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return !peer.MessagesOf(MSG_UPDATE_C_FILE).empty(); }));
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_LIST).size(), 1u);
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接微端服务器失败！"});
}

TEST(ZRCloudTcpLogin, FourthUnconfirmedLoginGivesUp)
{
    zrtest::ManualClock clock(0);
    CloudRig rig(1);
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        if (r.id != MSG_UPDATE_C_PASSWORD) return;
        CMSG_MS_UPDATE_PASSWORD reply;  // never confirmed: always sent elsewhere
        reply.m_nCode = 2;
        reply.m_strHost = "127.0.0.1";
        reply.m_nPort = 9;
        reply.m_strPassword = "again";
        s.Send(MSG_UPDATE_U_PASSWORD, reply);
    });
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    rig.cloud.RequestFile("Item.xlsx");
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateGivenUp; }));
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_PASSWORD).size(), 3u);
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"TCP微端服务器（网关）验证失败，请重启游戏尝试！"});
    EXPECT_EQ(rig.cloud.GetPort(), 9);
    // Nothing more happens on this instance: the queued job is never sent.
    for (int i = 0; i < 50; ++i) {
        clock.advanceMs(5000);
        ASSERT_TRUE(rig.WorkerCaughtUp());
    }
    EXPECT_TRUE(peer.MessagesOf(MSG_UPDATE_C_FILE).empty());
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateGivenUp);
}

// A server that takes the connection and never answers the password: after the
// deadline the link is closed and the password sent again on a new one; the connect
// after the third send gives up with the verification text, and the queued job
// fails, so what waits for the connection to be idle does not wait for ever.
TEST(ZRCloudTcpLogin, AnUnansweredPasswordIsSentAgainThenGivesUp)
{
    zrtest::ManualClock clock(0);
    CloudRig rig(1);
    CloudServerPeer peer([](CloudServerPeer::Session&, const CloudServerPeer::Received&) {});
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    rig.cloud.RequestFile("Item.xlsx");
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return peer.MessagesOf(MSG_UPDATE_C_PASSWORD).size() == 1; }));
    // Not before the deadline.
    clock.advanceMs(ZRCloudTcp::kJobDeadlineMs - 10);
    ASSERT_TRUE(rig.WorkerCaughtUp());
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateConnecting);
    EXPECT_EQ(peer.AcceptedCount(), 1);
    EXPECT_EQ(rig.cloud.GetConnectFailures(), 0);
    // The link closed at the deadline never got through: it counts, and the
    // failure box shows as for a link the server closes.
    ASSERT_TRUE(rig.UntilTicking(clock, 1000, [&] { return rig.cloud.GetConnectFailures() == 1; }));
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_PASSWORD).size(), 1u);
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接网关服务器失败！"});
    ASSERT_TRUE(rig.UntilTicking(clock, 1000, [&] { return rig.cloud.GetState() == ZRCloudTcp::kStateGivenUp; }));
    const auto passwords = peer.MessagesOf(MSG_UPDATE_C_PASSWORD);
    ASSERT_EQ(passwords.size(), size_t(ZRCloudTcp::kMaxLoginAttempts));
    for (size_t i = 0; i < passwords.size(); ++i) EXPECT_EQ(passwords[i].connection, int(i));  // each on a new link
    EXPECT_EQ(rig.notices.Boxes(), (std::vector<std::string>{"连接网关服务器失败！",
                                                              "TCP微端服务器（网关）验证失败，请重启游戏尝试！"}));
    // Three links closed unanswered, then the verification given up.
    EXPECT_EQ(rig.cloud.GetConnectFailures(), 4);
    EXPECT_TRUE(rig.cloud.IsIdle());
    EXPECT_TRUE(rig.cloud.GetQueuedJobs().empty());
    EXPECT_TRUE(peer.MessagesOf(MSG_UPDATE_C_FILE).empty());
}

// The worker reads its clock, then the main thread stamps the password's send
// time: that pass sees a send time just after its own "now". The fresh link is
// kept; the deadline counts from the send.
TEST(ZRCloudTcpLogin, APassThatReadItsClockBeforeThePasswordWasSentKeepsTheLink)
{
    struct Case {
        uint32_t sentAt;
    };
    for (const Case c : {Case{5000}, Case{0xFFFFFFF0u}}) {  // also just before the clock wraps
        SCOPED_TRACE(c.sentAt);
        zrtest::ManualClock clock(c.sentAt);
        CloudRig rig(1);
        rig.cloud.SetState(ZRCloudTcp::kStateConnecting);
        rig.cloud.SendPassword();  // stamped at c.sentAt
        zrtest::LogCapture log;
        rig.cloud.NetworkPass(c.sentAt - 2);  // the clock read 2 ms earlier
        EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateConnecting);
        EXPECT_FALSE(log.contains("密码验证无应答"));
        rig.cloud.NetworkPass(c.sentAt + ZRCloudTcp::kJobDeadlineMs);
        EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateConnecting);
        rig.cloud.NetworkPass(c.sentAt + ZRCloudTcp::kJobDeadlineMs + 1);
        EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
        EXPECT_TRUE(log.contains("密码验证无应答"));
    }
}

TEST(ZRCloudTcpLogin, FailureBoxWaitsWhileTheGameSceneRuns)
{
    CloudRig rig;
    zrtest::LoopbackTcpPeer refusing;
    ASSERT_TRUE(refusing.startRefusing());
    // A refused connect fails at once or through the close event; either way it is reported.
    auto fail = [&] {
        rig.cloud.SetState(ZRCloudTcp::kStateConnecting);
        if (rig.cloud.Connect("127.0.0.1", refusing.port(), "pw")) {
            ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateDisconnected; }));
        }
    };
    rig.notices.game = true;
    fail();
    EXPECT_TRUE(rig.notices.Boxes().empty());
    rig.notices.game = false;
    fail();
    fail();
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接微端服务器失败！"});
}

TEST(ZRCloudTcpLogin, AWorkerReconnectThatFailsAtOnceShowsTheFailureBox)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    // The first failure meets the game scene, so the notice stays pending; the
    // worker's reconnect for a queued job then fails at once (no route to the address).
    rig.notices.game = true;
    EXPECT_FALSE(rig.cloud.Connect("255.255.255.255", 7, "pw"));
    EXPECT_TRUE(rig.notices.Boxes().empty());
    rig.notices.game = false;
    rig.cloud.SetState(ZRCloudTcp::kStateDisconnected);
    rig.cloud.RequestFile("Item.xlsx");
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.UntilTicking(clock, 500, [&] { return !rig.notices.Boxes().empty(); }));
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接微端服务器失败！"});
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
}

// A first connect that cannot even start leaves the link down, not "never
// connected": the queued job has the worker try again after the delay.
TEST(ZRCloudTcpLogin, AFirstConnectThatFailsAtOnceIsTriedAgainForTheQueuedJobs)
{
    zrtest::ManualClock clock(0);
    CloudRig rig(1);
    rig.cloud.appDidFinishLaunch();
    rig.cloud.RequestFile("Item.xlsx");
    rig.notices.game = true;  // the first failure's box waits
    EXPECT_FALSE(rig.cloud.Connect("255.255.255.255", 7, "pw"));
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
    EXPECT_EQ(rig.cloud.GetConnectFailures(), 1);
    EXPECT_TRUE(rig.notices.Boxes().empty());
    clock.advanceMs(ZRCloudTcp::kReconnectDelayMs);
    ASSERT_TRUE(rig.WorkerCaughtUp());
    EXPECT_EQ(rig.cloud.GetConnectFailures(), 1) << "tried again before the delay";
    rig.notices.game = false;
    clock.advanceMs(1);
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetConnectFailures() == 2; }));
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接网关服务器失败！"});
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
    EXPECT_FALSE(rig.cloud.IsIdle());
}

// Links that never logged in are counted, from the last Connect or login on:
// a refused connect, a refused password, a password answered with a code the
// client does not know (nobody is logged in by it); a link lost after its
// login is not.
TEST(ZRCloudTcpLogin, ConnectFailuresCountLinksThatNeverLoggedIn)
{
    const struct {
        const char* what;
        int32_t passwordCode;  // -1: the peer refuses the connection
        bool closeAfterLogin;
        int32_t failures;
    } rows[] = {
        {"refused connection", -1, false, 1},
        {"refused password", 0, false, 1},
        {"unknown password code", 7, false, 1},
        {"lost after the login", 1, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        zrtest::ManualClock clock(0);  // no reconnect: the clock stands
        CloudRig rig(1);
        rig.cloud.appDidFinishLaunch();
        zrtest::LoopbackTcpPeer refusing;
        CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
            if (r.id == MSG_UPDATE_C_PASSWORD) {
                CMSG_MS_UPDATE_PASSWORD reply;
                reply.m_nCode = row.passwordCode;
                s.Send(MSG_UPDATE_U_PASSWORD, reply);
            } else if (r.id == MSG_UPDATE_C_LIST && row.closeAfterLogin) {
                s.Close();
            }
        });
        uint16_t port = 0;
        if (row.passwordCode < 0) {
            ASSERT_TRUE(refusing.startRefusing());
            port = refusing.port();
        } else {
            ASSERT_TRUE(peer.start());
            port = peer.port();
        }
        if (rig.cloud.Connect("127.0.0.1", port, "pw")) {
            ASSERT_TRUE(rig.Until([&] {
                return rig.cloud.GetConnectFailures() > 0 ||
                       (row.closeAfterLogin && rig.cloud.GetState() == ZRCloudTcp::kStateDisconnected);
            }));
        }
        ASSERT_TRUE(rig.WorkerCaughtUp());
        EXPECT_EQ(rig.cloud.GetConnectFailures(), row.failures);
        // A new start forgets what failed before it.
        EXPECT_FALSE(rig.cloud.Connect("255.255.255.255", 7, "pw"));
        EXPECT_EQ(rig.cloud.GetConnectFailures(), 1);
    }
}

// A server that drops every link a file request reaches: the job fails at its
// third send, and the failure box was shown once for the instance all the same.
TEST(ZRCloudTcpLogin, TheFailureBoxShowsOncePerInstance)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        AcceptLogin(s, r);
        if (r.id == MSG_UPDATE_C_FILE) s.Close();
    });
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    rig.cloud.RequestFile("Item.xlsx");
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    // The clock stands still while a link logs in, so no password deadline passes.
    ASSERT_TRUE(rig.Until([&] {
        if (rig.cloud.GetState() != ZRCloudTcp::kStateConnecting) clock.advanceMs(500);
        return rig.cloud.IsIdle();
    }));
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_FILE).size(), size_t(ZRCloudTcp::kMaxJobSends));
    EXPECT_EQ(peer.AcceptedCount(), int(ZRCloudTcp::kMaxJobSends));
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接微端服务器失败！"});
}

TEST(ZRCloudTcpJobs, FortyFiveJobsLeaveAsTwentyTwentyFiveAndReturnWhenTheLinkDrops)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    int batchesSeen = 0;  // peer thread only
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        AcceptLogin(s, r);
        if (r.id == MSG_UPDATE_C_FILE && ++batchesSeen == 3) s.Close();
    });
    ASSERT_TRUE(peer.start());
    for (int i = 0; i < 45; ++i) rig.cloud.RequestFile("配置" + std::to_string(i) + ".txt");
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return peer.MessagesOf(MSG_UPDATE_C_FILE).size() >= 3; }));
    const auto batches = peer.MessagesOf(MSG_UPDATE_C_FILE);
    ASSERT_EQ(batches.size(), 3u);
    const size_t sizes[3] = {20, 20, 5};
    int expectId = 1;
    for (int b = 0; b < 3; ++b) {
        const auto body = zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(batches[b]);
        ASSERT_EQ(body.m_vecEntries.size(), sizes[b]);
        for (const FileRequestEntry& e : body.m_vecEntries) {
            EXPECT_EQ(e.jobId, uint32_t(expectId));
            EXPECT_EQ(e.kind, 5);
            EXPECT_EQ(e.index, -1);
            EXPECT_EQ(e.name, Utf8ToGbk("配置" + std::to_string(expectId - 1) + ".txt"));
            ++expectId;
        }
    }
    // The link drops with every job unanswered: they go back to the queue, oldest first.
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateDisconnected; }));
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 0u);
    const auto queued = rig.cloud.GetQueuedJobs();
    ASSERT_EQ(queued.size(), 45u);
    EXPECT_EQ(queued.front().id, 1);
    EXPECT_EQ(queued.back().id, 45);
    EXPECT_FALSE(rig.cloud.IsIdle());
}

TEST(ZRCloudTcpJobs, IdleCloseThenReconnectForANewJob)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    CloudServerPeer peer(AcceptLogin);
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    clock.advanceMs(30000);
    ASSERT_TRUE(rig.WorkerCaughtUp());
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);  // not yet: 30000 ms exactly
    clock.advanceMs(5);
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateDisconnected; }));
    ASSERT_TRUE(rig.Until([&] { return peer.ClosedCount() == 1; }));
    rig.cloud.RequestFile("a.txt");
    clock.advanceMs(2999);
    ASSERT_TRUE(rig.WorkerCaughtUp());
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);  // not yet: 3000 ms from the close
    EXPECT_EQ(peer.AcceptedCount(), 1);
    clock.advanceMs(5);
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return !peer.MessagesOf(MSG_UPDATE_C_FILE).empty(); }));
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_FILE)[0].connection, 1);
    EXPECT_EQ(peer.MessagesOf(MSG_UPDATE_C_LIST).size(), 1u);
    EXPECT_TRUE(rig.notices.Boxes().empty());  // an idle close is no failure
}

TEST(ZRCloudTcpDownloads, EveryKindLandsInItsFolder)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    const std::string setup = "{\"setup\": {\"name\": \"demo\"}}";
    const Bytes wav = MakeWav(2, 22050, 4410);
    const Bytes map = ToBytes("MAP-BYTES-0123456789");
    const std::map<std::string, Bytes> served = {
        {"Client/Setup.json", ToBytes(setup)}, {"demo.map", map}, {"abc.wav", wav},
        {"def.ogg", ToBytes("OggS-not-really")}, {"../evil.map", ToBytes("x")}, {"a\\b.map", ToBytes("x")},
        {"/abs.map", ToBytes("x")}};
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        AcceptLogin(s, r);
        if (r.id != MSG_UPDATE_C_FILE) return;
        for (const FileRequestEntry& e : zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(r).m_vecEntries) {
            auto it = served.find(GbkToUtf8(e.name));
            if (it == served.end()) {
                SendCode(s, e.jobId, 0);
                continue;
            }
            SendFile(s, e.jobId, it->second);
            SendFile(s, e.jobId, ToBytes("late"));  // a second reply for the same job changes nothing
        }
    });
    ASSERT_TRUE(peer.start());
    rig.dir.write("Dev/Config/Setup.json", "old");
    std::vector<std::string> mapsDone;
    rig.cloud.m_mapCallback = [&](const ZRCloudTcp::Request& r) { mapsDone.push_back(r.name); };
    rig.cloud.RequestFile("Client/Setup.json");
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "demo.map", -1);
    rig.cloud.QueueJob(ZRCloudTcp::kKindSound, "abc.wav", -1);
    rig.cloud.QueueJob(ZRCloudTcp::kKindSound, "def.ogg", -1);
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "../evil.map", -1);
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "a\\b.map", -1);
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "/abs.map", -1);
    rig.cloud.RequestFile("Nope.txt");
    rig.cloud.RequestImage("lib|3", "lib", 3);
    rig.cloud.RequestImage("lib|3", "lib", 3);  // one job per key
    rig.cloud.RequestImage("lib|-1", "lib", -1);  // none for a negative index
    EXPECT_EQ(rig.cloud.GetQueuedJobs().size(), 9u);
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return !peer.MessagesOf(MSG_UPDATE_C_FILE).empty(); }));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.IsIdle() && rig.sounds.Files().count("abc") != 0; }));

    std::vector<uint8_t> unpacked = ZRFile::LoadZrc(rig.root + "Data/Config/Setup.json", true);
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.end()), setup);
    EXPECT_EQ(rig.dir.read("Dev/Config/Setup.json"), setup);
    EXPECT_EQ(rig.dir.read("Maps/demo.map"), std::string(map.begin(), map.end()));
    EXPECT_EQ(mapsDone, std::vector<std::string>{"demo.map"});
    EXPECT_EQ(ReadFile(rig.root + "Sounds/abc.wav"), std::string(wav.begin(), wav.end()));
    const auto sounds = rig.sounds.Files();
    EXPECT_EQ(sounds.at("abc"), rig.root + "Sounds/abc.ogg");
    EXPECT_EQ(sounds.at("def"), rig.root + "Sounds/def.ogg");
    EXPECT_TRUE(rig.dir.exists("Sounds/abc.ogg"));
    // Hostile names wrote nothing, inside the root or beside it.
    EXPECT_FALSE(rig.dir.exists("evil.map"));
    EXPECT_FALSE(rig.dir.exists("Maps/a\\b.map"));
    EXPECT_FALSE(cocos2d::FileUtils::getInstance()->isFileExist("/abs.map"));
    EXPECT_EQ(rig.cloud.m_failedImageKeys, (std::unordered_set<std::string>{"lib|3", "Nope.txt|-1"}));
}

TEST(ZRCloudTcpDownloads, ListReplyStoresTheListFileAndItsCrc)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    const std::string newList = "files: a b c";
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        if (r.id == MSG_UPDATE_C_PASSWORD) {
            CMSG_MS_UPDATE_PASSWORD reply;
            reply.m_nCode = 1;
            s.Send(MSG_UPDATE_U_PASSWORD, reply);
        } else if (r.id == MSG_UPDATE_C_LIST) {
            CMSG_MS_UPDATE_LIST_DATA reply;
            reply.m_nCode = 3;
            reply.m_nTransferId = 777;
            s.Send(MSG_UPDATE_U_LIST_DATA, reply);
            CMSG_MS_UPDATE_DATA_STREAM chunk;
            chunk.m_nTransferId = 777;
            chunk.m_nLast = 1;
            chunk.m_vecData = ToBytes(newList);
            s.Send(MSG_UPDATE_U_DATA_STREAM, chunk);
        }
    });
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetListCrc() != 0 && rig.cloud.IsIdle(); }));
    EXPECT_EQ(rig.dir.read("w/cloud_server.dat"), newList);
    EXPECT_EQ(rig.cloud.GetListCrc(), Crc32(reinterpret_cast<const uint8_t*>(newList.data()), newList.size()));
}

TEST(ZRCloudTcpWorkers, DownloadedImagesAreDecodedAndWrittenInOneBatch)
{
    zrtest::ManualClock clock(0);
    // The database outlives the connection, whose last pass writes to it.
    ZRSQLite db;
    // The settings' image-package file name.
    struct CacheNameHost : ZRCoreHostFake {
        ZRCoreHost* previous = ZRCoreHost::Install(this);
        ~CacheNameHost() override { ZRCoreHost::Install(previous); }
        std::string ImagePackageName() override { return "cache.db"; }
    } host;
    CloudRig rig;
    zrtest::ResourceRootScope root(rig.root);
    ASSERT_TRUE(db.appDidFinishLaunch());
    rig.cloud.SetDatabase(&db);
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        AcceptLogin(s, r);
        if (r.id != MSG_UPDATE_C_FILE) return;
        for (const FileRequestEntry& e : zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(r).m_vecEntries) {
            // Index 99 is served damaged; the others as 3 x 2 palette images.
            SendFile(s, e.jobId, e.index == 99 ? Bytes(5, 1) : RawImage(3, 2, uint8_t(e.index)),
                     1000u + uint32_t(e.index), 50, 50);
        }
    });
    ASSERT_TRUE(peer.start());
    zrtest::LogCapture log;
    rig.cloud.appDidFinishLaunch();
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    rig.cloud.RequestImage("lib|0", "lib", 0);
    rig.cloud.RequestImage("lib|99", "lib", 99);
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return rig.cloud.GetReadyImageCount() == 1; }));
    {
        // The image packages pin an image whose pixels they could not use.
        std::lock_guard<std::mutex> lock(rig.cloud.GetReadyImageMutex());
        ZRImageData* image = rig.cloud.FindReadyImage("lib|0", 1);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 3);  // from the entry, not the reply
        EXPECT_EQ(image->x, 2);
        EXPECT_EQ(image->crc, 1000u);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(RDZlibUncompress(image->data.data(), image->data.size(), rgba));
        EXPECT_EQ(rgba.size(), 3u * 2u * 4u);
    }
    EXPECT_FALSE(rig.cloud.IsImageRequested("lib|0"));
    ASSERT_TRUE(rig.Until([&] { return log.contains("图像解码失败：lib|99"); }));
    EXPECT_TRUE(rig.cloud.IsImageRequested("lib|99"));  // never asked for again in this run

    for (int i = 1; i < 64; ++i) rig.cloud.RequestImage("lib|" + std::to_string(i), "lib", i);
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return rig.cloud.GetReadyImageCount() == 64; }));
    ASSERT_TRUE(rig.WorkerCaughtUp());
    EXPECT_EQ(rig.cloud.GetReadyImageCount(), 64u);  // 64 ready: nothing written
    int16_t x, y, w, h;
    std::string pixels;
    auto hasRow = [&](int32_t index) {
        pixels.clear();
        return db.ReadImage(index, x, y, w, h, pixels, "lib") && !pixels.empty();
    };
    EXPECT_FALSE(hasRow(5));
    rig.cloud.RequestImage("lib|64", "lib", 64);
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return rig.cloud.GetReadyImageCount() == 1; }));
    ASSERT_TRUE(rig.Until([&] { return hasRow(64); }));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(x, 2);
    EXPECT_TRUE(hasRow(1));
    EXPECT_FALSE(hasRow(0));  // pinned: kept in memory
    // The final write at stop includes the pinned one.
    rig.cloud.appWillTerminate();
    EXPECT_EQ(rig.cloud.GetReadyImageCount(), 0u);
    EXPECT_TRUE(hasRow(0));
    db.appWillTerminate();
}

// A package name the cache refuses: its image is not written, one line says
// so, and it stays ready in memory rather than being fetched again; the other
// package's image is written as usual.
TEST(ZRCloudTcpWorkers, AnImageTheCacheRefusesStaysReadyWithALine)
{
    ZRSQLite db;
    struct CacheNameHost : ZRCoreHostFake {
        ZRCoreHost* previous = ZRCoreHost::Install(this);
        ~CacheNameHost() override { ZRCoreHost::Install(previous); }
        std::string ImagePackageName() override { return "cache.db"; }
    } host;
    CloudRig rig;
    zrtest::ResourceRootScope root(rig.root);
    ASSERT_TRUE(db.appDidFinishLaunch());
    rig.cloud.SetDatabase(&db);
    zrtest::LogCapture log;
    rig.cloud.appDidFinishLaunch();
    for (const char* name : {"lib", "9lib"}) {
        ZRImageData image;
        image.name = name;
        image.index = 4;
        image.width = 3;
        image.height = 2;
        image.data = {1, 2, 3};
        rig.cloud.StoreDecodedImage(image);
    }
    // The last pass writes whatever is ready.
    rig.cloud.appWillTerminate();
    int16_t x, y, w, h;
    std::string pixels;
    EXPECT_TRUE(db.ReadImage(4, x, y, w, h, pixels, "lib") && !pixels.empty());
    EXPECT_TRUE(log.contains("图片未能写入缓存：9lib|4"));
    EXPECT_EQ(rig.cloud.GetReadyImageCount(), 1u);
    {
        std::lock_guard<std::mutex> lock(rig.cloud.GetReadyImageMutex());
        EXPECT_NE(rig.cloud.FindReadyImage("9lib|4", 0), nullptr);
    }
    db.appWillTerminate();
}

TEST(ZRCloudTcpWorkers, NeverConnectedInstanceStopsEveryThread)
{
    ZRCloudTcp cloud(nullptr, 0);
    cloud.appDidFinishLaunch();
    EXPECT_EQ(cloud.GetDecoderCount(), std::thread::hardware_concurrency() / 2 + 2);
    cloud.QueueSoundConversion("x", "/no/such.wav");
    cloud.appWillTerminate();
    EXPECT_EQ(cloud.GetState(), ZRCloudTcp::kStateFinished);
    EXPECT_EQ(cloud.GetClient(), nullptr);
}

TEST(ZRCloudTcpNames, SafeRelativeNamesAndSoundKeys)
{
    const std::pair<const char*, bool> names[] = {
        {"demo.map", true},   {"Client/Setup.json", true}, {"", false},        {"/etc/passwd", false},
        {"../x", false},      {"a/../../x", false},        {"a\\b", false},     {"a//b", false},
        {"a/", false},        {"./a", false},              {"C:x", false}};
    for (const auto& [name, safe] : names) EXPECT_EQ(ZRCloudTcp::IsSafeRelativeName(name), safe) << name;
    EXPECT_FALSE(ZRCloudTcp::IsSafeRelativeName(std::string("a\0b", 3)));
    EXPECT_EQ(ZRCloudTcp::SoundKeyOfName("Sound/abc.wav"), "abc");
    EXPECT_EQ(ZRCloudTcp::SoundKeyOfName("a.b.ogg"), "a.b");
    EXPECT_EQ(ZRCloudTcp::SoundKeyOfName("plain"), "plain");
}

namespace {

// Hands a reply to a handler as the dispatcher does (read position at the body).
void Feed(ZRCloudTcp& cloud, void (ZRCloudTcp::*handler)(CBaseMessage&, tagMsgStatus&), int32_t id,
          const CMsgBody& body)
{
    CBaseMessage m(id);
    body.Write(m);
    m.SetReadPos(CBaseMessage::kHeaderLength);
    tagMsgStatus status;
    (cloud.*handler)(m, status);
}

CMSG_MS_UPDATE_DATA_STREAM Chunk(uint32_t id, Bytes data, bool last)
{
    CMSG_MS_UPDATE_DATA_STREAM c;
    c.m_nTransferId = id;
    c.m_vecData = std::move(data);
    c.m_nLast = last;
    return c;
}

}  // namespace

TEST(ZRCloudTcpDownloads, HandlersBoundTransfersAndIgnoreStrangers)
{
    CloudRig rig;
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "big.map", -1);  // id 1
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "drop.map", -1);  // id 2
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    rig.cloud.NetworkPass(100000);  // the batch goes nowhere, the jobs are sent
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 2u);

    // Replies for ids that were never sent change nothing; code 1 drops the job.
    CMSG_MS_UPDATE_FILE_DATA replies;
    FileReplyEntry e;
    e.code = 2;
    e.jobId = 99;
    replies.m_vecEntries.push_back(e);
    e.code = 1;
    e.jobId = 2;
    replies.m_vecEntries.push_back(e);
    e.code = 2;
    e.jobId = 1;
    replies.m_vecEntries.push_back(e);
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, replies);
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 0u);
    EXPECT_EQ(rig.cloud.GetTransferCount(), 1u);
    EXPECT_FALSE(rig.cloud.IsIdle());
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(99, {1}, true));
    EXPECT_EQ(rig.cloud.GetTransferCount(), 1u);

    // One transfer never grows past its cap: it is dropped and nothing is written.
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(1, Bytes(40u << 20, 1), false));
    EXPECT_FALSE(rig.cloud.IsIdle());
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(1, Bytes(30u << 20, 2), true));
    EXPECT_TRUE(rig.cloud.IsIdle());
    EXPECT_FALSE(rig.dir.exists("Maps/big.map"));

    // List replies open transfers under any id, but only a few at a time.
    for (uint32_t id = 500; id < 510; ++id) {
        CMSG_MS_UPDATE_LIST_DATA list;
        list.m_nCode = 7;
        list.m_nTransferId = id;
        Feed(rig.cloud, &ZRCloudTcp::OnListData, MSG_UPDATE_U_LIST_DATA, list);
    }
    EXPECT_EQ(rig.cloud.GetTransferCount(), ZRCloudTcp::kMaxListTransfers);
    // An empty list file is logged and not written; the transfer still ends.
    zrtest::LogCapture log;
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(500, {}, true));
    EXPECT_TRUE(log.contains("下载效验文件为空！"));
    EXPECT_FALSE(rig.dir.exists("w/cloud_server.dat"));
    EXPECT_EQ(rig.cloud.GetTransferCount(), ZRCloudTcp::kMaxListTransfers - 1);
    // A map whose data was arriving when the link drops: the list transfers go (the
    // server opened them), the map's job goes back to the queue and completes on the
    // next link.
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "half.map", -1);  // id 3
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    rig.cloud.NetworkPass(200000);
    CMSG_MS_UPDATE_FILE_DATA half;
    e.code = 2;
    e.jobId = 3;
    half.m_vecEntries.push_back(e);
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, half);
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(3, {'H', 'A'}, false));
    rig.cloud.OnDisconnected(0);
    EXPECT_EQ(rig.cloud.GetTransferCount(), 0u);
    const auto queued = rig.cloud.GetQueuedJobs();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].id, 3);
    EXPECT_EQ(queued[0].name, "half.map");
    EXPECT_FALSE(rig.cloud.IsIdle());
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);  // the new link's login
    rig.cloud.NetworkPass(300000);
    ASSERT_EQ(rig.cloud.GetSentJobCount(), 1u);
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, half);
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(3, {'H', 'A', 'L', 'F'}, true));
    EXPECT_TRUE(rig.cloud.IsIdle());
    EXPECT_EQ(rig.dir.read("Maps/half.map"), "HALF");
}

// The server drops the link in the middle of a file; the file is asked for again on
// the next link and arrives whole.
TEST(ZRCloudTcpJobs, AFileCutOffByALostLinkArrivesAfterTheReconnect)
{
    zrtest::ManualClock clock(0);
    CloudRig rig;
    const Bytes map = ToBytes("MAP-CUT-OFF-ONCE");
    CloudServerPeer peer([&](CloudServerPeer::Session& s, const CloudServerPeer::Received& r) {
        AcceptLogin(s, r);
        if (r.id != MSG_UPDATE_C_FILE) return;
        for (const FileRequestEntry& e : zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(r).m_vecEntries) {
            if (r.connection > 0) {
                SendFile(s, e.jobId, map);
                continue;
            }
            SendCode(s, e.jobId, 2);
            CMSG_MS_UPDATE_DATA_STREAM chunk;
            chunk.m_nTransferId = e.jobId;
            chunk.m_vecData = ToBytes("MAP-");
            s.Send(MSG_UPDATE_U_DATA_STREAM, chunk);
            s.Close();
        }
    });
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "cut.map", -1);
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.UntilTicking(clock, 500, [&] { return peer.MessagesOf(MSG_UPDATE_C_FILE).size() >= 2; }));
    ASSERT_TRUE(rig.UntilTicking(clock, 10, [&] { return rig.cloud.IsIdle(); }));
    EXPECT_EQ(rig.dir.read("Maps/cut.map"), "MAP-CUT-OFF-ONCE");
    const auto asked = peer.MessagesOf(MSG_UPDATE_C_FILE);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].connection, 1);
    EXPECT_EQ(zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(asked[1]).m_vecEntries.at(0).jobId, 1u);
}

// A server that takes the requests and never answers: each job is asked for again on
// a new link after its deadline, and after the third send it fails with the
// connection's failure box, so nothing waits on it for ever.
TEST(ZRCloudTcpJobs, AJobTheServerNeverAnswersIsSentAgainThenFails)
{
    zrtest::ManualClock clock(0);
    CloudRig rig(1);
    CloudServerPeer peer(AcceptLogin);  // file requests get nothing
    ASSERT_TRUE(peer.start());
    rig.cloud.appDidFinishLaunch();
    rig.cloud.RequestFile("Item.xlsx");
    ASSERT_TRUE(rig.cloud.Connect("127.0.0.1", peer.port(), "pw"));
    ASSERT_TRUE(rig.Until([&] { return rig.cloud.GetState() == ZRCloudTcp::kStateLoggedIn; }));
    // The job cannot go out before the clock starts running here; how many
    // steps pass before the peer is seen to have it depends on the load.
    const uint64_t firstSendNoEarlier = clock.nowMs();
    ASSERT_TRUE(rig.UntilTicking(clock, 1, [&] { return peer.MessagesOf(MSG_UPDATE_C_FILE).size() == 1; }));
    // Not before the deadline.
    ASSERT_LT(clock.nowMs(), firstSendNoEarlier + ZRCloudTcp::kJobDeadlineMs - 10);
    clock.setMs(firstSendNoEarlier + ZRCloudTcp::kJobDeadlineMs - 10);
    ASSERT_TRUE(rig.WorkerCaughtUp());
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    EXPECT_EQ(peer.AcceptedCount(), 1);
    // The clock stands still while a link logs in: a slow loopback login never
    // meets the password's deadline.
    ASSERT_TRUE(rig.Until([&] {
        if (rig.cloud.GetState() != ZRCloudTcp::kStateConnecting) clock.advanceMs(1000);
        return rig.cloud.IsIdle();
    }));
    const auto asked = peer.MessagesOf(MSG_UPDATE_C_FILE);
    ASSERT_EQ(asked.size(), size_t(ZRCloudTcp::kMaxJobSends));
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].connection, int(i));  // each on a new link
        const auto body = zrnettest::ReadBody<CMSG_CLIENT_US_FILE_DATA>(asked[i]);
        ASSERT_EQ(body.m_vecEntries.size(), 1u);
        EXPECT_EQ(body.m_vecEntries[0].jobId, 1u);
    }
    EXPECT_TRUE(rig.cloud.GetQueuedJobs().empty());
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"连接网关服务器失败！"});
    // Each link logged in, but the job given up is a failure of the link all the same.
    EXPECT_EQ(rig.cloud.GetConnectFailures(), 1);
}

// The worker's times are differences on the 32-bit clock: a wrap stalls nothing.
TEST(ZRCloudTcpJobs, WorkerTimesHoldAcrossTheClockWrap)
{
    CloudRig rig;
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    const uint32_t beforeWrap = 0xFFFFFF00u;
    rig.cloud.RequestFile("a.txt");  // id 1
    rig.cloud.NetworkPass(beforeWrap);
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 1u);
    rig.cloud.RequestFile("b.txt");  // id 2
    rig.cloud.NetworkPass(beforeWrap + 2);  // within 2 ms of the last batch
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 1u);
    rig.cloud.NetworkPass(0x10);  // 0x110 ms later, past the wrap
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 2u);

    // Both answered "not there": nothing is in flight, the link idles from 0x10 on.
    CMSG_MS_UPDATE_FILE_DATA replies;
    for (uint32_t id : {1u, 2u}) {
        FileReplyEntry e;
        e.code = 1;
        e.jobId = id;
        replies.m_vecEntries.push_back(e);
    }
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, replies);
    ASSERT_TRUE(rig.cloud.IsIdle());
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    const uint32_t lastBatch = 0xFFFFF000u;
    rig.cloud.RequestFile("c.txt");
    rig.cloud.NetworkPass(lastBatch);
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, [] {
        CMSG_MS_UPDATE_FILE_DATA r;
        FileReplyEntry e;
        e.code = 1;
        e.jobId = 3;
        r.m_vecEntries.push_back(e);
        return r;
    }());
    ASSERT_TRUE(rig.cloud.IsIdle());
    rig.cloud.NetworkPass(lastBatch + ZRCloudTcp::kIdleCloseMs);  // wrapped, exactly 30 s
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    rig.cloud.NetworkPass(lastBatch + ZRCloudTcp::kIdleCloseMs + 1);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
}

// Sent jobs and transfers under way keep the link open past the idle time: closing
// it would lose them for good.
TEST(ZRCloudTcpJobs, FilesStillArrivingKeepTheLinkOpen)
{
    CloudRig rig;
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "slow.map", -1);  // id 1
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    uint32_t now = 1000;
    rig.cloud.NetworkPass(now);
    ASSERT_EQ(rig.cloud.GetSentJobCount(), 1u);
    now += ZRCloudTcp::kIdleCloseMs + 1;
    rig.cloud.NetworkPass(now);  // asked, not yet answered
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);

    CMSG_MS_UPDATE_FILE_DATA reply;
    FileReplyEntry e;
    e.code = 2;
    e.jobId = 1;
    reply.m_vecEntries.push_back(e);
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, reply);
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(1, {'M', 'A'}, false));
    ASSERT_EQ(rig.cloud.GetTransferCount(), 1u);
    now += ZRCloudTcp::kIdleCloseMs + 1;
    rig.cloud.NetworkPass(now);  // chunks slower than the idle time
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(1, {'P'}, true));
    EXPECT_TRUE(rig.cloud.IsIdle());
    EXPECT_EQ(rig.dir.read("Maps/slow.map"), "MAP");

    // Idle from the last busy pass on: closed after 30 s more, not before.
    rig.cloud.NetworkPass(now + ZRCloudTcp::kIdleCloseMs);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    rig.cloud.NetworkPass(now + ZRCloudTcp::kIdleCloseMs + 1);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
}

// A slow but working link: a job asked for with a long transfer before it is
// timed from the link's last reply or chunk, not from its send, so a backlog
// longer than the deadline stays on the link; a link that brings nothing for
// longer than the deadline is closed.
TEST(ZRCloudTcpJobs, ABacklogOnASlowLinkWaitsWhileTheLinkDelivers)
{
    CloudRig rig;
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "big.map", -1);   // id 1
    rig.cloud.QueueJob(ZRCloudTcp::kKindMap, "next.map", -1);  // id 2
    rig.cloud.SetState(ZRCloudTcp::kStateLoggedIn);
    uint32_t now = 1000;
    rig.cloud.NetworkPass(now);
    ASSERT_EQ(rig.cloud.GetSentJobCount(), 2u);
    CMSG_MS_UPDATE_FILE_DATA reply;
    FileReplyEntry e;
    e.code = 2;
    e.jobId = 1;
    reply.m_vecEntries.push_back(e);
    Feed(rig.cloud, &ZRCloudTcp::OnFileData, MSG_UPDATE_U_FILE_DATA, reply);
    // A chunk every 10 s for twice the deadline.
    const uint32_t steps = 2 * ZRCloudTcp::kJobDeadlineMs / 10000;
    for (uint32_t i = 0; i < steps; ++i) {
        now += 10000;
        Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(1, {'M'}, false));
        rig.cloud.NetworkPass(now);
        ASSERT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn) << i;
    }
    Feed(rig.cloud, &ZRCloudTcp::OnDataStream, MSG_UPDATE_U_DATA_STREAM, Chunk(1, {'P'}, true));
    EXPECT_EQ(rig.dir.read("Maps/big.map"), std::string(steps, 'M') + "P");
    EXPECT_EQ(rig.cloud.GetSentJobCount(), 1u);  // the second still waits
    now += 10000;
    rig.cloud.NetworkPass(now);  // the last chunk's progress is seen
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    rig.cloud.NetworkPass(now + ZRCloudTcp::kJobDeadlineMs);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateLoggedIn);
    rig.cloud.NetworkPass(now + ZRCloudTcp::kJobDeadlineMs + 10);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateDisconnected);
}

// A server that closes the link after the verification failure gets no reconnect
// and the user no second box.
TEST(ZRCloudTcpLogin, GivenUpStaysGivenUpWhenTheLinkDrops)
{
    CloudRig rig(1);
    rig.cloud.RequestFile("Item.xlsx");
    for (int i = 0; i < 4; ++i) rig.cloud.SendPassword();
    ASSERT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateGivenUp);
    // Giving up fails the waiting job: nothing waits for it.
    EXPECT_TRUE(rig.cloud.IsIdle());
    rig.cloud.OnDisconnected(0);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateGivenUp);
    // A job queued afterwards reconnects nothing.
    rig.cloud.RequestFile("Status.xml");
    for (uint32_t now = 10000; now < 30000; now += 3001) rig.cloud.NetworkPass(now);
    EXPECT_EQ(rig.cloud.GetState(), ZRCloudTcp::kStateGivenUp);
    EXPECT_EQ(rig.notices.Boxes(), std::vector<std::string>{"TCP微端服务器（网关）验证失败，请重启游戏尝试！"});
    EXPECT_EQ(rig.cloud.GetQueuedJobs().size(), 1u);
}

TEST(ZRCloudTcpWorkers, DownloadedImagesPastThePixelCapOrDamagedFailTheirJob)
{
    // 4097 x 4096 palette pixels: one pixel row past the cap, from a stream of a few KiB.
    const int32_t stride = (4097 + 3) & ~3;
    const Bytes rows(size_t(stride) * 4096, 0);
    Bytes large;
    ASSERT_TRUE(RDZlibCompress(rows.data(), rows.size(), large));
    RDEntryTrailer t;
    t.kind = 1;
    t.format = 3;
    t.flags = 1;
    t.stride = stride;
    t.width = 4097;
    t.height = 4096;
    const size_t n = large.size();
    large.resize(n + RDEntryTrailer::kSize);
    t.WriteTo(large.data() + n);
    ASSERT_LT(large.size(), size_t(1) << 20);

    const struct {
        const char* name;
        Bytes raw;
        bool decoded;
    } cases[] = {
        {"3 x 2", RawImage(3, 2, 7), true},
        {"past the pixel cap", large, false},
        {"damaged", Bytes(5, 1), false},
        {"no data", Bytes(), false},
    };
    for (const auto& c : cases) {
        ZRImageData image;
        image.name = "lib";
        image.data = c.raw;
        EXPECT_EQ(ZRCloudTcp::DecodeDownloadedImage(image), c.decoded) << c.name;
        if (c.decoded) {
            EXPECT_EQ(image.width, 3) << c.name;
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(RDZlibUncompress(image.data.data(), image.data.size(), rgba));
            EXPECT_EQ(rgba.size(), 3u * 2u * 4u);
        }
    }
}
