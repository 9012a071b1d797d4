// The main screen's chat board on the board of a package written by fui-pack:
// line filters, line objects, trimming, scrolling, link and line clicks,
// auto-speak and the drawn lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "DemoChat.h"
#include "FuiPack.h"
#include "core/ItemTemplateTable.h"
#include "messages/ItemTemplate.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRMisc.h"
#include "core/ZRSceneObject.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCScene.h"
#include "engine/CCScheduler.h"
#include "fairygui/FUIInput.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextInput.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/UIMainModule.h"
#include "logic/ItemHost.h"
#include "gui/MainScreenTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/ZRUI.h"
#include "play/ZRProtection.h"
#include "settings/ValueSystem.h"
#include "testing/LogCapture.h"
#include "testing/ManualClock.h"
#include "testing/OffscreenGL.h"
#include "testing/SdlInput.h"
#include "testing/TempDir.h"
#include "logic/ItemTipWindowFake.h"
#include "logic/ItemHostFake.h"

namespace {

using fairygui::GList;
using fairygui::GRichTextField;

// Keys under which SetUp and the tests switch these two options in the value store. A key spelled
// differently from the one the chat code reads would change nothing, and the option rows below
// would then test the default.
const char kPetAttackOption[] = "CXX-基础-宝宝随主号攻击";
const char kQuickReplyOption[] = "CXX-聊天框-点击物品名字快速回复";
const cocos2d::Color4B kWhite(255, 255, 255, 255);
const cocos2d::Color4B kNone(0, 0, 0, 0);

// Template 1 is a loaded item.
class Templates : public ItemTemplateTable {
public:
    // Size reports four entries, but At returns null for index 0, 2 and 3. Items of these tests
    // therefore carry template index 1.
    Templates() { sword.id = 11, sword.name = "屠龙刀", sword.loaded = true; }
    int32_t Size() const override { return 4; }
    const ItemTemplateInfo* At(int32_t index) const override { return index == 1 ? &sword : nullptr; }
    ItemTemplateInfo sword;
};

// A running scene, for the message boxes.
class GameScene : public ZRSceneObject {
public:
    GameScene() : ZRSceneObject(ZRSceneObject::kTypeGame) {}
    void onBlockRegister() override {}
};

// The program's UI host route of chat item links: the gameplay container's
// item service.
class ForwardingItems : public zrtest::TestUiHost {
public:
    // Answers false while no gameplay container is installed, so a lookup outside the time between
    // SetUp and TearDown does not follow a null pointer.
    bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) override {
        return g_pProtection != nullptr && g_pProtection->m_item.FindLinkedItemNameColour(row, column, colourText);
    }
};

