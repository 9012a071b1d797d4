// The server's buttons and buffs on a main screen built from the demo
// package: field reading, the message's create/update/remove rules, buff
// timing on the frame clock and the click request on a loopback peer; the
// window effects' passes and their sprites on a target's node.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/ItemWindowHelpers.h"
#include "core/UIMessageBoxWnd.h"
#include "gui/MainScreenHostFake.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIMainModuleUserButtons.h"
#include "gui/UIWindowEffects.h"
#include "logic/ItemTestSupport.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "ui/DialogStageSupport.h"
#include "ui/ZRUIButton.h"

namespace {

// The host the button tests run against. Its clock moves when a test sets `frame`, so buff end
// times can be checked exactly.
class UserButtonGame : public MainScreenHostFake {
public:
    bool GetFrameTime(uint32_t& t) override {
        t = frame;
        return true;
    }
    bool SendGameMessage(int32_t id, uint64_t objectId, const CMsgBody* body) override {
        // The leading :: picks the global function; without it the call would name this member
        // again. Going through the global one lets the loopback peer receive the request.
        return ::SendGameMessage(id, &objectId, body);
    }
    uint32_t frame = 1000;
};

// Index 2 alone has a name, so the cases can tell a successful lookup from a failed one, which
// leaves the library name empty.
std::string UserButtonSkinOf(int32_t index) { return index == 2 ? "skin2" : std::string(); }

// One entry with its strings in the server's encoding.
std::pair<int32_t, std::vector<std::string>> UserButtonEntry(int32_t id, const std::vector<std::string>& utf8) {
    std::vector<std::string> gbk;
    // The message carries GBK, so literals written here as UTF-8 are converted first and the code
    // under test has to convert them back.
    for (const std::string& s : utf8) gbk.push_back(Utf8ToGbk(s));
    return {id, gbk};
}

// op ends up in m_nValue: the tests use 1 and 3 to create or update, 2 to remove, and 4 as a value
// that must be ignored.
CMSG_MS_USER_BUTTON UserButtonMessage(int32_t op, std::vector<std::pair<int32_t, std::vector<std::string>>> entries) {
    CMSG_MS_USER_BUTTON m;
    m.m_nValue = op;
    m.m_vecButtons = std::move(entries);
    return m;
}

TEST(UserButtonFields, NumbersSaturateAndFallBack) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42", 42},          {"  \t\r\n\v\f-17x", -17}, {"+8", 8},    {"", -5},   {"abc", -5},
        {"-", -5},           {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
        {"99999999999999999999", INT32_MAX},            {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},           {"12 34", 12}, {"+-3", -5},
    };
    // The fallback -5 differs from 0, so a fallback cannot be mistaken for a parsed zero. "12 34"
    // gives 12 because reading stops at the first character that is not a digit.
    for (const Case& c : cases) EXPECT_EQ(ParseUserButtonNumber(c.text, -5), c.expected) << c.text;
}

