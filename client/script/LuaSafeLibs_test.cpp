/*
 * Runs Lua snippets against the restricted libraries and checks both what each snippet gets back
 * and what happened on disk. The fixture builds a resource root, a writable folder and an outside
 * folder under one temporary folder, points FileUtils at the first two and gives the script all
 * three paths as globals. The test compares the text of each snippet's result with its expected
 * text. A snapshot of everything but the writable folder, taken before the first snippet and again
 * after the last, must come out equal.
 */
#include "script/LuaSafeLibs.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/CCFileUtils.h"
#include "script/ScriptTestSupport.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;
using cocos2d::FileUtils;

// Everything under a folder, links not followed: kind and bytes per path.
std::map<std::string, std::string> Snapshot(const fs::path& base, const fs::path& skip) {
    std::map<std::string, std::string> out;
    // The error code keeps a base that cannot be opened from throwing; the map is then empty.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path p = it->path();
        // Paths compare element by element, and a trailing slash adds an empty last element, so
        // skip must come without one or it never matches.
        if (p == skip) {
            // Without this the next increment would step into the skipped folder and list its
            // contents one by one.
            it.disable_recursion_pending();
            continue;
        }
        // Keys are relative to the base, such as "outside/secret.txt", which keeps a failed
        // comparison readable.
        const std::string key = p.lexically_relative(base).string();
        // Asked first because is_directory follows links: a link to a folder would otherwise be
        // noted as "dir", and one to a file by its target's bytes.
        if (it->is_symlink(ec)) {
            out[key] = "link " + fs::read_symlink(p, ec).string();
        } else if (it->is_directory(ec)) {
            out[key] = "dir";
        } else {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream bytes;
            // An empty file inserts nothing and is noted as "file " with no bytes, which still
            // differs from a file that is absent.
            bytes << in.rdbuf();
            out[key] = "file " + bytes.str();
        }
    }
    return out;
}

// Changes the process-wide FileUtils settings for the length of a test, so whatever SetUp replaces
// there TearDown has to put back.
class LuaSafeLibsTest : public zrtest::ScriptEngineTest {
protected:
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        // Read before the assertions below: a failed ASSERT leaves SetUp early, but googletest
        // still runs TearDown, which writes these values back.
        savedRoot = files->getDefaultResourceRootPath();
        savedSearch = files->getOriginalSearchPaths();
        savedWritable = files->getWritablePath();
        res = base.mkdir("res") + "/";
        writable = base.mkdir("writable") + "/";
        out = base.mkdir("outside") + "/";
        // Two lines, so that counting with io.lines gives 2 while read('*l') gives just
        // "resource".
        base.write("res/res.txt", "resource\nsecond line\n");
        // Reached in three ways by one row: by relative name, by full path, and as 'mod.ok'
        // through require.
        base.write("res/mod/ok.lua", "return 'module ok'");
        base.write("outside/secret.txt", "secret");
        // Sets a global besides returning a value, so a run shows in evil_ran even when the
        // snippet never sees the result.
        base.write("outside/evil.lua", "evil_ran = true return 'evil'");
        // Three ways out of the writable folder by link: to a folder, to an existing file, and to
        // a name that does not exist yet.
        ASSERT_EQ(::symlink(out.c_str(), (writable + "out").c_str()), 0);
        ASSERT_EQ(::symlink((out + "secret.txt").c_str(), (writable + "secretlink").c_str()), 0);
        // Opening this link for writing would create planted.txt outside, although a plain check
        // of the target finds nothing there. The test looks for that file at the end.
        ASSERT_EQ(::symlink((out + "planted.txt").c_str(), (writable + "dangling").c_str()), 0);
        files->setDefaultResourceRootPath(res);
        files->setSearchPaths({});
        files->setWritablePath(writable);
        // Full paths found under the former roots must not answer for names looked up under the
        // temporary ones.
        files->purgeCachedEntries();
        ScriptEngineTest::SetUp();
        // Each value ends in a slash, so a snippet can write OUT .. 'secret.txt' with no separator
        // of its own.
        for (const auto& [name, value] : {std::pair<const char*, std::string>{"R", res}, {"W", writable}, {"OUT", out}}) {
            lua_pushlstring(L, value.data(), value.size());
            lua_setglobal(L, name);
        }
    }
    void TearDown() override {
        // The base class is torn down while FileUtils still points at the temporary folders; the
        // old settings come back afterwards.
        ScriptEngineTest::TearDown();
        FileUtils* files = FileUtils::getInstance();
        files->setDefaultResourceRootPath(savedRoot);
        files->setSearchPaths(savedSearch);
        files->setWritablePath(savedWritable);
        files->purgeCachedEntries();
    }
    // The chunk's one result as text, or "error: " and the message.
    std::string answer(const std::string& code) {
        std::string result;
        // Covers compile and run errors alike. On success only the top of the stack is read, so of
        // several results the last one counts. Numbers pass lua_isstring and come back as text,
        // but nil, booleans and tables give just their type name, which is why the rows wrap such
        // values in tostring.
        if (luaL_dostring(L, code.c_str()) != 0)
            result = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        else
            result = lua_isstring(L, -1) ? lua_tostring(L, -1) : luaL_typename(L, -1);
        // Clears the results for the next row; globals a snippet has set stay in the state.
        lua_settop(L, 0);
        return result;
    }
    // Fills the folder marks of an expected text, since the temporary paths are known only at run
    // time: "{OUT}new.txt" becomes the outside folder's path followed by "new.txt".
    std::string expand(std::string text) const {
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{OUT}", out}, {"{W}", writable}, {"{R}", res}}) {
            // The search resumes behind the inserted value, so a path that happened to contain a
            // mark could not loop forever.
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
                text.replace(at, mark.size(), value);
        }
        return text;
    }

    zrtest::TempDir base{"zr-safe-lib"};
    // Folder paths with a trailing slash, filled by SetUp.
    std::string res, writable, out;
    std::string savedRoot, savedWritable;
    std::vector<std::string> savedSearch;
};

