// Script windows of the demo described as plain rows: each window is one
// component of a package written by the package writer, its objects (texts,
// buttons, filled graphs, lists of rows) given to script modules. A block
// window's own module gets the window described to the block service when its
// script loads; a window without a module is made by the scripts themselves.
#pragma once

#include <string>
#include <vector>

#include "FuiPack.h"

namespace demoroot {

struct KitObject {
    // Cell: an item cell, a button the client's item cells take over (its
    // "icon" loader and "DrawNode" graph under the title, which shows the count).
    enum Kind { Text, Button, Graph, List, Cell };
    Kind kind = Text;
    std::string name;    // object name in its window
    std::string module;  // the script module it belongs to (empty: none)
    std::string title;   // text / button title
    int x = 0, y = 0, w = 80, h = 26;
    // Texts: one line, centred in its height (else wrapped from the top).
    bool singleLine = false;
    // Graphs: the fill.
    fuipack::Rgba fill{255, 255, 255, 255};
};

// A list of the package's rows: 440 x 28 buttons whose "icon" loader the
// services set, with the texts "名称" and "信息".
inline constexpr int kKitRowWidth = 440;
inline constexpr int kKitRowHeight = 28;

struct KitWindow {
    std::string window;     // the block window's name ("仓库")
    std::string module;     // its own module ("仓库/仓库窗口"); empty: not a block window
    std::string component;  // the package component it is made from
    int width = 300, height = 200;
    std::vector<KitObject> objects;
    // Not empty: a title bar with this text ("标题"), the close button in it.
    std::string title;
    // Described in every scenario, also in a package kept to one scenario
    // (the client updates it whatever the scenario).
    bool everyScenario = false;
};

struct KitPackage {
    std::string path;  // below the root, without ".fui" ("GameUI/演示商店")
    std::string id;    // package id (8 characters)
    std::string name;
    std::vector<KitWindow> windows;
    // Not empty: the windows are described only while the scripts play this
    // scenario (g_DemoScenario).
    std::string onlyScenario;
    // The size of every text and button title, and the windows' background.
    int textSize = 14;
    fuipack::Rgba background{40, 50, 70, 255};
};

// Writes the package below dir.
bool writeKitPackage(const std::string& dir, const KitPackage& package, std::string* error);
// The package's bytes.
std::vector<uint8_t> kitPackageBytes(const KitPackage& package);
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
