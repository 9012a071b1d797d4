/*
 * Connects the client to a native IPC library when a config file lies in the program folder, and
 * turns the library's callbacks into room code updates or a quit. One LinkState holds the library
 * handle, the release function, the IPC name and an optional write target. Set-up reads the
 * config, drops an earlier link, loads the library, finds its entry points, initialises it and
 * only then registers the callbacks. Incoming bytes are copied and handed to the main thread,
 * where they are parsed and acted on.
 */
#include "settings/LiveStreamLink.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <system_error>
#include <nlohmann/json.hpp>

#include "core/ZREngine.h"
#include "core/ZRJson.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScheduler.h"
#include "os/DynamicLibrary.h"
#include "settings/LaunchParameters.h"
#include "settings/ZRSettings.h"

const char* const kLiveStreamConfigName = "Kuaishou.json";
const char* const kLiveStreamLibraryName = "libkuaishou_ipc.so";

namespace {
void EngineExitApp() {
    if (g_pEngine) g_pEngine->exitApp(false);
}
}  // namespace

// A null pointer here makes a quit request do nothing, since the caller checks it first.
void (*g_pfnLiveStreamQuit)() = EngineExitApp;

namespace {

// Program-lifetime link state; its destruction at program exit takes the link down.
struct LinkState {
    DynamicLibrary library;
    // Stays null until the entry point is found, so a half-made link can be released too.
    PfnReleaseIpc releaseIpc = nullptr;
    std::string ipcName;  // must outlive the link: the library may keep the pointer
    LaunchParameters* target = nullptr;

    ~LinkState() { Release(); }
    // ReleaseIpc must run before close(), because its code lives in the library. The name goes
    // last, as the library may use the pointer until then. A second call finds the library closed
    // and skips both steps. The target is kept for the next link.
    void Release() {
        if (library.isOpen()) {
            if (releaseIpc) releaseIpc();
            library.close();
        }
        releaseIpc = nullptr;
        ipcName.clear();
        ipcName.shrink_to_fit();
    }
};

// Built on first use, so nothing depends on the order in which globals of different files are
// initialised.
LinkState& State() {
    static LinkState state;
    return state;
}

// Looked up on each use, so a target set later takes effect at once. The result is null when no
// target is set and the engine or its settings are absent; callers must check.
LaunchParameters* Target() {
    LinkState& s = State();
    if (s.target) return s.target;
    if (g_pEngine && g_pEngine->getSettings()) return &g_pEngine->getSettings()->m_launchParams;
    return nullptr;
}

void QuitThroughEngine() {
    if (g_pfnLiveStreamQuit) g_pfnLiveStreamQuit();
}

// Work from the library's threads runs on the main thread, between frames.
void OnMainThread(std::function<void()> work) {
    // On the main thread the work runs before this function returns; from another thread it runs
    // later, so callers can't count on its effects yet.
    if (ZRIsMainThread()) {
        work();
        return;
    }
    if (!cocos2d::Director::hasInstance()) {
        ZRLOG("IPC", "%s", "no main loop to hand the message to; dropped");
        return;
    }
    if (!cocos2d::Director::postToMainThread(std::move(work))) ZRLOG("IPC", "%s", "no main loop to hand the message to; dropped");
}

// Runs on the main thread, as it may open message boxes and writes the launch parameters. A type
// other than the two below is ignored without a box.
void HandleIpcMessage(const std::string& bytes) {
    nlohmann::json msg;
    if (!ParseJsonWithMessageBox(msg, "", bytes.data(), bytes.size())) return;
    std::string type;
    if (!JsonGetStringOrWarn(msg, "type", type)) return;
    if (type == "SC_SET_CODE") {
        nlohmann::json data;
        if (!JsonGetValueOrWarn(msg, "data", data)) return;
        LaunchParameters* lp = Target();
        // Starts from the current code, because the reader leaves its output unchanged on failure.
        // Without launch parameters a valid code is still logged but stored nowhere.
        std::string code = lp ? lp->roomCode : std::string();
        if (JsonGetStringOrWarn(data, "code", code)) {
            if (lp) lp->roomCode = code;
            cocos2d::log("%s(%d): ZR>>IPC>> 匹配码已更新：(%s)", "Classes/ZR/Client/ZRSettings_config", __LINE__, code.c_str());
        }
    } else if (type == "SC_QUIT") {
        QuitThroughEngine();
    }
}

}  // namespace

void SetLiveStreamLaunchParameters(LaunchParameters* target) { State().target = target; }
bool IsLiveStreamLibraryLoaded() { return State().library.isOpen(); }
const std::string& LiveStreamIpcName() { return State().ipcName; }

