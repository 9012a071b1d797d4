/*
 * Runs Lua's own require against files in a temporary folder and checks which file the module
 * searcher picks, under which chunk name, and what it logs on failure. The fixture points the file
 * utilities at that folder and clears the script data hook, so a test that wants packed files sets
 * the hook itself. Search paths, hook and path cache are process-wide, which is why TearDown puts
 * them back. The files return text, often their own chunk name, so one string comparison shows
 * what was loaded.
 */
#include "script/LuaLoader.h"

#include "core/ZRFile.h"
#include "engine/CCData.h"
#include "engine/CCFileUtils.h"
#include "script/ScriptTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

namespace {

using namespace cocos2d;
using zrtest::LogCapture;
using zrtest::TempDir;

class LuaLoaderTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        ScriptEngineTest::SetUp();
        savedPaths = FileUtils::getInstance()->getOriginalSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir.path() + "/"});
        SetScriptDataHook(nullptr);
        // The chunk name of the calling chunk (scripts have no debug.getinfo).
        lua_pushcfunction(L, [](lua_State* S) -> int {
            // Level 0 is this C function itself, so level 1 is the chunk that called it.
            lua_Debug ar;
            if (lua_getstack(S, 1, &ar) == 0 || lua_getinfo(S, "S", &ar) == 0) return 0;
            lua_pushstring(S, ar.source);
            return 1;
        });
        lua_setglobal(L, "chunk_source");
    }
    void TearDown() override {
        SetScriptDataHook(nullptr);
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        ScriptEngineTest::TearDown();
    }
    void setPath(const std::string& path) {
        lua_getglobal(L, "package");
        lua_pushstring(L, path.c_str());
        lua_setfield(L, -2, "path");
        lua_settop(L, 0);
    }
    // require(name) as a text result, or "ERR:" + message.
    std::string require(const std::string& name) {
        lua_getglobal(L, "require");
        lua_pushstring(L, name.c_str());
        std::string out;
        if (lua_pcall(L, 1, 1, 0) != 0)
            out = std::string("ERR:") + lua_tostring(L, -1);
        else
            out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not text>";
        lua_settop(L, 0);
        return out;
    }

    TempDir dir;
    std::vector<std::string> savedPaths;
};

TEST_F(LuaLoaderTest, DottedNamesAndTheLuaSuffixFindTheSameFile) {
    // The result goes through a local because "return chunk_source()" would be a tail call, which
    // drops the calling chunk's frame before its source is read.
    dir.write("a/b/c.lua", "local s = chunk_source() return s");
    setPath(dir.path() + "/?.lua");
    EXPECT_EQ(require("a.b.c"), dir.path() + "/a/b/c.lua");
    run("package.loaded['a.b.c.lua'] = nil");
    EXPECT_EQ(require("a.b.c.lua"), dir.path() + "/a/b/c.lua");
}

TEST_F(LuaLoaderTest, DotSlashEntriesGiveNamesWithoutThePrefix) {
    dir.write("mod/x.lua", "local s = chunk_source() return s");
    setPath("nothing/here/?.lua;./?.lua;./never/?.lua");
    // Found through the file utilities' search path; the chunk name is the
    // entry without "./".
    EXPECT_EQ(require("mod.x"), "mod/x.lua");
}

TEST_F(LuaLoaderTest, EntriesWithoutTheSuffixAndPatternsWithSeveralMarks) {
    dir.write("twice/twice.lua", "return 'double'");
    // Both marks are replaced, which gives twice/twice, and the missing suffix is added:
    // twice/twice.lua.
    setPath("?/?");
    EXPECT_EQ(require("twice"), "double");
    dir.write("plain_entry", "return 'bare'");
    // An entry without a mark names the same file for every module. plain_entry.lua is tried
    // first, then the bare plain_entry.
    setPath("plain_entry");
    EXPECT_EQ(require("anything"), "bare");
}

