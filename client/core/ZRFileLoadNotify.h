#pragma once
// Loaders tell the current scene which configuration file they are reading and how
// far they got (the loading scene shows it and names the file a failure stopped at).
// Loaders run on the loading workers too: the scene's handler takes its own lock.
#include <string>

// Tells the current scene, when the engine exists and has one.
void NotifySceneFileLoad(const std::string& fileName, float progress);
