/*
 * Exercises the script service against a live Lua state: start-up from script folders, calls in
 * both directions, file access, options, click bindings, the Lua method table and shutdown. A
 * fixture writes scripts to a temporary resource root, the service runs them, and what it asks of
 * the program lands in recording fakes installed through static setters. Tests then compare those
 * recordings, captured log and console lines, and globals read back from Lua. Files are added to
 * the root before useRoot, and useRoot comes before initScriptSys. Paths, g_pEngine and the
 * service pointers are process-wide, so tear-down puts them back.
 */
#include "script/ZRScript.h"

#include "bindings/BindingModules.h"
#include "script/LuaModuleSlots.h"

#include <filesystem>
#include <cstdio>
#include <map>

#include "core/UIMessageBoxWnd.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRFile.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/UIEventType.h"
#include "engine/CCFileUtils.h"
#include "engine/EventToLuaTrans.h"
#include "res/ZRFilesIndex.h"
#include "res/ZRRes.h"
#include "script/ScriptTestSupport.h"
#include "script/ZRScriptHostFake.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "testing/FixtureRoot.h"
#include "testing/LogCapture.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/TempDir.h"

namespace {

using cocos2d::FileUtils;
using cocos2d::LuaEngine;

// Block service that turns calls into text lines a test can compare in one go. The modules map
// works both ways: start-up fills it through AddBlockModule, and a test may seed it by hand for
// GetBlockObjNameForScript to find.
struct RecordingBlocks : ZRScriptBlocksFake {
    std::map<std::string, std::string> modules;
    std::vector<std::string> calls;
    void AddBlockModule(const std::string& key, const std::string& name) override { modules[key] = name; }
    // Flags 0 and 5 enter the line, with no space between them: {true, false, false, false, false,
    // true} for "mod" gives "info mod 11".
    void SetBlockInfo(const std::string& name, const std::array<bool, 6>& f) override {
        calls.push_back("info " + name + (f[0] ? " 1" : " 0") + (f[5] ? "1" : "0"));
    }
    void SetWindowInfo(const std::string& b, const std::string& w, const std::string& p,
                       const std::string& c) override {
        calls.push_back("window " + b + " " + w + " " + p + " " + c);
    }
    // An empty param still leaves its separating space, so key "blk", event "onOpen" and log on
    // give "custom blk onOpen  log" with two spaces. Expected strings must keep both.
    void TriggerCustom(const std::string& key, const std::string& event, const std::string& param, bool log,
                       bool force) override {
        calls.push_back("custom " + key + " " + event + " " + param + (log ? " log" : "") + (force ? " force" : ""));
    }
    // An unknown key answers with an empty string, and the Lua side then sees "" instead of nil.
    std::string GetBlockObjNameForScript(const std::string& key) override {
        auto it = modules.find(key);
        return it == modules.end() ? std::string() : it->second;
    }
};

// Records what the program side is asked; SendRpc is replaced by a recorder.
struct RecordingHost : ZRScriptHostFake {
    lua_State* state = nullptr;
    // -1 stands for no handler stored yet; StoreRpcHandlerRef tests for it before freeing
    // anything.
    int ref = -1;
    // Counts the stores, because a restart may well get the same registry number back and ref
    // alone would not show that it was replaced.
    int refStores = 0;
    bool gameScene = false;
    std::vector<std::string> chat;
    std::vector<std::string> vibrations;
    std::vector<std::string> inputs;
    std::vector<int32_t> hides;
    void SetChatInput(const std::string& text) override { inputs.push_back(text); }
    void RequestHide(int32_t mask) override { hides.push_back(mask); }
    // Static because RecordSend is a plain lua_CFunction with no object to write to. It therefore
    // outlives a test, and SetUp has to clear it.
    static std::vector<std::string> sent;
    // Stands in for the sender given to the RPC chunk: argument 1 is the call's name, argument 2 a
    // table of its arguments. The line is the name followed by the values in key order, so
    // Rpc.Buy(3, '中', true) is recorded as "Buy 3 中 true".
    static int RecordSend(lua_State* L) {
        std::string line = lua_tostring(L, 1);
        lua_pushnil(L);
        // lua_next visits keys in no promised order; a map sorted by the numeric key restores the
        // argument order.
        std::map<double, std::string> args;
        while (lua_next(L, 2) != 0) {
            // With a copy of the value on top, lua_tostring can convert a number in place without
            // touching the original. The key now sits at -3 and is read with lua_tonumber, which
            // leaves it unchanged; converting the key itself to a string would confuse the next
            // lua_next.
            lua_pushvalue(L, -1);
            args[lua_tonumber(L, -3)] = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                            : lua_tostring(L, -1);
            // Drops the copy and the value but leaves the key, which lua_next needs to go on.
            lua_pop(L, 2);
        }
        for (auto& [k, v] : args) line += " " + v;
        sent.push_back(line);
        // The result travels back through the chunk to the calling script, which is why the test
        // sees "true" from Rpc.Buy.
        lua_pushboolean(L, 1);
        return 1;
    }
    int cursorResets = 0;
    int returns = 0;
    void ResetCursorAndShopStates() override { ++cursorResets; }
    void ReturnToRoleSelection() override { ++returns; }
    void StoreRpcState(lua_State* L) override { state = L; }
    // The host owns the registry reference. The old one is freed before the new one is taken,
    // otherwise each restart would leave a dispatcher behind in the registry.
    void StoreRpcHandlerRef(lua_State* L, int r) override {
        if (ref != -1) luaL_unref(L, LUA_REGISTRYINDEX, ref);
        ref = r;
        ++refStores;
    }
    lua_CFunction RpcSendFunction() override { return &RecordSend; }
    // Keeps two channels of the first colour and one of the second: {255, 0, ..} with {255, ..}
    // gives "oops2 255,0 255". The arrays are read during the call and not kept.
    bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) override {
        chat.push_back(text + " " + std::to_string(first[0]) + "," + std::to_string(first[1]) + " " +
                       std::to_string(second[0]));
        return true;
    }
    bool HasGameScene() override { return gameScene; }
    // The first two values are unsigned and the last two signed, and the text shows it: -1 from
    // Lua appears as 4294967295 in the first place, while a large value in the third appears as
    // -2147483648.
    void StartScreenVibration(uint32_t a, uint32_t b, int32_t c, int32_t d) override {
        vibrations.push_back(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                             std::to_string(d));
    }
    void ClearPressedKeys() override {}
    std::vector<std::vector<int32_t>> banLists;
    void SetRedPointBanAttr(const std::vector<int32_t>& codes) override { banLists.push_back(codes); }
    // Borrowed pointers to objects owned by the test. The key is a full 64-bit id, so UINT64_MAX
    // is a valid entry.
    std::map<uint64_t, cocos2d::Ref*> dialogs;
    cocos2d::Ref* FindScriptDlgById(uint64_t id) override {
        auto it = dialogs.find(id);
        return it == dialogs.end() ? nullptr : it->second;
    }
    std::vector<std::string> markers;
    // The scale is printed with %g so that 1.0 reads "1" and 0.5 reads "0.5"; std::to_string would
    // give "1.000000" and "0.500000".
    void AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                      uint8_t colour, int32_t icon, float iconScale, uint32_t value) override {
        char scale[32];
        std::snprintf(scale, sizeof scale, "%g", iconScale);
        markers.push_back("add " + map + " " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) +
                          " " + name + " " + std::to_string(colour) + " " + std::to_string(icon) + " " + scale + " " +
                          std::to_string(value));
    }
    void DeleteMapMarker(const std::string& map, int32_t id) override {
        markers.push_back("delete " + map + " " + std::to_string(id));
    }
};
std::vector<std::string> RecordingHost::sent;