TEST(UserButtonFields, SplitDropsEmptyRunsAndStopsAtTheCount) {
    struct Case {
        const char* text;
        size_t max;
        std::vector<std::string> pieces;
    } cases[] = {
        {"7||20|1", 4, {"7", "20", "1"}},
        {"7|5|6|1|9", 4, {"7", "5", "6", "1"}},
        {"|a|", 3, {"a"}},
        {"", 2, {}},
        {"-1|Buy", 2, {"-1", "Buy"}},
        {"1/2/3", 2, {"1", "2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // The separator is chosen from the text itself: the case starting with "1/" is split at
        // slashes, the others at bars. A new slash case must start the same way or it will be
        // split at bars.
        for (std::string_view p : SplitTextLimited(c.text, c.text[0] == '1' && c.text[1] == '/' ? "/" : "|", c.max))
            got.emplace_back(p);
        // "7|5|6|1|9" with a limit of 4 shows that the surplus is dropped and not joined to the
        // last piece.
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(UserButtonFields, EntriesFillTheSpecPerCommand) {
    struct Case {
        // These fields are passed as the converted form, and the loop derives the received form
        // from them, so both vectors have the same count, as the parser requires.
        std::vector<std::string> fields;
        bool ok;
        int32_t id, x, y;
        bool draggable;
        uint32_t location;
        std::string title, hover, lib;
        std::array<int32_t, 3> images;
    } cases[] = {
        // only five fields: position, drag, title and hover keep their reset values
        {{"AddButton", "2", "9", "1", "2", "3"}, true, 9, 0, 0, false, 0, "", "", "skin2", {1, 2, 3}},
        {{"addbutton", "x", "4", "", "", "", "10", "20", "1", "-1", "点我"}, true, 4, 10, 20, true, 0, "", "点我", "",
         {0, 0, 0}},
        {{"ADDBUTTON", "7", "4", "1", "1", "1", "0", "0", "0", "250/演示"}, true, 4, 0, 0, false, 0, "250/演示", "", "",
         {1, 1, 1}},
        {{"addbuttonex", "7||20|1", "2", "5|6", "", "", "", "", "Buy", "3"}, true, 7, 20, 1, false, 3, "Buy", "",
         "skin2", {5, 6, 0}},
        {{"addbuttonex", "7|5|6|1|9", "-1", "1|2|3|4", "", "", "", "", "-1|Buy", "18"}, true, 7, 5, 6, true, 0, "",
         "Buy", "", {1, 2, 3}},
        {{"setclientbuff", "2", "3", "11", "30", "加速", "5", "6", "", "3"}, true, 3, 5, 6, false, 0, "30", "加速",
         "skin2", {11, 11, 11}},
        {{"setclientbuff", "2", "3", "11", "30", "", "5", "6", "", "2"}, true, 3, 5, 6, false, 2, "30", "", "skin2",
         {11, 11, 11}},
        {{"removebutton", "1"}, false, -1, 0, 0, false, 0, "", "", "", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> received;
        for (const std::string& s : c.fields) received.push_back(Utf8ToGbk(s));
        std::string holder;
        UserButtonFields cfg;
        // holder and received are local to each round, and cfg's views point into them, so the
        // checks below must stay inside the loop body.
        EXPECT_EQ(ParseUserButtonEntry(received, c.fields, &UserButtonSkinOf, holder, cfg), c.ok) << c.fields[0];
        // For a rejected command just the return value matters; the expected columns of that row
        // are placeholders.
        if (!c.ok) continue;
        EXPECT_EQ(cfg.id, c.id) << c.fields[1];
        EXPECT_EQ(cfg.x, c.x) << c.fields[1];
        EXPECT_EQ(cfg.y, c.y) << c.fields[1];
        EXPECT_EQ(cfg.draggable, c.draggable) << c.fields[1];
        EXPECT_EQ(cfg.location, c.location) << c.fields[1];
        EXPECT_EQ(std::string(cfg.title), c.title) << c.fields[1];
        // The hover text and the command word stay in the server's encoding.
        EXPECT_EQ(std::string(cfg.hoverText), Utf8ToGbk(c.hover)) << c.fields[1];
        // Comparing with received[0] checks that the word keeps its own case, although the
        // commands are matched without regard to case.
        EXPECT_EQ(std::string(cfg.command), received[0]);
        EXPECT_EQ(std::string(cfg.imageLib), c.lib) << c.fields[1];
        EXPECT_EQ((std::array<int32_t, 3>{cfg.normalImage, cfg.overImage, cfg.downImage}), c.images) << c.fields[1];
    }
}

TEST(UserButtonFields, HoverTextIsTrimmedAndWrapped) {
    EXPECT_EQ(BuildUserButtonHoverText(""), "");
    const std::string shown = BuildUserButtonHoverText(Utf8ToGbk(" 点我 "));
    // Four characters are the two wrappers alone. The assertion stops the test before the substr
    // calls below could go out of range.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown.substr(0, 2), "``");
    EXPECT_EQ(shown.substr(shown.size() - 2), "``");
    // The search uses a UTF-8 literal on text handed in as GBK, so it also proves that the
    // conversion took place.
    EXPECT_NE(shown.find("点我"), std::string::npos);
    EXPECT_NE(shown[2], ' ');
}

// Builds the main screen and its module for each test and puts the globals back afterwards. The
// order matters: the stage must be started and the host installed before the screen is loaded and
// the module is created on it.
class UserButtonScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a GL context the test is skipped, but TearDown still runs, which is why it
        // checks module and screen for null.
        if (!s.ready()) GTEST_SKIP() << "no offscreen GL context";
        std::string error;
        ASSERT_TRUE(s.Start(&error)) << error;
        SetMainScreenHost(&game);
        // The global is saved and later restored because the object installed here dies with the
        // fixture and would leave a dangling pointer behind.
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        screen = s.LoadGameScreen(&error);
        ASSERT_NE(screen, nullptr) << error;
        module = UIMainModule::create(screen);
        ASSERT_NE(module, nullptr);
        // The fixture takes its own reference, so the module stays alive for the whole test; the
        // release in TearDown pairs with it.
        module->retain();
    }
    void TearDown() override {
        // The module goes before the screen it was created on, and the stage is stopped after both
        // have been released.
        if (module != nullptr) module->release();
        if (screen != nullptr) screen->release();
        g_pProtection = previousProtection;
        SetMainScreenHost(nullptr);
        s.Stop();
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        // The ids come out in map order, and the expected lists are written in ascending order to
        // match.
        for (const auto& [id, button] : module->m_mapUserButtons) ids.push_back(id);
        return ids;
    }

    // Declared first, so it is destroyed last, after the other members.
    zrtest::DialogStage s{"user-buttons"};
    UserButtonGame game;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    fairygui::GComponent* screen = nullptr;
    UIMainModule* module = nullptr;
};

TEST_F(UserButtonScreen, CreatesUpdatesAndRemovesByTheMessageRules) {
    // The third entry's word is unknown: the first two stay, the fourth is never read.
    module->onMsgOtherUserButton(UserButtonMessage(
        1, {UserButtonEntry(0, {"addbutton", "0", "5", "1", "1", "1", "10", "10", "0", "250/Shop"}),
            UserButtonEntry(0, {"AddButton", "0", "2", "1", "1", "1", "0", "0", "0", "/Shop"}),
            UserButtonEntry(0, {"bogus", "1"}), UserButtonEntry(0, {"addbutton", "0", "9"})}));
    // The ids come from the third string of each entry. The 0 paired with every entry plays no
    // part in creating buttons.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 5}));
    // Subscripting the map with an absent id would add a null pointer, so the ids are checked
    // before a button is fetched this way.
    ZRUIButton* five = module->m_mapUserButtons[5];
    const cocos2d::Color4B palette250 = ZRColor::PaletteToColor4B(250);
    EXPECT_EQ(five->m_titleColour, palette250);
    // "/Shop" splits into one piece, so no palette colour is applied and the title stays white.
    EXPECT_EQ(module->m_mapUserButtons[2]->m_titleColour, cocos2d::Color4B(255, 255, 255, 255));
    EXPECT_EQ(five->m_nDrawOrder, -5);
    EXPECT_EQ(five->m_pParentNode, screen->displayObject());

    // An entry without strings stops the message; buttons made before stay.
    module->onMsgOtherUserButton(UserButtonMessage(
        3, {UserButtonEntry(0, {"addbutton", "0", "7"}), UserButtonEntry(0, {}), UserButtonEntry(0, {"addbutton", "0", "8"})}));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 5, 7}));

    // An update keeps the object; the title colour changes only with a coloured title.
    module->onMsgOtherUserButton(UserButtonMessage(1, {UserButtonEntry(0, {"addbutton", "0", "5", "2", "2", "2", "1", "1", "0", "Plain"})}));
    // The same pointer shows that an update sets up the existing button again and does not replace
    // it.
    EXPECT_EQ(module->m_mapUserButtons[5], five);
    EXPECT_EQ(five->m_titleColour, palette250);

    // Removal: unknown ids and entries without strings change nothing.
    module->onMsgOtherUserButton(UserButtonMessage(2, {UserButtonEntry(5, {"x"}), UserButtonEntry(7, {}), UserButtonEntry(99, {"x"})}));
    // Here the paired id counts: 5 is removed, 7 stays because its entry has no strings, and 99
    // has no button.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 7}));
    // Other operations do nothing.
    module->onMsgOtherUserButton(UserButtonMessage(4, {UserButtonEntry(0, {"addbutton", "0", "11"})}));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 7}));
}

