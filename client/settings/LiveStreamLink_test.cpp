/*
 * Tests the link against a fake IPC library copied into a temporary folder, and the option parser
 * on its own. The fixture swaps in its own launch parameters, quit counter, message box recorder
 * and log hook, then undoes the link after each test. A second handle on the same library file
 * lets a test set the result of InitIpc, send messages and read call counts. Messages take effect
 * only when the test runs the scheduler, so checks come both before and after that step.
 */
#include "settings/LiveStreamLink.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/ZRMessageBox.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "os/DynamicLibrary.h"
#include "settings/LaunchParameters.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"

namespace {

// Reset in SetUp, so each fixture test counts from zero.
int g_quits = 0;
void CountQuit() { ++g_quits; }

// The fake library's controls, reached through a second handle on the same file.
struct FakeControls {
    // This handle keeps the library loaded after the link has closed its own, so the release count
    // can still be read then.
    DynamicLibrary lib;
    void (*setInitResult)(int32_t) = nullptr;
    int32_t (*initCalls)() = nullptr;
    int32_t (*releaseCalls)() = nullptr;
    const char* (*name)(int32_t*) = nullptr;
    bool (*send)(const char*, int32_t) = nullptr;
    bool (*disconnect)() = nullptr;

    // Succeeds only if every control is found, so tests that assert on it can call the pointers
    // without checking them.
    bool open(const std::string& path) {
        if (!lib.open(path)) return false;
        setInitResult = reinterpret_cast<void (*)(int32_t)>(lib.symbol("FakeIpc_SetInitResult"));
        initCalls = reinterpret_cast<int32_t (*)()>(lib.symbol("FakeIpc_InitCalls"));
        releaseCalls = reinterpret_cast<int32_t (*)()>(lib.symbol("FakeIpc_ReleaseCalls"));
        name = reinterpret_cast<const char* (*)(int32_t*)>(lib.symbol("FakeIpc_Name"));
        send = reinterpret_cast<bool (*)(const char*, int32_t)>(lib.symbol("FakeIpc_SendFromThread"));
        disconnect = reinterpret_cast<bool (*)()>(lib.symbol("FakeIpc_DisconnectFromThread"));
        return setInitResult && initCalls && releaseCalls && name && send && disconnect;
    }
    // The fake reports the length through the pointer, and the string is built from that length
    // rather than from a terminator.
    std::string lastName() {
        int32_t n = 0;
        const char* p = name(&n);
        return std::string(p, static_cast<size_t>(n));
    }
    bool sendText(const std::string& text) { return send(text.data(), static_cast<int32_t>(text.size())); }
};

struct LinkFixture : ::testing::Test {
    zrtest::TempDir dir{"zr-live"};
    LaunchParameters lp;
    zrtest::MessageBoxRecorder boxes;
    std::vector<std::string> logLines;

