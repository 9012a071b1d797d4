// Script cases for the engine services' wrappers (cc.FileUtils, cc.Properties,
// cc.UserDefault, cc.Scheduler, cc.Timer, cc.Touch, cc.AsyncTaskPool,
// cc.Application, cc.Device, cc.Component): each row is a chunk and the text its
// "return" gives (or "error: ..."). The rows expect the globals
// EngineServiceCaseFiles sets: fu (the file utilities), W (the writable
// folder, ending with '/'), R (the resource root, ending with '/'), OUT (a
// folder outside every root, ending with '/'), and those EngineServiceFileState
// sets: ud (the key-value store) and props (a properties tree).
#pragma once

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <memory>
#include <typeinfo>

#include "lua.hpp"
#include "bindings/EngineCoreBindingCases.h"
#include "bindings/runtime/LuaBindingRuntime.h"
#include "engine/CCApplication.h"
#include "engine/CCAsyncTaskPool.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/CCTexture2D.h"
#include "engine/CCProperties.h"
#include "engine/CCTimer.h"
#include "engine/CCUserDefault.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "testing/TempDir.h"

namespace enginecases {

struct EngineServiceCase {
    const char* code;
    const char* expected;
};

// Saves what the cases (and the sweep) change in the file utilities and puts
// it back, after the asynchronous forms have finished.
// Also sets the globals ud (the store, read from the writable folder) and
// props (a properties tree of its own).
class EngineServiceFileState {
public:
    explicit EngineServiceFileState(lua_State* L) : files_(cocos2d::FileUtils::getInstance()) {
        root_ = files_->getDefaultResourceRootPath();
        searchPaths_ = files_->getOriginalSearchPaths();
        orders_ = files_->getSearchResolutionsOrder();
        writable_ = files_->getWritablePath();
        cocos2d::UserDefault::destroyInstance();
        cocos2d::UserDefault* store = cocos2d::UserDefault::getInstance();
        BindPushPlain(L, store, typeid(*store).name(), "cc.UserDefault");
        lua_setglobal(L, "ud");
        // The store as it is now (destroyInstance may have replaced it).
        lua_pushcfunction(L, [](lua_State* S) -> int {
            cocos2d::UserDefault* now = cocos2d::UserDefault::getInstance();
            BindPushPlain(S, now, typeid(*now).name(), "cc.UserDefault");
            return 1;
        });
        lua_setglobal(L, "engineUserDefault");
        static const char kText[] =
            "material base\n{\n $tint = #ff0000\n colour = $tint\n depth = 2.5\n count = 7\n pos = 1, 2\n"
            " visible = true\n technique first\n {\n pass one { blend = true }\n }\n}\nmaterial red : base { }\n";
        props_.reset(cocos2d::Properties::createFromText(kText, sizeof kText - 1));
        BindPushPlain(L, props_->getNamespace("base"), typeid(cocos2d::Properties).name(), "cc.Properties");
        lua_setglobal(L, "props");
        timer_ = new cocos2d::Timer([this](float) { ++timerRuns_; });
        cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(timer_, "cc.Timer");
        lua_setglobal(L, "timer");
        lua_pushcfunction(L, [](lua_State*) -> int {
            WaitForFileTasks();
            return 0;
        });
        lua_setglobal(L, "waitFileTasks");
        // The application object (one of the test's own when none runs).
        struct EngineCaseApp : cocos2d::Application {
            bool applicationDidFinishLaunching() override { return true; }
        };
        if (cocos2d::Application::getInstance() == nullptr) app_.reset(new EngineCaseApp());
        cocos2d::Application* app = cocos2d::Application::getInstance();
        BindPushPlain(L, app, typeid(*app).name(), "cc.Application");
        lua_setglobal(L, "app");
    }
    ~EngineServiceFileState() {
        timer_->release();
        WaitForFileTasks();
        cocos2d::UserDefault::destroyInstance();
        files_->setFilenameLookupDictionary(cocos2d::ValueMap());
        files_->setSearchResolutionsOrder(orders_);
        files_->setDefaultResourceRootPath(root_);
        files_->setSearchPaths(searchPaths_);
        files_->setWritablePath(writable_);
        files_->setPopupNotify(true);
    }
    EngineServiceFileState(const EngineServiceFileState&) = delete;
    EngineServiceFileState& operator=(const EngineServiceFileState&) = delete;

