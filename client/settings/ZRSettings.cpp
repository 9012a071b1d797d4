/*
 * Takes the client from its command line to a usable configuration: it parses the launch fields,
 * settles the resource root, prepares the folders and search paths, and reads the launch and setup
 * files. The results gather in the launch parameters and the setup records, which the URL checks
 * and window helpers read later. ParseCommandLine has to come before CheckDirectories, which needs
 * the root it stores, and LoadLaunchConfig before PickServer, which walks the server list it
 * fills. URL checks share one table of known host addresses, and choosing an address from it pins
 * that address in the HTTP client.
 */
#include "settings/ZRSettings.h"

#include <memory>

#include "settings/ServerPick.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/HttpClient.h"

#include "core/ZRBase.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "core/ZRColor.h"
#include "core/ZRCrashReport.h"
#include "core/ZRDirection.h"
#include "core/ZRStoredValue.h"
#include "core/ZRStringHelper.h"
#include "core/ZRSystemInfo.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "engine/CCFontFreeType.h"
#include "os/CommandLine.h"
#include "os/ProcessInfo.h"
#include "settings/HotkeyText.h"
#include "settings/ZRSettingsHost.h"

using nlohmann::json;

namespace {
// Default for the link hook below: it accepts any command line, so a client without such a link
// starts normally.
bool NoLiveStreamLink(const std::string&) { return true; }

// The system's font folder and the client's CJK font in it.
constexpr const char* kSystemFontsDirectory = "/usr/share/fonts";
constexpr const char* kClientFontFile = "truetype/wqy/wqy-microhei.ttc";

// ---- JSON member getters of the launch and preload files ----
const json* Member(const json& obj, const char* name) {
    if (!obj.is_object()) return nullptr;
    const auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
}


// Goes through unsigned types to keep the low 32 bits: 4294967297 becomes 1 and 4294967295 becomes
// -1.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

bool JsonGetInt64(const json& obj, const char* name, int64_t& out) {
    const json* m = Member(obj, name);
    return m && JsonToInt64(*m, out);
}

// Flag may be bool or an integer type, as the value is written as 1 or 0. Only a JSON boolean
// counts; the number 1 is refused and leaves the target unchanged.
template <class Flag>
bool JsonGetBool(const json& obj, const char* name, Flag& out) {
    const json* m = Member(obj, name);
    if (!m || !m->is_boolean()) return false;
    out = m->get<bool>() ? 1 : 0;
    return true;
}

// Number or boolean, low 8 bits.
bool JsonGetUInt8(const json& obj, const char* name, uint8_t& out) {
    int64_t v = 0;
    if (!JsonGetInt64(obj, name, v)) return false;
    // Larger numbers wrap instead of failing: 300 becomes 44.
    out = static_cast<uint8_t>(static_cast<uint64_t>(v));
    return true;
}

// Elements 0 and 1 of an array as two 32-bit numbers.
bool JsonGetInt64Pair(const json& obj, const char* name, int32_t& a, int32_t& b) {
    const json* m = Member(obj, name);
    if (!m || !m->is_array() || m->size() < 2) return false;
    int64_t x = 0, y = 0;
    // Both elements are read into locals first, so a bad second one leaves a and b untouched.
    // Elements after the second are ignored.
    if (!JsonToInt64((*m)[0], x) || !JsonToInt64((*m)[1], y)) return false;
    a = Low32(x);
    b = Low32(y);
    return true;
}

// A missing member gives a null value, so calls can be nested: without "preload", the lookup of
// "image_pkg" inside it is null too, and the caller needs only one test at the end.
json CopyMember(const json& obj, const char* name) {
    const json* m = Member(obj, name);
    return m ? *m : json();
}
}  // namespace

// Can be pointed at a real link; ParseCommandLine skips the check when it is null.
bool (*g_pfnConnectLiveStreamIpc)(const std::string&) = NoLiveStreamLink;

