// A client resource root for tests: a temporary folder holding "Setup/" and
// whatever files the test adds by relative path.
#pragma once

#include <string>

#include "testing/TempDir.h"

namespace zrtest {

class FixtureRoot {
public:
    // withSetup = false leaves out the "Setup/" folder (for the
    // invalid-root cases).
    explicit FixtureRoot(bool withSetup = true);

    // Absolute root path ending in '/', as the client keeps resource roots.
    std::string root() const { return m_dir.path() + "/"; }
    // root() + relative.
    std::string path(const std::string& relative) const { return root() + relative; }

    // Adds a file (parent folders created). '\\' in the name is taken as '/'.
    // Returns *this so trees can be built in one expression.
    FixtureRoot& add(const std::string& relative, const std::string& bytes);
    FixtureRoot& addDirectory(const std::string& relative);
    // Adds a file under "Setup/".
    FixtureRoot& addSetup(const std::string& relative, const std::string& bytes);

    TempDir& dir() { return m_dir; }

private:
    TempDir m_dir;
};

}  // namespace zrtest
