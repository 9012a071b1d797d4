#pragma once
// The Lua UI block service (core member 3): the registry of script UI modules,
// the binding of toolkit objects to them by function name, and the global Lua
// functions through which the modules receive their events.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/ZRLog.h"
#include "core/ZRService.h"
#include "engine/CCLog.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "script/ZRScript.h"

class ZRSceneObject;

namespace fairygui {
class EventContext;
class Window;
}

struct BlockScriptFlags {
    bool isSet = false;
    bool hasInit = false;
    bool hasClick = false;
    bool hasUpdateCxx = false;
    bool hasUpdate = false;
    bool reservedFlag = false;
    bool hasSubmit = false;
};

struct BlockWindowInfo {
    std::string blockName;  // the owning module's script name
    std::string packageName;
    std::string componentName;
};

class ZRBlock;

struct BlockModule {
    std::string scriptName;
    // Registered objects in registration order; not owned.
    std::vector<fairygui::GObject*> objects;
    bool cxxRegistered = false;
    ZRSceneObject* ownerScene = nullptr;
    std::function<void(fairygui::EventContext*)> cxxClick;

    bool contains(const fairygui::GObject* obj) const;
    void OnUpdateCxx(const std::string& event, const std::string& param, bool log, bool force);
};

class ZRBlock : public ZRService, public ZRScriptBlocks {
public:
    using ClickHandler = std::function<void(fairygui::EventContext*)>;

    explicit ZRBlock(ZRService* parent = nullptr);
    ~ZRBlock() override;
    bool appDidFinishLaunch() override;

    void AddBlockModule(const std::string& blockKey, const std::string& scriptName) override;
    std::string GetBlockNameByScriptName(const std::string& scriptName) const;
    // A script module of that block key was loaded.
    bool HasModule(const std::string& blockKey) const { return m_modules.count(blockKey) != 0; }

    void RegisterObjToBlock(fairygui::GObject* obj);
    void UnRegisterObjToBlock(fairygui::GObject* obj);
    void UpdateBlocks();
    void TriggerUpdateCxx(const std::string& blockKey);
    void TriggerUpdateCxxWindow(const std::string& windowName);
    void TriggerCustom(const std::string& blockKey, const std::string& event, const std::string& param, bool log,
                       bool force) override;
    void OnWindowShown(fairygui::GObject* window);
    void RegisterCxxClick(const std::string& blockKey, ZRSceneObject* scene);
    void RegisterCxxClick(const std::string& blockKey, const ClickHandler& handler, ZRSceneObject* scene);
    void RemoveSceneBlocks(ZRSceneObject* scene);

    // Records the script operations fill.
    void SetBlockInfo(const std::string& scriptName, const std::array<bool, 6>& flags) override;
    void SetWindowInfo(const std::string& block, const std::string& window, const std::string& package,
                       const std::string& component) override;

    const std::vector<fairygui::GObject*>* GetBlockAllObj(const std::string& blockKey) const;
    std::string GetBlockObjName(const std::string& blockKey) const;
    std::string GetBlockFirstObjText(const std::string& blockKey) const;
    void SetBlockAllObjValue(const std::string& blockKey, const std::string& text);
    void SetBlockAllObjVisible(const std::string& blockKey, bool visible);
    void SetBlockAllObjTooltips(const std::string& blockKey, const std::string& text);
    void SetBlockAllBtnSelected(const std::string& blockKey, bool selected);
    // Buttons are grayed and made untouchable, text inputs untouchable; others unchanged.
    void SetBlockAllObjEnabled(const std::string& blockKey, bool enabled);
    // Progress bars and sliders take the value; others unchanged.
    void SetBlockAllObjProgress(const std::string& blockKey, double value);
    std::string GetBlockObjNameForScript(const std::string& blockKey) override { return GetBlockObjName(blockKey); }
    void SetBlockAllObjVisibleForScript(const std::string& blockKey, bool visible) override {
        SetBlockAllObjVisible(blockKey, visible);
    }
    void ShowBlockWindowForScript(const std::string& blockKey, int32_t operation, const std::string& page) override {
        ShowWindow(blockKey, operation, page);
    }

