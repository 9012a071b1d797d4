// The demo root's game-scene half: the scenario file the demo peer plays, and
// the manager script's game-scene callbacks run in LuaJIT.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DemoCcui.h"
#include "DemoItemWindows.h"
#include "DemoNotice.h"
#include "DemoRoot.h"
#include "DemoScenarios.h"
#include "engine/CCTexture2D.h"
#include "testing/TempDir.h"

namespace {

// print() of the script, one entry per call.
int CapturePrint(lua_State* L) {
    auto* printed = static_cast<std::vector<std::string>*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string line;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        if (i > 1) line += "\t";
        if (s != nullptr) line.append(s, n);
    }
    printed->push_back(line);
    return 0;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(DemoRootGame, ScenarioFileHoldsTheDemoScenarioForThePeer) {
    zrtest::TempDir dir;
    const std::string path = dir.path() + "/peer/scenarios.txt";
    std::string error;
    ASSERT_TRUE(demoroot::writeDemoScenarios(path, &error)) << error;
    std::vector<demopeer::Scenario> back;
    ASSERT_TRUE(demopeer::LoadScenarioFile(path, back, error)) << error;
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back, demoroot::demoScenarios());
    EXPECT_EQ(back[0].name, "demo");
    // The maps it names are the demo world's.
    const auto& enter = back[0].steps(demopeer::ScenarioPhase::Enter);
    const auto& change = back[0].steps(demopeer::ScenarioPhase::MapChange);
    ASSERT_FALSE(enter.empty());
    ASSERT_FALSE(change.empty());
    auto mapOf = [](const demopeer::ScenarioStep& s) {
        for (const auto& [name, value] : s.fields)
            if (name == "map") return value;
        return std::string();
    };
    EXPECT_EQ(mapOf(enter[0]), "demo");
    // The change is held (1703069) before the new map arrives.
    ASSERT_GE(change.size(), 2u);
    EXPECT_EQ(change[0].id, 1703069);
    EXPECT_EQ(mapOf(change[1]), "demo2");

    // A folder in the way is a clear error.
    std::ofstream(dir.path() + "/file") << "x";
    EXPECT_FALSE(demoroot::writeDemoScenarios(dir.path() + "/file/scenarios.txt", &error));
    EXPECT_EQ(error, "cannot write the scenario file " + dir.path() + "/file/scenarios.txt");
}

// The game scene's callbacks exist in the manager; without the client's
// script tables they only print.
TEST(DemoRootGame, ManagerPrintsTheGameSceneCallbacks) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScripts(dir.path(), {}, &error)) << error;
    const std::string manager = ReadAll(dir.path() + "/Script/Manager.lua");
    ASSERT_FALSE(manager.empty());

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    std::vector<std::string> printed;
    lua_pushlightuserdata(L, &printed);
    lua_pushcclosure(L, CapturePrint, 1);
    lua_setglobal(L, "print");
    ASSERT_EQ(luaL_loadbuffer(L, manager.data(), manager.size(), "Manager.lua"), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(printed.empty());
    for (const char* name : {"Cb_EnterGameScene", "Cb_PlayerCreated"}) {
        lua_getglobal(L, name);
        ASSERT_TRUE(lua_isfunction(L, -1)) << name;
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    }
    EXPECT_EQ(printed, (std::vector<std::string>{"Cb_EnterGameScene", "Cb_PlayerCreated"}));
    lua_close(L);
}

