/*
 * Plays sound files through SDL_mixer and keeps the running sounds, the decoded chunks and the
 * channel table in one shared State. play2d finds the file, takes its chunk from the cache or
 * decodes it, then binds a new id to a free channel and starts it. When a channel ends, the mixer
 * thread copies that channel's id and generation and posts them to the main thread. There
 * OnChannelDone restarts a looping sound, or removes its record and runs the finish callback. The
 * generation count lets it drop events for a channel that was stopped or reused in the meantime.
 */
#include "engine/CCAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/CCData.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"

namespace cocos2d {
namespace {

// Sizes the two channel tables as well as the mixer, so indexes from the mixer fit both. With 32
// sounds running, the next play2d finds no free channel and returns INVALID_AUDIO_ID.
constexpr int kChannels = 32;

struct Playing {
    std::string path;
    int channel = -1;
    bool loop = false;
    float volume = 1.0f;
    // Shared with the cache, so the samples stay valid on the channel after uncacheAll.
    std::shared_ptr<Mix_Chunk> chunk;
    std::function<void(int, const std::string&)> onFinish;
};

struct State {
    bool open = false;
    bool failed = false;
    int nextId = 0;
    std::unordered_map<std::string, std::shared_ptr<Mix_Chunk>> cache;
    std::unordered_map<int, Playing> playing;
    // Written on the main thread, read by the mixer thread's finish hook.
    std::mutex channelMutex;
    int channelIds[kChannels];
    // Raised by each Bind. A restarted loop has the same id and channel as before, so the
    // generation is what tells its passes apart.
    uint64_t channelGeneration[kChannels] = {};
};

State& S() {
    // The State is not deleted, so its mutex and tables are still there if the finish hook runs
    // while the process exits.
    static State* state = [] {
        auto* s = new State();
        // Zero is a real id, the first one handed out, so free channels need this marker instead.
        for (int& id : s->channelIds) id = AudioEngine::INVALID_AUDIO_ID;
        return s;
    }();
    return *state;
}

void OnChannelDone(int audioId, uint64_t generation, int channel);

// Mixer thread: no mixer calls allowed here, hand the event to the main thread.
void ChannelFinished(int channel) {
    if (channel < 0 || channel >= kChannels) return;
    State& s = S();
    int id;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(s.channelMutex);
        id = s.channelIds[channel];
        generation = s.channelGeneration[channel];
    }
    // stop() unbinds the id before it halts the channel, so the finish event of a stopped sound
    // ends here.
    if (id == AudioEngine::INVALID_AUDIO_ID) return;
    Director::postToMainThread([id, generation, channel] { OnChannelDone(id, generation, channel); });
}

bool Open() {
    State& s = S();
    if (s.open) return true;
    if (s.failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio device: %s", SDL_GetError());
        s.failed = true;
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("AudioEngine: cannot open audio: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.failed = true;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ChannelFinished(&ChannelFinished);
    s.open = true;
    return true;
}

void Bind(int channel, int id) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.channelMutex);
    s.channelIds[channel] = id;
    ++s.channelGeneration[channel];
}

// The id is bound before the sound starts, so even a clip that ends at once
// reports its finish. Only the main thread starts sounds, so a free channel
// stays free until it is used here. The mixer's lock is never taken while the
// channel table's mutex is held.
int StartChannel(Mix_Chunk* chunk, int channel, int id) {
    // A channel of -1 asks for a free one. A loop restart passes its own channel, which keeps
    // Playing::channel correct.
    const int ch = channel >= 0 ? channel : Mix_GroupAvailable(-1);
    if (ch < 0 || ch >= kChannels) return -1;
    Bind(ch, id);
    const int got = Mix_PlayChannel(ch, chunk, 0);
    if (got < 0) Bind(ch, AudioEngine::INVALID_AUDIO_ID);
    return got;
}

void OnChannelDone(int audioId, uint64_t generation, int channel) {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.channelMutex);
        // Suppose id 5 ends on channel 3 at generation 7, and stop(5) runs before this event. Its
        // Bind makes the generation 8, so the event with 7 is dropped, even if a new sound has
        // taken the channel by then.
        if (s.channelGeneration[channel] != generation || s.channelIds[channel] != audioId) return;
    }
    auto it = s.playing.find(audioId);
    if (it == s.playing.end()) return;
    if (it->second.loop && s.open) {
        // The restart keeps the id and the record, so no callback runs between passes. If it
        // fails, the sound is finished like one that does not loop.
        const int got = StartChannel(it->second.chunk.get(), channel, audioId);
        if (got >= 0) return;
    }
    Bind(channel, AudioEngine::INVALID_AUDIO_ID);
    // The record is moved out and erased before the callback runs. The callback then sees the id
    // as ended, and can start or stop sounds without upsetting an iterator still in use here.
    Playing done = std::move(it->second);
    s.playing.erase(it);
    if (done.onFinish) done.onFinish(audioId, done.path);
}

}  // namespace

