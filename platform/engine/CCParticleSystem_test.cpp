// Emitters: an emitter file written here and read back field by field, the
// presets' own configurations, the running state on frames of given lengths,
// the batch node's capacity and checked indexes, the particle arrays.
#include "engine/CCParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCFileUtils.h"
#include "testing/TempDir.h"

using namespace cocos2d;

namespace {

// Each test runs with this fixture so that the pool is emptied between tests and one test's
// emitters don't live on into the next.
class ParticleTest : public ::testing::Test {
protected:
    // Pointers handed out by create() belong to the pool, so none of them may be used once the
    // test body has ended.
    void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

}  // namespace

TEST_F(ParticleTest, EmitterFileFillsTheConfiguration) {
    zrtest::TempDir dir("particles");
    ValueMap d;
    d["maxParticles"] = Value(120);
    d["angle"] = Value(45.5f);
    d["angleVariance"] = Value(10.0f);
    d["duration"] = Value(2.0f);
    // Green and blue of the start colour are left out of the map on purpose; the colour checks
    // below expect the absent channels to read as 0.
    d["startColorRed"] = Value(1.0f);
    d["startColorAlpha"] = Value(0.5f);
    d["finishColorBlue"] = Value(0.25f);
    d["startParticleSize"] = Value(32.0f);
    d["finishParticleSize"] = Value(4.0f);
    d["sourcePositionx"] = Value(10.0f);
    // The y variance is given without its x partner, so _posVar must come back as (0, 3) and not
    // as (3, 3).
    d["sourcePositionVariancey"] = Value(3.0f);
    // Mode 1 has to arrive as Mode::RADIUS. The map holds radius keys and gravity keys together,
    // and both sets are expected to be stored whatever the mode.
    d["emitterType"] = Value(1);
    d["maxRadius"] = Value(80.0f);
    d["minRadius"] = Value(5.0f);
    d["rotatePerSecond"] = Value(30.0f);
    d["gravityy"] = Value(-9.0f);
    d["speed"] = Value(70.0f);
    d["particleLifespan"] = Value(4.0f);
    d["textureFileName"] = Value("../outside.png");
    const std::string file = dir.path() + "/fire.plist";
    // An assertion that stops the test, since everything after it reads this file.
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(d, file));
    ParticleSystemQuad* p = ParticleSystemQuad::create(file);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 120);
    EXPECT_FLOAT_EQ(p->_angle, 45.5f);
    EXPECT_FLOAT_EQ(p->_angleVar, 10.0f);
    EXPECT_FLOAT_EQ(p->_duration, 2.0f);
    EXPECT_EQ(p->_startColor, Color4F(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(p->_endColor, Color4F(0.0f, 0.0f, 0.25f, 0.0f));
    EXPECT_FLOAT_EQ(p->_startSize, 32.0f);
    EXPECT_FLOAT_EQ(p->_endSize, 4.0f);
    EXPECT_EQ(p->_sourcePosition, Vec2(10.0f, 0.0f));
    EXPECT_EQ(p->_posVar, Vec2(0.0f, 3.0f));
    EXPECT_EQ(p->_emitterMode, ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(p->getStartRadius(), 80.0f);
    EXPECT_FLOAT_EQ(p->getEndRadius(), 5.0f);
    EXPECT_FLOAT_EQ(p->getRotatePerSecond(), 30.0f);
    EXPECT_EQ(p->getGravity(), Vec2(0.0f, -9.0f));
    EXPECT_FLOAT_EQ(p->getSpeed(), 70.0f);
    EXPECT_FLOAT_EQ(p->_emissionRate, 30.0f);  // 120 particles over a 4 s life
    EXPECT_EQ(p->getTexture(), nullptr);         // a texture name leading out is refused
    EXPECT_EQ(p->_plistFile, FileUtils::getInstance()->fullPathForFilename(file));

    // Running state: active until the duration has passed.
    p->addParticles(500);
    // 500 were asked for but the emitter holds 120, so the count stops at the total and isFull()
    // turns true.
    EXPECT_EQ(p->getParticleCount(), 120u);
    EXPECT_TRUE(p->isFull());
    // 1.5 s of a 2 s duration have passed, so the emitter still runs; the next step brings the
    // total to 2.5 s and ends it.
    p->update(1.5f);
    EXPECT_TRUE(p->isActive());
    p->update(1.0f);
    EXPECT_FALSE(p->isActive());
    // A reset must both restart the elapsed time and drop the living particles, which is why the
    // two are checked together.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0u);

    // Bad counts: nothing made.
    d["maxParticles"] = Value(0);
    // The rest of the map is what loaded before with 120 particles, so the count is what makes
    // create() return null here.
    EXPECT_EQ(ParticleSystemQuad::create(d), nullptr);
    // 1 << 30 is 1073741824, a count that still fits an int but must be refused before arrays of
    // that length are allocated.
    d["maxParticles"] = Value(1 << 30);
    EXPECT_EQ(ParticleSystemQuad::create(d), nullptr);
    EXPECT_EQ(ParticleSystem::create(dir.path() + "/none.plist"), nullptr);
}

TEST_F(ParticleTest, PresetsBatchNodeAndParticleArrays) {
    ParticleFire* fire = ParticleFire::create();
    ParticleSnow* snow = ParticleSnow::create();
    ParticleSpiral* spiral = ParticleSpiral::createWithTotalParticles(40);
    // Stops the test if one of the presets is null, as the lines below dereference all three.
    ASSERT_TRUE(fire && snow && spiral);
    EXPECT_EQ(fire->getTotalParticles(), 250);
    EXPECT_TRUE(fire->isBlendAdditive());
    EXPECT_EQ(snow->getTotalParticles(), 700);
    // With y pointing up, -90 degrees is straight down.
    EXPECT_FLOAT_EQ(snow->_angle, -90.0f);
    EXPECT_FALSE(snow->isBlendAdditive());
    // The count passed in has to win over the preset's own default.
    EXPECT_EQ(spiral->getTotalParticles(), 40);
    EXPECT_EQ(spiral->_emitterMode, ParticleSystem::Mode::RADIUS);
    EXPECT_NE(fire->_startColor, snow->_startColor);

    // A null texture is accepted. The default capacity of 500 makes 0 to 499 the valid particle
    // indexes used further down.
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(nullptr);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 500);
    batch->insertChild(fire, 5);  // past the children: nothing
    EXPECT_EQ(batch->getChildren().size(), 0u);
    // The refused insert at 5 must have left fire without a parent, or it could not be added here.
    batch->insertChild(fire, 0);
    batch->insertChild(snow, 1);
    EXPECT_EQ(fire->getBatchNode(), batch);
    // Two children occupy 0 and 1, so index 7 must leave both in place.
    batch->removeChildAtIndex(7, true);
    EXPECT_EQ(batch->getChildren().size(), 2u);
    batch->removeChildAtIndex(0, true);
    // Leaving the batch has to clear the emitter's pointer to it. Reading fire is still allowed,
    // since the pool holds it until TearDown.
    EXPECT_EQ(fire->getBatchNode(), nullptr);
    // 499 is the last slot and 500 the first one past the end, so the pair tests both sides of the
    // limit.
    batch->disableParticle(499);
    batch->disableParticle(500);
    EXPECT_TRUE(batch->isParticleDisabled(499));
    EXPECT_FALSE(batch->isParticleDisabled(500));

    ParticleData data;
    // Zero particles is a refused size, and the same object must still accept a proper init()
    // afterwards.
    EXPECT_FALSE(data.init(0));
    ASSERT_TRUE(data.init(3));
    EXPECT_EQ(data.getMaxCount(), 3u);
    data.posx[2] = 7.0f;
    // The arguments are destination, then source: slot 2 is copied over slot 0, which the check on
    // posx[0] confirms.
    data.copyParticle(0, 2);
    data.copyParticle(0, 3);  // outside: ignored
    EXPECT_EQ(data.posx[0], 7.0f);
    data.release();
    EXPECT_EQ(data.getMaxCount(), 0u);
    // After release() the count is 0, so even index 0 lies outside and the call must return
    // without touching the arrays.
    data.copyParticle(0, 0);
}
