/*
 * Ties toolkit objects to script modules by function name and carries events from the toolkit and
 * C++ to Lua globals. An object reaches RegisterObjToBlock through the hooks set at launch, joins
 * its module's list and gets listeners according to the script's flags; later triggers walk that
 * list. The script tables must be filled before the objects are built, since init, click and
 * submit are wired at registration only. Block windows are built on first use, held in m_windows
 * and given up together.
 */
#include "ui/ZRBlock.h"

#include <algorithm>

#include "fairygui/EventContext.h"
#include "fairygui/FUIInput.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIPackage.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GSlider.h"
#include "fairygui/GTextInput.h"
#include "fairygui/LuaBridge.h"
#include "fairygui/UIEventType.h"
#include "fairygui/WeakPtr.h"
#include "fairygui/Window.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/LuaProtectedCall.h"
#include "ui/UiHost.h"

namespace {

// ShowWindow wires the first two inside a window's pane; RegisterObjToBlock wires the third on the
// object itself.
const char* const kCloseButton = "关闭按钮";
const char* const kDragArea = "拖拽区域";
const char* const kClosePanelButton = "关闭面板按钮";

void pushText(const std::string& text) { lua_pushlstring(ZRScriptLuaState(), text.data(), text.size()); }
void pushObject(fairygui::GObject* obj) {
    cocos2d::LuaEngine::getInstance()->getLuaStack()->pushObject(obj, "fairygui.GObject");
}

// "global"(script name, object)
void callWithObject(const char* global, const std::string& scriptName, fairygui::GObject* obj) {
    ZRScript::CallGlobal(global, 2, [&] {
        pushText(scriptName);
        pushObject(obj);
    });
}

// The block whose registry the toolkit's hooks feed (the one that finished launching last).
ZRBlock* g_toolkitBlock = nullptr;

// What the toolkit's block events run: the named global with the block name and
// the object, one protected call; the toolkit logs what went wrong.
class BlockScriptCall : public fairygui::IScriptCall {
public:
    // Leaves the Lua stack at its old height on each path. A missing state or a global that is no
    // function gives NotFunction; a failed call gives Error with the message copied into errorText
    // before the stack is cut back.
    fairygui::ScriptCallResult callGlobalWithObject(const std::string& functionName, const std::string& blockName,
                                                    fairygui::GObject* object, std::string& errorText) override {
        lua_State* L = ZRScriptLuaState();
        if (L == nullptr) return fairygui::ScriptCallResult::NotFunction;
        const int top = lua_gettop(L);
        lua_getglobal(L, functionName.c_str());
        if (!lua_isfunction(L, -1)) {
            lua_settop(L, top);
            return fairygui::ScriptCallResult::NotFunction;
        }
        pushText(blockName);
        pushObject(object);
        fairygui::ScriptCallResult result = fairygui::ScriptCallResult::Done;
        if (cocos2d::LuaProtectedCall(L, 2, 0, 0) != 0) {
            const char* message = lua_tostring(L, -1);
            errorText = message ? message : "(error object is not a string)";
            result = fairygui::ScriptCallResult::Error;
        }
        lua_settop(L, top);
        return result;
    }
};
BlockScriptCall g_blockScriptCall;

// One pass over a module's objects. A handler run for one object may destroy a
// later one (closing its window, removing it from its parent): each object is
// held by its uid, and one that is gone by its turn is skipped, never handed on.
class ObjectPass {
public:
    // Objects registered after this point are not part of the pass.
    explicit ObjectPass(const std::vector<fairygui::GObject*>& objects) {
        m_refs.reserve(objects.size());
        for (fairygui::GObject* obj : objects) m_refs.emplace_back(obj);
    }
    bool empty() const { return m_refs.empty(); }
    template <typename F>
    void each(F&& run) const {
        for (const fairygui::WeakPtr& ref : m_refs)
            if (fairygui::GObject* obj = ref.ptr()) run(obj);
    }

private:
    std::vector<fairygui::WeakPtr> m_refs;
};

void ClearToolkitHooks() {
    fairygui::GObject::setCallBackRegisterToBlock(nullptr, nullptr);
    fairygui::GObject::setBlockLuaErrorHook(nullptr);
    fairygui::Window::setWindowShownCallback(nullptr);
    // Another script host may have been set since, so it is removed only while it is still this
    // one.
    if (fairygui::GetScriptCall() == &g_blockScriptCall) fairygui::SetScriptCall(nullptr);
}

}  // namespace