// Entering the game scene loads the emoticon pictures, then the notice's own
// package, describes the window and shows it; a package that cannot be loaded
// stops it before the window is described. Then the item windows' package
// is loaded and each of its windows described (none when it cannot be loaded).
TEST(DemoRootGame, EnteringTheGameSceneShowsTheNoticeOnceItsPackagesAreLoaded) {
    zrtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(demoroot::writeScripts(dir.path(), {}, &error)) << error;
    const std::string manager = ReadAll(dir.path() + "/Script/Manager.lua");
    // Stand-ins of the client's tables that note each call.
    const std::string stubs = R"LUA(
calls = {}
missing = missing or {}
local function note(line) calls[#calls + 1] = line end
fairygui = { UIPackage = { addPackage = function(self, path)
    note("add " .. path)
    if missing[path] then return nil end
    return {}
end } }
-- The class table stands for the client's script service.
ZRScript = { SetWindowInfo = function(self, block, window, package, component)
                 note("info " .. block .. " " .. window .. " " .. package .. " " .. component)
             end,
             ShowWindow = function(self, name, mode) note("show " .. name .. " " .. mode) end,
             Vs_SetInt = function(self, name, value) note("set " .. name .. " " .. value) end }
)LUA";
    struct Case {
        const char* missing;  // a package path that cannot be loaded, or none
        std::vector<std::string> calls;
        bool itemWindows;     // the item windows' package loads and they are described
    };
    const demoroot::DemoNotice& n = demoroot::demoNotice();
    // Then the item and character windows' package, and each window described.
    const std::string itemsAdd = std::string("add ") + demoroot::kItemWindowsPath;
    // The skill pages' size and place are set before the windows are described.
    std::vector<std::string> items = {itemsAdd,
                                      "set LUA-技能每页数量 " + std::to_string(demoroot::kItemWindowSkillCells),
                                      "set LUA-技能当前页 0"};
    for (const demoroot::ItemWindow& w : demoroot::itemWindows())
        items.push_back("info " + w.module + " " + w.name + " " + demoroot::kItemWindowsPackage + " " + w.component);
    const std::vector<std::string> notice = {"add GameUI/Emoji", "add GameUI/演示公告",
                                             "info 演示/公告 公告 演示公告 公告", "show 公告 1"};
    auto then = [](std::vector<std::string> first, const std::vector<std::string>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // First the storage window is made, hidden (the client updates its pages
    // on entering).
    const std::vector<std::string> storage = {"show 仓库 0"};
    const std::vector<Case> cases = {
        {nullptr, then(storage, then(notice, items)), true},
        {"GameUI/演示公告", then(storage, then({"add GameUI/Emoji", "add GameUI/演示公告"}, items)), true},
        {"GameUI/Emoji", then(storage, then({"add GameUI/Emoji"}, items)), true},
        {demoroot::kItemWindowsPath, then(storage, then(notice, {itemsAdd})), false},
    };
    EXPECT_EQ(n.packagePath, "GameUI/演示公告");
    for (const Case& c : cases) {
        lua_State* L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        luaL_openlibs(L);
        std::vector<std::string> printed;
        lua_pushlightuserdata(L, &printed);
        lua_pushcclosure(L, CapturePrint, 1);
        lua_setglobal(L, "print");
        lua_newtable(L);
        if (c.missing != nullptr) {
            lua_pushboolean(L, 1);
            lua_setfield(L, -2, c.missing);
        }
        lua_setglobal(L, "missing");
        ASSERT_EQ(luaL_dostring(L, stubs.c_str()), 0) << lua_tostring(L, -1);
        ASSERT_EQ(luaL_loadbuffer(L, manager.data(), manager.size(), "Manager.lua"), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        lua_getglobal(L, "Cb_EnterGameScene");
        ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        std::vector<std::string> calls;
        lua_getglobal(L, "calls");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            calls.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        EXPECT_EQ(calls, c.calls) << (c.missing ? c.missing : "all there");
        std::vector<std::string> lines = {"Cb_EnterGameScene"};
        if (c.itemWindows) lines.push_back(demoroot::kItemWindowsLine);
        EXPECT_EQ(printed, lines) << (c.missing ? c.missing : "all there");
        lua_close(L);
    }
}

// Scenario "ccui": the manager's part compiles and defines the panel's two
// functions, the login panel's module calls the first, the widgets' pictures
// are written, and the peer knows the scenario.
TEST(DemoRootGame, CcuiScenarioScriptsAndPictures) {
    zrtest::TempDir dir;
    std::string error;
    demoroot::Options options = demoroot::DemoOptions(41234, "");
    options.scenario = demoroot::kDemoCcuiScenario;
    ASSERT_TRUE(demoroot::writeDemoRoot(dir.path(), options, &error)) << error;
    const std::string manager = ReadAll(dir.path() + "/Script/Manager.lua");
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    ASSERT_EQ(luaL_loadbuffer(L, manager.data(), manager.size(), "Manager.lua"), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    for (const char* name : {"zrDemoCcuiShow", "zrDemoCcuiControls"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_isfunction(L, -1)) << name;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "g_DemoScenario");
    EXPECT_STREQ(lua_tostring(L, -1), "ccui");
    lua_close(L);
    EXPECT_NE(ReadAll(dir.path() + "/Data/Script/Block/登录界面/登录面板.lua").find("zrDemoCcuiShow(obj)"), std::string::npos);
    for (const char* picture : {"row", "button", "button_down", "check_box", "check_cross", "slider_bar", "slider_ball"}) {
        auto* image = new cocos2d::Image();
        EXPECT_TRUE(image->initWithImageFile(dir.path() + "/Image/DemoCcui/" + picture + ".png")) << picture;
        image->release();
    }
    bool listed = false;
    for (const auto& s : demoroot::demoScenarios()) listed = listed || s.name == demoroot::kDemoCcuiScenario;
    EXPECT_TRUE(listed);
}
