// What the program's hosts answer, seen from the player's side against the
// demo peer: the bag window, the warehouse, the shop, the equipment upgrade
// and refine windows and the console commands behave as the running client's item and action
// hosts make them, and a reload of the look and action tables during play
// leaves every actor in view drawing from the new tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DemoQuestShopWindows.h"
#include "DemoScenarios.h"
#include "core/ZREngine.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRShop.h"
#include "logic/ZRStorage.h"
#include "logic/ZRUpgradeEquip.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgEquip.h"
#include "messages/MsgUI.h"
#include "play/ActionHost.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "testing/TempDir.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZRATNpc_Npc.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"

using zrgametest::DemoWindow;
using zrgametest::DemoWindowChild;
using zrgametest::GameFixture;
using zrgametest::GameSession;
using zrgametest::OpenDemoWindow;

namespace {

// A server message run through the scene's handler table now.
void HostsDispatch(ZRScene_Game* scene, int32_t id, const CMsgBody* body) {
    // The four-argument message carries only the id. With no body to write, the handler gets an
    // empty payload, which is how the orders without parameters are sent here.
    ZRClientMessage message(0, 0, 0, id);
    if (body != nullptr) body->Write(message);
    // Writing the body moves the message's position, so it is set back to the start of the body
    // before the handler reads from it.
    message.SeekToBody();
    scene->DispatchMessage(message, static_cast<int32_t>(scene->m_nCurTime), 0);
}

// Builds a universal reply that names one item by its id in the 64-bit list; the other fields keep
// their defaults.
CMSG_MS_UNIVERSAL ItemReply(uint64_t id) {
    CMSG_MS_UNIVERSAL reply;
    reply.m_vecU64b = {id};
    return reply;
}

// The name of the bag window's button of a bag cell (the cells after the quick bar).
std::string BagButton(const ZRBag& bag, int32_t cell) { return "格子" + std::to_string(cell - bag.m_quickBarCount); }

// Looks for an item id among the warehouse cells of one page. Pages count from 0, and page p
// covers the cells from p * kPageCapacity up to, but not including, (p + 1) * kPageCapacity, so
// page 1 starts at cell kPageCapacity. The validity check comes first so that an emptied cell with
// a leftover id does not count.
bool StorageHolds(uint64_t id, int32_t page) {
    for (int32_t i = page * ZRStorage::kPageCapacity; i < (page + 1) * ZRStorage::kPageCapacity; ++i)
        if (g_ItemList[i].IsValid() && g_ItemList[i].m_data.m_nGuid == id) return true;
    return false;
}

// One named step of the long test below. The text goes into the failure trace, and the function
// works on the test's locals by reference, so it may run only while they are alive.
struct HostCase {
    const char* what;
    std::function<void()> run;
};

}  // namespace

