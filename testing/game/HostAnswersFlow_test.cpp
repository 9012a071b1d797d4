// The program's own hosts answering the main screen, the hot keys and the F12
// window in the running client: the whole client on the demo root against the
// demo peer, one game session, one case per player-side behaviour that used to
// fall silent because a host left its question unanswered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <lua.hpp>

#include "core/ZREngine.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/VirtualKeys.h"
#include "fairygui/GList.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRStatus.h"
#include "messages/Records.h"
#include "play/HotkeyActions.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "world/ZRMap.h"
#include "scene/ZRScene_Game.h"
#include "script/ZRScript.h"
#include "settings/HotkeyText.h"
#include "settings/PlayerFiles.h"
#include "testing/game/GameFixture.h"
#include "ui/UiHost.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIButton.h"
#include "world/ZRActorObject.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// Plays one game session and runs a table of named cases inside it, in table order. A case gets
// the fixture and the session, sets up its own state, acts and checks. The cases share the
// client's globals and singletons, so what one of them changes is there for the next unless it is
// put back. They read the client's state from those objects, and what reached the peer from the
// fixture's line counts. Where the client has to react over time, a case steps the session and
// looks again.
struct FlowCase {
    const char* name;
    std::function<void(GameFixture&, GameSession&)> run;
};

// The rest of the combo keeps its default values, so a binding and a key press both built here
// from the same code carry equal combos.
HotkeyCombo Key(int32_t code) {
    HotkeyCombo c;
    c.KeyCode = code;
    return c;
}

// The status the cases put on the player: id 4465 at level 1, 59 s of 60 left,
// with one effect (attribute 10497) on its level.
constexpr uint16_t kStatusId = 4465;
constexpr char kStatusXml[] = R"(<Status>
  <Buff id="4465" name="护体" desc="减伤" icon_id="7">
    <Level value="1" duration="60"><Attr type="EIAT_ADDEFFECT" value1="321" value2="0"/></Level>
  </Buff>
</Status>)";

