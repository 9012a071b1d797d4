/*
 * Makes a uniquely named folder and deletes the whole tree when the object ends. write, mkdir,
 * read and exists pass their names through checked, which throws for a bad name before the file
 * system is touched; file only joins the strings. Failures while working throw std::runtime_error,
 * whereas the destructor collects file system errors in error codes and goes on.
 */
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace zrtest {

TempDir::TempDir(const std::string& prefix)
{
    const char* base = std::getenv("TMPDIR");
    // A TMPDIR that is unset, empty or relative is passed over for /tmp, which keeps path()
    // absolute.
    std::string pattern = (base && base[0] == '/') ? std::string(base) : std::string("/tmp");
    if (pattern.back() != '/')
        pattern += '/';
    // A '/' in the prefix would point into a subfolder that may not exist, so such a prefix gives
    // way to the default.
    pattern += (prefix.empty() || prefix.find('/') != std::string::npos) ? "zr-test" : prefix;
    pattern += "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends in a
    // zero.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data()))
        throw std::runtime_error("TempDir: mkdtemp failed for " + pattern);
    m_path = buf.data();
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable so removal works.
    for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ignore;
        // Links are left out because fs::permissions follows them and would change a folder
        // elsewhere.
        if (it->is_directory(ignore) && !it->is_symlink(ignore))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignore);
    }
    // The walk above visits only what is inside the folder, so the folder itself gets its
    // permissions here.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string TempDir::checked(const std::string& relative) const
{
    // A zero byte would cut the path short once it is passed on as a C string.
    if (relative.empty() || relative[0] == '/' || relative.find('\0') != std::string::npos)
        throw std::runtime_error("TempDir: bad relative name '" + relative + "'");
    // Whole path parts are compared, so "a..b" passes, while "a/../b" is refused even though it
    // would end up inside the folder.
    for (const auto& part : fs::path(relative))
        if (part == "..")
            throw std::runtime_error("TempDir: name leaves the folder '" + relative + "'");
    return m_path + "/" + relative;
}

std::string TempDir::file(const std::string& relative) const { return m_path + "/" + relative; }

std::string TempDir::write(const std::string& relative, const std::string& bytes) const
{
    const std::string full = checked(relative);
    const fs::path parent = fs::path(full).parent_path();
    std::error_code ec;
    // The error is not looked at here: without the parent folder, opening the file fails and
    // throws below.
    fs::create_directories(parent, ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("TempDir: cannot write " + full);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows in the stream before it is
    // tested.
    out.close();
    if (!out)
        throw std::runtime_error("TempDir: write failed for " + full);
    return full;
}

std::string TempDir::mkdir(const std::string& relative) const
{
    const std::string full = checked(relative);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (ec)
        throw std::runtime_error("TempDir: cannot create " + full + ": " + ec.message());
    return full;
}

std::string TempDir::read(const std::string& relative) const
{
    const std::string full = checked(relative);
    std::ifstream in(full, std::ios::binary);
    if (!in)
        throw std::runtime_error("TempDir: cannot read " + full);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(const std::string& relative) const
{
    std::error_code ec;
    return fs::exists(checked(relative), ec);
}

}  // namespace zrtest