bool BlockModule::contains(const fairygui::GObject* obj) const {
    for (const fairygui::GObject* o : objects)
        if (o == obj) return true;
    return false;
}

// Calls zrTriggerCustom with (script name, object, event, param, log) for each live object. With
// force and no objects, the integer 0 takes the object's place: 3 objects give three calls, none
// gives one call with 0, and none without force gives no call. A module without a script name
// calls nothing, even when forced.
void BlockModule::OnUpdateCxx(const std::string& event, const std::string& param, bool log, bool force) {
    if (!force && objects.empty()) {
        if (log) cocos2d::log("【LUA ERROR】OnUpdateCxx 未绑定任何对象，但尝试调用：%s %s", scriptName.c_str(), event.c_str());
        return;
    }
    if (scriptName.empty()) return;
    // A handler may register or drop objects while the pass runs: walk a snapshot.
    const std::string name = scriptName;
    const ObjectPass pass(objects);
    pass.each([&](fairygui::GObject* obj) {
        ZRScript::CallGlobal("zrTriggerCustom", 5, [&] {
            pushText(name);
            pushObject(obj);
            pushText(event);
            pushText(param);
            lua_pushboolean(ZRScriptLuaState(), log);
        });
    });
    // Looks at the snapshot, not at the list: if the handlers destroyed or dropped the objects
    // during the pass, the extra call with 0 is not made.
    if (force && pass.empty()) {
        ZRScript::CallGlobal("zrTriggerCustom", 5, [&] {
            pushText(name);
            lua_pushinteger(ZRScriptLuaState(), 0);
            pushText(event);
            pushText(param);
            lua_pushboolean(ZRScriptLuaState(), log);
        });
    }
}

ZRBlock::ZRBlock(ZRService* parent) : ZRService(parent) {
    m_reservedNames = {kCloseButton, kDragArea, kClosePanelButton};
}

// Drops the reference ShowWindow took on each window. The hooks are cut after that, so an object
// that unregisters meanwhile still finds this block, and only if no block launched later has taken
// them over.
ZRBlock::~ZRBlock() {
    for (auto& [name, window] : m_windows) {
        if (window == nullptr) continue;
        window->removeFromParent();
        window->release();
    }
    m_windows.clear();
    if (ZRScript::GetBlocks() == this) ZRScript::SetBlocks(nullptr);
    if (g_toolkitBlock == this) {
        g_toolkitBlock = nullptr;
        ClearToolkitHooks();
    }
}

// From here on the toolkit offers every object built from package data to the
// registry, reports shown windows and runs block events through the script host.
bool ZRBlock::appDidFinishLaunch() {
    g_toolkitBlock = this;
    // The lambdas go through g_toolkitBlock on each call, so a block launched later takes the
    // events over, and without a block they do nothing.
    fairygui::GObject::setCallBackRegisterToBlock(
        [](fairygui::GObject* obj) {
            if (g_toolkitBlock) g_toolkitBlock->RegisterObjToBlock(obj);
        },
        [](fairygui::GObject* obj) {
            if (g_toolkitBlock) g_toolkitBlock->UnRegisterObjToBlock(obj);
        });
    fairygui::Window::setWindowShownCallback([](fairygui::Window* window) {
        if (g_toolkitBlock) g_toolkitBlock->OnWindowShown(window);
    });
    fairygui::GObject::setBlockLuaErrorHook([](const std::string& text) { ZRScript::LuaPrintError(text); });
    fairygui::SetScriptCall(&g_blockScriptCall);
    return ZRService::appDidFinishLaunch();
}

// The module may already exist through RegisterCxxClick; then its handler, scene and objects stay
// and only the script name is set.
void ZRBlock::AddBlockModule(const std::string& blockKey, const std::string& scriptName) {
    m_modules[blockKey].scriptName = scriptName;
    m_scriptIndex[scriptName] = blockKey;
}

std::string ZRBlock::GetBlockNameByScriptName(const std::string& scriptName) const {
    auto it = m_scriptIndex.find(scriptName);
    return it == m_scriptIndex.end() ? std::string() : it->second;
}

