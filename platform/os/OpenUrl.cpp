/*
 * Checks a web address and hands it either to an installed hook or to a spawned xdg-open. The
 * check runs before both, and g_hook is shared between threads under g_hookMutex.
 */
#include "os/OpenUrl.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <thread>

extern char** environ;

namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_hook;

// `prefix` must be lower case, since only the characters of `s` are folded.
bool startsWithNoCase(const std::string& s, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size())
            return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool IsOpenableUrl(const std::string& url)
{
    size_t rest = 0;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    if (url.size() <= rest)
        return false;
    // Unsigned, so UTF-8 bytes from 0x80 up pass; as a signed char they would be negative and fall
    // under the 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

void SetOpenUrlHook(std::function<bool(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

bool OpenUrl(const std::string& url)
{
    if (!IsOpenableUrl(url))
        return false;
    {
        // Called from a copy after the lock is released, so a hook may itself call SetOpenUrlHook
        // without deadlocking.
        std::function<bool(const std::string&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            hook = g_hook;
        }
        if (hook)
            return hook(url);
    }
    // argv takes non-const pointers, hence the writable local copies.
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0)
        return false;
    // Own session: the browser must not die with (or receive signals meant for) the client.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    // Nobody waits for the opener; reap it in the background so no zombie stays.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
