// The character service on the demo map against the demo peer: the figures
// the peer sent come back to the scripts as compact JSON and label values,
// the demo scripts' "角色" window shows them with its skill cells, page numbers
// and title display, a title change and a hero skill switch from it reach the
// peer as their requests, and the bag window shows the money amounts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRStringHelper.h"
#include "engine/CCSpriteFrame.h"
#include "fairygui/GTextField.h"
#include "fairygui/UIEventType.h"
#include "gui/ItemTipWindows.h"
#include "engine/CCTexture2D.h"
#include "logic/ZRItem.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRSkillBtnSetting.h"
#include "messages/Records.h"
#include "play/ZRProtection.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "testing/game/DemoWindows.h"
#include "testing/game/GameFixture.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {
std::string CharacterFlowLog() {
    std::ifstream in(ProgramDirectory() + "/Temp/Qel2.log", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
}  // namespace

TEST(CharacterFlow, FiguresAsScriptTextsAndTitleChangeReachesThePeer) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    const size_t logBefore = CharacterFlowLog().size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame());
        // The figures first, the own title and the prestige last.
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703042"); }));
        s.Step(10);
        ASSERT_NE(g_pProtection, nullptr);
        ASSERT_NE(g_pLocalPlayer, nullptr);
        ZRPlayer& player = g_pProtection->m_player;

        // The ability message's level and maximum health, as label values and
        // inside the status object (compact, keys in byte order).
        EXPECT_EQ(player.GetValueByName("等级"), "10");
        EXPECT_EQ(player.GetValueByName("体力值1"), "100");
        EXPECT_EQ(player.GetValueByName("魔法值1"), "50");
        const std::string status = player.GetStatus(0);
        EXPECT_EQ(status.find(' '), std::string::npos) << status;
        const nlohmann::json parsed = nlohmann::json::parse(status, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << status;
        EXPECT_EQ(parsed.value("wLevel", -1), 10);
        EXPECT_EQ(parsed.value("dwMaxHP", int64_t(-1)), 100);
        EXPECT_EQ(parsed.value("dwMaxMP", int64_t(-1)), 50);
        EXPECT_EQ(parsed.dump(), status);  // the library's own order: sorted keys
        const std::string attr = player.GetAttr(0);
        ASSERT_FALSE(attr.empty());
        EXPECT_TRUE(nlohmann::json::parse(attr, nullptr, false).contains("wMaxWeight")) << attr;
        EXPECT_EQ(player.GetPlayerShowName(), g_pLocalPlayer->m_strName);
        EXPECT_EQ(player.GetUseTitle(0), "{\"idx\": 0}");
        EXPECT_EQ(player.GetTitleTotalCnt(0), 1);
        EXPECT_EQ(player.GetValueByName("声望"), "88");
        EXPECT_EQ(parsed.value("nCreditPoint", int64_t(-1)), 88);
        // The sub-abilities: labels, the attribute object and the zodiac flag.
        EXPECT_EQ(player.GetValueByName("精确度"), "12");
        EXPECT_EQ(player.GetValueByName("敏捷度"), "15");
        EXPECT_EQ(player.GetValueByName("幸运"), "2");
        EXPECT_EQ(player.GetValueByName("施法速度"), std::to_string(int64_t(7) * g_nSpeedStep));
        const nlohmann::json attrs = nlohmann::json::parse(player.GetAttr(0), nullptr, false);
        EXPECT_EQ(attrs.value("g_nMySpeedPoint", -1), 15);
        EXPECT_EQ(attrs.value("dwLuck", -1), 2);
        EXPECT_FALSE(attrs.contains("extends"));
        EXPECT_TRUE(player.IsZodiacOpen(0));
        // The server's skill keys by slot.
        EXPECT_EQ(ZRSkillBtnSetting::s_anSkillKeys[0], 13);
        EXPECT_EQ(ZRSkillBtnSetting::s_anSkillKeys[1], 31);
        EXPECT_EQ(ZRSkillBtnSetting::s_anSkillKeys[2], 0);
        // The learned skill as the skill page's object: its id, name and key slot.
        const nlohmann::json magics = nlohmann::json::parse(player.GetMagics(0, 5, 0), nullptr, false);
        ASSERT_TRUE(magics.is_array()) << player.GetMagics(0, 5, 0);
        ASSERT_EQ(magics.size(), 1u);
        EXPECT_EQ(magics[0].value("技能ID", -1), 13);
        EXPECT_EQ(magics[0].value("默认键", -9), 0);
        EXPECT_NE(magics[0].value("显示名", std::string()).find("演示剑法"), std::string::npos);
        // The skill key window's request for it.
        ZRSkillBtnSetting& keys = g_pProtection->m_skillBtnSetting;
        keys.Open(13);
        keys.SendMagicKeyChange();
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602023"); }));

        // The scripts' character window: the attribute, state, skill-page and
        // title texts read out of the service's records, as a player reads them.
        ASSERT_NE(zrgametest::OpenDemoWindow("角色"), nullptr);
        s.Step(1);
        EXPECT_TRUE(zrgametest::DemoWindow("角色")->isShowing());
        const nlohmann::json shown = nlohmann::json::parse(player.GetStatus(0), nullptr, false);
        const nlohmann::json values = nlohmann::json::parse(player.GetAttr(0), nullptr, false);
        ASSERT_TRUE(shown.is_object() && values.is_object());
        const auto range = [&](const char* low, const char* high) {
            return std::to_string(shown.value(low, int64_t(-1))) + "-" + std::to_string(shown.value(high, int64_t(-1)));
        };
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "状态"),
                  "等级 10  职业 " + shown.value("job", std::string("?")) + "\n生命值 " +
                      std::to_string(shown.value("dwHP", int64_t(-1))) + "/100  魔法值 " +
                      std::to_string(shown.value("dwMP", int64_t(-1))) + "/50  经验 " +
                      std::to_string(shown.value("qwExp", int64_t(-1))) + "/" +
                      std::to_string(shown.value("qwMaxExp", int64_t(-1))) + "\n攻击 " + range("nDC", "nMaxDC") +
                      "  魔法 " + range("nMC", "nMaxMC") + "  道术 " + range("nSC", "nMaxSC") + "  防御 " +
                      range("nAC", "nMaxAC") + "  魔防 " + range("nMAC", "nMaxMAC"));
        const auto weight = [&](const char* now, const char* most) {
            return std::to_string(values.value(now, -1)) + "/" + std::to_string(values.value(most, -1));
        };
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "属性"),
                  "幸运 2  准确 12  敏捷 15  魔法躲避 " + std::to_string(values.value("g_nMyAntiMagic", -1)) +
                      "\n背包负重 " + weight("wWeight", "wMaxWeight") + "  穿戴负重 " +
                      weight("wWearWeight", "wMaxWearWeight") + "  腕力 " + weight("wHandWeight", "wMaxHandWeight"));
        // A skill page: each skill's shown name and level.
        const auto skillsText = [](const nlohmann::json& list) {
            std::string text;
            for (const nlohmann::json& skill : list)
                text += (text.empty() ? "技能：" : "、") + skill.value("显示名", std::string("?")) + " " +
                        std::to_string(skill.value("当前等级", -1)) + "级";
            return text.empty() ? std::string("技能：无") : text;
        };
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "技能"), skillsText(magics));
        EXPECT_EQ(magics[0].value("当前等级", -1), 2);
        // The name in its label's colour, again when the client says the colour changed.
        const auto nameColour = [] {
            auto* name = dynamic_cast<fairygui::GTextField*>(zrgametest::DemoWindowChild("角色", "名字"));
            return name != nullptr ? name->getColor() : cocos2d::Color3B(1, 2, 3);
        };
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "名字"), player.GetPlayerShowName());
        EXPECT_EQ(nameColour(), ZRColor::PaletteToColor3B(g_pLocalPlayer->m_nLabelColor));
        zrgametest::DemoWindowChild("角色", "名字")->setText("x");
        g_pLocalPlayer->m_bNameColorDirty = 1;
        ASSERT_TRUE(s.StepUntil([&] { return zrgametest::DemoWindowText("角色", "名字") != "x"; }));
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "名字"), player.GetPlayerShowName());
        EXPECT_EQ(nameColour(), ZRColor::PaletteToColor3B(g_pLocalPlayer->m_nLabelColor));
        const std::string titles = zrgametest::DemoWindowText("角色", "称号");
        const nlohmann::json owned = nlohmann::json::parse(player.GetTitles(0), nullptr, false);
        ASSERT_TRUE(owned.is_array()) << player.GetTitles(0);
        ASSERT_EQ(owned.size(), 1u) << player.GetTitles(0);
        // The demo's title is timed: its id and its time as the server sent them.
        EXPECT_EQ(owned[0].value("idx", 0), 1101);
        EXPECT_EQ(owned[0].value("dwTime", 0), 1767225600);
        const std::string showName = owned[0].value("szShowName", std::string());
        EXPECT_FALSE(showName.empty());
        const std::string titleName = showName + "（限时）";
        EXPECT_EQ(titles, "称号：" + titleName);

        // Putting on the owned title from the window's button: the request
        // reaches the peer, the actor wears it.
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "当前称号"), "当前称号：无");
        ASSERT_TRUE(zrgametest::ClickDemoWindowChild("角色", "使用称号"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602135"); }));
        EXPECT_EQ(g_pLocalPlayer->m_nCurTitle, 1101);
        // The title display shows the title now worn, and follows the client's refresh.
        EXPECT_EQ(nlohmann::json::parse(player.GetUseTitle(0), nullptr, false).value("idx", 0), 1101);
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "当前称号"), "当前称号：" + titleName);
        zrgametest::DemoWindowChild("角色", "称号")->setText("x");
        ZRBlock::GetInstance()->TriggerUpdateCxx("角色/显示称号");
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "称号"), titles);

        // The skill rows: each cell names the skill at its place of the page
        // (five a page, set by the scripts), with the page numbers; the hero's
        // row and page come from the hero skill list the peer sent.
        EXPECT_TRUE(game.PeerSaw("peer 1703200 skills=2"));
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "技能格子0"), magics[0].value("显示名", std::string("?")));
        for (const char* empty : {"技能格子1", "技能格子4", "英雄技能格子2", "英雄技能格子4"})
            EXPECT_EQ(zrgametest::DemoWindowText("角色", empty), "") << empty;
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "技能页码"), "1/1");
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "英雄技能页码"), "1/1");
        const auto heroSkills = [&] {
            const nlohmann::json list = nlohmann::json::parse(player.GetMagics(0, 5, 2), nullptr, false);
            EXPECT_EQ(zrgametest::DemoWindowText("角色", "英雄技能"), skillsText(list));
            return list;
        };
        nlohmann::json hero = heroSkills();
        ASSERT_TRUE(hero.is_array() && hero.size() == 2u) << hero.dump();
        EXPECT_EQ(hero[0].value("技能ID", -1), 3);
        EXPECT_EQ(hero[1].value("技能ID", -1), 7);
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "英雄技能格子0"), hero[0].value("显示名", std::string("?")));
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "英雄技能格子1"), hero[1].value("显示名", std::string("?")));
        EXPECT_NE(hero[1].value("显示名", std::string()).find("英雄护身术"), std::string::npos);
        // Each skill cell shows its skill's icon from the library "magicon".
        const auto iconTexture = [](const char* cell) -> cocos2d::Texture2D* {
            fairygui::GObject* o = zrgametest::DemoWindowChild("角色", cell);
            cocos2d::SpriteFrame* frame = o != nullptr ? o->getSpriteFrameIcon() : nullptr;
            return frame != nullptr ? frame->getTexture() : nullptr;
        };
        const auto libraryTexture = [](int32_t id) -> cocos2d::Texture2D* {
            ZRImage* image = g_magiconPkg != nullptr ? g_magiconPkg->GetImage(id) : nullptr;
            return image != nullptr ? image->m_texture : nullptr;
        };
        ASSERT_TRUE(s.StepUntil([&] {
            return iconTexture("技能格子0") != nullptr && iconTexture("英雄技能格子1") != nullptr;
        }));
        EXPECT_EQ(iconTexture("技能格子0"), libraryTexture(1));
        EXPECT_EQ(iconTexture("英雄技能格子0"), libraryTexture(2));
        EXPECT_EQ(iconTexture("英雄技能格子1"), libraryTexture(3));
        EXPECT_EQ(iconTexture("技能格子1"), nullptr);
        ASSERT_NE(iconTexture("技能格子0"), nullptr);
        EXPECT_EQ(iconTexture("技能格子0")->getContentSize().width, 32);
        // A title without an icon of its own falls back to the demo's default icon.
        cocos2d::SpriteFrame* titleIcon = g_pProtection->m_title.GetDefaultIcon();
        ASSERT_NE(titleIcon, nullptr);
        EXPECT_EQ(titleIcon->getRect().size.width, 24);
        // The client's page refresh reaches the cells.
        zrgametest::DemoWindowChild("角色", "技能格子0")->setText("x");
        g_pProtection->m_skill.RefreshPlayerSkillPage();
        EXPECT_EQ(zrgametest::DemoWindowText("角色", "技能格子0"), magics[0].value("显示名", std::string("?")));
        // The pointer over a skill cell shows the tip of the skill its row
        // shows in the text tip window; leaving the cell hides it. A row past
        // the list shows nothing.
        fairygui::GObject* firstCell = zrgametest::DemoWindowChild("角色", "技能格子0");
        fairygui::GObject* secondCell = zrgametest::DemoWindowChild("角色", "技能格子1");
        ASSERT_TRUE(firstCell != nullptr && secondCell != nullptr);
        EXPECT_EQ(firstCell->getTag(), 0);
        EXPECT_EQ(secondCell->getTag(), 1);
        ItemDrawWndOther* textTip = GetItemDrawWndOther();
        ASSERT_NE(textTip, nullptr);
        const MagicInfo* firstSkill = ZRPlayer::GetMagicAt(0, 0);
        ASSERT_NE(firstSkill, nullptr);
        firstCell->dispatchEvent(fairygui::UIEventType::RollOver);
        EXPECT_TRUE(textTip->IsVisible());
        ASSERT_NE(textTip->TextOf(0), nullptr);
        EXPECT_EQ(textTip->TextOf(0)->getText(), ZRPlayer::BuildSkillTipText(*firstSkill));
        EXPECT_NE(textTip->TextOf(0)->getText().find(magics[0].value("显示名", std::string("?"))), std::string::npos);
        firstCell->dispatchEvent(fairygui::UIEventType::RollOut);
        EXPECT_FALSE(textTip->IsVisible());
        secondCell->dispatchEvent(fairygui::UIEventType::RollOver);
        EXPECT_FALSE(textTip->IsVisible());
        // Clicking the hero's cells: skill 3 is never switched, skill 7 is,
        // and the request reaches the peer with its fields.
        ASSERT_TRUE(zrgametest::ClickDemoWindowChild("角色", "英雄技能格子0"));
        ASSERT_TRUE(zrgametest::ClickDemoWindowChild("角色", "英雄技能格子1"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("client 1602020"); }));
        EXPECT_TRUE(game.PeerSaw("client 1602020 hero skill=7 key=0 state=1"));
        EXPECT_FALSE(game.PeerSaw("client 1602020 hero skill=3"));
        hero = heroSkills();
        ASSERT_TRUE(hero.is_array() && hero.size() == 2u) << hero.dump();
        EXPECT_EQ(hero[0].value("禁用状态", -1), 0);
        EXPECT_EQ(hero[1].value("禁用状态", -1), 1);

        // A player skill cell's click: the client selects the skill and shows
        // its key window (name, key slot, icon); its button asks for the key.
        const size_t keyRequests = game.PeerLineCount("client 1602023");
        ASSERT_TRUE(zrgametest::ClickDemoWindowChild("角色", "技能格子0"));
        s.Step(1);
        ASSERT_NE(zrgametest::DemoWindow("技能设置"), nullptr);
        EXPECT_TRUE(zrgametest::DemoWindow("技能设置")->isShowing());
        EXPECT_EQ(zrgametest::DemoWindowText("技能设置", "名字"), magics[0].value("显示名", std::string("?")));
        EXPECT_EQ(zrgametest::DemoWindowText("技能设置", "键位"), "键位：0");
        EXPECT_EQ(zrgametest::DemoWindowText("技能设置", "自定义键"), "自定义键：");
        cocos2d::SpriteFrame* keyIcon = zrgametest::DemoWindowChild("技能设置", "图标")->getSpriteFrameIcon();
        ASSERT_NE(keyIcon, nullptr);
        EXPECT_EQ(keyIcon->getTexture(), libraryTexture(1));
        ASSERT_TRUE(zrgametest::ClickDemoWindowChild("技能设置", "设为第一键"));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerLineCount("client 1602023") > keyRequests; }));
        EXPECT_EQ(game.PeerLineCount("client 1602023 skill=13 key=0 state=0"), keyRequests + 1);

        // The bag's money texts: the amounts the peer gave (the first
        // currency 1250 after its change), refreshed by the client's labels.
        ASSERT_NE(zrgametest::OpenDemoWindow("背包"), nullptr);
        s.Step(1);
        EXPECT_EQ(zrgametest::DemoWindowText("背包", "元宝名称"), "元宝");
        EXPECT_EQ(zrgametest::DemoWindowText("背包", "元宝数量"), "1,250");
        EXPECT_EQ(zrgametest::DemoWindowText("背包", "金币数量"), "0");
        EXPECT_EQ(zrgametest::DemoWindowText("背包", "荣誉值数量"), "0");
        g_pLocalPlayer->m_Currencies[2] = 1234567;
        g_pLocalPlayer->m_Currencies[10] = 7;
        g_pProtection->m_item.UpdateCurrencyLabel(2);
        g_pProtection->m_item.UpdateCurrencyLabel(10);
        EXPECT_EQ(zrgametest::DemoWindowText("背包", "金币数量"), "1,234,567");
        EXPECT_EQ(zrgametest::DemoWindowText("背包", "荣誉值数量"), "7");
    });
    EXPECT_EQ(code, 0);
    // The demo scripts hold every skill page, title and bag money module the
    // client refreshes, and set the page size before the first skill list.
    const std::string log = CharacterFlowLog();
    const std::string fresh = log.size() >= logBefore ? log.substr(logBefore) : log;
    for (const char* module :
         {"角色/技能格子", "角色/技能页码", "角色/显示称号", "英雄/技能格子", "英雄/技能页码", "背包/", "角色/名字"})
        EXPECT_EQ(fresh.find(std::string("模块不存在，但尝试调用：") + module), std::string::npos) << module;
    EXPECT_EQ(fresh.find("LUA-技能每页数量]失败"), std::string::npos);
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703200 skills=2", "client 1602020 hero skill=7"}));
    EXPECT_TRUE(game.PeerSawInOrder({"client 1602023", "client 1602135"}));
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703012", "peer 1703038", "peer 1703141", "peer 1703027 13", "peer 1704001", "peer 1703042", "client 1602135"}));
    EXPECT_TRUE(game.PeerSawInOrder({"peer 1703028 skills=1", "peer 1703027 13"}));
}

TEST(CharacterFlow, BrokenSkillNamesAreLoggedAndTheGameStillStarts) {
    GameFixture game(GameFixture::OnFirstMap());
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    std::ofstream(game.Root() + "/Config/SkillsName.json", std::ios::binary | std::ios::trunc) << "{";
    const size_t logBefore = CharacterFlowLog().size();
    const int code = game.Run([&](GameSession& s) {
        ASSERT_TRUE(s.EnterGame()) << ::testing::PrintToString(s.ScenesSeen());
        ASSERT_NE(g_pProtection, nullptr);
        // No names: the plain skill name stands.
        EXPECT_EQ(g_pProtection->m_skill.GetSkillName("演示剑法", 2), "演示剑法");
    });
    EXPECT_EQ(code, 0);
    const std::string log = CharacterFlowLog();
    const std::string fresh = log.size() >= logBefore ? log.substr(logBefore) : log;
    // The shared reader names the file when it has one; without a name its
    // line is the short one.
    EXPECT_TRUE(fresh.find("Config/SkillsName.json解析失败：") != std::string::npos ||
                fresh.find("json解析失败！") != std::string::npos);
    EXPECT_NE(fresh.find("技能名称配置读取失败"), std::string::npos);
}
