// The demo root as the client reads it: launch configuration, scripts, packages
// and the remembered login through the client's own store.
#include "DemoRoot.h"
#include "DemoScenarios.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "DemoAccount.h"
#include "DemoItemWindows.h"
#include "DemoMainScreen.h"
#include "DemoNotice.h"
#include "DemoScenarios.h"
#include "DemoQuestShopWindows.h"
#include "DemoTradeWindows.h"
#include "DemoUi.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/PackageItem.h"
#include "fairygui/UIPackage.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTexture2D.h"
#include "engine/CCUserDefault.h"
#include "settings/RememberedLogin.h"
#include "settings/SetupJsonConfig.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "DemoSettingsFiles.h"
#include "core/ZRFile.h"
#include "core/ZRText.h"
#include "engine/CCAudioEngine.h"
#include "res/ZRFilesIndex.h"
#include "settings/HangUpSettings.h"
#include "settings/HotkeyText.h"
#include "settings/PlayerFiles.h"
#include "settings/VirtualKeyNames.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DemoRoot, DemoSettingsNameTheListServerAndTheLoginGroup) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path(), demoroot::DemoOptions(41234, ""), &error)) << error;
    const std::string config = ReadAll(dir.path() + "/Setup/Config.json");
    EXPECT_NE(config.find("\"appId\": \"demo\""), std::string::npos);
    EXPECT_NE(config.find("\"host\": \"127.0.0.1\", \"dir\": \"api/server_list\", \"port_v\": 41234, \"port_r\": 0"),
              std::string::npos);
    const std::string setup = ReadAll(dir.path() + "/Config/Setup.json");
    // The login group and the tooltips' grade rows, read back as the settings
    // read them: every key the client reads is there.
    SetupJsonConfig parsed;
    {
        zrtest::LogCapture log;
        ASSERT_TRUE(parsed.FromJson(nlohmann::json::parse(setup)));
        EXPECT_EQ(log.count("未加载到配置"), 0u);
        EXPECT_EQ(log.count("配置取值失败"), 0u);
    }
    EXPECT_EQ(parsed.login.multi_open, 1);
    EXPECT_TRUE(parsed.login.forget_passkey);
    EXPECT_FALSE(parsed.login.real_name);
    // Where the demo has no value of its own the client's default stands.
    EXPECT_EQ(parsed.guaji.skill_fail_dt, SetupJsonConfig().guaji.skill_fail_dt);
    EXPECT_EQ(parsed.setup.cloud_password, "");
    EXPECT_EQ(parsed.setup.gate_password, "");
    EXPECT_EQ(parsed.item_info.level_enum, 11);
    ASSERT_EQ(parsed.item_info.tips_item.size(), 3u);
    EXPECT_EQ(parsed.item_info.tips_item[0][0], "#ffffff");
    EXPECT_EQ(parsed.item_info.tips_item[1][3], "精良");
    // The item templates the game tables step reads (a workbook: a zip).
    EXPECT_EQ(ReadAll(dir.path() + "/Config/Item.xlsx").substr(0, 2), "PK");
    // Without the demo settings no list server is named.
    zrtest::TempDir plain;
    ASSERT_TRUE(demoroot::writeDemoRoot(plain.path(), demoroot::Options(), &error)) << error;
    EXPECT_NE(ReadAll(plain.path() + "/Setup/Config.json").find("\"appId\": \"e1111111\""), std::string::npos);
}

