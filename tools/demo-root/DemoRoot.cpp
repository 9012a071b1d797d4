#include "DemoRoot.h"

#include <filesystem>
#include <fstream>

#include "DemoCcui.h"
#include "DemoItemWindows.h"
#include "DemoMainScreen.h"
#include "DemoNotice.h"
#include "DemoQuestShopWindows.h"
#include "DemoSettingsFiles.h"
#include "DemoTradeWindows.h"
#include "DemoUi.h"
#include "ItemTables.h"
#include "engine/CCTexture2D.h"

namespace demoroot {

bool writeRootFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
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

bool writeRootFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    return writeRootFile(path, std::string(bytes.begin(), bytes.end()), error);
}

bool writeRootPng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int w, int h,
                  std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    auto* image = new cocos2d::Image();
    const bool ok = w > 0 && h > 0 && rgba.size() == size_t(w) * size_t(h) * 4 &&
                    image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), w, h) &&
                    image->saveToFile(path.string());
    image->release();
    if (!ok && error) *error = "cannot write " + path.string();
    return ok;
}

namespace {

bool writeFile(const std::string& dir, const std::string& relative, const std::string& bytes, std::string* error) {
    return writeRootFile(std::filesystem::path(dir) / relative, bytes, error);
}

}  // namespace

Options DemoOptions(int httpPort, const std::string& writableDir) {
    Options o;
    o.appId = "demo";
    o.multiOpen = 1;
    o.extraLogin = "\"forget_passkey\": true, \"real_name\": false";
    o.httpPort = httpPort;
    o.writableDir = writableDir;
    o.demoScenes = true;
    return o;
}

