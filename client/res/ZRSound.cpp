/*
 * Plays sound effects and one background track through AudioEngine, obeying the user's switches. A
 * name is reduced to a key and looked up in a mutex-guarded map of file paths; an unknown one is
 * requested from the cloud and stays silent for now. Background music takes the same path as
 * effects and is then tracked by its audio id, which the switch handlers use to stop, restart or
 * loop it. Finish callbacks reach the object through a shared alive pointer, so they may fire
 * after its destruction. Numeric ids are turned into names by a table loaded from XML.
 */
#include "res/ZRSound.h"

#include <tinyxml2.h>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRLog.h"
#include "core/ZRStringHelper.h"
#include "engine/CCAudioEngine.h"
#include "settings/ValueSystem.h"

using cocos2d::AudioEngine;

const char* const ZRSound::kOptionSound = "CXX-基础-声音开关";
const char* const ZRSound::kOptionMusic = "CXX-基础-背景音乐";
const char* const ZRSound::kOptionRepeat = "CXX-基础-重复音乐";
const char* const ZRSound::kOptionVolume = "CXX-基础-声音大小";
const char* const ZRSound::kNoDeviceText = "没有声音设备：声音关闭";

namespace {

// Options are read at the moment of use; without a store everything is off.
bool Option(const char* name) {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs != nullptr && vs->GetBool(name);
}

// The option is a percentage: 80 gives 0.8.
float Volume() {
    ValueSystem* vs = ValueSystem::GetInstance();
    return vs != nullptr ? static_cast<float>(vs->GetInt(ZRSound::kOptionVolume)) / 100.0f : 0.0f;
}

// The engine reports ERROR for an id it no longer knows, so a finished sound counts as not
// playing, while a paused one still counts as playing.
bool IsPlaying(int32_t id) {
    return id != ZRSound::kInvalidAudioId && AudioEngine::getState(id) != AudioEngine::AudioState::ERROR;
}

// Names from server messages stay under the resource root.
bool IsSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    // A backslash is a separator on Windows, and an embedded zero byte would cut the path short in
    // C calls.
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // Only whole segments are compared: "a/../b" is refused, "a..b.mp3" passes. A trailing slash
    // leaves start equal to the size, which gives one empty segment before the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

ZRSound::ZRSound(ZRService* parent, const std::string& configFile)
    : ZRService(parent), m_strConfigFile(configFile), m_alive(std::make_shared<ZRSound*>(this)) {}

// Clearing the pointer, not just dropping the shared_ptr, lets a callback that already holds a
// lock on it see that the object is gone.
ZRSound::~ZRSound() { *m_alive = nullptr; }

// "Battle/Hit.OGG" becomes "hit" and "a.b.mp3" becomes "a.b". The folder is dropped, so files of
// the same name in different folders share one key.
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

// Returns true only if the path was stored. A ":request" marker counts as present and is kept;
// SetSoundFile is the call that replaces it.
bool ZRSound::SetSoundFileIfAbsent(const std::string& key, const std::string& path) {
    const std::string lower = ToLowerCopy(key);
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_soundFiles.emplace(lower, path).second;
}

// Returns a copy made under the lock, as another thread may change the entry. The key is only
// lower-cased, not stripped of folder or extension; an unknown key gives an empty string.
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

// Initialisation is tried again on each call; only the log line is limited to once per object.
bool ZRSound::DeviceReady() {
    if (AudioEngine::lazyInit()) return true;
    // A machine without sound plays nothing: one line, not one per sound.
    if (!m_bNoDeviceLogged) {
        m_bNoDeviceLogged = true;
        ZRLOG("SOUND", "%s", kNoDeviceText);
    }
    return false;
}

// Negative loops repeat without end, 0 plays nothing, and a positive count is that many plays.
// With 3, each finish callback starts the next play with 2 and then 1, and the last sets no
// callback. Every repeat gets a new audio id, so the returned one covers the first play only.
int32_t ZRSound::PlayFile(const std::string& path, int32_t loops) {
    if (loops == 0 || !DeviceReady()) return kInvalidAudioId;
    const int id = AudioEngine::play2d(path, loops < 0, Volume());
    if (id == AudioEngine::INVALID_AUDIO_ID) {
        ZRLOG("SOUND", "播放声音文件失败：%s", path.c_str());
        return kInvalidAudioId;
    }
    if (loops > 1) {
        std::weak_ptr<ZRSound*> alive = m_alive;
        AudioEngine::setFinishCallback(id, [alive, path, loops](int, const std::string&) {
            if (auto self = alive.lock(); self && *self != nullptr) (*self)->PlayFile(path, loops - 1);
        });
    }
    return id;
}

// Returns an id only when the file is already known. The call that queues a download is not
// replayed when it arrives; a later call finds the stored path.
int32_t ZRSound::PlayEffect(const std::string& name, int32_t loops) {
    if (name.empty() || !Option(kOptionSound)) return kInvalidAudioId;
    // Keys are lower case: the local scan and finished downloads store them so.
    const std::string key = MakeSoundKey(name);
    std::string value;
    {
        std::unique_lock<std::mutex> lock(m_fileMutex);
        auto it = m_soundFiles.find(key);
        if (it == m_soundFiles.end()) {
            // Marked before the download is queued: a path the download stores
            // afterwards (on its own thread) is never overwritten by the marker.
            m_soundFiles.emplace(key, ":request");
            // Unlocked first, so the cloud object is not called while the file mutex is held.
            lock.unlock();
            if (m_pCloud != nullptr) m_pCloud->QueueJob(ZRCloudTcp::kKindSound, name, -1);
            return kInvalidAudioId;
        }
        value = it->second;
    }
    // A leading colon marks a state, not a path: calls made while the request is pending end here
    // without queueing it again.
    if (value.empty() || value.front() == ':') return kInvalidAudioId;
    return PlayFile(value, loops);
}

void ZRSound::PlaySoundById(int32_t id) {
    if (id <= 0) return;
    // An unknown id yields an empty name, which PlayEffect ignores.
    const std::string name = m_soundTable[id];
    PlayEffect(name, 1);
}

void ZRSound::PlayLocalSound(const std::string& name, bool music) {
    if (name.empty() || !Option(kOptionSound)) return;
    if (music && !Option(kOptionMusic)) return;
    if (!IsSafeRelativeName(name)) {
        ZRLOG("SOUND", "播放本地音效失败：%s", name.c_str());
        return;
    }
    // Checked here as well as in PlayFile, so a missing device does not log a failure for each
    // sound.
    if (!DeviceReady()) return;
    const int32_t id = PlayFile(GetResourceRootUtf8() + name, music ? -1 : 1);
    if (id == kInvalidAudioId) {
        ZRLOG("SOUND", "播放本地音效失败：%s", name.c_str());
        return;
    }
    if (music) {
        // The old track is stopped only once the new one has started, so a failed start leaves the
        // current music playing.
        if (m_nMusicId != kInvalidAudioId) AudioEngine::stop(m_nMusicId);
        m_nMusicId = id;
    }
}

void ZRSound::PlayBackgroundMusic(const std::string& name) {
    if (!name.empty()) {
        // Remembered before the switch is checked, so turning music on later can start this track
        // with an empty name.
        m_strMusicName = name;
    } else if (m_strMusicName.empty()) {
        return;
    }
    // Stops effects too, and does so even when the music switch is off.
    AudioEngine::stopAll();
    m_nMusicId = kInvalidAudioId;
    if (!Option(kOptionMusic)) return;
    // The count is -1 or 1, so PlayFile sets no repeat callback that the one below would replace.
    // PlayEffect also requires the sound switch to be on.
    const int32_t id = PlayEffect(m_strMusicName, Option(kOptionRepeat) ? -1 : 1);
    if (id == kInvalidAudioId) return;
    m_nMusicId = id;
    std::weak_ptr<ZRSound*> alive = m_alive;
    AudioEngine::setFinishCallback(id, [alive](int finished, const std::string&) {
        auto self = alive.lock();
        // The id is compared so that a late callback of an earlier track cannot clear the id of a
        // newer one.
        if (self && *self != nullptr && (*self)->m_nMusicId == finished) (*self)->m_nMusicId = kInvalidAudioId;
    });
}

void ZRSound::StopBackgroundMusic() {
    if (m_nMusicId != kInvalidAudioId) AudioEngine::stop(m_nMusicId);
    m_nMusicId = kInvalidAudioId;
}

void ZRSound::ForgetBackgroundMusic() {
    StopBackgroundMusic();
    m_strMusicName.clear();
}

void ZRSound::RefreshBackgroundMusic() {
    if (!Option(kOptionSound)) {
        AudioEngine::stopAll();
        m_nMusicId = kInvalidAudioId;
    } else if (!IsPlaying(m_nMusicId)) {
        // Reached only when nothing is playing, so a running track is not restarted.
        PlayBackgroundMusic(std::string());
    }
}

void ZRSound::OnMusicSwitchChanged() {
    if (!Option(kOptionMusic)) {
        StopBackgroundMusic();
    } else {
        PlayBackgroundMusic(std::string());
    }
}

void ZRSound::OnRepeatSwitchChanged() {
    if (!IsPlaying(m_nMusicId)) {
        PlayBackgroundMusic(std::string());
    } else {
        // Changes the running track in place instead of starting it over.
        AudioEngine::setLoop(m_nMusicId, Option(kOptionRepeat));
    }
}

// The table is emptied first, so a failed parse leaves it empty. If an id occurs twice, the later
// element wins.
bool ZRSound::LoadSoundTableFromXml(const char* data, size_t length) {
    m_soundTable.clear();
    tinyxml2::XMLDocument doc;
    if (data == nullptr || doc.Parse(data, length) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Sound"); e != nullptr;
         e = e->NextSiblingElement("Sound")) {
        // A missing id attribute leaves 0, an entry PlaySoundById never looks up.
        int id = 0;
        const tinyxml2::XMLError got = e->QueryIntAttribute("id", &id);
        if (got != tinyxml2::XML_SUCCESS && got != tinyxml2::XML_NO_ATTRIBUTE) continue;  // not a number
        const char* file = e->Attribute("file");
        m_soundTable[id] = file != nullptr ? file : "";
    }
    return true;
}

bool ZRSound::LoadSoundTable() {
    NotifySceneFileLoad(m_strConfigFile, 0.0f);
    m_soundTable.clear();
    cocos2d::Data data = ZRFile::LoadZrcData(m_strConfigFile, false);
    // A missing or empty file is accepted as an empty table; only text that fails to parse is an
    // error. The table is cleared above because this return skips the parser's own clear.
    if (data.isNull() || data.getSize() == 0) return true;
    if (!LoadSoundTableFromXml(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()))) {
        return false;
    }
    NotifySceneFileLoad(m_strConfigFile, 1.0f);
    return true;
}

void ZRSound::configFileQuery(int, std::vector<std::string>& names) { names.push_back(m_strConfigFile); }

bool ZRSound::configFileLoad(int mode, std::vector<std::string>& names) {
    // A failed table stops the load before the base class sees it.
    if (!LoadSoundTable()) return false;
    return ZRService::configFileLoad(mode, names);
}

void ZRSound::appClearResource(uint32_t timeMs, bool full) {
    AudioEngine::uncacheAll();
    ZRService::appClearResource(timeMs, full);
}

void ZRSound::appWillTerminate() {
    ZRService::appWillTerminate();
    // The track must be stopped before end() shuts the engine down.
    StopBackgroundMusic();
    AudioEngine::end();
}

// Affects only the current track; the next one starts again at the volume option.
void ZRSound::SetBackgroundMusicVolume(float volume) {
    if (m_nMusicId != kInvalidAudioId) AudioEngine::setVolume(m_nMusicId, volume);
}
