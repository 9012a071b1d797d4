#pragma once
// Loaders tell the current scene which configuration file they are reading and how
// far they got. Scenes live above the core, so the scene layer installs the hook at
// start-up; without a hook (or without a current scene) nothing is told.
#include <string>

using ZRFileLoadHook = void (*)(const std::string& fileName, float progress);

void SetFileLoadHook(ZRFileLoadHook hook);
// Calls the hook when the engine exists and has a current scene.
void NotifySceneFileLoad(const std::string& fileName, float progress);