// Gives each test a fresh engine, fakes, a temporary resource root and a writable folder. Tests
// seed the root or the fakes, drive the service and read the results through the base fixture's
// Lua helpers.
class ZRScriptTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        // The generated module tables (ZRScript's rows among them).
        InstallBindingModules();
        ScriptEngineTest::SetUp();
        FileUtils* fu = FileUtils::getInstance();
        // The file service is a singleton, so its paths are read before the first change; the
        // values saved here are what TearDown restores.
        savedPaths = fu->getOriginalSearchPaths();
        savedRoot = fu->getDefaultResourceRootPath();
        savedWritable = fu->getWritablePath();
        fu->setWritablePath(writable.path() + "/");
        cocos2d::Director::getInstance()->setClientConsole(&console);
        ZRScript::SetHost(&host);
        ZRScript::SetBlocks(&blocks);
        // The recorder is shared by the tests of the process; without this, calls from an earlier
        // test would show up in this one's comparison.
        RecordingHost::sent.clear();
        // The code under test reaches the engine through this global, so the previous pointer is
        // kept aside and not deleted.
        previousEngine = g_pEngine;
        engine = new ZREngine();
        g_pEngine = engine;
    }
    void TearDown() override {
        // The global is put back before the engine is deleted, so nothing run during the rest of
        // the tear-down can reach the freed object through it.
        g_pEngine = previousEngine;
        delete engine;
        // The fakes are members of the fixture and die soon after this method. Clearing the static
        // pointers first keeps the service, whose own member object is destroyed later still, from
        // calling into them.
        ZRScript::SetHost(nullptr);
        ZRScript::SetBlocks(nullptr);
        UIMessageBoxWnd::CloseCurrent();
        FileUtils* fu = FileUtils::getInstance();
        fu->setSearchPaths(savedPaths);
        fu->setDefaultResourceRootPath(savedRoot);
        fu->setWritablePath(savedWritable);
        // Lookups cached during the test point into the temporary root, which is about to
        // disappear.
        fu->purgeCachedEntries();
        ScriptEngineTest::TearDown();
        LuaModuleSlots::instance().reset();
    }
    // Resource root: the root itself, with Data/ (or Dev/) searched first.
    void useRoot(const std::string& sub) {
        // Search paths are tried in order, so a file under sub hides one of the same name in the
        // root, while Script/Manager.lua is still found in the root itself. The purge drops
        // earlier lookups, so files added before this call are seen.
        FileUtils* fu = FileUtils::getInstance();
        fu->setDefaultResourceRootPath(root.root());
        fu->setSearchPaths({root.root() + sub, root.root()});
        fu->purgeCachedEntries();
    }
    // Console lines are held in GBK while the sources here are UTF-8, so the wanted text is
    // converted before the search. It may sit anywhere in the line, but the level must match
    // exactly.
    bool consoleHas(const std::string& text, int level) const {
        for (const auto& [t, l] : console.lines)
            if (l == level && t.find(Utf8ToGbkForTest(text)) != std::string::npos) return true;
        return false;
    }
    static std::string Utf8ToGbkForTest(const std::string& text);

    zrtest::FixtureRoot root;
    zrtest::TempDir writable;
    zrtest::RecordingConsole console;
    zrtest::LogCapture log;
    RecordingHost host;
    RecordingBlocks blocks;
    // Declared after console, host and blocks, and so destroyed before them, since members go in
    // reverse order. Keep that order, as the service is handed pointers to all three.
    ZRScript script;
    // Hides the base fixture's static member of the same name, which holds the Lua engine; tests
    // that mean that one have to write zrtest::ScriptEngineTest::engine.
    ZREngine* engine = nullptr;
    ZREngine* previousEngine = nullptr;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
    std::string savedWritable;
};

}  // namespace

#include "core/ZRText.h"

std::string ZRScriptTest::Utf8ToGbkForTest(const std::string& text) { return Utf8ToGbk(text); }