// Builds a chat board from a freshly written package and puts a container, an engine and a
// template table of its own into the program's globals. Tests reach the board through the Add and
// Line helpers and read results back from the list's line objects. The earlier globals are kept
// and put back, so each test leaves the process as it found it.
class ChatBoardTest : public ::testing::Test {
protected:
    ForwardingItems uiHost;
    // The order matters: the package must be loaded before the board can be made from it, and the
    // globals, options and templates are in place before the module is created on that board. A
    // failed ASSERT returns early, leaving the later members null.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fuipack::writeDemo(dir.path(), &error)) << error;
        ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/Demo"), nullptr);
        board = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("Demo", "ChatBoard"));
        ASSERT_NE(board, nullptr);
        // The board is held with a reference of its own, because the object from createObject
        // would otherwise go when the autorelease pool is cleared. TearDown gives this reference
        // back.
        board->retain();
        zrtest::AddRequiredMainChildren(board);
        previousProtection = g_pProtection;
        protection = std::make_unique<ZRProtection>();
        g_pProtection = protection.get();
        previousEngine = g_pEngine;
        engine = std::make_unique<ZREngine>();
        engine->m_pMisc = &misc;
        g_pEngine = engine.get();
        // Both options start off, so a test that needs one switches it on itself.
        values.SetBool(kPetAttackOption, false);
        values.SetBool(kQuickReplyOption, false);
        previousTemplates = ItemTemplateTable::Current();
        ItemTemplateTable::Install(&templates);
        // The item records resolve their template in the item template table.
        ItemTemplates().Records().resize(1);
        ItemTemplates().Records()[0].m_nId = 1;
        // The same name as in the template table above, so either lookup leads to one item name,
        // which the reply test expects as its chat link.
        ItemTemplates().Records()[0].m_strName = "屠龙刀";
        ItemTemplates().Rebuild();
        module = UIMainModule::create(board);
        ASSERT_NE(module, nullptr);
        module->retain();
        list = module->GetChatList();
        ASSERT_NE(list, nullptr);
        // This flag is a global, not a member of the fixture. It is reset here and again in
        // TearDown so that no test inherits it from another.
        g_bStealthNoticePending = false;
    }
    // Runs after a failed SetUp too, hence the null checks. The module goes first, while the
    // engine, the container and the package it was built on are still installed.
    void TearDown() override {
        UIMessageBoxWnd::CloseCurrent();
        if (module != nullptr) module->release();
        if (board != nullptr) board->release();
        if (scene != nullptr) {
            // The engine's pointer is emptied before the scene is released, so it does not point
            // to a destroyed scene while the pool is cleared.
            engine->m_pCurrentScene.store(nullptr);
            scene->release();
        }
        // Objects made by create() may still be held by the autorelease pool. Clearing it here
        // destroys them before the globals are put back and the packages removed.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        g_pEngine = previousEngine;
        g_pProtection = previousProtection;
        ItemTemplateTable::Install(previousTemplates);
        ItemTemplates().Clear();
        fairygui::UIPackage::removeAllPackages();
        g_bStealthNoticePending = false;
    }

    // A running scene, so message boxes are made.
    void RunScene() {
        // Made with new, so the fixture owns this one reference and TearDown releases it. Tests
        // that expect a message box must call this first.
        scene = new GameScene();
        engine->m_pCurrentScene.store(scene);
    }

    // Sends a line the way the program does, with the mask flag off. The defaults give a white
    // line without items, sender or background.
    void Add(const std::string& text, const std::string& name = "", const std::vector<CGameItem>* items = nullptr,
             const cocos2d::Color4B& colour = kWhite, const cocos2d::Color4B& back = kNone) {
        module->AddChatMessage(colour, back, false, items, text, name);
    }
    // A line in the list is a button whose child "Text" holds the rich text. The result is null
    // when the child has another type, so tests check it before reading on.
    GRichTextField* Line(int index) {
        auto* button = dynamic_cast<fairygui::GButton*>(list->getChildAt(index));
        return button != nullptr ? dynamic_cast<GRichTextField*>(button->getChild("Text")) : nullptr;
    }
    GRichTextField* LastLine() { return Line(list->getNumItems() - 1); }
    std::vector<std::string> RawLines() {
        std::vector<std::string> out;
        for (int i = 0; i < list->getNumItems(); ++i) out.push_back(Line(i)->getTagString());
        return out;
    }

    // Members are destroyed from the bottom up: the engine goes before the container, and both go
    // before the templates, misc and values declared above them. Keep that order, since the engine
    // holds a plain pointer to misc.
    zrtest::TempDir dir{"chat-board"};
    zrtest::LogCapture log;
    ValueSystem values;
    ZRMisc misc;
    Templates templates;
    const ItemTemplateTable* previousTemplates = nullptr;
    std::unique_ptr<ZRProtection> protection;
    ZRProtection* previousProtection = nullptr;
    std::unique_ptr<ZREngine> engine;
    ZREngine* previousEngine = nullptr;
    ZRSceneObject* scene = nullptr;
    fairygui::GComponent* board = nullptr;
    UIMainModule* module = nullptr;
    GList* list = nullptr;
};

// The guid tells the items apart in the checks. All of them share template 1, the loaded one.
CGameItem Item(uint64_t guid) {
    CGameItem item;
    item.m_nTemplateIndex = 1;
    item.m_data.m_nGuid = guid;
    return item;
}