    // The asynchronous forms run on the IO worker: wait until it is idle.
    static void WaitForFileTasks() {
        for (int i = 0; i < 5000 && cocos2d::AsyncTaskPool::getInstance()->pendingTasks() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    cocos2d::FileUtils* files_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> orders_;
    std::string writable_;
    std::unique_ptr<cocos2d::Properties> props_;
    cocos2d::Timer* timer_ = nullptr;
    std::unique_ptr<cocos2d::Application> app_;

public:
    int timerRuns_ = 0;  // runs of the timer's callback
};

// The folders of the cases: a resource root with a few files, a folder
// outside every root with a secret, and a link from the writable folder out.
class EngineServiceCaseFiles {
public:
    EngineServiceCaseFiles(cocos2d::LuaStack* stack, const std::string& writable)
        : state_(stack->getLuaState()), writable_(writable) {
        res_.write("a.txt", "alpha");
        res_.write("sub/b.txt", "beta");
        res_.mkdir("front");
        res_.write("hd/a.txt", "hd alpha");
        res_.write("lookup.plist",
                   "<plist><dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>"
                   "<key>filenames</key><dict><key>old.png</key><string>sub/b.txt</string></dict></dict></plist>");
        res_.write("list.plist", "<plist><array><string>x</string><integer>2</integer></array></plist>");
        outside_.write("secret.txt", "secret");
        // A map and a component script on both sides of the rule.
        static const char kMap[] = "<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\"/>";
        outside_.write("m.tmx", kMap);
        res_.write("hd/m.tmx", kMap);
        outside_.write("c.lua", "component_ran = 'outside' return {}");
        // A tile atlas: a 1 x 1 red tile and a one-cell TGA map, on both sides.
        const std::string tga("\0\0\2\0\0\0\0\0\0\0\0\0\1\0\1\0\x18\0\0\0\xff", 21);
        outside_.write("m.tga", tga);
        res_.write("hd/m.tga", tga);
        auto* tile = new cocos2d::Image();
        const unsigned char red[4] = {255, 0, 0, 255};
        if (tile->initWithRawData(red, 4, 1, 1)) {
            tile->saveToFile(outside_.file("t.png"));
            tile->saveToFile(res_.file("hd/t.png"));
        }
        tile->release();
        res_.write("hd/c.lua", "component_ran = 'inside' return {}");
        // What the other readers would take from outside: a tileset a map
        // names, a sprite sheet, a TrueType font (the system one, copied).
        outside_.write("ext.tsx",
                       "<tileset name=\"t\" tilewidth=\"2\" tileheight=\"2\"><tile id=\"0\"><properties>"
                       "<property name=\"secret\" value=\"s3cret\"/></properties></tile></tileset>");
        static const char kSheet[] =
            "<plist><dict><key>frames</key><dict><key>%s</key><dict><key>x</key><integer>0</integer><key>y</key>"
            "<integer>0</integer><key>width</key><integer>1</integer><key>height</key><integer>1</integer></dict>"
            "</dict></dict></plist>";
        char sheet[sizeof kSheet + 32];
        std::snprintf(sheet, sizeof sheet, kSheet, "stolen.png");
        outside_.write("f.plist", sheet);
        std::snprintf(sheet, sizeof sheet, kSheet, "inside.png");
        res_.write("hd/f.plist", sheet);
        const cocos2d::Data font =
            cocos2d::FileUtils::getInstance()->getDataFromFile(cocos2d::Label::findSystemFontFile(""));
        if (!font.isNull())
            outside_.write("f.ttf", std::string(reinterpret_cast<const char*>(font.getBytes()),
                                                static_cast<size_t>(font.getSize())));
        (void)::symlink(outside_.path().c_str(), (writable_ + "link").c_str());
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(res_.path());
        files->setSearchPaths({});
        lua_State* L = stack->getLuaState();
        const std::pair<const char*, std::string> globals[] = {
            {"W", writable_}, {"R", res_.path() + "/"}, {"OUT", outside_.path() + "/"}};
        for (const auto& [name, value] : globals) {
            lua_pushlstring(L, value.data(), value.size());
            lua_setglobal(L, name);
        }
        luaL_dostring(L, "fu = cc.FileUtils:getInstance()");
    }
    ~EngineServiceCaseFiles() { ::unlink((writable_ + "link").c_str()); }
    EngineServiceCaseFiles(const EngineServiceCaseFiles&) = delete;
    EngineServiceCaseFiles& operator=(const EngineServiceCaseFiles&) = delete;

    const zrtest::TempDir& outside() const { return outside_; }

private:
    EngineServiceFileState state_;
    std::string writable_;
    zrtest::TempDir res_{"zr-bind-res"};
    zrtest::TempDir outside_{"zr-bind-out"};
};

inline const EngineServiceCase kEngineServiceCases[] = {
    // The one instance, plain; statics count from the class table.
    {"return tolua.type(cc.FileUtils:getInstance())", "cc.FileUtils"},
    {"return cc.FileUtils:getInstance(1)",
     "error: case:1: cc.FileUtils:getInstance has wrong number of arguments: 1, was expecting 0\n "},
    {"return cc.FileUtils:destroyInstance() == cc.FileUtils and fu:getWritablePath() == W", "true"},
    // Reads through the search paths and the resolution folders.
    {"return fu:getStringFromFile('a.txt')", "alpha"},
    // The hand-written getStringFromFile takes the name only; it stops at a zero byte.
    {"return fu:getStringFromFile('a.txt', nil) == fu",
     "error: case:1: cc.FileUtils:getStringFromFile has wrong number of arguments: 2, was expecting 1\n"},
    {"return fu:isFileExist('A.TXT')", "true"},
    {"return fu:isFileExist('a.txt', nil) == fu", "true"},
    {"return fu:isFileExist('missing.txt')", "false"},
    {"return fu:isDirectoryExist('sub')", "true"},
    {"return fu:isDirectoryExist('sub', 0) == fu", "true"},
    {"return fu:getFileSize('sub/b.txt')", "4"},
    {"return fu:getFileSize('sub/b.txt', nil) == fu", "true"},
    {"return fu:fullPathForFilename('a.txt') == R .. 'a.txt'", "true"},
    {"return #fu:listFiles(R)", "6"},
    {"return fu:listFilesAsync(R, nil) == fu and fu:listFilesRecursivelyAsync(R, nil) == fu", "true"},
    {"return fu:listFilesRecursively(R, nil) == fu", "true"},
    {"return fu:listFilesAsync({}, nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_FileUtils_listFilesAsync'"},
    {"return fu:createDirectory({})",
     "error: case:1: cc.FileUtils:createDirectory has wrong number of arguments: 1, was expecting 1 \n"},
    {"fu:addSearchResolutionsOrder('hd') return fu:getSearchResolutionsOrder()[1] .. fu:getStringFromFile('a.txt')",
     "hd/hd alpha"},
    {"fu:setSearchResolutionsOrder({}) return #fu:getSearchResolutionsOrder() .. fu:getStringFromFile('a.txt')", "1alpha"},
    {"fu:addSearchResolutionsOrder('../') return #fu:getSearchResolutionsOrder()", "1"},
    {"fu:setSearchResolutionsOrder({'x', '/etc'}) return #fu:getSearchResolutionsOrder()", "1"},
    // Search paths: the front flag, and no root outside the fixed ones.
    {"fu:addSearchPath(R .. 'sub') return fu:getSearchPaths()[1] == R .. 'sub/' and fu:getStringFromFile('b.txt')", "beta"},
    {"fu:addSearchPath(R .. 'front', true) return fu:getSearchPaths()[1] == R .. 'front/'", "true"},
    {"fu:addSearchPath('front', false) return fu:getSearchPaths()[3] == R .. 'front/'", "true"},
    {"return fu:addSearchPath()", "error: case:1: cc.FileUtils:addSearchPath has wrong number of arguments: 0, was expecting 1 \n"},
    {"fu:addSearchPath(OUT, true) return fu:getSearchPaths()[1] == R .. 'front/'", "true"},
    {"fu:setSearchPaths({OUT}) return #fu:getOriginalSearchPaths()", "3"},
    {"fu:setSearchPaths({R .. 'sub'}) return #fu:getSearchPaths() .. fu:getStringFromFile('b.txt')", "2beta"},
    {"fu:setDefaultResourceRootPath('/') return fu:getDefaultResourceRootPath() == R", "true"},
    {"fu:setWritablePath(OUT) return fu:getWritablePath() == W", "true"},
    {"fu:setWritablePath('rel') return fu:getWritablePath() == W", "true"},
    // Writes: strings with zero bytes, renames in four forms.
    {"return fu:writeStringToFile('a\\0b', W .. 'z.bin') and #fu:getStringFromFile(W .. 'z.bin') .. #fu:getDataFromFile(W .. 'z.bin')", "13"},
    {"return fu:writeStringToFile('one', W .. 'r1.txt')", "true"},
    {"return fu:renameFile(W .. 'r1.txt', W .. 'r2.txt') and fu:getStringFromFile(W .. 'r2.txt')", "one"},
    {"return fu:renameFile(W, 'r2.txt', 'r3.txt') and fu:getStringFromFile(W .. 'r3.txt')", "one"},
    {"return fu:renameFile(W .. 'r3.txt', W .. 'r4.txt', function() end) == fu", "true"},
    {"return fu:renameFile(W, 'nothing', 'r5.txt', nil) == fu", "true"},
    {"return fu:renameFile()", "error: case:1: cc.FileUtils:renameFile has wrong number of arguments: 0, was expecting 3 \n"},
    {"return fu:renameFile(1, 2, {}, 4, 5)",
     "error: case:1: cc.FileUtils:renameFile has wrong number of arguments: 5, was expecting 3 \n"},
    {"return fu:createDirectory(W .. 'made/deep') and fu:isDirectoryExist(W .. 'made/deep')", "true"},
    {"return fu:createDirectory(W .. 'made2', nil) == fu", "true"},
    {"return fu:removeDirectory(W .. 'made')", "true"},
    {"fu:writeStringToFile('x', W .. 'gone.txt') return fu:removeFile(W .. 'gone.txt')", "true"},
    {"return fu:removeFile(W .. 'none.txt', nil) == fu and fu:removeDirectory(W .. 'none', nil) == fu", "true"},
    {"return fu:writeStringToFile('later', W .. 'async.txt', nil) == fu", "true"},
    // Value maps and vectors as plists.
    {"return fu:writeValueMapToFile({a = 1, b = {c = 'x', d = {true, 2.5}}}, W .. 'm.plist') and "
     "fu:getValueMapFromFile(W .. 'm.plist').b.d[2]",
     "2.5"},
    {"return fu:writeToFile({k = 'v'}, W .. 'w.plist') and fu:getValueMapFromFile(W .. 'w.plist').k", "v"},
    {"return fu:writeValueMapToFile({k = 'v'}, W .. 'w2.plist', nil) == fu", "true"},
    {"return fu:writeValueVectorToFile({'p', 'q'}, W .. 'v.plist') and fu:getValueVectorFromFile(W .. 'v.plist')[2]", "q"},
    {"return fu:writeValueVectorToFile({'p'}, W .. 'v2.plist', nil) == fu", "true"},
    {"return fu:getValueVectorFromFile('list.plist')[2]", "2"},
    {"return fu:writeValueMapToFile()",
     "error: case:1: cc.FileUtils:writeValueMapToFile has wrong number of arguments: 0, was expecting 2 \n"},
    // The size is clamped to the string's bytes.
    {"return fu:getValueMapFromData('<plist><dict><key>a</key><integer>5</integer></dict></plist>', 1000000).a", "5"},
    {"return next(fu:getValueMapFromData('<plist><dict><key>a</key><true/></dict></plist>', 12)) == nil", "true"},
    // The lookup dictionary, under the engine's long name in its texts.
    {"fu:loadFilenameLookup('lookup.plist') return fu:getNewFilename('old.png') .. fu:getStringFromFile('old.png')",
     "sub/b.txtbeta"},
    {"return fu:loadFilenameLookup()",
     "error: case:1: cc.FileUtils:loadFilenameLookupDictionaryFromFile has wrong number of arguments: 0, was expecting 1 \n"},
    {"return fu:loadFilenameLookup({})",
     "error: case:1: invalid arguments in function 'lua_cocos2dx_FileUtils_loadFilenameLookupDictionaryFromFile'"},
    {"fu:setFilenameLookupDictionary({['q.png'] = 'a.txt'}) return fu:getNewFilename('q.png')", "a.txt"},
    // Name helpers.
    {"return fu:fullPathFromRelativeFile('b.png', '/x/y/a.plist')", "/x/y/b.png"},
    {"return fu:getSuitableFOpen('n.txt') .. fu:getFileExtension('d/A.PNG')", "n.txt.png"},
    {"return tostring(fu:isAbsolutePath('/a')) .. tostring(fu:isAbsolutePath('a'))", "truefalse"},
    {"return fu:setPopupNotify(false) == fu and fu:isPopupNotify() == false and fu:purgeCachedEntries() == fu", "true"},
    // Confinement: nothing outside the writable folder changes, nothing
    // outside the resource folders is read.
    {"return fu:writeStringToFile('x', OUT .. 'x.txt')", "false"},
    {"return fu:writeStringToFile('x', W .. '../x.txt')", "false"},
    {"return fu:writeStringToFile('x', W .. 'link/x.txt')", "false"},
    {"return fu:writeStringToFile('x', W .. 'a\\0b')", "false"},
    {"return fu:writeStringToFile('x', 'relative.txt')", "false"},
    {"return fu:writeValueMapToFile({a = 1}, OUT .. 'm.plist')", "false"},
    {"return fu:writeToFile({a = 1}, W .. 'link/m.plist')", "false"},
    {"return fu:writeValueVectorToFile({1}, '/tmp/v.plist')", "false"},
    {"return fu:getStringFromFile(OUT .. 'secret.txt')", "nil"},
    {"return fu:getStringFromFile(W .. 'link/secret.txt')", "nil"},
    {"return fu:getStringFromFile('../' .. 'a.txt')", "nil"},
    {"return fu:isFileExist(W .. 'link/secret.txt')", "false"},
    {"return fu:getFileSize(OUT .. 'secret.txt')", "-1"},
    {"return #fu:listFiles(OUT)", "0"},
    {"return fu:fullPathForFilename(OUT .. 'secret.txt')", ""},
    {"return fu:removeFile(OUT .. 'secret.txt')", "false"},
    {"return fu:removeFile(W .. 'link/secret.txt')", "false"},
    {"return fu:removeDirectory(W)", "false"},
    {"return fu:removeDirectory(W .. 'link')", "false"},
    {"return fu:createDirectory(OUT .. 'new')", "false"},
    {"return fu:renameFile(W .. 'z.bin', OUT .. 'z.bin')", "false"},
    {"return fu:renameFile(OUT, 'secret.txt', 'moved.txt')", "false"},
    {"fu:setFilenameLookupDictionary({['s.txt'] = OUT .. 'secret.txt'}) return fu:getStringFromFile('s.txt')", "nil"},
    // A name renamed, then its resolved path renamed again to the outside: of
    // a script's dictionary only the entries leading out go; a full path is
    // never renamed.
    {"fu:setFilenameLookupDictionary({x = R .. 'a.txt', [R .. 'a.txt'] = OUT .. 'secret.txt'}) "
     "local t = tostring(fu:getStringFromFile('x')) .. '|' .. fu:getStringFromFile(R .. 'a.txt') .. '|' .. "
     "tostring(fu:isFileExist(R .. 'a.txt')) fu:setFilenameLookupDictionary({}) return t",
     "alpha|alpha|true"},
    // Keys are plain names too: names a reader builds from a key (a package's
    // files from its own name) stay inside.
    {"fu:setFilenameLookupDictionary({['../x.txt'] = 'a.txt', ['sub\\\\..\\\\..\\\\y.txt'] = 'a.txt', "
     "[OUT .. 'z.txt'] = 'a.txt', ok = 'a.txt'}) local t = tostring(fu:getStringFromFile('../x.txt')) .. '|' .. "
     "fu:getNewFilename('sub\\\\..\\\\..\\\\y.txt') .. '|' .. fu:getStringFromFile('ok') "
     "fu:setFilenameLookupDictionary({}) return t",
     "nil|sub\\..\\..\\y.txt|alpha"},
    // The map readers and the component scripts follow the same rule.
    {"return tostring(cc.TMXTiledMap:create(OUT .. 'm.tmx')) .. '|' .. tolua.type(cc.TMXTiledMap:create('hd/m.tmx'))",
     "nil|cc.TMXTiledMap"},
    {"local m = cc.TMXTiledMap:new() return tostring(m:initWithTMXFile(OUT .. 'm.tmx')) .. tostring(m:initWithTMXFile('hd/m.tmx'))",
     "falsetrue"},
    {"return tostring(cc.TMXMapInfo:create(OUT .. 'm.tmx')) .. '|' .. tolua.type(cc.TMXMapInfo:create('hd/m.tmx'))",
     "nil|cc.TMXMapInfo"},
    {"local i = cc.TMXMapInfo:create('hd/m.tmx') return tostring(i:initWithTMXFile(OUT .. 'm.tmx')) .. "
     "tostring(i:parseXMLFile(OUT .. 'm.tmx')) .. tostring(i:parseXMLFile('hd/m.tmx'))",
     "falsefalsetrue"},
    // A map given as text whose folder is outside: the tileset it names there is not read.
    {"return tostring(cc.TMXTiledMap:createWithXML('<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\">"
     "<tileset firstgid=\"1\" source=\"ext.tsx\"/></map>', OUT))",
     "nil"},
    // Every road to a file outside passes the rule where the name resolves:
    // a lookup-dictionary key with a backslash,
    {"fu:setFilenameLookupDictionary({['x\\\\y'] = OUT .. 'secret.txt'}) local f = io.open('x\\\\y') "
     "local t = tostring(f and f:read('*a')) .. '|' .. tostring(fu:getStringFromFile('x\\\\y')) .. '|' .. fu:getNewFilename('x\\\\y') "
     "fu:setFilenameLookupDictionary({}) return t",
     "nil|nil|x\\y"},
    // a tileset a map names, renamed by a plain key to the outside,
    {"fu:setFilenameLookupDictionary({['ext.tsx'] = OUT .. 'ext.tsx'}) local i = cc.TMXMapInfo:createWithXML("
     "'<map width=\"1\" height=\"1\" tilewidth=\"2\" tileheight=\"2\"><tileset firstgid=\"1\" source=\"ext.tsx\"/></map>', '') "
     "fu:setFilenameLookupDictionary({}) return tostring(i and i:getTileProperties()[1])",
     "nil"},
    // sprite sheets in all three forms, and their reload,
    {"local c = cc.SpriteFrameCache:getInstance() c:addSpriteFrames(OUT .. 'f.plist') c:addSpriteFrames(OUT .. 'f.plist', 'hd/t.png') "
     "c:addSpriteFrames(OUT .. 'f.plist', cc.Director:getInstance():getTextureCache():addImage('hd/t.png')) "
     "c:addSpriteFrames('hd/f.plist', 'hd/t.png') return tostring(c:getSpriteFrame('stolen.png')) .. '|' .. "
     "tostring(c:isSpriteFramesWithFileLoaded(OUT .. 'f.plist')) .. '|' .. tostring(c:reloadTexture(OUT .. 'f.plist')) .. '|' .. "
     "tolua.type(c:getSpriteFrame('inside.png'))",
     "nil|false|false|cc.SpriteFrame"},
    // pictures and fonts; the system font the engine picks stays readable.
    {"return tostring(cc.Sprite:create(OUT .. 't.png')) .. '|' .. tolua.type(cc.Sprite:create('hd/t.png')) .. '|' .. "
     "tostring(cc.Label:createWithTTF('x', OUT .. 'f.ttf', 12)) .. '|' .. "
     "tostring(cc.Label:createWithSystemFont('x', '', 12):getContentSize().width > 0)",
     "nil|cc.Sprite|nil|true"},
    {"return tostring(ccexp.TMXTiledMap:create(OUT .. 'm.tmx')) .. '|' .. tolua.type(ccexp.TMXTiledMap:create('hd/m.tmx'))",
     "nil|ccexp.TMXTiledMap"},
    {"return tostring(cc.TileMapAtlas:create('hd/t.png', OUT .. 'm.tga', 1, 1)) .. '|' .. "
     "tostring(cc.TileMapAtlas:create(OUT .. 't.png', 'hd/m.tga', 1, 1)) .. '|' .. "
     "tolua.type(cc.TileMapAtlas:create('hd/t.png', 'hd/m.tga', 1, 1))",
     "nil|nil|cc.TileMapAtlas"},
    {"local a = cc.TileMapAtlas:create('hd/t.png', 'hd/m.tga', 1, 1) return tostring(a:initWithTileFile('hd/t.png', OUT .. 'm.tga', 1, 1)) .. "
     "tostring(a:initWithTileFile(OUT .. 't.png', 'hd/m.tga', 1, 1)) .. tostring(a:initWithTileFile('hd/t.png', 'hd/m.tga', 1, 1))",
     "falsefalsetrue"},
    {"cc.ComponentLua:create(OUT .. 'c.lua') local a = tostring(component_ran) cc.ComponentLua:create('hd/c.lua') "
     "return a .. '|' .. tostring(component_ran)",
     "nil|inside"},

    // cc.UserDefault: keys end at a zero byte, values stay whole; getters
    // with and without a default.
    {"ud:setStringForKey('k\\0tail', 'v\\0w') return #ud:getStringForKey('k') .. #ud:getStringForKey('k\\0other')", "33"},
    {"return ud:getStringForKey('absent', 'dflt') .. '|' .. ud:getStringForKey('absent') .. '|'", "dflt||"},
    {"ud:setBoolForKey('b', true) return tostring(ud:getBoolForKey('b')) .. tostring(ud:getBoolForKey('nb', true))", "truetrue"},
    {"return ud:getBoolForKey('k', 'x')", "error: case:1: cc.UserDefault:getBoolForKey has wrong number of arguments: 2, was expecting 1 \n"},
    {"return ud:getBoolForKey()", "error: case:1: cc.UserDefault:getBoolForKey has wrong number of arguments: 0, was expecting 1 \n"},
    {"ud:setIntegerForKey('i', 42) return ud:getIntegerForKey('i') + ud:getIntegerForKey('ni', 8)", "50"},
    {"ud:setFloatForKey('f', 0.5) return ud:getFloatForKey('f') + ud:getFloatForKey('nf', 0.25)", "0.75"},
    {"ud:setDoubleForKey('d', 1.125) return ud:getDoubleForKey('d') + ud:getDoubleForKey('nd', 2)", "3.125"},
    {"ud:deleteValueForKey('i') return ud:getIntegerForKey('i')", "0"},
    {"return ud:flush() == ud and cc.UserDefault:isXMLFileExist() and cc.UserDefault:getXMLFilePath() == W .. 'UserDefault.json'",
     "true"},
    {"return cc.UserDefault:destroyInstance() == cc.UserDefault", "true"},
    // A value got before the destroy names nothing after it: its calls are
    // refused; the new store reads what the old one wrote.
    {"local u = cc.UserDefault:getInstance() u:setStringForKey('kept', 'v1') cc.UserDefault:destroyInstance() "
     "local ok, err = pcall(function() return u:setStringForKey('kept', 'v2') end) "
     "return tostring(ok) .. tostring(string.find(tostring(err), 'invalid arguments', 1, true) ~= nil) .. "
     "cc.UserDefault:getInstance():getStringForKey('kept')",
     "falsetruev1"},

    // cc.Scheduler: the time scale as a float field.
    {"local s = cc.Scheduler:new() s:setTimeScale(0.5) return s:getTimeScale()", "0.5"},
    {"local s = cc.Scheduler:new() s:setTimeScale(0.1) return s:getTimeScale() ~= 0.1", "true"},
    {"return cc.Scheduler:new():setTimeScale()",
     "error: case:1: cc.Scheduler:setTimeScale has wrong number of arguments: 0, was expecting 1 \n"},
    {"local s = cc.Scheduler:new() return s:removeAllFunctionsToBePerformedInCocosThread() == s", "true"},

    // cc.Touch: the five-argument form captures the start point once.
    {"local t = cc.Touch:new() t:setTouchInfo(1, 10, 20, 0.5, 1) local s, p, c = t:getStartLocation(), "
     "t:getPreviousLocation(), t:getLocation() return s.x .. s.y .. p.x .. p.y .. c.x .. c.y .. t:getCurrentForce() .. t:getMaxForce()",
     "1020102010200.51"},
    {"local t = cc.Touch:new() t:setTouchInfo(1, 10, 20, 0.5, 1) t:setTouchInfo(1, 15, 25, 0.5, 1) local s, p, c, d = "
     "t:getStartLocation(), t:getPreviousLocation(), t:getLocation(), t:getDelta() return s.x .. s.y .. p.x .. p.y .. c.x .. c.y .. d.x .. d.y",
     "10201020152555"},
    {"local t = cc.Touch:new() t:setTouchInfo(3, 4, 5) local v, pv, sv = t:getLocationInView(), t:getPreviousLocationInView(), "
     "t:getStartLocationInView() return t:getId() .. v.x .. v.y .. pv.x .. sv.y",
     "34545"},
    {"return cc.Touch:new():setTouchInfo(1, 10)",
     "error: case:1: cc.Touch:setTouchInfo has wrong number of arguments: 2, was expecting 3 \n"},
    {"return cc.Touch:new():getId(1)", "error: case:1: cc.Touch:getID has wrong number of arguments: 1, was expecting 0 \n"},

    // cc.Properties: typed getters, null names, null outputs, namespaces.
    {"return props:getNamespace() .. props:getId() .. props:getString('colour')", "materialbase#ff0000"},
    {"return props:getFloat('depth') + props:getInt('count') + props:getLong('count')", "16.5"},
    {"return tostring(props:getString('nothing')) .. props:getString('nothing', 'd')", "nild"},
    {"return tostring(props:getBool('visible')) .. tostring(props:getBool('nothing')) .. tostring(props:getBool('nothing', true))",
     "truefalsetrue"},
    {"props:rewind() return tostring(props:getString()) .. tostring(props:getBool()) .. props:getFloat() .. props:getInt() .. "
     "props:getLong() .. props:getType()",
     "nilfalse0000"},
    {"props:rewind() local n = props:getNextProperty() return n .. props:getString() .. props:getType()", "colour#ff00001"},
    {"return props:getType('depth') .. props:getType('pos') .. props:getType('nothing')", "230"},
    {"return props:getVec2('pos', nil)", "true"},
    {"return props:getVec2('pos', {x = 1, y = 2})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getVec2'"},
    {"return tostring(props:getVec3('pos', nil)) .. tostring(props:getVec4('pos', nil)) .. tostring(props:getMat4('pos', nil))",
     "falsefalsefalse"},
    {"return tostring(props:getColor('colour', nil)) .. tostring(props:getQuaternionFromAxisAngle('pos', nil))", "truefalse"},
    {"return props:getColor('colour', {})", "error: case:1: cc.Properties:getColor has wrong number of arguments: 2, was expecting 2 \n"},
    {"return tolua.type(props:getNamespace('first')) .. props:getNamespace('one'):getId()", "cc.Propertiesone"},
    {"return tostring(props:getNamespace('technique', true, false) ~= nil) .. tostring(props:getNamespace('one', false, false))",
     "truenil"},
    {"return props:getNamespace('a', true, true, 1)",
     "error: case:1: cc.Properties:getNamespace has wrong number of arguments: 4, was expecting 1 \n"},
    {"props:rewind() local ns = props:getNextNamespace() return ns:getId() .. tostring(props:getNextNamespace())", "firstnil"},
    {"return props:getPath('colour', nil)", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getPath'"},
    {"return props:getPath('colour')", "error: case:1: cc.Properties:getPath has wrong number of arguments: 1, was expecting 2 \n"},
    {"return props:getVariable()", "error: case:1: cc.Properties:getVariable has wrong number of arguments: 0, was expecting 1 \n"},
    // One form with defaults: a wrong type is the invalid-arguments text, a wrong count
    // names the smallest count.
    {"return props:getVariable('tint', {})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getVariable'"},
    {"return props:getVariable('tint', 'x', 1)",
     "error: case:1: cc.Properties:getVariable has wrong number of arguments: 3, was expecting 1 \n"},
    {"return props:getBool('visible', {})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getBool'"},
    {"return props:getBool('visible', true, 1)",
     "error: case:1: cc.Properties:getBool has wrong number of arguments: 3, was expecting 0 \n"},
    {"return props:getString({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getString'"},
    {"return props:getString('a', 'b', 'c')",
     "error: case:1: cc.Properties:getString has wrong number of arguments: 3, was expecting 0 \n"},
    {"return props:getFloat({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getFloat'"},
    {"return props:getInt({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getInt'"},
    {"return props:getLong({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getLong'"},
    {"return props:getType({})", "error: case:1: invalid arguments in function 'lua_cocos2dx_Properties_getType'"},
    {"return props:getType('a', 'b')", "error: case:1: cc.Properties:getType has wrong number of arguments: 2, was expecting 0 \n"},
    {"return props:getVariable('tint') .. tostring(props:getVariable('none')) .. props:getVariable('none', 'x')", "#ff0000nilx"},
    {"props:setVariable('tint', '#00ff00') return props:getString('colour')", "#00ff00"},
    {"return tostring(props:setString('depth', '3')) .. props:getFloat('depth') .. tostring(props:setString('none', '1'))",
     "true3false"},
    {"return tostring(props:exists('count')) .. tostring(props:exists('none'))", "truefalse"},
    {"return tostring(cc.Properties:parseVec2('1,2', nil)) .. tostring(cc.Properties:parseVec3('1,2,3', nil)) .. "
     "tostring(cc.Properties:parseVec4('1', nil)) .. tostring(cc.Properties:parseAxisAngle('0,0,1,90', nil)) .. "
     "tostring(cc.Properties:parseColor('#0102ff', nil))",
     "truetruefalsetruetrue"},
    // An overloaded static's count text has no trailing newline.
    {"return cc.Properties:parseColor('#fff', 5)", "error: case:1: cc.Properties:parseColor has wrong number of arguments: 2, was expecting 2"},
    {"return props:rewind() == props", "true"},

    // cc.Timer: the aborted flag is a field; setAborted takes nothing.
    {"timer:setupTimerWithInterval(1, 0, 0) timer:update(0) timer:update(1) "
     "return tostring(timer:isExhausted()) .. tostring(timer:isAborted())",
     "truetrue"},
    {"timer:setupTimerWithInterval(1, 5, 0) timer:setAborted() return tostring(timer:isAborted()) .. tostring(timer:isExhausted())",
     "truefalse"},
    {"return timer:setAborted(true)", "error: case:1: cc.Timer:setAborted has wrong number of arguments: 1, was expecting 0 \n"},
    {"timer:setupTimerWithInterval(1, 5, 0) return timer:trigger(0.5) == timer and timer:cancel() == timer and timer:isAborted()",
     "true"},

    // cc.AsyncTaskPool: Lua-owned pools, the shared one, the two-argument enqueue.
    {"return tolua.type(cc.AsyncTaskPool:new())", "cc.AsyncTaskPool"},
    {"local p = cc.AsyncTaskPool:getInstance() return tolua.type(p) .. tostring(p:enqueue(2, function() end) == p)",
     "cc.AsyncTaskPooltrue"},
    {"return cc.AsyncTaskPool:getInstance():enqueue(2, nil, nil, nil)",
     "error: case:1: cc.AsyncTaskPool:enqueue has wrong number of arguments: 4, was expecting 4 \n"},
    {"return cc.AsyncTaskPool:getInstance():enqueue(2)",
     "error: case:1: cc.AsyncTaskPool:enqueue has wrong number of arguments: 1, was expecting 4 \n"},
    {"local p = cc.AsyncTaskPool:new() p:enqueue(1, nil) p:enqueue(7, nil) return p:stopTasks(1) == p and p:stopTasks(9) == p",
     "true"},
    {"waitFileTasks() return cc.AsyncTaskPool:destroyInstance() == cc.AsyncTaskPool", "true"},
    // Scripts may not destroy the shared pool: a value got before stays usable.
    {"local p = cc.AsyncTaskPool:getInstance() cc.AsyncTaskPool:destroyInstance() "
     "return tostring(p:enqueue(2, function() end) == p) .. tostring(cc.AsyncTaskPool:getInstance() == p)",
     "truetrue"},

    // cc.Application: plain, Linux, language from the locale; openURL takes
    // http(s) only.
    {"return tolua.type(cc.Application:getInstance()) .. app:getTargetPlatform()", "cc.Application1"},
    {"return #app:getCurrentLanguageCode() .. type(app:getCurrentLanguage()) .. type(app:getVersion())", "2numberstring"},
    {"return tostring(app:openURL('file:///etc/passwd')) .. tostring(app:openURL('javascript:alert(1)'))", "falsefalse"},
    {"return app:setAnimationInterval(1 / 60) == app", "true"},
    {"return app:openURL()", "error: case:1: cc.Application:openURL has wrong number of arguments: 0, was expecting 1 \n"},

    // cc.Device: statics that return the class table.
    {"local dpi = cc.Device:getDPI() return type(dpi) .. tostring(dpi > 0)", "numbertrue"},
    {"return cc.Device:setKeepScreenOn(true) == cc.Device and cc.Device:setKeepScreenOn(false) == cc.Device and "
     "cc.Device:setAccelerometerEnabled(true) == cc.Device and cc.Device:setAccelerometerInterval(0.1) == cc.Device and "
     "cc.Device:vibrate(0.5) == cc.Device",
     "true"},
    {"return cc.Device:vibrate()", "error: case:1: cc.Device:vibrate has wrong number of arguments: 0, was expecting 1\n "},

    // cc.Component: fields for name, owner and the enabled flag.
    {"local c = cc.Component:create() c:setName('x') return c:getName() .. tostring(c:isEnabled()) .. tostring(c:init())",
     "xtruetrue"},
    {"local c = cc.Component:create() return tostring(c:setEnabled(false) == c) .. tostring(c:isEnabled())", "truefalse"},
    {"local c = cc.Component:create() return tostring(c:getOwner()) .. tostring(c:onAdd() == c) .. "
     "tostring(c:onRemove() == c) .. tostring(c:update(0.5) == c)",
     "niltruetruetrue"},
    {"local n = cc.Node:create() local c = cc.Component:create() c:setName('k') n:addComponent(c) c:setOwner(nil) "
     "local none = c:getOwner() c:setOwner(n) return tostring(none) .. tostring(c:getOwner() == n)",
     "niltrue"},
    // A node that does not hold the component is refused as its owner.
    {"local n = cc.Node:create() local c = cc.Component:create() c:setOwner(n) return tostring(c:getOwner())", "nil"},
};

// Receivers for the sweep's member rows of these classes ("" when none).
inline const char* EngineServiceSweepReceiver(const std::string& table) {
    if (table == "cc.FileUtils") return "cc.FileUtils:getInstance()";
    if (table == "cc.UserDefault") return "engineUserDefault()";
    if (table == "cc.Properties") return "props";
    if (table == "cc.Touch") return "cc.Touch:new()";
    if (table == "cc.Scheduler") return "cc.Scheduler:new()";
    if (table == "cc.Timer") return "timer";
    if (table == "cc.AsyncTaskPool") return "cc.AsyncTaskPool:new()";
    if (table == "cc.Application") return "app";
    if (table == "cc.Component") return "cc.Component:create()";
    return enginecore::EngineCoreSweepReceiver(table);
}

}  // namespace enginecases
