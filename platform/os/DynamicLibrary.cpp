/*
 * Owns one dlopen handle, where null means nothing is open. A failed load or lookup leaves its
 * reason in m_error, which close() and a later successful lookup do not clear. Addresses from
 * symbol() are usable only while the library stays loaded.
 */
#include "os/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // Must come before the overwrite, or the handle held so far would leak.
        close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool DynamicLibrary::open(const std::string& absolutePath)
{
    close();
    if (absolutePath.empty() || absolutePath[0] != '/') {
        m_error = "not an absolute path: " + absolutePath;
        return false;
    }
    // c_str() ends at the first NUL, so dlopen would see a shorter path than the caller passed.
    if (absolutePath.find('\0') != std::string::npos) {
        m_error = "path holds a NUL byte";
        return false;
    }
    ::dlerror();
    m_handle = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // Read once into a variable: a second dlerror() call would return null.
        const char* err = ::dlerror();
        m_error = err ? err : "dlopen failed";
        return false;
    }
    m_error.clear();
    return true;
}

void* DynamicLibrary::symbol(const char* name)
{
    if (!m_handle || !name)
        return nullptr;
    ::dlerror();
    void* sym = ::dlsym(m_handle, name);
    if (!sym) {
        const char* err = ::dlerror();
        m_error = err ? err : std::string("symbol not found: ") + name;
    }
    return sym;
}

void DynamicLibrary::close()
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}