// Runs one global with (script name, object). A failure is logged and ends in false, so it does
// not stop the event that called it. The Lua state must exist.
bool ZRBlock::CallBlockHandler(const std::string& globalName, const std::string& scriptName,
                               fairygui::GObject* obj) {
    lua_State* L = ZRScriptLuaState();
    const int top = lua_gettop(L);
    lua_getglobal(L, globalName.c_str());
    if (!lua_isfunction(L, -1)) {
        cocos2d::log("====================>callLuaFunction  Error : not global func: %s", globalName.c_str());
        lua_settop(L, top);
        return false;
    }
    pushText(scriptName);
    pushObject(obj);
    bool ok = true;
    if (cocos2d::LuaProtectedCall(L, 2, 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        ZRScript::LuaPrintError("模块运行 lua error: " + scriptName + "," + (message ? message : ""));
        ok = false;
    }
    lua_settop(L, top);
    return ok;
}

void ZRBlock::InstallBlockEvent(fairygui::GObject* obj, const std::string& scriptName, int eventType,
                                const std::string& globalName) {
    // The listener sits on the object it names, so a plain pointer serves; the names are copied
    // because they must last until the event comes.
    fairygui::GObject* target = obj;
    // A script's listener: a slot maker that takes the object removes it with
    // the other script listeners, the toolkit's own stay.
    obj->addScriptEventListener(eventType, [target, scriptName, globalName](fairygui::EventContext*) {
        CallBlockHandler(globalName, scriptName, target);
    });
}

// Puts the object into the module its function name selects. Reserved names never reach the module
// table, and an unknown module or a second registration is logged and ignored, so an object has at
// most one entry in a module.
void ZRBlock::RegisterObjToBlock(fairygui::GObject* obj) {
    if (obj == nullptr) return;
    const std::string function = obj->getFunctionName();
    if (m_reservedNames.count(function) != 0) {
        if (function == kClosePanelButton) {
            obj->addEventListener(fairygui::UIEventType::Click, [obj](fairygui::EventContext*) {
                // The parent is looked up at the click, as the button may be registered before it
                // is put into one.
                fairygui::GComponent* parent = obj->getParent();
                if (parent != nullptr && parent->isVisible()) parent->setVisible(false);
            });
        }
        return;
    }
    auto it = m_modules.find(function);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】RegisterObjToBlock 模块不存在：%s", function.c_str());
        return;
    }
    BlockModule& module = it->second;
    if (module.contains(obj)) {
        cocos2d::log("【LUA ERROR】RegisterObjToBlock 重复添加到模块：%s %lld", function.c_str(),
                     static_cast<long long>(reinterpret_cast<uintptr_t>(obj)));
        return;
    }
    // Copies, because the init handler may change the tables; after that call neither the module
    // nor its entry is touched again.
    const std::string scriptName = module.scriptName;
    // A script not described yet gets a blank entry, which SetBlockInfo can still fill, but this
    // object then receives no init, click or submit.
    const BlockScriptFlags flags = m_scriptFlags[scriptName];
    module.objects.push_back(obj);
    // The handler is copied into the listener now, so one registered later does not reach this
    // object.
    if (module.cxxClick) obj->addEventListener(fairygui::UIEventType::Click, module.cxxClick);
    // The object is already in the list, so an init handler that acts on the whole block includes
    // it.
    if (flags.hasInit && !scriptName.empty()) callWithObject("zrTriggerInit", scriptName, obj);
    if (flags.hasClick) InstallBlockEvent(obj, scriptName, fairygui::UIEventType::Click, "zrTriggerClick");
    if (flags.hasSubmit) InstallBlockEvent(obj, scriptName, fairygui::UIEventType::Submit, "zrTriggerSubmit");
}

// Finds the module by the object's current function name, which must still be the one it was
// registered under.
void ZRBlock::UnRegisterObjToBlock(fairygui::GObject* obj) {
    if (obj == nullptr) return;
    const std::string function = obj->getFunctionName();
    if (m_reservedNames.count(function) != 0) return;
    auto it = m_modules.find(function);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】UnRegisterObjToBlock 模块不存在：%s", function.c_str());
        return;
    }
    auto& objects = it->second.objects;
    for (auto o = objects.begin(); o != objects.end(); ++o) {
        if (*o == obj) {
            objects.erase(o);
            break;
        }
    }
}

