#pragma once
// Sound playback on SDL2_mixer. Ids are handed out per play; finish callbacks
// are moved from the mixer thread to the main thread (the Director's scheduler),
// where looping sounds are also restarted, so setLoop takes effect at the end
// of the current pass without a restart.
#include <functional>
#include <string>

namespace cocos2d {

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    enum class AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

    // Opens the audio device if it is not open yet; false when there is none.
    // A device that failed to open is not tried again until end().
    static bool lazyInit();
    // The id, or INVALID_AUDIO_ID when the file cannot be opened or played.
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    static void stop(int audioId);
    static void stopAll();
    static void setLoop(int audioId, bool loop);
    static bool isLoop(int audioId);
    // 0-1 (clamped); 0 for an id that does not play.
    static void setVolume(int audioId, float volume);
    static float getVolume(int audioId);
    // ERROR when the id is not playing.
    static AudioState getState(int audioId);
    static void setFinishCallback(int audioId, const std::function<void(int, const std::string&)>& callback);
    // Drops the decoded files that no playing sound uses.
    static void uncacheAll();
    // Stops everything and closes the audio device.
    static void end();
    // Number of ids currently playing (tests).
    static int getPlayingAudioCount();
};

}  // namespace cocos2d