TEST_F(ChatBoardTest, InitFindsTheBoardAndTheLineObjectCarriesEveryProperty) {
    EXPECT_EQ(list->itemHeightStep, 14u);
    ASSERT_NE(module->GetChatInput(), nullptr);
    EXPECT_EQ(module->GetChatInput()->getHeight(), 15);
    fairygui::FUIInput* node = module->GetChatInput()->GetInput();
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->getSwitchWhileFocused());
    EXPECT_FALSE(node->getUnfocusOnOutsideTouch());
    EXPECT_EQ(node->getCaretColor(), cocos2d::Color4B::BLACK);

    // Right clicks on the list or the input, and clicks on the input, hide the item tips.
    ZRItem& itemService = g_pProtection->m_item;
    // Each row sends one event to one target. The flag is raised again before every row, so a row
    // cannot pass on the work of the one before it.
    struct Hide {
        fairygui::GObject* target;
        int event;
    } hides[] = {{list, fairygui::UIEventType::RightClick},
                 {module->GetChatInput(), fairygui::UIEventType::RightClick},
                 {module->GetChatInput(), fairygui::UIEventType::Click}};
    for (const Hide& h : hides) {
        itemService.m_bTipsShown = true;
        h.target->dispatchEvent(h.event);
        EXPECT_FALSE(itemService.IsTipsShown()) << h.event;
    }
    itemService.m_bTipsShown = true;
    list->dispatchEvent(fairygui::UIEventType::Click);  // no line hit: nothing
    EXPECT_TRUE(itemService.IsTipsShown());

    // The two items become row 0 of the chat item store, with column 0 holding guid 7 and column 1
    // holding guid 8. The text's /I0 refers to column 0, and the line's tag keeps the row, so a
    // later click can find the item.
    const std::vector<CGameItem> items = {Item(7), Item(8)};
    Add("张三:看我的<屠龙刀/I0>", "张三", &items, cocos2d::Color4B(10, 200, 30, 128), cocos2d::Color4B(0, 0, 255, 255));
    ASSERT_EQ(list->getNumItems(), 1);
    GRichTextField* line = LastLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getTagString(), "张三:看我的<屠龙刀/I0>");  // raw text before conversion
    EXPECT_EQ(line->getTag(), 0);                      // the items' row
    EXPECT_EQ(line->getCustomData().asString(), "张三");
    EXPECT_EQ(line->getTextFormat()->color, cocos2d::Color3B(10, 200, 30));
    EXPECT_TRUE(line->GetRichText()->isDrawBackground());
    EXPECT_EQ(line->GetRichText()->getBackgroundColor(), cocos2d::Color4F(cocos2d::Color4B(0, 0, 255, 255)));
    EXPECT_EQ(line->GetRichText()->getBackgroundMarginX(), 1);
    EXPECT_EQ(line->GetRichText()->getBackgroundMarginY(), 1);
    EXPECT_EQ(line->getAutoSize(), fairygui::AUTOSIZE_HEIGHT);
    // The text field is 20 narrower than the list.
    EXPECT_FLOAT_EQ(line->getWidth(), list->getWidth() - 20);
    EXPECT_FALSE(line->getText().empty());
    EXPECT_NE(line->getText().find("href='I0'"), std::string::npos) << line->getText();  // an item link
    auto* button = dynamic_cast<fairygui::GButton*>(list->getChildAt(0));
    // A line added through AddChatMessage shows the marker n9 while n0 stays hidden. Lines added
    // with an icon number show another marker, as the limit test checks with icon 3.
    EXPECT_TRUE(button->getChild("n9")->isVisible());
    EXPECT_FALSE(button->getChild("n0")->isVisible());
    ASSERT_NE(g_pProtection->m_item.GetGridItem(0, 1), nullptr);
    EXPECT_EQ(g_pProtection->m_item.GetGridItem(0, 1)->m_data.m_nGuid, 8u);

    // Without items and sender: tag -1, empty name; a line without background
    // keeps the background setting of the pooled object.
    Add("第二行");
    EXPECT_EQ(LastLine()->getTag(), -1);
    EXPECT_EQ(LastLine()->getCustomData().asString(), "");
    // Nothing has been removed from the list yet, so this line cannot have taken over an object on
    // which the first line switched the background on.
    EXPECT_FALSE(LastLine()->GetRichText()->isDrawBackground());
}