// The list of due modules is complete before the first handler runs: a module added by a handler
// waits for the next call, while one that was removed still gets its turn for the objects that
// live.
void ZRBlock::UpdateBlocks() {
    // Snapshot the modules that want the frame call; handlers may change the table.
    std::vector<std::pair<std::string, ObjectPass>> due;
    for (auto& [key, module] : m_modules) {
        const BlockScriptFlags& flags = m_scriptFlags[module.scriptName];
        if (flags.hasUpdate && !module.objects.empty() && !module.scriptName.empty())
            due.emplace_back(module.scriptName, ObjectPass(module.objects));
    }
    for (const auto& entry : due) {
        const std::string& scriptName = entry.first;
        entry.second.each([&](fairygui::GObject* obj) { callWithObject("zrTriggerUpdate", scriptName, obj); });
    }
}

// Runs the script's update on demand from C++, through a different global than the per-frame one.
// The script must have declared that function in its flags.
void ZRBlock::TriggerUpdateCxx(const std::string& blockKey) {
    auto it = m_modules.find(blockKey);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】TriggerUpdateCxx 模块不存在，但尝试调用：%s", blockKey.c_str());
        return;
    }
    const std::string scriptName = it->second.scriptName;
    if (!m_scriptFlags[scriptName].hasUpdateCxx) {
        cocos2d::log("【LUA ERROR】TriggerUpdateCxx 模块不存在UdpateCxx函数，但尝试调用：%s", blockKey.c_str());
        return;
    }
    if (scriptName.empty()) return;
    const ObjectPass pass(it->second.objects);
    pass.each([&](fairygui::GObject* obj) { callWithObject("zrTriggerUpdateCxx", scriptName, obj); });
}

void ZRBlock::TriggerUpdateCxxWindow(const std::string& windowName) {
    auto it = m_windowInfos.find(windowName);
    if (it == m_windowInfos.end()) {
        cocos2d::log("【LUA ERROR】TriggerUpdateCxxWindow 窗口不存在，但尝试调用：%s", windowName.c_str());
        return;
    }
    // blockName holds the script name, so it is turned into the block key first.
    TriggerUpdateCxx(GetBlockNameByScriptName(it->second.blockName));
}

void ZRBlock::TriggerCustom(const std::string& blockKey, const std::string& event, const std::string& param, bool log,
                            bool force) {
    auto it = m_modules.find(blockKey);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", blockKey.c_str(), event.c_str(),
                     param.c_str());
        return;
    }
    // The module may go away during the calls: run on a copy.
    BlockModule module = it->second;
    module.OnUpdateCxx(event, param, log, force);
}

// Sends "onShow" without force or log, so a module without objects passes silently.
void ZRBlock::OnWindowShown(fairygui::GObject* window) {
    if (window == nullptr) return;
    const std::string function = window->getFunctionName();
    auto it = m_modules.find(function);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", function.c_str(), "onShow", "");
        return;
    }
    BlockModule module = it->second;
    module.OnUpdateCxx("onShow", std::string(), false, false);
}

// Claims a block for a scene without a click handler, creating the module if the scripts have not
// added it yet.
void ZRBlock::RegisterCxxClick(const std::string& blockKey, ZRSceneObject* scene) {
    BlockModule& module = m_modules[blockKey];
    if (module.cxxRegistered) {
        cocos2d::log("【LUA ERROR】RegisterCxxClick 模块重复注册：%s", blockKey.c_str());
        return;
    }
    module.cxxRegistered = true;
    module.ownerScene = scene;
}

// The two overloads guard separate fields, so a block accepts one call of each form, and the later
// one decides the owner scene.
void ZRBlock::RegisterCxxClick(const std::string& blockKey, const ClickHandler& handler, ZRSceneObject* scene) {
    BlockModule& module = m_modules[blockKey];
    if (module.cxxClick) {
        cocos2d::log("【LUA ERROR】RegisterCxxClick 模块重复注册：%s", blockKey.c_str());
        return;
    }
    module.cxxClick = handler;
    module.ownerScene = scene;
}

