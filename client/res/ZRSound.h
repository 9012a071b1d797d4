#pragma once
// The sound service: sound effects and background music through the engine's
// audio engine. Sounds are known by number (the sound table of Sounds.xml) and
// by name (the sound path map: key -> playable path, or a marker beginning
// with ':' such as ":request" while a download is pending).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/ZRService.h"
#include "net/ZRCloudTcp.h"

class ZRSound : public ZRService, public ISoundFileRegistry {
public:
    static constexpr int32_t kInvalidAudioId = -1;
    static const char* const kOptionSound;   // master switch
    static const char* const kOptionMusic;   // background music switch
    static const char* const kOptionRepeat;  // repeat music switch
    static const char* const kOptionVolume;  // volume in percent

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

    // loops 0: nothing; negative: endless; above 1: replayed loops - 1 times.
    int32_t PlayFile(const std::string& path, int32_t loops);
    int32_t PlayEffect(const std::string& name, int32_t loops);
    void PlaySoundById(int32_t id);
    // A file under the resource root; music replaces the background music.
    void PlayLocalSound(const std::string& name, bool music);
    void PlayBackgroundMusic(const std::string& name);
    void StopBackgroundMusic();
    // Stops the music and forgets its name: nothing restarts it until the next map names one.
    void ForgetBackgroundMusic();
    void RefreshBackgroundMusic();
    void OnMusicSwitchChanged();
    void OnRepeatSwitchChanged();
    // The playing background music's volume (0-1); nothing without music.
    void SetBackgroundMusicVolume(float volume);

    // Parses Sounds.xml bytes into the table; false on bad XML or no root.
    bool LoadSoundTableFromXml(const char* data, size_t length);
    bool LoadSoundTable();

    int32_t GetBackgroundMusicId() const { return m_nMusicId; }
    const std::string& GetBackgroundMusicName() const { return m_strMusicName; }
    const std::map<int32_t, std::string>& GetSoundTable() const { return m_soundTable; }

    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;
    void appClearResource(uint32_t timeMs, bool full) override;
    void appWillTerminate() override;

    // Where a missing sound is asked for (the resource connection of the I/O hub).
    void SetCloud(ZRCloudTcp* cloud) { m_pCloud = cloud; }

    // The text logged once when the audio device cannot be opened.
    static const char* const kNoDeviceText;

private:
    // False without an audio device; the first time it says so in the log.
    bool DeviceReady();

    ZRCloudTcp* m_pCloud = nullptr;
    std::string m_strConfigFile;
    std::map<int32_t, std::string> m_soundTable;
    std::mutex m_fileMutex;
    std::unordered_map<std::string, std::string> m_soundFiles;
    int32_t m_nMusicId = kInvalidAudioId;
    std::string m_strMusicName;
    bool m_bNoDeviceLogged = false;
    // Finish callbacks may outlive the service; they check this first.
    std::shared_ptr<ZRSound*> m_alive;
};
