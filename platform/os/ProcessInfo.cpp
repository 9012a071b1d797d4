#include "os/ProcessInfo.h"

#include <unistd.h>

#include <climits>
#include <vector>

std::string GetModuleFilePath()
{
    // readlink does not terminate and truncates silently: grow until it fits.
    std::vector<char> buf(PATH_MAX);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0)
            return {};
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
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string GetWorkingDirectory()
{
    std::vector<char> buf(PATH_MAX);
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (::getcwd(buf.data(), buf.size()))
            return std::string(buf.data());
        if (errno != ERANGE)
            return {};
        buf.resize(buf.size() * 2);
    }
    return {};
}

bool SetWorkingDirectory(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    return ::chdir(path.c_str()) == 0;
}
