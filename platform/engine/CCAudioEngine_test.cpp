/*
 * Tests the audio engine with real clips: finish callbacks, loop flag, volume, stopping, bad files
 * and the rule for files opened by scripts. The fixture creates the Director, writes a short tone
 * to a temporary folder, and afterwards closes the engine. Finish events wait until the main
 * thread handles them, so the tests either pump with PumpUntil or call the scheduler's update
 * themselves. An audio device that opens is needed, since play2d otherwise returns
 * INVALID_AUDIO_ID.
 */
#include "engine/CCAudioEngine.h"

#include <gtest/gtest.h>

#include <limits>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCScheduler.h"
#include "testing/TempDir.h"
#include "testing/MainThreadPump.h"
#include "testing/WavWriter.h"

namespace {

using cocos2d::AudioEngine;

bool PumpUntil(const std::function<bool()>& done) { return zrtest::PumpMainThreadUntil(done); }

struct AudioFixture : ::testing::Test {
    zrtest::TempDir dir{"zr-audio"};
    std::string clip;
    void SetUp() override {
        cocos2d::Director::getInstance();
        clip = dir.path() + "/tone.wav";
        ASSERT_TRUE(zrtest::WriteToneWav(clip, 30));
    }
    void TearDown() override {
        // The engine is closed while the Director still exists, because finish events are posted
        // through it. end() also empties the cache, so the next test decodes its own clip.
        AudioEngine::end();
        cocos2d::Director::destroyInstance();
    }
};

TEST_F(AudioFixture, FinishCallbackRunsOnMainThread) {
    const int id = AudioEngine::play2d(clip, false, 0.5f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    std::vector<std::thread::id> threads;
    std::string finishedPath;
    // Setting the callback after play2d misses nothing: even if the clip has ended by now, its
    // event is not handled before the pump below.
    AudioEngine::setFinishCallback(id, [&](int got, const std::string& path) {
        EXPECT_EQ(got, id);
        finishedPath = path;
        threads.push_back(std::this_thread::get_id());
    });
    ASSERT_TRUE(PumpUntil([&] { return !threads.empty(); }));
    // The pump runs on the test's own thread, which stands for the main thread. A callback run
    // straight from the mixer would show another id.
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
    EXPECT_EQ(finishedPath, clip);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioFixture, LoopFlagChangesWithoutRestart) {
    const int id = AudioEngine::play2d(clip, true, 1.0f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    int finished = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finished; });
    // Looping: still the same id after several clip lengths.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    // The main thread was asleep, so the pass that ended meanwhile is restarted by this update.
    // finished staying at 0 shows that a restart does not run the callback.
    cocos2d::Director::getInstance()->getScheduler()->update(0.0f);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    EXPECT_EQ(finished, 0);
    // The current pass plays on to its end, and that end now finishes the sound.
    AudioEngine::setLoop(id, false);
    EXPECT_FALSE(AudioEngine::isLoop(id));
    ASSERT_TRUE(PumpUntil([&] { return finished == 1; }));
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
}

TEST_F(AudioFixture, VolumeOfAPlayingSoundChangesAndIsClamped) {
    const int id = AudioEngine::play2d(clip, true, 0.5f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    // Too large, negative and NaN input is tried on one playing sound. NaN becomes 0 because it
    // fails the test for being at least 0.
    const struct {
        float given, kept;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        AudioEngine::setVolume(id, c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.kept) << c.given;
    }
    AudioEngine::stop(id);
    AudioEngine::setVolume(id, 0.7f);  // a stopped id is left alone
    // Gives 0 and not 0.7: stop() removed the record, so setVolume had nowhere to store the value.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.0f);
}

TEST_F(AudioFixture, StopAndBadFiles) {
    // Three failures at different points: a path with no file, a file the decoder refuses, and an
    // empty path, which is turned away before the device is opened.
    EXPECT_EQ(AudioEngine::play2d(dir.path() + "/missing.ogg"), AudioEngine::INVALID_AUDIO_ID);
    const std::string junk = dir.path() + "/junk.ogg";
    {
        // The temporary stream is destroyed at the end of this statement, so the text is on disk
        // before play2d reads it.
        std::ofstream(junk) << "not a sound";
    }
    EXPECT_EQ(AudioEngine::play2d(junk), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d(""), AudioEngine::INVALID_AUDIO_ID);

    // Both sounds share one cached chunk but have their own id and channel, so stopping a must
    // leave b playing.
    const int a = AudioEngine::play2d(clip, true);
    const int b = AudioEngine::play2d(clip, true);
    ASSERT_NE(a, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_NE(b, a);
    bool called = false;
    AudioEngine::setFinishCallback(a, [&](int, const std::string&) { called = true; });
    AudioEngine::stop(a);
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::PLAYING);
    AudioEngine::stopAll();
    AudioEngine::uncacheAll();
    // Leaves time for a stray finish event of the stopped sounds to be posted, and the update
    // would then handle it. called must still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cocos2d::Director::getInstance()->getScheduler()->update(0.0f);
    EXPECT_FALSE(called);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    // After uncacheAll the file is read again.
    EXPECT_NE(AudioEngine::play2d(clip), AudioEngine::INVALID_AUDIO_ID);
}

// Sounds open like every engine file: through the resource search, and during
// a script call only inside the script folders, whatever was played before.
TEST_F(AudioFixture, SoundsOpenThroughTheResourceSearchAndTheScriptsRule) {
    auto* files = cocos2d::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so its paths are saved here and put back at the
    // end.
    const std::string oldRoot = files->getDefaultResourceRootPath();
    const std::vector<std::string> oldPaths = files->getOriginalSearchPaths();
    zrtest::TempDir res{"zr-audio-res"};
    zrtest::TempDir out{"zr-audio-out"};
    ASSERT_TRUE(zrtest::WriteToneWav(res.mkdir("snd") + "/tone.wav", 30));
    const std::string outside = out.path() + "/tone.wav";
    const std::string fresh = out.path() + "/fresh.wav";
    ASSERT_TRUE(zrtest::WriteToneWav(outside, 30));
    ASSERT_TRUE(zrtest::WriteToneWav(fresh, 30));
    // The asserts that can leave the test early come before this change, so the old paths are not
    // lost.
    files->setDefaultResourceRootPath(res.path());
    files->setSearchPaths({});

    EXPECT_NE(AudioEngine::play2d("snd/tone.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(AudioEngine::play2d(outside), AudioEngine::INVALID_AUDIO_ID);  // cached now
    {
        cocos2d::FileUtils::ScriptConfinement script(true);
        EXPECT_NE(AudioEngine::play2d("snd/tone.wav"), AudioEngine::INVALID_AUDIO_ID);
        // The chunk is already cached, so play2d would not need to read the file. The refusal
        // therefore has to come from the path lookup, which runs before the cache is searched.
        EXPECT_EQ(AudioEngine::play2d(outside), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_EQ(AudioEngine::play2d(fresh), AudioEngine::INVALID_AUDIO_ID);
    }
    // The same file plays once the confinement has ended, so the refusal above was due to the rule
    // and not to the file.
    EXPECT_NE(AudioEngine::play2d(fresh), AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::stopAll();
    files->setDefaultResourceRootPath(oldRoot);
    files->setSearchPaths(oldPaths);
}

}  // namespace
