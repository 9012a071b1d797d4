/*
 * Checks that a box raised on a loader thread waits for a scheduler update and then appears on the
 * main thread.
 */
#include "core/ZRMessageBox.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/CCDirector.h"
#include "engine/CCScheduler.h"
#include "testing/MessageBoxRecorder.h"

namespace {

TEST(MessageBoxThreads, LoaderThreadBoxShownOnMainThread) {
    ZRMarkMainThread();
    zrtest::MessageBoxRecorder boxes;
    // A default id stands for no thread, so it shows that no box has appeared yet.
    std::thread::id shownOn;
    cocos2d::setMessageBoxRecorder([&](const std::string&, const std::string&) { shownOn = std::this_thread::get_id(); });
    cocos2d::Director::getInstance();
    std::thread loader([] { ZRMessageBox("加载失败", "错误"); });
    // Joining first proves that the loader does not block waiting for its box.
    loader.join();
    EXPECT_EQ(shownOn, std::thread::id());  // not yet: waits for the main loop
    cocos2d::Director::getInstance()->getScheduler()->update(0.016f);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    ZRMessageBox("direct", "t");
    EXPECT_EQ(shownOn, std::this_thread::get_id());
}

}  // namespace
