// The demo resource root: launch configuration, settings and configuration
// files the services load, and the UI packages of the scenes before login,
// each written from a description of its objects by the package writer.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace demoroot {

struct Options {
    std::string appId = "e1111111";  // no server list is fetched for this id
    int multiOpen = 1;
    // Extra "key": value members of the "login" group of "Config/Setup.json".
    std::string extraLogin;
};

// One package: its file below the root (without ".fui") and its name.
struct PackageFile {
    std::string path;
    std::string name;
};
// The packages written, in writing order.
std::vector<PackageFile> scenePackages();

// Writes the UI packages only (below dir).
bool writeScenePackages(const std::string& dir, std::string* error);
// Writes "Test/UI/查找测试.fui" (package "查找测试"): its "主界面" holds the
// component "A" with "B", the text "T", the component "W" whose only child is an
// unnamed component holding "C" (itself holding "D"), and the title bar; "主界面-176" holds "v176".
bool writeLookupTestPackage(const std::string& dir, std::string* error);
// The map-marker files of the demo map "demo" (path below the root, text).
std::vector<std::pair<std::string, std::string>> demoMarkerFiles();
// Writes the whole root. False with `error` set when a file cannot be written.
bool writeDemoRoot(const std::string& dir, const Options& options, std::string* error);

}  // namespace demoroot
