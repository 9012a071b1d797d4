// The program's answers to the script API's data half on a real game scene:
// the walk-and-click on a non-player character and the fashion switch reach a
// loopback gateway; the player's own values come from the local player.
#include <gtest/gtest.h>

#include "app/ZRIO.h"
#include "app/ZRScriptHostImpl.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRGlobalItems.h"
#include "messages/ItemTemplate.h"
#include "messages/CBaseMessage.h"
#include "messages/MessageIdConstants.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "play/ZRProtection.h"
#include "scene/GameSceneTestSupport.h"
#include "script/ZRScript.h"
#include "settings/ZRSettings.h"
#include "testing/MainThreadPump.h"
#include "testing/TempDir.h"
#include "testing/gateway/ScriptedGateway.h"
#include "tools/map-writer/MapWriter.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRMapLayer.h"

// The whole body in a namespace of its own: the batch's other test files keep
// their names (Bytes, Move) to themselves.
namespace scripthostdata1_test {

using namespace gametest;

// A 40 x 40 map with a ready map layer, the local player at (10, 10), a
// loopback gateway and the program's script host.
struct ScriptData1World : GameWorld {
    zrtest::TempDir dir{"zr-script-data1"};
    std::vector<std::string> savedPaths = cocos2d::FileUtils::getInstance()->getOriginalSearchPaths();
    ZRCloudTcp cloud{nullptr, 0};
    ZRSettings settings;
    ZRClient client;
    zrtest::ScriptedGateway gateway;
    ZRProtection* previousProtection = g_pProtection;
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    ZRIO io;
    ZRScriptHostImpl host{io};
    ZRScript script;
    ZRMapLayer* layer = nullptr;

    ScriptData1World() {
        engine->m_pSettings = &settings;
        g_pProtection = protection.get();
        cocos2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/", true);
        mapwriter::MapLayout layout;
        layout.width = 40;
        layout.height = 40;
        const std::vector<uint8_t> bytes = mapwriter::WriteMap(layout);
        dir.write("Maps/open.map", std::string(bytes.begin(), bytes.end()));
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        map.SetCloud(&cloud);
        map.SetMap("open", "");
        layer = ZRMapLayer::create();
        layer->retain();
        layer->m_bReady = 1;
        scene->m_pMapLayer = layer;
        scene->ProcessActorMsg(*Logon(1, 10, 10));
        ZRScript::SetHost(&host);
    }
    ~ScriptData1World() {
        ZRScript::SetHost(nullptr);
        scene->m_pMapLayer = nullptr;
        layer->release();
        client.Shutdown();
        gateway.stop();
        engine->m_pClient = nullptr;
        engine->m_pSettings = nullptr;
        g_pProtection = previousProtection;
        cocos2d::FileUtils::getInstance()->setSearchPaths(savedPaths);
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
    bool Connect() {
        if (!gateway.start()) return false;
        engine->m_pClient = &client;
        settings.m_loginSelection.roleName = "角色";
        // The connected event reaches the main thread through the director's
        // scheduler; a worker quicker than the first pump would find none and drop it.
        cocos2d::Director::getInstance();
        if (!client.Connect(scene, gateway.host().c_str(), gateway.port())) return false;
        return zrtest::PumpMainThreadUntil([&] { return gateway.count(ZRScene_Game::kIdReconnect) == 1; });
    }
};

TEST(ScriptHostData1, ClickOnTheWalkTargetReachesTheGatewayOncePerHalfSecond) {
    ScriptData1World w;
    ASSERT_TRUE(w.Connect());
    ASSERT_TRUE(w.map.IsLoaded());
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 70, 13, 14, 50));
    ASSERT_NE(w.scene->FindActorById(70), nullptr);

    // The walk is a local command; the click aims one cell above the target cell.
    w.script.MoveTo("open", 13, 14);
    EXPECT_TRUE(w.script.m_bTargetSelected);
    EXPECT_EQ(w.script.m_nTargetY, 13);
    // A map change under way: nothing, the target stays pending.
    g_bMapSwitchWait = true;
    w.script.ClickSelectTarget();
    EXPECT_TRUE(w.script.m_bTargetSelected);
    g_bMapSwitchWait = false;

