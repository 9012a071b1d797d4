/*
 * Stands between the script wrappers and the engine, logic hub, script service and settings,
 * adding the checks a script call needs before it is passed on. Hub calls go through one
 * process-wide set of function pointers, so SetLogicHubHooks has to run before a hub can be cast
 * or made. Engine life-cycle calls first look at the current scene and the shutdown flag, and a
 * repeated one ends in a log line. The remaining functions are small queries and conversions that
 * keep no state here.
 */
#include "bindings/BindingServices.h"

#include <cstring>
#include <stdexcept>

#include "core/ZREngine.h"
#include "core/ZRService.h"
#include "engine/CCLog.h"
#include "engine/CCTypes.h"
#include "lua.hpp"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"

void KeepScriptMadeService(ZRService* service) {
    if (service != nullptr) service->keepWhileLinked();
}

namespace {
LogicHubHooks& BindLogicHooks() {
    // Built on first use, so hooks can be installed even during another unit's static
    // initialisation; until then all three fields are null.
    static LogicHubHooks hooks;
    return hooks;
}
}  // namespace

// Replaces the whole set: a field left null in the argument also clears the hook installed before.
void SetLogicHubHooks(const LogicHubHooks& hooks) { BindLogicHooks() = hooks; }

ZRLogic* BindLogicCast(cocos2d::Ref* object) {
    const LogicHubHooks& h = BindLogicHooks();
    return object != nullptr && h.cast != nullptr ? h.cast(object) : nullptr;
}

ZRLogic* BindLogicMake(ZRService* parent) {
    const LogicHubHooks& h = BindLogicHooks();
    ZRLogic* made = h.make != nullptr ? h.make(parent) : nullptr;
    // A missing make hook and one that returns null end in the same error, so callers never
    // receive null.
    if (made == nullptr) throw std::runtime_error("ZRLogic:ZRLogic: no logic hub in this program");
    return made;
}

const char* BindLogicRuntimeName() { return BindLogicHooks().runtimeName; }

namespace {
// The launch steps ran when a scene exists (the first scene is made by them)
// or the engine is shutting down.
bool BindEngineStarted(ZREngine* engine, const char* step) {
    if (engine->getCurrentScene() == nullptr && !engine->m_bShuttingDown.load()) return false;
    cocos2d::log("ZREngine:%s 已执行过，脚本的再次调用被忽略", step);
    return true;
}
}  // namespace

bool BindEngineAppDidFinishLaunch(ZREngine* engine) {
    // A refused repeat returns false, which the caller cannot tell from a launch that itself
    // returned false.
    if (BindEngineStarted(engine, "appDidFinishLaunch")) return false;
    return engine->appDidFinishLaunch();
}

bool BindEngineSceneStart(ZREngine* engine) {
    if (BindEngineStarted(engine, "sceneStart")) return false;
    return engine->sceneStart();
}

void BindEngineAppWillTerminate(ZREngine* engine) {
    if (engine->m_bShuttingDown.load()) {
        cocos2d::log("ZREngine:%s 已执行过，脚本的再次调用被忽略", "appWillTerminate");
        return;
    }
    engine->appWillTerminate();
}

void BindScriptAppWillTerminate(ZRScript*) {
    // The script state closes only with the program: closed under a running
    // script, play would go on with the RPC handler, object ids and registry
    // refs of a state that is gone.
    cocos2d::log("ZRScript:%s 只在程序退出时执行，脚本的调用被忽略", "appWillTerminate");
}

bool BindEngineConfigFileLoad(ZREngine* engine, bool mode) {
    std::vector<std::string> names;
    return engine->configFileLoad(mode ? 1 : 0, names);
}

void BindEngineConfigFileQuery(ZREngine* engine, bool mode, std::vector<std::string> names) {
    engine->configFileQuery(mode ? 1 : 0, names);
}

uint32_t BindArgbOf(const cocos2d::Color4B& colour) {
    // Each channel is widened before its shift, since 255 << 24 does not fit a signed int. For
    // example a=255, r=1, g=2, b=3 gives 0xFF010203.
    return uint32_t(colour.a) << 24 | uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | uint32_t(colour.b);
}

std::string BindScriptMyName() { return g_pLocalPlayer != nullptr ? g_pLocalPlayer->m_strName : std::string(); }

bool BindScriptIsMyName(const std::string& name) {
    // Equal sizes are checked first, which keeps memcmp inside both buffers. Without a player even
    // "" is not the own name, although BindScriptMyName returns "" then.
    return g_pLocalPlayer != nullptr && g_pLocalPlayer->m_strName.size() == name.size() &&
           std::memcmp(g_pLocalPlayer->m_strName.data(), name.data(), name.size()) == 0;
}

bool BindScriptHasLuaFunction(const std::string& name) {
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::peekInstance();
    if (engine == nullptr || engine->getLuaStack() == nullptr) return false;
    lua_State* L = engine->getLuaStack()->getLuaState();
    if (L == nullptr) return false;
    // Pushes exactly one value, nil for an unknown name, so the single pop below balances the
    // stack in either case.
    lua_getglobal(L, name.c_str());
    const bool function = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return function;
}

void BindScriptScaleMap() {
    static const char* const kZoom = "CXX-基础-地图缩放-百分比";
    ValueSystem* values = ValueSystem::GetInstance();
    if (values != nullptr && values->Has(kZoom)) (void)values->GetInt(kZoom);
}

void BindScriptSceneEnterFinished(ZRScript* script, ZRSceneObject* scene) {
    if (scene == nullptr) {
        cocos2d::log("ZRScript:sceneEnterFinished: 场景为空，已忽略");
        return;
    }
    script->sceneEnterFinished(scene);
}
