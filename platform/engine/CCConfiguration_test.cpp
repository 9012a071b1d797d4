/*
 * Checks that the texture size comes from GL while an offscreen context exists, and that an
 * override wins until it is reset to 0.
 */
#include "engine/CCConfiguration.h"

#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "testing/OffscreenGL.h"

namespace {

TEST(ConfigurationTest, MaxTextureSizeFromGlAndSettable) {
    cocos2d::Configuration* config = cocos2d::Configuration::getInstance();
    // The instance outlives a single test, so an earlier override is cleared.
    config->setMaxTextureSize(0);
    {
        zrtest::OffscreenGL gl(8, 8);
        ASSERT_TRUE(gl.ready());
        const int fromGl = config->getMaxTextureSize();
        EXPECT_GE(fromGl, 1024);
        config->setMaxTextureSize(2048);
        EXPECT_EQ(config->getMaxTextureSize(), 2048);
        config->setMaxTextureSize(0);
        EXPECT_EQ(config->getMaxTextureSize(), fromGl);
    }
    cocos2d::Director::destroyInstance();
}

}  // namespace
