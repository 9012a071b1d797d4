/*
 * Answers where the executable, the program folder and the working folder are. GetProgramFolder()
 * prefers the mutex-guarded override and otherwise derives the folder from the /proc/self/exe link
 * on each call. Path reads start with a PATH_MAX buffer and double it, giving up with an empty
 * result after four tries.
 */
#include "os/ProcessInfo.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <vector>

namespace {
std::mutex g_programFolderMutex;
std::string g_programFolder;  // "" = the executable's folder
}  // namespace

std::string GetModuleFilePath()
{
    // readlink does not terminate and truncates silently: grow until it fits.
    std::vector<char> buf(PATH_MAX);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
        // A result that fills the buffer exactly may have been cut off, so only a shorter one is
        // accepted.
        if (static_cast<size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
    return {};
}

int CurrentProcessId()
{
    return static_cast<int>(::getpid());
}

std::string GetModuleDirectory()
{
    const std::string path = GetModuleFilePath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/opt/app/prog" gives "/opt/app"; "/prog" has its slash at 0 and gives "/" instead of an
    // empty text.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string GetProgramFolder()
{
    {
        std::lock_guard<std::mutex> lock(g_programFolderMutex);
        if (!g_programFolder.empty())
            return g_programFolder;
    }
    return GetModuleDirectory();
}

void SetProgramFolder(const std::string& folder)
{
    std::string f = folder;
    // "/tmp//" becomes "/tmp", while the size test keeps "/" from shrinking to "", which would
    // mean no override.
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    std::lock_guard<std::mutex> lock(g_programFolderMutex);
    g_programFolder = f;
}

std::string GetWorkingDirectory()
{
    std::vector<char> buf(PATH_MAX);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (::getcwd(buf.data(), buf.size()))
            return std::string(buf.data());
        // ERANGE means the buffer was too small; a larger one would not help with other errors.
        if (errno != ERANGE)
            return {};
        buf.resize(buf.size() * 2);
    }
    return {};
}

bool SetWorkingDirectory(const std::string& path)
{
    // A NUL would cut the path short and enter a different folder than the one named.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    return ::chdir(path.c_str()) == 0;
}