namespace {

// Smallest manager script for a start: zrRefreshSetup keeps the display configuration it is given
// so the test can read it, and the print line shows how several values, nil among them, are joined
// with tabs in the log.
const char* const kManager =
    "setupText = nil\n"
    "function zrRefreshSetup(text) setupText = text end\n"
    "print('hello', 1, nil)\n";

// Runs a whole start and checks each product of it. A block file's path below Script/Block without
// its last extension is the key and its returned value the module name: X.y.lua gives key "X.y",
// and a returned 42 is accepted as the text "42".
TEST_F(ZRScriptTest, StartLoadsManagerModulesAndTriggerScriptsFromData) {
    root.add("Script/Manager.lua", kManager)
        .add("Data/Script/Block/登录界面/面板.lua", "return 'LoginPanel'")
        .add("Data/Script/Block/X.y.lua", "return 'XY'")
        .add("Data/Script/Block/Num.lua", "return 42")
        .add("Data/Script/Block/Nothing.lua", "local a = 1")
        .add("Data/Script/Block/readme.txt", "return 'ignored'")
        .add("Data/Script/Event/Go.lua", "eventRan = (eventRan or 0) + 1");
    useRoot("Data/");
    script.initScriptSys();

    EXPECT_EQ(blocks.modules, (std::map<std::string, std::string>{
                                  {"登录界面/面板", "LoginPanel"}, {"X.y", "XY"}, {"Num", "42"}}));
    // A block file that returns nothing is reported twice, once with the relative name by the type
    // check and once with the full path by the module loader, and it adds no entry to the block
    // service.
    const std::string nothing = root.path("Data/Script/Block/Nothing.lua");
    EXPECT_TRUE(log.contains("【LUA ERROR】不支持的lua类型：nil 【Script/Block/Nothing.lua】"));
    EXPECT_TRUE(log.contains("【LUA ERROR】加载功能模块失败 " + nothing));
    EXPECT_TRUE(log.contains("【LUA-print】hello\t1\tnil"));
    // The counter in Go.lua shows that an event script runs exactly once per start.
    EXPECT_EQ(number("eventRan"), 1);
    EXPECT_EQ(text("setupText"), "{}");  // no settings service: an empty object

    // The slot and item type names are published as Lua globals. U_NONE and EIT_EQUIP_EX must stay
    // unpublished; text() shows a missing global as "<nil>".
    EXPECT_EQ(number("U_MAX"), 87);
    EXPECT_EQ(number("U_SHU"), 30);
    EXPECT_EQ(number("U_SLOT_EX20"), 86);
    EXPECT_EQ(number("U_JEWELRYEX5"), 47);
    EXPECT_EQ(number("U_JEWELRY11"), 64);
    EXPECT_EQ(number("EIT_SEALMARK"), 42);
    EXPECT_EQ(number("EIT_NORMAL"), 0);
    EXPECT_EQ(text("U_NONE"), "<nil>");
    EXPECT_EQ(text("EIT_EQUIP_EX"), "<nil>");
    // Attribute codes 0..11263 with a name; -1 and 11264 stay out.
    struct Attr {
        const char* name;
        const char* value;
    };
    const Attr attrs[] = {
        {"EIAT_OVERLAY", "0"},      {"EIAT_ITEMLIMIT", "22"},           {"EIAT_MOVE", "1026"},
        {"EIAT_HOLE", "3072"},      {"EIAT_VUV_InsuranceCurrency", "11062"}, {"EIAT_SLAVE_END", "10340"},
        {"EIAT_NONE", "<nil>"},     {"EIAT_XXX", "<nil>"},
    };
    for (const Attr& a : attrs) EXPECT_EQ(text(a.name), a.value) << a.name;
    lua_getglobal(L, "_G");
    int published = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The key's type is tested before lua_tostring, because converting a numeric key in place
        // would break the walk over _G.
        if (lua_type(L, -2) == LUA_TSTRING && std::string(lua_tostring(L, -2)).rfind("EIAT_", 0) == 0) ++published;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // An exact count catches a name lost or added anywhere in the table, which the few sampled
    // rows above would miss. It has to change together with the published names.
    EXPECT_EQ(published, 468);
    // Start-up has to leave the Lua stack as it found it, even though one of the scripts failed.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ZRScriptTest, RedPointBanListsReachTheItemServiceUnlessEmpty) {
    // An empty list does not reach the host at all: it sees no call, not a call with an empty
    // vector.
    script.SetRedPointBanAttr({});
    EXPECT_TRUE(host.banLists.empty());
    script.SetRedPointBanAttr({4103, 7});
    ASSERT_EQ(host.banLists.size(), 1u);
    EXPECT_EQ(host.banLists[0], (std::vector<int32_t>{4103, 7}));
}

// The two folders are not merged. E and B exist in Data/ alone, under names Dev/ does not use, and
// are still left out once the Dev/ scripts are taken.
TEST_F(ZRScriptTest, DevFolderWinsOverData) {
    root.add("Script/Manager.lua", kManager)
        .add("Dev/Script/Block/D.lua", "return 'dev'")
        .add("Data/Script/Block/E.lua", "return 'data'")
        .add("Dev/Script/Event/A.lua", "devEvent = 'yes'")
        .add("Data/Script/Event/B.lua", "dataEvent = 'yes'");
    useRoot("Dev/");
    script.initScriptSys();
    EXPECT_EQ(blocks.modules, (std::map<std::string, std::string>{{"D", "dev"}}));
    EXPECT_EQ(text("devEvent"), "yes");
    EXPECT_EQ(text("dataEvent"), "<nil>");
}

// Three packed files hold the same valid bytes, so the index is the one thing that tells them
// apart. It lists Script/Block/A/B.lua, and only A/B is loaded.
TEST_F(ZRScriptTest, PackedModulesOnlyWhenTheFilesIndexListsThem) {
    std::vector<uint8_t> packed;
    const std::string code = "return 'packed'";
    ASSERT_TRUE(ZRFile::PackZrc(reinterpret_cast<const uint8_t*>(code.data()), code.size(), packed));
    const std::string bytes(packed.begin(), packed.end());
    root.add("Script/Manager.lua", kManager)
        .add("Data/Script/Block/A/B.zrc", bytes)
        .add("Data/Script/Block/A/C.zrc", bytes)
        .add("Data/Script/Event/E.zrc", bytes);
    useRoot("Data/");
    ZRRes res;
    engine->m_pRes = &res;
    // The index names the script by its .lua path although the file on disk ends in .zrc; the
    // service translates the ending before it looks a name up.
    std::unordered_map<std::string, ZRFilesIndexValue2> entries{{"Script/Block/A/B.lua", {}}};
    const std::string index = BuildFilesIndex(2, ZRFilesIndex::kPackingPlain, false, nullptr, entries);
    ASSERT_TRUE(res.ParseFilesIndex(reinterpret_cast<const uint8_t*>(index.data()),
                                    static_cast<uint32_t>(index.size()), nullptr));
    // Clears what packing and index parsing may have logged, so the checks below speak about the
    // start alone: files that are not listed are passed over without a log line.
    log.clear();
    script.initScriptSys();
    // res is local to this test and must not stay reachable through the engine. The null pointer
    // also sets up the next check.
    engine->m_pRes = nullptr;
    EXPECT_EQ(blocks.modules, (std::map<std::string, std::string>{{"A/B", "packed"}}));
    EXPECT_FALSE(log.contains("A/C"));
    EXPECT_FALSE(log.contains("Script/Event/E"));

    // The path is rewritten in place even when the answer is false: .zrc becomes .lua, and a name
    // without an ending gets .lua added. Callers must expect their string to change.
    std::string path = "Script/Block/A/B.zrc";
    EXPECT_FALSE(ZRScript::IsPackedScriptListed(path));  // no resource service any more
    EXPECT_EQ(path, "Script/Block/A/B.lua");
    std::string bare = "Script/x";
    ZRScript::IsPackedScriptListed(bare);
    EXPECT_EQ(bare, "Script/x.lua");
}

TEST_F(ZRScriptTest, DisplayConfigurationReachesRefreshSetup) {
    root.add("Script/Manager.lua", kManager);
    useRoot("Data/");
    ZRSettings settings;
    // The settings object is local, so the engine points to it just for the start and is reset
    // straight after.
    engine->m_pSettings = &settings;
    script.initScriptSys();
    engine->m_pSettings = nullptr;
    // The script receives the configuration as one JSON object on a single line, the same text
    // ToJsonText gives.
    EXPECT_EQ(text("setupText"), settings.m_setupJson.ToJsonText());
    EXPECT_EQ(text("setupText").front(), '{');
    EXPECT_EQ(text("setupText").find('\n'), std::string::npos);
}

TEST_F(ZRScriptTest, RpcChunkSendsCallsAndDispatchesServerCallsAcrossRestarts) {
    root.add("Script/Manager.lua", kManager);
    useRoot("Data/");
    script.initScriptSys();
    // The start hands the host two things: the Lua state and a registry reference to the function
    // that dispatches server calls.
    EXPECT_EQ(host.state, L);
    ASSERT_NE(host.ref, -1);
    run("ok = tostring(Rpc.Buy(3, '中', true))");
    EXPECT_EQ(text("ok"), "true");
    EXPECT_EQ(RecordingHost::sent, std::vector<std::string>{"Buy 3 中 true"});
    run("Rpc.x = 5");  // assignments are ignored
    // rawget looks past the metatable. A plain Rpc.x would not do here, since reading a name from
    // Rpc yields a sending function.
    run("local f = rawget(Rpc, 'x'); assert(f == nil)");

    // Server calls go through the stored reference.
    run("RpcHandlers.Hello = function(a, b) got = a .. '/' .. tostring(b) end");
    // Plays the part of the network side: pushes the stored dispatcher, the call name and a table
    // built by running "return " plus params, then calls with two arguments and no results.
    // host.ref is read on each use, so the same helper works after a restart. The last pcall must
    // succeed even for a failing handler, since the dispatcher catches and logs such errors
    // itself.
    auto serverCall = [&](const std::string& name, const std::string& params) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, host.ref);
        lua_pushstring(L, name.c_str());
        ASSERT_EQ(luaL_loadstring(L, ("return " + params).c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        ASSERT_EQ(lua_pcall(L, 2, 0, 0), 0) << lua_tostring(L, -1);
    };
    serverCall("Hello", "{'x', 7}");
    EXPECT_EQ(text("got"), "x/7");
    EXPECT_TRUE(log.contains("【LUA-print】prc func:\tHello"));
    // An unknown name costs a log line and nothing more; the call into Lua still succeeds.
    serverCall("Nope", "{}");
    EXPECT_TRUE(log.contains("Rpc.lua: 函数不存在Nope"));
    // Only functions of RpcHandlers run: not globals, not other values.
    run("function Global() globalRan = true end; RpcHandlers.Num = 5");
    serverCall("Global", "{}");
    serverCall("Num", "{}");
    EXPECT_EQ(text("globalRan"), "<nil>");
    run("RpcHandlers.Bad = function() error('bad handler') end");
    serverCall("Bad", "{}");
    EXPECT_TRUE(log.contains("Rpc.lua: 错误: "));
    EXPECT_TRUE(log.contains("bad handler"));

    // A restart replaces the reference and keeps the handlers.
    script.initScriptSys();
    // One store for each of the two starts.
    EXPECT_EQ(host.refStores, 2);
    EXPECT_NE(host.ref, -1);
    serverCall("Hello", "{'again', 1}");
    EXPECT_EQ(text("got"), "again/1");
    EXPECT_EQ(lua_gettop(L), 0);
}

// Each failing file is reported and leaves the stack alone. Compile and run errors carry different
// console prefixes, both at level 4, and the log line of a run error ends with the script's name.
TEST_F(ZRScriptTest, LoadScriptFileFailures) {
    root.add("Script/Syntax.lua", "this is not lua")
        .add("Script/Raise.lua", "error('raised here')")
        .add("Script/Two.lua", "return 'a', {}");
    useRoot("Data/");
    lua_pushinteger(L, 99);  // the caller's value stays through every failure
    script.LoadScriptFile("Script/Missing.lua");
    EXPECT_TRUE(log.contains("【LUA ERROR】Script/Missing.lua, 文件加载失败"));
    script.LoadScriptFile("Script/Syntax.lua");
    EXPECT_TRUE(log.contains("【LUA ERROR】Script/Syntax.lua, "));
    EXPECT_TRUE(consoleHas("====================>c++加载 lua error: Script/Syntax.lua, ", 4));
    script.LoadScriptFile("Script/Raise.lua");
    EXPECT_TRUE(log.contains("raised here 【Script/Raise.lua】"));
    EXPECT_TRUE(consoleHas("====================>c++运行 lua error: Script/Raise.lua, ", 4));
    // The size of the vector says how many return values are wanted. Each slot is filled on its
    // own: 'a' lands in slot 0, while the table is an unsupported type, so slot 1 keeps the value
    // it had and the log names the file.
    std::vector<local> results(2);
    results[1] = local("kept");
    script.LoadScriptFile("Script/Two.lua", &results);
    EXPECT_EQ(results[0].asString(), "a");
    EXPECT_EQ(results[1].asString(), "kept");
    EXPECT_TRUE(log.contains("【LUA ERROR】不支持的lua类型：table 【Script/Two.lua】"));
    // One value is left, the 99 pushed at the top, so neither error messages nor return values
    // stay behind.
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 99);
    lua_settop(L, 0);
}