TEST_F(UserButtonScreen, LiveButtonsAreBoundedAndUpdatesStillWork) {
    std::vector<std::pair<int32_t, std::vector<std::string>>> entries;
    // Skin index -1 gives an empty library name, so the thousand buttons are made without looking
    // up any skin.
    for (int32_t id = 0; id < 1005; ++id) entries.push_back(UserButtonEntry(0, {"addbutton", "-1", std::to_string(id)}));
    module->onMsgOtherUserButton(UserButtonMessage(1, entries));
    // Ids 0 to 999 fill the map; 1000 to 1004 are ignored one by one, without ending the message.
    EXPECT_EQ(module->m_mapUserButtons.size(), UIMainModule::kMaxUserButtons);
    EXPECT_EQ(module->m_mapUserButtons.count(1000), 0u);
    // An id already present is still updated at the limit; the lowest id gets an order too.
    module->onMsgOtherUserButton(UserButtonMessage(2, {UserButtonEntry(999, {"x"})}));
    // Removing 999 freed one place, which the lowest id now takes. The map is full again, so the
    // update of id 3 below really happens at the limit.
    module->onMsgOtherUserButton(UserButtonMessage(1, {UserButtonEntry(0, {"addbutton", "-1", "-2147483648"})}));
    EXPECT_EQ(module->m_mapUserButtons[INT32_MIN]->m_nDrawOrder, INT32_MAX);
    module->onMsgOtherUserButton(UserButtonMessage(1, {UserButtonEntry(0, {"addbutton", "-1", "3", "0", "0", "0", "9", "9"})}));
    EXPECT_EQ(module->m_mapUserButtons[3]->m_fX, 9.0f);
}