TEST_F(LuaLoaderTest, PlainFileWinsOverItsPackedForm) {
    SetScriptDataHook(ReadScriptDataHook);
    dir.mkdir("p");
    const std::string packedSource = "return 'packed'";
    // The packed form is saved under the plain name's path, while p/m.lua itself does not exist
    // yet, so the first require has to fall back to it.
    ASSERT_TRUE(ZRFile::SaveZrc(dir.file("p/m.lua"), reinterpret_cast<const uint8_t*>(packedSource.data()),
                                packedSource.size()));
    setPath("?.lua");
    EXPECT_EQ(require("p.m"), "packed");
    dir.write("p/m.lua", "return chunk_source() .. ' plain'");
    // require would answer from package.loaded without searching again, and the file utilities may
    // remember earlier lookups. Both are cleared so that the new plain file is seen.
    run("package.loaded['p.m'] = nil");
    FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(require("p.m"), "p/m.lua plain");

    // runScriptFile reads through the same hook, packed form included.
    const std::string onlyPacked = "ran_packed = 5";
    ASSERT_TRUE(ZRFile::SaveZrc(dir.file("only.lua"), reinterpret_cast<const uint8_t*>(onlyPacked.data()),
                                onlyPacked.size()));
    EXPECT_EQ(stack->runScriptFile("only.lua"), 0);
    EXPECT_EQ(number("ran_packed"), 5);
}

TEST_F(LuaLoaderTest, MissingModuleIsLoggedAndPopupSwitchRestored) {
    // Both entries lead to the same folder, but the log carries the last name tried, which comes
    // from the second one.
    setPath("./?.lua;" + dir.path() + "/?.lua");
    // Runs with both settings, since a loader that just switched the popup on or off at the end
    // would pass with one of them.
    for (bool popup : {true, false}) {
        FileUtils::getInstance()->setPopupNotify(popup);
        LogCapture log;
        const std::string r = require("no.such");
        // rfind with position 0 matches at the start alone, so this is a prefix test.
        EXPECT_EQ(r.rfind("ERR:", 0), 0u) << r;
        EXPECT_NE(r.find("no.such"), std::string::npos);
        // The last name tried: the entry itself, after its ".lua" form.
        EXPECT_TRUE(log.contains("cocos2d/cocos/scripting/lua-bindings/manual/Cocos2dxLuaLoader(166): "
                                 "ZR>>FILEPATH>> 加载LUA文件(" +
                                 dir.path() + "/no/such)失败！"));
        EXPECT_EQ(FileUtils::getInstance()->isPopupNotify(), popup);
    }
    dir.write("ok.lua", "return 'fine'");
    FileUtils::getInstance()->setPopupNotify(true);
    EXPECT_EQ(require("ok"), "fine");
    EXPECT_TRUE(FileUtils::getInstance()->isPopupNotify());
}

TEST_F(LuaLoaderTest, BrokenFileComesBackAsItsErrorText) {
    dir.write("bad.lua", "return = 1");
    setPath(dir.path() + "/?.lua");
    // The file is found but does not compile. The searcher returns the error text as its result,
    // and require puts it into its own message, which is why the file name shows up there.
    const std::string r = require("bad");
    EXPECT_EQ(r.rfind("ERR:", 0), 0u);
    EXPECT_NE(r.find("bad.lua"), std::string::npos);
}

TEST_F(LuaLoaderTest, ReadScriptDataHookReportsOnlyWhenAsked) {
    Data data;
    LogCapture log;
    EXPECT_FALSE(ReadScriptDataHook(dir.file("none.lua").c_str(), &data, false));
    EXPECT_EQ(log.size(), 0u);
    // The logged name ends in .zrc: after the plain file is found missing, the packed sibling is
    // the one reported.
    EXPECT_FALSE(ReadScriptDataHook(dir.file("none.lua").c_str(), &data, true));
    EXPECT_TRUE(log.contains("none.zrc"));
    dir.write("some.lua", "x");
    EXPECT_TRUE(ReadScriptDataHook(dir.file("some.lua").c_str(), &data, true));
    EXPECT_EQ(data.getSize(), 1);
}

}  // namespace