// The pins live in the engine's HTTP client, and this function and the next three only forward to
// it. There is one set for the whole process, not one per settings object.
void PinHostAddress(const std::string& host, const std::string& address) {
    cocos2d::network::SetHostPin(host, address);
}

void ClearHostPins() { cocos2d::network::ClearHostPins(); }

std::optional<std::string> GetHostPin(const std::string& host) { return cocos2d::network::GetHostPin(host); }

std::vector<std::string> HostPinResolveEntries(const std::string& host, int port) {
    return cocos2d::network::HostPinResolveEntries(host, port);
}

// Replaces the content of out instead of adding to it. The inner call takes one argument and so
// reaches the returning overload, not this function again.
void SplitCommandLine(const std::string& text, std::vector<std::string>& out) { out = SplitCommandLine(text); }

// ---------------------------------------------------------------------------
// service

ZRSettings::ZRSettings(ZRService* parent) : ZRService(parent) {
    m_strFontPath = std::string(kSystemFontsDirectory) + "/" + kClientFontFile;
    // The client's own font, like the system font the engine picks: a fixed
    // file outside the resource folders that a label made during a script
    // call still opens as a font (a script cannot read its bytes).
    cocos2d::FileUtils::getInstance()->allowEngineFile(m_strFontPath);
    cocos2d::g_bFontSarpening = true;
    m_strDefaultHotkeyFile = kDefaultHotkeysFile;
}

ZRSettings::~ZRSettings() = default;

// Names the hotkey file ahead of whatever the base service adds.
void ZRSettings::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strDefaultHotkeyFile);
    ZRService::configFileQuery(mode, names);
}

bool ZRSettings::configFileLoad(int mode, std::vector<std::string>& names) {
    // Without the default hotkeys the load stops here, and the base service's part is not run.
    if (!LoadDefaultHotkeys()) return false;
    return ZRService::configFileLoad(mode, names);
}

// The leading :: is needed, because inside the class the plain name finds this member, which takes
// no arguments.
bool ZRSettings::LoadDefaultHotkeys() { return ::LoadDefaultHotkeys(GetHotkeyTables(), m_strDefaultHotkeyFile); }

// ---------------------------------------------------------------------------
// command line

bool ZRSettings::ParseCommandLine(const std::u16string& commandLine) {
    // The working folder is already UTF-8 on this platform (no code-page step).
    const std::string workingDir = GetWorkingDirectory();

    // Field order: gateway host, gateway port, resolution index, the "+" list of launch settings,
    // the resource root, and optionally the launch JSON.
    std::vector<std::string> fields;
    SplitCommandLine(WideToUtf8ViaIconv(commandLine), fields);

    const std::string forLink = WideToUtf8ViaIconv(commandLine);
    // The link is given the whole line, not the split fields, and can refuse the start before any
    // launch parameter is changed.
    if (g_pfnConnectLiveStreamIpc && !g_pfnConnectLiveStreamIpc(forLink)) {
        ZRMessageBox("快手玩法参数不匹配，请关闭游戏重试", "错误");
        return false;
    }
    // Fields 0 to 4 are read below without further checks, so this test must stay ahead of them.
    if (fields.size() < 5) {
        ZRMessageBox("参数数量不正确，请关闭游戏重新进入", "错误");
        return false;
    }
    LaunchParameters& lp = m_launchParams;
    lp.gatewayHost = fields[0];
    // Text that is not a number gives 0 rather than stopping the start; the resolution index below
    // works the same way.
    lp.gatewayPort = StringToIntOr(fields[1], 0);
    lp.resolutionIndex = StringToIntOr(fields[2], 0);
    ParseLaunchParams(fields[3]);

    const std::string& root = fields[4];
    // A root that is a plain number or starts with a dot is relative to the working folder: "7"
    // becomes the working folder, a backslash and "7". Other roots are taken as given.
    // CheckResourceRoot turns the backslash into a slash.
    if (IsIntegerString(root) || (!root.empty() && root[0] == '.'))
        lp.resourceRoot = workingDir + "\\" + root;
    else
        lp.resourceRoot = root;

    if (fields.size() >= 6) lp.launchJson = fields[5];

    // Has to follow ParseLaunchParams, which stores pkg in the case it was given.
    StringToLowerInPlace(lp.pkg.data());

    if (!CheckResourceRoot()) return false;
    // Copied only after CheckResourceRoot has normalised the root and found it usable.
    // CheckDirectories later adds both spellings as search paths.
    lp.resourceRootChecked = lp.resourceRoot;
    return true;
}

