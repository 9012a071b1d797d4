/*
 * Fills a temporary folder with the files a test asks for. Backslashes in relative names become
 * slashes first, so Windows-style names build the same tree, and the add calls return the object
 * for chaining.
 */
#include "testing/FixtureRoot.h"

#include <algorithm>

namespace zrtest {

namespace {
std::string slashes(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
}  // namespace

FixtureRoot::FixtureRoot(bool withSetup) : m_dir("zr-root")
{
    if (withSetup)
        m_dir.mkdir("Setup");
}

FixtureRoot& FixtureRoot::add(const std::string& relative, const std::string& bytes)
{
    m_dir.write(slashes(relative), bytes);
    return *this;
}

FixtureRoot& FixtureRoot::addDirectory(const std::string& relative)
{
    m_dir.mkdir(slashes(relative));
    return *this;
}

FixtureRoot& FixtureRoot::addSetup(const std::string& relative, const std::string& bytes)
{
    return add("Setup/" + slashes(relative), bytes);
}

}  // namespace zrtest