TEST_F(UserButtonScreen, BuffsEndOnTheFrameClockAndAZeroKeepsTheEarlierEnd) {
    game.frame = 5000;
    module->onMsgOtherUserButton(UserButtonMessage(
        1, {UserButtonEntry(0, {"setclientbuff", "-1", "1", "0", "30", "加速"}),
            UserButtonEntry(0, {"SETCLIENTBUFF", "-1", "2", "0", "abc"}),
            UserButtonEntry(0, {"addbutton", "-1", "3", "0", "0", "0", "0", "0", "0", "30"})}));
    // 5000 + 30 * 1000 = 35000. The second buff's "abc" is read as 0 seconds and sets no end.
    EXPECT_EQ(module->m_mapUserButtons[1]->m_nEndTime, 35000u);
    EXPECT_EQ(module->m_mapUserButtons[2]->m_nEndTime, 0u);
    EXPECT_EQ(module->m_mapUserButtons[3]->m_nEndTime, 0u);  // only buffs end
    EXPECT_FALSE(module->m_mapUserButtons[1]->m_strHoverText.empty());
    // A repeat with 0 seconds keeps the end.
    game.frame = 9000;
    module->onMsgOtherUserButton(UserButtonMessage(1, {UserButtonEntry(0, {"setclientbuff", "-1", "1", "0", "0"})}));
    EXPECT_EQ(module->m_mapUserButtons[1]->m_nEndTime, 35000u);
    // The end is inclusive: the buff is still there at 34999 and gone at 35000.
    module->UpdateUserButtons(34999);
    EXPECT_EQ(module->m_mapUserButtons.count(1), 1u);
    module->UpdateUserButtons(35000);
    EXPECT_EQ(module->m_mapUserButtons.count(1), 0u);
    // An end time of 0 means no end, so the buff without a duration and the plain button both
    // survive the update.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2, 3}));
    // A very long buff ends at the last tick of the clock instead of wrapping.
    module->onMsgOtherUserButton(UserButtonMessage(1, {UserButtonEntry(0, {"setclientbuff", "-1", "4", "0", "2147483647"})}));
    // 9000 + 2147483647 * 1000 is far above 4294967295, so the end is held at that limit.
    EXPECT_EQ(module->m_mapUserButtons[4]->m_nEndTime, UINT32_MAX);
}