bool writeDemoRoot(const std::string& dir, const Options& options, std::string* error) {
    // Without an HTTP port the entry names no list server (the app id then
    // decides that no list is fetched at all).
    const std::string servers =
        options.httpPort > 0
            ? "{ \"host\": \"127.0.0.1\", \"dir\": \"api/server_list\", \"port_v\": " +
                  std::to_string(options.httpPort) + ", \"port_r\": 0 }"
            : "{ \"host\": \"127.0.0.1\", \"dir\": \"\", \"port_v\": 0, \"port_r\": 1 }";
    const std::string config = std::string("{\n  \"appId\": \"") + options.appId +
                               "\",\n  \"gameName\": \"砾岚客户端\",\n  \"resolutionFixed\": false,\n"
                               "  \"lockMapMode\": true,\n"
                               "  \"Servers\": [ " + servers + " ]\n}\n";
    // The files the services' configuration loaders read, in their least valid form.
    const std::pair<const char*, std::string> files[] = {
        {"Setup/Config.json", config},
        {"Config/SetupOld.json", "{}\n"},
        {"Config/Filter.xml", "<Data></Data>\n"},
        {"Config/Icon.xml", "<Icons></Icons>\n"},
        {"Config/Effects.xml", "<Effects></Effects>\n"},
        {"Config/StringTable.xml", "<String type=\"demo\"></String>\n"},
        // The game tables the demo has no entries for: present, so they load
        // without a failure box (client setup, titles,
        // item groups, effect packages).
        // The protection settings name the demo potions and a return scroll.
        {"Config/Setting.xml",
         "<Settings>\n  <Protection>\n"
         "    <HP item=\"金创药(小量)\" bundle=\"金创药包\"/>\n"
         "    <MP item=\"魔法药(小量)\"/>\n"
         "    <Reel item=\"回城卷\" returnCity=\"true\"/>\n"
         "  </Protection>\n</Settings>\n"},
        // The auction house is offered (the server still opens it), and the mall's button;
        // the item tips' background nearly opaque, with its frame.
        {"Config/ClientSetup.ini", "[Setup]\nAuctionButton=1\nOpenShopButton=1\nHintWindowbackgroundAlpha=220\n"
                                   "ShowHintWindowFrame=1\n[Settings]\n"},
        // The camps the actor labels name (the low byte of the colour is the palette index).
        {"Config/Camp.xml", "<Camps>\n  <Camp id=\"1\" name=\"天道盟\" desc=\"守护者\" color=\"251\"/>\n"
                            "  <Camp id=\"2\" name=\"逆天阁\" desc=\"挑战者\" color=\"249\"/>\n</Camps>\n"},
        {"Config/Title.xml", "<Titles>\n  <Title id=\"1\" text=\"true\"><Show pkg_name=\"Title\" start=\"0\" count=\"4\" "
                             "speed=\"250\" offx=\"0\" offy=\"-20\"/><Icon pkg_name=\"Title\" index=\"0\"/></Title>\n</Titles>\n"},
        // The character tables: skill names by level and the states.
        {"Config/SkillsName.json", "{\"火球术\":[{\"level\":3,\"name\":\"大火球\"}],"
                                   "\"雷电术\":[{\"level\":2,\"name\":\"雷霆\"},{\"level\":3,\"name\":\"天雷\"}]}\n"},
        {"Config/Status.xml", "<Status>\n  <State id=\"1\" name=\"护体\" desc=\"伤害减少\" icon_id=\"1\">"
                              "<Level value=\"1\" duration=\"60\"><Attr type=\"EIAT_ADDEFFECT\" value1=\"1\" value2=\"0\"/>"
                              "</Level></State>\n  <State id=\"2\" name=\"隐身\" uiShow=\"false\"/>\n</Status>\n"},
        {"Config/GroupItemList.xml", "<Data></Data>\n"},
        // The guild levels: level 2's workshop is the exchange shop the demo peer offers.
        {"Config/Guild.xml", "<Guild>\n"
                             "  <Level id=\"1\"><Exp val=\"1000\"/><MaxMember val=\"50\"/></Level>\n"
                             "  <Level id=\"2\"><Exp val=\"3000\"/><MaxMember val=\"80\"/>"
                             "<Boss need=\"500\" count=\"1\" name=\"演示首领\"/><Gain need=\"100\" point=\"5\" sec=\"3600\"/>"
                             "<Make exchangeShopID=\"30002\"/></Level>\n</Guild>\n"},
        {"Config/EffectImageList.txt", "\n"},
        {"Pak/pak.txt", ""},
    };
    for (const auto& file : files)
        if (!writeFile(dir, file.first, file.second, error)) return false;
    // Setup.json, the default keys, the files index, the option files, the
    // sounds and the role's F12 key file.
    if (!writeDemoSettingsFiles(dir, options, error)) return false;
    for (const auto& file : demoMarkerFiles())
        if (!writeFile(dir, file.first, file.second, error)) return false;
    // The item templates, written by the item-table writer.
    if (!itemtables::WriteDemoTables(dir, error)) return false;
    if (!writeItemTipFiles(dir, error)) return false;
    if (!writeQuestFiles(dir, error)) return false;
    std::vector<std::string> functions;
    if (!writeScenePackages(dir, error, &functions, options.demoScenes)) return false;
    // The game scene's notice window and the emoticon pictures it shows.
    if (!writeNoticePackages(dir, error)) return false;
    for (const std::string& module : noticeModules()) functions.push_back(module);
    // The quest, bonus-point, shop and trade windows the demo scripts drive.
    if (!writeTradeWindowPackages(dir, error)) return false;
    for (const KitPackage* package : {&questWindowsPackage(), &shopWindowsPackage()})
        for (const std::string& module : kitModules(*package)) functions.push_back(module);
    // The item and character windows.
    if (!writeItemWindowPackage(dir, error)) return false;
    for (const std::string& module : itemWindowModules()) functions.push_back(module);
    // The main screen's team, mail and stall windows, and the modules the
    // client updates whose objects the demo does not have.
    if (!writeKitPackage(dir, mainScreenWindowsPackage(), error)) return false;
    for (const std::string& module : kitModules(mainScreenWindowsPackage())) functions.push_back(module);
    for (const std::string& module : mainScreenScriptOnlyModules()) functions.push_back(module);
    // Scenario "ui": the picture, tileset and map its login-scene nodes show.
    if (!writeDemoUiFiles(dir, error)) return false;
    // Scenario "ccui": the pictures of its widgets.
    if (!writeDemoCcuiFiles(dir, error)) return false;
    if (!writeScripts(dir, functions, error, options.scenario.empty() ? "demo" : options.scenario)) return false;
    // The market and guild windows, their scripts, and the mall's payment stub address.
    if (!writeTradeWindows(dir, options.httpPort, error)) return false;
    if (!options.writableDir.empty() && !writeRememberedLogin(options.writableDir, error)) return false;
    return true;
}

}  // namespace demoroot
