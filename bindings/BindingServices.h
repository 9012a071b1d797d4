#pragma once
// Services that scripts make with "new" (ZRScript, ZRLogic, ZRGuild).
#include <cstdint>
#include <string>
#include <vector>

class ZRService;

// A service made by a script is handed to the autorelease pool, but its
// constructor may have linked it into a parent's child list or adopted
// services (which then name it as parent). While it is so linked it is kept
// alive (retained once), so no service ever holds a pointer to a destroyed
// one; an unlinked one lives as long as the engine or a script keeps it.
void KeepScriptMadeService(ZRService* service);

// The logic hub (ZRLogic) belongs to the program, a library above the
// bindings: its table reaches the class only through these hooks, which the
// hub's own unit installs. Without them no hub object exists in the process.
class ZRLogic;
namespace cocos2d {
class Ref;
}
struct LogicHubHooks {
    ZRLogic* (*cast)(cocos2d::Ref* object) = nullptr;  // the object when it is a hub, else null
    ZRLogic* (*make)(ZRService* parent) = nullptr;     // a new hub on that parent
    const char* runtimeName = nullptr;                 // the class's run-time name
};
void SetLogicHubHooks(const LogicHubHooks& hooks);
ZRLogic* BindLogicCast(cocos2d::Ref* object);
// Throws when the program installed no hooks (the wrapper turns that into a script error).
ZRLogic* BindLogicMake(ZRService* parent);
const char* BindLogicRuntimeName();

// The engine's life-cycle as scripts reach it. The program runs the launch
// steps before any script exists and the orderly shutdown releases every
// service: a script's repeated call of one of them only logs.
class ZREngine;
bool BindEngineAppDidFinishLaunch(ZREngine* engine);
bool BindEngineSceneStart(ZREngine* engine);
void BindEngineAppWillTerminate(ZREngine* engine);
// The configuration walk with a list of the wrapper's own: names the services
// add are dropped.
bool BindEngineConfigFileLoad(ZREngine* engine, bool mode);
void BindEngineConfigFileQuery(ZREngine* engine, bool mode, std::vector<std::string> names);

// A colour table's value as the game's 0xAARRGGBB.
namespace cocos2d {
struct Color4B;
}
uint32_t BindArgbOf(const cocos2d::Color4B& colour);

// Script-service operations that live beside the bindings (they reach the
// world and the UI layers, which lie above the script service).
class ZRScript;
class ZRSceneObject;
// The own character's name ("" without one); IsMyName compares byte for byte.
std::string BindScriptMyName();
bool BindScriptIsMyName(const std::string& name);
// Whether the global of that name in the engine's script state is a function;
// the stack is left as it was.
bool BindScriptHasLuaFunction(const std::string& name);
// Only reads the map zoom option: the value changes nothing.
void BindScriptScaleMap();
// A nil scene only logs.
void BindScriptSceneEnterFinished(ZRScript* script, ZRSceneObject* scene);
// A script's call only logs: the state closes with the program alone.
void BindScriptAppWillTerminate(ZRScript* script);
