/*
 * Checks that message boxes are recorded instead of shown, from the main and from other threads,
 * and that recorders nest and leave nothing installed behind.
 */
#include "testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MessageBoxRecorder, CapturesBoxesWithoutShowing)
{
    zrtest::MessageBoxRecorder rec;
    EXPECT_EQ(rec.count(), 0u);
    EXPECT_EQ(rec.last().text, "");
    cocos2d::MessageBox("参数数量不正确，请关闭游戏重新进入", "错误");
    // The join makes sure the second box is recorded before the count is read.
    std::thread([] { cocos2d::MessageBox("from a thread", "t"); }).join();
    ASSERT_EQ(rec.count(), 2u);
    EXPECT_EQ(rec.boxes()[0].text, "参数数量不正确，请关闭游戏重新进入");
    EXPECT_EQ(rec.boxes()[0].title, "错误");
    EXPECT_EQ(rec.last().text, "from a thread");
    rec.clear();
    EXPECT_EQ(rec.count(), 0u);
}

TEST(MessageBoxRecorder, NestedRecorderRestoresThePreviousOne)
{
    zrtest::MessageBoxRecorder outer;
    {
        zrtest::MessageBoxRecorder inner;
        cocos2d::MessageBox("inner", "1");
        EXPECT_EQ(inner.count(), 1u);
        // A box goes to the innermost recorder only and is not passed on to the outer one.
        EXPECT_EQ(outer.count(), 0u);
    }
    cocos2d::MessageBox("outer", "2");
    EXPECT_EQ(outer.count(), 1u);
    EXPECT_EQ(outer.last().title, "2");
}

TEST(MessageBoxRecorder, RemovedAfterwards)
{
    { zrtest::MessageBoxRecorder rec; }
    // Holds only if no recorder was installed before this test.
    EXPECT_FALSE(static_cast<bool>(cocos2d::getMessageBoxRecorder()));
}

}  // namespace
