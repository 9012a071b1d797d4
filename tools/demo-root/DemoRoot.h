// The demo resource root: launch configuration, settings and configuration
// files the services load, and the UI packages of the scenes before login,
// each written from a description of its objects by the package writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace demoroot {

// Writes one file of the root, making its folders; false with "cannot write
// <path>" in error when it cannot.
bool writeRootFile(const std::filesystem::path& path, const std::string& bytes, std::string* error);
bool writeRootFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error);
// Writes a PNG picture of w x h RGBA pixels (rows from the top), the same way.
bool writeRootPng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int w, int h,
                  std::string* error);

struct Options {
    std::string appId = "e1111111";  // no server list is fetched for this id
    int multiOpen = 1;
    // Extra "key": value members of the "login" group of "Config/Setup.json".
    std::string extraLogin;
    // Above 0: the server list is asked of http://127.0.0.1:<httpPort>/api/server_list.
    int httpPort = 0;
    // Not empty: the client's writable folder, where the remembered login
    // (remember on, the demo account and password) is stored the client's way.
    std::string writableDir;
    // The role-selection package with the demo's objects; off, it holds only its
    // main components (scene tests add the objects they need themselves).
    bool demoScenes = false;
    // The scenario the demo peer plays ("demo" when empty): the manager script
    // holds it as g_DemoScenario, so a scenario's scripts can show its own
    // nodes before the game (scenario "ui": DemoUi.h).
    std::string scenario;
};

// The demo's settings: app id "demo", the list at that HTTP port, the login
// group of the demo (one instance, forget-password box, no real-name check).
Options DemoOptions(int httpPort, const std::string& writableDir);

// One package: its file below the root (without ".fui") and its name.
struct PackageFile {
    std::string path;
    std::string name;
};
// The packages written, in writing order.
std::vector<PackageFile> scenePackages();

// The scripts' own package of scenario "fairygui", written beside the scene
// packages: "窗口" (a 400 x 300 window pane filled with kBindingDemoFill, its
// controller "c1" with two pages and the button "菜单") and "菜单" (a popup
// menu pane). At the login scene the demo script builds a window from it, shows
// page 1 and a popup menu on the button, and prints kBindingDemoLine.
inline constexpr const char* kBindingDemoPackage = "绑定演示";
inline constexpr const char* kBindingDemoPackageId = "zrsc0090";
inline constexpr const char* kBindingDemoPath = "ScriptUI/绑定演示";
inline constexpr int kBindingDemoWindowWidth = 400;
inline constexpr int kBindingDemoWindowHeight = 300;
inline constexpr int kBindingDemoFill[3] = {200, 40, 160};
// A point of the window (its own coordinates) that no widget covers.
inline constexpr int kBindingDemoFillPoint[2] = {160, 180};
inline constexpr const char* kBindingDemoLine = "fairygui demo: window 400x300 page 1";
// The widgets the window gains (from the package writer's demo items in the
// same package): "Lists" with 20 pooled rows at (190, 0), the combo box of
// "Menus" at (20, 60), "Tree" at (190, 170) with two more leaves under "B",
// the bar of "Bars" at (20, 200) tweened to 75, "动画" at (20, 100) playing t0;
// a click on a row reaches the scripts through RegisterBlockEvent.
inline constexpr const char* kBindingDemoWidgetsLine = "fairygui demo: list 20 combo 3 tree 2/5 progress 75";
inline constexpr const char* kBindingDemoRowLine = "fairygui demo: row 3";
// The scenario, as the peer and the demo scripts name it (g_DemoScenario).
inline constexpr const char* kBindingDemoScenario = "fairygui";

// Writes the UI packages only (below dir). `functions` (when given) receives the
// script UI modules their objects belong to.
bool writeScenePackages(const std::string& dir, std::string* error, std::vector<std::string>* functions = nullptr,
                        bool demoScenes = true);
// Writes "Script/Manager.lua" and one module below "Data/Script/Block/" for each
// of the functions (the loading, role-slot and text modules show values).
// The script UI module of the game scene's chat list: once the game scene
// runs, it posts a greeting line to the chat board.
extern const char* const kDemoChatModule;

bool writeScripts(const std::string& dir, const std::vector<std::string>& functions, std::string* error,
                  const std::string& scenario = "demo");
// The script lines of a scenario (empty for none or a name that is not plain).
std::string scenarioManagerScript(const std::string& scenario);
// The login panel's module of a scenario that acts at login, else empty.
std::string scenarioLoginModuleScript(const std::string& scenario, const std::string& module);
// Stores the remembered login in the writable folder through the client's store.
bool writeRememberedLogin(const std::string& writableDir, std::string* error);
// Writes "Test/UI/查找测试.fui" (package "查找测试"): its "主界面" holds the
// component "A" with "B", the text "T", the component "W" whose only child is an
// unnamed component holding "C" (itself holding "D"), and the title bar; "主界面-176" holds "v176".
bool writeLookupTestPackage(const std::string& dir, std::string* error);
// The map-marker files of the demo map "demo" (path below the root, text).
std::vector<std::pair<std::string, std::string>> demoMarkerFiles();
// Writes the whole root. False with `error` set when a file cannot be written.
bool writeDemoRoot(const std::string& dir, const Options& options, std::string* error);

// The tooltip tables (hover tips, attribute groups, the demo suit) below dir.
bool writeItemTipFiles(const std::string& dir, std::string* error);

// "Config/MapQuest.xml" (two quests at the demo NPC "老兵", the second needing
// the first) and the seven NPC flag pictures below "Image/Flag".
extern const char* const kDemoQuestTable;
bool writeQuestFiles(const std::string& dir, std::string* error);

}  // namespace demoroot