TEST_F(ZRScriptTest, CallByNameTemplate) {
    run("calls = 0; function good(a) calls = calls + 1; last = a end; notfunc = 3;"
        "function bad() error('E!') end; function window(w, name) seen = type(w) end");
    lua_pushinteger(L, 99);  // something already on the stack stays
    // One row per outcome of a call by name. A null logged means that the log must stay empty.
    struct Case {
        const char* name;
        bool result;
        const char* logged;
        const char* console;
        int level;
    };
    // A missing global and a global that is no function are treated alike, at level 4; an error
    // raised inside the function comes at level 12. An empty name is refused without a word.
    const Case cases[] = {
        {"good", true, nullptr, nullptr, 0},
        {"missing", false, "====================>callLuaFunction  Error : not global func: missing",
         "====================> c++调用lua并未找到全局函数: missing", 4},
        {"notfunc", false, "====================>callLuaFunction  Error : not global func: notfunc",
         "====================> c++调用lua并未找到全局函数: notfunc", 4},
        {"bad", false, "【LUA ERROR】 [string", "lua error: [string", 12},
        {"", false, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Cleared per row, so the check for an empty log is not upset by the row before.
        log.clear();
        console.lines.clear();
        EXPECT_EQ(ZRScript::callLuaFunction(c.name, "arg"), c.result) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        } else {
            EXPECT_EQ(log.size(), 0u) << c.name;
        }
        if (c.console) {
            EXPECT_TRUE(consoleHas(c.console, c.level)) << c.name;
        }
        // After each outcome the stack holds just the caller's 99: function, argument, result and
        // error text are all gone.
        EXPECT_EQ(lua_gettop(L), 1) << c.name;
    }
    // Of the five rows, only the first reached good.
    EXPECT_EQ(number("calls"), 1);
    EXPECT_EQ(text("last"), "arg");
    // luaCallInit passes its number as the function's argument, so last changes from "arg" to 7.
    script.luaCallInit(7, "good");
    EXPECT_EQ(number("last"), 7);
    lua_settop(L, 0);
    // The error text of a failing call ends up in both places.
    log.clear();
    console.lines.clear();
    EXPECT_FALSE(script.luaCallInit(1, "bad"));
    EXPECT_TRUE(log.contains("E!"));
    EXPECT_TRUE(consoleHas("E!", 12));
}

// A script error goes to the console at level 12; with m_bIntranet set it is also posted as a chat
// line in the given colours.
TEST_F(ZRScriptTest, ScriptErrorsReachTheChatBoardOnlyOnIntranet) {
    ZRScript::LuaPrintError("oops");
    EXPECT_TRUE(consoleHas("oops", 12));
    EXPECT_TRUE(host.chat.empty());
    engine->m_bIntranet = true;
    ZRScript::LuaPrintError("oops2");
    EXPECT_EQ(host.chat, std::vector<std::string>{"oops2 255,0 255"});
    // A console in state 1 takes nothing.
    console.state = 1;
    console.lines.clear();
    ZRScript::sendZRConsole("quiet", 3);
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(ZRScriptTest, BlockOperationsGoToTheBlockService) {
    // BlockCall is passed on as a custom trigger with an empty parameter, logging on and force
    // off.
    script.SetBlockInfo("mod", {true, false, false, false, false, true});
    script.SetWindowInfo("blk", "win", "pkg", "comp");
    script.BlockCall("blk", "onOpen");
    EXPECT_EQ(blocks.calls, (std::vector<std::string>{"info mod 11", "window blk win pkg comp",
                                                      "custom blk onOpen  log"}));
}

TEST_F(ZRScriptTest, OptionStoreTypesOriginsAndBoxes) {
    ValueSystem vs;
    // Creating the store makes it the instance that the Vs_ methods work on, so declaring a local
    // one is enough.
    ASSERT_EQ(ValueSystem::GetInstance(), &vs);
    zrtest::MessageBoxRecorder boxes;
    // One name can hold values of several types. After the int 5 and then true, the type reads
    // "bool"; deleting removes the bool and uncovers the int, so the type is "int" again and the
    // value still 5.
    script.Vs_SetInt("n", 5);
    EXPECT_EQ(script.Vs_GetType("n"), "int");
    script.Vs_SetBool("n", true);
    EXPECT_EQ(script.Vs_GetType("n"), "bool");
    script.Vs_DelValue("n");
    EXPECT_EQ(script.Vs_GetType("n"), "int");
    EXPECT_EQ(script.Vs_GetInt("n"), 5);
    // The last argument is the origin. 1 and 2 are kept as given, while the 3 passed with "b" ends
    // up as 0.
    script.Vs_SetDouble("d", 1.5, 1);
    script.Vs_SetString("s", "v", 2);
    script.Vs_SetBool("b", true, 3);
    EXPECT_EQ(vs.GetOrigin("d"), 1);
    EXPECT_EQ(vs.GetOrigin("s"), 2);
    EXPECT_EQ(vs.GetOrigin("b"), 0);
    EXPECT_TRUE(script.Vs_HasValue("b"));
    EXPECT_FALSE(script.Vs_HasValue("zz"));
    EXPECT_EQ(script.Vs_GetType("zz"), "");
    // Asking for presence or type of an unknown name is quiet. A getter returns the type's zero
    // value and opens a message box, again on each call, so two reads of "zz" make two boxes.
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(script.Vs_GetDouble("zz"), 0.0);
    EXPECT_EQ(script.Vs_GetDouble("zz"), 0.0);
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.last().title, "ValueSystem");
    EXPECT_EQ(boxes.last().text, "获取double变量[zz]失败！");
    EXPECT_FALSE(script.Vs_GetBool("zz"));
    EXPECT_EQ(boxes.last().text, "获取bool变量[zz]失败！");
    EXPECT_EQ(script.Vs_GetString("zz"), "");
    EXPECT_EQ(boxes.last().text, "获取string变量[zz]失败！");
    script.Vs_DelValue("d");
    EXPECT_EQ(vs.GetOrigin("d"), 1);  // the origin stays
}

TEST_F(ZRScriptTest, SoundSwitchPostsOnlyOnAChangeAndShakeNeedsTheGameScene) {
    ValueSystem vs;
    // Both switches are ordinary entries in the option store; SetSoundOpen compares with the
    // stored value and ScreenShake reads it at the time of the call.
    vs.SetBool("CXX-基础-声音开关", true);
    vs.SetBool("CXX-基础-屏幕震动", true);
    script.SetSoundOpen(true);
    EXPECT_TRUE(host.chat.empty());
    script.SetSoundOpen(false);
    EXPECT_FALSE(script.IsSoundOpen());
    EXPECT_EQ(host.chat, std::vector<std::string>{"关闭声音 220,0 255"});
    script.SetSoundOpen(true);
    EXPECT_EQ(host.chat.back(), "开启声音 220,0 255");

    // 4000000000 does not fit a signed 32-bit integer, so the recorded text also shows that the
    // strength stays unsigned on its way to the host.
    script.ScreenShake(4000000000u, 2, 3, 4);
    EXPECT_TRUE(host.vibrations.empty());
    host.gameScene = true;
    script.ScreenShake(4000000000u, 2, 3, 4);
    EXPECT_EQ(host.vibrations, std::vector<std::string>{"4000000000 2 3 4"});
    // The game scene alone is not enough: with the option off the count stays at the one vibration
    // recorded before.
    vs.SetBool("CXX-基础-屏幕震动", false);
    script.ScreenShake(1, 2, 3, 4);
    EXPECT_EQ(host.vibrations.size(), 1u);
}

TEST_F(ZRScriptTest, AuxiliaryTipLists) {
    ZRSettings settings;
    engine->m_pSettings = &settings;
    // The text is split at line breaks, and reading adds a break after each entry, so "one\ntwo"
    // comes back as "one\ntwo\n". A later set replaces the list instead of adding to it, and list
    // number 2 is ignored on writing and empty on reading.
    script.SetAuxiliaryTips(0, "one\ntwo");
    EXPECT_EQ(script.GetAuxiliaryTips(0), "one\ntwo\n");
    script.SetAuxiliaryTips(2, "x");
    EXPECT_EQ(script.GetAuxiliaryTips(2), "");
    EXPECT_EQ(script.GetAuxiliaryTips(1), "");
    script.SetAuxiliaryTips(0, "only");
    EXPECT_EQ(script.GetAuxiliaryTips(0), "only\n");
    // The lists are the hunt record's: actor names (0) and item names (1), kept
    // in "CXX-挂机" and read back from it.
    script.SetAuxiliaryTips(1, "剑");
    EXPECT_EQ(settings.m_hangUp.tips_actor, std::vector<std::string>{"only"});
    EXPECT_EQ(settings.m_hangUp.tips_item, std::vector<std::string>{"剑"});
    HangUpSettings stored;
    stored.FromJson(R"({"tips_actor":["甲","乙"],"tips_item":[]})");
    // The whole record is replaced behind the service's back. The getter must follow, which shows
    // that it reads m_hangUp on each call and keeps no copy of its own.
    settings.m_hangUp = stored;
    EXPECT_EQ(script.GetAuxiliaryTips(0), "甲\n乙\n");
    EXPECT_EQ(script.GetAuxiliaryTips(1), "");
    engine->m_pSettings = nullptr;
}

