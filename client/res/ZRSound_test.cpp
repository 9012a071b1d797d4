#include "res/ZRSound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/CCAudioEngine.h"
#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "res/ResTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/MainThreadPump.h"
#include "testing/WavWriter.h"

namespace {

using cocos2d::AudioEngine;

bool PumpUntil(const std::function<bool()>& done) { return zrtest::PumpMainThreadUntil(done); }

struct SoundFixture : ::testing::Test {
    restest::Fixture f;
    std::string clip;
    ZRSound& sound() { return f.res.m_sound; }
    ValueSystem& options() { return f.io.m_valueSystem; }
    size_t SoundJobs() {
        size_t n = 0;
        for (const auto& job : f.cloud().GetQueuedJobs()) n += job.kind == ZRCloudTcp::kKindSound ? 1 : 0;
        return n;
    }
    void SetUp() override {
        cocos2d::Director::getInstance();
        clip = f.dir.path() + "/clip.wav";
        ASSERT_TRUE(zrtest::WriteToneWav(clip, 25));
        std::filesystem::create_directories(f.dir.path() + "/music");
        ASSERT_TRUE(zrtest::WriteToneWav(f.dir.path() + "/music/theme.wav", 25));
        options().SetBool(ZRSound::kOptionSound, true);
        options().SetBool(ZRSound::kOptionMusic, true);
        options().SetBool(ZRSound::kOptionRepeat, true);
        options().SetInt(ZRSound::kOptionVolume, 80);
    }
    void TearDown() override {
        AudioEngine::end();
        cocos2d::Director::destroyInstance();
    }
};

TEST_F(SoundFixture, PlayFileLoops) {
    // Ids are handed out one per play: the next free id shows how often the file ran.
    EXPECT_EQ(sound().PlayFile(clip, 0), ZRSound::kInvalidAudioId);
    const int32_t first = sound().PlayFile(clip, 3);
    ASSERT_NE(first, ZRSound::kInvalidAudioId);
    ASSERT_TRUE(PumpUntil([] { return AudioEngine::getPlayingAudioCount() == 0; }));
    const int32_t next = sound().PlayFile(clip, 1);
    EXPECT_EQ(next, first + 3);
    ASSERT_TRUE(PumpUntil([] { return AudioEngine::getPlayingAudioCount() == 0; }));
    EXPECT_EQ(sound().PlayFile(clip, 1), next + 1);
    EXPECT_EQ(sound().PlayFile(f.dir.path() + "/none.ogg", 1), ZRSound::kInvalidAudioId);
}

TEST_F(SoundFixture, PlayEffectRequestsOnceThenPlays) {
    EXPECT_EQ(sound().PlayEffect("Sounds/Battle/Hit01.ogg", 1), ZRSound::kInvalidAudioId);
    EXPECT_EQ(SoundJobs(), 1u);
    const auto jobs = f.cloud().GetQueuedJobs();
    EXPECT_EQ(jobs.back().name, "Sounds/Battle/Hit01.ogg");
    EXPECT_EQ(sound().GetSoundFile("hit01"), ":request");
    EXPECT_EQ(sound().PlayEffect("Sounds/Battle/Hit01.ogg", 1), ZRSound::kInvalidAudioId);
    EXPECT_EQ(SoundJobs(), 1u);
    sound().SetSoundFile("hit01", clip);
    EXPECT_NE(sound().PlayEffect("Sounds/Battle/Hit01.ogg", 1), ZRSound::kInvalidAudioId);
    // ':' values are markers, never played.
    sound().SetSoundFile("conv", ":decode");
    EXPECT_EQ(sound().PlayEffect("conv.wav", 1), ZRSound::kInvalidAudioId);
    EXPECT_EQ(SoundJobs(), 1u);
    EXPECT_EQ(ZRSound::MakeSoundKey("Sounds/a/hit.ogg"), ZRSound::MakeSoundKey("wav/hit.wav"));
}

// A download that stores its path as soon as its job is queued (on another
// thread) keeps that path: the request marker never overwrites it.
TEST_F(SoundFixture, APathStoredRightAfterTheRequestIsKept) {
    constexpr int kSounds = 300;
    // Stores each job's path the moment it sees the job; ends after the last one.
    std::thread downloader([&] {
        size_t seen = 0;
        while (seen < size_t(kSounds)) {
            const auto jobs = f.cloud().GetQueuedJobs();
            for (; seen < jobs.size(); ++seen) sound().SetSoundFile(ZRSound::MakeSoundKey(jobs[seen].name), clip);
        }
    });
    for (int i = 0; i < kSounds; ++i) sound().PlayEffect("race" + std::to_string(i) + ".wav", 1);
    downloader.join();
    ASSERT_EQ(SoundJobs(), size_t(kSounds));
    for (int i = 0; i < kSounds; ++i)
        EXPECT_EQ(sound().GetSoundFile("race" + std::to_string(i)), clip) << i;
}

TEST_F(SoundFixture, SwitchOffLooksNothingUp) {
    options().SetBool(ZRSound::kOptionSound, false);
    EXPECT_EQ(sound().PlayEffect("ghost.ogg", 1), ZRSound::kInvalidAudioId);
    EXPECT_EQ(SoundJobs(), 0u);
    EXPECT_FALSE(sound().HasSoundFile("ghost"));
    sound().PlayLocalSound("music/theme.wav", false);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(SoundFixture, BackgroundMusicAndLocalMusic) {
    // Nothing remembered: nothing happens, other sounds go on.
    const int32_t effect = sound().PlayFile(clip, -1);
    sound().PlayBackgroundMusic("");
    EXPECT_EQ(AudioEngine::getState(effect), AudioEngine::AudioState::PLAYING);
    EXPECT_EQ(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);

    sound().SetSoundFile("bgm", clip);
    sound().PlayBackgroundMusic("Music/BGM.ogg");
    const int32_t music = sound().GetBackgroundMusicId();
    ASSERT_NE(music, ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getState(effect), AudioEngine::AudioState::ERROR);  // stopAll
    EXPECT_TRUE(AudioEngine::isLoop(music));

    // Repeat switched off while playing: the same sound, now without loop.
    options().SetBool(ZRSound::kOptionRepeat, false);
    sound().OnRepeatSwitchChanged();
    EXPECT_EQ(sound().GetBackgroundMusicId(), music);
    EXPECT_FALSE(AudioEngine::isLoop(music));
    options().SetBool(ZRSound::kOptionRepeat, true);
    sound().OnRepeatSwitchChanged();
    EXPECT_TRUE(AudioEngine::isLoop(music));

    // A local music sound replaces the background music.
    sound().PlayLocalSound("music/theme.wav", true);
    const int32_t local = sound().GetBackgroundMusicId();
    EXPECT_NE(local, music);
    EXPECT_NE(local, ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::ERROR);

    // Names that would leave the resource root are refused.
    for (const char* bad : {"../clip.wav", "/etc/passwd", "music\\theme.wav", "music/../../x.wav"}) {
        sound().PlayLocalSound(bad, true);
        EXPECT_EQ(sound().GetBackgroundMusicId(), local) << bad;
    }

    // Music switched off stops it; on again restarts the remembered name.
    options().SetBool(ZRSound::kOptionMusic, false);
    sound().OnMusicSwitchChanged();
    EXPECT_EQ(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getState(local), AudioEngine::AudioState::ERROR);
    options().SetBool(ZRSound::kOptionMusic, true);
    sound().OnMusicSwitchChanged();
    EXPECT_NE(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);

    // A single pass forgets its id when it ends; the master switch stops all.
    options().SetBool(ZRSound::kOptionRepeat, false);
    sound().PlayBackgroundMusic("");
    ASSERT_TRUE(PumpUntil([&] { return sound().GetBackgroundMusicId() == ZRSound::kInvalidAudioId; }));
    options().SetBool(ZRSound::kOptionRepeat, true);
    sound().RefreshBackgroundMusic();
    EXPECT_NE(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    options().SetBool(ZRSound::kOptionSound, false);
    sound().RefreshBackgroundMusic();
    EXPECT_EQ(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

    // Forgotten music (a game refresh) is not restarted by the switches.
    options().SetBool(ZRSound::kOptionSound, true);
    sound().RefreshBackgroundMusic();
    ASSERT_NE(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    sound().ForgetBackgroundMusic();
    EXPECT_EQ(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    EXPECT_TRUE(sound().GetBackgroundMusicName().empty());
    sound().RefreshBackgroundMusic();
    sound().OnMusicSwitchChanged();
    EXPECT_EQ(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

// Without an audio device (the driver refuses to open) the service says so
// once and plays nothing, each sound without a line of its own; with a device
// a file that cannot be read still logs as before.
TEST_F(SoundFixture, NoDeviceIsLoggedOnceAndSoundsStayQuiet) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = before != nullptr ? before : "";
    AudioEngine::end();
    ::setenv("SDL_AUDIODRIVER", "zr-refused", 1);
    {
        zrtest::LogCapture log;
        sound().SetSoundFile("hit01", clip);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(sound().PlayFile(clip, 1), ZRSound::kInvalidAudioId);
            EXPECT_EQ(sound().PlayEffect("hit01.wav", 1), ZRSound::kInvalidAudioId);
            sound().PlayLocalSound("music/theme.wav", false);
            sound().PlayLocalSound("music/theme.wav", true);
        }
        sound().PlayBackgroundMusic("hit01.wav");
        EXPECT_EQ(sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
        EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
        EXPECT_EQ(log.count(ZRSound::kNoDeviceText), 1u);
        EXPECT_EQ(log.count("播放声音文件失败"), 0u);
        EXPECT_EQ(log.count("播放本地音效失败"), 0u);
        // A name that would leave the root is still refused aloud.
        sound().PlayLocalSound("../clip.wav", false);
        EXPECT_EQ(log.count("播放本地音效失败：../clip.wav"), 1u);
    }
    AudioEngine::end();
    if (before != nullptr) ::setenv("SDL_AUDIODRIVER", previous.c_str(), 1); else ::unsetenv("SDL_AUDIODRIVER");
    zrtest::LogCapture log;
    EXPECT_EQ(sound().PlayFile(f.dir.path() + "/none.wav", 1), ZRSound::kInvalidAudioId);
    sound().PlayLocalSound("none.wav", false);
    EXPECT_EQ(log.count("播放声音文件失败"), 2u);
    EXPECT_EQ(log.count("播放本地音效失败：none.wav"), 1u);
    EXPECT_EQ(log.count(ZRSound::kNoDeviceText), 0u);
}

TEST_F(SoundFixture, SoundTable) {
    const std::string xml = R"(<Sounds><Sound id="3" file="a.wav"/><Sound id="3" file="b.wav"/>
        <Sound file="zero.wav"/><Sound id="x" file="bad.wav"/><Sound id="7"/><Other id="8" file="o"/></Sounds>)";
    ASSERT_TRUE(sound().LoadSoundTableFromXml(xml.data(), xml.size()));
    const auto& table = sound().GetSoundTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at(3), "b.wav");
    EXPECT_EQ(table.at(0), "zero.wav");
    EXPECT_EQ(table.at(7), "");
    EXPECT_FALSE(sound().LoadSoundTableFromXml("<Sounds><Sound", 14));
    EXPECT_TRUE(sound().GetSoundTable().empty());
    EXPECT_FALSE(sound().LoadSoundTableFromXml("", 0));
    // The file is not there: true and empty.
    EXPECT_TRUE(sound().LoadSoundTable());
    EXPECT_TRUE(sound().GetSoundTable().empty());
    std::vector<std::string> names;
    sound().configFileQuery(0, names);
    EXPECT_EQ(names, std::vector<std::string>{"Config/Sounds.xml"});

    ASSERT_TRUE(sound().LoadSoundTableFromXml(xml.data(), xml.size()));
    sound().SetSoundFile("b", clip);
    sound().PlaySoundById(0);
    sound().PlaySoundById(-3);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    sound().PlaySoundById(3);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
    sound().PlaySoundById(99);  // unknown id: an empty name, nothing played or asked
    EXPECT_EQ(SoundJobs(), 0u);
}

}  // namespace
