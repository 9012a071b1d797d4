/*
 * Builds the one shared ScriptEngineManager when getInstance is first called.
 */
#include "engine/CCScriptSupport.h"

namespace cocos2d {

ScriptEngineManager* ScriptEngineManager::getInstance() {
    static ScriptEngineManager instance;
    return &instance;
}

}  // namespace cocos2d