TEST_F(ChatBoardTest, LinesAreFilteredAsTheBoardRulesSay) {
    g_pProtection->m_chatService.AddSystemFilter("广告");
    g_pProtection->m_item.SetCurrencyName(2, "铜钱");
    // The fields petOption and stealth are set before the line is added, while shown and
    // stealthAfter are what must hold afterwards. Since both inputs are set anew for each row, the
    // rows do not depend on each other. The pending flag swallows one matching notice and is
    // cleared by it; a different line passes and leaves it set.
    struct Case {
        const char* what;
        bool petOption;
        bool stealth;
        const char* name;
        const char* text;
        bool shown;
        bool stealthAfter;
    } cases[] = {
        {"empty text", false, false, "", "", false, false},
        {"pet attack, option on", true, false, "", "下属：锁定攻击目标 狼", false, false},
        {"pet attack, option off", false, false, "", "下属：锁定攻击目标 狼", true, false},
        {"stealth notice after reconnect", false, true, "", "〖提示〗已退出隐身模式", false, false},
        {"stealth notice again", false, false, "", "〖提示〗已退出隐身模式", true, false},
        {"other line leaves the flag", false, true, "", "〖提示〗你好", true, true},
        {"flag set again: dropped again", false, true, "", "〖提示〗已退出隐身模式", false, false},
        {"system line with filter word", false, false, "系统", "卖广告位", false, false},
        {"player line with filter word", false, false, "张三", "卖广告位", true, false},
        {"system line without filter word", false, false, "系统", "服务器公告", true, false},
    };
    for (const Case& c : cases) {
        values.SetBool(kPetAttackOption, c.petOption);
        g_bStealthNoticePending = c.stealth;
        // Lines pile up over the rows, so the count is compared with the one just before. Five
        // rows are shown in all, far from the limit at which the board trims itself.
        const int before = list->getNumItems();
        Add(c.text, c.name);
        EXPECT_EQ(list->getNumItems(), before + (c.shown ? 1 : 0)) << c.what;
        if (c.shown) {
            EXPECT_EQ(LastLine()->getTagString(), c.text) << c.what;
        }
        EXPECT_EQ(g_bStealthNoticePending, c.stealthAfter) << c.what;
    }

    // An empty text stores no items; a dropped line still stores them.
    const std::vector<CGameItem> items = {Item(1)};
    Add("", "", &items);
    EXPECT_EQ(g_pProtection->m_item.ChatItemCount(), 0u);
    // The sender and the filter word together drop this line, yet its item is counted, so the
    // store is filled whether or not the line appears.
    Add("卖广告位/I0", "系统", &items);
    EXPECT_EQ(g_pProtection->m_item.ChatItemCount(), 1u);

    // Currency words of system lines show the configured names; the raw text keeps them.
    Add("获得金币100", "系统");
    EXPECT_NE(LastLine()->getText().find("铜钱"), std::string::npos) << LastLine()->getText();
    EXPECT_EQ(LastLine()->getText().find("金币"), std::string::npos);
    EXPECT_EQ(LastLine()->getTagString(), "获得金币100");
    Add("获得金币100", "张三");
    // With a player as the sender the same text keeps its word, so the replacement depends on who
    // sent the line.
    EXPECT_NE(LastLine()->getText().find("金币"), std::string::npos);

    // The mask flag replaces sensitive words.
    const std::string words =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Data><Cell Level=\"1\" String=\"敏感\"/></Data>\n";
    // Loads a single word into the filter the engine reaches through misc. A result of 0 means the
    // list was accepted; with any other result the masking checks below would mean nothing.
    ASSERT_EQ(misc.GetFilter().LoadWords(words.data(), words.size()), 0);
    module->AddChatMessage(kWhite, kNone, true, nullptr, "这是敏感词", "张三");
    // The two masked characters take three bytes each in UTF-8 and give six asterisks, one per
    // byte. Unlike the currency names, the mask also changes the raw text, so the original words
    // cannot be read back from the line.
    EXPECT_EQ(LastLine()->getTagString(), "这是******词");
    module->AddChatMessage(kWhite, kNone, false, nullptr, "这是敏感词", "张三");
    // The word list is still loaded here; it is the flag alone that leaves this text as it was.
    EXPECT_EQ(LastLine()->getTagString(), "这是敏感词");
}

TEST_F(ChatBoardTest, EmojiTagsOfTheUIServiceBecomePicturesBeforeTheMarkup) {
    Add("你好[:88]");
    EXPECT_EQ(LastLine()->getText().find("ui://Emoji/"), std::string::npos);  // no UI service: tags stay
    {
        // The service lives only in this block, so the engine's pointer is emptied before the
        // object goes out of scope.
        ZRUI ui;
        engine->m_pUI = &ui;
        Add("你好[:88]", "张三");
        engine->m_pUI = nullptr;
    }
    EXPECT_NE(LastLine()->getText().find("ui://Emoji/88"), std::string::npos) << LastLine()->getText();
    // The picture is put into the displayed text alone. The raw text keeps the tag, and the raw
    // text is what a ctrl click copies into the input.
    EXPECT_EQ(LastLine()->getTagString(), "你好[:88]");
}

TEST_F(ChatBoardTest, TheBoardKeepsAtMostAHundredLinesAndScriptsTheirOwnLimit) {
    for (int i = 1; i <= 100; ++i) Add("行" + std::to_string(i));
    EXPECT_EQ(list->getNumItems(), 100);
    Add("行101");
    ASSERT_EQ(list->getNumItems(), 25);
    EXPECT_EQ(Line(0)->getTagString(), "行77");
    EXPECT_EQ(LastLine()->getTagString(), "行101");

    // Clearing hands the line objects back to the list's pool, so the lines that follow may reuse
    // them together with their earlier settings.
    module->ClearChatContent();
    EXPECT_EQ(list->getNumItems(), 0);
    for (int i = 1; i <= 30; ++i) module->Add2Glist(list, 30, "", "s" + std::to_string(i), kWhite, kNone, -1);
    EXPECT_EQ(list->getNumItems(), 30);
    module->Add2Glist(list, 30, "", "s31", kWhite, kNone, -1, 3);
    ASSERT_EQ(list->getNumItems(), 8);
    EXPECT_EQ(Line(0)->getTagString(), "s24");
    // Icon 3 on a pooled object: its own marker shown, the board's n9 left as it was.
    auto* button = dynamic_cast<fairygui::GButton*>(list->getChildAt(7));
    EXPECT_TRUE(button->getChild("n3")->isVisible());

    // No list: the guarded access reports a null pointer and nothing happens.
    log.clear();
    // A null list must neither crash nor pass silently. The log was cleared just before, so the
    // entry comes from this call.
    module->Add2Glist(nullptr, 30, "", "x", kWhite, kNone, -1);
    EXPECT_TRUE(log.hasLine("GUI-GComponet: 空指针！"));
}