// The start-up files an install has: the default keys (read as the settings
// read them), the files index, the option files, the role's F12 keys and the
// sounds, which the mixer plays.
TEST(DemoRoot, TheStartUpFilesKeysAndSoundsAreThere) {
    zrtest::TempDir dir;
    const std::string writable = dir.path() + "/writable";
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path() + "/root", demoroot::DemoOptions(41234, writable), &error))
        << error;
    const std::string root = dir.path() + "/root/";

    HotkeyTables tables;
    const nlohmann::json keys = nlohmann::json::parse(ReadAll(root + "Config/DefaultHotkeys.json"));
    ReadHotkeyTable(tables.ChatBoardHotKeys, keys.at("ChatBoardHotKeys"));
    ReadHotkeyTable(tables.ClientHotKeysKeyDown, keys.at("ClientHotKeysKeyDown"));
    ReadHotkeyTable(tables.ClientHotKeysKeyUp, keys.at("ClientHotKeysKeyUp"));
    EXPECT_EQ(tables.ChatBoardHotKeys.size() + tables.ClientHotKeysKeyDown.size() + tables.ClientHotKeysKeyUp.size(),
              demoroot::demoHotkeys().size());
    struct Case {
        bool ctrl;
        const char* key;
        const char* action;
    };
    for (const Case& c : {Case{false, "ENTER", "chat_board_enter"}, Case{false, "SPACE", "chat_board_space"},
                          Case{false, "PAGE UP", "chat_board_page_up"}, Case{false, "PAGE DOWN", "chat_board_page_down"},
                          Case{true, "↑", "chat_board_scroll_up"}, Case{true, "↓", "chat_board_scroll_down"},
                          Case{false, "B", "open_bag"}, Case{false, "C", "show_player_info"},
                          Case{false, "TAB", "show_map_info"}, Case{false, "M", "show_big_map"}}) {
        HotkeyCombo combo;
        combo.Ctrl = c.ctrl;
        combo.KeyCode = KeyNameToCode(c.key);
        ASSERT_GE(combo.KeyCode, 0) << c.key;
        EXPECT_EQ(FindHotkeyActions(tables, combo, true), (std::set<std::string>{c.action})) << c.key;
    }

    // The files index: the packed form, no entry (every demo file is plain).
    const std::string index = ReadAll(root + "files.zrc");
    ZRFilesIndex parsed;
    ASSERT_TRUE(parsed.Parse(reinterpret_cast<const uint8_t*>(index.data()), index.size(), GetFileCipherTable()));
    EXPECT_EQ(parsed.GetVersion(), 2);
    EXPECT_EQ(parsed.GetPacking(), ZRFilesIndex::kPackingLz4);
    EXPECT_TRUE(parsed.entriesV2.empty());

    // The default item filter, in GB18030: gold and the demo items, each picked
    // up and named on the ground as without a line, none marked rare.
    const std::string filter = GbkToUtf8(ReadAll(root + "Config/FilterItemList.txt"));
    EXPECT_EQ(filter.rfind("0\t金币\t0\t1\t1\t0\t249\n", 0), 0u) << filter;
    EXPECT_NE(filter.find("\t金创药(小量)\t0\t1\t1\t0\t249\n"), std::string::npos) << filter;

    // The default option files: the server's empty, the role's holding the
    // hang-up settings as a new role's.
    const nlohmann::json server = nlohmann::json::parse(ReadAll(root + "Config/VsServer.json"));
    for (const char* kind : {"bool", "int", "double", "string"}) EXPECT_TRUE(server.at(kind).empty()) << kind;
    const nlohmann::json player = nlohmann::json::parse(ReadAll(root + "Config/VsPlayer.json"));
    ASSERT_EQ(player.at("string").size(), 1u);
    EXPECT_EQ(player.at("string").at("CXX-挂机").get<std::string>(), HangUpSettings().ToJson());
    EXPECT_TRUE(player.at("bool").empty());
    for (const char* other : {"Config/AvatarOther.xml", "Config/TitleOther.xml", "Config/EquipOther.xml"})
        EXPECT_FALSE(ReadAll(root + other).empty()) << other;

    // The role's F12 keys: the client's own form, nothing set; an existing
    // file (the role's saved keys) is kept.
    const std::string f12 = writable + "/" + std::to_string(demoaccount::kRoleId) + ".config1";
    const nlohmann::json custom = nlohmann::json::parse(ReadAll(f12));
    EXPECT_EQ(custom.at("Version").get<std::string>(), kCustomKeyVersion);
    ASSERT_EQ(custom.at("KeysF12").size(), static_cast<size_t>(kF12KeyCount));
    EXPECT_TRUE(custom.at("KeysSkill").empty());
    std::ofstream(f12, std::ios::trunc) << "{}";
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path() + "/root", demoroot::DemoOptions(41234, writable), &error));
    EXPECT_EQ(ReadAll(f12), "{}");

    // The sounds the client plays from the root: tones the mixer decodes under
    // the names the client asks for.
    ASSERT_EQ(demoroot::demoSounds().size(), 3u);
    for (const demoroot::DemoSound& sound : demoroot::demoSounds()) {
        const std::string bytes = ReadAll(root + sound.path);
        ASSERT_GT(bytes.size(), 44u) << sound.path;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        const int id = cocos2d::AudioEngine::play2d(root + sound.path, false, 0.0f);
        EXPECT_NE(id, cocos2d::AudioEngine::INVALID_AUDIO_ID) << sound.path;
        if (id != cocos2d::AudioEngine::INVALID_AUDIO_ID) cocos2d::AudioEngine::stop(id);
    }
    cocos2d::AudioEngine::end();
}

