// Loading a shared library. Only absolute paths are accepted, so the library
// search path (and the working folder) can never decide which code is loaded.
#pragma once

#include <string>

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // dlopen (RTLD_NOW | RTLD_LOCAL) of an absolute path. False for a relative
    // or empty path, a path holding a NUL byte, or a load failure (see lastError()).
    // An open library is closed first.
    bool open(const std::string& absolutePath);
    // Address of an exported symbol; nullptr when not open or not found.
    void* symbol(const char* name);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    const std::string& lastError() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};
