#include "res/ZRSound.h"

#include "core/ZRStringHelper.h"

ZRSound::ZRSound(ZRService* parent, const std::string& configFile)
    : ZRService(parent), m_strConfigFile(configFile) {}

ZRSound::~ZRSound() = default;

std::string ZRSound::MakeSoundKey(const std::string& name) {
    std::string key = name;
    const size_t slash = key.find_last_of('/');
    if (slash != std::string::npos) key.erase(0, slash + 1);
    const size_t dot = key.find_last_of('.');
    if (dot != std::string::npos) key.erase(dot);
    return ToLowerCopy(key);
}

void ZRSound::SetSoundFile(const std::string& key, const std::string& path) {
    const std::string lower = ToLowerCopy(key);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_soundFiles[lower] = path;
}

bool ZRSound::SetSoundFileIfAbsent(const std::string& key, const std::string& path) {
    const std::string lower = ToLowerCopy(key);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_soundFiles.emplace(lower, path).second;
}

std::string ZRSound::GetSoundFile(const std::string& key) {
    const std::string lower = ToLowerCopy(key);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    auto it = m_soundFiles.find(lower);
    return it == m_soundFiles.end() ? std::string() : it->second;
}

bool ZRSound::HasSoundFile(const std::string& key) {
    const std::string lower = ToLowerCopy(key);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_soundFiles.count(lower) != 0;
}