TEST(DemoRoot, EveryPackageAndEveryModuleScriptIsWritten) {
    zrtest::TempDir dir;
    std::string error;
    std::vector<std::string> functions;
    ASSERT_TRUE(demoroot::writeScenePackages(dir.path(), &error, &functions)) << error;
    for (const auto& p : demoroot::scenePackages())
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + p.path + ".fui")) << p.path;
    for (const char* needed : {"加载界面/进度条", "加载界面/进度信息", "登录界面/登录面板", "登录界面/登录面板-输入账号",
                               "登录界面/登录面板-输入密码", "登录界面/登录面板-登录", "选人界面/选择角色0",
                               "选人界面/角色0名字", "选人界面/角色1职业", "选人界面/开始"})
        EXPECT_NE(std::find(functions.begin(), functions.end(), needed), functions.end()) << needed;

    // Without the demo's scenes the role-selection package holds no module objects
    // (scene tests add their own).
    zrtest::TempDir plain;
    std::vector<std::string> plainFunctions;
    ASSERT_TRUE(demoroot::writeScenePackages(plain.path(), &error, &plainFunctions, false)) << error;
    EXPECT_TRUE(std::none_of(plainFunctions.begin(), plainFunctions.end(),
                             [](const std::string& f) { return f.rfind("选人界面/", 0) == 0; }));
    EXPECT_NE(std::find(plainFunctions.begin(), plainFunctions.end(), "登录界面/登录面板"), plainFunctions.end());

    ASSERT_TRUE(demoroot::writeScripts(dir.path(), functions, &error)) << error;
    EXPECT_NE(ReadAll(dir.path() + "/Script/Manager.lua").find("function zrTriggerUpdateCxx(name, obj)"),
              std::string::npos);
    struct Row {
        const char* module;
        const char* shows;  // empty: shows nothing
    };
    const Row rows[] = {
        {"加载界面/进度条", "Vs_GetDouble(\"TEMP-加载进度\")"},
        {"加载界面/进度信息", "Vs_GetString(\"TEMP-加载进度信息\")"},
        {"选人界面/角色0名字", "Vs_GetString(\"TEMP-名字\")"},
        {"选人界面/角色1等级", "Vs_GetString(\"TEMP-等级\")"},
        {"选人界面/角色0职业", "Vs_GetString(\"TEMP-职业\")"},
        {"登录界面/登录面板-登录", ""},
    };
    for (const Row& row : rows) {
        const std::string text = ReadAll(dir.path() + "/Data/Script/Block/" + row.module + ".lua");
        EXPECT_NE(text.find(std::string("local name = \"") + row.module + "\""), std::string::npos) << row.module;
        EXPECT_NE(text.find("return name"), std::string::npos) << row.module;
        if (*row.shows != '\0') {
            EXPECT_NE(text.find("obj:setText("), std::string::npos) << row.module;
            EXPECT_NE(text.find(row.shows), std::string::npos) << row.module;
        } else {
            EXPECT_EQ(text.find("setText"), std::string::npos) << row.module;
        }
    }
    // Names that would leave the folder are skipped.
    ASSERT_TRUE(demoroot::writeScripts(dir.path(), {"../out", "/abs", "a\\b"}, &error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Data/Script/out.lua"));
}

// The game package holds the bar the client shows over an actor for a
// scripted progress: a progress bar with a rich "text".
TEST(DemoRoot, TheGamePackageHoldsTheActorProgressBar) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScenePackages(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/GameUI/游戏主界面-电脑端"), nullptr);
    fairygui::GObject* made = fairygui::UIPackage::createObject("游戏主界面-电脑端", "进度条-0");
    auto* bar = dynamic_cast<fairygui::GProgressBar*>(made);
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(dynamic_cast<fairygui::GRichTextField*>(bar->getChild("text")), nullptr);
    bar->setValue(30);
    EXPECT_DOUBLE_EQ(bar->getValue(), 30.0);
    fairygui::UIPackage::removeAllPackages();
}

// The game's main screen is laid out for 1280 x 720 and takes the window's size
// when the scene opens: the right-edge pieces, the middle bars and the bottom
// rows keep their places against the window's edges.
TEST(DemoRoot, TheGameMainScreenFollowsTheWindowsSize) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScenePackages(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/GameUI/游戏主界面-电脑端"), nullptr);
    struct Case {
        float width, height;
    };
    for (const Case c : {Case{1280, 720}, Case{1024, 720}, Case{1024, 600}}) {
        auto* screen = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "主界面"));
        ASSERT_NE(screen, nullptr);
        screen->setSize(c.width, c.height);
        auto at = [&](const char* name) {
            fairygui::GObject* o = screen->getChild(name);
            EXPECT_NE(o, nullptr) << name;
            return o != nullptr ? o : screen;
        };
        const std::string size = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height));
        EXPECT_FLOAT_EQ(at("小地图")->getX(), c.width - 170) << size;
        EXPECT_FLOAT_EQ(at("TimeBar")->getX(), c.width - 110) << size;
        EXPECT_FLOAT_EQ(at("Btn_Team")->getX(), c.width - 350) << size;
        EXPECT_FLOAT_EQ(at("HPBar")->getX(), c.width / 2 - 210) << size;
        EXPECT_FLOAT_EQ(at("HPBar")->getY(), c.height - 60) << size;
        EXPECT_FLOAT_EQ(at("ExpBar")->getWidth(), c.width) << size;
        EXPECT_FLOAT_EQ(at("ExpBar")->getY(), c.height - 7) << size;
        // The quick bar stays at the bottom centre, above the HP ball.
        EXPECT_FLOAT_EQ(at(demoroot::kQuickBarName)->getX() + at(demoroot::kQuickBarName)->getWidth() / 2,
                        c.width / 2)
            << size;
        EXPECT_FLOAT_EQ(at(demoroot::kQuickBarName)->getY() + at(demoroot::kQuickBarName)->getHeight() + 8,
                        at("HPBar_0")->getY())
            << size;
        auto* title = dynamic_cast<fairygui::GComponent*>(at("Bar_Title"));
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->getWidth(), c.width) << size;
        ASSERT_NE(title->getChild("Btn_Close"), nullptr);
        EXPECT_FLOAT_EQ(title->getChild("Btn_Close")->getX(), c.width - 32) << size;
    }
    fairygui::UIPackage::removeAllPackages();
}

