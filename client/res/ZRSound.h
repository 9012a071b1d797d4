#pragma once
// The sound service's file registry: sound key (lower-case bare name) -> a
// playable path, or a marker beginning with ':' (":decode", ":request").
// Playback and the sound table come with the rest of the sound service.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/ZRService.h"
#include "net/ZRCloudTcp.h"

class ZRSound : public ZRService, public ISoundFileRegistry {
public:
    ZRSound(ZRService* parent, const std::string& configFile);
    ~ZRSound() override;

    // Everything up to the last '/' and from the last '.' on removed, lower case.
    static std::string MakeSoundKey(const std::string& name);

    void SetSoundFile(const std::string& key, const std::string& path) override;
    // Sets the value only when the key has none; true when it was set.
    bool SetSoundFileIfAbsent(const std::string& key, const std::string& path);
    // Empty when the key is not registered.
    std::string GetSoundFile(const std::string& key);
    bool HasSoundFile(const std::string& key);

    const std::string& GetConfigFile() const { return m_strConfigFile; }

private:
    std::string m_strConfigFile;
    std::map<int32_t, std::string> m_soundTable;
    std::mutex m_fileMutex;
    std::unordered_map<std::string, std::string> m_soundFiles;
};