// Plays one session through a list of cases that share the same bag, windows and item ids. Most
// cases put a window or value into a known state, trigger one host by a message, a click or a
// direct call, and then read the result from the client's state or the peer's log.
TEST(ProgramHostsFlow, BagWarehouseShopUpgradeAndConsoleThroughTheProgramsHosts) {
    // The "shops" root has the warehouse window; its peer sends no storage list at entry.
    zrtest::TempDir dir("program-hosts-flow");
    const std::string scenarios = dir.path() + "/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoScenarios(scenarios, &error)) << error;
    GameFixture::Options options = GameFixture::OnFirstMap();
    options.peer.scenarioFile = scenarios;
    options.peer.scenarioName = demoroot::kShopsScenario;
    // The demo root and the peer get the same scenario, so the windows on disk fit what the peer
    // sends.
    options.rootScenario = demoroot::kShopsScenario;
    GameFixture game(options);
    // The upgrade window the client makes itself belongs to no script module,
    // so each show logs that no module answers its "onShow".
    game.AllowLogLine("TriggerCustom 模块不存在，但尝试调用： onShow");
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        // The cases find their items by id, so none may start before 1003, 1004 and the first
        // equipment slot have arrived.
        ASSERT_TRUE(s.StepUntil([] {
            return g_pProtection != nullptr && g_pProtection->m_bag.FindItemById(1003) &&
                   g_pProtection->m_bag.FindItemById(1004) && g_EquipItems[0].IsValid();
        }));
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        ZRBag& bag = g_pProtection->m_bag;
        fairygui::Window* bagWindow = nullptr;
        // Opening is tried again on each step until it yields a window. The pointer is kept
        // because several cases hide the bag and check that a host shows it again.
        ASSERT_TRUE(s.StepUntil([&] { return (bagWindow = OpenDemoWindow("背包")) != nullptr; }));
        s.Step(2);

        // The order matters. The walk-away case closes the upgrade window that the case before it
        // opened, and the successful upgrade uses up item 1004, which the failed upgrade has just
        // put back.
        const HostCase cases[] = {
            {"the server's open-bag order places the bag at its own x and the frame's top, and shows it",
             [&] {
                 // Both coordinates start away from zero, so the checks can tell the kept x (140)
                 // from the reset y (77 becomes 0). Hiding the window first makes the order itself
                 // responsible for showing it.
                 bagWindow->setPosition(140, 77);
                 bagWindow->hide();
                 HostsDispatch(scene, 1703259, nullptr);
                 s.Step(2);
                 EXPECT_FLOAT_EQ(bagWindow->getX(), 140.0f);
                 EXPECT_FLOAT_EQ(bagWindow->getY(), 0.0f);  // no borderless title bar
                 EXPECT_TRUE(bagWindow->isShowing());
             }},
            {"a click on a bag item while the shop is in sell mode sells it (and carries nothing)",
             [&] {
                 const int32_t cell = bag.GetItemBagIndex(bag.FindItemById(1004));
                 // Button names count from the end of the quick bar: with 6 quick cells, cell 8 is
                 // "格子2". A cell inside the quick bar would give a negative number and no such
                 // button.
                 ASSERT_GE(cell, bag.m_quickBarCount);
                 g_pProtection->m_shop.SetSellState(true);
                 ASSERT_TRUE(zrgametest::ClickDemoWindowChild("背包", BagButton(bag, cell)));
                 // Only the request is awaited, not a sale reply; the upgrade cases further down
                 // still need item 1004 in the bag.
                 EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602193"); }, 300));
                 EXPECT_FALSE(main->m_movingItem.IsValid());
                 // Sell mode would outlast this case and change what clicks on the bag do in the
                 // next one.
                 g_pProtection->m_shop.SetSellState(false);
             }},
            {"a right click on a bag item with the warehouse open stores it on the page shown",
             [&] {
                 ASSERT_NE(OpenDemoWindow("仓库"), nullptr);
                 s.Step(2);
                 ASSERT_TRUE(DemoWindow("仓库")->isShowing());
                 // The page shown is a stored value counted from 0, so 1 means the second page.
                 // Using a page other than the first shows that the value is really read.
                 ValueSystem::GetInstance()->SetInt("LUA-仓库当前页", 1);
                 const int32_t cell = bag.GetItemBagIndex(bag.FindItemById(1003));
                 ASSERT_GE(cell, bag.m_quickBarCount);
                 fairygui::GObject* button = DemoWindowChild("背包", BagButton(bag, cell));
                 ASSERT_NE(button, nullptr);
                 button->dispatchEvent(fairygui::UIEventType::RightClick);
                 EXPECT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602138"); }, 300));
                 // The item left the bag (its cell may already hold an item the
                 // player's automatic pick-up brought in meanwhile).
                 EXPECT_EQ(bag.FindItemById(1003), nullptr);
                 // The server's confirmation puts it on the second page, the one shown.
                 const CMSG_MS_UNIVERSAL stored = ItemReply(1003);
                 // The confirmation names only the item, not a page, so the client itself has to
                 // place it on the page shown.
                 HostsDispatch(scene, 1703189, &stored);
                 s.Step(2);
                 EXPECT_TRUE(StorageHolds(1003, 1));
                 EXPECT_FALSE(StorageHolds(1003, 0));
                 EXPECT_EQ(bag.FindItemById(1003), nullptr);
                 // Back to the first page, so that later cases do not inherit the choice.
                 ValueSystem::GetInstance()->SetInt("LUA-仓库当前页", 0);
             }},
            {"the server's upgrade order makes the upgrade window and shows it with the bag",
             [&] {
                 CMSG_MS_OPENUPGRADEEQUIP open;
                 // The value travels in the message and must come out as the upgrade mode checked
                 // below.
                 open.m_byValue = 2;
                 bagWindow->hide();
                 HostsDispatch(scene, 1703260, &open);
                 s.Step(2);
                 ASSERT_NE(main->m_pUpgradeEquipWnd, nullptr);
                 EXPECT_TRUE(main->m_pUpgradeEquipWnd->isShowing());
                 EXPECT_EQ(g_pProtection->m_upgradeEquip.m_byMode, 2);
                 EXPECT_TRUE(bagWindow->isShowing());
             }},
            {"walking away from where the upgrade window opened closes it",
             [&] {
                 ASSERT_NE(main->m_pUpgradeEquipWnd, nullptr);
                 ASSERT_TRUE(main->m_pUpgradeEquipWnd->isShowing());
                 // The host is called directly and the player does not move. The argument picks
                 // the window: 2 is the upgrade window here, and 0 closes the exchange shop in the
                 // next case.
                 GetActionHost().CloseWalkAwayWindow(2);
                 EXPECT_FALSE(main->m_pUpgradeEquipWnd->isShowing());
             }},
            {"the exchange-shop window closes at the window script's call and when walking away",
             [&] {
                 // The window is opened afresh for each pass, since the first pass leaves it
                 // closed.
                 for (const bool script : {true, false}) {
                     ASSERT_NE(OpenDemoWindow("兑换商店"), nullptr);
                     s.Step(2);
                     ASSERT_TRUE(DemoWindow("兑换商店")->isShowing());
                     if (script)
                         g_pProtection->m_exchangeShop.HideExchangeShopWnd();
                     else
                         GetActionHost().CloseWalkAwayWindow(0);
                     EXPECT_FALSE(DemoWindow("兑换商店")->isShowing()) << (script ? "script" : "walk away");
                 }
             }},
            {"a failed upgrade puts the item of the upgrade box back into the bag",
             [&] {
                 ZRUpgradeEquip& upgrade = g_pProtection->m_upgradeEquip;
                 // Puts the item into the upgrade box by hand. The copy has to come before the
                 // removal, because afterwards the bag no longer finds 1004 to copy from.
                 upgrade.m_item.CopyFrom(bag.FindItemById(1004));
                 ASSERT_TRUE(bag.RemoveItemById(1004));
                 HostsDispatch(scene, 1703263, nullptr);
                 s.Step(2);
                 EXPECT_NE(bag.FindItemById(1004), nullptr);
                 EXPECT_FALSE(upgrade.m_item.IsValid());
             }},
            {"a successful upgrade empties the box and gives nothing back",
             [&] {
                 ZRUpgradeEquip& upgrade = g_pProtection->m_upgradeEquip;
                 // Same setup as in the failure case, so only the message id (1703262 instead of
                 // 1703263) decides whether the item comes back.
                 upgrade.m_item.CopyFrom(bag.FindItemById(1004));
                 ASSERT_TRUE(bag.RemoveItemById(1004));
                 HostsDispatch(scene, 1703262, nullptr);
                 s.Step(2);
                 EXPECT_EQ(bag.FindItemById(1004), nullptr);
                 EXPECT_FALSE(upgrade.m_item.IsValid());
             }},
            {"the server's refine query shows the refine window",
             [&] {
                 // The window may not exist yet. If it does, it is hidden first, so that a window
                 // left open cannot satisfy the check.
                 if (fairygui::Window* refine = DemoWindow("合成")) refine->hide();
                 HostsDispatch(scene, 1703119, nullptr);
                 EXPECT_TRUE(s.StepUntil([] { return DemoWindow("合成") != nullptr && DemoWindow("合成")->isShowing(); }, 300));
             }},
            {"\"/volume 30\" in the chat sets the sound volume",
             [&] {
                 // The value is read without a frame in between, so the command has to take effect
                 // inside SendChat.
                 g_pEngine->getProtocol()->SendChat("/volume 30");
                 EXPECT_EQ(ValueSystem::GetInstance()->GetInt("CXX-基础-声音大小"), 30);
             }},
            {"\"/pinglog\" in the chat opens the director's in-game console, empty",
             [&] {
                 struct OpenedConsole : cocos2d::ZRClientConsole {
                     std::vector<std::string> opened;
                     int getState() const override { return 0; }
                     int getId() const override { return 1; }
                     void sendLogFromLua(const std::string&, int) override {}
                     void InitConsole(const std::string& text) override { opened.push_back(text); }
                 } console;
                 cocos2d::Director* director = cocos2d::Director::getInstance();
                 cocos2d::ZRClientConsole* previous = director->getClientConsole();
                 director->setClientConsole(&console);
                 g_pEngine->getProtocol()->SendChat("/pinglog");
                 // The director holds a pointer to a local object, so the former console must be
                 // put back before this case returns.
                 director->setClientConsole(previous);
                 EXPECT_EQ(console.opened, std::vector<std::string>{""});
             }},
        };
        for (const HostCase& c : cases) {
            SCOPED_TRACE(c.what);
            // A failed ASSERT leaves only the case's own function; the loop goes on with the next
            // case, which is why dependent cases assert their starting state again.
            c.run();
        }
    });
    EXPECT_EQ(code, 0);
}