// Reads "key:value" items joined by "+". "pkg:Abc+plat:x+local:1" sets pkg to "Abc", plat to "x"
// and local to true. Unknown keys are ignored, and keys that are absent keep their earlier value.
void ZRSettings::ParseLaunchParams(const std::string& field) {
    std::vector<std::string> items;
    SplitByAnyOf(items, field, "+");
    for (const std::string& item : items) {
        // Splits at the first colon only, so a value may contain more of them: "pkg:a:b" gives
        // "a:b".
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = item.substr(0, colon);
        const std::string value = item.substr(colon + 1);
        if (key == "pkg")
            m_launchParams.pkg = value;
        else if (key == "plat")
            m_launchParams.plat = value;
        else if (key == "local")
            m_launchParams.local = (value == "1");
    }
}

// Brings the root to forward slashes with a slash at the end, so that folder names can be appended
// directly: "D:\game" becomes "D:/game/". It also forces the resolution index into 0 to 17, and
// that correction stays even when the root is refused.
bool ZRSettings::CheckResourceRoot() {
    LaunchParameters& lp = m_launchParams;
    lp.resourceRoot = ReplaceAll(lp.resourceRoot, "\\", "/", false);
    if (!lp.resourceRoot.empty() && lp.resourceRoot.back() != '/') lp.resourceRoot += '/';
    // The two ends fall back differently: -3 becomes 0, the window that can't be resized, while 25
    // becomes 4.
    if (lp.resolutionIndex < 0)
        lp.resolutionIndex = 0;
    else if (lp.resolutionIndex > 17)
        lp.resolutionIndex = 4;
    // A root counts as valid when it has a Setup folder.
    if (cocos2d::FileUtils::getInstance()->isDirectoryExist(lp.resourceRoot + "Setup/")) return true;
    ZRMessageBox(lp.resourceRoot, "客户端资源路径无效，请检查启动参数");
    return false;
}

void ZRSettings::ApplyLaunchIntent(const std::string& intentText) {
    std::vector<std::string> items;
    SplitByAnyOf(items, intentText, "&");
    LaunchIntent& in = m_launchParams.intent;
    for (const std::string& item : items) {
        std::vector<std::string> kv;
        SplitByAnyOf(kv, item, "=");
        // An item must split into exactly two parts, so a value that itself holds "=" is dropped:
        // "pkg=a=b" gives three parts.
        if (kv.size() != 2) continue;
        const std::string& k = kv[0];
        const std::string& v = kv[1];
        // Numbers go through atoi, which gives 0 for text that doesn't begin with a number.
        if (k == "ip") in.ip = v;
        else if (k == "port") in.port = std::atoi(v.c_str());
        else if (k == "pkg") in.pkg = v;
        else if (k == "local") in.local = std::atoi(v.c_str());
        else if (k == "plat") in.plat = v;
        else if (k == "appid") in.appid = v;
        else if (k == "gameid") in.gameid = std::atoi(v.c_str());
    }
}

// ---------------------------------------------------------------------------
// folders