namespace {

// An item cell as the client's item cells read it: a button with its "icon"
// loader and its "DrawNode" graph over the whole cell (the item's picture is
// drawn there, centred), both under the "title" that shows the count.
void ExpectItemCell(fairygui::GObject* object, const std::string& what) {
    auto* cell = dynamic_cast<fairygui::GButton*>(object);
    ASSERT_NE(cell, nullptr) << what;
    auto* icon = dynamic_cast<fairygui::GLoader*>(cell->getChild("icon"));
    auto* drawNode = dynamic_cast<fairygui::GGraph*>(cell->getChild("DrawNode"));
    fairygui::GObject* title = cell->getChild("title");
    ASSERT_NE(icon, nullptr) << what;
    ASSERT_NE(drawNode, nullptr) << what;
    ASSERT_NE(title, nullptr) << what;
    EXPECT_FLOAT_EQ(drawNode->getX(), 0) << what;
    EXPECT_FLOAT_EQ(drawNode->getY(), 0) << what;
    EXPECT_FLOAT_EQ(drawNode->getWidth(), cell->getWidth()) << what;
    EXPECT_FLOAT_EQ(drawNode->getHeight(), cell->getHeight()) << what;
    EXPECT_LT(cell->getChildIndex(icon), cell->getChildIndex(drawNode)) << what;
    EXPECT_LT(cell->getChildIndex(drawNode), cell->getChildIndex(title)) << what;
}

bool Overlap(const fairygui::GObject* a, const fairygui::GObject* b) {
    return a->getX() < b->getX() + b->getWidth() && b->getX() < a->getX() + a->getWidth() &&
           a->getY() < b->getY() + b->getHeight() && b->getY() < a->getY() + a->getHeight();
}

}  // namespace

