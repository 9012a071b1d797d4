/*
 * Joins the client to its Lua scripts in both directions: it starts the script system, calls Lua
 * globals by name, and serves what scripts ask for in UI, options, files and text checks. At start
 * the RPC chunk runs first, then the constants are set, then the manager script, the block modules
 * and the event scripts load in that order. Lua errors are caught by protected calls and reported
 * to the log and the console. The game side is reached through the static host and block pointers
 * and the global engine, which may each be null and are tested before use.
 */
#include "script/ZRScript.h"

#include "core/ZRLiveSerial.h"

#include "engine/EventToLuaTrans.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRSceneObject.h"
#include "core/ZRFile.h"
#include "core/ZRLog.h"
#include "core/ZRMisc.h"
#include "core/ZRStringHelper.h"
#include "core/ZRSystemInfo.h"
#include "core/ZRText.h"
#include "core/UIMessageBoxWnd.h"
#include "engine/CCClientConsole.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCStringUtils.h"
#include "engine/CCDrawNode.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIObjectFactory.h"
#include "lua.hpp"
#include "messages/ItemNameTables.h"
#include "res/ZRRes.h"
#include "script/EventToLua.h"
#include "script/LuaEngine.h"
#include "script/LuaProtectedCall.h"
#include "script/LuaLoader.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

using cocos2d::FileUtils;
using cocos2d::LuaEngine;

// Both pointers are borrowed: the setters just store them and nothing here deletes them. Whoever
// installs an object must set the pointer back to null before destroying it.
ZRScriptHost* ZRScript::s_pHost = nullptr;
ZRScriptBlocks* ZRScript::s_pBlocks = nullptr;

namespace {

// Scripts send calls as Rpc.Name(...) and receive the server's calls through
// __OnRpcCall__; handlers stay in RpcHandlers across restarts of the script system.
constexpr const char kRpcChunk[] = R"LUA(-- script RPC: Rpc.Name(args...) sends a call, RpcHandlers.Name receives one
local pendingName = nil
local function callPending(...)
    return Rpc.__CFunc(pendingName, {...})
end
Rpc = setmetatable({ __CFunc = SendRpc }, {
    __index = function(_, name)
        pendingName = name
        return callPending
    end,
    __newindex = function() end,
})
if type(RpcHandlers) ~= "table" then RpcHandlers = {} end
-- The client calls this global by its name: the name must stay as it is.
function __OnRpcCall__(name, params)
    print("prc func:", name)
    local handler = rawget(RpcHandlers, name)
    if type(handler) ~= "function" then
        print("Rpc.lua: 函数不存在" .. tostring(name))
        return
    end
    params = type(params) == "table" and params or {}
    local ok, err = xpcall(function() return handler(unpack(params)) end, debug.traceback)
    if not ok then print("Rpc.lua: 错误: " .. tostring(err)) end
end
)LUA";

// Indexed by slot number, so the order is fixed: U_DRESS is 0 and U_ZHU is 41. Slot 29 has no
// name; its empty string holds the place so that the entries after it keep their numbers.
const char* const kSlotNames[42] = {
    "U_DRESS", "U_WEAPON", "U_RIGHTHAND", "U_NECKLACE", "U_HELMET", "U_ARMRINGL", "U_ARMRINGR", "U_RINGL",
    "U_RINGR", "U_BUJUK", "U_BELT", "U_BOOTS", "U_CHARM", "U_HELMETEX", "U_DRUM", "U_HORSE", "U_SHIELD",
    "U_FDRESS", "U_FWEAPON", "U_FNECKLACE", "U_FHELMET", "U_FARMRINGL", "U_FARMRINGR", "U_FRINGL", "U_FRINGR",
    "U_FRIGHTHAND", "U_FBELT", "U_FBOOTS", "U_FCHARM", "", "U_SHU", "U_NIU", "U_HU", "U_TU", "U_LONG", "U_SHE",
    "U_MA", "U_YANG", "U_HOU", "U_JI", "U_GOU", "U_ZHU"};

// Slots 48 to 52, indexed by slot - 48.
const char* const kSlotNames48[5] = {"U_FHELMETEX", "U_FDRUM", "U_FHORSE", "U_FSHIELD", "U_FBUJUK"};

ValueSystem* Store() { return ValueSystem::GetInstance(); }

// Resource root (UTF-8), ending with '/'.
std::string ResourceRoot() {
    // Callers append folder names directly, so the slash has to be there. An empty root stays
    // empty, because a lone slash would turn the relative paths into absolute ones.
    std::string root = FileUtils::getInstance()->getDefaultResourceRootPath();
    if (!root.empty() && root.back() != '/') root.push_back('/');
    return root;
}

bool HasLuaOrZrc(const std::string& name) {
    return name.find(".lua") != std::string::npos || name.find(".zrc") != std::string::npos;
}

// A script file name stays inside the writable folder: relative, '/'-separated,
// no empty, "." or ".." component, no NUL and no '\\'.
bool IsSafeScriptFileName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // A NUL would cut the path short in C file calls, so the name opened would differ from the
    // name checked. A backslash is a separator on Windows and would hide a component from the
    // split below.
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes the size so that a trailing slash is caught: for "a/" the second round
    // starts at 2, takes an empty part and refuses the name. "a//b" fails the same way on its
    // middle part.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

bool IsSymlink(const std::string& path) {
    // The error-code form makes a file that does not exist yet count as no link, where the other
    // overload could throw.
    std::error_code ec;
    return std::filesystem::is_symlink(std::filesystem::path(path), ec);
}