TEST_F(ZRScriptTest, ScriptFilesStayInsideTheWritableFolder) {
    // Missing folders on the way, here layouts/bag, are created by the write.
    EXPECT_TRUE(script.WriteFileString("layouts/bag/win.json", "{\"x\":1}"));
    EXPECT_EQ(script.ReadFile("layouts/bag/win.json"), "{\"x\":1}");
    EXPECT_TRUE(script.WriteFileString("empty.txt", ""));
    EXPECT_TRUE(std::filesystem::exists(writable.path() + "/empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(writable.path() + "/empty.txt"), 0u);

    // The explicit length keeps the zero byte inside the string. Together with the \r\n it shows
    // that content is written and read as raw bytes, with no cut at zero and no change of line
    // ends.
    const std::string zeros("a\0b\r\n", 5);
    // Mode 1 appends, so two writes give the bytes twice; mode 0 below replaces the content.
    EXPECT_TRUE(script.WriteFile("raw.bin", zeros, 1));
    EXPECT_TRUE(script.WriteFile("raw.bin", zeros, 1));
    EXPECT_EQ(script.ReadFile("raw.bin"), zeros + zeros);
    EXPECT_TRUE(script.WriteFile("raw.bin", zeros, 0));
    EXPECT_EQ(script.ReadFile("raw.bin"), zeros);
    EXPECT_EQ(script.ReadFile("missing.txt"), "");

    const std::string outside = writable.path() + "/../h29-outside.txt";
    // Names refused as they stand instead of being tidied up: a parent step at the start or
    // further in, an absolute path, an empty component, a backslash, an embedded zero byte, an
    // empty name and a "." component. The lengths are given where a literal would otherwise stop
    // at the zero. Reading such a name gives the same empty string as a missing file.
    for (const std::string& name : {std::string("../h29-outside.txt"), std::string("a/../../h29-outside.txt"),
                                   std::string("/tmp/h29-abs.txt"), std::string("a//b.txt"),
                                   std::string("a\\b.txt"), std::string("a\0b", 3), std::string(""),
                                   std::string("./x.txt")}) {
        EXPECT_FALSE(script.WriteFileString(name, "x")) << name;
        EXPECT_FALSE(script.WriteFile(name, "x", 0)) << name;
        EXPECT_EQ(script.ReadFile(name), "") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists("/tmp/h29-abs.txt"));

    // A folder that cannot be made (a file holds its name): false with the line.
    writable.write("blocker", "file");
    {
        // Hides the fixture's capture within this block, so the checks see lines from this one
        // write. The expected line is tested in two pieces, which leaves the text between the
        // brackets open.
        zrtest::LogCapture log;
        EXPECT_FALSE(script.WriteFileString("blocker/inner/x.txt", "x"));
        EXPECT_TRUE(log.contains("Classes/ZR/Script/ZRScript("));
        EXPECT_TRUE(log.contains("): ZR>>SCRIPT>> 文件打开（创建）失败：" + writable.path() + "/blocker/inner/x.txt"));
    }

    // A symbolic link as the last component is not followed.
    zrtest::TempDir elsewhere;
    elsewhere.write("secret.txt", "secret");
    std::filesystem::create_symlink(elsewhere.path() + "/secret.txt", writable.path() + "/link.txt");
    EXPECT_EQ(script.ReadFile("link.txt"), "");
    EXPECT_FALSE(script.WriteFile("link.txt", "over", 0));
    EXPECT_EQ(elsewhere.read("secret.txt"), "secret");
    // Nor is a linked folder on the way.
    std::filesystem::create_symlink(elsewhere.path(), writable.path() + "/linked");
    EXPECT_EQ(script.ReadFile("linked/secret.txt"), "");
    EXPECT_FALSE(script.WriteFile("linked/secret.txt", "over", 0));
    EXPECT_FALSE(script.WriteFileString("linked/planted.txt", "x"));
    EXPECT_EQ(elsewhere.read("secret.txt"), "secret");
    EXPECT_FALSE(elsewhere.exists("planted.txt"));

    // A differently-cased name finds a file of another case: one inside is
    // read, a link out is not followed.
    EXPECT_EQ(script.ReadFile("RAW.bin"), zeros);
    std::filesystem::create_symlink(elsewhere.path() + "/secret.txt", writable.path() + "/Cased.txt");
    EXPECT_EQ(script.ReadFile("cased.txt"), "");

    // The lookup dictionary a script can set does not rename the checked path.
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    // The dictionary would send renamed.txt to the file in the other folder. Reading must find
    // nothing, and writing must create an own file in the writable folder, leaving the other one
    // as it was.
    files->setFilenameLookupDictionary(
        cocos2d::ValueMap{{files->getWritablePath() + "renamed.txt", cocos2d::Value(elsewhere.path() + "/secret.txt")}});
    EXPECT_EQ(script.ReadFile("renamed.txt"), "");
    EXPECT_TRUE(script.WriteFileString("renamed.txt", "own"));
    EXPECT_EQ(script.ReadFile("renamed.txt"), "own");
    // The dictionary belongs to the file service singleton and TearDown does not reset it, so it
    // has to be emptied here.
    files->setFilenameLookupDictionary(cocos2d::ValueMap());
    EXPECT_EQ(elsewhere.read("secret.txt"), "secret");
}

TEST_F(ZRScriptTest, NameAndTextChecks) {
    struct Legal {
        std::string name;
        bool strict;
        bool ok;
    };
    // Length is counted in GB18030 bytes with a limit of 16: an ideograph takes two, so eight pass
    // and nine, at 18 bytes, fail. The strict flag narrows this further: ab12 passes without it
    // and fails with it, while 龙王88 passes with it.
    const Legal legal[] = {
        {"", false, false},
        {"八个汉字八个汉字", false, true},      // 16 GB18030 bytes
        {"九个汉字九个汉字九", false, false},   // 18
        {"ab12", true, false},
        {"ab12", false, true},
        {"龙王88", true, true},
        {"龙王_", true, false},
        {"ＡＢ", true, false},                   // full-width letters are not CJK ideographs
        {"12345678901234567", false, false},  // 17 bytes
    };
    for (const Legal& c : legal) EXPECT_EQ(script.VerifyLegal(c.name, c.strict), c.ok) << c.name;

    struct Check {
        std::string text;
        int max;
        bool ok;
    };
    // The limit is inclusive and counts UTF-16 units, neither bytes nor code points, so one emoji
    // needs a limit of 2. Text that is not valid UTF-8 fails however large the limit is.
    const Check checks[] = {
        {"", 0, true},
        {"a", 0, false},
        {"汉字", 2, true},    // two UTF-16 units
        {"汉字", 1, false},
        {"😀", 1, false},     // one code point, two UTF-16 units
        {"😀", 2, true},
        {std::string("\xff\xfe", 2), 10, false},
    };
    for (const Check& c : checks) EXPECT_EQ(script.CheckString(c.text, c.max, false), c.ok) << c.text;
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);  // no boxes without the tip flag

    // With the tip flag, a box only while a scene runs.
    EXPECT_FALSE(script.CheckString("long", 1, true));
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
}

TEST_F(ZRScriptTest, ReturnAskResetsTheCursorAndShopAndAsksOnlyWhileASceneRuns) {
    // Hides the fixture's service; the counters still work because the host is shared through the
    // static pointer.
    ZRScript script;
    script.ReturnBtnEvent();
    EXPECT_EQ(host.cursorResets, 1);
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr) << "no scene: no question";
    // The event by itself does not leave for the role selection.
    EXPECT_EQ(host.returns, 0);
}