TEST_F(UserButtonScreen, AClickSendsTheCommandWordAsReceivedAndTheId) {
    // The peer has to exist before the click so that the request has somewhere to arrive.
    itemtest::RequestPeer peer(1);
    module->onMsgOtherUserButton(UserButtonMessage(1, {UserButtonEntry(0, {"AddButton", "-1", "1"})}));
    ZRUIButton* button = module->m_mapUserButtons[1];
    ASSERT_TRUE(button->m_onClick);
    // The handler is called directly with the button itself, because it reads the id to send from
    // its argument.
    button->m_onClick(button);
    const auto& got = peer.Messages();
    // An assertion and not an expectation, since got[0] is read next and must exist.
    ASSERT_EQ(got.size(), 1u);
    CMSG_CLIENT_USERBUTTON_CLICK click;
    EXPECT_EQ(itemtest::RequestPeer::Decode(got[0], click), 1602190);
    EXPECT_EQ(click.m_strText, "AddButton");
    EXPECT_EQ(click.m_nValue, 1);
}

TEST_F(UserButtonScreen, LocationsAnchorAtTheirChildren) {
    // The anchors are set by hand to distinct values, so a mix-up of locations 10 and 11 would
    // show.
    module->m_buttonAnchors[10] = cocos2d::Vec2(3, 4);
    module->m_buttonAnchors[11] = cocos2d::Vec2(30, 40);
    // 0 and 18 match no window case at all; the others name windows that are absent here. Both
    // kinds must end at the main screen's node with no offset.
    for (uint32_t location : {0u, 1u, 9u, 12u, 17u, 18u}) {
        const UIMainModule::UserButtonLocation at = module->GetUserButtonLocation(location);
        EXPECT_EQ(at.node, screen->displayObject()) << location;  // no such window here
        EXPECT_EQ(at.window, nullptr) << location;
        EXPECT_EQ(at.x, 0.0f) << location;
    }
    EXPECT_EQ(module->GetUserButtonLocation(10).x, 3.0f);
    EXPECT_EQ(module->GetUserButtonLocation(11).y, 40.0f);
}

TEST(WindowEffectPasses, FramesLoopsAndSingleFrames) {
    UIWindowEffects effects;
    DrawInfo twice;
    twice.frameCount = 5;
    twice.interval = 100;
    twice.repeat = 2;
    effects.Put(1, twice);
    DrawInfo single = twice;
    // A single frame with two loops: it must neither advance nor use up a loop.
    single.frameCount = 1;
    effects.Put(2, single);
    DrawInfo endless = twice;
    endless.repeat = -1;
    effects.Put(3, endless);
    DrawInfo reversed = twice;  // its end frame lies below its start
    reversed.frameCount = -3;
    // Starting at frame 2 proves that the pass resets it: the check below expects frame 0.
    reversed.currentFrame = 2;
    effects.Put(4, reversed);
    DrawInfo finished = single;
    finished.repeat = 0;
    effects.Put(5, finished);
    std::vector<int32_t> frames;
    uint32_t now = 0;
    // Five frames played twice need ten steps. The bound of 12 leaves room for the removal and
    // still ends the loop if the effect were never removed.
    for (int step = 0; step < 12 && effects.Find(1) != nullptr; ++step) {
        frames.push_back(effects.Find(1)->currentFrame);
        // The clock moves by exactly one interval per pass, so each pass advances one frame.
        effects.Advance(now += 100);
    }
    // Frames 0-4 twice; removed when it wraps the second time.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
    EXPECT_EQ(effects.Find(1), nullptr);
    // Fewer than two frames: frame 0 is kept and drawn, no loop is lost; only
    // a loop count of 0 removes an effect.
    ASSERT_NE(effects.Find(4), nullptr);
    EXPECT_EQ(effects.Find(4)->currentFrame, 0);
    EXPECT_EQ(effects.Find(4)->repeat, 2);
    EXPECT_EQ(effects.Find(5), nullptr);
    ASSERT_NE(effects.Find(2), nullptr);
    EXPECT_EQ(effects.Find(2)->currentFrame, 0);
    EXPECT_EQ(effects.Find(2)->repeat, 2);  // a single frame never loses loops
    ASSERT_NE(effects.Find(3), nullptr);
    // Ten passes wrap this five-frame effect twice, yet -1 is not counted down and the effect
    // stays.
    EXPECT_EQ(effects.Find(3)->repeat, -1);
}