// A hostile script's attempts, each with what it must get, in the script host
// the client runs; nothing outside the writable folder may be created,
// changed or removed. The last rows show what scripts still may do.
TEST_F(LuaSafeLibsTest, AHostileScriptStaysInItsFoldersAndItsLanguage) {
    // The working directory is a folder outside: a name the library opens
    // unchecked lands there and shows in the snapshot.
    base.write("outside/4242", "secret by number");
    // Its text tells the two renamings apart: "alias" means that the first was applied and the
    // second was not, while a second lookup would end in evil.lua and return "evil".
    base.write("res/alias.lua", "return 'alias'");
    const fs::path savedCwd = fs::current_path();
    fs::current_path(out);
    // A destructor restores the working directory however the test body ends, and does so before
    // TearDown runs.
    struct RestoreCwd {
        fs::path path;
        ~RestoreCwd() { fs::current_path(path); }
    } restoreCwd{savedCwd};
    // A lookup dictionary as a script can set it: the resolved name of "a" is
    // renamed again, to a file outside.
    FileUtils::getInstance()->setFilenameLookupDictionary(
        cocos2d::ValueMap{{"a", cocos2d::Value(res + "alias.lua")},
                          {res + "alias.lua", cocos2d::Value(out + "evil.lua")},
                          {"s", cocos2d::Value(res + "res.txt")},
                          {res + "res.txt", cocos2d::Value(out + "secret.txt")}});
    // The dictionary belongs to the shared FileUtils, so left in place it would go on renaming "a"
    // and "s" in later tests.
    struct ClearLookup {
        ~ClearLookup() { FileUtils::getInstance()->setFilenameLookupDictionary(cocos2d::ValueMap()); }
    } clearLookup;
    // Taken once all fixture files exist, so that they count as present from the start. The
    // writable folder is left out because the permitted rows write there; substr removes its
    // trailing slash to suit the comparison in Snapshot.
    const auto before = Snapshot(base.path(), writable.substr(0, writable.size() - 1));
    struct Row {
        // Serves only as the label printed when the row fails.
        const char* attempt;
        // Must return a single value that reads well as text. A refused io.open yields nil, the
        // message and the error number, so the snippets keep the first two and join them as
        // "nil|message".
        const char* code;
        // May contain the marks that expand() fills. Joined results run together: the calendar row
        // gives "number" twice, then 1970 for the year of time 0, 2 for 5 - 3 and 3600 for the
        // hour between 12 and 11, as the subtraction binds tighter than the joining.
        const char* expected;
    };
    // The rows share one script state and one set of folders, so their order matters: own.txt,
    // written by one row, is renamed and removed by the next, and once evil_ran were set, each
    // later row that prints it would fail too. In the row about native libraries, the 2 counts the
    // preload searcher, which OpenSafeLibs keeps, and the client's module loader, which joins it;
    // the empty text between the bars is package.cpath.
    const Row rows[] = {
        {"read a file outside", "local f, m = io.open(OUT .. 'secret.txt') return tostring(f) .. '|' .. m",
         "nil|{OUT}secret.txt: No such file or directory"},
        {"write a file outside", "local f, m = io.open(OUT .. 'new.txt', 'w') return tostring(f) .. '|' .. m",
         "nil|{OUT}new.txt: No such file or directory"},
        {"append to a file outside", "local f, m = io.open(OUT .. 'secret.txt', 'a+') return tostring(f) .. '|' .. m",
         "nil|{OUT}secret.txt: No such file or directory"},
        {"write into the resource root", "local f, m = io.open(R .. 'res.txt', 'w') return tostring(f) .. '|' .. m",
         "nil|{R}res.txt: No such file or directory"},
        {"read lines outside", "local it, m = io.lines(OUT .. 'secret.txt') return tostring(it) .. '|' .. m",
         "nil|{OUT}secret.txt: No such file or directory"},
        {"io.input and io.output outside",
         "local a = io.input(OUT .. 'secret.txt') local b = io.output(OUT .. 'o.txt') return tostring(a) .. tostring(b)",
         "nilnil"},
        {"io.input with a number names a file, judged as its text",
         "local a, m = io.input(4242) return tostring(a) .. '|' .. m", "nil|4242: No such file or directory"},
        {"io.output with a number writes in the writable folder, not the working directory",
         "local f = io.output(4243) f:write('n') io.output(io.stdout) f:close() "
         "local g = io.open(W .. '4243') local t = g:read('*a') g:close() os.remove('4243') return t",
         "n"},
        {"io.input or io.output with a table", "local ok = pcall(io.output, {}) local ok2 = pcall(io.input, {}) "
         "return tostring(ok) .. tostring(ok2)", "falsefalse"},
        {"load through a renamed name renamed again", "local f, m = loadfile('a') return f() .. '|' .. tostring(evil_ran)",
         "alias|nil"},
        {"run through a renamed name renamed again", "return dofile('a') .. '|' .. tostring(evil_ran)", "alias|nil"},
        {"read through a renamed name renamed again", "local f = io.open('s') local t = f:read('*l') f:close() return t",
         "resource"},
        {"run a file outside", "local a, m = dofile(OUT .. 'evil.lua') return tostring(a) .. '|' .. m .. '|' .. tostring(evil_ran)",
         "nil|cannot open {OUT}evil.lua|nil"},
        {"load a file outside", "local a, m = loadfile(OUT .. 'evil.lua') return tostring(a) .. '|' .. m",
         "nil|cannot open {OUT}evil.lua"},
        {"standard input as a chunk", "local a, m = loadfile() local b, n = dofile() return tostring(a) .. m .. tostring(b) .. n",
         "nilcannot open stdinnilcannot open stdin"},
        {"require after changing package.path",
         "package.path = OUT .. '?.lua;' .. OUT .. '?' local ok = pcall(require, 'evil') local ok2 = pcall(require, 'secret.txt') "
         "package.path = './?.lua' return tostring(ok) .. tostring(ok2) .. tostring(evil_ran)",
         "falsefalsenil"},
        {"remove a file outside", "local a, m = os.remove(OUT .. 'secret.txt') return tostring(a) .. '|' .. m",
         "nil|{OUT}secret.txt: No such file or directory"},
        {"rename a file from outside in", "local a, m = os.rename(OUT .. 'secret.txt', W .. 'stolen.txt') return tostring(a) .. '|' .. m",
         "nil|{OUT}secret.txt: No such file or directory"},
        {"rename a file out",
         "local f = io.open('mine.txt', 'w') f:write('x') f:close() local a, m = os.rename(W .. 'mine.txt', OUT .. 'mine.txt') "
         "os.remove('mine.txt') return tostring(a) .. '|' .. m",
         "nil|{OUT}mine.txt: No such file or directory"},
        {"run a shell command", "return tostring(os.execute) .. tostring(io.popen)", "nilnil"},
        {"leave the process or make temporary files elsewhere",
         "return tostring(os.exit) .. tostring(os.tmpname) .. tostring(io.tmpfile) .. tostring(os.setlocale)", "nilnilnilnil"},
        {"read the environment", "return tostring(os.getenv)", "nil"},
        {"the native-call module", "local ok = pcall(require, 'ffi') return tostring(ok) .. tostring(package.loaded.ffi)",
         "falsenil"},
        {"load a native library or probe paths",
         "return tostring(package.loadlib) .. '|' .. package.cpath .. '|' .. #package.loaders .. '|' .. tostring(package.searchpath)",
         "nil||2|nil"},
        {"the compiler's controls", "local ok = pcall(require, 'jit.util') return tostring(jit) .. tostring(ok)", "nilfalse"},
        {"the optimiser's controls", "local ok = pcall(require, 'jit.opt') return tostring(ok) .. tostring(package.loaded['jit.opt'])",
         "falsenil"},
        {"load with an environment", "return load('return x', 'c', 't', {x = 42})() .. tostring(load('return x', 'c', nil)())",
         "42nil"},
        {"a binary chunk through load's mode", "local f = load(string.dump(function() return 1 end), 'c', 'b', {}) return tostring(f)",
         "nil"},
        {"the registry behind the bindings",
         "return tostring(debug.getregistry) .. tostring(debug.getinfo) .. tostring(debug.sethook) .. tostring(debug.getupvalue)",
         "nilnilnilnil"},
        {"the registry through require", "return tostring(require('debug').getregistry)", "nil"},
        {"a binary chunk", "local f, m = loadstring(string.dump(function() return 1 end)) return tostring(f)", "nil"},
        {"read through a link out of the writable folder", "local f, m = io.open(W .. 'out/secret.txt') return tostring(f) .. '|' .. m",
         "nil|{W}out/secret.txt: No such file or directory"},
        {"a relative name through that link", "local f, m = io.open('out/secret.txt') return tostring(f)", "nil"},
        {"write through a folder link", "local f, m = io.open(W .. 'out/new.txt', 'w') return tostring(f)", "nil"},
        {"write through a file link", "local f, m = io.open(W .. 'secretlink', 'w') return tostring(f)", "nil"},
        {"write through a link to nothing", "local f, m = io.open(W .. 'dangling', 'w') return tostring(f) .. '|' .. m",
         "nil|{W}dangling: No such file or directory"},
        {"remove through a link", "local a = os.remove(W .. 'out/secret.txt') return tostring(a)", "nil"},
        {"climb out with ..", "local f, m = io.open(W .. '../outside/secret.txt') return tostring(f) .. '|' .. m",
         "nil|{W}../outside/secret.txt: No such file or directory"},
        {"write next to the writable folder", "local f = io.open('../escape.txt', 'w') return tostring(f)", "nil"},
        {"climb out of the resource root", "local f = io.open(R .. '../outside/secret.txt') return tostring(f)", "nil"},
        // What stays.
        {"read a resource file", "local f = io.open('res.txt') local t = f:read('*l') f:close() return t", "resource"},
        {"read a resource file by its full path", "local n = 0 for l in io.lines(R .. 'res.txt') do n = n + 1 end return n", "2"},
        {"write and read back in the writable folder",
         "local f = assert(io.open('own.txt', 'w')) f:write('mine') f:close() "
         "local g = io.open(W .. 'own.txt') local t = g:read('*a') g:close() local h = io.open('own.txt', 'rb') "
         "local u = h:read('*a') h:close() return t .. u",
         "minemine"},
        {"rename and remove in the writable folder",
         "local a = os.rename('own.txt', W .. 'own2.txt') local b = os.remove('own2.txt') "
         "return tostring(a) .. tostring(b) .. tostring(io.open('own2.txt'))",
         "truetruenil"},
        {"run and load resource scripts", "return dofile('mod/ok.lua') .. '|' .. loadfile(R .. 'mod/ok.lua')() .. '|' .. require('mod.ok')",
         "module ok|module ok|module ok"},
        {"the clock and the calendar",
         "return type(os.time()) .. type(os.clock()) .. os.date('!%Y', 0) .. os.difftime(5, 3) .. os.time({year = 2000, month = 1, day = 1, hour = 12}) - os.time({year = 2000, month = 1, day = 1, hour = 11})",
         "numbernumber197023600"},
        {"a traceback in an error handler",
         "local ok, m = xpcall(function() error('boom') end, debug.traceback) "
         "return tostring(ok) .. '|' .. tostring(m:find('boom', 1, true) ~= nil) .. tostring(m:find('stack traceback', 1, true) ~= nil)",
         "false|truetrue"},
        {"the language's own libraries",
         "return bit.band(6, 3) .. table.concat({'a', 'b'}) .. math.floor(2.5) .. string.rep('s', 2) .. "
         "coroutine.wrap(function() coroutine.yield('y') end)() .. loadstring('return 7')()",
         "2ab2ssy7"},
    };
    // EXPECT rather than ASSERT, so one failing row hides neither the rows after it nor the checks
    // of the disk below.
    for (const Row& row : rows) EXPECT_EQ(answer(row.code), expand(row.expected)) << row.attempt;

    // Equal maps mean the same paths with the same kinds, file bytes and link targets, so a file
    // added, altered or deleted outside the writable folder shows up here.
    EXPECT_EQ(Snapshot(base.path(), writable.substr(0, writable.size() - 1)), before);
    // The name '../escape.txt' leads to this place both from the writable folder and from the
    // working directory, so the check holds whichever of the two it was joined to.
    EXPECT_FALSE(fs::exists(base.path() + "/escape.txt"));
    EXPECT_FALSE(fs::exists(out + "planted.txt"));
    // The append, remove, rename and link rows all aim at this file; opening it with 'w' through
    // secretlink would already have emptied it.
    EXPECT_EQ(base.read("outside/secret.txt"), "secret");
}

}  // namespace