TEST_F(ChatBoardTest, ScrollFollowsTheBottomUnlessThePlayerScrolledUp) {
    fairygui::ScrollPane* pane = list->getScrollPane();
    ASSERT_NE(pane, nullptr);
    for (int i = 0; i < 11; ++i) {
        Add("行" + std::to_string(i));
        // While all lines fit there is no overlap and the scroll position reads 0. From the first
        // line that does not fit, the position must be 1, the bottom.
        EXPECT_FLOAT_EQ(pane->getPercY(), pane->getOverlapSize().height == 0 ? 0.0f : 1.0f);
    }
    for (int i = 11; i < 30; ++i) Add("行" + std::to_string(i));
    // Without overlap the position would stay 0 whatever is set, and the cases below would prove
    // nothing.
    ASSERT_GT(pane->getOverlapSize().height, 0);
    EXPECT_FLOAT_EQ(pane->getPercY(), 1.0f);

    // A start of 0.75 still counts as being at the bottom and 0.5 does not, so the border lies
    // above 0.5 and at most at 0.75.
    struct Case {
        float start;
        bool followsBottom;
    } cases[] = {{0.9f, true}, {0.75f, true}, {0.5f, false}, {0.0f, false}};
    for (const Case& c : cases) {
        pane->setPercY(c.start, false);
        // Read back from the pane instead of using c.start, so the expected value rests on the
        // position the pane really took.
        const float before = pane->getPercY();
        Add("新行");
        const int n = list->getNumItems();
        // For a player who scrolled up, the position moves by one line's share, where n already
        // includes the new line. The third case starts at 0.5 with 33 lines and ends at 0.5 +
        // 1/33, about 0.530.
        const float expected = c.followsBottom ? 1.0f : (before * n + 1.0f) / n;
        EXPECT_NEAR(pane->getPercY(), expected, 1e-4) << c.start;
    }

    // Below 12 lines the board always scrolls to the bottom, even when scrolled up.
    module->ClearChatContent();
    // Filled through Add2Glist with limit 100, so that the one Add below is the twelfth line and
    // nothing is trimmed.
    for (int i = 0; i < 11; ++i) module->Add2Glist(list, 100, "", "x", kWhite, kNone, -1);
    pane->setPercY(0.0f, false);
    Add("第十二行");  // n = 12 now: the fraction rule applies
    // From the top with 12 lines the formula above gives (0 * 12 + 1) / 12, about 0.083, well
    // short of the bottom.
    EXPECT_LT(pane->getPercY(), 1.0f);
}

TEST_F(ChatBoardTest, WithoutABoardTheLineGoesNowhereAndTheAccessIsReported) {
    fairygui::GComponent* bare = fairygui::GComponent::create();
    bare->retain();
    zrtest::AddRequiredMainChildren(bare);
    // The fixture's module is replaced by one built on the bare component. The new one is retained
    // like the first, because TearDown releases whatever module points to.
    module->release();
    module = UIMainModule::create(bare);
    ASSERT_NE(module, nullptr);
    module->retain();
    EXPECT_EQ(module->GetChatList(), nullptr);
    log.clear();
    Add("无处可去");
    EXPECT_EQ(log.count("GUI-GComponet: 空指针！"), 2u);  // the append and the scroll
    module->ClearChatContent();                          // no list: nothing
    module->SetChatInput("/某人 ");                       // no input: nothing
    bare->release();
}