// ---- window accessors and panel helpers (same screen) ----

TEST(MainScreenHelpers, LargeNumbersAndJobNames) {
    struct Case {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},           {-5, "-5"},          {10000, "10000"},       {10001, "1.00W"},  {123456, "12.3W"},
        {1234567, "123W"},  {100000000, "10000W"}, {100000001, "1.00亿"}, {999999, "100.0W"},
        {1234567890123, "12346亿"},
    };
    // The short forms start strictly above 10000 and 100000000. The number of decimals is chosen
    // before rounding: 999999 is 99.9999W, which still gets one decimal and becomes "100.0W".
    // 1234567890123 / 100000000 is 12345.68, rounded to 12346.
    for (const Case& c : cases) EXPECT_EQ(UIMainModule::FormatLargeNumber(c.value), c.text) << c.value;
    EXPECT_EQ(UIMainModule::GetJobShortName(0), "战");
    EXPECT_EQ(UIMainModule::GetJobShortName(1), "法");
    EXPECT_EQ(UIMainModule::GetJobShortName(2), "道");
    EXPECT_EQ(UIMainModule::GetJobShortName(99), "无");
    // Job 3 has an empty name, unlike the out-of-range 99, which gets a visible word.
    EXPECT_EQ(UIMainModule::GetJobShortName(3), "");
}

class SkillKeyGame : public UserButtonGame {
public:
    // Keys 5 and 9 both hold skill 27, so a test can tell whether the first match or any match
    // counts.
    int32_t GetSkillKeyEntry(int32_t index) override { return index == 5 ? 27 : index == 9 ? 27 : 0; }
    void SetQueuedSkillId(uint16_t id) override { queued = id; }
    uint16_t GetQueuedSkillId() override { return queued; }
    uint16_t queued = 27;
};

TEST_F(UserButtonScreen, KeptWindowsAreMadeOnceAndBlockWindowsNever) {
    EXPECT_EQ(module->UIGet_Box(), nullptr);
    EXPECT_EQ(module->UIGet_MapInfo(), nullptr);  // the scripts never showed it
    // The count is taken after the two null lookups, so the difference checked below comes from
    // the upgrade and guide mask windows alone, each counted once despite being asked for twice.
    const size_t before = module->Windows().size();
    fairygui::Window* upgrade = module->UIGet_UpgradeEquip();
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(module->UIGet_UpgradeEquip(), upgrade);
    fairygui::Window* mask = module->UIGet_GuideMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(module->UIGet_GuideMask(), mask);
    EXPECT_EQ(module->Windows().size(), before + 2);
    fairygui::Window* made = UIMainModule::CreateGuiWindow();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Window");
}

