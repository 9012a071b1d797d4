/*
 * Drives the base service against a fake desktop and host and checks its command filter, window
 * drag, recharge address and file writer. The fixture makes its own ZRBase reachable through
 * g_pEngine, so a free function such as SysCommandFilterProc acts on the object under test. Tests
 * set the fake cursor, button and resolution index, call one step and compare the recorded moves
 * and restores. The installed fakes and hooks are global, so TearDown takes them out again.
 */
#include "core/ZRBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZRCipherTables.h"
#include "core/ZRCoreHost.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "engine/CCLog.h"
#include "engine/VirtualKeys.h"
#include "os/OpenUrl.h"
#include "testing/TempDir.h"
#include "core/ZRCoreHostFake.h"

namespace {

// The window handle is ignored, so tests can pass null. rect is 800 by 600 and does not follow a
// recorded move, so expected positions are worked out from left 100 and top 50.
struct FakeOps : ZRWindowOps {
    ZRPoint cursor{0, 0};
    bool left = true;
    ZRRect rect{100, 50, 900, 650};
    std::vector<std::vector<int32_t>> moves;
    int restores = 0;
    ZRPoint cursorPos() override { return cursor; }
    bool leftButtonDown() override { return left; }
    ZRRect windowRect(void*) override { return rect; }
    void moveWindow(void*, int32_t x, int32_t y, int32_t w, int32_t h) override { moves.push_back({x, y, w, h}); }
    void restoreWindow(void*) override { ++restores; }
};

// Index 0 stands for the fixed resolution. TearDown leaves this value alone, so a test that
// depends on it must set it first.
int g_resolutionIndex = 0;
bool (*g_openInside)(const std::string& address) = nullptr;
// The launch configuration's index and the game scene's address handling.
struct BaseHost : ZRCoreHostFake {
    int ResolutionIndex() override { return g_resolutionIndex; }
    bool OpenInsideUrl(const std::string& address) override { return g_openInside && g_openInside(address); }
};

struct BaseFixture : ::testing::Test {
    FakeOps ops;
    ZRBase base;
    ZREngine* engine = nullptr;
    BaseHost host;
    ZRCoreHost* previousHost = nullptr;
    void SetUp() override {
        ZRBase::SetWindowOps(&ops);
        previousHost = ZRCoreHost::Install(&host);
        engine = new ZREngine();
        engine->m_pBase = &base;
        g_pEngine = engine;
    }
    // The global pointer is cleared before the engine is deleted so that it does not dangle. The
    // earlier host comes back because this one dies with the fixture.
    void TearDown() override {
        g_pEngine = nullptr;
        delete engine;
        ZRBase::SetWindowOps(nullptr);
        ZRCoreHost::Install(previousHost);
        SetRechargeSource(nullptr);
        g_openInside = nullptr;
        SetOpenUrlHook(nullptr);
    }
};

TEST_F(BaseFixture, TablesComeFromConstantData) {
    EXPECT_EQ(std::vector<uint32_t>(base.GetFileCipherTable(), base.GetFileCipherTable() + 256),
              std::vector<uint32_t>(zr_cipher::kFileCipherData.begin(), zr_cipher::kFileCipherData.end()));
    EXPECT_NE(base.GetFileCipherTable()[0], base.GetValueCipherTable()[0]);
    // A pointer comparison: the free function must hand out the base service's own table, not a
    // copy.
    EXPECT_EQ(GetFileCipherTable(), base.GetFileCipherTable());
    EXPECT_EQ(base.GetDevice().m_ptLastApplied.x, -123);
    EXPECT_FALSE(base.GetDevice().m_bDragging);
}

// The stub previous procedure returns 77, which marks a message that was passed on, while 1 marks
// a swallowed one. A close with lParam 0 counts as a keyboard close; 0x00200010 packs a mouse
// position, x 16 in the low word and y 32 in the high word.
TEST_F(BaseFixture, SystemCommandFilter) {
    struct Case {
        const char* name;
        uint32_t msg;
        uintptr_t wParam;
        intptr_t lParam;
        int resIndex;
        intptr_t expected;
    };
    const std::vector<Case> cases = {
        {"right click on frame", ZR_WM_NCRBUTTONDOWN, 0, 0, 4, 1},
        {"mouse menu", ZR_WM_SYSCOMMAND, ZR_SC_MOUSEMENU, 0, 4, 1},
        {"key menu (low bits ignored)", ZR_WM_SYSCOMMAND, ZR_SC_KEYMENU | 0x7, 0, 4, 1},
        {"size fixed", ZR_WM_SYSCOMMAND, ZR_SC_SIZE, 0, 0, 1},
        {"size free", ZR_WM_SYSCOMMAND, ZR_SC_SIZE, 0, 4, 77},
        {"maximize fixed", ZR_WM_SYSCOMMAND, ZR_SC_MAXIMIZE, 0, 0, 1},
        {"maximize free", ZR_WM_SYSCOMMAND, ZR_SC_MAXIMIZE, 0, 3, 77},
        {"keyboard close", ZR_WM_SYSCOMMAND, ZR_SC_CLOSE, 0, 4, 1},
        {"mouse close", ZR_WM_SYSCOMMAND, ZR_SC_CLOSE, 0x00200010, 4, 77},
        {"other command", ZR_WM_SYSCOMMAND, 0xF120, 0, 4, 77},
        {"other message", 0x0200, 0, 0, 4, 77},
    };
    g_pfnPrevWndProc = [](void*, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 77; };
    for (const Case& c : cases) {
        g_resolutionIndex = c.resIndex;
        EXPECT_EQ(SysCommandFilterProc(nullptr, c.msg, c.wParam, c.lParam), c.expected) << c.name;
    }
    g_pfnPrevWndProc = nullptr;
}

TEST_F(BaseFixture, MoveAndDragStep) {
    ops.cursor = {200, 60};
    EXPECT_EQ(SysCommandFilterProc(nullptr, ZR_WM_SYSCOMMAND, ZR_SC_MOVE, 0), 1);
    ASSERT_TRUE(base.GetDevice().m_bDragging);
    // The window follows the cursor's distance from the point of the request: 200,60 to 210,70 is
    // 10 each way, so 100,50 becomes 110,60 and the size stays the same.
    ops.cursor = {210, 70};
    base.WindowDragStep();
    ASSERT_EQ(ops.moves.size(), 1u);
    EXPECT_EQ(ops.moves[0], (std::vector<int32_t>{110, 60, 800, 600}));
    // Unchanged cursor: no move, but a released button ends the drag.
    ops.left = false;
    base.WindowDragStep();
    EXPECT_EQ(ops.moves.size(), 1u);
    EXPECT_FALSE(base.GetDevice().m_bDragging);
    base.WindowDragStep();
    EXPECT_EQ(ops.moves.size(), 1u);
}

// The drag area ends where the buttons begin: 800 - 100 = 700, so x 699 is in and 700 is out; with
// a height of 30, y 29 is in and 30 is out. The press carries window pixels, whereas ops.cursor is
// in screen coordinates and decides how far the window moves.
TEST_F(BaseFixture, LeftPressOnTheDrawnTitleBarStartsTheMove) {
    using cocos2d::InputEvent;
    struct Row {
        const char* name;
        int32_t barHeight, button, x, y;
        bool moves;
    };
    // The window is 800 wide; the bar's buttons take its right 100.
    const Row rows[] = {
        {"on the bar", 30, InputEvent::kLeft, 10, 5, true},
        {"on the bar's last free pixel", 30, InputEvent::kLeft, 699, 29, true},
        {"on the buttons", 30, InputEvent::kLeft, 700, 5, false},
        {"below the bar", 30, InputEvent::kLeft, 10, 30, false},
        {"right button", 30, InputEvent::kRight, 10, 5, false},
        {"no drawn bar", 0, InputEvent::kLeft, 10, 5, false},
    };
    base.m_nTitleBarButtonWidth = 100;
    int32_t step = 0;
    for (const Row& r : rows) {
        step += 10;  // a new cursor each time: the last applied one never matches
        base.m_nTitleBarHeight = r.barHeight;
        ops.moves.clear();
        ops.left = true;
        ops.cursor = {300, 80};
        InputEvent press;
        press.type = InputEvent::Type::MouseDown;
        press.button = r.button;
        press.x = r.x;
        press.y = r.y;
        EXPECT_EQ(base.FilterInputEvent(press), r.moves) << r.name;
        EXPECT_EQ(base.GetDevice().m_bDragging, r.moves) << r.name;
        ops.cursor = {300 + step, 90};
        base.WindowDragStep();
        using Moves = std::vector<std::vector<int32_t>>;
        // In the first row step is 10: the cursor goes from 300,80 to 310,90, so the window lands
        // at 110,60.
        const Moves expected = r.moves ? Moves{{100 + step, 60, 800, 600}} : Moves{};
        EXPECT_EQ(ops.moves, expected) << r.name;
        ops.left = false;
        base.WindowDragStep();
        EXPECT_FALSE(base.GetDevice().m_bDragging) << r.name;
    }
}

// A refused Alt+F4 arms the dropping of one close and one quit. Each is used up by the event it
// drops, so the same two events pass the second time.
TEST_F(BaseFixture, WindowEvents) {
    using cocos2d::InputEvent;
    auto make = [](InputEvent::Type type, int32_t vk = 0, uint16_t mods = 0) {
        InputEvent e;
        e.type = type;
        e.virtualKey = vk;
        e.modifiers = mods;
        return e;
    };
    const InputEvent altF4 = make(InputEvent::Type::KeyDown, VK_F4, InputEvent::kAlt);
    const InputEvent close = make(InputEvent::Type::WindowClose);
    const InputEvent maximize = make(InputEvent::Type::WindowMaximized);
    const InputEvent plainAlt = make(InputEvent::Type::KeyDown, VK_MENU, InputEvent::kAlt);
    const InputEvent quit = make(InputEvent::Type::Quit);
    EXPECT_TRUE(base.FilterInputEvent(altF4));
    EXPECT_TRUE(base.FilterInputEvent(close));  // the close and quit that Alt+F4 caused
    EXPECT_TRUE(base.FilterInputEvent(quit));
    EXPECT_FALSE(base.FilterInputEvent(close));  // the close box
    EXPECT_FALSE(base.FilterInputEvent(quit));
    // A refused Alt+F4 that the system never turns into a close does not swallow
    // a later close-box click.
    EXPECT_TRUE(base.FilterInputEvent(altF4));
    // An unrelated event in between disarms the drop and is itself let through.
    const InputEvent click = make(InputEvent::Type::MouseDown);
    EXPECT_FALSE(base.FilterInputEvent(click));
    EXPECT_FALSE(base.FilterInputEvent(close));
    EXPECT_FALSE(base.FilterInputEvent(plainAlt));
    g_resolutionIndex = 0;
    // At index 0 the window is restored and the event dropped; at 5 the event passes and the
    // restore count stays at 1.
    EXPECT_TRUE(base.FilterInputEvent(maximize));
    EXPECT_EQ(ops.restores, 1);
    g_resolutionIndex = 5;
    EXPECT_FALSE(base.FilterInputEvent(maximize));
    EXPECT_EQ(ops.restores, 1);
}

// Empty texts and a server id of 0 or below add no parameter, and an address that already has a
// question mark is continued with an ampersand. In the last row the bytes FF FE form the six-bit
// groups 63, 63 and 56, so Base64 gives //4= and percent-encoding then gives %2F%2F4%3D.
TEST(Recharge, UrlBuilding) {
    struct Case {
        RechargeContext ctx;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"http://pay.example/p", "acc", "", 3, "abc"}, "http://pay.example/p?account=acc&serverid=3&playername=YWJj"},
        {{"http://pay.example/p?x=1", "acc", "", 0, ""}, "http://pay.example/p?x=1&account=acc"},
        {{"http://pay.example/p?x=1", "", "", 0, ""}, "http://pay.example/p?x=1"},
        {{"http://pay.example/p", "", "second", 0, ""}, "http://pay.example/p?account=second"},
        // Values are percent-encoded: '+', '/', '=' and '&' cannot change the query.
        {{"https://pay.example/p", "a+b&c=d", "", -1, "\xFF\xFE"}, "https://pay.example/p?account=a%2Bb%26c%3Dd&playername=%2F%2F4%3D"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildRechargeUrl(c.ctx), c.expected);
    EXPECT_EQ(Base64Encode(""), "");
    EXPECT_EQ(Base64Encode("f"), "Zg==");
    EXPECT_EQ(Base64Encode("fo"), "Zm8=");
    EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
}

