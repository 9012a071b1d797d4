/*
 * Tests programs, their cache and their states at two levels. Some tests need no GL context: they
 * check reference counts, object names, pooled memory blocks, and what sprites hand to a recording
 * renderer. The others draw into an offscreen context, read pixels and uniform values back, and
 * are skipped where no context can be made. The shaders and the one-colour sprite shared by the
 * drawing tests stand between the two groups. Autoreleased objects are let go by clearing the pool
 * at the end of the tests that create them.
 */
#include "engine/CCGLProgram.h"

#include <gtest/gtest.h>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "testing/LogCapture.h"
#include "testing/OffscreenGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

using namespace cocos2d;

namespace {

// Sixteen bytes of 255 are 2 x 2 opaque white pixels of 4 bytes each. The caller owns the returned
// texture and has to release it.
Texture2D* WhiteTexture() {
    std::vector<uint8_t> px(4 * 4, 255);
    auto* t = new Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
    return t;
}

}  // namespace

// The first lookup must succeed before any GL context exists, so the built-in programs have to be
// in the cache without being compiled.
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
    // One reference is the test's own from new, the other the cache's. After the release below,
    // the cache alone keeps the program alive, and the last lookup shows that it does.
    EXPECT_EQ(mine->getReferenceCount(), 2u);
    mine->release();
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("mine"), mine);
}

// Draws a changed sprite and then an untouched one through a recording renderer, to show that
// program, blend mode and colour travel with each quad and do not leak into the next.
TEST(GLProgram, SpritesHandTheirProgramBlendAndColourToTheRenderer) {
    Texture2D* tex = WhiteTexture();
    Sprite* plain = Sprite::createWithTexture(tex);
    Sprite* tinted = Sprite::createWithTexture(tex);
    // The test drops its own reference here; from now on the two sprites have to keep the texture
    // alive.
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
    // With opacity modifying the colour, each channel is scaled by 128 / 255: 200 becomes 100, 100
    // becomes 50 and 50 becomes 25. Alpha stays 128.
    EXPECT_EQ(quads[0].color, Color4B(100, 50, 25, 128));
    // The next node is drawn with the defaults again.
    EXPECT_EQ(quads[1].program, nullptr);
    EXPECT_EQ(quads[1].blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(quads[1].color, Color4B(255, 255, 255, 255));

    tinted->setOpacityModifyRGB(false);
    r.beginFrame(Size(100, 100), Rect(0, 0, 100, 100));
    tinted->visit(&r, AffineTransform::IDENTITY);
    // Without that option the colour arrives unscaled and only alpha carries the opacity. The
    // first quad is this frame's, since beginFrame starts a new recording.
    EXPECT_EQ(r.getQuads()[0].color, Color4B(200, 100, 50, 128));
    tinted->setGLProgram(nullptr);
    // Setting a null program must give back the sprite's reference, leaving only the test's.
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

// Takes a pool with blocks of 64 bytes and at most 2 of them through its limits. The steps build
// on each other: both blocks must be out for the refusal at the cap, and both must be back before
// the free counts are checked.
TEST(PooledBlocks, CapReserveAndTrim) {
    PooledBlocks pool(64, 2);
    void* a = pool.acquire(64);
    // A small request still uses up a whole block, which is why the pool is at its cap after this
    // one.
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

// ---- programs of one's own and their uniform values on screen ----

namespace {

// CC_Projection is used without a declaration in this text, so it compiles only because GLProgram
// supplies one. Its xy scales the position and its zw moves it, with no matrix involved.
const char* const kGLProgramTestVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_uv;
void main()
{
    gl_Position = vec4(a_position * CC_Projection.xy + CC_Projection.zw, 0.0, 1.0);
    v_color = a_color;
    v_uv = a_texCoord;
}
)";

// The texel's grey mixed in by u_gray, then multiplied by u_tint.
const char* const kGLProgramTestFragment = R"(
uniform float u_gray;
uniform vec4 u_tint;
varying vec4 v_color;
varying vec2 v_uv;
void main()
{
    vec4 c = v_color * texture2D(CC_Texture0, v_uv);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(c.rgb, vec3(g), u_gray), c.a) * u_tint;
}
)";

// A 16 x 16 sprite of one colour, at the origin.
Sprite* GLProgramTestSprite(const Color4B& colour) {
    // 4 x 4 pixels of 4 bytes make 64 bytes, filled one pixel per step. The scale of 4 below turns
    // them into 16 x 16 on screen, and the zero anchor makes the sprite's position its bottom left
    // corner.
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = colour.r;
        px[i + 1] = colour.g;
        px[i + 2] = colour.b;
        px[i + 3] = colour.a;
    }
    auto* t = new Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4));
    Sprite* sprite = Sprite::createWithTexture(t);
    t->release();
    sprite->setAnchorPoint(Vec2());
    sprite->setScale(4);
    return sprite;
}

}  // namespace