// Every bag cell has an object the scripts give its slot: the quick-bar cells
// on the main screen, in a row at the bottom centre clear of every other
// object of the screen (the HP ball, the bars, the chat board); the main cells
// in the bag window, in rows of eight with the info line, the buttons and the
// money below them, all inside the window.
TEST(DemoRoot, TheQuickBarAndTheBagWindowHoldEveryBagCell) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScenePackages(dir.path(), &error)) << error;
    ASSERT_TRUE(demoroot::writeItemWindowPackage(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/GameUI/游戏主界面-电脑端"), nullptr);
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/" + demoroot::kItemWindowsPath), nullptr);

    auto* screen = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", "主界面"));
    ASSERT_NE(screen, nullptr);
    auto* bar = dynamic_cast<fairygui::GComponent*>(screen->getChild(demoroot::kQuickBarName));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getFunctionName(), demoroot::kQuickBarModule);
    EXPECT_GE(bar->getY() + bar->getHeight(), screen->getHeight() - 220);
    for (int i = 0; i < screen->numChildren(); ++i) {
        fairygui::GObject* other = screen->getChildAt(i);
        if (other != bar) EXPECT_FALSE(Overlap(bar, other)) << other->name;
    }
    fairygui::GObject* previous = nullptr;
    for (int i = 0; i < demoroot::kQuickBarCells; ++i) {
        auto* cell = dynamic_cast<fairygui::GButton*>(bar->getChild("格子" + std::to_string(i)));
        ASSERT_NE(cell, nullptr) << i;
        ExpectItemCell(cell, "quick bar " + std::to_string(i));
        EXPECT_GE(cell->getX(), 0);
        EXPECT_LE(cell->getX() + cell->getWidth(), bar->getWidth());
        EXPECT_LE(cell->getY() + cell->getHeight(), bar->getHeight());
        if (previous != nullptr) {
            EXPECT_FLOAT_EQ(cell->getY(), previous->getY()) << i;
            EXPECT_GT(cell->getX(), previous->getX() + previous->getWidth()) << i;
        }
        previous = cell;
    }
    EXPECT_EQ(bar->getChild("格子" + std::to_string(demoroot::kQuickBarCells)), nullptr);

    auto* bag = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(demoroot::kItemWindowsPackage, "背包"));
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getWidth(), demoroot::kItemWindowBagWidth);
    EXPECT_EQ(bag->getHeight(), demoroot::kItemWindowBagHeight);
    float gridBottom = 0, gridRight = 0;
    const int perRow = demoroot::kItemWindowBagPerRow;
    for (int i = 0; i < demoroot::kItemWindowBagCells; ++i) {
        fairygui::GObject* cell = bag->getChild("格子" + std::to_string(i));
        ASSERT_NE(cell, nullptr) << i;
        ExpectItemCell(cell, "bag " + std::to_string(i));
        fairygui::GObject* first = bag->getChild("格子0");
        EXPECT_FLOAT_EQ(cell->getX(), first->getX() + (i % perRow) * (cell->getWidth() + 6)) << i;
        EXPECT_FLOAT_EQ(cell->getY(), first->getY() + (i / perRow) * (cell->getHeight() + 6)) << i;
        gridBottom = std::max(gridBottom, cell->getY() + cell->getHeight());
        gridRight = std::max(gridRight, cell->getX() + cell->getWidth());
    }
    EXPECT_EQ(bag->getChild("格子" + std::to_string(demoroot::kItemWindowBagCells)), nullptr);
    // The info line under the grid; the buttons (title row) and the money
    // (right of the grid) clear of it; everything inside the window.
    const float gridTop = bag->getChild("格子0")->getY();
    std::vector<std::string> others = {"信息", "合成", "英雄背包"};
    for (const auto& [word, key] : demoroot::moneyAmountKeys()) {
        others.push_back(word + "名称");
        others.push_back(word + "数量");
    }
    for (const std::string& name : others) {
        fairygui::GObject* o = bag->getChild(name);
        ASSERT_NE(o, nullptr) << name;
        if (name == "信息") EXPECT_GT(o->getY(), gridBottom) << name;
        EXPECT_TRUE(o->getX() >= gridRight || o->getY() >= gridBottom || o->getY() + o->getHeight() <= gridTop) << name;
        EXPECT_GE(o->getX(), 0) << name;
        EXPECT_LE(o->getX() + o->getWidth(), bag->getWidth()) << name;
        EXPECT_LE(o->getY() + o->getHeight(), bag->getHeight()) << name;
    }
    // The hero bag keeps its one row.
    auto* hero = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(demoroot::kItemWindowsPackage, "英雄背包"));
    ASSERT_NE(hero, nullptr);
    ExpectItemCell(hero->getChild("格子" + std::to_string(demoroot::kItemWindowHeroBagCells - 1)), "hero bag");
    EXPECT_EQ(hero->getChild("格子" + std::to_string(demoroot::kItemWindowHeroBagCells)), nullptr);
    fairygui::UIPackage::removeAllPackages();
}

// The script dialogs' item slot and the shop boxes' item box are item cells too.
TEST(DemoRoot, TheDialogSlotAndTheShopBoxesAreItemCells) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScenePackages(dir.path(), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/GameUI/游戏主界面-电脑端"), nullptr);
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/ScriptUI/脚本对话框-电脑端"), nullptr);
    ExpectItemCell(fairygui::UIPackage::createObject("脚本对话框-电脑端", "道具格子"), "道具格子");
    for (const char* box : {"商店-购买", "商店-出售", "商店-修理", "商店-特殊修理", "OK框-通用"}) {
        auto* window = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", box));
        ASSERT_NE(window, nullptr) << box;
        ExpectItemCell(window->getChild("ItemBox"), box);
    }
    fairygui::UIPackage::removeAllPackages();
}

