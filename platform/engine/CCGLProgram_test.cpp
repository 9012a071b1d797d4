#include "engine/CCGLProgram.h"

#include <gtest/gtest.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"

using namespace cocos2d;

namespace {

Texture2D* WhiteTexture() {
    std::vector<uint8_t> px(4 * 4, 255);
    auto* t = new Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
    return t;
}

}  // namespace

TEST(GLProgram, CacheHoldsTheSpriteProgramWithoutAContext) {
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getObjectName(), GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("nope"), nullptr);
    // Without a context the text is kept and nothing is linked yet.
    if (!Texture2D::isContextAvailable()) {
        EXPECT_FALSE(p->isLinked());
        EXPECT_EQ(p->getProgram(), 0u);
    }
    auto* mine = new GLProgram();
    EXPECT_TRUE(mine->initWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag));
    EXPECT_TRUE(mine->link());
    GLProgramCache::getInstance()->addGLProgram(mine, "mine");
    EXPECT_EQ(mine->getReferenceCount(), 2u);
    mine->release();
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("mine"), mine);
}

TEST(GLProgram, SpritesHandTheirProgramBlendAndColourToTheRenderer) {
    Texture2D* tex = WhiteTexture();
    Sprite* plain = Sprite::createWithTexture(tex);
    Sprite* tinted = Sprite::createWithTexture(tex);
    tex->release();
    auto* program = new GLProgram();
    program->initWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag);
    tinted->setGLProgram(program);
    EXPECT_EQ(program->getReferenceCount(), 2u);
    tinted->setBlendFunc(BlendFunc::ADDITIVE);
    tinted->setColor(Color3B(200, 100, 50));
    tinted->setOpacity(128);
    tinted->setOpacityModifyRGB(true);

    RecordingRenderer r;
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    tinted->visit(&r, AffineTransform::IDENTITY);
    plain->visit(&r, AffineTransform::IDENTITY);
    const auto quads = r.getQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].program, program);
    EXPECT_EQ(quads[0].blend, BlendFunc::ADDITIVE);
    EXPECT_EQ(quads[0].color, Color4B(100, 50, 25, 128));
    // The next node is drawn with the defaults again.
    EXPECT_EQ(quads[1].program, nullptr);
    EXPECT_EQ(quads[1].blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(quads[1].color, Color4B(255, 255, 255, 255));

    tinted->setOpacityModifyRGB(false);
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    tinted->visit(&r, AffineTransform::IDENTITY);
    EXPECT_EQ(r.getQuads()[0].color, Color4B(200, 100, 50, 128));
    tinted->setGLProgram(nullptr);
    EXPECT_EQ(program->getReferenceCount(), 1u);
    program->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(GLProgram, RefCarriesAnObjectName) {
    auto* t = new Texture2D();
    EXPECT_EQ(t->getObjectName(), "");
    t->setObjectName("ZRImage-Texture");
    EXPECT_EQ(t->getObjectName(), "ZRImage-Texture");
    t->release();
}

TEST(PooledBlocks, CapReserveAndTrim) {
    PooledBlocks pool(64, 2);
    void* a = pool.acquire(64);
    void* b = pool.acquire(10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pool.acquire(8), nullptr);  // at the cap, nothing free
    EXPECT_EQ(pool.acquire(65), nullptr);  // larger than a block
    pool.release(a);
    EXPECT_EQ(pool.GetLiveCount(), 1u);
    EXPECT_EQ(pool.acquire(8), a);  // a released block is reused
    pool.release(a);
    pool.release(b);
    pool.Reserve(100);
    EXPECT_GE(pool.GetFreeCapacity(), 100u);
    pool.Trim(1);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    pool.Trim(0);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    EXPECT_EQ(GetToolkitSpritePool().GetCap(), kToolkitSpriteDefaultCap);
}
