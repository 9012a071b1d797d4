// The NPC's script dialog against the demo peer: the page with its markup
// (link, item box, input, countdown), a bag item dropped into the box goes to
// the server, the "@sell" link sends the input first and opens the sell
// window, the close button tells the server, and the window is freed a frame
// after the server's close. An item refused back out of the box returns to it.
#include <gtest/gtest.h>

#include <string>

#include "core/ZREngine.h"
#include "fairygui/GButton.h"
#include "fairygui/UIEventType.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"
#include "ui/UIItemComp.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::OpenDemoWindow;
using zrgametest::GameSession;

namespace {
constexpr uint64_t kFlowNpcId = 50001;
constexpr uint64_t kFlowDialogKey = 7001;
}  // namespace

TEST(ScriptDialogFlow, NpcPageBoxLinkSellWindowAndClose) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(s.StepUntil([&] {
            return scene->FindActorById(kFlowNpcId) != nullptr && g_pLocalPlayer != nullptr &&
                   g_pProtection != nullptr && g_pProtection->m_bag.FindItemById(1001) != nullptr;
        }));
        ASSERT_TRUE(scene->ProcessClickNpc(scene->FindActorById(kFlowNpcId)));
        ASSERT_TRUE(s.StepUntil([&] {
            UIScriptDlgWnd* d = scene->ScriptDlgFor(kFlowDialogKey);
            return d != nullptr && d->m_mapItemBoxes.count("Btn_AKItemBox1") == 1;
        }));
        UIScriptDlgWnd* dialog = scene->ScriptDlgFor(kFlowDialogKey);
        EXPECT_TRUE(dialog->isShowing());
        EXPECT_EQ(dialog->m_mapMarkupInputs.size(), 1u);
        EXPECT_EQ(dialog->m_listCountdowns.size(), 1u);

        // A bag item carried onto the box is put into it on the server.
        UIMainModule* main = UIMainModule::GetInstance();
        ASSERT_NE(main, nullptr);
        ZRBag& bag = g_pProtection->m_bag;
        const CGameItem* potion = bag.FindItemById(1001);
        const int32_t index = static_cast<int32_t>(potion - bag.m_items.data());
        main->SetMovingItem(*potion, 0, index);
        dialog->onItemBoxClick("Btn_AKItemBox1", false);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1603007"); }));

        // An item the box holds, carried out of it and dropped on a free bag
        // cell, asks the server for it back; the demo scripts refuse, and
        // the item returns to the box it left, whose next right click is
        // passed over (the one after it asks again).
        CGameItem boxed = *bag.FindItemById(1001);
        boxed.m_data.m_nGuid = 9001;
        dialog->SetItemBoxItem("Btn_AKItemBox1", &boxed, false);
        ASSERT_TRUE(s.StepUntil([&] { return OpenDemoWindow("背包") != nullptr; }));
        s.Step(2);
        int32_t freeCell = -1;
        for (int32_t i = bag.m_quickBarCount; i < static_cast<int32_t>(bag.m_items.size()) && freeCell < 0; ++i)
            if (!bag.m_items[static_cast<size_t>(i)].IsValid() && i < bag.m_itemComps.GetCount() &&
                bag.m_itemComps.At(i) != nullptr)
                freeCell = i;
        ASSERT_GE(freeCell, 0);
        dialog->onItemBoxClick("Btn_AKItemBox1", false);
        ASSERT_EQ(main->m_movingItem.m_data.m_nGuid, 9001u);
        bag.ClickItemByIndex(freeCell, 0.0f, 0.0f, false);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1705038"); }));
        ASSERT_TRUE(s.StepUntil([&] {
            const CGameItem* back = dialog->GetItemBoxItem("Btn_AKItemBox1");
            return back != nullptr && back->m_data.m_nGuid == 9001;
        }));
        EXPECT_FALSE(bag.m_items[static_cast<size_t>(freeCell)].IsValid());
        EXPECT_EQ(game.PeerLineCount("client 1603008"), 1u);
        dialog->onItemBoxRightClick("Btn_AKItemBox1");
        s.Step(3);
        EXPECT_EQ(game.PeerLineCount("client 1603008"), 1u);
        dialog->onItemBoxRightClick("Btn_AKItemBox1");
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerLineCount("client 1603008") == 2; }));

        // The link sends the input texts first, then the command; the peer
        // opens the sell window under the same id.
        dialog->onUrlClick("@sell");
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1603003 @sell"); }));
        ASSERT_TRUE(s.StepUntil([&] { return main->GetSCriptDlgByIdAndName(kFlowDialogKey, "ShopSell") != nullptr; }));
        UIScriptDlgWnd* sell = main->GetSCriptDlgByIdAndName(kFlowDialogKey, "ShopSell");
        EXPECT_EQ(sell->m_nShopMode, 1);
        EXPECT_TRUE(sell->isShowing());

        // The close button: 1603001, the server closes the id, and the
        // windows are released on a later frame.
        ASSERT_EQ(dialog->m_mapButtons.count("closeButton"), 1u);
        dialog->m_mapButtons.at("closeButton")->dispatchEvent(fairygui::UIEventType::Click);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1603001"); }));
        ASSERT_TRUE(s.StepUntil([&] { return scene->ScriptDlgFor(kFlowDialogKey) == nullptr; }));
        ASSERT_TRUE(s.StepUntil([&] { return main->ClosedScriptDlgCount() == 0; }, 10));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"client 1603007", "client 1603006", "client 1603003 @sell", "client 1603001"}));
}