// Erases the script flags along with the scene's modules, so that SetBlockInfo accepts those
// scripts again. Script index and window descriptions stay.
void ZRBlock::RemoveSceneBlocks(ZRSceneObject* scene) {
    // Modules registered without a scene hold null and would otherwise match.
    if (scene == nullptr) return;
    for (auto it = m_modules.begin(); it != m_modules.end();) {
        if (it->second.ownerScene == scene) {
            m_scriptFlags.erase(it->second.scriptName);
            it = m_modules.erase(it);
        } else {
            ++it;
        }
    }
}

// In the fixed order of the flags, the update called from C++ stands before the per-frame one:
// {true, false, false, true, false, false} means init and per-frame update. The first description
// stands until RemoveSceneBlocks or ReleaseAllWindows erases it.
void ZRBlock::SetBlockInfo(const std::string& scriptName, const std::array<bool, 6>& flags) {
    BlockScriptFlags& entry = m_scriptFlags[scriptName];
    // Tests isSet and not presence, because lookups elsewhere create blank entries.
    if (entry.isSet) {
        cocos2d::log("【LUA ERROR】SetBlockInfo 重复的脚本对象名：%s", scriptName.c_str());
        return;
    }
    entry.hasInit = flags[0];
    entry.hasClick = flags[1];
    entry.hasUpdateCxx = flags[2];
    entry.hasUpdate = flags[3];
    entry.reservedFlag = flags[4];
    entry.hasSubmit = flags[5];
    entry.isSet = true;
}

// A window belongs to the first script that names it: after "A" described it, "A" may change
// package and component again, while "B" is logged and refused.
void ZRBlock::SetWindowInfo(const std::string& block, const std::string& window, const std::string& package,
                            const std::string& component) {
    BlockWindowInfo& info = m_windowInfos[window];
    if (!info.blockName.empty() && info.blockName != block) {
        cocos2d::log("【LUA ERROR】SetWindowInfo 重复的脚本窗口对象：%s %s", window.c_str(), block.c_str());
        return;
    }
    info.blockName = block;
    info.packageName = package;
    info.componentName = component;
}

// Serves the const getters and the setters alike, hence the cast; the log text names
// GetBlockAllObj whichever of them asked.
BlockModule* ZRBlock::findModuleLogged(const std::string& blockKey) const {
    auto it = m_modules.find(blockKey);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】GetBlockAllObj 模块不存在：%s", blockKey.c_str());
        return nullptr;
    }
    return const_cast<BlockModule*>(&it->second);
}

// Hands out the live list, not a copy: it changes as objects come and go and ends with the module.
// Null means an unknown block.
const std::vector<fairygui::GObject*>* ZRBlock::GetBlockAllObj(const std::string& blockKey) const {
    const BlockModule* module = findModuleLogged(blockKey);
    return module ? &module->objects : nullptr;
}

std::string ZRBlock::GetBlockObjName(const std::string& blockKey) const {
    auto it = m_modules.find(blockKey);
    if (it == m_modules.end()) {
        cocos2d::log("【LUA ERROR】GetBlockObjName 模块不存在：%s", blockKey.c_str());
        return std::string();
    }
    return it->second.scriptName;
}

std::string ZRBlock::GetBlockFirstObjText(const std::string& blockKey) const {
    const BlockModule* module = findModuleLogged(blockKey);
    if (!module || module->objects.empty()) return std::string();
    return module->objects.front()->getText();
}

// This and the setters below walk an ObjectPass, so a change that makes the toolkit drop or
// destroy later objects does not break the loop.
void ZRBlock::SetBlockAllObjValue(const std::string& blockKey, const std::string& text) {
    if (BlockModule* module = findModuleLogged(blockKey))
        ObjectPass(module->objects).each([&](fairygui::GObject* obj) { obj->setText(text); });
}

void ZRBlock::SetBlockAllObjVisible(const std::string& blockKey, bool visible) {
    if (BlockModule* module = findModuleLogged(blockKey))
        ObjectPass(module->objects).each([&](fairygui::GObject* obj) { obj->setVisible(visible); });
}

void ZRBlock::SetBlockAllObjTooltips(const std::string& blockKey, const std::string& text) {
    if (BlockModule* module = findModuleLogged(blockKey))
        ObjectPass(module->objects).each([&](fairygui::GObject* obj) { obj->setTooltips(text); });
}