    const uint32_t start = w.scene->m_nCurTime + 1000;
    for (uint32_t offset : {0u, 300u, 600u}) {
        w.scene->m_nCurTime = start + offset;
        w.script.ClickSelectTarget();
        EXPECT_FALSE(w.script.m_bTargetSelected) << offset;
    }
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602025) == 2; }));
    zrtest::PumpMainThread(50);
    EXPECT_EQ(w.gateway.count(1602025), 2u);
    zrtest::GatewayRecord record;
    ASSERT_TRUE(w.gateway.last(1602025, record));
    EXPECT_EQ(record.objectId, 70u);
    EXPECT_TRUE(record.body().empty());
    // The actor query skips non-player characters; for another player it goes
    // out once a minute: one for two clicks, and no NPC click.
    EXPECT_EQ(w.gateway.count(1602005), 0u);
    w.scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, 71, 20, 21, 0));
    for (uint32_t offset : {700u, 1300u}) {
        w.script.MoveTo("open", 20, 21);
        w.scene->m_nCurTime = start + offset;
        w.script.ClickSelectTarget();
        EXPECT_FALSE(w.script.m_bTargetSelected) << offset;
    }
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602005) == 1; }));
    zrtest::PumpMainThread(50);
    EXPECT_EQ(w.gateway.count(1602005), 1u);
    ASSERT_TRUE(w.gateway.last(1602005, record));
    EXPECT_EQ(record.objectId, 71u);
    EXPECT_EQ(record.body(), (zrtest::GatewayBytes{20, 0, 21, 0}));
    EXPECT_EQ(w.gateway.count(1602025), 2u);

    // No actor on the target cell: nothing is sent and the target stays pending.
    w.script.MoveTo("open", 30, 30);
    w.scene->m_nCurTime = start + 5000;
    w.script.ClickSelectTarget();
    EXPECT_TRUE(w.script.m_bTargetSelected);
}

TEST(ScriptHostData1, FashionSwitchAndOwnValues) {
    ScriptData1World w;
    ASSERT_TRUE(w.Connect());
    w.script.SetShowFashion(true);
    ASSERT_TRUE(zrtest::PumpMainThreadUntil([&] { return w.gateway.count(1602134) == 1; }));
    zrtest::GatewayRecord record;
    ASSERT_TRUE(w.gateway.last(1602134, record));
    EXPECT_EQ(record.body(), (zrtest::GatewayBytes{0, 1}));  // the player (not the hero), shown

    auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer);
    ASSERT_NE(player, nullptr);
    player->m_Currencies[2] = 5000;
    player->m_Ability.m_nLevel = 45;
    player->m_strGuildName = "沙城";
    EXPECT_EQ(w.script.GetOwnedMoneyString(), "5,000");
    EXPECT_EQ(w.script.GetMyLevel(), 45);
    EXPECT_EQ(w.script.GetMyGuid(), "1");
    EXPECT_FALSE(w.script.IsMySelfDeath());
    w.script.SetMyVipLevel(7);
    EXPECT_EQ(player->m_byVipLevel, 7);
    EXPECT_EQ(w.script.GetMyVipLevel(), 7);
    EXPECT_NE(w.script.GetCharInfo(0).find(R"("guild":"沙城")"), std::string::npos);
    EXPECT_EQ(w.script.GetAllKindMoney().find(R"("Gold":5000)") != std::string::npos, true);
}

