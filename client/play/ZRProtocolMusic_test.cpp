// The map description's music on the real sound service: an id plays
// "<id>.wav" as the background music, -1 stops it, and after the game's
// refresh the next map description starts it again.
#include <gtest/gtest.h>

#include "core/ZRText.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCDirector.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgSession.h"
#include "play/ProtocolTestSupport.h"
#include "res/ZRRes.h"
#include "res/ZRSound.h"
#include "testing/WavWriter.h"
#include "world/ZRMapInfo.h"

namespace {

using cocos2d::AudioEngine;

// Refresh as the program's host does it: every sound stops and the music is forgotten.
struct RefreshHost : protocoltest::RecordingHost {
    ZRSound* sound = nullptr;
    void StopAllSounds() override {
        AudioEngine::stopAll();
        if (sound != nullptr) sound->ForgetBackgroundMusic();
    }
};

struct MusicWorld {
    protocoltest::World w;
    RefreshHost host;  // made after the world's host: the action host of these tests
    MusicWorld() {
        cocos2d::Director::getInstance();
        ZRSound& sound = w.res.res.m_sound;
        host.sound = &sound;
        w.protocol.SetSound(&sound);
        ValueSystem& options = w.res.io.m_valueSystem;
        options.SetBool(ZRSound::kOptionSound, true);
        options.SetBool(ZRSound::kOptionMusic, true);
        options.SetBool(ZRSound::kOptionRepeat, true);
        for (const char* id : {"12", "13"}) {
            const std::string path = w.res.dir.path() + "/" + id + ".wav";
            EXPECT_TRUE(zrtest::WriteToneWav(path, 25));
            sound.SetSoundFile(id, path);
        }
    }
    ~MusicWorld() {
        AudioEngine::end();
        cocos2d::Director::destroyInstance();
    }
    ZRSound& Sound() { return w.res.res.m_sound; }
    void Describe(int32_t music, const std::string& title) {
        CMSG_MS_MAPDESCRIPTION body;
        body.m_nMusic = music;
        body.m_strDescription = Utf8ToGbk(title);
        CBaseMessage message(1703014);
        body.Write(message);
        message.SetReadPos(CBaseMessage::kHeaderLength);
        w.protocol.OnMapDescription(message);
    }
};

TEST(MapMusic, IdPlaysItsWaveAndMinusOneStopsIt) {
    MusicWorld m;
    m.Describe(12, "比奇城");
    EXPECT_EQ(g_strMapTitle, "比奇城");
    EXPECT_EQ(m.Sound().GetBackgroundMusicName(), "12.wav");
    const int32_t first = m.Sound().GetBackgroundMusicId();
    ASSERT_NE(first, ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getState(first), AudioEngine::AudioState::PLAYING);

    m.Describe(13, "盟重");
    const int32_t second = m.Sound().GetBackgroundMusicId();
    ASSERT_NE(second, ZRSound::kInvalidAudioId);
    EXPECT_NE(second, first);
    EXPECT_EQ(m.Sound().GetBackgroundMusicName(), "13.wav");
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);

    // A silent map: nothing plays, and the music switch brings nothing back.
    m.Describe(-1, "沙漠");
    EXPECT_EQ(m.Sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    m.Sound().OnMusicSwitchChanged();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST(MapMusic, RefreshStopsTheMusicAndTheNextMapStartsItAgain) {
    MusicWorld m;
    m.Describe(12, "比奇城");
    ASSERT_NE(m.Sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    m.w.protocol.ResetOnRefresh();
    EXPECT_EQ(m.Sound().GetBackgroundMusicId(), ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    // The same map after the refresh: its music plays again.
    m.Describe(12, "比奇城");
    const int32_t again = m.Sound().GetBackgroundMusicId();
    ASSERT_NE(again, ZRSound::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::getState(again), AudioEngine::AudioState::PLAYING);
}

}  // namespace