// The scenario's name reaches the demo Lua; "engine" acts at login; names
// that are not plain are not written into the script.
TEST(DemoRoot, TheScenarioNameReachesTheDemoLua) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScripts(dir.path(), {"登录界面/登录面板"}, &error, "engine")) << error;
    const std::string manager = ReadAll(dir.path() + "/Script/Manager.lua");
    EXPECT_NE(manager.find("g_DemoScenario = \"engine\""), std::string::npos);
    EXPECT_NE(manager.find("rt:saveToFile(\"demo-shot.png\", 1)"), std::string::npos);
    const std::string panel = ReadAll(dir.path() + "/Data/Script/Block/登录界面/登录面板.lua");
    EXPECT_NE(panel.find("zrDemoEngineShot()"), std::string::npos);
    for (const char* bad : {"a\"b", "x y", "", "../up"}) {
        zrtest::TempDir other;
        ASSERT_TRUE(demoroot::writeScripts(other.path(), {"登录界面/登录面板"}, &error, bad)) << error;
        EXPECT_NE(ReadAll(other.path() + "/Script/Manager.lua").find("g_DemoScenario = \"demo\""), std::string::npos)
            << bad;
        EXPECT_EQ(ReadAll(other.path() + "/Data/Script/Block/登录界面/登录面板.lua").find("zrDemoEngineShot"),
                  std::string::npos);
    }
    EXPECT_EQ(demoroot::scenarioManagerScript("ui").find("zrDemoEngineShot"), std::string::npos);
    EXPECT_NE(demoroot::scenarioManagerScript("ui").find("g_DemoScenario = \"ui\""), std::string::npos);
    // The peer knows the scenario by that name too.
    bool peerHasIt = false;
    for (const demopeer::Scenario& sc : demoroot::demoScenarios()) peerHasIt = peerHasIt || sc.name == "engine";
    EXPECT_TRUE(peerHasIt);
}

// The notice window's packages, the emoticon pictures' atlas and its modules.
TEST(DemoRoot, TheNoticeWindowItsPicturesAndModulesAreWritten) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path(), demoroot::DemoOptions(41234, ""), &error)) << error;
    const demoroot::DemoNotice& n = demoroot::demoNotice();
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/" + n.emojiPath), nullptr);
    fairygui::UIPackage* emoji = fairygui::UIPackage::getByName("Emoji");
    ASSERT_NE(emoji, nullptr);
    const std::vector<std::string> names = demoroot::demoEmojiNames();
    ASSERT_EQ(names.size(), 14u);
    for (const std::string& name : names) {
        fairygui::PackageItem* item = emoji->getItemByName(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->width, 24) << name;
    }
    // Every picture its own colour.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j) {
            const demoroot::DemoRgb a = demoroot::demoEmojiColour(names[i]), b = demoroot::demoEmojiColour(names[j]);
            EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << names[i] << " " << names[j];
        }
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/" + n.emojiPath + "_atlas0.png"));
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/" + n.packagePath), nullptr);
    auto* window = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(n.packageName, n.component));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->getChild("内容"), nullptr);
    EXPECT_EQ(window->getChild("内容")->getFunctionName(), n.textModule);
    ASSERT_NE(window->getChild("确定"), nullptr);
    EXPECT_EQ(window->getChild("确定")->getFunctionName(), n.buttonModule);
    EXPECT_EQ(window->getChild("关闭")->getFunctionName(), "关闭按钮");
    fairygui::UIPackage::removeAllPackages();

    const std::string text = ReadAll(dir.path() + "/Data/Script/Block/" + n.textModule + ".lua");
    EXPECT_NE(text.find("ZRScript:ProcessScript(markup, true)"), std::string::npos);
    const std::string button = ReadAll(dir.path() + "/Data/Script/Block/" + n.buttonModule + ".lua");
    EXPECT_NE(button.find("ZRScript:MsgBox(\"公告\", \"关闭公告？\", \"zrDemoNoticeOk\", \"zrDemoNoticeCancel\")"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Data/Script/Block/" + n.module + ".lua"));
}

// The quest and shop windows: each window's component holds its objects with
// their modules and the close button; each module has its script; a window's
// own module describes the window (the shop windows only in scenario "shops").
TEST(DemoRoot, TheQuestAndShopWindowsAndTheirModulesAreWritten) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path(), demoroot::DemoOptions(41234, ""), &error)) << error;
    size_t windows = 0;
    for (const demoroot::KitPackage* package : {&demoroot::questWindowsPackage(), &demoroot::shopWindowsPackage()}) {
        ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/" + package->path), nullptr) << package->path;
        for (const demoroot::KitWindow& w : package->windows) {
            ++windows;
            auto* pane = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(package->name, w.component));
            ASSERT_NE(pane, nullptr) << w.window;
            EXPECT_EQ(pane->getWidth(), w.width) << w.window;
            for (const demoroot::KitObject& o : w.objects) {
                fairygui::GObject* child = pane->getChild(o.name);
                ASSERT_NE(child, nullptr) << w.window << " " << o.name;
                EXPECT_EQ(child->getFunctionName(), o.module) << o.name;
                EXPECT_EQ(child->getX(), o.x) << o.name;
                if (o.kind == demoroot::KitObject::Button) EXPECT_NE(dynamic_cast<fairygui::GButton*>(child), nullptr);
                if (o.kind == demoroot::KitObject::Cell) ExpectItemCell(child, w.window + " " + o.name);
                EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Data/Script/Block/" + o.module + ".lua")) << o.module;
            }
            ASSERT_NE(pane->getChild("关闭"), nullptr);
            // The pet shop's pane goes into the main screen's own window: no
            // block describes it, and the scripts wire its close button.
            if (w.module.empty()) {
                EXPECT_EQ(w.window, demoroot::kPetShopWindow);
                EXPECT_EQ(pane->getChild("关闭")->getFunctionName(), "");
                continue;
            }
            EXPECT_EQ(pane->getChild("关闭")->getFunctionName(), "关闭按钮");
            const std::string own = ReadAll(dir.path() + "/Data/Script/Block/" + w.module + ".lua");
            const std::string describe = "zrDemoScript():SetWindowInfo(name, \"" + w.window + "\", \"" + package->name +
                                         "\", \"" + w.component + "\")";
            EXPECT_NE(own.find(describe), std::string::npos) << own;
            EXPECT_EQ(own.find("if g_DemoScenario == \"shops\" then") != std::string::npos,
                      package == &demoroot::shopWindowsPackage() && !w.everyScenario)
                << w.window;
        }
    }
    EXPECT_EQ(windows, 8u);
    fairygui::UIPackage::removeAllPackages();
    // The manager names the functions the services and the peer call.
    const std::string manager = ReadAll(dir.path() + "/Script/Manager.lua");
    for (const char* function : {"function OnQuestOpen(id)", "function zrDemoShowAbility()", "RpcHandlers.DemoShop =",
                                 "function zrDemoShopBuy(index)", "RpcHandlers.DemoPetShop =", "UIMainModule:UIGet_PetShop()", "w:setCloseButton("})
        EXPECT_NE(manager.find(function), std::string::npos) << function;
    const std::string slots = ReadAll(dir.path() + "/Data/Script/Block/面对面交易/自己格子.lua");
    EXPECT_NE(slots.find("ZRDeal:CreateItemcomp(1, obj, zrDemoSlotIndex(obj))"), std::string::npos);
}

