// Script block windows of the demo described as plain rows: each window is one
// component of a package written by the package writer, its objects texts and
// buttons given to script modules; the window's own module (its root) gets
// the window described to the block service when its script loads.
#pragma once

#include <string>
#include <vector>

namespace demoroot {

struct KitObject {
    enum Kind { Text, Button };
    Kind kind = Text;
    std::string name;    // object name in its window
    std::string module;  // the script module it belongs to (empty: none)
    std::string title;   // text / button title
    int x = 0, y = 0, w = 80, h = 26;
};

struct KitWindow {
    std::string window;     // the block window's name ("仓库")
    std::string module;     // its own module ("仓库/仓库窗口")
    std::string component;  // the package component it is made from
    int width = 300, height = 200;
    std::vector<KitObject> objects;
};

struct KitPackage {
    std::string path;  // below the root, without ".fui" ("GameUI/演示商店")
    std::string id;    // package id (8 characters)
    std::string name;
    std::vector<KitWindow> windows;
    // Not empty: the windows are described only while the scripts play this
    // scenario (g_DemoScenario).
    std::string onlyScenario;
};

// Writes the package below dir.
bool writeKitPackage(const std::string& dir, const KitPackage& package, std::string* error);
// The modules of the package's windows and objects, in writing order.
std::vector<std::string> kitModules(const KitPackage& package);
// A Lua text literal.
std::string kitLua(const std::string& text);
// The head of a module's script: "local name = ..." and, for a window's own
// module, the window described to the block service with a "WindowInfo"
// handler that loads the package first. `handlers` is the body of the
// module's handler table (without braces).
std::string kitModuleScript(const KitPackage& package, const std::string& module, const std::string& handlers);

}  // namespace demoroot