void ZRBlock::SetBlockAllBtnSelected(const std::string& blockKey, bool selected) {
    if (BlockModule* module = findModuleLogged(blockKey))
        ObjectPass(module->objects).each([&](fairygui::GObject* obj) {
            if (auto* button = dynamic_cast<fairygui::GButton*>(obj)) button->setSelected(selected);
        });
}

// Acts on buttons and text inputs; other kinds of object in the block keep their state.
void ZRBlock::SetBlockAllObjEnabled(const std::string& blockKey, bool enabled) {
    if (BlockModule* module = findModuleLogged(blockKey))
        ObjectPass(module->objects).each([&](fairygui::GObject* obj) {
            if (auto* button = dynamic_cast<fairygui::GButton*>(obj))
                button->setEnabled(enabled);
            else if (auto* input = dynamic_cast<fairygui::GTextInput*>(obj))
                input->setEnabled(enabled);
        });
}

void ZRBlock::SetBlockAllObjProgress(const std::string& blockKey, double value) {
    if (BlockModule* module = findModuleLogged(blockKey))
        ObjectPass(module->objects).each([&](fairygui::GObject* obj) {
            if (auto* bar = dynamic_cast<fairygui::GProgressBar*>(obj))
                bar->setValue(value);
            else if (auto* slider = dynamic_cast<fairygui::GSlider*>(obj))
                slider->setValue(value);  // moves the grip only when the value changes
        });
}

// Unlike findModuleLogged, silent on a miss. The pointer holds until the module is erased.
const BlockModule* ZRBlock::FindModule(const std::string& blockKey) const {
    auto it = m_modules.find(blockKey);
    return it == m_modules.end() ? nullptr : &it->second;
}

const BlockScriptFlags* ZRBlock::FindScriptFlags(const std::string& scriptName) const {
    auto it = m_scriptFlags.find(scriptName);
    return it == m_scriptFlags.end() ? nullptr : &it->second;
}

const BlockWindowInfo* ZRBlock::FindWindowInfo(const std::string& windowName) const {
    auto it = m_windowInfos.find(windowName);
    return it == m_windowInfos.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// block windows

namespace {

// The first descendant of that function name: each component's direct
// children before the component children are searched, in child order.
fairygui::GObject* FindFirstByFunctionName(fairygui::GComponent* comp, const std::string& name) {
    if (comp == nullptr) return nullptr;
    for (fairygui::GObject* child : comp->getChildren())
        if (child != nullptr && child->getFunctionName() == name) return child;
    // Goes to the bottom of one component before trying the next: a match deep inside the first
    // wins over a shallow one inside the second.
    for (fairygui::GObject* child : comp->getChildren())
        if (auto* sub = dynamic_cast<fairygui::GComponent*>(child))
            if (fairygui::GObject* found = FindFirstByFunctionName(sub, name)) return found;
    return nullptr;
}

// The enter and exit events of a block window reach its module's objects.
void WindowEventToModule(fairygui::Window* window, const char* event) {
    const std::string function = window->getFunctionName();
    ZRBlock* block = ZRBlock::GetInstance();
    if (block == nullptr || block->FindModule(function) == nullptr) {
        cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", function.c_str(), event, "");
        return;
    }
    // A copy, since the handlers may remove the module while its calls run.
    BlockModule module = *block->FindModule(function);
    module.OnUpdateCxx(event, std::string(), false, false);
}

// Adds the window to the root as a toggle does.
void AddToRoot(fairygui::Window* window) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root == nullptr) return;
    root->addChild(window);
    // Done after adding, because the modal layer is placed according to the windows now in the
    // root.
    root->adjustModalLayer();
}

}  // namespace

// Null before the first launch and after the block that launched last is destroyed.
ZRBlock* ZRBlock::GetInstance() { return g_toolkitBlock; }

fairygui::Window* ZRBlock::GetWindow(const std::string& name) const {
    auto it = m_windows.find(name);
    return it == m_windows.end() ? nullptr : it->second;
}