// A program made from byte arrays draws a sprite with the values of its
// state: u_gray set by name, u_tint by location; both read back from the
// linked program after the frame. A second state of the same program keeps
// its own values (the two sprites are not drawn as one batch).
TEST(GLProgram, ByteArrayProgramDrawsWithItsStatesUniforms) {
    zrtest::OffscreenGL gl(64, 32);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    GLProgram* program = GLProgram::createWithByteArrays(kGLProgramTestVertex, kGLProgramTestFragment);
    ASSERT_NE(program, nullptr) << program;
    ASSERT_TRUE(program->isLinked());
    EXPECT_EQ(program->getVertexShaderLog(), "");
    // The location is looked up once and reused for both states. That works because locations
    // belong to the linked program, which the states share.
    const int tint = program->getUniformLocation("u_tint");
    ASSERT_GE(tint, 0);
    EXPECT_EQ(program->getAttribLocation("a_color"), 2);
    EXPECT_EQ(program->getAttribLocation("a_none"), -1);

    GLProgramState* grey = GLProgramState::create(program);
    grey->setUniformFloat("u_gray", 1.0f);
    grey->setUniformVec4(tint, Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // The clone starts with the grey state's values and then changes both. If clone shared its
    // maps, the left sprite would lose its grey as well.
    GLProgramState* plain = grey->clone();
    plain->setUniformFloat("u_gray", 0.0f);
    plain->setUniformVec4(tint, Vec4(1.0f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(grey->getUniformCount(), 2);
    // 7 is 1 + 2 + 4: the vertex shader uses position, texture coordinate and colour.
    EXPECT_EQ(grey->getVertexAttribsFlags(), 7u);

    Node* root = Node::create();
    Sprite* left = GLProgramTestSprite(Color4B(200, 100, 50, 255));
    left->setGLProgramState(grey);
    Sprite* right = GLProgramTestSprite(Color4B(200, 100, 50, 255));
    right->setPosition(32, 0);
    right->setGLProgramState(plain);
    root->addChild(left);
    root->addChild(right);
    zrtest::PixelImage img = gl.renderNode(root);
    // 0.299 * 200 + 0.587 * 100 + 0.114 * 50 = 123.8
    const Color4B g = img.colourAt(8, 8);
    // With u_gray at 1 the mix is entirely the grey value, so the three channels come from one
    // number and must match exactly. Only the distance to 124 gets a tolerance, for rounding.
    EXPECT_TRUE(g.r == g.g && g.g == g.b) << int(g.r) << " " << int(g.g) << " " << int(g.b);
    EXPECT_TRUE(zrtest::PixelImage::near(g, Color4B(124, 124, 124, 255), 2)) << int(g.r);
    // The right sprite covers x from 32 to 48, so 40 is its middle. It has no grey, and its tint
    // halves green: 100 becomes 50 while red and blue stay.
    EXPECT_TRUE(zrtest::PixelImage::near(img.colourAt(40, 8), Color4B(200, 50, 50, 255), 2))
        << int(img.colourAt(40, 8).g);

    // The last values the program received are the right sprite's.
    GLfloat values[4] = {0, 0, 0, 0};
    // Uniform values live in the GL program and not in the state, so after the frame the program
    // still holds those of the last sprite drawn with it.
    glGetUniformfv(program->getProgram(), tint, values);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_gray"), values);
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    // Drawn alone, the grey sprite's values are the program's again.
    gl.renderNode(left);
    glGetUniformfv(program->getProgram(), program->getUniformLocation("u_gray"), values);
    EXPECT_FLOAT_EQ(values[0], 1.0f);
    glGetUniformfv(program->getProgram(), tint, values);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// A shader that does not compile: no program, the driver's text logged and
// kept; a state's array setters ignore a null array; the cache's own objects.
TEST(GLProgram, CompileErrorsLeaveNoProgramAndArraysNeedData) {
    zrtest::OffscreenGL gl(16, 16);
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL context";
    // The capture has to exist before the failing compile, or the message would be gone before it
    // can be checked.
    zrtest::LogCapture log;
    EXPECT_EQ(GLProgram::createWithByteArrays("void main() { nonsense; }", kGLProgramTestFragment), nullptr);
    EXPECT_TRUE(log.contains("GLProgram: shader compile failed"));
    auto* broken = new GLProgram();
    // The vertex shader is good and the fragment shader is not, so exactly one of the two logs may
    // contain text. After that failure link and use must refuse as well.
    EXPECT_FALSE(broken->initWithByteArrays(kGLProgramTestVertex, "void main() { gl_FragColor = nope; }"));
    EXPECT_EQ(broken->getVertexShaderLog(), "");
    EXPECT_NE(broken->getFragmentShaderLog(), "");
    EXPECT_FALSE(broken->link());
    EXPECT_FALSE(broken->use());
    broken->release();

    GLProgram* program = GLProgram::createWithByteArrays(kGLProgramTestVertex, kGLProgramTestFragment, "#define X 1\n");
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    // The second request has to return the very same object, because this state is shared per
    // program.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), state);
    state->setUniformVec2v("u_list", 3, nullptr);
    state->setUniformVec4v(4, 2, nullptr);
    // Neither call may leave even an empty entry behind, whether it went by name or by location.
    EXPECT_EQ(state->getUniformValueCount(), 0u);
    const Vec2 two[2] = {Vec2(1, 2), Vec2(3, 4)};
    state->setUniformVec2v("u_list", 2, two);
    std::vector<float> back;
    ASSERT_TRUE(state->getUniformValue("u_list", back));
    // The two vectors come back as one flat list, element after element.
    EXPECT_EQ(back, (std::vector<float>{1, 2, 3, 4}));
    state->setUniformVec2v("u_list", 100000, two);  // a count past any array: nothing changes
    ASSERT_TRUE(state->getUniformValue("u_list", back));
    // The array has only two elements, so the setter must return before reading it. The four
    // floats stored earlier remain.
    EXPECT_EQ(back.size(), 4u);

    // A cache of one's own starts with the built-in programs and is counted.
    auto* cache = new GLProgramCache();
    EXPECT_NE(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE), nullptr);
    // A separate cache builds its own program objects, so the same name gives a different pointer
    // than in the shared cache.
    EXPECT_NE(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE),
              GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_GRAYSCALE));
    cache->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
}