// The market, guild and social windows: titled windows of the window kit,
// each with its title, the close button the block service wires, its lists of
// the kit's rows (an icon and two texts) and the mall's QR holder.
TEST(DemoRoot, TheMarketAndSocialWindowsAreTitledWithListsOfRows) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path(), demoroot::DemoOptions(41234, ""), &error)) << error;
    ASSERT_NE(fairygui::UIPackage::addPackage(dir.path() + "/" + demoroot::kTradeWindowsPath), nullptr);
    for (const demoroot::TradeWindow& w : demoroot::tradeWindows()) {
        auto* pane = dynamic_cast<fairygui::GComponent*>(
            fairygui::UIPackage::createObject(demoroot::kTradeWindowsPackage, w.name));
        ASSERT_NE(pane, nullptr) << w.name;
        ASSERT_NE(pane->getChild("标题"), nullptr) << w.name;
        EXPECT_EQ(pane->getChild("标题")->getText(), w.name);
        ASSERT_NE(pane->getChild("关闭"), nullptr) << w.name;
        EXPECT_EQ(pane->getChild("关闭")->getFunctionName(), "关闭按钮");
        EXPECT_EQ(pane->getChild("关闭")->getX(), pane->getWidth() - 34) << w.name;
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Data/Script/Block/" + w.module + ".lua")) << w.module;
    }
    const struct {
        const char* window;
        const char* list;
        const char* module;
    } lists[] = {{"拍卖行", "商品列表", "拍卖行/商品列表"}, {"商城", "特惠列表", ""}, {"行会", "制作列表", "行会/行会制作"},
                 {"组队", "队员列表", ""}};
    for (const auto& l : lists) {
        auto* pane = dynamic_cast<fairygui::GComponent*>(
            fairygui::UIPackage::createObject(demoroot::kTradeWindowsPackage, l.window));
        ASSERT_NE(pane, nullptr) << l.window;
        auto* list = dynamic_cast<fairygui::GList*>(pane->getChild(l.list));
        ASSERT_NE(list, nullptr) << l.list;
        EXPECT_EQ(list->getFunctionName(), l.module);
        auto* row = dynamic_cast<fairygui::GButton*>(list->addItemFromPool());
        ASSERT_NE(row, nullptr) << l.list;
        EXPECT_EQ(row->getWidth(), demoroot::kKitRowWidth);
        EXPECT_NE(dynamic_cast<fairygui::GLoader*>(row->getChild("icon")), nullptr);
        EXPECT_NE(row->getChild("名称"), nullptr);
        EXPECT_NE(row->getChild("信息"), nullptr);
    }
    auto* mall = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(demoroot::kTradeWindowsPackage, "商城"));
    ASSERT_NE(mall, nullptr);
    EXPECT_NE(dynamic_cast<fairygui::GGraph*>(mall->getChild("二维码")), nullptr);
    EXPECT_EQ(mall->getChild("支付")->getText(), "扫码支付");
    fairygui::UIPackage::removeAllPackages();
}