TEST_F(ChatBoardTest, LinkClicksOpenTheExpiredBoxOrPrepareAReply) {
    // The expired notice is a message box, and without a running scene none is made.
    RunScene();
    // A single item, so row 0 has column 0 and nothing else. Link I0 finds it, and I1 points
    // outside the row.
    const std::vector<CGameItem> items = {Item(5)};
    Add("张三:[屠龙刀] 出售", "张三", &items);
    GRichTextField* line = LastLine();
    ASSERT_EQ(line->getTag(), 0);
    // Kept to check after all the clicks that they left the displayed text alone.
    const std::string shown = line->getText();

    // The rows run in order on one module. The last two expect the link to stay unchanged, so they
    // must follow the name link, whose 李四 has to survive both.
    struct Case {
        const char* what;
        bool quickReply;
        const char* link;
        const char* boxText;    // "" none
        const char* chatLink;   // after the click; null: unchanged
    } cases[] = {
        {"found item, no quick reply", false, "I0", "", ""},
        {"found item, quick reply", true, "I0", "", "屠龙刀"},
        {"column outside the row", false, "I1", "物品信息已过期！", ""},
        {"no number: column 0", true, "Ix", "", "屠龙刀"},
        {"name link", false, "S李四", "", "李四"},
        {"too short", false, "I", "", nullptr},
        {"other kind", false, "X1", "", nullptr},
    };
    // A found item's tip goes to the item tip window with the chat link's owner number.
    struct ChatTipRecorder : ItemTipWindowFake {
        void Show(const ItemTipData& tip, const ItemTipData*, const ItemTipData*) override {
            names.push_back(tip.m_nIconTemplateId);
        }
        void Hide() override {}
        std::vector<int32_t> names;
    } tips;
    struct ChatTipHost : ItemHostFake {
        bool HasMainModule() override { return true; }
        bool HasLocalPlayer() override { return true; }
    } tipHost;
    // The tip window and the host are locals of this test, so both are taken out again below,
    // before they go out of scope.
    ItemHost* previousHost = &GetItemHost();
    SetItemHost(&tipHost);
    g_pProtection->m_item.SetTipWindows(&tips, nullptr);
    int expectedTips = 0;
    for (const Case& c : cases) {
        values.SetBool(kQuickReplyOption, c.quickReply);
        UIMessageBoxWnd::CloseCurrent();
        const std::string before = module->GetChatLink();
        if (c.link[0] == 'I' && c.boxText[0] == '\0' && c.link[1] != '\0') ++expectedTips;
        line->dispatchEvent(fairygui::UIEventType::ClickLink, nullptr, cocos2d::Value(c.link));
        EXPECT_EQ(static_cast<int>(tips.names.size()), expectedTips) << c.what;
        if (!tips.names.empty()) EXPECT_EQ(g_pProtection->m_item.GetTipOwner(), 30) << c.what;
        UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
        if (c.boxText[0] == '\0') {
            EXPECT_EQ(box, nullptr) << c.what;
        } else {
            ASSERT_NE(box, nullptr) << c.what;
            EXPECT_EQ(box->GetText(), c.boxText);
            EXPECT_EQ(box->GetType(), 10);
        }
        EXPECT_EQ(module->GetChatLink(), c.chatLink != nullptr ? std::string(c.chatLink) : before) << c.what;
    }
    EXPECT_EQ(line->getText(), shown);
    // Three tips, each carrying template id 1, the id of the one record set up by the fixture.
    EXPECT_EQ(tips.names, (std::vector<int32_t>{1, 1, 1}));
    g_pProtection->m_item.SetTipWindows(nullptr, nullptr);
    SetItemHost(previousHost);

    // The store drops the line's item after 500 more: the same link now expires.
    module->HoldKey(65);
    // The line keeps its tag and text while its item leaves the store, so a click must cope with a
    // row that no longer exists.
    for (uint64_t g = 0; g < 500; ++g) g_pProtection->m_item.AddChatItems({Item(100 + g)});
    UIMessageBoxWnd::CloseCurrent();
    line->dispatchEvent(fairygui::UIEventType::ClickLink, nullptr, cocos2d::Value("I0"));
    ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), "物品信息已过期！");
    // The key held before the click counts as released once the box is up. Otherwise it would stay
    // pressed if its release went to the box.
    EXPECT_EQ(module->PressedKeyCount(), 0u);

    // Without a running scene no box is made.
    engine->m_pCurrentScene.store(nullptr);
    UIMessageBoxWnd::CloseCurrent();
    line->dispatchEvent(fairygui::UIEventType::ClickLink, nullptr, cocos2d::Value("I0"));
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    engine->m_pCurrentScene.store(scene);
}