bool ZRSettings::SetupWritableFolder() {
    const std::string path = ReplaceAll(ProgramDirectory(), "\\", "/", false) + "/" + "Temp/";
    // The engine is told about the folder only once it exists.
    if (MakeDirs(path)) {
        // The program folder is already UTF-8 on this platform: no code-page step.
        cocos2d::FileUtils::getInstance()->setWritablePath(path);
        // The crash reporter was installed before the folder was known.
        ZRCrashReport::UpdateReportFolder();
        return true;
    }
    ZRMessageBox("您没有权限对缓存目录进行读写", "错误");
    // The engine may not exist this early, hence the null test. The caller also gets false and
    // must stop.
    if (g_pEngine) g_pEngine->exitApp(false);
    return false;
}

// Expects a root that ParseCommandLine has already normalised, as the folder names are appended to
// it directly. The search paths are added last, so a folder that can't be created leaves them
// untouched.
bool ZRSettings::CheckDirectories() {
    if (!SetupWritableFolder()) return false;
    LaunchParameters& lp = m_launchParams;
    auto* fu = cocos2d::FileUtils::getInstance();
    // The root stays UTF-8 from the command line on: paths on this platform are UTF-8.
    const std::string& root = lp.resourceRoot;
    fu->setDefaultResourceRootPath(root);
    ZRSettingsHost::Current().SetResourceFolders(root);

    struct Folder {
        const char* name;
        const char* message;
    };
    static const Folder kFolders[] = {
        {"Maps/", "您没有权限对地图目录进行读写"},
        {"Sounds/", "您没有权限对声音目录进行读写"},
        {"Data/", "您没有权限对热更新目录进行读写"},
    };
    // The first folder that fails ends the loop with its own message and asks the engine to exit.
    for (const Folder& f : kFolders) {
        if (!fu->createDirectory(root + f.name)) {
            ZRMessageBox(f.message, "错误");
            if (g_pEngine) g_pEngine->exitApp(false);
            return false;
        }
    }
    // The order keeps the repeats of the two spellings (checked root, root).
    fu->addSearchPath(lp.resourceRootChecked, true);
    fu->addSearchPath(root + "Data/", true);
    fu->addSearchPath(root, true);
    fu->addSearchPath(root + "Data/", true);
    // Each path goes to the front of the list, so the last one added is searched first: Dev/, then
    // Data/, then the root. A file in Dev/ therefore hides one of the same name in the others, and
    // changing the order of these calls changes which copy is loaded.
    fu->addSearchPath(root + "Dev/", true);
    return true;
}

// ---------------------------------------------------------------------------
// launch configuration

bool ZRSettings::LoadLaunchConfig() {
    ZRSettingsHost::Current().ConfigureToolkit(m_strFontPath);

    const std::vector<uint8_t> bytes = ZRFile::LoadZrc("Setup/Config.json", true);
    // A missing or empty file ends the load without a message box; only a missing "Servers" member
    // shows one.
    if (bytes.empty()) return false;
    json doc;
    if (!ParseJsonLogged(doc, "", reinterpret_cast<const char*>(bytes.data()), bytes.size())) return false;

    LaunchParameters& lp = m_launchParams;
    // Members absent from the file keep the value the record already has, so these results are not
    // tested.
    JsonGetString(doc, "appId", lp.appId);
    JsonGetString(doc, "gameName", lp.gameName);
    JsonGetBool(doc, "resolutionFixed", lp.resolutionFixed);
    JsonGetString(doc, "file_image_pkg", lp.file_image_pkg);
    JsonGetBool(doc, "lockMapMode", lp.lockMapMode);
    JsonGetBool(doc, "borderless", lp.borderless);
    JsonGetString(doc, "urlUserRegister", lp.urlUserRegister);
    JsonGetString(doc, "urlUserPrivacy", lp.urlUserPrivacy);
    JsonGetString(doc, "urlChildrenPrivacy", lp.urlChildrenPrivacy);
    JsonGetString(doc, "urlTh3rdInformation", lp.urlTh3rdInformation);
    // The key is handed on only when the file has one; otherwise the stored-value code keeps what
    // it had.
    if (JsonGetString(doc, "valueCipherKey", lp.valueCipherKey)) SetStoredValueKey(lp.valueCipherKey);
    ReadHttpServiceSecrets(doc);

    const json* servers = Member(doc, "Servers");
    if (!servers) {
        ZRMessageBox("服务器列表加载失败！", "错误");
        return false;
    }
    const json list = *servers;
    auto addEntry = [&lp](const json& element) {
        ServerEntry e;
        JsonGetString(element, "host", e.host);
        JsonGetString(element, "dir", e.dir);
        JsonGetInt(element, "port_v", e.port_v);
        JsonGetInt(element, "port_r", e.port_r);
        while (!e.host.empty() && e.host.back() == '/') e.host.pop_back();
        while (!e.dir.empty() && e.dir.front() == '/') e.dir.erase(0, 1);
        while (!e.dir.empty() && e.dir.back() == '/') e.dir.pop_back();
        // The range is a count of ports, so 1 means port_v alone, and the random draw always has
        // at least one value to choose from.
        if (e.port_r <= 0) e.port_r = 1;
        lp.servers.push_back(std::move(e));
    };
    // An object is treated like an array of its values; the keys themselves are not used.
    if (list.is_structured()) {
        for (const json& element : list) addEntry(element);  // array elements or object values
    } else {
        addEntry(list);
    }
    return true;
}