// A service a script makes with `new` goes at frame end; the clicks it wired
// to the windows stay and must find it gone, while a live one still answers.
TEST_F(ZRScriptTest, ClicksWiredByAServiceThatWentDoNothing) {
    auto* button = fairygui::GButton::create();
    auto* area = fairygui::GComponent::create();
    auto* combo = fairygui::GComboBox::create();
    // create() returns autoreleased objects. The extra reference keeps them alive for the whole
    // test and is given back at the end.
    for (fairygui::GObject* o : std::initializer_list<fairygui::GObject*>{button, area, combo}) o->retain();
    {
        // The service is destroyed at the end of this block, before the first click, while its
        // listeners stay on the three objects.
        ZRScript temp;
        temp.CreateClickEvent(button, "@go");
        temp.AutoCloseCombox(area, combo);
    }
    button->dispatchEvent(fairygui::UIEventType::Click);
    combo->dispatchEvent(fairygui::UIEventType::Click);
    area->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_TRUE(host.inputs.empty());
    EXPECT_TRUE(host.hides.empty());
    ZRScript live;
    auto* other = fairygui::GButton::create();
    other->retain();
    live.CreateClickEvent(other, "@go");
    other->dispatchEvent(fairygui::UIEventType::Click);
    // The command arrives in the chat input with a space added after it, so "@go" is seen as "@go
    // ".
    EXPECT_EQ(host.inputs, (std::vector<std::string>{"@go "}));
    for (fairygui::GObject* o : std::initializer_list<fairygui::GObject*>{button, area, combo, other}) o->release();
}

// A script that binds a button again (itself or through another script
// object) gets one command per click, the newest; the binding stays a script
// listener, going with the script's others.
TEST_F(ZRScriptTest, AButtonBoundTwiceSendsItsCommandOnce) {
    auto* button = fairygui::GButton::create();
    button->retain();
    int own = 0;
    // A listener of the button itself, counted to show that neither binding again nor removing the
    // script listeners touches it. Three clicks are sent in all, hence the 3 at the end.
    button->addEventListener(fairygui::UIEventType::Click, [&own](fairygui::EventContext*) { ++own; });
    ZRScript first, second;
    first.CreateClickEvent(button, "@go");
    first.CreateClickEvent(button, "@again");
    button->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(host.inputs, (std::vector<std::string>{"@again "}));
    second.CreateClickEvent(button, "@last");
    button->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(host.inputs, (std::vector<std::string>{"@again ", "@last "}));
    // Takes away the command binding, so the following click adds no input.
    button->removeScriptListeners();
    button->dispatchEvent(fairygui::UIEventType::Click);
    EXPECT_EQ(host.inputs.size(), 2u);
    EXPECT_EQ(own, 3) << "the button's own listener stays";
    button->release();
}

TEST_F(ZRScriptTest, SmallHelpers) {
    EXPECT_EQ(ZRScript::BitBand(-1, 255), 255);
    EXPECT_EQ(ZRScript::BitBand(0x0F0F, 0x00FF), 0x000F);
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5. Hours are padded to two digits but do not wrap at a
    // day, so 360000 seconds read 100:00:00.
    EXPECT_EQ(script.TimeStampDelta2String(3725), "01:02:05");
    EXPECT_EQ(script.TimeStampDelta2String(360000), "100:00:00");
    // Seconds are taken first, so the later millisecond reading, divided by 1000, should not be
    // smaller. Up to two seconds of difference are allowed for a slow run.
    const int64_t s = script.GetTmStamp(false);
    const int64_t ms = script.GetTmStamp(true);
    EXPECT_GE(ms / 1000, s);
    EXPECT_LE(ms / 1000 - s, 2);
    const std::string version = script.GetEngineVersion();
    // Three dots, that is a version of four parts.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    EXPECT_TRUE(script.haveZRConsole());
    cocos2d::Director::getInstance()->setClientConsole(nullptr);
    EXPECT_FALSE(script.haveZRConsole());
    // Numbers inside the range can lack a name, as 29 does, and give an empty string. The
    // U_SLOT_EX names run on from 67, which puts the twentieth at 67 + 19 = 86, the value checked
    // for U_SLOT_EX20 in the start test.
    EXPECT_EQ(GetEquipSlotName(29), "");
    EXPECT_EQ(GetEquipSlotName(-1), "U_NONE");
    EXPECT_EQ(GetEquipSlotName(88), "");
    EXPECT_EQ(GetEquipSlotName(66), "U_SEALMARK");
    EXPECT_EQ(GetEquipSlotName(67), "U_SLOT_EX1");
}

namespace {
// A scene of a chosen type that registers no blocks, so its type is all that sets it apart for
// sceneEnterFinished.
struct PlainScene : ZRSceneObject {
    explicit PlainScene(int32_t type) : ZRSceneObject(type) {}
    void onBlockRegister() override {}
};
}  // namespace

TEST_F(ZRScriptTest, OnlyTheGameSceneEmptiesTheCachedEquipment) {
    script.m_cachedEquip[3].m_nTemplateIndex = 12;
    script.m_cachedEquip[3].m_bySlot = 3;
    script.m_cachedEquip[86].m_nTemplateIndex = 7;
    // Entering a scene of another type must leave the cache as it is.
    PlainScene login(4);
    script.sceneEnterFinished(&login);
    EXPECT_EQ(script.m_cachedEquip[3].m_nTemplateIndex, 12);
    PlainScene game(ZRSceneObject::kTypeGame);
    script.sceneEnterFinished(&game);
    // An empty entry has template index -1 and slot 255. Entry 86 is checked as well, to show that
    // the clearing reaches the high slots and not just the first few.
    EXPECT_EQ(script.m_cachedEquip[3].m_nTemplateIndex, -1);
    EXPECT_EQ(script.m_cachedEquip[3].m_bySlot, 255);
    EXPECT_EQ(script.m_cachedEquip[86].m_nTemplateIndex, -1);

    // Each of the three waiting lists gets one entry with an empty weak pointer, and the single
    // Lua call must empty them all.
    script.m_pendingTextIcons.push_back({fairygui::WeakPtr(), "t", 2});
    script.m_pendingIcons.push_back({fairygui::WeakPtr(), 2, 3});
    script.m_pendingSlotIcons.push_back({fairygui::WeakPtr(), 2, 3});
    stack->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    run("zs:_clear_vec_cache()");
    EXPECT_TRUE(script.m_pendingTextIcons.empty() && script.m_pendingIcons.empty() && script.m_pendingSlotIcons.empty());
}

