/*
 * Writes a short text report when one of five fatal signals arrives, then lets the signal end the
 * process. InstallCrashHandler fills fixed global buffers with the folder and header before it
 * registers OnFatalSignal, so the handler finds them ready and builds the rest in local arrays.
 * The folder can be changed later without reinstalling. Uninstalling puts back the saved signal
 * actions and, if ours is still in use, the earlier alternate stack.
 */
#include "os/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
// Entry i holds the earlier action of kSignals[i], so both arrays must keep the same order.
struct sigaction g_previous[kSignalCount];
std::atomic<bool> g_installed{false};

// Everything the handler needs is prepared at install time: it only formats
// numbers by hand and calls open / write / close.
constexpr size_t kPathMax = 4096;
char g_folders[2][kPathMax] = {{0}, {0}};
std::atomic<int> g_folderIndex{0};
char g_header[2048] = {0};
size_t g_headerLength = 0;
// Own stack for the handler, so a stack overflow can still be reported.
alignas(16) char g_altStack[64 * 1024];
bool g_altStackSet = false;
stack_t g_previousAltStack{};

// Returns the new end so that calls can be chained. Text that does not fit is cut, with one byte
// kept for the terminator; pos must be below cap.
size_t AppendText(char* out, size_t pos, size_t cap, const char* text) {
    while (*text && pos + 1 < cap) out[pos++] = *text++;
    out[pos] = 0;
    return pos;
}

// Digits are collected lowest first and copied out reversed: 26 in base 16 collects a, then 1, and
// appends 1a. The do-while makes zero print as 0.
size_t AppendUnsigned(char* out, size_t pos, size_t cap, uint64_t value, unsigned base) {
    char digits[32];
    size_t n = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value && n < sizeof(digits));
    while (n && pos + 1 < cap) out[pos++] = digits[--n];
    out[pos] = 0;
    return pos;
}

void WriteAll(int fd, const char* data, size_t length) {
    while (length) {
        // write may accept only part of the data, so the loop goes on from the first byte not yet
        // taken.
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0) return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
    const char* folder = g_folders[g_folderIndex.load(std::memory_order_acquire)];
    char path[kPathMax + 64];
    size_t p = AppendText(path, 0, sizeof(path), folder);
    p = AppendText(path, p, sizeof(path), "crash_");
    p = AppendUnsigned(path, p, sizeof(path), static_cast<uint64_t>(::getpid()), 10);
    AppendText(path, p, sizeof(path), ".txt");

    // O_TRUNC replaces a report left under the same process id; mode 0600 limits access to the
    // owner.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteAll(fd, g_header, g_headerLength);
        char line[128];
        size_t n = AppendText(line, 0, sizeof(line), "signal: ");
        n = AppendUnsigned(line, n, sizeof(line), static_cast<uint64_t>(sig), 10);
        n = AppendText(line, n, sizeof(line), "\naddress: 0x");
        n = AppendUnsigned(line, n, sizeof(line),
                           static_cast<uint64_t>(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)), 16);
        n = AppendText(line, n, sizeof(line), "\nbacktrace:\n");
        WriteAll(fd, line, n);
        void* frames[64];
        const int count = ::backtrace(frames, 64);
        if (count > 0) ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
    }
    // End the process the way the signal would have: default action, raised again.
    struct sigaction dfl {};
    // The signal is blocked while its own handler runs, so the raised one stays pending and takes
    // the default action once the handler returns. Without this reset it would enter the handler
    // again.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void SetFolder(const std::string& folder) {
    // Fills the buffer not in use and then publishes its index, so a crash during the copy still
    // reads the complete old folder.
    const int next = 1 - g_folderIndex.load(std::memory_order_relaxed);
    std::snprintf(g_folders[next], kPathMax, "%s", folder.c_str());
    const size_t len = std::strlen(g_folders[next]);
    // The path is built by plain appending, so the folder must end in a slash. An empty folder
    // stays empty, which puts the report in the working directory.
    if (len && len + 1 < kPathMax && g_folders[next][len - 1] != '/') {
        g_folders[next][len] = '/';
        g_folders[next][len + 1] = 0;
    }
    g_folderIndex.store(next, std::memory_order_release);
}

}  // namespace

void SetCrashReportFolder(const std::string& folder) { SetFolder(folder); }

bool InstallCrashHandler(const std::string& folder, const std::string& headerText) {
    // A second install changes nothing, neither folder nor header, and keeps g_previous from being
    // overwritten with our own handler.
    if (g_installed.load()) return false;
    SetFolder(folder);
    std::snprintf(g_header, sizeof(g_header), "%s", headerText.c_str());
    g_headerLength = std::strlen(g_header);

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void* warm[2];
    (void)::backtrace(warm, 2);

    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof(g_altStack);
    g_altStackSet = ::sigaltstack(&ss, &g_previousAltStack) == 0;

    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_installed.store(true);
    return true;
}

bool UninstallCrashHandler() {
    if (!g_installed.load()) return false;
    for (size_t i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    if (g_altStackSet) {
        // Only put the previous stack back when ours is still the one in use.
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == g_altStack)
            ::sigaltstack(&g_previousAltStack, nullptr);
        g_altStackSet = false;
    }
    g_installed.store(false);
    return true;
}

bool IsCrashHandlerInstalled() { return g_installed.load(); }