// Walks the entries in order and returns the index of the first whose address passes the check, or
// -1 with port 0. The port is drawn before the check and handed back, so the caller must use that
// one instead of drawing again: port_v 9000 with port_r 3 gives 9000, 9001 or 9002.
int32_t PickServerIn(std::vector<ServerEntry>& servers, HostAddressTable& hosts, int64_t& port) {
    port = 0;
    for (size_t i = 0; i < servers.size(); ++i) {
        ServerEntry& entry = servers[i];
        std::string address = entry.host;
        int64_t checked = 0;
        if (entry.port_v > 0) {
            const int32_t extra = entry.port_r > 0 ? RandomInt(0, entry.port_r - 1) : 0;
            // Added in 64 bits, since the sum of two large 32-bit values could overflow.
            checked = static_cast<int64_t>(entry.port_v) + extra;
            address += ":" + std::to_string(checked);
        }
        // The check may rewrite the address, which is why the host is taken from it again below.
        if (!CheckUrlIn(hosts, address)) continue;
        port = checked;
        if (address.size() > 7) {
            const size_t colon = address.find(':', 7);
            if (colon != std::string::npos) entry.host = address.substr(0, colon);
        }
        return static_cast<int32_t>(i);
    }
    return -1;
}

// The result points into the launch parameters' server list and becomes invalid when that list
// grows or is replaced. The port may be null when the caller doesn't need it.
ServerEntry* ZRSettings::PickServer(int64_t* port) {
    int64_t checked = 0;
    const int32_t index = PickServerIn(m_launchParams.servers, m_launchParams.hostAddresses, checked);
    if (port != nullptr) *port = checked;
    return index >= 0 ? &m_launchParams.servers[static_cast<size_t>(index)] : nullptr;
}

// Succeeds only when the table has an address for the host; otherwise outUrl is left alone and
// nothing is pinned.
bool RewriteUrlHostIn(const HostAddressTable& table, const ApiUrl& parts, std::string& outUrl) {
    if (parts.url.empty() || parts.host.empty() || table.empty()) return false;
    const auto it = table.find(parts.host);
    // The empty list must be ruled out here, as size() - 1 below would wrap around to a huge
    // number.
    if (it == table.end() || it->second.empty()) return false;
    // The upper bound is inclusive: three addresses give an index from 0 to 2.
    const std::string& address = it->second[RandomUpTo(static_cast<uint32_t>(it->second.size() - 1))];
    // The address is pinned for the host instead of being written into the URL,
    // so certificate checks still see the host's name.
    PinHostAddress(parts.host, address);
    // The scheme is joined without a separator, while the port gets its colon only when there is
    // one.
    outUrl = parts.scheme + parts.host + (parts.port.empty() ? "" : ":" + parts.port) + parts.path;
    return true;
}