TEST_F(ChatBoardTest, ScriptReportedClicksTurnTheLineIntoAPrivateReply) {
    fairygui::GTextInput* input = module->GetChatInput();
    GRichTextField* field = GRichTextField::create();
    // The field is not a child of the list. The call works on the text of the field it is given,
    // so each row can reuse this one.
    field->retain();
    // The reply is a slash, the sender's name and a space. A leading tag in brackets, a leading
    // slash and the (!) mark are left out, and the name ends at a colon, space, => or backquote.
    // So 〖行会〗张三(!):你好 loses its tag, its mark and all from the colon on, leaving 张三. When nothing
    // is left, the slash and the space remain.
    struct Case {
        const char* text;
        const char* input;
    } cases[] = {
        {"〖行会〗张三(!):你好", "/张三 "},
        {"[公告]:今晚活动", "/ "},
        {"李四 你好", "/李四 "},
        {"/王五:在吗", "/王五 "},
        {"赵六=>你好", "/赵六 "},
        {"钱七`附言", "/钱七 "},
        {"孙八", "/孙八 "},
        {"(!)周九:x", "/周九 "},
        {"", "/ "},
    };
    for (const Case& c : cases) {
        // Text that no row expects, so an input the call did not touch shows up as a failure.
        input->setText("原文");
        field->setText(c.text);
        module->chatClickOrPushItem(list, field);
        EXPECT_EQ(input->getText(), c.input) << c.text;
    }
    // Another list, or a missing argument: the input stays.
    GList* other = GList::create();
    input->setText("原文");
    module->chatClickOrPushItem(other, field);
    module->chatClickOrPushItem(list, nullptr);
    module->chatClickOrPushItem(nullptr, field);
    EXPECT_EQ(input->getText(), "原文");
    field->release();
}

TEST_F(ChatBoardTest, AutoSpeakSchedulesItsTimerAndPostsItsNotices) {
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    ASSERT_FALSE(module->IsAutoSpeak());
    // The same call switches auto-speak on and off. Switching on also starts the capture and a
    // timer registered under the key "AutoSpeak" with the module as its target.
    module->AutoSpeakEvent();
    EXPECT_TRUE(module->IsAutoSpeak());
    EXPECT_TRUE(module->IsAutoSpeakCapture());
    EXPECT_EQ(module->GetAutoSpeakScheduler(), scheduler);
    EXPECT_TRUE(scheduler->isScheduled("AutoSpeak", module));
    EXPECT_EQ(LastLine()->getTagString(), "自动喊话已开启");
    EXPECT_EQ(LastLine()->getTextFormat()->color, cocos2d::Color3B(0, 90, 0));
    EXPECT_EQ(LastLine()->GetRichText()->getBackgroundColor(), cocos2d::Color4F(0, 0, 0, 1));

    // Nothing captured: the ticks send nothing.
    struct Sender : IChatLineSender {
        std::vector<std::string> sent;
        void SendChat(const std::string& line) override { sent.push_back(line); }
    } sender;
    UIMainModule::SetChatLineSender(&sender);
    // One step of 16 seconds. With nothing captured yet, any tick due in that time must leave the
    // sender empty.
    scheduler->update(16.0f);
    EXPECT_TRUE(sender.sent.empty());
    // The sender is registered for the whole class, not for this module, so it is taken out before
    // the local object ends.
    UIMainModule::SetChatLineSender(nullptr);

    module->AutoSpeakEvent();
    EXPECT_FALSE(module->IsAutoSpeak());
    EXPECT_FALSE(module->IsAutoSpeakCapture());
    EXPECT_EQ(module->GetAutoSpeakScheduler(), nullptr);
    EXPECT_FALSE(scheduler->isScheduled("AutoSpeak", module));
    EXPECT_EQ(LastLine()->getTagString(), "自动喊话已关闭");
    EXPECT_EQ(LastLine()->GetRichText()->getBackgroundColor(), cocos2d::Color4F(1, 1, 1, 1));

    // The module's end stops a running timer.
    module->AutoSpeakEvent();
    EXPECT_TRUE(scheduler->isScheduled("AutoSpeak", module));
    // Kept as a mere address to look up the timer. The object is gone by the time of the last
    // check and must not be accessed through it.
    UIMainModule* gone = module;
    module->release();
    // Null, so that TearDown does not release the module a second time. The pool clear that
    // follows drops the reference left from create(), and with it the module ends.
    module = nullptr;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(scheduler->isScheduled("AutoSpeak", gone));
}

// Registers itself as the current GRoot for as long as it lives, so code that asks for the root
// gets this one, and no pointer to it remains afterwards.
class TestRoot : public fairygui::GRoot {
public:
    TestRoot() { setInstance(this); }
    ~TestRoot() override { setInstance(nullptr); }
};