// For "a -ipc name b" the option is found at 2, the value starts at 2 + 4 + 1 = 7 and the next
// blank is at 11, which gives "name". The search is case-sensitive and takes the first match.
std::string GetCommandLineOption(const std::string& text, const std::string& option) {
    if (option.empty()) return std::string();
    const size_t at = text.find(option);
    if (at == std::string::npos) return std::string();
    const size_t start = at + option.size() + 1;
    // Covers an option at the very end: "a -ipc" has size 6 but start is 7, and substr would throw
    // for a start beyond the size.
    if (start >= text.size()) return std::string();
    const size_t end = text.find(' ', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool JsonGetStringOrWarn(const nlohmann::json& object, const std::string& key, std::string& out) {
    if (!object.is_object() || !object.contains(key)) {
        std::string text;
        FormatToString(text, "json取值失败：%s", key);
        ZRMessageBox(text, "提示");
        return false;
    }
    // The member exists here but may have another type, which makes get throw. The assignment
    // happens only after a successful conversion, so out keeps its old value.
    try {
        out = object.at(key).get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        std::string text;
        FormatToString(text, "json取值失败（类型不匹配）：%s\n%s", key, std::string(e.what()));
        ZRMessageBox(text, "提示");
        return false;
    }
    return true;
}

// Copies a value of whatever type, so there is no mismatch case; a member that is present but null
// counts as success.
bool JsonGetValueOrWarn(const nlohmann::json& object, const std::string& key, nlohmann::json& out) {
    if (!object.is_object() || !object.contains(key)) {
        std::string text;
        FormatToString(text, "json取值失败：%s", key);
        ZRMessageBox(text, "提示");
        return false;
    }
    out = object.at(key);
    return true;
}

// A null pointer or a count of zero or less becomes an empty message, which still goes to the
// parser.
void OnIpcDataReceived(const char* bytes, int32_t count) {
    // The library's buffer is only valid during the call: copy before handing over.
    std::string copy = (bytes && count > 0) ? std::string(bytes, static_cast<size_t>(count)) : std::string();
    OnMainThread([copy = std::move(copy)] { HandleIpcMessage(copy); });
}

void OnIpcDisconnected() {
    OnMainThread([] { QuitThroughEngine(); });
}

bool ConnectLiveStreamIpc(const std::string& commandLineUtf8) {
    return ConnectLiveStreamIpcIn(ProgramDirectory(), commandLineUtf8);
}

bool ConnectLiveStreamIpcIn(const std::string& folder, const std::string& commandLineUtf8) {
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    const fs::path configPath = dir / kLiveStreamConfigName;
    std::error_code ec;
    // An error while checking also counts as no config. This return comes before Release(), so an
    // existing link stays up.
    if (!fs::is_regular_file(configPath, ec)) return true;

    std::string bytes;
    {
        std::ifstream in(configPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    nlohmann::json config;
    // Parsing comes before the old link is dropped, so a broken config leaves that link untouched.
    if (!ParseJsonWithMessageBox(config, "", bytes.data(), bytes.size())) return false;

    LinkState& s = State();
    s.Release();  // a link set up before is taken down properly, never just unloaded
    const std::string name = GetCommandLineOption(commandLineUtf8, "-ipc");

    // Only ever the library beside the program, by its absolute path.
    const fs::path libraryPath = fs::absolute(dir / kLiveStreamLibraryName, ec);
    if (ec || !s.library.open(libraryPath.string())) {
        if (!s.library.lastError().empty()) ZRLOG("IPC", "%s", s.library.lastError().c_str());
        ZRMessageBox("kuaishou_ipc.dll加载失败！", "错误");
        return false;
    }

    auto initIpc = reinterpret_cast<PfnInitIpc>(s.library.symbol("InitIpc"));
    auto setDisconnect = reinterpret_cast<PfnSetDisconnectCallback>(s.library.symbol("SetDisconnectCallback"));
    auto setData = reinterpret_cast<PfnSetDataReceivedCallback>(s.library.symbol("SetDataReceivedCallback"));
    // Kept in the state rather than a local, because Release() needs it long after this function
    // ends.
    s.releaseIpc = reinterpret_cast<PfnReleaseIpc>(s.library.symbol("ReleaseIpc"));
    // The library stays loaded after this failure until the next Release(), which calls ReleaseIpc
    // only if it was found.
    if (!initIpc || !setDisconnect || !setData || !s.releaseIpc) {
        ZRMessageBox("ipc获取函数失败！", "错误");
        return false;
    }

    // Stored before the call so that InitIpc gets a pointer into the state and not into a local
    // string.
    s.ipcName = name;
    // Any result but 0 is a failure. releaseIpc is already set by then, so a later Release() calls
    // it even though initialisation failed.
    if (initIpc(s.ipcName.c_str(), static_cast<int32_t>(s.ipcName.size()), 0) != 0) {
        ZRMessageBox("ipc初始化失败！", "错误");
        return false;
    }
    setData(OnIpcDataReceived, 0);
    setDisconnect(OnIpcDisconnected, 0);

    // "cmd" goes into the caller's copy of the command line, which is not read
    // again; "url" is kept. A missing member shows its box; the link stays up.
    std::string commandLine = commandLineUtf8;
    JsonGetStringOrWarn(config, "cmd", commandLine);
    std::string url;
    if (JsonGetStringOrWarn(config, "url", url)) {
        if (LaunchParameters* lp = Target()) lp->ipcUrl = url;
    }
    return true;
}

void ReleaseLiveStreamIpc() { State().Release(); }