TEST_F(ZRScriptTest, LuaTableChecksArgumentsAndReturnsTheReceiver) {
    ValueSystem vs;
    stack->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    // A setter called from Lua returns the object it was called on, so r and zs are the same and
    // calls can be chained.
    run("r = zs:Vs_SetInt('lv', 9); same = tostring(r == zs); t = zs:Vs_GetType('lv'); v = zs:Vs_GetInt('lv')");
    EXPECT_EQ(text("same"), "true");
    EXPECT_EQ(text("t"), "int");
    EXPECT_EQ(number("v"), 9);
    run("zs:Vs_SetBool('flag', true, 2); o = zs:BitBand(-1, 255); s = zs:TimeStampDelta2String(3725)");
    EXPECT_EQ(vs.GetOrigin("flag"), 2);
    EXPECT_EQ(number("o"), 255);
    EXPECT_EQ(text("s"), "01:02:05");
    // The strict argument may be left out and then counts as false, which is why the same name
    // passes first and fails second.
    run("ok1 = tostring(zs:VerifyLegal('ab12')); ok2 = tostring(zs:VerifyLegal('ab12', true))");
    EXPECT_EQ(text("ok1"), "true");
    EXPECT_EQ(text("ok2"), "false");

    struct Bad {
        const char* code;
        const char* message;
    };
    // Two kinds of refusal: a wrong number of arguments names the method and both counts, a wrong
    // type names the binding function. Calling with a dot instead of a colon puts 1 where the
    // object belongs and so falls under the second kind, even though BitBand is static in C++.
    const Bad bad[] = {
        {"zs:Vs_GetInt()", "ZRScript:Vs_GetInt has wrong number of arguments: 0, was expecting 1 \n"},
        {"zs:Vs_GetInt({})", "invalid arguments in function 'lua_ZR_ZRScript_Vs_GetInt'"},
        {"zs:BitBand(1)", "ZRScript:BitBand has wrong number of arguments: 1, was expecting 2 \n"},
        {"ZRScript.BitBand(1, 2)", "invalid arguments in function 'lua_ZR_ZRScript_BitBand'"},
    };
    for (const Bad& b : bad) {
        ASSERT_NE(luaL_dostring(L, b.code), 0) << b.code;
        EXPECT_NE(std::string(lua_tostring(L, -1)).find(b.message), std::string::npos) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
}

// Script numbers that no integer can hold (NaN, infinities, huge values) follow
// the bindings' number rules instead of a bare cast; seconds keep 64 bits.
TEST_F(ZRScriptTest, LuaTableNumbersOutsideTheIntegerRangeFollowTheCheckedRules) {
    ValueSystem vs;
    vs.SetBool("CXX-基础-屏幕震动", true);
    host.gameScene = true;
    stack->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    struct Case {
        const char* expression;
        const char* expected;
    };
    // For signed 32-bit arguments, anything that does not fit, NaN and both infinities included,
    // becomes -2147483648; fractions are cut toward zero. So 2^32 + 7 masked with 255 gives 0, the
    // low bits of that minimum, and not the 7 a wrap would give. Seconds are 64-bit: 2^31 + 1 is
    // 596523 hours, 14 minutes and 9 seconds, and infinity becomes the largest 64-bit value.
    const Case cases[] = {
        {"zs:BitBand(0/0, -1)", "-2147483648"},
        {"zs:BitBand(math.huge, -1)", "-2147483648"},
        {"zs:BitBand(-math.huge, -1)", "-2147483648"},
        {"zs:BitBand(2^32 + 7, 255)", "0"},
        {"zs:BitBand(2147483647.9, -1)", "2147483647"},
        {"zs:BitBand(-3.7, -1)", "-3"},
        {"zs:TimeStampDelta2String(5e9)", "1388888:53:20"},
        {"zs:TimeStampDelta2String(2^31 + 1)", "596523:14:09"},
        {"zs:TimeStampDelta2String(0/0)", "00:00:00"},
        {"zs:TimeStampDelta2String(math.huge)", "2562047788015215:30:07"},
    };
    for (const Case& c : cases) {
        run(std::string("r = tostring(") + c.expression + ")");
        EXPECT_EQ(text("r"), c.expected) << c.expression;
    }
    // The first two arguments are unsigned and follow other rules than the last two: -1 wraps to
    // 4294967295, 2^32 + 5 wraps to 5, NaN gives 0 and infinity the largest value. In the signed
    // places 1e20, -1e20 and NaN all give the minimum.
    run("zs:ScreenShake(-1, 0/0, 1e20, -1e20)");
    run("zs:ScreenShake(2^32 + 5, math.huge, 0/0, 7.9)");
    EXPECT_EQ(host.vibrations, (std::vector<std::string>{"4294967295 0 -2147483648 -2147483648",
                                                         "5 4294967295 -2147483648 7"}));
}

// The service's shutdown closes the state at once when native code starts it.
TEST_F(ZRScriptTest, ShutdownFromNativeCodeClosesTheStateAtOnce) {
    script.appWillTerminate();
    EXPECT_EQ(LuaEngine::peekInstance(), nullptr);
    // The engine is gone, so the base fixture's pointer is cleared to keep its tear-down from
    // using it.
    zrtest::ScriptEngineTest::engine = nullptr;
}

// A script that starts the shutdown through the engine's binding keeps running
// on its state until its call returns; the state closes at the next frame.
TEST_F(ZRScriptTest, ShutdownStartedByAScriptClosesTheStateAfterTheCallReturns) {
    // The same shutdown, once from the main chunk and once from inside a coroutine; in both cases
    // the assignment after shutDown() still has to run.
    const char* const chunks[] = {
        "shutDown() after = 'ran'",
        "coroutine.wrap(function() shutDown() after = 'ran' end)()",
    };
    for (const char* chunk : chunks) {
        // The previous pass closed the engine, so each pass asks for a new one and fetches its
        // stack and state again; the old L would point into a closed state.
        zrtest::ScriptEngineTest::engine = LuaEngine::getInstance();
        stack = zrtest::ScriptEngineTest::engine->getLuaStack();
        L = stack->getLuaState();
        // The shutdown starts at the engine, so the service has to belong to it to be told.
        engine->adopt(&script);
        // The lambda captures nothing, as a lua_CFunction must, and so reaches the engine through
        // the global. The plus sign turns it into a plain function pointer.
        lua_register(L, "shutDown", +[](lua_State*) -> int {
            g_pEngine->appWillTerminate();
            return 0;
        });
        run(chunk);
        EXPECT_EQ(text("after"), "ran") << chunk;
        EXPECT_EQ(LuaEngine::peekInstance(), zrtest::ScriptEngineTest::engine) << chunk;
        // Runs one frame, in which the waiting close is carried out.
        cocos2d::Director::getInstance()->mainLoop(0.016f);
        EXPECT_EQ(LuaEngine::peekInstance(), nullptr) << chunk;
        zrtest::ScriptEngineTest::engine = nullptr;
    }
}

// When the program ends before another frame, the waiting close is finished
// with the service.
TEST_F(ZRScriptTest, AWaitingCloseIsFinishedWithTheService) {
    // Made on the heap so that the test decides when it goes: no frame runs between the shutdown
    // and the delete, which leaves the close to the service's destructor.
    auto* service = new ZRScript(nullptr);
    engine->adopt(service);
    lua_register(L, "shutDown", +[](lua_State*) -> int {
        g_pEngine->appWillTerminate();
        return 0;
    });
    run("shutDown()");
    ASSERT_NE(LuaEngine::peekInstance(), nullptr);
    EXPECT_TRUE(LuaEngine::peekInstance()->isClosePending());
    delete service;
    EXPECT_EQ(LuaEngine::peekInstance(), nullptr);
    zrtest::ScriptEngineTest::engine = nullptr;
}

TEST_F(ZRScriptTest, MapMarkerMethodsTakeFiveToNineArgumentsWithTheirDefaults) {
    stack->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    struct Call {
        const char* code;
        const char* passed;
    };
    // Left-out arguments become colour 149, icon 0, scale 1 and value 0. The colour is cut to
    // eight bits, so 405 arrives as 405 - 256 = 149, the same as the default. An id of 20000.9 is
    // cut to 20000, and a number is accepted as the name.
    const Call calls[] = {
        {"zs:AddMapMarker('m1', 20000, 4, 5, 'Boss')", "add m1 20000 4 5 Boss 149 0 1 0"},
        {"zs:AddMapMarker('m1', 20000, 4, 5, 'Boss', 405)", "add m1 20000 4 5 Boss 149 0 1 0"},
        {"zs:AddMapMarker('m1', 20001, -4, 5, 'Gate', 7, 3)", "add m1 20001 -4 5 Gate 7 3 1 0"},
        {"zs:AddMapMarker('m1', 20002, 4, 5, 'Shop', 7, 3, 0.5)", "add m1 20002 4 5 Shop 7 3 0.5 0"},
        {"zs:AddMapMarker('m1', 20003, 4, 5, 'Cart', 7, 3, 2, 4000000000)", "add m1 20003 4 5 Cart 7 3 2 4000000000"},
        // The id rule belongs to the marker store: a low id is passed on.
        {"zs:AddMapMarker('m1', 19999, 4, 5, 'Low')", "add m1 19999 4 5 Low 149 0 1 0"},
        {"zs:AddMapMarker('m1', 20000.9, 4, 5, 12)", "add m1 20000 4 5 12 149 0 1 0"},
        {"zs:DeleteMarker('m1', 20000)", "delete m1 20000"},
    };
    for (const Call& c : calls) {
        host.markers.clear();
        // Comparing the result with zs inside Lua checks on each row that the method returns its
        // receiver.
        run(std::string("r = tostring(") + c.code + " == zs)");
        EXPECT_EQ(text("r"), "true") << c.code;
        EXPECT_EQ(host.markers, std::vector<std::string>{c.passed}) << c.code;
    }

    struct Bad {
        const char* code;
        const char* message;
    };
    // The count message says "expecting 5" for too many arguments as well as for too few, although
    // up to nine are taken.
    const Bad bad[] = {
        {"zs:AddMapMarker('m1', 20000, 4, 5)", "ZRScript:AddMapMarker has wrong number of arguments: 4, was expecting 5 \n"},
        {"zs:AddMapMarker('m1', 20000, 4, 5, 'a', 1, 2, 3, 4, 5)",
         "ZRScript:AddMapMarker has wrong number of arguments: 10, was expecting 5 \n"},
        {"zs:AddMapMarker('m1', 'x', 4, 5, 'a')", "invalid arguments in function 'lua_ZR_ZRScript_AddMapMarker'"},
        {"zs:AddMapMarker('m1', 20000, 4, 5, 'a', 1, 2, 'big')",
         "invalid arguments in function 'lua_ZR_ZRScript_AddMapMarker'"},
        {"zs:AddMapMarker({}, 20000, 4, 5, 'a')", "invalid arguments in function 'lua_ZR_ZRScript_AddMapMarker'"},
        {"ZRScript.AddMapMarker('m1', 20000, 4, 5, 'a')", "invalid arguments in function 'lua_ZR_ZRScript_AddMapMarker'"},
        {"zs:DeleteMarker('m1')", "ZRScript:DeleteMarker has wrong number of arguments: 1, was expecting 2 \n"},
        {"zs:DeleteMarker('m1', {})", "invalid arguments in function 'lua_ZR_ZRScript_DeleteMarker'"},
    };
    host.markers.clear();
    for (const Bad& b : bad) {
        ASSERT_NE(luaL_dostring(L, b.code), 0) << b.code;
        EXPECT_NE(std::string(lua_tostring(L, -1)).find(b.message), std::string::npos) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    // A refused call must stop before the host; no partly read marker gets through.
    EXPECT_TRUE(host.markers.empty());

    // Without a host nothing is passed anywhere.
    ZRScript::SetHost(nullptr);
    run("zs:AddMapMarker('m1', 20000, 4, 5, 'Boss'); zs:DeleteMarker('m1', 20000)");
    EXPECT_TRUE(host.markers.empty());
}

TEST_F(ZRScriptTest, ScriptDialogsByDecimalIdAndBlockNamesFromLua) {
    // A bare reference-counted object is enough here, since the lookup passes the pointer on and
    // the test compares identities.
    struct Dialog : cocos2d::Ref {};
    Dialog small;
    Dialog largest;
    host.dialogs[7] = &small;
    host.dialogs[UINT64_MAX] = &largest;
    blocks.modules["主界面/背包"] = "BagModule";
    stack->pushObject(&script, "ZRScript");
    lua_setglobal(L, "zs");
    stack->pushObject(&small, "UIScriptDlgWnd");
    lua_setglobal(L, "small");
    stack->pushObject(&largest, "UIScriptDlgWnd");
    lua_setglobal(L, "largest");

    struct Case {
        const char* id;
        const char* expected;  // global the result must be, or "nil"
    };
    // The id travels as decimal text, because the largest one does not fit a Lua floating-point
    // number exactly. It must consist of digits alone: a sign, a space, a trailing letter or an
    // empty text finds nothing. Leading zeros are fine, and 18446744073709551616 is refused
    // instead of wrapping round to 0.
    const Case cases[] = {
        {"7", "small"},
        {"0007", "small"},
        {"18446744073709551615", "largest"},
        {"18446744073709551616", "nil"},  // one past the largest id
        {"99999999999999999999", "nil"},
        {"8", "nil"},
        {"", "nil"},
        {"-7", "nil"},
        {"7a", "nil"},
        {" 7", "nil"},
    };
    for (const Case& c : cases) {
        // rawequal compares identity without metamethods, so the result has to be the very value
        // pushed for that dialog earlier.
        const std::string code = std::string("d = zs:GetScriptDlgById('") + c.id + "'); r = d == nil and 'nil' or "
                                 "(rawequal(d, small) and 'small' or (rawequal(d, largest) and 'largest' or 'other'))";
        run(code);
        EXPECT_EQ(text("r"), c.expected) << c.id;
    }
    run("n = zs:GetBlockObjName('主界面/背包'); m = zs:GetBlockObjName('无')");
    EXPECT_EQ(text("n"), "BagModule");
    EXPECT_EQ(text("m"), "");

    // Without a host the lookup gives nil instead of failing.
    ZRScript::SetHost(nullptr);
    run("d = zs:GetScriptDlgById('7'); r = tostring(d)");
    EXPECT_EQ(text("r"), "nil");
}

TEST_F(ZRScriptTest, LuaConstructorBuildsFurtherServicesThatKeepTheProxy) {
    ZRService parent;
    stack->pushObject(&parent, "ZRService");
    lua_setglobal(L, "parent");
    // The fixture's own service has not claimed the console; the flag changes once Lua constructs
    // a service.
    ASSERT_FALSE(console.getProxyFlag());
    run("a = ZRScript:new(parent); b = ZRScript:new(nil); ta = tolua.type(a); tb = tolua.type(b)");
    EXPECT_EQ(text("ta"), "ZRScript");
    EXPECT_EQ(text("tb"), "ZRScript");
    // Both objects exist, but only the one given a parent is listed there; nil leaves the other
    // unlinked.
    ASSERT_EQ(parent.getChildren().size(), 1u);
    auto* adopted = static_cast<ZRScript*>(parent.getChildren()[0]);
    // The console's commands are taken over by a proxy that ignores them.
    EXPECT_TRUE(console.getProxyFlag());
    ASSERT_TRUE(console.getConnectedCallback() && console.getProxyCall());
    // Calls the proxy's callbacks directly; neither may write a line to the console.
    console.getConnectedCallback()();
    console.getProxyCall()("relua", "1");
    EXPECT_TRUE(console.lines.empty());
    EXPECT_NE(adopted->GetDragAgent(), nullptr);
    // Both went to the pool (made with new); the linked one is kept while
    // its parent lists it, the other goes with the pool and must not take
    // the proxy from the others. The script holds nothing to give back.
    drain();
    ASSERT_EQ(adopted->getReferenceCount(), 1u);
    lua_getglobal(L, "a");
    // False means that Lua held no counted reference of its own, and the count below stays at 1.
    EXPECT_FALSE(toluafix_script_release(L, toluafix_to_object(L, -1)));
    lua_settop(L, 0);
    ASSERT_EQ(adopted->getReferenceCount(), 1u);
    EXPECT_NE(EventToLuaTrans::getInstance()->getTransProxyCall(), nullptr);
    // Gives up the last reference. The proxy call must survive the end of the service that was
    // built from Lua.
    adopted->release();
    EXPECT_NE(EventToLuaTrans::getInstance()->getTransProxyCall(), nullptr);

    ASSERT_NE(luaL_dostring(L, "ZRScript:new(5)"), 0);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("invalid arguments in function 'lua_ZR_ZRScript_constructor'"),
              std::string::npos);
    lua_settop(L, 0);
}

}  // namespace