TEST(DemoRoot, RememberedLoginIsStoredEncipheredForTheClient) {
    zrtest::TempDir dir;
    const std::string writable = dir.path() + "/Temp";
    const std::string before = cocos2d::UserDefault::getFilePath();
    std::string error;
    ASSERT_TRUE(demoroot::writeRememberedLogin(writable, &error)) << error;
    const std::string file = writable + "/UserDefault.json";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string stored = ReadAll(file);
    EXPECT_EQ(stored.find(demoaccount::Password()), std::string::npos);

    // Read back the way the client starts.
    cocos2d::UserDefault::destroyInstance();
    LoginSelection login;
    LoadRememberedLogin(login);
    EXPECT_EQ(login.account, demoaccount::kAccount);
    EXPECT_EQ(login.password, demoaccount::Password());
    EXPECT_EQ(login.rememberPassword, 1);
    EXPECT_EQ(login.selectionNumber, 1);  // the demo list's one server
    cocos2d::UserDefault::destroyInstance();
    cocos2d::UserDefault::setFilePath(before);
}

// The quest table and the seven flag pictures: every picture a decodable 24 x 24
// image of its own colour.
TEST(DemoRoot, QuestTableAndFlagPicturesAreWritten) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path(), demoroot::DemoOptions(41234, ""), &error)) << error;
    std::ifstream table(dir.path() + "/Config/MapQuest.xml", std::ios::binary);
    std::stringstream text;
    text << table.rdbuf();
    EXPECT_EQ(text.str(), demoroot::kDemoQuestTable);
    std::vector<uint32_t> colours;
    for (const char* name : {"Quest_able_0", "Quest_able_1", "Quest_able_2", "Quest_undone", "Quest_done_0",
                             "Quest_done_1", "Quest_done_2"}) {
        auto* image = new cocos2d::Image();
        ASSERT_TRUE(image->initWithImageFile(dir.path() + "/Image/Flag/" + name + ".png")) << name;
        EXPECT_EQ(image->getWidth(), 24) << name;
        EXPECT_EQ(image->getHeight(), 24) << name;
        const unsigned char* centre = image->getData() + (12 * 24 + 12) * 4;
        colours.push_back(uint32_t(centre[0]) << 16 | uint32_t(centre[1]) << 8 | centre[2]);
        image->release();
    }
    std::vector<uint32_t> unique = colours;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
}

// The scenario name reaches the manager script ("demo" when none or not
// plain); the "ui" scenario's picture and map are in every root.
TEST(DemoRoot, ScenarioNameAndTheUiScenarioFiles) {
    zrtest::TempDir dir;
    std::string error;
    demoroot::Options options = demoroot::DemoOptions(41234, "");
    options.scenario = "ui";
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path() + "/ui", options, &error)) << error;
    const std::string manager = ReadAll(dir.path() + "/ui/Script/Manager.lua");
    EXPECT_NE(manager.find("g_DemoScenario = \"ui\"\n"), std::string::npos);
    EXPECT_NE(manager.find("function zrDemoUiShow(obj)"), std::string::npos);
    EXPECT_NE(ReadAll(dir.path() + "/ui/Data/Script/Block/" + demoroot::kDemoUiModule + ".lua").find("zrDemoUiShow(obj)"),
              std::string::npos);
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(dir.path() + "/ui/" + demoroot::demoUiSprite().path));
    EXPECT_EQ(image->getWidth(), demoroot::demoUiSprite().size);
    EXPECT_EQ(image->getPixelRGBA(0, 0) >> 8,
              uint32_t(demoroot::demoUiSprite().first.r) << 16 | uint32_t(demoroot::demoUiSprite().first.g) << 8 |
                  uint32_t(demoroot::demoUiSprite().first.b));
    image->release();
    EXPECT_NE(ReadAll(dir.path() + "/ui/" + demoroot::kDemoUiMap).find("<data encoding=\"csv\">"), std::string::npos);

    options.scenario = "x\"; os.exit() --";
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path() + "/odd", options, &error)) << error;
    EXPECT_NE(ReadAll(dir.path() + "/odd/Script/Manager.lua").find("g_DemoScenario = \"demo\"\n"), std::string::npos);
    options.scenario = "";
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path() + "/plain", options, &error)) << error;
    EXPECT_NE(ReadAll(dir.path() + "/plain/Script/Manager.lua").find("g_DemoScenario = \"demo\"\n"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& s : demoroot::demoScenarios()) names.push_back(s.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "ui"), names.end());
}
