#pragma once
// Crash reporting for the life of the program entry: the entry creates one
// ZRCrashReport before anything else and destroys it last. Construction hands the
// install record to the crash reporter, destruction uninstalls it.
//
// The crash reporter behind the three calls is our own: fatal-signal handlers that
// write a report file ("crash_<pid>.txt") into the writable folder and then let the
// signal end the process as it would have without them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/ZRObject.h"

// The record handed to the reporter's install call. The layout and values are the
// reporter's: a size word of 104, the texts, delivery priorities and flag bits.
struct CrashInstallRecord {
    uint32_t size = 104;
    const char* appName = nullptr;     // product title, GB18030
    const char* appVersion = nullptr;  // "a.b.c.d", empty without a version
    const char* reserved1 = nullptr;   // empty text
    const char* reserved2 = nullptr;   // empty text
    const char* uploadUrl = nullptr;   // crash-report server address
    std::array<uint32_t, 2> zero1{};
    std::array<int32_t, 5> priorities{};
    uint32_t flags = 0;
    std::array<uint8_t, 48> zero2{};
};

// Default delivery values of the record.
inline constexpr std::array<int32_t, 5> kCrashDeliveryPriorities = {2, -1, -1, 0, 0};
inline constexpr uint32_t kCrashInstallFlags = 0x5FFF;
// Port and path of the upload address are the server's; the host is ours.
extern const char* const kCrashUploadUrl;

// The reporter's three entry points. The default table is the signal-handler
// reporter; tests may put another in place.
struct CrashReporterApi {
    int (*call17)(int value) = nullptr;
    int (*install)(const CrashInstallRecord* record) = nullptr;
    int (*uninstall)() = nullptr;
};
const CrashReporterApi& DefaultCrashReporterApi();
void SetCrashReporterApi(const CrashReporterApi& api);

class ZRCrashReport : public ZRObject {
public:
    ZRCrashReport();
    ~ZRCrashReport() override;

    // The two texts of the record, built once by the first construction.
    static const std::string& ApplicationName();     // GB18030 bytes
    static const std::string& ApplicationVersion();

    // Whether the signal-handler reporter is installed.
    static bool IsInstalled();
    // The writable folder may be chosen after the reporter is installed; this takes
    // the engine's current writable folder as the folder of later reports.
    static void UpdateReportFolder();
    // Test seam: told "install" / "uninstall" as they happen.
    static void SetObserver(std::function<void(const char*)> observer);
};