// The writable path of a script file, or empty (logged) when the name is refused.
std::string ScriptFilePath(const std::string& name) {
    // The spelling is checked before the name is joined to the writable folder, so the later
    // checks work on a path that has no ".." in it.
    if (!IsSafeScriptFileName(name)) {
        ZRLOG("SCRIPT", "脚本文件名不合法：%s", name.c_str());
        return std::string();
    }
    const std::string path = FileUtils::getInstance()->getWritablePath() + name;
    if (IsSymlink(path)) {
        ZRLOG("SCRIPT", "脚本文件是符号链接，拒绝访问：%s", path.c_str());
        return std::string();
    }
    // A linked folder on the way leads out as well: the script file rule
    // resolves the whole path.
    return FileUtils::getInstance()->scriptMayWrite(path) ? path : std::string();
}

// Replaces the current box; a new OK-and-Cancel box only while a scene runs.
void ShowTipBox(const std::string& text) {
    // The open box is closed even when no scene runs, so a call outside a scene leaves no box
    // behind.
    UIMessageBoxWnd::CloseCurrent();
    if (!g_pEngine || !g_pEngine->getCurrentScene()) return;
    UIMessageBoxWnd::createByType(text, 11);
    if (ZRScriptHost* host = ZRScript::GetHost()) host->ClearPressedKeys();
}

bool EnsureFolderOf(const std::string& path) {
    // A folder that already exists counts as success; a path without a folder part is a failure.
    const std::string folder = GetDirectoryOfPath(path);
    if (folder.empty()) return false;
    FileUtils* files = FileUtils::getInstance();
    return files->isDirectoryExist(folder) || files->createDirectory(folder);
}

}  // namespace

// Numbered runs do not all count from the same start: 42 gives U_JEWELRYEX0 and 53 gives
// U_JEWELRY0, but 67 gives U_SLOT_EX1 and 86 gives U_SLOT_EX20. Slot 29 and anything outside -1 to
// 87 give an empty string, which _loadConstant takes as "no constant". Scripts see these names as
// globals, so changing one breaks the scripts that use it.
std::string GetEquipSlotName(int slot) {
    if (slot == -1) return "U_NONE";
    if (slot >= 0 && slot < 42) return kSlotNames[slot];
    if (slot >= 42 && slot <= 47) return "U_JEWELRYEX" + std::to_string(slot - 42);
    if (slot >= 48 && slot <= 52) return kSlotNames48[slot - 48];
    if (slot >= 53 && slot <= 64) return "U_JEWELRY" + std::to_string(slot - 53);
    if (slot == 65) return "U_BEAST";
    if (slot == 66) return "U_SEALMARK";
    if (slot >= 67 && slot <= 86) return "U_SLOT_EX" + std::to_string(slot - 66);
    if (slot == 87) return "U_MAX";
    return std::string();
}

// EIT_EQUIP_EX (43) is the one item type scripts do not see.
const char* GetItemTypeName(int type) { return type >= 0 && type < kItemTypeCount - 1 ? GetEitName(type) : ""; }

