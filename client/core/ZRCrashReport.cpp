/*
 * Ties crash reporting to the lifetime of a ZRCrashReport: its constructor fills the install
 * record and passes it to a function table, its destructor calls the table's uninstall. By default
 * the table leads to the signal handlers, which receive a text header built from the record. Table
 * and observer are process-wide and set without locking, so they belong in place before the object
 * is built.
 */
#include "core/ZRCrashReport.h"

#include <cstdio>

#include "core/ZRSystemInfo.h"
#include "core/ZRText.h"
#include "engine/CCFileUtils.h"
#include "os/CrashHandler.h"

const char* const kCrashUploadUrl = "http://127.0.0.1:8070/crashfix/index.php/crashReport/uploadExternal";

namespace {

const char* const kProductTitle = "砾岚客户端";

std::function<void(const char*)> g_observer;
void Notify(const char* what) {
    if (g_observer) g_observer(what);
}

int Reporter17(int) { return 0; }

// Returns 0 on success and 1 on refusal, including when a handler is already in place.
int ReporterInstall(const CrashInstallRecord* record) {
    // Checks the size word, not sizeof: the fields add up to 104 with 4-byte pointers but to 128
    // with 8-byte ones.
    if (!record || record->size != 104 || IsCrashHandlerInstalled()) return 1;
    std::string header = "Qel2 crash report\napplication: ";
    // Uses the UTF-8 title, as record->appName carries the converted GBK bytes.
    header += kProductTitle;
    header += "\nversion: ";
    header += record->appVersion ? record->appVersion : "";
    header += "\nupload: ";
    header += record->uploadUrl ? record->uploadUrl : "";
    header += "\npriorities:";
    for (int32_t v : record->priorities) header += " " + std::to_string(v);
    char flags[32];
    std::snprintf(flags, sizeof(flags), "\nflags: 0x%X\n", record->flags);
    header += flags;
    return InstallCrashHandler(cocos2d::FileUtils::getInstance()->getWritablePath(), header) ? 0 : 1;
}

int ReporterUninstall() { return UninstallCrashHandler() ? 0 : 1; }

const CrashReporterApi kDefaultApi{Reporter17, ReporterInstall, ReporterUninstall};
CrashReporterApi g_api = kDefaultApi;

}  // namespace

const CrashReporterApi& DefaultCrashReporterApi() { return kDefaultApi; }
void SetCrashReporterApi(const CrashReporterApi& api) { g_api = api; }

const std::string& ZRCrashReport::ApplicationName() {
    static const std::string name = Utf8ToGbk(kProductTitle);
    return name;
}

const std::string& ZRCrashReport::ApplicationVersion() {
    static const std::string version = GetExeFileVersion();
    return version;
}

ZRCrashReport::ZRCrashReport() {
    static const char kEmpty[] = "";
    CrashInstallRecord record;
    record.appName = ApplicationName().c_str();
    // The record only borrows these pointers; the static strings behind them outlive the call.
    record.appVersion = ApplicationVersion().c_str();
    record.reserved1 = kEmpty;
    record.reserved2 = kEmpty;
    record.uploadUrl = kCrashUploadUrl;
    record.priorities = kCrashDeliveryPriorities;
    record.flags = kCrashInstallFlags;
    // Results are not looked at: without a reporter the client runs without reports.
    if (g_api.call17) (void)g_api.call17(0);
    if (g_api.install) (void)g_api.install(&record);
    // Sent whether or not the install succeeded.
    Notify("install");
}

ZRCrashReport::~ZRCrashReport() {
    if (g_api.uninstall) (void)g_api.uninstall();
    Notify("uninstall");
}

bool ZRCrashReport::IsInstalled() { return IsCrashHandlerInstalled(); }

void ZRCrashReport::UpdateReportFolder() {
    // Without a handler there is no folder to change; a later ReporterInstall reads the writable
    // folder itself.
    if (IsCrashHandlerInstalled()) SetCrashReportFolder(cocos2d::FileUtils::getInstance()->getWritablePath());
}

void ZRCrashReport::SetObserver(std::function<void(const char*)> observer) { g_observer = std::move(observer); }