// Under the address sanitizer: the look table and then every table reloaded
// while monsters, the NPC and the dressed second player are in view; the
// frames go on drawing them from the new tables.
TEST(ProgramHostsFlow, ReloadingLooksAndActionsInPlayKeepsEveryActorOnTheNewTables) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        // Counts the scene's actors that a test function accepts, going through the current list
        // on every call because actors may come and go between frames.
        auto count = [&](auto pick) {
            int n = 0;
            for (ZRActorObject* actor : scene->m_Actors) n += pick(actor) ? 1 : 0;
            return n;
        };
        auto monster = [](ZRActorObject* a) { return dynamic_cast<ZRATMonster*>(a) != nullptr; };
        auto human = [](ZRActorObject* a) { return dynamic_cast<ZRATHuman_Player*>(a) != nullptr; };
        auto npc = [](ZRActorObject* a) { return dynamic_cast<ZRATNpc_Npc*>(a) != nullptr; };
        // The reload proves something only with actors present to be moved over, so the test waits
        // for enough of each kind.
        ASSERT_TRUE(s.StepUntil([&] { return count(monster) >= 2 && count(human) >= 2 && count(npc) >= 1; }));
        s.Step(10);
        ZRActorConfig& config = g_pEngine->getActor()->GetConfig();
        ZRGameEntryHost* entry = ZRGameEntryHost::Installed();
        ASSERT_NE(entry, nullptr);

        // Every actor points into the tables as they are now.
        auto onTables = [&] {
            // The tables are looked up anew on each call, as addresses taken before a reload would
            // say nothing about the new tables.
            const HumanActionSet* actions = config.FindHumanActions("Human");
            for (ZRActorObject* actor : scene->m_Actors) {
                if (auto* m = dynamic_cast<ZRATMonster*>(actor)) {
                    const AvatarConfig* own = config.GetAvatarConfig(static_cast<uint32_t>(m->m_Feature.m_nValue8));
                    // Compares addresses, not contents: a monster still holding the old table's
                    // entry fails even if the values are equal. A monster whose look has no entry
                    // in the table is let through.
                    EXPECT_TRUE(m->m_pLook == own || own == nullptr) << "monster " << m->m_nObjectId;
                } else if (auto* h = dynamic_cast<ZRATHuman_Player*>(actor)) {
                    EXPECT_EQ(h->m_pActions, actions) << "human " << h->m_nObjectId;
                }
            }
        };
        // First the look table alone, then "*" for all tables, in the same session, so the second
        // reload starts from actors that have already been moved once.
        for (const char* file : {"Avatar.xml", "*"}) {
            SCOPED_TRACE(file);
            entry->SetPendingFile(file);
            entry->ReloadPendingTables();
            // Checked before any frame runs, so the actors must be moved over within the reload
            // itself; the check after 30 frames shows that play keeps them there.
            onTables();
            s.Step(30);
            onTables();
        }
        // Guards against an empty pass: had the reload removed the actors, the pointer checks
        // would have had nothing to compare.
        EXPECT_GE(count(monster), 2);
        EXPECT_GE(count(human), 2);
    });
    EXPECT_EQ(code, 0);
}