// Clicks on drawn lines, and the lines' colours on screen.
TEST_F(ChatBoardTest, DrawnLinesShowTheirColoursAndClicksFillTheInput) {
    const fuipack::DemoChatLayout layout = fuipack::demoChatLayout();
    zrtest::OffscreenGL gl{layout.width, 200};
    // The rest of the test reads real pixels, so a machine without a context skips it instead of
    // failing.
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    zrtest::ManualClock clock;
    zrtest::SdlInput input{gl.view()};
    cocos2d::Scene* stage = cocos2d::Scene::create();
    cocos2d::Director::getInstance()->runWithScene(stage);
    // The director takes up a new scene at its next step, so one step is made before the root is
    // attached to it.
    clock.stepDirector();
    auto* root = new TestRoot();
    ASSERT_TRUE(root->attachToScene(stage, 1000));
    root->addChild(board);

    // The backgrounds are pure blue and pure yellow, so each line can be found in the image by its
    // colour. The third line has no background and does not disturb the search.
    Add("张三:你好你好你好", "张三", nullptr, cocos2d::Color4B(255, 0, 0, 255), cocos2d::Color4B(0, 0, 255, 255));
    Add("系统公告公告公告", "系统", nullptr, cocos2d::Color4B(0, 255, 0, 255), cocos2d::Color4B(255, 255, 0, 255));
    Add("行三", "");
    clock.stepDirector(2);
    const zrtest::PixelImage image = gl.capture();
    const zrtest::PixelImage::Box blue = image.boundingBoxOf(cocos2d::Color4B(0, 0, 255, 255), 8);
    const zrtest::PixelImage::Box yellow = image.boundingBoxOf(cocos2d::Color4B(255, 255, 0, 255), 8);
    ASSERT_FALSE(blue.empty());
    ASSERT_FALSE(yellow.empty());
    EXPECT_GT(blue.y, yellow.y);  // the first line lies above the second (rows from the bottom)
    EXPECT_GE(blue.x, 10);        // the text field starts right of the markers
    int red = 0, green = 0;
    for (int y = blue.y; y < blue.y + blue.height; ++y)
        for (int x = blue.x; x < blue.x + blue.width; ++x) {
            const cocos2d::Color4B c = image.colourAt(x, y);
            // The bounds allow for smoothed edges: a pixel of 70 percent red over blue is about
            // (179, 0, 77) and counts, while the plain background does not.
            if (c.r > 150 && c.g < 80 && c.b < 150) ++red;
        }
    for (int y = yellow.y; y < yellow.y + yellow.height; ++y)
        for (int x = yellow.x; x < yellow.x + yellow.width; ++x) {
            const cocos2d::Color4B c = image.colourAt(x, y);
            // The yellow background has full green too, so the low red value is what tells text
            // from background. A half-covered edge pixel, about (128, 255, 0), still counts.
            if (c.g > 150 && c.r < 150 && c.b < 80) ++green;
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(green, 10);

    // Clicks on the lines (window rows from the top).
    fairygui::GTextInput* chatInput = module->GetChatInput();
    // Image rows count from the bottom and clicks from the top, so the middle of the box is
    // subtracted from the height of 200. A box at row 150 with height 14 has its middle at 157 and
    // is clicked at 43.
    const int firstY = 200 - (blue.y + blue.height / 2);
    const int secondY = 200 - (yellow.y + yellow.height / 2);
    // A non-empty link is first sent as a name link, which leaves a pending marker on the module.
    // The next click on a line uses the marker up and makes a reply to that line's own sender,
    // even for a system line that otherwise ignores a plain click.
    struct Case {
        const char* what;
        int y;
        bool ctrl;
        std::string link;
        const char* input;
    } cases[] = {
        {"player line", firstY, false, "", "/张三 "},
        {"system line", secondY, false, "", "原文"},
        {"ctrl: raw text", secondY, true, "", "系统公告公告公告"},
        {"pending marker on a system line", secondY, false, "某人", "/系统 "},
    };
    for (const Case& c : cases) {
        chatInput->setText("原文");
        module->m_bCtrlDown = c.ctrl;
        if (!c.link.empty()) LastLine()->dispatchEvent(fairygui::UIEventType::ClickLink, nullptr, cocos2d::Value("S" + c.link));
        input.click(blue.x + 4, c.y);
        clock.stepDirector();
        EXPECT_EQ(chatInput->getText(), c.input) << c.what;
        // Whatever the click did to the input, no marker may be left over, or it would change the
        // result of the next row.
        EXPECT_EQ(module->GetChatLink(), "") << c.what;
    }
    module->m_bCtrlDown = false;
    // The board belongs to the fixture, which still holds its own reference, so it is taken off
    // the root before the root is released.
    board->removeFromParent();
    root->release();
    // The director ran with this test's clock and GL view. It is ended while both locals still
    // exist, and a later test gets a new one.
    cocos2d::Director::destroyInstance();
}

}  // namespace