    void SetUp() override {
        // OnMainThread compares against this mark; the test's own thread has to count as the main
        // one for work to run in the scheduler update.
        ZRMarkMainThread();
        g_quits = 0;
        g_pfnLiveStreamQuit = CountQuit;
        SetLiveStreamLaunchParameters(&lp);
        // The hook captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        cocos2d::setLogHook([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The link goes down first, while the log hook and launch parameters it may use are still
        // in place.
        ReleaseLiveStreamIpc();
        cocos2d::setLogHook(nullptr);
        SetLiveStreamLaunchParameters(nullptr);
    }
    // The copy takes the file name the link looks for, whichever fake build it comes from.
    std::string placeLibrary(const char* builtPath) {
        const std::string dest = dir.file(kLiveStreamLibraryName);
        std::filesystem::copy_file(builtPath, dest, std::filesystem::copy_options::overwrite_existing);
        return dest;
    }
    // Stands in for one frame of the main loop: work posted from other threads runs here.
    void runMainThreadWork() { cocos2d::Director::getInstance()->getScheduler()->update(0.0f); }
};

TEST_F(LinkFixture, WithoutTheConfigFileNothingIsLoaded) {
    placeLibrary(ZR_FAKE_IPC_PATH);  // even a library lying there is left alone
    EXPECT_TRUE(ConnectLiveStreamIpcIn(dir.path(), "a b c d e -ipc name"));
    EXPECT_FALSE(IsLiveStreamLibraryLoaded());
    EXPECT_EQ(boxes.count(), 0u);
}

// Each case stops set-up one step later than the ones before it: config parsing, library loading,
// entry point lookup, then InitIpc. The two parsing cases share a step.
TEST_F(LinkFixture, RefusedSetUpsShowTheirBox) {
    struct Case {
        const char* what;
        std::string config;
        const char* library;  // null: none beside the program
        int32_t initResult;
        std::string box;
    };
    const Case cases[] = {
        {"empty file", "", ZR_FAKE_IPC_PATH, 0, ""},
        {"not JSON", "{oops", ZR_FAKE_IPC_PATH, 0, ""},
        {"no library", "{}", nullptr, 0, "kuaishou_ipc.dll加载失败！"},
        {"entry point missing", "{}", ZR_FAKE_IPC_NORELEASE_PATH, 0, "ipc获取函数失败！"},
        {"InitIpc fails", "{}", ZR_FAKE_IPC_PATH, 3, "ipc初始化失败！"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case keeps one case's library from being found by the next. It is
        // declared before the controls, so their handle closes before the folder is removed.
        zrtest::TempDir folder("zr-live-case");
        boxes.clear();
        folder.write(kLiveStreamConfigName, c.config);
        FakeControls controls;
        if (c.library) {
            const std::string dest = folder.file(kLiveStreamLibraryName);
            std::filesystem::copy_file(c.library, dest);
            ASSERT_TRUE(controls.lib.open(dest));
            // Must happen before connecting, because InitIpc runs inside the connect call. The
            // lookup is checked since a fake build need not have this control.
            if (auto set = reinterpret_cast<void (*)(int32_t)>(controls.lib.symbol("FakeIpc_SetInitResult")))
                set(c.initResult);
        }
        EXPECT_FALSE(ConnectLiveStreamIpcIn(folder.path(), "x -ipc abc")) << c.what;
        ASSERT_EQ(boxes.count(), 1u) << c.what;
        // An empty expected text means only the number of boxes is checked, as the wording then
        // comes from the JSON reader.
        if (!c.box.empty()) {
            EXPECT_EQ(boxes.last().text, c.box) << c.what;
            EXPECT_EQ(boxes.last().title, "错误") << c.what;
        }
        // The later failures leave the library loaded, so it is released before the folder goes
        // away.
        ReleaseLiveStreamIpc();
        EXPECT_FALSE(IsLiveStreamLibraryLoaded());
    }
}

TEST_F(LinkFixture, HandsTheIpcNameAndKeepsTheUrl) {
    const std::string lib = placeLibrary(ZR_FAKE_IPC_PATH);
    FakeControls fake;
    ASSERT_TRUE(fake.open(lib));
    fake.setInitResult(0);
    dir.write(kLiveStreamConfigName, R"({"cmd":"1.2.3.4 7000 4 pkg:zr root","url":"wss://live.test/room"})");
    // The value ends at the blank after "my_pipe_1", so "-other x" must not reach the library.
    EXPECT_TRUE(ConnectLiveStreamIpcIn(dir.path(), "h 7000 4 pkg:zr root -ipc my_pipe_1 -other x"));
    EXPECT_TRUE(IsLiveStreamLibraryLoaded());
    EXPECT_EQ(fake.lastName(), "my_pipe_1");
    EXPECT_EQ(lp.ipcUrl, "wss://live.test/room");
    EXPECT_EQ(boxes.count(), 0u);
    ReleaseLiveStreamIpc();
    EXPECT_EQ(fake.releaseCalls(), 1);
    EXPECT_FALSE(IsLiveStreamLibraryLoaded());
    ReleaseLiveStreamIpc();  // once only
    EXPECT_EQ(fake.releaseCalls(), 1);
}

// Set-up treats the config members as optional: a wrong or missing one warns, yet the call still
// returns true.
TEST_F(LinkFixture, NoIpcOptionGivesAnEmptyNameAndMissingMembersWarnButLinkStays) {
    const std::string lib = placeLibrary(ZR_FAKE_IPC_PATH);
    FakeControls fake;
    ASSERT_TRUE(fake.open(lib));
    dir.write(kLiveStreamConfigName, R"({"cmd":5})");
    EXPECT_TRUE(ConnectLiveStreamIpcIn(dir.path(), "h 7000 4 pkg:zr root"));
    EXPECT_EQ(fake.lastName(), "");
    // One box per member, in reading order: "cmd" is a number, so its type is wrong, and "url" is
    // missing.
    ASSERT_EQ(boxes.count(), 2u);
    // Only the start is compared, because the rest is the JSON library's own exception text.
    EXPECT_EQ(boxes.boxes()[0].text.rfind("json取值失败（类型不匹配）：cmd\n", 0), 0u);
    EXPECT_EQ(boxes.boxes()[0].title, "提示");
    EXPECT_EQ(boxes.boxes()[1].text, "json取值失败：url");
    EXPECT_TRUE(IsLiveStreamLibraryLoaded());
    EXPECT_EQ(lp.ipcUrl, "");
}

TEST_F(LinkFixture, MessagesFromTheLibraryThreadAreHandledOnTheMainThread) {
    const std::string lib = placeLibrary(ZR_FAKE_IPC_PATH);
    FakeControls fake;
    ASSERT_TRUE(fake.open(lib));
    dir.write(kLiveStreamConfigName, R"({"cmd":"c","url":"u"})");
    ASSERT_TRUE(ConnectLiveStreamIpcIn(dir.path(), "-ipc p"));
    // Runs whatever set-up may have queued, so the checks below see only the messages sent here.
    runMainThreadWork();

    ASSERT_TRUE(fake.sendText(R"({"type":"SC_SET_CODE","data":{"code":"A1B2"}})"));
    EXPECT_EQ(lp.roomCode, "");  // not yet: waits for the main loop
    runMainThreadWork();
    EXPECT_EQ(lp.roomCode, "A1B2");
    bool logged = false;
    // The prefix and the message are matched separately because a source line number stands
    // between them.
    for (const auto& l : logLines) logged |= l.rfind("Classes/ZR/Client/ZRSettings_config(", 0) == 0 &&
                                              l.find("ZR>>IPC>> 匹配码已更新：(A1B2)") != std::string::npos;
    EXPECT_TRUE(logged);

    ASSERT_TRUE(fake.sendText(R"({"type":"SC_SET_CODE","data":{"code":"Z9"}})"));
    runMainThreadWork();
    EXPECT_EQ(lp.roomCode, "Z9");

    // Ignored quietly: other types. With a box and no change: broken messages.
    boxes.clear();
    ASSERT_TRUE(fake.sendText(R"({"type":"SC_HEARTBEAT"})"));
    runMainThreadWork();
    EXPECT_EQ(boxes.count(), 0u);
    // Each message fails at a different check: no data, a code that isn't a string, a type that
    // isn't a string, and text that isn't JSON. The earlier code "Z9" must survive all four.
    const std::string broken[] = {R"({"type":"SC_SET_CODE"})", R"({"type":"SC_SET_CODE","data":{"code":7}})",
                                  R"({"type":3})", "not json"};
    for (const std::string& m : broken) {
        boxes.clear();
        ASSERT_TRUE(fake.sendText(m));
        runMainThreadWork();
        EXPECT_EQ(boxes.count(), 1u) << m;
        EXPECT_EQ(lp.roomCode, "Z9") << m;
    }
    EXPECT_EQ(g_quits, 0);

    ASSERT_TRUE(fake.sendText(R"({"type":"SC_QUIT"})"));
    EXPECT_EQ(g_quits, 0);
    runMainThreadWork();
    EXPECT_EQ(g_quits, 1);

    // A lost connection takes the same quit path as "SC_QUIT", so the counter goes from 1 to 2,
    // again only after the update.
    ASSERT_TRUE(fake.disconnect());
    EXPECT_EQ(g_quits, 1);
    runMainThreadWork();
    EXPECT_EQ(g_quits, 2);
}

TEST(GetCommandLineOption, TakesTheValueAfterTheOption) {
    struct Case {
        const char* text;
        const char* option;
        const char* value;
    };
    // In "-ipcXname" the option is at 0, so the value starts at 0 + 4 + 1 = 5 and the X at 4 is
    // dropped. "-IPC" doesn't match, as case counts.
    const Case cases[] = {
        {"a -ipc name b", "-ipc", "name"},
        {"a -ipc=name", "-ipc", "name"},
        {"a -ipc", "-ipc", ""},
        {"a -ipc ", "-ipc", ""},
        {"a -IPC name", "-ipc", ""},
        {"-ipcXname", "-ipc", "name"},  // the character after the option is skipped whatever it is
        {"a b", "-ipc", ""},
        {"x -ipc one -ipc two", "-ipc", "one"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCommandLineOption(c.text, c.option), c.value) << c.text;
}

}  // namespace