// Mode -1 toggles, 0 hides and any other value shows; a missing window is built first in each
// case. With a page, the pane's first controller is switched too, and toggling onto another page
// shows the window: on page "a", (-1, "b") flips to "b" and shows, and the same call again goes to
// toggleShow. Without a controller the page is ignored. Returns the window even when hidden, null
// when it has no description or cannot be built.
fairygui::Window* ZRBlock::ShowWindow(const std::string& name, int32_t mode, const std::string& page) {
    if (m_windowInfos.find(name) == m_windowInfos.end()) {
        cocos2d::log("【LUA ERROR】ShowWindow 获取窗口信息失败：%s", name.c_str());
        return nullptr;
    }
    // Creates a null entry on first use; the early returns below leave it null, so the next call
    // tries again and other loops must skip it.
    fairygui::Window* window = m_windows[name];
    if (window == nullptr) {
        // The script may describe the window again from here.
        const std::string scriptName = m_windowInfos[name].blockName;
        ZRScript::callLuaFunction("zrUpdateWindowInfo", scriptName);
        // Searched again because the script call may have changed or cleared the descriptions.
        auto info = m_windowInfos.find(name);
        if (info == m_windowInfos.end()) {
            cocos2d::log("【LUA ERROR】ShowWindow 获取窗口信息失败1：%s", name.c_str());
            return nullptr;
        }
        // A copy, since scripts run further down could change the table.
        const BlockWindowInfo desc = info->second;
        auto* content = dynamic_cast<fairygui::GComponent*>(
            fairygui::UIPackage::createObject(desc.packageName, desc.componentName));
        if (content == nullptr) {
            cocos2d::log("【LUA ERROR】ShowWindow 创建窗口失败：%s %s %s", name.c_str(), desc.packageName.c_str(),
                         desc.componentName.c_str());
            return nullptr;
        }
        window = fairygui::Window::create();
        if (window == nullptr) return nullptr;
        // The reference m_windows holds, dropped by ReleaseAllWindows or the destructor.
        window->retain();
        // Stored before RegisterBlock, so an init handler that calls ShowWindow for the same name
        // finds this window and does not build a second.
        m_windows[name] = window;
        if (UiHost* host = GetUiHost()) host->AddWindow(window);
        // RegisterObjToBlock selects the module by function name, so the name must be in place
        // before RegisterBlock.
        window->setFunctionName(GetBlockNameByScriptName(desc.blockName));
        window->setContentPane(content);
        window->RegisterBlock();
        if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
            // Allows 200 units beyond each edge: a root of 1000 x 600 gives a rectangle from
            // (-200, -200) of size 1400 x 1000.
            const cocos2d::Rect bounds(-200, -200, root->getWidth() + 400, root->getHeight() + 400);
            window->setDragBounds(root->transformRect(bounds, root));
        }
        std::vector<fairygui::GObject*> closeButtons;
        FindChildrenByFunctionName(content, closeButtons, kCloseButton);
        // The buttons may outlive the window (a script keeps the pane past
        // the windows' release): they hold it weakly.
        for (fairygui::GObject* button : closeButtons) {
            button->addEventListener(fairygui::UIEventType::Click,
                                     [weak = fairygui::WeakPtr(window)](fairygui::EventContext*) {
                                         auto* shown = dynamic_cast<fairygui::Window*>(weak.ptr());
                                         if (shown != nullptr && shown->getParent() != nullptr) shown->hideImmediately();
                                     });
        }
        if (fairygui::GObject* dragArea = FindFirstByFunctionName(content, kDragArea)) window->setDragArea(dragArea);
        // Scripts hear of the change first, then the C++ callback.
        window->addEventListener(fairygui::UIEventType::Enter, [window, name](fairygui::EventContext*) {
            WindowEventToModule(window, "onEnter");
            if (s_onWindowShown) s_onWindowShown(name, true);
        });
        window->addEventListener(fairygui::UIEventType::Exit, [window, name](fairygui::EventContext*) {
            WindowEventToModule(window, "onExit");
            if (s_onWindowShown) s_onWindowShown(name, false);
        });
        cocos2d::log("【LUA】ShowWindow 创建了窗口：%s,%s,%s,%s", name.c_str(), desc.packageName.c_str(),
                     desc.componentName.c_str(), window->getFunctionName().c_str());
    }

    // On a later call a script may have replaced or destroyed the pane, so it is read again and
    // checked to be live before its controllers are touched.
    fairygui::GComponent* content = window->getContentPane();
    fairygui::GController* controller = nullptr;
    if (!page.empty() && fairygui::IsLiveComponent(content) && !content->getControllers().empty())
        controller = content->getControllers().front();
    const bool shown = window->getParent() != nullptr;
    if (controller != nullptr) {
        if (mode == -1) {
            if (controller->getSelectedPage() == page) {
                window->toggleShow();
            } else {
                controller->setSelectedPage(page);
                window->show();
            }
        } else if (mode == 0) {
            controller->setSelectedPage(page);
            // Asked anew, since listeners of the page change may have hidden the window already.
            if (window->getParent() != nullptr) window->hideImmediately();
        } else {
            controller->setSelectedPage(page);
            window->show();
        }
    } else if (mode == -1) {
        if (shown)
            window->hideImmediately();
        else
            AddToRoot(window);
    } else if (mode == 0) {
        if (shown) window->hideImmediately();
    } else {
        window->show();
    }
    cocos2d::log("【LUA】ShowWindow 操作窗口成功：%s %d %s", name.c_str(), mode, page.c_str());
    return window;
}

