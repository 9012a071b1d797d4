#pragma once
// The link to the live-stream platform. When "Kuaishou.json" lies beside the
// program, the platform's IPC library (also beside the program) connects the
// client to the platform: it sends the room code of the match and may ask the
// client to quit; a lost connection ends the client too.
//
// The library is loaded by its absolute path beside the program, never through
// the library search order. Its callbacks may arrive on any thread of the
// library; they hand their work to the main thread.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct LaunchParameters;

// File names beside the program.
extern const char* const kLiveStreamConfigName;   // "Kuaishou.json"
extern const char* const kLiveStreamLibraryName;  // the IPC library

// Entry points of the IPC library (C linkage, looked up by name).
using LiveStreamDataCallback = void (*)(const char* bytes, int32_t count);
using LiveStreamDisconnectCallback = void (*)();
using PfnInitIpc = int32_t (*)(const char* name, int32_t length, int32_t reserved);
using PfnSetDataReceivedCallback = void (*)(LiveStreamDataCallback callback, int32_t reserved);
using PfnSetDisconnectCallback = void (*)(LiveStreamDisconnectCallback callback, int32_t reserved);
using PfnReleaseIpc = void (*)();

// Sets the link up from the program's own folder. True when there is nothing to
// do or the link is up; false after a message box. Installed as the settings
// service's g_pfnConnectLiveStreamIpc.
bool ConnectLiveStreamIpc(const std::string& commandLineUtf8);
// The same with the folder that holds "Kuaishou.json" and the library.
bool ConnectLiveStreamIpcIn(const std::string& folder, const std::string& commandLineUtf8);
// Takes the link down: ReleaseIpc when found, then the library is unloaded and
// the kept IPC name freed. Safe to call more than once; also runs at program exit.
void ReleaseLiveStreamIpc();
// Whether the library is loaded (up or failed half-way).
bool IsLiveStreamLibraryLoaded();
// The IPC name handed to InitIpc ("" when none).
const std::string& LiveStreamIpcName();

// The data callback given to the library (any thread).
void OnIpcDataReceived(const char* bytes, int32_t count);
// The disconnect callback given to the library (any thread).
void OnIpcDisconnected();

// What "SC_QUIT" and a disconnect do on the main thread: the engine's normal
// exit (ZREngine::exitApp with false). Replaceable for tests.
extern void (*g_pfnLiveStreamQuit)();

// The launch parameters the link writes ("url", room codes). By default those of
// the engine's settings service; tests may give their own (null: default again).
void SetLiveStreamLaunchParameters(LaunchParameters* target);

// The option value after the option text: from the character after it (normally a
// blank or '=') up to the next blank or the end. "" when the option is absent.
std::string GetCommandLineOption(const std::string& text, const std::string& option);

// Member readers with the client's boxes: missing member "json取值失败：%s",
// non-string member "json取值失败（类型不匹配）：%s\n%s" (title "提示"). False then,
// out unchanged.
bool JsonGetStringOrWarn(const nlohmann::json& object, const std::string& key, std::string& out);
bool JsonGetValueOrWarn(const nlohmann::json& object, const std::string& key, nlohmann::json& out);