bool AudioEngine::lazyInit() { return Open(); }

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    if (path.empty() || !Open()) return INVALID_AUDIO_ID;
    State& s = S();
    // Opened like every other engine file: found through the resource search
    // and held to the scripts' rule during a script call. The cache is keyed
    // by the file found, so a sound loaded earlier is not a way around it.
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        log("AudioEngine: cannot load %s: no such file", path.c_str());
        return INVALID_AUDIO_ID;
    }
    std::shared_ptr<Mix_Chunk> chunk;
    auto cached = s.cache.find(full);
    if (cached != s.cache.end()) {
        chunk = cached->second;
    } else {
        auto bytes = std::make_shared<Data>(files->getDataFromFile(full));
        // SDL_RWFromConstMem takes the size as an int, so larger data is refused before the cast.
        if (bytes->isNull() || bytes->getSize() > INT_MAX) {
            log("AudioEngine: cannot load %s: unreadable or too large", path.c_str());
            return INVALID_AUDIO_ID;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->getBytes(), static_cast<int>(bytes->getSize()));
        // The 1 makes SDL_mixer close rw itself, also when decoding fails.
        Mix_Chunk* raw = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (raw == nullptr) {
            log("AudioEngine: cannot load %s: %s", path.c_str(), Mix_GetError());
            return INVALID_AUDIO_ID;
        }
        // The bytes live as long as the chunk made from them.
        chunk.reset(raw, [bytes](Mix_Chunk* c) { Mix_FreeChunk(c); });
        // Reached after a successful decode, so a file that failed is read again on the next
        // play2d.
        s.cache[full] = chunk;
    }
    const int id = s.nextId++;
    if (s.nextId < 0) s.nextId = 0;
    const int channel = StartChannel(chunk.get(), -1, id);
    if (channel < 0 || channel >= kChannels) return INVALID_AUDIO_ID;
    if (volume < 0.0f) volume = 0.0f;
    if (volume > 1.0f) volume = 1.0f;
    // A channel keeps its volume from one sound to the next, so it is set for each new sound; a
    // loop restart can rely on it. The mixer's scale ends at 128, so 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(volume * MIX_MAX_VOLUME));
    Playing p;
    p.path = path;
    p.channel = channel;
    p.loop = loop;
    p.volume = volume;
    p.chunk = std::move(chunk);
    s.playing[id] = std::move(p);
    return id;
}

void AudioEngine::stop(int audioId) {
    State& s = S();
    auto it = s.playing.find(audioId);
    if (it == s.playing.end()) return;
    const int channel = it->second.channel;
    s.playing.erase(it);
    // Halting a channel calls ChannelFinished. With the id unbound first, that call finds nothing
    // to post, so a stopped sound does not run its finish callback.
    Bind(channel, INVALID_AUDIO_ID);
    if (s.open) Mix_HaltChannel(channel);
}

void AudioEngine::stopAll() {
    State& s = S();
    // The ids are copied first because stop() erases from the map that the loop would be walking.
    std::vector<int> ids;
    for (const auto& [id, p] : s.playing) ids.push_back(id);
    for (int id : ids) stop(id);
}

void AudioEngine::setLoop(int audioId, bool loop) {
    auto it = S().playing.find(audioId);
    if (it != S().playing.end()) it->second.loop = loop;
}

void AudioEngine::setVolume(int audioId, float volume) {
    State& s = S();
    auto it = s.playing.find(audioId);
    if (it == s.playing.end()) return;
    if (!(volume >= 0.0f)) volume = 0.0f;  // also NaN
    if (volume > 1.0f) volume = 1.0f;
    it->second.volume = volume;
    if (s.open) Mix_Volume(it->second.channel, static_cast<int>(volume * MIX_MAX_VOLUME));
}

float AudioEngine::getVolume(int audioId) {
    auto it = S().playing.find(audioId);
    return it != S().playing.end() ? it->second.volume : 0.0f;
}

bool AudioEngine::isLoop(int audioId) {
    auto it = S().playing.find(audioId);
    return it != S().playing.end() && it->second.loop;
}

// A record lasts until its finish event is handled, so a clip that has just gone silent still
// counts as PLAYING until the main thread gets to it.
AudioEngine::AudioState AudioEngine::getState(int audioId) {
    return S().playing.count(audioId) != 0 ? AudioState::PLAYING : AudioState::ERROR;
}

void AudioEngine::setFinishCallback(int audioId, const std::function<void(int, const std::string&)>& callback) {
    // An unknown id is ignored. The callback stays through loop restarts and runs when the sound
    // ends by itself.
    auto it = S().playing.find(audioId);
    if (it != S().playing.end()) it->second.onFinish = callback;
}

void AudioEngine::uncacheAll() {
    // Playing sounds hold their chunk; the cache lets go of its references.
    S().cache.clear();
}

void AudioEngine::end() {
    State& s = S();
    // Sounds and cache let go of their chunks while the mixer is still open, because Mix_FreeChunk
    // has to run before Mix_CloseAudio.
    stopAll();
    s.cache.clear();
    if (s.open) {
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // With both flags cleared, the next play2d opens the device again. nextId is kept, so new
    // sounds carry on the count.
    s.open = false;
    s.failed = false;
}

int AudioEngine::getPlayingAudioCount() { return static_cast<int>(S().playing.size()); }

}  // namespace cocos2d