bool ZRSettings::RewriteUrlHost(const ApiUrl& parts, std::string& outUrl) {
    return RewriteUrlHostIn(m_launchParams.hostAddresses, parts, outUrl);
}

// Tries the cheapest way first: a known address for the host, then a verification request, and
// last a name lookup that may add to the table. The first two end the search on success, so a host
// already in the table is not verified again.
bool CheckUrlIn(HostAddressTable& hosts, std::string& url) {
    // Text without "http" in it is not a web address to check, and passes unchanged.
    if (url.find("http") == std::string::npos) return true;
    const ApiUrl parts(url);
    if (RewriteUrlHostIn(hosts, parts, url)) return true;
    if (ZRSettings::VerifyServer(parts)) return true;
    // A successful lookup is not enough by itself: the table must now hold an address for this
    // very host, or the rewrite fails and so does the check.
    if (ZRSettingsHost::Current().ResolveHostByHttpDns(parts, hosts)) return RewriteUrlHostIn(hosts, parts, url);
    return false;
}

bool ZRSettings::CheckUrl(std::string& url) { return CheckUrlIn(m_launchParams.hostAddresses, url); }

bool ZRSettings::VerifyServer(const ApiUrl& parts) {
    // Incomplete addresses are refused here, before the host object is asked.
    if (parts.url.empty() || parts.host.empty()) return false;
    return ZRSettingsHost::Current().VerifyServer(parts);
}

// ---------------------------------------------------------------------------
// configuration files

const std::array<std::string, 4>* GetItemFrameStyle(uint32_t index) {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr) return nullptr;
    const auto& rows = settings->m_setupJson.item_info.tips_item;
    // The pointer leads into the current setup record, so fetch it again after a reload instead of
    // keeping it. The index is unsigned, so a negative number passed in becomes very large and
    // gives null.
    return index < rows.size() ? &rows[index] : nullptr;
}

// Uses the current record as the base, so reloading keeps values that the file doesn't mention.
bool ZRSettings::LoadSetupJson() { return ReadSetupJsonAside(m_setupJson).Install(); }

// Reads and parses without changing the live settings; only the returned step writes to them. A
// caller can thus prepare the new record and decide later whether to install it.
StagedTable ZRSettings::ReadSetupJsonAside(const SetupJsonConfig& base) const {
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc("Config/Setup.json", true);
    json doc;
    if (!ParseJsonWithMessageBox(doc, "Config/Setup.json", reinterpret_cast<const char*>(bytes.data()),
                                 bytes.size())) {
        ZRLOG_BARE("Config/Setup.json 解析失败！");
        return {};
    }
    // The document overlays the record: keys it leaves out keep their values.
    auto setup = std::make_shared<SetupJsonConfig>(base);
    setup->FromJson(doc);
    // Derived now, while the record is still whole; the step moves it away before the display
    // settings are stored.
    auto display = std::make_shared<HumanDisplaySettings>(HumanDisplayFromSetup(*setup));
    // The method is const but the step has to write, so the object must still exist when the step
    // runs.
    ZRSettings* self = const_cast<ZRSettings*>(this);
    return {true, [self, setup, display] {
                // Moves the record out, so the step is meant to run once.
                self->m_setupJson = std::move(*setup);
                // Only this version changes the dialog image offsets; with other values they stay
                // as they are.
                if (self->m_setupJson.script.offset_version == 1014) {
                    g_ScriptDlgImageBase.img = {18, 0};
                    g_ScriptDlgImageBase.imgex = {3, 3};
                    g_ScriptDlgImageBase.playimg = {-11, -1};
                }
                self->m_humanDisplay = *display;
            }};
}