// Clears what the scripts described so that they can be loaded again; modules stay, with their
// objects and C++ handlers. AddBlockModule, SetBlockInfo and SetWindowInfo have to fill the tables
// before ShowWindow works again.
void ZRBlock::ReleaseAllWindows() {
    m_scriptIndex.clear();
    m_scriptFlags.clear();
    m_windowInfos.clear();
    // The host empties its list before the references are dropped, so it is not left with pointers
    // to destroyed windows.
    if (UiHost* host = GetUiHost()) host->ReleaseMainScreenWindows();
    for (auto& [name, window] : m_windows) {
        if (window == nullptr) continue;
        cocos2d::log("【LUA】ReleaseWindow 释放窗口成功：%s %lld", window->getFunctionName().c_str(),
                     static_cast<long long>(reinterpret_cast<uintptr_t>(window)));
        window->removeFromParent();
        window->release();
    }
    m_windows.clear();
}

// Takes direct matches and descends only while nothing has been found; out must be empty at the
// start. With no direct match, children A holding two matches, B one, and C one a level deeper
// give three, since out is no longer empty when C would descend. Were C first, its match would
// count too, making four.
void ZRBlock::FindChildrenByFunctionName(fairygui::GComponent* comp, std::vector<fairygui::GObject*>& out,
                                         const std::string& functionName) {
    if (comp == nullptr) return;
    for (fairygui::GObject* child : comp->getChildren())
        if (child != nullptr && child->getFunctionName() == functionName) out.push_back(child);
    if (!out.empty()) return;
    // Later components of this loop still add their own direct matches; only
    // the descent below them stops once something was found.
    for (fairygui::GObject* child : comp->getChildren())
        if (auto* sub = dynamic_cast<fairygui::GComponent*>(child)) FindChildrenByFunctionName(sub, out, functionName);
}

// Links the visible text inputs among the direct children into a ring from top to bottom: inputs
// at y 80, 20 and 50 lead 20 to 50, 50 to 80 and 80 back to 20. Visibility and position are read
// now; later changes do not relink.
void ZRBlock::LinkTextInputsForTab(fairygui::GComponent* comp) {
    if (comp == nullptr) return;
    std::vector<fairygui::GTextInput*> inputs;
    for (fairygui::GObject* child : comp->getChildren()) {
        auto* input = dynamic_cast<fairygui::GTextInput*>(child);
        if (input != nullptr && input->isVisible()) inputs.push_back(input);
    }
    // Stable, so inputs on the same row keep their child order.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](fairygui::GTextInput* a, fairygui::GTextInput* b) { return a->getY() < b->getY(); });
    for (size_t i = 0; i < inputs.size(); ++i) {
        fairygui::GTextInput* next = inputs[(i + 1) % inputs.size()];
        inputs[i]->addEventListener(fairygui::UIEventType::Submit, [next](fairygui::EventContext* context) {
            const cocos2d::Value& data = context->getDataValue();
            // Only a submit carrying the integer 1 moves on to the next input.
            if (data.getType() != cocos2d::Value::Type::INTEGER || data.asInt() != 1) return;
            if (next->GetInput() != nullptr) next->GetInput()->activate();
        });
    }
}