// The table is a function-local static: it is built on the first call and kept afterwards, so the
// returned reference stays valid. The lambdas capture nothing and work through their two arguments
// and the program's globals.
const std::vector<FlowCase>& Cases() {
    static const std::vector<FlowCase> cases = {
        {"the status row shows a status the server sent",
         [](GameFixture&, GameSession& s) {
             ZRStatus& statuses = g_pProtection->m_status;
             // The array's size counts the closing zero byte, so one is taken off to pass the XML
             // text alone.
             ASSERT_TRUE(statuses.LoadStatusBytes(kStatusXml, sizeof(kStatusXml) - 1));
             // The status list as the log-on record carries it: id, level, the
             // full duration beside the remaining time, the last step.
             UserStateEntry record;
             record.m_wValue1 = kStatusId;
             record.m_wValue2 = 1;
             record.m_nValue7 = 60000;
             record.m_nValue8 = 59000;
             // Stamped with the scene's present clock, so that the time played before this case is
             // not counted against the 59000 ms.
             record.m_nValue9 = s.GameScene()->m_nCurTime;
             // The assignment replaces the whole list, so exactly one status is expected below
             // whatever the log-on brought.
             g_pLocalPlayer->m_Statuses = {record};
             MainScreenHost& host = GetMainScreenHost();
             const std::vector<MainScreenStatus> shown = host.GetPlayerStatuses();
             ASSERT_EQ(shown.size(), 1u);
             EXPECT_EQ(shown[0].id, kStatusId);
             EXPECT_EQ(shown[0].fullMs, 60000);
             EXPECT_EQ(shown[0].level, 1);  // the status tip reads it
             bool visible = false;
             // Both results start at values the definition does not give (hidden, -1), so the
             // checks for visible and 7 pass only if the lookup wrote them.
             int32_t icon = -1;
             ASSERT_TRUE(host.FindStatusDefinition(kStatusId, visible, icon));
             EXPECT_TRUE(visible);
             EXPECT_EQ(icon, 7);
             EXPECT_FALSE(host.FindStatusDefinition(kStatusId + 1, visible, icon));
             // The scene counts the status down; the overhead display finds its effect.
             EXPECT_TRUE(s.StepUntil([&] { return host.GetPlayerStatuses()[0].remainingMs < 59000; }, 300));
             std::vector<int32_t> effects;
             ASSERT_NE(GetOverheadServices(), nullptr);
             GetOverheadServices()->GetStatusEffectIds(kStatusId, 1, effects);
             // 321 is value1 of the Attr on level 1, the level asked for above.
             EXPECT_EQ(effects, std::vector<int32_t>{321});
             // Takes the status off the player again; the definitions loaded from the XML stay.
             g_pLocalPlayer->m_Statuses.clear();
         }},
        {"a held quick-bar key repeats its use",
         [](GameFixture& game, GameSession& s) {
             ZRBag& bag = g_pProtection->m_bag;
             ASSERT_GT(bag.m_quickBarCount, 0);
             const CGameItem* potion = bag.FindItemById(1001);
             ASSERT_NE(potion, nullptr);
             // The potion sits in a quick-bar slot (moved into slot 0 when the bag holds it elsewhere).
             int32_t slot = -1;
             // Finds the cell by the item's unique id. The index in m_items is what counts here,
             // as the cells below m_quickBarCount are the quick bar; -1 left over means the potion
             // is in no cell.
             for (size_t i = 0; i < bag.m_items.size(); ++i)
                 if (bag.m_items[i].m_data.m_nGuid == potion->m_data.m_nGuid) slot = static_cast<int32_t>(i);
             ASSERT_GE(slot, 0);
             if (slot >= bag.m_quickBarCount) {
                 // Copied before its old cell is emptied, and the slot number is changed along
                 // with the cell so that the two agree. The potion pointer is not read after this,
                 // since the cell it came from may now be empty.
                 CGameItem copy = bag.m_items[static_cast<size_t>(slot)];
                 bag.m_items[static_cast<size_t>(slot)] = CGameItem();
                 copy.m_bySlot = 0;
                 bag.m_items[0] = copy;
                 slot = 0;
             }
             ASSERT_TRUE(bag.HasItemAtIndex(slot));
             UIMainModule* main = UIMainModule::GetInstance();
             // The demo's potion is a consumable: a use drinks it (1602021), never puts it on.
             auto uses = [&] { return game.PeerLineCount("client 1602021 eat"); };
             // Both counts are taken before the key goes down, so lines from earlier in the
             // session do not pass for uses of this case.
             const size_t wornBefore = game.PeerLineCount("client 1602018 wear");
             const size_t before = uses();
             // The key is the digit one above the slot number: slot 0 gives '1', slot 5 gives '6'.
             cocos2d::desktop::NoteKeyEvent('1' + slot, '1' + slot, true);
             // The held slot and its start time are set by hand, so the 500 ms run from the
             // scene's present time.
             main->m_heldQuickSlot = slot;
             main->m_heldQuickSlotTime = s.GameScene()->m_nCurTime;
             // Every 500 ms the held key uses the slot again; the first use reaches the peer.
             std::vector<uint32_t> useTimes;
             const bool repeated = s.StepUntil(
                 [&] {
                     // A time is noted when it differs from the last one noted, so steps without a
                     // repeat add nothing.
                     if (useTimes.empty() || useTimes.back() != main->m_heldQuickSlotTime)
                         useTimes.push_back(main->m_heldQuickSlotTime);
                     // The client's clock and the peer's log are both waited for, because a use
                     // noted in the client may reach the peer some steps later.
                     return useTimes.size() >= 3 && uses() > before;
                 },
                 60 * 10);
             // The release comes before the checks, so the key does not stay down for later cases
             // if one of them fails.
             cocos2d::desktop::NoteKeyEvent('1' + slot, '1' + slot, false);
             EXPECT_TRUE(repeated) << uses() - before << " uses, " << useTimes.size() << " times";
             EXPECT_EQ(game.PeerLineCount("client 1602018 wear"), wornBefore);
             // Starts at 2 because the first entry can be the start time set by hand. With times
             // 1000, 1510 and 2020 just 2020 - 1510 = 510 is compared; a gap of exactly 500 would
             // fail.
             for (size_t i = 2; i < useTimes.size(); ++i) EXPECT_GT(useTimes[i] - useTimes[i - 1], 500u);
             // Without this the module would still hold the slot while later cases step the
             // session.
             main->m_heldQuickSlot = -1;
         }},
        {"the big-map hot key steps the map display",
         [](GameFixture&, GameSession& s) {
             // The demo map's description names no minimap: give it the first one.
             const int32_t minimap = g_miniMapIndex;
             if (g_miniMapIndex < 0) g_miniMapIndex = 0;
             ZRMapInfo& map = g_pProtection->m_mapInfo;
             HotkeyBinding binding;
             binding.name = "show_big_map";
             binding.Keys.push_back(Key(VK_F11));
             GetHotkeyTables().ClientHotKeysKeyDown.push_back(binding);
             const int32_t before = map.GetShowState();
             OnHotkeyDown(Key(VK_F11), static_cast<int32_t>(s.GameScene()->m_nCurTime));
             // The key switches between 0 and 2, and any state other than 2 goes to 2 first. From
             // 0 the two presses give 2, 0; from 2 they give 0, 2; from 1 they give 2, 0, so the
             // starting state does not come back then.
             EXPECT_EQ(map.GetShowState(), before == 2 ? 0 : 2);
             OnHotkeyDown(Key(VK_F11), static_cast<int32_t>(s.GameScene()->m_nCurTime));
             EXPECT_EQ(map.GetShowState(), before == 2 ? 2 : 0);
             g_miniMapIndex = minimap;
         }},
        {"the F12 item filter draws rows",
         [](GameFixture&, GameSession&) {
             ItemFilterTable* table = GetItemFilterTable();
             ASSERT_NE(table, nullptr);
             // One rule of the item service's filter table, as its file gives it,
             // alone in it (the demo's default list is put back afterwards).
             const ItemFilterTable demoRules = *table;
             table->clear();
             ItemFilterEntry rule;
             rule.name = rule.displayName = "演示宝石";
             rule.itemId = 99001;
             (*table)[rule.itemId] = rule;
             ZRSettingsF12& f12 = g_pProtection->m_settingsF12;
             // Has to follow the change of the table, since the rows are made from the rules it
             // holds at this moment.
             const int32_t rows = f12.UpdateFilterItem();
             ASSERT_GT(rows, 0);
             lua_State* L = ZRScriptLuaState();
             // The function counts a call only when it is given a row object, so a count of 1
             // shows that the object arrived as well as the text.
             ASSERT_EQ(luaL_dostring(L, "HostFlowRows = 0\n"
                                        "function HostFlowRow(row, text) if row ~= nil then HostFlowRows = HostFlowRows + 1 end "
                                        "HostFlowText = text end"),
                       0);
             fairygui::GList* list = UIMainModule::GetInstance()->GetChatList();
             ASSERT_NE(list, nullptr);
             f12.SetItemsRenderer(list, "HostFlowRow");
             // One item makes the list ask for one row, which calls the Lua function once with the
             // single rule's text.
             list->setNumItems(1);
             lua_getglobal(L, "HostFlowRows");
             EXPECT_EQ(lua_tointeger(L, -1), 1);
             lua_getglobal(L, "HostFlowText");
             // lua_tostring gives null for nil, hence the test in the next line. The text is
             // copied into a string there, before the pop lets go of the Lua value.
             const char* text = lua_tostring(L, -1);
             EXPECT_NE(std::string(text != nullptr ? text : "").find("演示宝石"), std::string::npos);
             lua_pop(L, 2);
             // The chat list is borrowed from the main screen: the renderer goes first, so
             // emptying the list cannot call the case's function again.
             list->itemFiller = nullptr;
             list->setNumItems(0);
             *table = demoRules;
         }},
        {"a key press closes an open tip",
         [](GameFixture&, GameSession& s) {
             ZRItem& items = g_pProtection->m_item;
             const CGameItem* sword = g_pProtection->m_bag.FindItemById(1003);
             ASSERT_NE(sword, nullptr);
             ItemTipData tip;
             items.BuildItemTips(sword, tip, false, false);
             items.ShowItemTips(tip, 0, nullptr, nullptr);
             ASSERT_TRUE(items.IsTipsShown());
             // Calls the handler directly with a null event, so the case covers what the handler
             // does and not the way a key gets to it.
             UIMainModule::GetInstance()->onRootKeyDown(nullptr);
             s.Step(2);
             EXPECT_FALSE(items.IsTipsShown());
         }},
        {"a touch button placed on the bag window shows",
         [](GameFixture&, GameSession& s) {
             ZRBlock* blocks = ZRBlock::GetInstance();
             ASSERT_NE(blocks, nullptr);
             ZRUIButton button;
             button.m_nLocation = 9;  // the bag window
             blocks->ShowWindow("背包", 1, "");  // shown, whether or not the entry already opened it
             s.Step(2);
             fairygui::Window* bag = UIMainModule::GetInstance()->UIGet_MyMultiBag();
             ASSERT_NE(bag, nullptr);
             ASSERT_NE(GetUiHost(), nullptr);
             // The host's lookup by name and the main module's getter must lead to the same window
             // object.
             EXPECT_EQ(GetUiHost()->GetMainScreenWindow("背包"), bag);
             EXPECT_TRUE(button.IsLocationShown());
             bag->hide();
             s.Step(2);
             EXPECT_FALSE(button.IsLocationShown());
         }},
        {"an item slot draws its equipment effect",
         [](GameFixture&, GameSession&) {
             // An icon effect of the equipment look table, as Equip.xml gives it.
             const std::string xml = R"(<Settings><Item id="880">
  <Config type="icon_effect" pkg="prguse" start="5" frame="4" ftime="100" ofx="2" ofy="3" blend="1"/>
</Item></Settings>)";
             ASSERT_TRUE(g_pProtection->m_equip.LoadEquipXmlText(xml.data(), xml.size()));
             UiHost* host = GetUiHost();
             ASSERT_NE(host, nullptr);
             UiHost::EffectFrames frames;
             // The flag chooses the source: false asks the look table just loaded, true the effect
             // definitions. That is why the same id is found here and missed further down.
             ASSERT_TRUE(host->FindEquipEffect(880, false, frames));
             EXPECT_EQ(frames.imageLib, "prguse");
             EXPECT_EQ(frames.firstFrame, 5);
             EXPECT_EQ(frames.frameCount, 4);
             EXPECT_EQ(frames.frameInterval, 100);
             EXPECT_EQ(frames.offsetX, 2);
             EXPECT_EQ(frames.offsetY, 3);
             EXPECT_TRUE(frames.blend);
             // The effect definitions hold no effect 880; no look table row 881.
             EXPECT_FALSE(host->FindEquipEffect(880, true, frames));
             EXPECT_FALSE(host->FindEquipEffect(881, false, frames));
         }},
        {"a right release on the map reaches the custom cursor's script",
         [](GameFixture&, GameSession& s) {
             lua_State* L = ZRScriptLuaState();
             // The scripts' own callback is kept in a global to be put back at the end. The
             // replacement appends to a string, so a release delivered twice would show as "3,3,".
             ASSERT_EQ(luaL_dostring(L, "HostFlowCursor = ''\n"
                                        "HostFlowCursorBefore = Cb_CustomCursorClick\n"
                                        "function Cb_CustomCursorClick(n) HostFlowCursor = HostFlowCursor .. n .. ',' end"),
                       0);
             // Sends the release through the director's dispatcher, where the listeners of real
             // mouse events get it, and then lets the client take one step.
             auto release = [&] {
                 cocos2d::EventMouse up(cocos2d::EventMouse::MouseEventType::MOUSE_UP);
                 up.setMouseButton(cocos2d::EventMouse::MouseButton::BUTTON_RIGHT);
                 cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&up);
                 s.Step();
             };
             auto seen = [&] {
                 lua_getglobal(L, "HostFlowCursor");
                 // "<nil>" keeps a missing global apart from an empty one, which here means that
                 // no click has come.
                 const std::string text = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "<nil>";
                 lua_pop(L, 1);
                 return text;
             };
             // Without the custom cursor a release is nobody's business.
             release();
             EXPECT_EQ(seen(), "");
             // The scripts turn the cursor on; the release comes as the right button (3).
             ASSERT_EQ(luaL_dostring(L, "ZRScript:CustomCursor_Set(1, 7)"), 0);
             EXPECT_TRUE(UIMainModule::GetInstance()->m_customCursor.IsActive());
             release();
             EXPECT_EQ(seen(), "3,");
             // Turns the cursor off and puts the earlier callback back, which may be nil if the
             // scripts had none.
             ASSERT_EQ(luaL_dostring(L, "ZRScript:CustomCursor_Set(0, -1)\n"
                                        "Cb_CustomCursorClick = HostFlowCursorBefore"),
                       0);
             release();
             EXPECT_EQ(seen(), "3,");
         }},
    };
    return cases;
}

// A failed ASSERT inside a case returns from that case's lambda alone. The loop goes on with the
// next one, but the rest of the failed case, its putting back included, does not run. The trace
// adds the case's name to the failure message.
TEST(HostAnswersFlow, ThePlayerSideCasesAnswerThroughTheProgramsHosts) {
    GameFixture game(GameFixture::OnFirstMap());
    const int code = game.PlayInGame([&](GameSession& s) {
        // The cases use these objects without testing them for null, so they must all exist before
        // the first one starts. A timeout here ends the session before any case has run.
        ASSERT_TRUE(s.StepUntil([] {
            return g_pLocalPlayer != nullptr && g_pProtection != nullptr && UIMainModule::GetInstance() != nullptr &&
                   g_pProtection->m_bag.FindItemById(1001) != nullptr;
        }));
        s.Step(10);
        for (const FlowCase& c : Cases()) {
            SCOPED_TRACE(c.name);
            c.run(game, s);
        }
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