std::vector<std::string> g_opened;
RechargeContext g_ctx;
bool g_haveCtx = true;
// Fills ctx even when it reports failure, so the return value alone tells whether the context
// counts.
struct FixedSource : RechargeSource {
    bool GetRechargeContext(RechargeContext& ctx) override {
        ctx = g_ctx;
        return g_haveCtx;
    }
};

TEST_F(BaseFixture, OpenRechargePageOpensOnlyWebAddresses) {
    g_opened.clear();
    SetOpenUrlHook([](const std::string& u) {
        g_opened.push_back(u);
        return true;
    });
    OpenRechargePage();  // no source: nothing
    FixedSource source;
    SetRechargeSource(&source);
    g_haveCtx = false;
    OpenRechargePage();
    g_haveCtx = true;
    g_ctx = {"", "a", "", 1, ""};
    OpenRechargePage();  // empty page address
    g_ctx = {"file:///etc/passwd", "a", "", 1, ""};
    OpenRechargePage();  // refused scheme
    g_ctx = {"OpenUI_recharge", "a", "", 1, ""};
    g_openInside = [](const std::string& a) { return a == "OpenUI_recharge"; };
    OpenRechargePage();  // handled in game
    g_ctx = {"https://pay.example/r", "a", "", 1, ""};
    OpenRechargePage();
    // A single entry also proves that the calls before the last one opened nothing.
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://pay.example/r?account=a&serverid=1"}));
}

TEST(BaseFiles, SaveFileBytes) {
    zrtest::TempDir dir;
    std::vector<std::string> lines;
    cocos2d::setLogHook([&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(SaveFileBytes({'a', 'b'}, dir.file("out.bin")));
    EXPECT_EQ(dir.read("out.bin"), "ab");
    // A regular file named f stands where the path needs a directory, so the output cannot be
    // created.
    dir.write("f", "x");
    EXPECT_FALSE(SaveFileBytes({'a'}, dir.file("f/out.bin")));
    // The hook refers to the local vector, so it is removed before a failed assertion can leave
    // the test.
    cocos2d::setLogHook(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("ZR>>BASE>> 文件保存失败！("), std::string::npos) << lines.back();
}

}  // namespace