TEST_F(ZRScriptTest, CallsWithABooleanOrWithoutArguments) {
    // select('#', ...) counts nil arguments too, so a count of 0 proves that nothing was passed,
    // not even a nil.
    run("count = 0; function flag(v) seenFlag = tostring(v) end; function tick(...) count = count + 1; args = select('#', ...) end");
    EXPECT_TRUE(ZRScript::callLuaFunctionBool("flag", false));
    EXPECT_EQ(text("seenFlag"), "false");
    EXPECT_TRUE(ZRScript::callLuaFunctionNoArgs("tick"));
    EXPECT_EQ(number("count"), 1);
    EXPECT_EQ(number("args"), 0);
    log.clear();
    // The variant without arguments reports a missing function with the same log line as the
    // template.
    EXPECT_FALSE(ZRScript::callLuaFunctionNoArgs("OnTeamQuitEnsureCB"));
    EXPECT_TRUE(log.contains("====================>callLuaFunction  Error : not global func: OnTeamQuitEnsureCB"));
}

TEST_F(ZRScriptTest, CallsWithAnIntegerOrAText) {
    // Checks that a negative integer and a UTF-8 text reach the script unchanged, and that a
    // missing function is answered with false and logged.
    run("function seeInt(v) seenInt = math.type and math.type(v) or type(v); seenValue = v end;"
        "function seeText(v) seenText = v end");
    EXPECT_TRUE(ZRScript::callLuaFunctionWithInt("seeInt", -42));
    EXPECT_EQ(number("seenValue"), -42);
    EXPECT_TRUE(ZRScript::callLuaFunctionWithString("seeText", "兑换商店"));
    EXPECT_EQ(text("seenText"), "兑换商店");
    log.clear();
    EXPECT_FALSE(ZRScript::callLuaFunctionWithInt("OnAuctionMissing", 1));
    EXPECT_TRUE(log.contains("====================>callLuaFunction  Error : not global func: OnAuctionMissing"));
}

TEST_F(ZRScriptTest, CallsWithAnObjectAndAText) {
    run("function seeLine(o, t) seenLine = t; seenArgs = (o == nil) and 'nil' or type(o) end");
    // A null object still takes its place as the first argument, so the text arrives as the
    // second.
    EXPECT_TRUE(ZRScript::callLuaFunctionWithObject("seeLine", static_cast<cocos2d::Ref*>(nullptr), std::string("行会聊天")));
    EXPECT_EQ(text("seenLine"), "行会聊天");
    log.clear();
    EXPECT_FALSE(ZRScript::callLuaFunctionWithObject("OnGuildChatMissing", static_cast<cocos2d::Ref*>(nullptr),
                                                     std::string("x")));
    EXPECT_TRUE(log.contains("====================>callLuaFunction  Error : not global func: OnGuildChatMissing"));
}
