// A temporary folder for one test: created empty under $TMPDIR (or /tmp),
// removed with everything in it when the object goes.
#pragma once

#include <string>

namespace zrtest {

class TempDir {
public:
    // `prefix` becomes the start of the folder name ("<prefix>-XXXXXX").
    explicit TempDir(const std::string& prefix = "zr-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute folder path, without a trailing '/'.
    const std::string& path() const { return m_path; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const;

    // Writes bytes to a file given relative to the folder, creating parent
    // folders. Returns the absolute path. Throws std::runtime_error when the
    // name leaves the folder (absolute, "..") or the write fails.
    std::string write(const std::string& relative, const std::string& bytes) const;
    // Creates a folder (with parents); returns its absolute path.
    std::string mkdir(const std::string& relative) const;
    // Whole file as bytes; throws std::runtime_error when it cannot be read.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string checked(const std::string& relative) const;
    std::string m_path;
};

}  // namespace zrtest