    // A Lua module's object by function name below comp: direct children first,
    // then each child component's subtree; only objects of type T count.
    template <typename T>
    static bool GetChild(fairygui::GComponent* comp, T*& out, const std::string& functionName, bool report);

    // ---- block windows ----
    // mode -1 toggles, 0 hides, any other value shows; page selects the page of
    // the content's first controller. Made on first use; null after a failure.
    fairygui::Window* ShowWindow(const std::string& name, int32_t mode, const std::string& page);
    fairygui::Window* GetWindow(const std::string& name) const;
    // Drops every window and the script tables (not the modules) before the
    // scripts are loaded again.
    void ReleaseAllWindows();
    // The matches of the first component (depth first) that has any, then the
    // direct matches of the components visited after it in the pending loops.
    static void FindChildrenByFunctionName(fairygui::GComponent* comp, std::vector<fairygui::GObject*>& out,
                                           const std::string& functionName);
    // Tab in a visible direct text input moves the focus to the next one down
    // (by y), the last back to the first.
    static void LinkTextInputsForTab(fairygui::GComponent* comp);
    // The block service that finished launching last, or null.
    static ZRBlock* GetInstance();
    // Told when a block window goes on (true) or off the screen; set by the program.
    static inline std::function<void(const std::string& name, bool shown)> s_onWindowShown;

    const BlockModule* FindModule(const std::string& blockKey) const;
    const BlockScriptFlags* FindScriptFlags(const std::string& scriptName) const;
    const BlockWindowInfo* FindWindowInfo(const std::string& windowName) const;
    bool IsReservedName(const std::string& name) const { return m_reservedNames.count(name) != 0; }

    // What a click or submit handler of a registered object runs: the named
    // global with the script name and the object; a Lua error goes to the
    // script error output with the module's name. False when it did not run.
    static bool CallBlockHandler(const std::string& globalName, const std::string& scriptName,
                                 fairygui::GObject* obj);

private:
    BlockModule* findModuleLogged(const std::string& blockKey) const;
    // Adds the listener that runs CallBlockHandler for the event type.
    static void InstallBlockEvent(fairygui::GObject* obj, const std::string& scriptName, int eventType,
                                  const std::string& globalName);

    std::unordered_map<std::string, BlockModule> m_modules;
    std::unordered_map<std::string, std::string> m_scriptIndex;
    std::unordered_map<std::string, BlockScriptFlags> m_scriptFlags;
    std::unordered_set<std::string> m_reservedNames;
    std::unordered_map<std::string, BlockWindowInfo> m_windowInfos;
    std::unordered_map<std::string, fairygui::Window*> m_windows;  // one reference each
};

template <typename T>
bool ZRBlock::GetChild(fairygui::GComponent* comp, T*& out, const std::string& functionName, bool report) {
    out = nullptr;
    if (comp == nullptr) {
        if (report) cocos2d::log("【LUA】GetChild 按模块取得UI对象失败（comp为空）：%s", functionName.c_str());
        return false;
    }
    for (fairygui::GObject* child : comp->getChildren()) {
        if (child == nullptr || child->getFunctionName() != functionName) continue;
        if (T* typed = dynamic_cast<T*>(child)) {
            out = typed;
            return true;
        }
        if (report) cocos2d::log("【LUA ERROR】GetChild 按模块取UI对象失败，类型转换失败：%s", functionName.c_str());
    }
    for (fairygui::GObject* child : comp->getChildren()) {
        auto* sub = dynamic_cast<fairygui::GComponent*>(child);
        if (sub != nullptr && GetChild(sub, out, functionName, false)) return true;
    }
    if (report) cocos2d::log("【LUA ERROR】GetChild 按模块取UI对象失败：%s", functionName.c_str());
    return false;
}
