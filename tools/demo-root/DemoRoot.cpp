#include "DemoRoot.h"

#include <filesystem>
#include <fstream>

namespace demoroot {

namespace {

bool writeFile(const std::string& dir, const std::string& relative, const std::string& bytes, std::string* error) {
    const std::filesystem::path path = std::filesystem::path(dir) / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool writeDemoRoot(const std::string& dir, const Options& options, std::string* error) {
    const std::string config = std::string("{\n  \"appId\": \"") + options.appId +
                               "\",\n  \"gameName\": \"砾岚客户端\",\n  \"resolutionFixed\": false,\n"
                               "  \"lockMapMode\": true,\n"
                               "  \"Servers\": [ { \"host\": \"127.0.0.1\", \"dir\": \"\", \"port_v\": 0, \"port_r\": 1 } ]\n}\n";
    std::string login = "\"multi_open\": " + std::to_string(options.multiOpen);
    if (!options.extraLogin.empty()) login += ", " + options.extraLogin;
    // The files the services' configuration loaders read, in their least valid form.
    const std::pair<const char*, std::string> files[] = {
        {"Setup/Config.json", config},
        {"Config/Setup.json", "{\n  \"login\": { " + login + " }\n}\n"},
        {"Config/SetupOld.json", "{}\n"},
        {"Config/Filter.xml", "<Data></Data>\n"},
        {"Config/Icon.xml", "<Icons></Icons>\n"},
        {"Config/StringTable.xml", "<String type=\"demo\"></String>\n"},
        {"Config/DefaultHotkeys.json", "{}\n"},
        {"Pak/pak.txt", ""},
    };
    for (const auto& file : files)
        if (!writeFile(dir, file.first, file.second, error)) return false;
    for (const auto& file : demoMarkerFiles())
        if (!writeFile(dir, file.first, file.second, error)) return false;
    return writeScenePackages(dir, error);
}

}  // namespace demoroot