lua_State* ZRScriptLuaState() { return LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

// On true the function is left on top of the Lua stack and the caller has to use it up, normally
// by pushing arguments and calling. On false the stack is as it was and the miss has been reported
// to the log and the console.
bool ZRScriptPushGlobalFunction(const char* name) {
    lua_State* L = ZRScriptLuaState();
    lua_getglobal(L, name);
    if (lua_isfunction(L, -1)) return true;
    cocos2d::log("====================>callLuaFunction  Error : not global func: %s", name);
    ZRScript::sendZRConsole(std::string("====================> c++调用lua并未找到全局函数: ") + name, 4);
    lua_pop(L, 1);
    return false;
}

namespace {
// The engine's named events reach the script-side handler table through this.
class EventToLuaProxy : public IEventToLuaProxy {
public:
    // The first argument means removal: false delivers the value under the key, true drops the key
    // and needs no value.
    void dispatchEvent(const std::string& key, const local& value) override { EventToLuaTransProxy(false, key, value); }
    void removeEvent(const std::string& key) override { EventToLuaTransProxy(true, key, local()); }
};
// One object serves all script services. Its address is also how the destructor recognises that
// the installed proxy is this one.
EventToLuaProxy g_eventToLuaProxy;
}  // namespace

namespace {
// Script services alive; the proxy goes only with the last one.
int g_scriptServices = 0;
}  // namespace

ZRScript::ZRScript(ZRService* parent) : ZRService(parent) {
    // The UI callbacks this service installs hold a handle to it, not the
    // service: a script's `new` makes one that lives a frame.
    ZRLiveSerial<ZRScript>::Add(this);
    ++g_scriptServices;
    SetScriptDataHook(&ReadScriptDataHook);
    // Stands for whatever is being dragged. The factory may give null, so each later use tests for
    // it. The service takes its own reference here and gives it back in the destructor.
    m_dragAgent = fairygui::UIObjectFactory::newObject(fairygui::UIObjectKind::TEXT);
    if (m_dragAgent != nullptr) {
        m_dragAgent->retain();
        m_dragAgent->setTouchable(false);
        m_dragAgent->setDraggable(true);
        m_dragAgent->setSize(100, 100);
        m_dragAgent->addEventListener(
            fairygui::UIEventType::DragEnd,
            [alive = ZRLiveSerial<ZRScript>::Of(this)](fairygui::EventContext*) {
                if (ZRScript* self = ZRLiveSerial<ZRScript>::Find(alive)) self->OnAgentDragEnd();
            },
            fairygui::EventTag::None);
    }
    if (cocos2d::Director::hasInstance()) {
        if (cocos2d::ZRClientConsole* console = cocos2d::Director::getInstance()->getClientConsole()) {
            // Commands typed into the console are not for the scripts.
            console->setConnectedCallback([] {});
            console->setProxyCall([](const std::string&, const std::string&) {});
            console->setProxyFlag(true);
        }
    }
    EventToLuaTrans::getInstance()->setTransProxyCall(&g_eventToLuaProxy);
}

// Ends a drag by looking for a receiver: from the object under the touch up through its parents to
// the first component that listens for Drop. If none listens, nothing is dispatched and the drop
// data stays as it is.
void ZRScript::OnAgentDragEnd() {
    // Without a parent the agent is not on display, so there is no drag to end.
    if (m_dragAgent == nullptr || m_dragAgent->getParent() == nullptr) return;
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    m_dragAgent->removeFromParent();
    if (root == nullptr) return;
    for (fairygui::GObject* obj = root->getTouchTarget(); obj != nullptr; obj = obj->getParent()) {
        // The touch often lands on a plain child such as an image or a text; those are passed over
        // and the search goes on with the parent.
        if (dynamic_cast<fairygui::GComponent*>(obj) == nullptr) continue;
        // The default listener tag is none, which accepts a listener of any tag.
        if (!obj->hasEventListener(fairygui::UIEventType::Drop, fairygui::EventTag::None)) continue;
        // The data is copied and the member cleared before the dispatch, because a listener may
        // start a new drag and set new data, which a later clear would wipe.
        const cocos2d::Value data = m_dropData;
        m_dropData = cocos2d::Value::Null;
        obj->dispatchEvent(fairygui::UIEventType::Drop, nullptr, data);
        return;
    }
}

ZRScript::~ZRScript() {
    // Taken off the live list first, so that a drag-end callback that fires while the agent is
    // torn down finds no service and does nothing.
    ZRLiveSerial<ZRScript>::Remove(this);
    if (m_dragAgent != nullptr) {
        // The display tree may hold a reference of its own, so the agent leaves its parent before
        // the service's reference is released.
        m_dragAgent->removeFromParent();
        m_dragAgent->release();
        m_dragAgent = nullptr;
    }
    // The decrement must run for each service, so it stands first in the condition. A proxy that
    // someone else installed in the meantime is left alone.
    if (--g_scriptServices == 0 && EventToLuaTrans::getInstance()->getTransProxyCall() == &g_eventToLuaProxy)
        EventToLuaTrans::getInstance()->setTransProxyCall(nullptr);
    // A close that a script asked for and no frame has finished since (the
    // program ends first) is finished with the service.
    LuaEngine::closePendingInstance();
}

void ZRScript::SetHost(ZRScriptHost* host) { s_pHost = host; }
ZRScriptHost* ZRScript::GetHost() { return s_pHost; }
void ZRScript::SetBlocks(ZRScriptBlocks* blocks) { s_pBlocks = blocks; }
ZRScriptBlocks* ZRScript::GetBlocks() { return s_pBlocks; }

void ZRScript::appWillTerminate() {
    ZRService::appWillTerminate();
    // Handlers refer to the state that closes now; they are never used again.
    EventToLua::getInstance()->clear();
    // A script may have started the shutdown: then the state closes once that
    // call has returned, never under it.
    LuaEngine::closeInstance();
}

void ZRScript::sceneEnterFinished(ZRSceneObject* scene) {
    // Only entering a game scene empties the cached equipment; the other scene types leave it as
    // it is.
    if (scene == nullptr || scene->GetType() != ZRSceneObject::kTypeGame) return;
    for (CGameItem& item : m_cachedEquip) item.Clear();
}

// Icon requests are queued and worked off here, once per frame; _clear_vec_cache drops whatever is
// still waiting without loading it.
void ZRScript::Update(float) { LoadPendingIcons(); }

void ZRScript::_clear_vec_cache() {
    m_pendingTextIcons.clear();
    m_pendingIcons.clear();
    m_pendingSlotIcons.clear();
}

// ---- script system start ----

void ZRScript::initScriptSys() {
    cocos2d::LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    // SendRpc has to be a global before the chunk runs, because the chunk reads it once while
    // building the Rpc table. Registering it later would not reach that table.
    if (s_pHost) {
        s_pHost->StoreRpcState(L);
        lua_register(L, "SendRpc", s_pHost->RpcSendFunction());
    }
    const int top = lua_gettop(L);
    // The length leaves out the literal's closing NUL, which would otherwise be handed to the Lua
    // parser as source. The last argument is the name that error messages show for this chunk.
    if (luaL_loadbuffer(L, kRpcChunk, sizeof(kRpcChunk) - 1, "Rpc define") != 0) {
        cocos2d::log("LuaRpc: Error loading Lua code: %s\n", lua_tostring(L, -1));
        lua_settop(L, top);
    } else {
        if (lua_pcall(L, 0, 0, 0) != 0) {
            cocos2d::log("LuaRpc: Error executing Lua function: %s\n", lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        // The receiver is kept as a registry reference, so it can be called later without a lookup
        // by name. luaL_ref pops the function and the reference passes to the host; with no host
        // it is freed at once, so it does not leak.
        lua_getglobal(L, "__OnRpcCall__");
        if (lua_isfunction(L, -1)) {
            const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
            if (s_pHost) s_pHost->StoreRpcHandlerRef(L, ref);
            else luaL_unref(L, LUA_REGISTRYINDEX, ref);
        }
        lua_settop(L, top);
    }

    // Set before any script file loads, since code at the top level of a script may already use
    // these names.
    _loadConstant();
    LoadScriptFile("Script/Manager.lua");

    // Without an engine or settings the script still receives a valid, empty JSON object.
    std::string display = "{}";
    if (g_pEngine && g_pEngine->getSettings()) display = g_pEngine->getSettings()->m_setupJson.ToJsonText();
    callLuaFunction("zrRefreshSetup", display);

    FileUtils* files = FileUtils::getInstance();
    const std::string root = ResourceRoot();
    // The presence of one folder switches both trees below. The loader gets paths without the Dev
    // or Data part, so scripts go by the same names either way.
    const bool dev = files->isDirectoryExist(root + "Dev/");

    const std::string blockRoot = root + (dev ? "Dev/Script/Block/" : "Data/Script/Block/");
    std::vector<std::string> listed;
    files->listFilesRecursively(blockRoot, &listed);
    for (const std::string& path : listed) {
        // The root is cut off to get the module's own name. With blockRoot
        // "res/Data/Script/Block/", the file "res/Data/Script/Block/Shop/Main.lua" gives the
        // relative path "Shop/Main.lua", the module path "Script/Block/Shop/Main.lua" and the
        // block name "Shop/Main".
        const size_t at = path.find(blockRoot);
        if (at == std::string::npos) {
            cocos2d::log("【LUA ERROR】功能模块路径错误 %s", path.c_str());
            continue;
        }
        std::string relative = path;
        relative.erase(at, blockRoot.size());
        if (!HasLuaOrZrc(relative)) continue;
        std::string modulePath = "Script/Block/" + relative;
        // A packed file counts only if the resources list it. The check also changes modulePath
        // from .zrc to .lua, and that changed path is the one loaded next, so the call must come
        // before LoadBlockModule. Plain .lua files skip it.
        if (relative.find(".zrc") != std::string::npos && !IsPackedScriptListed(modulePath)) continue;
        // A block script is expected to return a string, which is handed on to the block registry.
        // A module that fails to load, returns another type or returns an empty string is logged
        // and left out, and the loop goes on with the next file.
        const std::string text = LoadBlockModule(modulePath);
        if (text.empty()) {
            cocos2d::log("【LUA ERROR】加载功能模块失败 %s", path.c_str());
            continue;
        }
        const size_t dot = relative.find_last_of('.');
        if (dot == std::string::npos) {
            cocos2d::log("【LUA ERROR】功能模块路径错误 %s", path.c_str());
            continue;
        }
        if (s_pBlocks) s_pBlocks->AddBlockModule(relative.substr(0, dot), text);
    }

    const std::string eventRoot = root + (dev ? "Dev/Script/Event/" : "Data/Script/Event/");
    // The vector is shared with the block pass, so its paths must not linger into this one.
    listed.clear();
    files->listFilesRecursively(eventRoot, &listed);
    for (const std::string& path : listed) {
        const size_t at = path.find(eventRoot);
        if (at == std::string::npos) {
            cocos2d::log("【LUA ERROR】触发脚本路径错误 %s", path.c_str());
            continue;
        }
        std::string relative = path;
        relative.erase(at, eventRoot.size());
        if (!HasLuaOrZrc(relative)) continue;
        std::string scriptPath = "Script/Event/" + relative;
        if (relative.find(".zrc") != std::string::npos && !IsPackedScriptListed(scriptPath)) continue;
        // Event scripts are run for their effects, so no results are asked for. A failing script
        // is reported inside the call and does not stop the others.
        LoadScriptFile(scriptPath);
    }
}

void ZRScript::_loadConstant() {
    lua_State* L = ZRScriptLuaState();
    // The loop starts at 0, so U_NONE (-1) has a name but is not set as a global. The unnamed slot
    // 29 is skipped, since its empty name would otherwise become a global too.
    for (int slot = 0; slot <= 87; ++slot) {
        const std::string name = GetEquipSlotName(slot);
        if (name.empty()) continue;
        lua_pushinteger(L, slot);
        lua_setglobal(L, name.c_str());
    }
    for (int type = 0; type < kItemTypeCount - 1; ++type) {
        lua_pushinteger(L, type);
        lua_setglobal(L, GetItemTypeName(type));
    }
    // EIAT_NONE (-1) and EIAT_XXX (11264) lie outside the published range.
    for (int32_t code = 0; code <= 11263; ++code) {
        // The code range has gaps; a code without a name comes back as an empty string and sets
        // nothing.
        const char* name = GetItemAttrTypeName(code);
        if (*name == '\0') continue;
        lua_pushinteger(L, code);
        lua_setglobal(L, name);
    }
}

void ZRScript::LoadScriptFile(const std::string& path, std::vector<local>* results) {
    // The size of `results` on entry says how many return values are wanted; a null pointer asks
    // for none. After a failure the vector is unchanged and the Lua stack is back at the caller's
    // height, so callers judge success by what they find in the vector.
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc(path, true);
    if (bytes.empty()) {
        cocos2d::log("【LUA ERROR】%s, %s", path.c_str(), "文件加载失败");
        return;
    }
    cocos2d::LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    const int top = lua_gettop(L);  // the caller's values stay
    if (stack->loadChunk(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), path.c_str()) != 0) {
        // The error value need not be a string: a script may raise a table, for which lua_tostring
        // gives null, and a std::string must not be built from that.
        const std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        cocos2d::log("【LUA ERROR】%s, %s", path.c_str(), error.c_str());
        sendZRConsole("====================>c++加载 lua error: " + path + ", " + error, 4);
        lua_settop(L, top);
        return;
    }
    const int wanted = results ? static_cast<int>(results->size()) : 0;
    if (cocos2d::LuaProtectedCall(L, 0, wanted, 0) != 0) {
        const std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        cocos2d::log("【LUA ERROR】%s 【%s】", error.c_str(), path.c_str());
        sendZRConsole("====================>c++运行 lua error: " + path + ", " + error, 4);
        lua_pop(L, 1);
        return;
    }
    // Results lie in order below the top: the first wanted one deepest.
    for (int i = 0; i < wanted; ++i) {
        // With two wanted, i = 0 reads index -2 and i = 1 reads index -1. These indexes hold only
        // while nothing extra lies on the stack, so the copy pushed below is popped before the
        // next round.
        const int index = -wanted + i;
        const int type = lua_type(L, index);
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            size_t length = 0;
            // lua_tolstring turns a number into a string in place, so it works on a copy. Numbers
            // therefore arrive as text, and the explicit length keeps embedded NULs. Results the
            // script did not return are nil; they are logged and their slots keep their old value.
            lua_pushvalue(L, index);
            const char* text = lua_tolstring(L, -1, &length);
            (*results)[static_cast<size_t>(i)] = local(std::string(text, length));
            lua_pop(L, 1);
        } else {
            cocos2d::log("【LUA ERROR】不支持的lua类型：%s 【%s】", lua_typename(L, type), path.c_str());
        }
    }
    lua_pop(L, wanted);
}

std::string ZRScript::LoadBlockModule(const std::string& path) {
    // One slot asks for one result. As LoadScriptFile stores numbers as text, a module that
    // returns 5 yields "5"; a failed load leaves the slot as it was constructed.
    std::vector<local> results(1);
    LoadScriptFile(path, &results);
    return results[0].kind() == local::String ? results[0].asString() : std::string();
}

bool ZRScript::IsPackedScriptListed(std::string& path) {
    // Rewrites the caller's path, whatever the answer: "Script/Event/a.zrc" is cut to
    // "Script/Event/a." and becomes "Script/Event/a.lua", and a name with no dot gets ".lua"
    // added. Without an engine or resources the answer is false, so packed scripts are then
    // skipped.
    const size_t dot = path.find_last_of('.');
    if (dot != std::string::npos) path.erase(dot + 1);
    else path.push_back('.');
    path += "lua";
    if (!g_pEngine || !g_pEngine->getRes()) return false;
    return g_pEngine->getRes()->IsPackedScriptListed(path);
}

// ---- calls into Lua by name ----

bool ZRScript::CheckLuaCallResult(int count, lua_State* L) {
    // Expects the function with `count` arguments above it on the stack. The call uses these up
    // and asks for no results; on failure the error message is popped as well, so both outcomes
    // leave the stack below the function untouched.
    if (cocos2d::LuaProtectedCall(L, count, 0, 0) == 0) return true;
    const std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    cocos2d::log("【LUA ERROR】 %s", error.c_str());
    LuaPrintError("lua error: " + error);
    return false;
}

bool ZRScript::callLuaFunction(const std::string& name, const std::string& text) {
    // The count must equal the number of values the lambda pushes, because the call takes exactly
    // that many as arguments. The text is pushed with its length, so NULs inside it survive. The
    // other wrappers below follow the same pattern.
    return CallGlobal(name.c_str(), 1, [&] { lua_pushlstring(ZRScriptLuaState(), text.data(), text.size()); });
}

bool ZRScript::callLuaFunctionWithInt(const std::string& name, int32_t value) {
    return CallGlobal(name.c_str(), 1, [&] { lua_pushinteger(ZRScriptLuaState(), value); });
}

bool ZRScript::callLuaFunctionWithObject(const std::string& name, cocos2d::Ref* object, const char* typeName) {
    return CallGlobal(name.c_str(), 1,
                      [&] { LuaEngine::getInstance()->getLuaStack()->pushObject(object, typeName); });
}

// Differs from the overload above in the type of its third argument alone. A string literal there
// matches const char* better and is taken as the type name, so text has to be passed as a
// std::string.
bool ZRScript::callLuaFunctionWithObject(const std::string& name, cocos2d::Ref* object, const std::string& text) {
    return CallGlobal(name.c_str(), 2, [&] {
        LuaEngine::getInstance()->getLuaStack()->pushObject(object, "fairygui.GObject");
        lua_pushlstring(ZRScriptLuaState(), text.data(), text.size());
    });
}

bool ZRScript::callLuaFunctionBool(const std::string& name, bool value) {
    return CallGlobal(name.c_str(), 1, [&] { lua_pushboolean(ZRScriptLuaState(), value ? 1 : 0); });
}

bool ZRScript::callLuaFunctionNoArgs(const std::string& name) { return CallGlobal(name.c_str(), 0, [] {}); }

bool ZRScript::callLuaFunctionWithInts(const std::string& name, const std::vector<int64_t>& values,
                                       const std::string* text) {
    // The text, when given, is the last argument: values {3, 4} with a text make a call with three
    // arguments.
    const int count = static_cast<int>(values.size()) + (text != nullptr ? 1 : 0);
    return CallGlobal(name.c_str(), count, [&] {
        lua_State* L = ZRScriptLuaState();
        for (int64_t v : values) lua_pushinteger(L, static_cast<lua_Integer>(v));
        if (text != nullptr) lua_pushlstring(L, text->data(), text->size());
    });
}

std::string ZRScript::GetBlockObjName(const std::string& block) {
    return s_pBlocks != nullptr ? s_pBlocks->GetBlockObjNameForScript(block) : std::string();
}

bool ZRScript::ParseDialogId(const std::string& id, uint64_t& value) {
    // The output is cleared first and is meaningful only when the result is true; a refusal
    // halfway leaves the digits read so far in it. The limit of 20 is the number of digits in the
    // largest 64-bit value.
    value = 0;
    if (id.empty() || id.size() > 20) return false;
    for (char c : id) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a digit 5 still fits and gives exactly UINT64_MAX; for
        // a digit 6 the limit is 1844674407370955160 and the id is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

cocos2d::Ref* ZRScript::GetScriptDlgById(const std::string& id) {
    uint64_t value = 0;
    // A malformed id gives null, just as an unknown one does; the host is asked only for ids that
    // parse.
    if (s_pHost == nullptr || !ParseDialogId(id, value)) return nullptr;
    return s_pHost->FindScriptDlgById(value);
}

void ZRScript::SetListRender(fairygui::GList* list, const std::string& function) {
    if (list == nullptr || function.empty()) return;
    // The name is captured by value because the list calls this long after the function has
    // returned. The index goes to the script as the list gives it, with no shift to Lua's counting
    // from one.
    list->itemFiller = [function](int index, fairygui::GObject* item) {
        CallGlobal(function.c_str(), 2, [&] {
            lua_pushinteger(ZRScriptLuaState(), index);
            LuaEngine::getInstance()->getLuaStack()->pushObject(item, "fairygui.GObject");
        });
    };
}

void ZRScript::ClearNodeDisplay(fairygui::GGraph* graph) {
    if (graph == nullptr) return;
    // Clearing removes what was drawn into the shape itself; nodes attached to it are separate and
    // have to be removed as well.
    if (cocos2d::DrawNode* shape = graph->getShape()) {
        shape->clear();
        shape->removeAllChildrenWithCleanup(true);
    }
}

void ZRScript::ClearCombox(fairygui::GComboBox* box) {
    if (box == nullptr) return;
    // Items, icons and values are parallel lists matched by index, so they are emptied together.
    box->getItems().clear();
    box->getIcons().clear();
    box->getValues().clear();
}

void ZRScript::AddComboxItem(fairygui::GComboBox* box, const std::string& text, const std::string& value) {
    if (box == nullptr || text.empty()) return;
    // An entry is added to all three lists, with an empty icon if need be, or later entries would
    // pair with the wrong value. An empty value is stored as "0", and an empty text adds nothing.
    box->getItems().push_back(text);
    box->getIcons().emplace_back();
    box->getValues().push_back(value.empty() ? std::string("0") : value);
}

void ZRScript::AddComboxItem(fairygui::GComboBox* box, const std::string& text, int32_t value) {
    // Negative numbers are stored as "0": -3 gives "0" and 7 gives "7".
    AddComboxItem(box, text, std::to_string(value < 0 ? 0 : value));
}

bool ZRScript::luaCallInit(cocos2d::Ref* window, const std::string& function) {
    return CallGlobal(function.c_str(), 1,
                      [&] { LuaEngine::getInstance()->getLuaStack()->pushObject(window, "fairygui.Window"); });
}

bool ZRScript::luaCallInit(int number, const std::string& function) {
    return CallGlobal(function.c_str(), 1, [&] { lua_pushinteger(ZRScriptLuaState(), number); });
}

// The script function receives the window first and the component second.
bool ZRScript::luaCallInit(cocos2d::Ref* window, cocos2d::Ref* component, const std::string& function) {
    return CallGlobal(function.c_str(), 2, [&] {
        cocos2d::LuaStack* stack = LuaEngine::getInstance()->getLuaStack();
        stack->pushObject(window, "fairygui.Window");
        stack->pushObject(component, "fairygui.GComponent");
    });
}

// ---- console ----

void ZRScript::sendZRConsole(const std::string& text, int level) {
    // Asked first so that printing a line does not bring a director into being.
    if (!cocos2d::Director::hasInstance()) return;
    cocos2d::ZRClientConsole* console = cocos2d::Director::getInstance()->getClientConsole();
    if (console == nullptr || console->getState() == 1) return;
    // Text is UTF-8 throughout the scripts, while the console takes GBK.
    console->sendLogFromLua(Utf8ToGbk(text), level);
}

void ZRScript::LuaPrintError(const std::string& text) {
    sendZRConsole(text, 12);
    // The console gets the error in any case; the chat line is added only when the engine's
    // intranet flag is set and a host is there to show it.
    if (g_pEngine == nullptr || !g_pEngine->m_bIntranet || s_pHost == nullptr) return;
    static const uint8_t red[4] = {255, 0, 0, 255};
    static const uint8_t white[4] = {255, 255, 255, 255};
    s_pHost->AddChatMessage(text, red, white);
}

// ---- UI blocks ----

void ZRScript::SetBlockInfo(const std::string& name, const std::array<bool, 6>& flags) {
    if (s_pBlocks) s_pBlocks->SetBlockInfo(name, flags);
}

void ZRScript::SetWindowInfo(const std::string& block, const std::string& window, const std::string& package,
                             const std::string& component) {
    if (s_pBlocks) s_pBlocks->SetWindowInfo(block, window, package, component);
}

void ZRScript::BlockCall(const std::string& block, const std::string& event, const std::string& param) {
    if (s_pBlocks) s_pBlocks->TriggerCustom(block, event, param, true, false);
}

// ---- option store and switches ----

void ZRScript::Vs_SetBool(const std::string& name, bool value, int32_t origin) {
    // The store may be absent: writes are then dropped, and the getters below return false, zero
    // or an empty string.
    if (ValueSystem* vs = Store()) vs->SetBool(name, value, origin);
}
void ZRScript::Vs_SetInt(const std::string& name, int32_t value, int32_t origin) {
    if (ValueSystem* vs = Store()) vs->SetInt(name, value, origin);
}
void ZRScript::Vs_SetDouble(const std::string& name, double value, int32_t origin) {
    if (ValueSystem* vs = Store()) vs->SetDouble(name, value, origin);
}
void ZRScript::Vs_SetString(const std::string& name, const std::string& value, int32_t origin) {
    if (ValueSystem* vs = Store()) vs->SetString(name, value, origin);
}
bool ZRScript::Vs_GetBool(const std::string& name) {
    ValueSystem* vs = Store();
    return vs ? vs->GetBool(name, true) : false;
}
int32_t ZRScript::Vs_GetInt(const std::string& name) {
    ValueSystem* vs = Store();
    return vs ? vs->GetInt(name) : 0;
}
double ZRScript::Vs_GetDouble(const std::string& name) {
    ValueSystem* vs = Store();
    return vs ? vs->GetDouble(name) : 0.0;
}
std::string ZRScript::Vs_GetString(const std::string& name) {
    ValueSystem* vs = Store();
    return vs ? vs->GetString(name) : std::string();
}
bool ZRScript::Vs_HasValue(const std::string& name) {
    ValueSystem* vs = Store();
    return vs && vs->Has(name);
}
std::string ZRScript::Vs_GetType(const std::string& name) {
    ValueSystem* vs = Store();
    if (!vs) return std::string();
    // The maps are searched in a fixed order, so a name held in more than one reports the first of
    // bool, int, double and string. An unknown name gives an empty string.
    if (vs->m_mapBool.count(name)) return "bool";
    if (vs->m_mapInt.count(name)) return "int";
    if (vs->m_mapDouble.count(name)) return "double";
    if (vs->m_mapString.count(name)) return "string";
    return std::string();
}
void ZRScript::Vs_DelValue(const std::string& name) {
    ValueSystem* vs = Store();
    if (!vs) return;
    // Same order as Vs_GetType, stopping at the first hit: the entry removed is the one whose type
    // was reported, and one of the same name in a later map stays.
    if (vs->m_mapBool.erase(name)) return;
    if (vs->m_mapInt.erase(name)) return;
    if (vs->m_mapDouble.erase(name)) return;
    vs->m_mapString.erase(name);
}

bool ZRScript::IsSoundOpen() { return Vs_GetBool("CXX-基础-声音开关"); }

void ZRScript::SetSoundOpen(bool on) {
    // An unchanged setting ends here, so that repeated calls do not refresh the music or add
    // another chat line.
    if (Vs_GetBool("CXX-基础-声音开关") == on) return;
    // Stored before the music is refreshed, so that anything that reads the switch during the
    // refresh sees the new state.
    Vs_SetBool("CXX-基础-声音开关", on, 0);
    if (g_pEngine && g_pEngine->getRes()) g_pEngine->getRes()->m_sound.RefreshBackgroundMusic();
    if (s_pHost) {
        static const uint8_t first[4] = {220, 0, 0, 255};
        static const uint8_t second[4] = {255, 255, 255, 255};
        s_pHost->AddChatMessage(on ? "开启声音" : "关闭声音", first, second);
    }
}

void ZRScript::ScreenShake(uint32_t a, uint32_t b, int32_t c, int32_t d) {
    // Needs both a running game scene and the player's shake option; otherwise the request is
    // dropped without a message.
    if (!s_pHost || !s_pHost->HasGameScene()) return;
    if (!Vs_GetBool("CXX-基础-屏幕震动")) return;
    s_pHost->StartScreenVibration(a, b, c, d);
}

void ZRScript::AddMapMarker(const std::string& map, int32_t id, int32_t x, int32_t y, const std::string& name,
                            uint8_t colour, int32_t icon, float iconScale, uint32_t value) {
    if (s_pHost) s_pHost->AddMapMarker(map, id, x, y, name, colour, icon, iconScale, value);
}

void ZRScript::DeleteMarker(const std::string& map, int32_t id) {
    if (s_pHost) s_pHost->DeleteMapMarker(map, id);
}

namespace {
// List 0 is the hunt record's actor names, list 1 its item names.
std::vector<std::string>* AuxiliaryTipList(int list) {
    // Returns a pointer into the live settings, so what the caller changes is changed there
    // directly. Another list number, or no settings yet, gives null.
    if ((list != 0 && list != 1) || !g_pEngine || !g_pEngine->getSettings()) return nullptr;
    HangUpSettings& record = g_pEngine->getSettings()->m_hangUp;
    return list == 0 ? &record.tips_actor : &record.tips_item;
}
}  // namespace

void ZRScript::SetAuxiliaryTips(int list, const std::string& text) {
    std::vector<std::string>* target = AuxiliaryTipList(list);
    if (target == nullptr) return;
    std::vector<std::string>& lines = *target;
    lines.clear();
    size_t start = 0;
    // Splits at each line feed and keeps empty pieces: "a\nb" gives two lines, "a\n" gives "a" and
    // an empty line, and an empty text gives one empty line. Testing for the last piece after the
    // push is what keeps the text behind the final feed.
    while (true) {
        const size_t feed = text.find('\n', start);
        lines.push_back(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
}

std::string ZRScript::GetAuxiliaryTips(int list) {
    const std::vector<std::string>* lines = AuxiliaryTipList(list);
    if (lines == nullptr) return std::string();
    std::string out;
    // Each line is closed with a feed, the last one too: the lines "a" and "b" give "a\nb\n", and
    // an empty list gives an empty string.
    for (const std::string& line : *lines) out += line + "\n";
    return out;
}

// ---- files, text checks, helpers ----

bool ZRScript::WriteFileString(const std::string& name, const std::string& content) {
    const std::string path = ScriptFilePath(name);
    // The refusal was already logged while the path was made, so no file error is added here.
    if (path.empty()) return false;
    // A folder that cannot be made is a file that cannot be created: the same line.
    if (EnsureFolderOf(path) && FileUtils::getInstance()->writeStringToFile(content, path)) return true;
    cocos2d::log("%s(%d): ZR>>SCRIPT>> 文件打开（创建）失败：%s", "Classes/ZR/Script/ZRScript", __LINE__, path.c_str());
    return false;
}

bool ZRScript::WriteFile(const std::string& name, const std::string& content, int append) {
    const std::string path = ScriptFilePath(name);
    if (path.empty() || !EnsureFolderOf(path)) return false;
    // Zero replaces the file and any other value adds to its end. Binary mode keeps line ends as
    // the script wrote them.
    std::ofstream out(path, std::ios::binary | (append != 0 ? std::ios::app : std::ios::trunc));
    if (!out) {
        cocos2d::log("%s(%d): ZR>>SCRIPT>> 文件打开（创建）失败：%s", "Classes/ZR/Script/ZRScript", __LINE__,
                     path.c_str());
        return false;
    }
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return true;
}

std::string ZRScript::ReadFile(const std::string& name) {
    const std::string path = ScriptFilePath(name);
    if (path.empty()) return std::string();
    FileUtils* files = FileUtils::getInstance();
    // The file found may differ from the name checked (a differently-cased
    // name): what is read passes the same rule, and is read by that path.
    const std::string found = files->fullPathForFilename(path);
    if (found.empty() || (found != path && !files->scriptMayWrite(found))) return std::string();
    const cocos2d::Data data = files->getDataFromFile(found);
    // A refused name, a missing file and an empty file all come back as an empty string, so a
    // caller cannot tell them apart.
    if (data.isNull()) return std::string();
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool ZRScript::VerifyLegal(const std::string& name, bool strict) {
    if (name.empty()) return false;
    // The limit is counted in GBK, at most 16 bytes: eight Chinese characters of two bytes each,
    // or sixteen ASCII ones.
    if (Utf8ToGbk(name).size() >= 17) return false;
    // The word filter applies only once the engine has it; before that the name passes this step.
    if (g_pEngine && g_pEngine->getMisc() && !g_pEngine->getMisc()->GetFilter().IsAllowed(name.c_str())) return false;
    if (!strict) return true;
    for (unsigned char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    std::u16string wide;
    // Text that is not valid UTF-8 is refused, as it cannot be checked unit by unit.
    if (!cocos2d::StringUtils::UTF8ToUTF16(name, wide) || wide.empty()) return false;
    for (char16_t unit : wide) {
        const bool digit = unit >= u'0' && unit <= u'9';
        // Strict names consist of ASCII digits and ideographs from U+4E00 to U+9FA5. Characters
        // beyond 16 bits arrive as surrogate pairs, whose units lie outside both ranges, so they
        // are refused as well.
        const bool ideograph = unit >= 0x4E00 && unit <= 0x9FA5;
        if (!digit && !ideograph) return false;
    }
    return true;
}

bool ZRScript::CheckString(const std::string& text, int maxLength, bool tip) {
    // An empty text is accepted before the length and the filter are looked at.
    if (text.empty()) return true;
    std::u16string wide;
    if (!cocos2d::StringUtils::UTF8ToUTF16(text, wide)) {
        if (tip) ShowTipBox("字符串转换失败");
        return false;
    }
    // Length is counted in UTF-16 units, so one Chinese character counts 1 and an emoji beyond 16
    // bits counts 2. A negative limit fits no text and ends in the "too long" branch. A text the
    // filter rejects returns false without a box.
    if (maxLength >= 0 && wide.size() <= static_cast<size_t>(maxLength)) {
        if (!g_pEngine || !g_pEngine->getMisc()) return true;
        return g_pEngine->getMisc()->GetFilter().CheckInput(text.c_str());
    }
    if (tip) ShowTipBox("文本超出设定长度！");
    return false;
}

int64_t ZRScript::GetTmStamp(bool milliseconds) { return GetSystemTicks(milliseconds); }

// Formats the span from 0 to `seconds`, so the argument is a duration and not a point in time.
std::string ZRScript::TimeStampDelta2String(int64_t seconds) { return FormatDuration(0, seconds); }

std::string ZRScript::GetEngineVersion() { return GetExeFileVersion(); }

bool ZRScript::haveZRConsole() {
    if (!cocos2d::Director::hasInstance()) return false;
    cocos2d::ZRClientConsole* console = cocos2d::Director::getInstance()->getClientConsole();
    return console != nullptr && console->isActive();
}

void ZRScript::ReturnBtnEvent() {
    ZRScriptHost* host = GetHost();
    // The cursor and shop states are reset and the open box is closed before the scene is checked,
    // so both happen even when no question can be asked.
    if (host != nullptr) host->ResetCursorAndShopStates();
    UIMessageBoxWnd::CloseCurrent();
    if (!g_pEngine || !g_pEngine->getCurrentScene()) return;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType("确定要返回选人界面吗？", 11);
    if (host != nullptr) host->ClearPressedKeys();
    // The return itself waits for the OK button. The callback asks for the host again at that
    // moment instead of keeping the pointer, since the host may have been replaced or cleared
    // while the box was open.
    if (box != nullptr)
        box->m_okCallback = [] {
            if (ZRScriptHost* current = GetHost()) current->ReturnToRoleSelection();
        };
}

void ZRScript::SetRedPointBanAttr(const std::vector<int32_t>& attributes) {
    // An empty list is ignored, so passing one does not lift a ban that was set earlier.
    if (attributes.empty()) return;
    if (ZRScriptHost* host = GetHost()) host->SetRedPointBanAttr(attributes);
}
