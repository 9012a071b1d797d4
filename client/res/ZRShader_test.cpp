/*
 * Checks the life cycle of the highlight programs and the colours their fragment texts produce.
 * The first test works on the process-wide globals and ends with them released, so the pixel test
 * compiles its own programs from the same texts. It draws one evenly coloured texture offscreen
 * through each program and compares the centre pixel with computed values.
 */
#include "res/ZRShader.h"

#include <gtest/gtest.h>

#include "engine/CCDirector.h"
#include "engine/CCGLProgram.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "testing/OffscreenGL.h"

using cocos2d::Color4B;

namespace {

// A program built the way the highlight programs are, from the same text.
cocos2d::GLProgram* Program(const char* fragment) {
    // Not autoreleased: the caller owns the one reference and must release it.
    auto* p = new cocos2d::GLProgram();
    p->initWithByteArrays(cocos2d::ccPositionTextureColor_noMVP_vert, fragment, "", "");
    p->link();
    p->updateUniforms();
    return p;
}

// One texel (0.4, 0.8, 0.2, 0.5) drawn over a 16 x 16 frame with blending off.
Color4B DrawTexel(zrtest::OffscreenGL& gl, cocos2d::GLProgram* program) {
    const unsigned char texel[4 * 4 * 4] = {};
    std::vector<unsigned char> pixels(texel, texel + sizeof texel);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // As fractions of 255 the four bytes are 0.4, 0.8, 0.2 and about 0.502.
        pixels[i] = 102;
        pixels[i + 1] = 204;
        pixels[i + 2] = 51;
        pixels[i + 3] = 128;
    }
    auto* texture = new cocos2d::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), cocos2d::Texture2D::PixelFormat::RGBA8888,
                          4, 4, cocos2d::Size(4, 4));
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    // The sprite holds its own reference to the texture; the retain below keeps the autoreleased
    // sprite through the render.
    texture->release();
    sprite->retain();
    sprite->setPosition(cocos2d::Vec2(8, 8));
    // Four texels times 4 gives 16 pixels, so the sprite centred at (8, 8) covers the whole frame.
    sprite->setScale(4.0f);
    sprite->setGLProgram(program);
    // Blending would mix in the background by alpha; with it off the shader's output reaches the
    // frame as written.
    sprite->setBlendFunc(cocos2d::BlendFunc::DISABLE);
    const zrtest::PixelImage image = gl.renderNode(sprite);
    sprite->release();
    return image.colourAt(8, 8);
}

}  // namespace

// Needs a process in which the programs have not yet been created and released, since they are
// made only once.
TEST(ZRShader, HighlightProgramsOncePerProcess) {
    CreateHighlightPrograms();
    cocos2d::GLProgram* white = g_programWhite;
    cocos2d::GLProgram* gray = g_programGray;
    ASSERT_NE(white, nullptr);
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(white->getObjectName(), "g_programWhite");
    EXPECT_EQ(gray->getObjectName(), "g_programGray");
    CreateHighlightPrograms();  // entering the game a second time
    EXPECT_EQ(g_programWhite, white);
    EXPECT_EQ(g_programGray, gray);

    ZRShader shader;
    ASSERT_TRUE(shader.appDidFinishLaunch());
    cocos2d::GLProgram* def = shader.GetDefaultProgram();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def, cocos2d::GLProgramCache::getInstance()->getGLProgram(
                       cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    // The purge fetches it again (the cache may have made a new one).
    cocos2d::GLProgramCache::getInstance()->reloadDefaultGLPrograms();
    shader.appClearResource(0, false);
    EXPECT_EQ(shader.GetDefaultProgram(), cocos2d::GLProgramCache::getInstance()->getGLProgram(
                                              cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    shader.appWillTerminate();
    EXPECT_EQ(g_programWhite, nullptr);
    EXPECT_EQ(g_programGray, nullptr);
    CreateHighlightPrograms();  // not made again after shutdown
    EXPECT_EQ(g_programWhite, nullptr);
}

TEST(ZRShader, WhiteAndGreyPixels) {
    // Position 0 means the text must start with this prefix; a preprocessor directive needs its
    // own line, so the newlines matter too.
    EXPECT_EQ(std::string(kWhiteFragmentSource).find("\n#ifdef GL_ES\nprecision mediump float;\n#endif\n\nvarying vec4 v_fragmentColor;\n"), 0u);
    {
        zrtest::OffscreenGL gl(16, 16);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::GLProgram* white = Program(kWhiteFragmentSource);
        cocos2d::GLProgram* gray = Program(kGrayFragmentSource);
        const Color4B w = DrawTexel(gl, white);
        // 102 x 1.25 = 127.5, so the tolerance of 1 accepts rounding to 127 or 128; 204 x 1.25 is
        // exactly 255.
        EXPECT_NEAR(w.r, 127.5, 1.0);
        EXPECT_NEAR(w.g, 255, 1.0);
        EXPECT_NEAR(w.b, 63.75, 1.0);
        EXPECT_NEAR(w.a, 128, 1.0);
        // 0.08504 + 0.57216 + 0.01444 = 0.67164, about 171.3 of 255, expected in all three colour
        // channels.
        const double luminance = (0.2126 * 0.4 + 0.7152 * 0.8 + 0.0722 * 0.2) * 255.0;
        const Color4B g = DrawTexel(gl, gray);
        EXPECT_NEAR(g.r, luminance, 1.0);
        EXPECT_NEAR(g.g, luminance, 1.0);
        EXPECT_NEAR(g.b, luminance, 1.0);
        EXPECT_NEAR(g.a, 128, 1.0);
        // The renderer's own program gives the texel unchanged.
        const Color4B plain = DrawTexel(gl, nullptr);
        EXPECT_NEAR(plain.r, 102, 1.0);
        EXPECT_NEAR(plain.g, 204, 1.0);
        // Released before gl goes out of scope, because deleting a GL program needs its context.
        white->release();
        gray->release();
    }
    cocos2d::Director::destroyInstance();
}
