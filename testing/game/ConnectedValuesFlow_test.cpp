// Values and calls that reach their readers in the running client: the whole
// client on the demo root against the demo peer, one game session, one case per
// behaviour whose source is the program itself (the option store's script call,
// the sensitive-word box over the game screen).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "app/ZRLogic.h"
#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRFilter.h"
#include "core/ZRMisc.h"
#include "gui/UIMainModule.h"
#include "net/ZRCloudTcp.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/game/GameFixture.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

struct ConnectedFlowCase {
    const char* name;
    std::function<void(GameFixture&, GameSession&)> run;
};

std::string ConnectedLuaText(const char* name) {
    lua_State* L = ZRScriptLuaState();
    lua_getglobal(L, name);
    const char* text = lua_tostring(L, -1);
    std::string out = text != nullptr ? text : "<nil>";
    lua_pop(L, 1);
    return out;
}

const std::vector<ConnectedFlowCase>& ConnectedCases() {
    static const std::vector<ConnectedFlowCase> cases = {
        {"a reload of the options hands the display settings to the scripts",
         [](GameFixture&, GameSession&) {
             // The demo's zrRefreshSetup keeps its argument in g_DemoSetup.
             ASSERT_EQ(luaL_dostring(ZRScriptLuaState(), "g_DemoSetup = nil"), 0);
             ValueSystem* values = ValueSystem::GetInstance();
             ASSERT_NE(values, nullptr);
             values->Reload(2);
             const std::string expected = g_pEngine->getSettings()->m_setupJson.ToJsonText();
             EXPECT_EQ(ConnectedLuaText("g_DemoSetup"), expected);
         }},
        {"a refused word shows the game's own box over the screen",
         [](GameFixture&, GameSession& s) {
             ZRFilter& filter = g_pEngine->getMisc()->GetFilter();
             const std::string words =
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Data><Cell Level=\"1\" String=\"禁词\"/></Data>\n";
             // The word list as Config/Filter.xml gives it (added for this session).
             ASSERT_EQ(filter.LoadWords(words.data(), words.size()), 0);
             UIMessageBoxWnd::createByType("先前的提示", UIMessageBoxWnd::kTypeOkCancel);
             EXPECT_FALSE(filter.CheckInput("这是禁词"));
             UIMessageBoxWnd* box = UIMessageBoxWnd::GetCurrent();
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->GetText(), "您输入了敏感内容！");
             EXPECT_EQ(box->GetType(), UIMessageBoxWnd::kTypeOk);
             EXPECT_NE(box->m_pView, nullptr);  // drawn by the toolkit, not a system box
             s.Step(2);
             box->onClickOK();
             EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
             EXPECT_TRUE(filter.CheckInput("这是好话"));
         }},
        {"a pushed reload after a stopped loader loads its file",
         [](GameFixture&, GameSession& s) {
             ZRLogic* logic = g_pEngine->getLogic();
             ASSERT_NE(logic, nullptr);
             ZRCloudTcp* link = ZRSceneIO::Get().gateway;
             ASSERT_NE(link, nullptr);
             ASSERT_FALSE(ZRGameEntryHost::LoaderRunning());
             // A loader stopped on the way back to the login left the abort
             // flag set; then the server pushed "Client/Setup.json" and its
             // download on the gateway link is over.
             logic->abortLoading = true;
             logic->SetPendingFile("Client/Setup.json");
             logic->m_strReloadResult = "not run";
             ZRSettings* settings = g_pEngine->getSettings();
             const int32_t levels = settings->m_setupJson.item_info.level_enum;
             settings->m_setupJson.item_info.level_enum = -7;
             link->SetState(ZRCloudTcp::kStateLoggedIn);
             ASSERT_TRUE(link->IsIdle());
             ASSERT_TRUE(s.StepUntil([&] { return link->GetState() == ZRCloudTcp::kStateFinished; }));
             // The frame cleared the flag first: the file loaded and is in place.
             EXPECT_FALSE(logic->abortLoading);
             EXPECT_EQ(logic->m_strReloadResult, "");
             EXPECT_EQ(settings->m_setupJson.item_info.level_enum, levels);
         }},
        {"a replaced look file refreshes the actors on the map",
         [](GameFixture&, GameSession& s) {
             ZRScene_Game* scene = s.GameScene();
             ASSERT_NE(scene, nullptr);
             ZRATMonster* monster = nullptr;
             ASSERT_TRUE(s.StepUntil([&] {
                 for (ZRActorObject* actor : scene->m_Actors)
                     if (auto* m = dynamic_cast<ZRATMonster*>(actor)) monster = m;
                 return monster != nullptr;
             }));
             ZRActorConfig& config = g_pEngine->getActor()->GetConfig();
             const uint32_t lookId = static_cast<uint32_t>(monster->m_Feature.m_nValue8);
             ASSERT_EQ(monster->m_pLook, config.GetAvatarConfig(lookId));
             // The server pushed "Avatar.xml": the table reloads as the
             // finished download does, every look record is made anew.
             ZRGameEntryHost* entry = ZRGameEntryHost::Installed();
             ASSERT_NE(entry, nullptr);
             entry->SetPendingFile("Avatar.xml");
             entry->ReloadPendingTables();
             // The monster holds the new record, not the freed one.
             EXPECT_EQ(monster->m_pLook, config.GetAvatarConfig(lookId));
             EXPECT_NE(monster->m_pLook, nullptr);
             s.Step(5);  // drawing with the new looks
         }},
    };
    return cases;
}

TEST(ConnectedValuesFlow, TheProgramFeedsTheReadersItsOwnValues) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && UIMainModule::GetInstance() != nullptr; }));
        s.Step(10);
        for (const ConnectedFlowCase& c : ConnectedCases()) {
            SCOPED_TRACE(c.name);
            c.run(game, s);
        }
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
