// A stand-in for the live-stream platform's IPC library, for the link tests: the
// four entry points the client looks up, plus controls the tests use to play the
// platform's part (send a message or drop the connection from the library's own
// thread). Built without ReleaseIpc when FAKE_IPC_NO_RELEASE is defined.
#include <cstdint>
#include <string>
#include <thread>

using DataCallback = void (*)(const char*, int32_t);
using DisconnectCallback = void (*)();

namespace {
std::string g_name;
int32_t g_initResult = 0;
int32_t g_initCalls = 0;
int32_t g_releaseCalls = 0;
DataCallback g_data = nullptr;
DisconnectCallback g_disconnect = nullptr;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t InitIpc(const char* name, int32_t length, int32_t reserved) {
    ++g_initCalls;
    g_name.assign(name ? name : "", name && length > 0 ? static_cast<size_t>(length) : 0);
    return reserved == 0 ? g_initResult : -100;
}

__attribute__((visibility("default"))) void SetDataReceivedCallback(DataCallback callback, int32_t) {
    g_data = callback;
}

__attribute__((visibility("default"))) void SetDisconnectCallback(DisconnectCallback callback, int32_t) {
    g_disconnect = callback;
}

#ifndef FAKE_IPC_NO_RELEASE
__attribute__((visibility("default"))) void ReleaseIpc() {
    ++g_releaseCalls;
    g_data = nullptr;
    g_disconnect = nullptr;
}
#endif

// ---- test controls ----
__attribute__((visibility("default"))) void FakeIpc_SetInitResult(int32_t result) { g_initResult = result; }
__attribute__((visibility("default"))) int32_t FakeIpc_InitCalls() { return g_initCalls; }
__attribute__((visibility("default"))) int32_t FakeIpc_ReleaseCalls() { return g_releaseCalls; }
__attribute__((visibility("default"))) const char* FakeIpc_Name(int32_t* length) {
    *length = static_cast<int32_t>(g_name.size());
    return g_name.data();
}
// The platform sends a message from the library's own thread; the buffer is gone
// when the callback returns.
__attribute__((visibility("default"))) bool FakeIpc_SendFromThread(const char* bytes, int32_t count) {
    if (!g_data) return false;
    std::thread t([bytes, count] {
        std::string buffer(bytes, static_cast<size_t>(count));
        g_data(buffer.data(), static_cast<int32_t>(buffer.size()));
        buffer.assign(buffer.size(), 'X');
    });
    t.join();
    return true;
}
__attribute__((visibility("default"))) bool FakeIpc_DisconnectFromThread() {
    if (!g_disconnect) return false;
    std::thread t([] { g_disconnect(); });
    t.join();
    return true;
}

}  // extern "C"