// The fashion preview of an open script dialog: the worn items are copied only
// at the first drawing node; later changes stay.
TEST(ScriptHostData1, FashionPreviewOfAnOpenScriptDialog) {
    ItemTemplateStore& store = ItemTemplates();
    store.Clear();
    store.Records().resize(2);
    store.Records()[0].m_nId = 1;
    store.Records()[0].m_strName = "Cloth";
    store.Records()[1].m_nId = 2;
    store.Records()[1].m_strName = "Hat";
    store.Rebuild();
    for (CGameItem& item : g_EquipItems) item.Clear();
    g_EquipItems[0] = CGameItem(1);
    g_EquipItems[4] = CGameItem(2);

    ZRIO io;
    ZRScriptHostImpl host{io};
    ZRScript::SetHost(&host);
    ZRScript script;
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* main = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(main, nullptr);
    UIScriptDlgWnd* dialog = UIScriptDlgWnd::create();
    dialog->m_nDlgId = 9;
    dialog->m_strName = "时装";
    main->RegisterScriptDlg(dialog, "Normal");
    auto* first = fairygui::GGraph::create();
    auto* second = fairygui::GGraph::create();

    script.SetFashionDrawNode("时装", first);
    EXPECT_TRUE(dialog->m_bDrawFashion);
    EXPECT_EQ(dialog->m_pPlayerPreview, first);
    EXPECT_EQ(dialog->m_aPreviewEquip[0].GetTemplateName(), "Cloth");
    script.ChangeFashion("时装", "Cloth", 4);
    script.ChangeFashion("时装", "Unknown", 0);  // an unknown name empties the slot
    g_EquipItems[4] = CGameItem(1);
    script.SetFashionDrawNode("时装", second);
    EXPECT_EQ(dialog->m_pPlayerPreview, second);
    EXPECT_TRUE(dialog->m_aPreviewEquip[0].IsEmpty());
    EXPECT_EQ(dialog->m_aPreviewEquip[4].GetTemplateName(), "Cloth");
    // A dialog that is not open: nothing.
    script.SetFashionDrawNode("别的", first);
    EXPECT_EQ(dialog->m_pPlayerPreview, second);

    main->CloseScriptDlg(9);
    main->release();
    screen->release();
    ZRScript::SetHost(nullptr);
    for (CGameItem& item : g_EquipItems) item.Clear();
    store.Clear();
}

// Items by id and container type: the worn slots (the last match), the bag, the
// shop's goods, and otherwise a pending bag request's copy.
TEST(ScriptHostData1, ItemsByIdAndContainer) {
    ItemTemplateStore& store = ItemTemplates();
    store.Clear();
    store.Records().resize(1);
    store.Records()[0].m_nId = 1;
    store.Records()[0].m_strName = "Blade";
    store.Rebuild();
    ZRProtection* previous = g_pProtection;
    auto protection = std::make_unique<ZRProtection>();
    g_pProtection = protection.get();
    ZRIO io;
    ZRScriptHostImpl host{io};
    ZRScript::SetHost(&host);
    ZRScript script;
    auto item = [](uint64_t id, uint8_t slot) {
        CGameItem made(1);
        made.m_data.m_nGuid = id;
        made.m_bySlot = slot;
        return made;
    };
    for (CGameItem& worn : g_EquipItems) worn.Clear();
    g_EquipItems[2] = item(40, 2);
    g_EquipItems[7] = item(40, 7);
    protection->m_bag.m_items.assign(10, CGameItem());
    protection->m_bag.m_items[4] = item(50, 4);
    protection->m_shop.m_goods.push_back(item(60, 0));
    tagItemRequest request;
    request.m_item = item(70, 9);
    ASSERT_TRUE(protection->m_item.BeginItemRequest(request, 0));

    const CGameItem* found = script.FindItemByIdAndContainer(40, 3);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_bySlot, 7);
    found = script.FindItemByIdAndContainer(50, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_bySlot, 4);
    found = script.FindItemByIdAndContainer(60, 19);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_data.m_nGuid, 60u);
    for (int32_t type : {0, 3, 19, 25, 7}) {
        found = script.FindItemByIdAndContainer(70, type);
        ASSERT_NE(found, nullptr) << type;
        EXPECT_EQ(found->m_bySlot, 9) << type;
    }
    EXPECT_EQ(script.FindItemByIdAndContainer(99, 0), nullptr);
    EXPECT_EQ(script.FindItemByIdAndContainer(50, 3), nullptr);

    ZRScript::SetHost(nullptr);
    for (CGameItem& worn : g_EquipItems) worn.Clear();
    g_pProtection = previous;
    protection.reset();
    store.Clear();
}

}  // namespace scripthostdata1_test
