#pragma once
// Engine start-up steps the application object drives: main window, service
// initialisation, first scene, pause / resume and quitting.
#include "engine/CCGeometry.h"

// Design size of a resolution index (0: the desktop-filling window, 1280 x 720).
cocos2d::Size DesignSizeForResolutionIndex(int index);

bool EngineAppDidFinishLaunch();
bool EngineCreateMainWindow();
bool EngineSceneStart();
void EngineAppDidEnterBackground();
void EngineAppWillEnterForeground();
void EngineExitApp(bool forGood);