// Unlike the setup record above, this one is filled in place, list entries being appended to those
// already there. A parse failure returns before anything is changed.
bool ZRSettings::LoadSetupOld() {
    const std::vector<uint8_t> bytes = ZRFile::LoadZrc("Config/SetupOld.json", true);
    json doc;
    if (!ParseJsonWithMessageBox(doc, "Config/SetupOld.json", reinterpret_cast<const char*>(bytes.data()),
                                 bytes.size())) {
        ZRLOG_BARE("Config/SetupOld.json 解析失败！");
        return false;
    }
    SetupOldConfig& cfg = m_setupOld;

    const json images = CopyMember(CopyMember(doc, "preload"), "image_pkg");
    if (images.is_structured()) {
        for (const json& element : images) {
            ImagePackagePreload e;
            JsonGetString(element, "name", e.name);
            JsonGetBool(element, "init_px", e.init_px);
            JsonGetBool(element, "must_not_clear", e.must_not_clear);
            // A range of [100, 200] gives first 100 and last 200; without a valid pair both keep
            // their defaults.
            JsonGetInt64Pair(element, "range", e.first, e.last);
            cfg.preload.push_back(std::move(e));
        }
    }

    const json levels = CopyMember(CopyMember(doc, "item_tips"), "level_info");
    if (levels.is_structured() && !levels.empty()) {
        for (const json& element : levels) {
            ItemLevelInfo e;
            uint8_t index = 0;  // a missing colour takes palette entry 0
            JsonGetString(element, "name", e.name);
            JsonGetUInt8(element, "color", index);
            JsonGetString(element, "dec", e.dec);
            JsonGetString(element, "latin", e.latin);
            // The file gives a palette index; it is turned into the colour once here, so users of
            // the record need no palette.
            e.color = ZRColor::PaletteToHex(index);
            cfg.levelInfo.push_back(std::move(e));
        }
    }

    // If the section is missing this is a null value, the getters below fail, and the record keeps
    // its numbers and flags. The load still counts as successful.
    const json guaji = CopyMember(doc, "guaji");
    JsonGetInt(guaji, "slave_num", cfg.slave_num);
    JsonGetInt(guaji, "slave_level_num", cfg.slave_level_num);
    JsonGetBool(guaji, "check_fu", cfg.check_fu);
    JsonGetBool(guaji, "check_du", cfg.check_du);
    return true;
}

// ---------------------------------------------------------------------------
// window title

void ZRSettings::GetWindowTitle(std::string& out, const std::string& suffix) {
    // A title from the setup file wins outright: server name, version and suffix are then left
    // out.
    const std::string& title = m_setupJson.login.title_name;
    if (!title.empty()) {
        cocos2d::log("%s(%d): ZR>>源代码版本号>> %s", "Classes/ZR/Client/ZRSettings", 1414, GetExeFileVersion().c_str());
        out = title;
        return;
    }
    const std::string& game = m_launchParams.gameName;
    // The game name is cut from the server name so that it doesn't appear twice: "Hero" with
    // "Hero-S1" leaves "-S1", and the title begins "Hero -S1".
    const std::string server = ReplaceAll(m_loginSelection.serverName, game, "", false);
    // A hidden version leaves an empty text, but the spaces on both sides of it remain in the
    // title.
    const std::string version = m_setupJson.login.show_tag_version ? GetExeFileVersion() : std::string();
    out = game + " " + server + " " + version + " " + suffix;
}

// Resolution index 0 is the fixed full-size window that refuses a resize.
bool WindowMayBeResized() {
    // Before the engine or its settings exist the answer is false, so an early caller gets a fixed
    // window.
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr && settings->m_launchParams.resolutionIndex != 0;
}

int32_t GetScreenTopOffset() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    const ZRBase* base = g_pEngine != nullptr ? g_pEngine->getBase() : nullptr;
    // Needs both objects; until they exist there is no offset to apply.
    if (settings == nullptr || base == nullptr) return 0;
    // Both window switches: the own frame, and a window that may be resized.
    if (!settings->m_launchParams.borderless || !WindowMayBeResized()) return 0;
    return base->m_nTitleBarHeight;
}
