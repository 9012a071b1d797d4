// The main screen's script pieces of the demo: the head-up modules the client
// updates by name (the quick bar, level, experience and weight bars, the
// hero's buttons and joint-attack bar, the team button, the chat board's
// backgrounds, the money texts), the options the client reads by name, and
// the own stall window.
#pragma once

#include <string>
#include <vector>

#include "DemoWindowKit.h"

namespace demoroot {

// The main screen's quick bar: the component "QuickBar" of the module
// "主界面/快捷栏" with the cells "格子0" .. "格子5", which are the bag's first
// cells (the quick-bar part the server sizes); the module's script gives each
// cell its bag slot.
inline constexpr const char* kQuickBarName = "QuickBar";
inline constexpr const char* kQuickBarModule = "主界面/快捷栏";
inline constexpr int kQuickBarCells = 6;

// The manager's part: the percent helper and the options, registered once.
std::string mainScreenManagerScript();
// The script of a main-screen module or of a module of these windows; empty
// for other modules.
std::string mainScreenModuleScript(const std::string& module);
// Modules the client updates whose objects live in windows the demo does not
// have (their scripts still answer).
std::vector<std::string> mainScreenScriptOnlyModules();
// The own stall window.
const KitPackage& mainScreenWindowsPackage();

}  // namespace demoroot