// The status bar itself is not user interface; an icon in it is (the hit object is the icon).
TEST_F(UserButtonScreen, AStatusIconIsUserInterfaceTheBareStatusBarIsNot) {
    fairygui::GComponent* status = fairygui::GComponent::create();
    status->name = "MainStatus";
    status->setSize(300, 40);
    // An opaque component takes hits on its empty area. Without this the bare bar could not be the
    // hit object.
    status->setOpaque(true);
    status->setPosition(100, 100);
    screen->addChild(status);  // topmost
    fairygui::GGraph* icon = fairygui::GGraph::create();
    icon->drawRect(20, 20, 0, cocos2d::Color4F::WHITE, cocos2d::Color4F::WHITE);
    icon->setPosition(0, 0);
    status->addChild(icon);
    auto centre = [](fairygui::GObject* o, float x, float y) {
        // FairyGUI measures y downwards from the top and a cocos2d node upwards from the bottom,
        // so y is flipped: (250, 20) in a bar 40 high becomes 20 from the bottom.
        return o->displayObject()->convertToWorldSpace(cocos2d::Vec2(x, o->getHeight() - y));
    };
    // The hit objects are asserted first, so a differing InUIRange result below comes from its
    // rule for the status bar and not from a missed hit.
    ASSERT_EQ(screen->hitTest(centre(icon, 10, 10), nullptr), icon);
    ASSERT_EQ(screen->hitTest(centre(status, 250, 20), nullptr), status);
    EXPECT_TRUE(module->InUIRange(centre(icon, 10, 10)));
    EXPECT_FALSE(module->InUIRange(centre(status, 250, 20)));
    screen->removeChild(status);
}

TEST_F(UserButtonScreen, TheUserInterfaceRangeAndTheMainWindowMode) {
    // No window lies at this point, so each condition set below has to turn the result true by
    // itself.
    const cocos2d::Vec2 nowhere(-1000, -1000);
    EXPECT_FALSE(module->InUIRange(nowhere));
    g_nModalBoxCount = 1;
    EXPECT_TRUE(module->InUIRange(nowhere));
    // This counter is global and would otherwise carry over into later checks and tests.
    g_nModalBoxCount = 0;
    module->m_hoverWindow = screen;
    EXPECT_TRUE(module->InUIRange(nowhere));
    module->m_hoverWindow = nullptr;
    EXPECT_EQ(module->GetPosWindow(nowhere), nullptr);

    module->SetMainWindowMode(false);
    EXPECT_FALSE(module->m_bMainWindowFull);
    for (int i = 0; i < screen->numChildren(); ++i) {
        fairygui::GObject* child = screen->getChildAt(i);
        // The check covers children that are components; any other child is passed over because
        // its visibility is not tested here.
        if (dynamic_cast<fairygui::GComponent*>(child) != nullptr)
            EXPECT_EQ(child->isVisible(), child->name == "Bar_Title") << child->name;
    }
    module->SetMainWindowMode(true);
    // Returning to the full mode does not show everything: the team and quest panels stay hidden.
    for (int i = 0; i < screen->numChildren(); ++i) {
        fairygui::GObject* child = screen->getChildAt(i);
        if (child->name == "CompTeam" || child->name == "QuestGuide") EXPECT_FALSE(child->isVisible()) << child->name;
        if (child->name == "Bar_Title") EXPECT_TRUE(child->isVisible());
    }
}

TEST_F(UserButtonScreen, SkillTwentySevensHeldKeyIsTheFirstBoundOne) {
    SkillKeyGame keys;
    // Replaces the fixture's host for this test. It is a local object, so the fixture's host has
    // to be put back before it goes out of scope.
    SetMainScreenHost(&keys);
    module->m_heldSkillKey = 9;
    EXPECT_FALSE(module->isAutoMooteboStatus());  // 5 is the first key of skill 27
    module->m_heldSkillKey = 5;
    EXPECT_TRUE(module->isAutoMooteboStatus());
    module->clearMooteboKeycode();
    // Clearing drops the queued skill, which started as 27, as well as the held key, which becomes
    // -1.
    EXPECT_EQ(keys.queued, 0);
    EXPECT_EQ(module->m_heldSkillKey, -1);
    SetMainScreenHost(&game);
    module->m_heldSkillKey = 5;
    EXPECT_FALSE(module->isAutoMooteboStatus());  // no key holds 27
}

}  // namespace
