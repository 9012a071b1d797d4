// The demo's own scripts: the manager with the global functions through which
// the client reaches the UI modules, and one small module per UI module name.
#include <filesystem>
#include <fstream>
#include <set>

#include "DemoAccount.h"
#include "DemoCcui.h"
#include "DemoItemWindows.h"
#include "DemoMainScreen.h"
#include "DemoNotice.h"
#include "DemoScriptMsgs.h"
#include "DemoQuestShopWindows.h"
#include "DemoTradeWindows.h"
#include "DemoUi.h"
#include "DemoRoot.h"
#include "engine/CCFileUtils.h"
#include "engine/CCUserDefault.h"
#include "settings/RememberedLogin.h"

namespace demoroot {

// writeScripts compares module names with this text byte for byte; the module that matches gets
// the script that greets once on its first Update.
const char* const kDemoChatModule = "主界面/聊天框";

namespace {

// Has to stay the first piece of Manager.lua, since later text uses RpcHandlers and the module
// files call zrRegisterBlock. The "or {}" lines keep tables that already exist when the script
// runs again. A trigger for an unregistered module or an absent handler does nothing. In
// zrDemoJson a JSON null and a failure both give nil, and a failure adds the reason as second
// result; a null inside an array leaves a hole at its index. A surrogate pair such as D83D DE00
// becomes 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, written as the bytes F0 9F 98 80.
const char* const kManager = R"LUA(-- The demo's script manager. The client calls the zrTrigger* functions for
-- the objects of a UI module; each module registered itself here with a table
-- of handlers (Init, Click, Submit, Update, UpdateCxx, Custom).
g_DemoBlocks = g_DemoBlocks or {}
RpcHandlers = RpcHandlers or {}
g_DemoSetup = g_DemoSetup or "{}"

-- The script service the modules read values through: the class table
-- stands for the client's own service.
function zrDemoScript()
    return ZRScript
end

-- A node built through the engine module, logged at start.
if cc ~= nil and cc.Node ~= nil and cc.Node.create ~= nil then
    local node = cc.Node:create():setName("演示节点"):setTag(7)
    print("cc.Node", node:getName(), node:getTag())
end

function zrRegisterBlock(name, handlers)
    g_DemoBlocks[name] = handlers
    zrDemoScript():SetBlockInfo(name, handlers.Init ~= nil, handlers.Click ~= nil, handlers.UpdateCxx ~= nil,
                                handlers.Update ~= nil, false, handlers.Submit ~= nil)
end

local function run(name, which, ...)
    local handlers = g_DemoBlocks[name]
    if handlers ~= nil and handlers[which] ~= nil then handlers[which](...) end
end

function zrTriggerInit(name, obj) run(name, "Init", obj) end
function zrTriggerClick(name, obj) run(name, "Click", obj) end
function zrTriggerSubmit(name, obj) run(name, "Submit", obj) end
function zrTriggerUpdate(name, obj) run(name, "Update", obj) end
function zrTriggerUpdateCxx(name, obj) run(name, "UpdateCxx", obj) end
function zrTriggerCustom(name, obj, event, param, log) run(name, "Custom", obj, event, param, log) end

-- The display settings as JSON text, handed over at start-up.
function zrRefreshSetup(text) g_DemoSetup = text end

-- A JSON text (as the script API returns its records) read into Lua values:
-- objects and arrays become tables (arrays from index 1), null nil. Gives
-- nil and the reason for a text that is not JSON.
function zrDemoJson(text)
    if type(text) ~= "string" then return nil, "json: not a text" end
    local pos = 1
    local function fail(what) error("json: " .. what .. " at " .. pos, 0) end
    local function skip() pos = string.find(text, "[^ \t\r\n]", pos) or (#text + 1) end
    local function char() return string.sub(text, pos, pos) end
    local escapes = {['"'] = '"', ["\\"] = "\\", ["/"] = "/", b = "\b", f = "\f", n = "\n", r = "\r", t = "\t"}
    local function utf8(code)
        if code < 0x80 then return string.char(code) end
        if code < 0x800 then return string.char(0xC0 + math.floor(code / 0x40), 0x80 + code % 0x40) end
        if code < 0x10000 then
            return string.char(0xE0 + math.floor(code / 0x1000), 0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
        end
        return string.char(0xF0 + math.floor(code / 0x40000), 0x80 + math.floor(code / 0x1000) % 0x40,
                           0x80 + math.floor(code / 0x40) % 0x40, 0x80 + code % 0x40)
    end
    local function hex4(at)
        local digits = string.match(text, "^%x%x%x%x", at)
        if digits == nil then fail("bad escape") end
        return tonumber(digits, 16)
    end
    local function str()
        pos = pos + 1
        local parts = {}
        while true do
            local at = string.find(text, '[%c"\\]', pos)
            if at == nil then fail("unterminated text") end
            parts[#parts + 1] = string.sub(text, pos, at - 1)
            local c = string.sub(text, at, at)
            if c == '"' then
                pos = at + 1
                return table.concat(parts)
            end
            if c ~= "\\" then
                pos = at
                fail("control character in a text")
            end
            local e = string.sub(text, at + 1, at + 1)
            if e == "u" then
                local code = hex4(at + 2)
                pos = at + 6
                if code >= 0xD800 and code <= 0xDBFF and string.sub(text, pos, pos + 1) == "\\u" then
                    local low = hex4(pos + 2)
                    if low < 0xDC00 or low > 0xDFFF then fail("bad surrogate pair") end
                    code = 0x10000 + (code - 0xD800) * 0x400 + (low - 0xDC00)
                    pos = pos + 6
                elseif code >= 0xD800 and code <= 0xDFFF then
                    fail("lone surrogate")
                end
                parts[#parts + 1] = utf8(code)
            elseif escapes[e] ~= nil then
                parts[#parts + 1] = escapes[e]
                pos = at + 2
            else
                pos = at
                fail("bad escape")
            end
        end
    end
    local function number()
        local _, last = string.find(text, "^%-?%d+", pos)
        if last == nil then fail("unexpected character") end
        local _, fraction = string.find(text, "^%.%d+", last + 1)
        last = fraction or last
        local _, exponent = string.find(text, "^[eE][%-+]?%d+", last + 1)
        last = exponent or last
        local n = tonumber(string.sub(text, pos, last))
        pos = last + 1
        return n
    end
    local value
    -- Nesting is bounded: a hostile text cannot exhaust the stack.
    value = function(depth)
        if depth > 64 then fail("nested too deeply") end
        skip()
        local c = char()
        if c == "{" then
            local object = {}
            pos = pos + 1
            skip()
            if char() == "}" then
                pos = pos + 1
                return object
            end
            while true do
                skip()
                if char() ~= '"' then fail("name expected") end
                local key = str()
                skip()
                if char() ~= ":" then fail("':' expected") end
                pos = pos + 1
                object[key] = value(depth + 1)
                skip()
                c = char()
                pos = pos + 1
                if c == "}" then return object end
                if c ~= "," then fail("',' or '}' expected") end
            end
        elseif c == "[" then
            local array = {}
            pos = pos + 1
            skip()
            if char() == "]" then
                pos = pos + 1
                return array
            end
            local n = 0
            while true do
                n = n + 1
                array[n] = value(depth + 1)
                skip()
                c = char()
                pos = pos + 1
                if c == "]" then return array end
                if c ~= "," then fail("',' or ']' expected") end
            end
        elseif c == '"' then
            return str()
        elseif string.sub(text, pos, pos + 3) == "true" then
            pos = pos + 4
            return true
        elseif string.sub(text, pos, pos + 4) == "false" then
            pos = pos + 5
            return false
        elseif string.sub(text, pos, pos + 3) == "null" then
            pos = pos + 4
            return nil
        elseif c == "" then
            fail("value expected")
        end
        return number()
    end
    local ok, result = pcall(function()
        local v = value(0)
        skip()
        if pos <= #text then fail("text after the value") end
        return v
    end)
    if not ok then return nil, tostring(result) end
    return result
end
)LUA";

// The game scene's script callbacks: the demo only prints that they came
// (the print goes to the client's log and console).
std::string GameSceneCallbacks() {
    // The zrDemo* functions in Cb_EnterGameScene are globals looked up when the callback runs, so
    // their definitions may follow later in Manager.lua. The EventToLua test, in contrast, runs
    // while the manager loads: if the class is absent at that moment, neither event handler is
    // added.
    return R"LUA(
-- The game scene calls these once it has entered and once the local player exists.
-- On entering, the demo shows its notice window.
function Cb_EnterGameScene()
    print("Cb_EnterGameScene")
    zrDemoPrepareWindows()
    zrDemoShowNotice()
    zrDemoDescribeItemWindows()
end
function Cb_PlayerCreated() print("Cb_PlayerCreated") end
-- A skill the player learned (the skill list's call): {"magicID":<id>}.
function Cb_AddSkill(json) print("Cb_AddSkill " .. tostring(json)) end
-- A bag change: the free cells, the item's name and its id.
if EventToLua ~= nil then
    EventToLua:getInstance():addEvent("BAG_UPDATE", function(t)
        print(string.format("BAG_UPDATE leftNum=%s itemName=%s strGuid=%s", tostring(t.leftNum),
                            tostring(t.itemName), tostring(t.strGuid)))
    end)
    -- The main screen goes with the game scene.
    EventToLua:getInstance():addEvent("UIMainDelete", function() print("UIMainDelete") end)
end
)LUA";
}

// What a module shows: a Lua expression for the object's text, or none.
std::string ShownValue(const std::string& module) {
    // The result is Lua source and not a value: writeScripts pastes it into obj:setText(...) of an
    // UpdateCxx handler, so it is evaluated again on each such call. math.floor drops the fraction
    // and %% prints a percent sign, so a stored 41.7 shows as 41%.
    if (module == "加载界面/进度条")
        return "string.format(\"加载进度 %d%%\", math.floor(zrDemoScript():Vs_GetDouble(\"TEMP-加载进度\")))";
    if (module == "加载界面/进度信息") return "zrDemoScript():Vs_GetString(\"TEMP-加载进度信息\")";
    for (const char* slot : {"0", "1"}) {
        // The slot digit is part of the module name but not of the variable name. 选人界面/角色0名字 and
        // 选人界面/角色1名字 therefore get the same expression, which reads TEMP-名字 at the time the object
        // is updated.
        const std::string base = std::string("选人界面/角色") + slot;
        if (module == base + "名字") return "zrDemoScript():Vs_GetString(\"TEMP-名字\")";
        if (module == base + "等级") return "zrDemoScript():Vs_GetString(\"TEMP-等级\")";
        if (module == base + "职业") return "zrDemoScript():Vs_GetString(\"TEMP-职业\")";
    }
    // No expression for this module: writeScripts then registers it with an empty handler table,
    // unless it is one of the modules it treats by name.
    return "";
}

// The login scene's door clip is the first demo object there that scripts
// see (its module's Init): in scenario "fairygui" it builds the window of the
// scripts' own package through the toolkit module, once.
const char* const kBindingDemoModule = "登录界面/开门动画";
// Follows the header that writeScripts puts into the module file and uses the local "name"
// declared there. g_BindingDemo is set once the window and menu are shown, so later Init calls
// return at once, while a missing package leaves it nil and the next Init tries again. The list is
// kept in the global g_BindingDemoList because the row handler is called by name and has no other
// way to it. Centering takes half the spare space: a root 1280 wide and a window 400 wide give x =
// 440.
const char* const kBindingDemoInit = R"LUA(
-- A row click comes here through the row's block event.
function zrBindingDemoRow(block, obj)
    if g_BindingDemoList ~= nil then print("fairygui demo: row " .. g_BindingDemoList:getChildIndex(obj)) end
end

-- Counts the folders and leaves below a node.
local function countNodes(node, counts)
    for i = 0, node:numChildren() - 1 do
        local child = node:getChildAt(i)
        if child:isFolder() then counts.folders = counts.folders + 1 else counts.leaves = counts.leaves + 1 end
        countNodes(child, counts)
    end
    return counts
end

-- The window's widgets: 20 pooled rows, a combo box of 3, a tree of 2 folders
-- and 5 leaves, a bar tweened to 75 and transition t0 played on open.
local function bindingDemoWidgets(pane)
    local lists = fairygui.UIPackage:createObject("绑定演示", "Lists")
    lists:setPosition(190, 0)
    pane:addChild(lists)
    local list = lists:getChild("list")
    list:removeChildrenToPool()
    for i = 1, 20 do
        local row = list:addItemFromPool()
        row:setText("行" .. i)
        row:RegisterBlockEvent("绑定演示", 13, "zrBindingDemoRow")
    end
    g_BindingDemoList = list
    local combo = fairygui.UIPackage:createObject("绑定演示", "Menus"):getChild("combo")
    combo:setPosition(20, 60)
    pane:addChild(combo)
    local trees = fairygui.UIPackage:createObject("绑定演示", "Tree")
    trees:setPosition(190, 170)
    trees:setSize(200, 130)
    pane:addChild(trees)
    local top = trees:getChild("tree"):getRootNode()
    local b = top:getChildAt(top:numChildren() - 1)
    b:addChild(fairygui.GTreeNode:create())
    b:addChild(fairygui.GTreeNode:create())
    local counts = countNodes(top, {folders = 0, leaves = 0})
    local bar = fairygui.UIPackage:createObject("绑定演示", "Bars"):getChild("progress")
    bar:setPosition(20, 200)
    pane:addChild(bar)
    bar:tweenValue(75, 0.5)
    local anim = fairygui.UIPackage:createObject("绑定演示", "动画")
    anim:setPosition(20, 100)
    pane:addChild(anim)
    anim:getTransition("t0"):play()
    print(string.format("fairygui demo: list %d combo %d tree %d/%d progress %d", list:getNumItems(),
                        #combo:getItems(), counts.folders, counts.leaves, bar:getValue()))
end

local function bindingDemo()
    if g_DemoScenario ~= "fairygui" or g_BindingDemo ~= nil then return end
    if fairygui.UIPackage:addPackage("ScriptUI/绑定演示") == nil then
        print("fairygui demo: no package")
        return
    end
    local pane = fairygui.UIPackage:createObject("绑定演示", "窗口")
    local window = fairygui.Window:create()
    window:setFunctionName("绑定演示/窗口")
    window:setContentPane(pane)
    local root = fairygui.GRoot:getInstance()
    window:setPosition(math.floor((root:getWidth() - window:getWidth()) / 2),
                       math.floor((root:getHeight() - window:getHeight()) / 2))
    -- The login scene adds its main component after this: the window and its
    -- menu sort above it.
    window:setSortingOrder(100)
    window:show()
    local page = pane:getController("c1")
    page:setSelectedIndex(1)
    -- The menu shown under its button (the root keeps its pane while it is open).
    local menu = fairygui.PopupMenu:create("ui://绑定演示/菜单")
    menu:addItem("甲", nil)
    menu:addItem("乙", nil)
    menu:getContentPane():setSortingOrder(101)
    menu:show(pane:getChild("菜单"), 0)
    g_BindingDemo = true
    print(string.format("fairygui demo: window %dx%d page %d", window:getWidth(), window:getHeight(),
                        page:getSelectedIndex()))
    bindingDemoWidgets(pane)
end
zrRegisterBlock(name, {Init = function(obj) bindingDemo() end})
)LUA";

// Turns a text into a Lua string literal by putting a backslash before quotes and backslashes: a"b
// becomes "a\"b". Other bytes pass unchanged, which keeps UTF-8 names intact because their
// multi-byte sequences contain neither character. The text must hold no line break, since a quoted
// Lua string ends at one.
std::string LuaQuoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// The one way by which writeScripts puts files on disk; the result and the error text come
// unchanged from writeRootFile.
bool Write(const std::filesystem::path& path, const std::string& text, std::string* error) {
    return writeRootFile(path, text, error);
}

}  // namespace

// ---- scenarios (the demo peer's scenario name, handed to the Lua) ----

namespace {

// Accepts 1 to 32 ASCII letters, digits, '-' and '_'. scenarioManagerScript pastes the name
// between quotes without escaping it, so a quote, backslash or line break must not get through.
// "script-api" passes; "my demo" fails because of the space. Anyone widening this set has to quote
// the name there first, for example with LuaQuoted.
bool ScenarioNameIsPlain(const std::string& name) {
    // size() counts bytes, which equals characters here because the loop below rejects everything
    // outside ASCII.
    if (name.empty() || name.size() > 32) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return false;
    return true;
}

// Scenario "engine": at the login scene the window size and the writable
// folder are printed and the running scene is saved through a render texture
// as "demo-shot.png" in the writable folder.
const char* const kEngineScenario = R"LUA(
function zrDemoEngineShot()
    local d = cc.Director:getInstance()
    local size = d:getWinSize()
    print(string.format("engine demo: window %dx%d writable %s", size.width, size.height,
                        cc.FileUtils:getInstance():getWritablePath()))
    local scene = d:getRunningScene()
    local rt = cc.RenderTexture:create(size.width, size.height)
    if scene == nil or rt == nil then
        print("engine demo: nothing to save")
        return
    end
    rt:begin()
    scene:visit()
    rt:endToLua()
    print("engine demo: demo-shot.png saved " .. tostring(rt:saveToFile("demo-shot.png", 1)))
end

-- A clock on the running scene, driven by a script scheduler entry once a
-- second; F9 (released) captures the screen as "demo-f9.png" in the writable
-- folder. The keyboard listener has a fixed priority, so it outlives scenes.
function zrDemoEngineHandlers()
    if zrDemoEngineClock ~= nil then return end
    local d = cc.Director:getInstance()
    local scene = d:getRunningScene()
    local size = d:getWinSize()
    local label = cc.Label:createWithSystemFont("00:00", "", 16)
    if label ~= nil then
        -- Gone with its scene: the clock then only counts.
        label:registerScriptHandler(function(e) if e == "cleanup" then label = nil end end)
        label:setAnchorPoint(1, 1)
        label:setPosition(size.width - 8, size.height - 8)
        if scene ~= nil then scene:addChild(label, 1000) end
    end
    local seconds = 0
    zrDemoEngineClock = d:getScheduler():scheduleScriptFunc(function(dt)
        seconds = seconds + 1
        if label ~= nil then label:setString(string.format("%02d:%02d", math.floor(seconds / 60), seconds % 60)) end
        print("engine demo: clock " .. seconds)
    end, 1, false)
    local dispatcher = d:getEventDispatcher()
    if dispatcher.addEventListenerWithFixedPriority == nil then
        print("engine demo: no keyboard listener (the dispatcher has no listener methods)")
    else
        local keys = cc.EventListenerKeyboard:create()
        keys:registerScriptHandler(function(code, event)
            if code ~= 55 then return end -- F9
            cc.utils:captureScreen(function(ok, path)
                print("screenshot " .. tostring(ok) .. " demo-f9.png")
            end, "demo-f9.png")
        end, 39) -- key released
        dispatcher:addEventListenerWithFixedPriority(keys, 1)
    end
    print("engine demo: handlers ready")
end
)LUA";

// The test is for exactly 3, so the shot is taken once per load of this file although the counter
// goes on with each Update. Both functions called here come from kEngineScenario, which the
// manager contains in scenario "engine" alone; the choice of this module in
// scenarioLoginModuleScript has to keep the same condition, or the calls would hit nil.
const char* const kEngineLoginModule = R"LUA(-- UI module 登录界面/登录面板 (scenario engine)
local name = "登录界面/登录面板"
local frames = 0
zrRegisterBlock(name, {
    Update = function(obj)
        frames = frames + 1
        -- A few frames in, the panel has been drawn.
        if frames == 3 then
            zrDemoEngineShot()
            zrDemoEngineHandlers()
        end
    end,
})
return name
)LUA";

}  // namespace

// The scenario's share of Manager.lua: the global g_DemoScenario, plus extra functions for the two
// scenarios that need them. An unknown but plain name still sets the global and adds nothing else.
// Module scripts read the global at run time; the door clip's Init, for instance, builds its
// window when it equals "fairygui".
std::string scenarioManagerScript(const std::string& scenario) {
    // writeScripts has already replaced a name that is not plain by "demo"; this test holds the
    // same rule for a direct call, which then gets no text at all.
    if (!ScenarioNameIsPlain(scenario)) return "";
    // The leading line break separates this statement from whatever piece of the manager stands
    // before it.
    std::string text = "\ng_DemoScenario = \"" + scenario + "\"\n";
    if (scenario == "engine") text += kEngineScenario;
    if (scenario == kDemoCcuiScenario) text += demoCcuiManagerScript();
    return text;
}

// Lets a scenario put its own script in place of the login panel's usual one. An empty result
// means the scenario has nothing for this module, and writeScripts goes on with the general
// providers.
std::string scenarioLoginModuleScript(const std::string& scenario, const std::string& module) {
    if (scenario == "engine" && module == "登录界面/登录面板") return kEngineLoginModule;
    if (scenario == kDemoCcuiScenario && module == "登录界面/登录面板") return demoCcuiModuleScript(module);
    return "";
}

// Writes Script/Manager.lua and then one file per accepted module name under Data/Script/Block.
// For a module the providers are asked in a fixed order and the first text that is not empty wins;
// if none has one, a small script is generated at the end of the loop. The first failed write ends
// the run with false, and files written before it stay on disk.
bool writeScripts(const std::string& dir, const std::vector<std::string>& functions, std::string* error,
                  const std::string& scenario) {
    const std::filesystem::path root(dir);
    // The name comes from the command line: one that is not plain plays "demo".
    const std::string played = ScenarioNameIsPlain(scenario) ? scenario : "demo";
    // The pieces form one Lua chunk that runs from top to bottom when loaded. kManager leads
    // because it creates RpcHandlers, into which scriptMsgsManagerScript assigns its handlers at
    // load time. Functions called from inside other functions are looked up at the call, so they
    // may be defined in a later piece. A new piece should start with a line break, so that it
    // cannot join the last line of the one before.
    const std::string manager = std::string(kManager) + GameSceneCallbacks() + noticeManagerScript() +
                                scriptMsgsManagerScript() + demoUiManagerScript() + scenarioManagerScript(played) +
                                questWindowsManagerScript() + shopWindowsManagerScript() +
                                itemWindowsManagerScript() + mainScreenManagerScript();
    // Written before the modules and also when the list of functions is empty.
    if (!Write(root / "Script/Manager.lua", manager, error)) return false;
    // Names already handled. A UI module can be named by several objects, and the second mention
    // is skipped instead of writing its file again.
    std::set<std::string> written;
    // A slash inside a name makes a subfolder: 登录界面/登录面板 becomes Data/Script/Block/登录界面/登录面板.lua.
    // A name with a leading slash is skipped because joining an absolute path would drop the root
    // folder altogether. The test for an empty name has to come before front(), and insert()
    // stands last so that rejected names are not recorded. Skipped names are no error.
    for (const std::string& module : functions) {
        // Module names come from our own packages; still, none may leave the folder.
        if (module.empty() || module.find("..") != std::string::npos || module.front() == '/' ||
            module.find('\\') != std::string::npos || !written.insert(module).second)
            continue;
        // Asked before the general providers, so the scenario's script wins for a module that one
        // of them also knows. The "continue" after the write matters here and in the branches
        // below: without it the generated script would overwrite the file.
        if (const std::string own = scenarioLoginModuleScript(played, module); !own.empty()) {
            if (!Write(root / "Data/Script/Block" / (module + ".lua"), own, error)) return false;
            continue;
        }
        if (const std::string notice = noticeModuleScript(module); !notice.empty()) {
            if (!Write(root / "Data/Script/Block" / (module + ".lua"), notice, error)) return false;
            continue;
        }
        if (const std::string bag = scriptMsgsModuleScript(module); !bag.empty()) {
            if (!Write(root / "Data/Script/Block" / (module + ".lua"), bag, error)) return false;
            continue;
        }
        // The || chain runs from left to right and stops at the first text that is not empty, so
        // "own" then holds that provider's script. This is why the variable is not const, unlike
        // in the other branches. If all three give nothing, the block is passed over and "own"
        // ends with it.
        if (std::string own = questWindowModuleScript(module);
            !own.empty() || !(own = shopWindowModuleScript(module)).empty() ||
            !(own = itemWindowModuleScript(module)).empty()) {
            if (!Write(root / "Data/Script/Block" / (module + ".lua"), own, error)) return false;
            continue;
        }
        if (const std::string own = mainScreenModuleScript(module); !own.empty()) {
            if (!Write(root / "Data/Script/Block" / (module + ".lua"), own, error)) return false;
            continue;
        }
        // Matched by name, because demoUiModuleScript takes no module and so cannot answer with an
        // empty text for the others.
        if (module == kDemoUiModule) {
            if (!Write(root / "Data/Script/Block" / (module + ".lua"), demoUiModuleScript(), error)) return false;
            continue;
        }
        const std::string value = ShownValue(module);
        // Every generated file opens with this header. The bodies added below call zrRegisterBlock
        // with the local "name", so it has to be declared before them. The name is quoted through
        // LuaQuoted because it comes from the caller's list.
        std::string text = "-- UI module " + module + "\nlocal name = " + LuaQuoted(module) + "\n";
        if (module == kBindingDemoModule) {
            text += kBindingDemoInit;
        } else if (module == kDemoChatModule) {
            // Script lines reach the board on an intranet gateway, which the
            // demo's loopback server is.
            text += "local greeted = false\n"
                    "zrRegisterBlock(name, {\n"
                    "    Update = function(obj)\n"
                    "        if greeted then return end\n"
                    "        greeted = true\n"
                    "        zrDemoScript():LuaPrintError(\"演示聊天框：欢迎进入游戏场景\")\n"
                    "    end,\n"
                    "})\n";
        } else if (value.empty()) {
            // With an empty table the handler flags passed to SetBlockInfo are false, and run()
            // finds nothing to call. The file still exists and registers the module under its
            // name.
            text += "zrRegisterBlock(name, {})\n";
        } else {
            // For 加载界面/进度信息 the handler reads:
            // obj:setText(zrDemoScript():Vs_GetString("TEMP-加载进度信息")). The value goes in unquoted
            // because it is an expression; LuaQuoted would make the object show the source text.
            text += "zrRegisterBlock(name, {\n    UpdateCxx = function(obj) obj:setText(" + value + ") end,\n})\n";
        }
        // Ends the generated file with the module's name as the chunk's result, like the fixed
        // module scripts.
        text += "return name\n";
        if (!Write(root / "Data/Script/Block" / (module + ".lua"), text, error)) return false;
    }
    // True means that no write failed; names skipped by the filter have no file and are not
    // reported.
    return true;
}

// Prepares the login the client finds at its next start, using the client's own load and save
// functions so that the format stays theirs. The writable path and the UserDefault file are
// process-wide settings and still point to this folder after the return, so later code in the same
// process works with them too.
bool writeRememberedLogin(const std::string& writableDir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(writableDir, ec);
    // The error code of create_directories is not looked at; this test decides. A folder that
    // already exists passes, while an ordinary file of that name or an empty path fails. The empty
    // case has to end here, because back() below needs at least one character.
    if (!std::filesystem::is_directory(writableDir)) {
        if (error) *error = "cannot create " + writableDir;
        return false;
    }
    std::string folder = writableDir;
    // File names are appended directly to the folder, so it must end in a slash: "out/save"
    // becomes "out/save/" and then "out/save/UserDefault.json".
    if (folder.back() != '/') folder.push_back('/');
    // Both paths have to be set before LoadRememberedLogin, or the login would be read from and
    // saved to whatever place was set before.
    cocos2d::FileUtils::getInstance()->setWritablePath(folder);
    cocos2d::UserDefault::setFilePath(folder + "UserDefault.json");
    LoginSelection login;
    // Loading first lets fields that are not assigned below keep what the load left in them; the
    // save then writes the whole record back.
    LoadRememberedLogin(login);
    login.account = demoaccount::kAccount;
    login.password = demoaccount::Password();
    login.rememberPassword = 1;
    login.agreementAccepted = 1;
    // The demo list's one server (id 1), as chosen on an earlier run: the
    // launch fields skip the server choice, and the mall's pay orders name it.
    login.selectionNumber = 1;
    SaveRememberedLogin(login);
    // The save call gives no result that is used here, so success is judged by the file being on
    // disk under the path set above.
    if (!std::filesystem::exists(folder + "UserDefault.json")) {
        if (error) *error = "cannot write " + folder + "UserDefault.json";
        return false;
    }
    return true;
}

}  // namespace demoroot
