// Status frames, map event objects and the pixels of effects, against images
// of a real resource service.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ZREvent.h"
#include "engine/CCAudioEngine.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/ZRSound.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ValueSystem.h"
#include "testing/MessageBoxRecorder.h"
#include "testing/OffscreenGL.h"
#include "testing/WavWriter.h"
#include "world/MapEventObject.h"
#include "world/WorldTestHost.h"
#include "world/ZRAnimationRender.h"
#include "world/ZREffect.h"

namespace {

// A top-level start (a bare nullptr would also match the untyped overload).
EffectPlayer* const kTop = nullptr;

// Builds a stored image of one opaque colour. The pixels are RGBA, four bytes each, and go through
// restest::Zlib because an image keeps its data compressed. An 8 x 8 image therefore has 256 bytes
// before packing.
ZRImageData Solid(const std::string& lib, int32_t index, int w, int h, int16_t x, int16_t y, uint8_t r, uint8_t g,
                  uint8_t b) {
    // The cast comes first, so the whole product is computed as size_t and not as int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    ZRImageData d;
    d.name = lib;
    d.index = index;
    d.width = static_cast<int16_t>(w);
    d.height = static_cast<int16_t>(h);
    d.x = x;
    d.y = y;
    d.data = restest::Zlib(px);
    return d;
}

// Each stage shows the images start to start + frame - 1 of package fx. Effect 40 thus has status
// images 10 to 13 and struck images 20 and 21. Effects 41, 42 and 2006 have a frame count of 0, to
// test a stage that exists but shows nothing. Changing a start or a count changes the keys the
// tests expect.
const char* const kFrames = R"(<Effects>
  <Effect id="40">
    <Config type="status" pkg="fx" start="10" frame="4" ftime="100"/>
    <Config type="status_struck" pkg="fx" start="20" frame="2" ftime="100"/>
  </Effect>
  <Effect id="41"><Config type="status" pkg="fx" start="10" frame="0" ftime="100"/></Effect>
  <Effect id="42"><Config type="status_struck" pkg="fx" start="20" frame="0" ftime="100"/></Effect>
  <Effect id="2001"><Config type="event" pkg="fx" start="60" frame="5" ftime="100"/></Effect>
  <Effect id="2002"><Config type="event" pkg="fx" start="30" frame="3" ftime="80" blend="0"/></Effect>
  <Effect id="2003"><Config type="event" pkg="fx" start="40" frame="2" ftime="100" scale="2" alpha="0.5"/></Effect>
  <Effect id="4059"><Config type="event" pkg="fx" start="50" frame="2" ftime="100"/></Effect>
  <Effect id="2006"><Config type="event" pkg="fx" start="50" frame="0" ftime="100"/></Effect>
  <Effect id="90">
    <Config type="fly" pkg="fx" start="70" frame="1" ftime="100" blend="0"/>
  </Effect>
</Effects>)";

// Connects one ZREffect to the fixture's resources. The services are static pointers into f, so
// two of these must not be alive at once: the first to be destroyed would clear the pointers for
// both. f is declared before effects and so outlives it.
struct Frames {
    restest::Fixture f;
    ZREffect effects;
    Frames() {
        ZREffect::SetServices(&f.res, nullptr);
        ZRAnimationRender::SetResources(&f.res);
        const std::string xml = kFrames;
        EXPECT_TRUE(effects.ParseEffectsXml(xml.data(), xml.size()));
        // Covers every image the stages above can name, 10 to 79. All have the offsets (1, 2),
        // which the tests see again as (1, -2). A test that needs another colour or offset stores
        // the same index again.
        for (int32_t i = 10; i < 80; ++i) f.cloud().StoreDecodedImage(Solid("fx", i, 8, 8, 1, 2, 200, 40, 40));
    }
    ~Frames() {
        // The static pointers are cleared in the destructor body, which runs before the members
        // go, so they never point at a destroyed fixture.
        ZREffect::SetServices(nullptr, nullptr);
        ZRAnimationRender::SetResources(nullptr);
    }
    // Keys read package|index, such as fx|20. A null image gives "-", so a case table can also
    // expect no image.
    static std::string Key(ZRImage* image) { return image ? image->m_key : "-"; }
};

// The caller owns the record and gives it back with ZREvent::FreeRecord.
ZREventRecord* NewRecord() { return ZREvent::AllocRecord(); }

}  // namespace

// The struck frame is tried first and the status frame is the fallback. A struck counter past its
// last frame ends that stage, whereas a status counter wraps round.
TEST(EffectStatusFrames, StruckFirstThenStatusThenNothing) {
    Frames fx;
    struct Case {
        int32_t effect, status, struck;
        const char* key;
    };
    // With effect 40, struck 1 gives 20 + 1 = 21. Struck 2 is not below the frame count of 2, so
    // status 1 gives 10 + 1 = 11. A status of -1 means no status, so struck 5 has nothing to fall
    // back on. Effect 42 has no status stage and 99 is not configured at all.
    const Case cases[] = {
        {40, 1, 0, "fx|20"},  {40, 1, 1, "fx|21"},
        {40, 1, 2, "fx|11"},   // beyond the struck stage's frames: the status stage
        {40, 6, -1, "fx|12"},  // 10 + 6 mod 4
        {40, -1, -1, "-"},     {40, -1, 5, "-"},
        {41, 3, -1, "-"},      // a status stage without frames draws nothing
        {42, 3, 0, "-"},       {99, 1, 0, "-"},
    };
    for (const Case& c : cases) {
        // The offsets start at 9 so that a call which leaves them untouched fails: without an
        // image they have to come back as 0.
        int32_t ox = 9, oy = 9;
        ZRImage* image = fx.effects.DrawStatusFrame(0, nullptr, c.effect, c.status, c.struck, 0, 0, 0, ox, oy);
        EXPECT_EQ(Frames::Key(image), c.key) << c.effect << " " << c.status << " " << c.struck;
        EXPECT_EQ(ox, image ? 1 : 0);
        // The image's y offset of 2 comes back negated, because the y axis here points up while
        // image offsets count down.
        EXPECT_EQ(oy, image ? -2 : 0);
    }
    // The counter wraps over the stage's five frames: 7 mod 5 = 2, so 60 + 2.
    EXPECT_EQ(Frames::Key(fx.effects.GetEventImage(2001, 7)), "fx|62");
    // A counter of -1 gives the last frame, 60 + 4, and not an index below the start.
    EXPECT_EQ(Frames::Key(fx.effects.GetEventImage(2001, -1)), "fx|64");
    EXPECT_EQ(Frames::Key(fx.effects.GetEventImage(2006, 3)), "-");
    int32_t ox = 0, oy = 0;
    bool blended = true;
    const EffectStageConfig* stage = nullptr;
    // 4 mod 3 = 1, so 30 + 1. blended starts as true to prove that the call writes the stage's
    // blend="0" into it.
    EXPECT_EQ(Frames::Key(fx.effects.GetEventFrame(2002, 4, 0, ox, oy, blended, &stage)), "fx|31");
    EXPECT_FALSE(blended);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->ftime, 80);
    EXPECT_EQ(fx.effects.GetEventFrame(2006, 4, 0, ox, oy, blended, &stage), nullptr);
    EXPECT_NE(stage, nullptr) << "the stage is found; its zero frame count shows nothing";
    // An unknown effect also resets the stage pointer, which still held the one from the call
    // before.
    EXPECT_EQ(fx.effects.GetEventFrame(77, 4, 0, ox, oy, blended, &stage), nullptr);
    EXPECT_EQ(stage, nullptr);
}

// A stage's first sound slot plays once, through the sound service, the
// first time its player advances (a repeat count of 1; 0 would play nothing).
TEST(EffectSounds, AStageSoundPlaysOnceWhenItsPlayerFirstAdvances) {
    // The director is created first and destroyed last. The inner block ends in between, so the
    // effects and the host are gone before it.
    cocos2d::Director::getInstance();
    {
        Frames fx;
        worldtest::FakeHost host;
        fx.f.io.m_valueSystem.SetBool(ZRSound::kOptionSound, true);
        const std::string clip = fx.f.dir.path() + "/hit.wav";
        ASSERT_TRUE(zrtest::WriteToneWav(clip, 3000));
        // The clip is registered under the bare name hit, while the stage below names Wav/hit.wav.
        // The sound is found only if folder and extension are dropped from the stage's name.
        fx.f.res.m_sound.SetSoundFile("hit", clip);
        // The config is built by hand because kFrames has no stage with a sound. Its ownership
        // passes to the effects, which return the id to play it by.
        auto config = std::make_unique<EffectConfig>();
        config->stages[kEffectStart] = std::make_unique<EffectStageTable>();
        EffectStageConfig stage;
        stage.pkg = "fx";
        stage.start = 10;
        stage.frame = 4;
        stage.ftime = 100;
        stage.sounds[0].name = "Wav/hit.wav";
        config->stages[kEffectStart]->Store(0, stage);
        const int32_t id = fx.effects.AddTemporaryConfig(std::move(config));
        ASSERT_NE(fx.effects.PlayStage(kTop, 0, id, kEffectStart, 0, 3, 3, 0, nullptr), nullptr);
        // Starting the player makes no sound yet; the first Update does.
        EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 0);
        fx.effects.Update(10);
        EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 1);
        // Both times lie within the stage's 4 x 100 ms, so the player is still running and a sound
        // started again would raise the count to 2. The count covers only audio that is playing,
        // so the clip has to last until the check.
        fx.effects.Update(150);
        fx.effects.Update(250);
        EXPECT_EQ(cocos2d::AudioEngine::getPlayingAudioCount(), 1);
        fx.effects.ReleaseAll();
        // Playback is shut down while the director still exists.
        cocos2d::AudioEngine::end();
    }
    cocos2d::Director::destroyInstance();
}

// Checks which effect and which frame counter an event type uses. The three counters hold
// different values, 7, 11 and 5, so the result shows which one was read: type 2 takes ownFrame,
// type 3 frameValue and the others frame.
TEST(MapEventObject, EffectIdsByType) {
    Frames fx;
    ValueSystem& values = fx.f.io.m_valueSystem;
    ZREventRecord* r = NewRecord();
    struct Case {
        int32_t type;
        bool simple;
        int32_t effect, frame;
    };
    // Types 2 to 5 map to 2000 to 2003, but 6 maps to 2005. The simple option changes type 5 to
    // 4059. Types 50 and 52 share 2006, and a type without a rule, such as 53 or 77, is its own
    // effect id.
    const Case cases[] = {
        {2, false, 2000, 7}, {3, false, 2001, 11}, {4, false, 2002, 5}, {5, false, 2003, 5}, {5, true, 4059, 5},
        {6, false, 2005, 5}, {50, false, 2006, 5}, {52, false, 2006, 5}, {53, false, 53, 5}, {77, false, 77, 5},
    };
    for (const Case& c : cases) {
        // Set in every round, since the value would otherwise carry over from the case before.
        values.SetBool(MapEventObject::kSimpleFireWallOption, c.simple);
        r->kind = c.type;
        r->ownFrame = 7;
        r->frameValue = 11;
        r->frame = 5;
        int32_t effect = 0, frame = 0;
        MapEventObject(*r, &fx.effects).EffectFor(effect, frame);
        EXPECT_EQ(effect, c.effect) << c.type;
        EXPECT_EQ(frame, c.frame) << c.type;
    }
    ZREvent::FreeRecord(r);
}

// Follows one record through filling, timed ticks, a lost image, a shared counter and refilling.
// The steps build on each other: each tick depends on the frame and due time left by the one
// before, so they cannot be reordered.
TEST(MapEventObject, FillTickSharedCountersAndEmptyStages) {
    Frames fx;
    fx.f.io.m_valueSystem.SetBool(MapEventObject::kSimpleFireWallOption, false);
    ZREventRecord* r = NewRecord();
    // The last number is the event type. Type 4 leads to effect 2002, whose images are 30 to 32
    // with 80 ms each and no blending.
    MapEventObject::Fill(*r, 3, 4, 77, 4, &fx.effects);
    EXPECT_EQ(r->interval, 80u);  // the stage's frame time
    EXPECT_EQ(r->nextDue, 120u);
    EXPECT_EQ(Frames::Key(r->image), "fx|30");
    EXPECT_EQ(r->offsetX, 1);
    EXPECT_EQ(r->offsetY, -2);
    EXPECT_FALSE(r->blended);
    // The object works on the record itself and keeps no copy, so the direct changes to r below
    // are seen by the next tick.
    MapEventObject ev(*r, &fx.effects);
    ev.Tick(100);  // before its time, image held: no change
    EXPECT_EQ(r->frame, 0u);
    ev.Tick(120);
    EXPECT_EQ(r->frame, 1u);
    // The tick at 120 was exactly due, and the next one follows an interval later: 120 + 80.
    EXPECT_EQ(r->nextDue, 200u);
    EXPECT_EQ(Frames::Key(r->image), "fx|31");
    r->image = nullptr;  // a purge dropped it: the next tick advances at once
    ev.Tick(150);
    EXPECT_EQ(r->frame, 2u);
    EXPECT_EQ(Frames::Key(r->image), "fx|32");
    r->frame = 100001;  // the counter goes back to 0 past 100000
    ev.Tick(200);
    EXPECT_EQ(r->frame, 0u);

    // A shared counter: the frame changes only when the counter moves.
    uint32_t shared = 0;
    // The record keeps the address of this local, so shared has to live as long as the record is
    // ticked.
    r->sharedCounter = &shared;
    r->frame = 0;
    ev.Tick(1000);
    EXPECT_EQ(Frames::Key(r->image), "fx|30");
    // The tick takes over the new counter but picks the image with the old one, so the picture
    // lags one step: counter 1 still shows 30 + 0, and counter 2 shows 30 + 1.
    shared = 1;
    ev.Tick(1001);
    EXPECT_EQ(r->frame, 1u);
    EXPECT_EQ(Frames::Key(r->image), "fx|30") << "picked with the counter it had";
    // Far more than the 80 ms interval has passed, yet nothing moves, as time plays no part while
    // a shared counter is set.
    ev.Tick(5000);
    EXPECT_EQ(Frames::Key(r->image), "fx|30");
    shared = 2;
    ev.Tick(5001);
    EXPECT_EQ(Frames::Key(r->image), "fx|31");

    // A fire wall with scale and alpha; an event type without frames.
    MapEventObject::Fill(*r, 0, 0, 78, 5, &fx.effects);
    EXPECT_FLOAT_EQ(r->scale, 2.0f);
    EXPECT_FLOAT_EQ(r->alpha, 0.5f);
    EXPECT_FALSE(r->plain);
    // Effect 2003 has no blend attribute, and a stage blends unless it says blend="0".
    EXPECT_TRUE(r->blended);
    // Refilling with type 50, whose stage has no frames, must also drop the image left from the
    // fire wall.
    MapEventObject::Fill(*r, 0, 0, 79, 50, &fx.effects);
    EXPECT_EQ(r->image, nullptr);
    ev.Tick(9000);
    // The parent node is null, so this also shows that drawing without an image stops before it
    // uses the node.
    ev.Draw(9000, nullptr, 0, 0);
    EXPECT_EQ(r->image, nullptr);
    ZREvent::FreeRecord(r);
}

// ---------------------------------------------------------------- pixels

namespace {

using cocos2d::Color4B;

// An area of the rendered picture and the colour expected in it. An 8 x 8 image with its top-left
// corner at (x, y) covers x to x + 8 and y - 8 to y.
struct Quad {
    const char* what;
    int x0, y0, x1, y1;  // bottom-left inclusive, top-right exclusive
    Color4B colour;
};

// Screen blending of one channel, rounded to the nearest value: 200 on a background of 128 gives
// 200 x 127 / 255 + 128, about 228. The result is never darker than the background.
int Screen(int src, int dst) { return static_cast<int>(src * (255 - dst) / 255.0 + dst + 0.5); }

// An actor reduced to an id and a position. The empty overrides keep it from loading or drawing a
// look, so it adds no pixels of its own.
struct FlightActor : ZRActorObject {
    explicit FlightActor(uint64_t id) : ZRActorObject(kKindMonster) { m_nObjectId = id; }
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

}  // namespace

// Draws one effect of each kind into a single node and compares every pixel with rectangles
// computed by hand, so a wrong position, colour or stray pixel fails.
TEST(EffectPixels, FlightStatusFrameAndEventAgainstBareQuads) {
    {
        // Declared first in the block and so destroyed last, which keeps the GL context alive
        // while the textures and nodes are released.
        zrtest::OffscreenGL gl(128, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        Frames fx;
        fx.f.io.m_valueSystem.SetBool(MapEventObject::kSimpleFireWallOption, false);
        fx.f.cloud().StoreDecodedImage(Solid("fx", 70, 8, 8, 2, 3, 40, 40, 200));   // in flight
        fx.f.cloud().StoreDecodedImage(Solid("fx", 11, 8, 8, 1, 2, 200, 40, 40));   // status
        fx.f.cloud().StoreDecodedImage(Solid("fx", 30, 8, 8, 0, 0, 40, 200, 40));   // event
        worldtest::FakeHost host;
        // Without a map an actor's point is (-24 + shift x, 16 + shift y).
        FlightActor source(1), target(2);
        source.m_nShiftX = 8 + 24;
        source.m_nShiftY = 40 - 16;
        target.m_nShiftX = 108 + 24;
        target.m_nShiftY = 40 - 16;
        // The flight is given the ids 1 and 2 and finds its end points through this table.
        host.byId[1] = &source;
        host.byId[2] = &target;
        EffectPlayer* fly = fx.effects.PlayFlight(kTop, 0, 90, 0, 1, 2, 0, 0);
        ASSERT_NE(fly, nullptr);
        // At x 96 the flight is still 12 px short of the target at 108, so its player is alive and
        // can be drawn.
        fx.effects.Update(40);  // 8 + 40, then one 48-px step: x 96
        ASSERT_FLOAT_EQ(fly->m_fX, 96.0f);
        ASSERT_FLOAT_EQ(fly->m_fY, 40.0f);

        cocos2d::Node* root = cocos2d::Node::create();
        // create() returns an autoreleased node. The extra reference keeps it until the matching
        // release() below.
        root->retain();
        fx.effects.DrawMapEffects(40, root);
        int32_t ox = 0, oy = 0;
        // Status counter 1 picks image 11. Drawn at (10, 50) with the offsets (1, -2), its
        // top-left corner is (11, 48).
        ASSERT_NE(fx.effects.DrawStatusFrame(40, root, 40, 1, -1, 10, 50, 0, ox, oy), nullptr);
        ZREventRecord* record = ZREvent::AllocRecord();
        MapEventObject::Fill(*record, 0, 0, 5, 4, &fx.effects);
        MapEventObject(*record, &fx.effects).Draw(40, root, 40, 20);
        const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        // The background is read from a corner that no rectangle touches. Half grey is 127.5 and
        // may be rounded either way, so the expected colours use the value actually rendered.
        const int bg = frame.colourAt(126, 62).r;
        ASSERT_NEAR(bg, 128, 1);

        const int s = 150;  // the status frame's opacity
        // The flight and the event have blend="0" and keep their plain colours. The status frame
        // is dimmed first and then screened: its red is 200 x 150 / 255 = 117, which gives 186 on
        // a background of 128.
        const Quad quads[] = {
            // (96 + 2, 40 - 3) is the top-left corner of the 8 x 8 frame.
            {"in flight", 98, 29, 106, 37, Color4B(40, 40, 200, 255)},
            {"status", 11, 40, 19, 48,
             Color4B(Screen(200 * s / 255, bg), Screen(40 * s / 255, bg), Screen(40 * s / 255, bg), 255)},
            {"event", 40, 12, 48, 20, Color4B(40, 200, 40, 255)},
        };
        // Copied only to get the same size; the loop below overwrites every pixel with the
        // background.
        zrtest::PixelImage reference = frame;
        for (size_t i = 0; i < reference.rgba.size(); i += 4) {
            reference.rgba[i] = reference.rgba[i + 1] = reference.rgba[i + 2] = static_cast<uint8_t>(bg);
            reference.rgba[i + 3] = 255;
        }
        for (const Quad& q : quads)
            for (int y = q.y0; y < q.y1; ++y)
                for (int x = q.x0; x < q.x1; ++x) {
                    uint8_t* p = &reference.rgba[(size_t(y) * reference.width + x) * 4];
                    p[0] = q.colour.r;
                    p[1] = q.colour.g;
                    p[2] = q.colour.b;
                }
        // Counts all mismatches, but only the first five are printed, so a shifted image does not
        // flood the log. The increment sits behind &&, so it runs for wrong pixels only.
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (!zrtest::PixelImage::near(frame.colourAt(x, y), reference.colourAt(x, y), 2) && wrong++ < 5) {
                    const Color4B a = frame.colourAt(x, y), e = reference.colourAt(x, y);
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(a.r) << "," << int(a.g) << ","
                                  << int(a.b) << " expected " << int(e.r) << "," << int(e.g) << "," << int(e.b);
                }
        EXPECT_EQ(wrong, 0);
        // Draw orders (children sorted by them): the event over 0x100000, the
        // flight 0x200000, the status frame 0x2100000, each with the texture's key.
        std::vector<int> layers;
        // The shift drops the low 20 bits, which hold the texture's part of the order, and leaves
        // the layer number.
        for (cocos2d::Node* child : root->getChildren()) layers.push_back(child->getLocalZOrder() >> 20);
        EXPECT_EQ(layers, (std::vector<int>{1, 2, 0x21}));

        // The loop runs over a copy of the list, because removing a child changes the container
        // being walked.
        for (cocos2d::Node* child : std::vector<cocos2d::Node*>(root->getChildren().begin(), root->getChildren().end()))
            child->removeFromParentAndCleanup(true);
        root->release();
        // A full purge back-dates the shown images by a minute and lets go of them.
        ZRImage* shown = fly->m_Render.m_pImage;
        ASSERT_NE(shown, nullptr);
        // The purge runs at time 100000, so the image's last use becomes 40000. The image object
        // itself is still readable afterwards; only the player's pointer to it is cleared.
        fx.effects.appClearResource(100000, true);
        EXPECT_EQ(shown->m_lastUse, 100000u - 60000u);
        EXPECT_EQ(fly->m_Render.m_pImage, nullptr);
        fx.effects.ReleaseAll();
        ZREvent::FreeRecord(record);
    }
    cocos2d::Director::destroyInstance();
}

TEST(EffectPixels, WindowAnchorAndCylinderSegmentsAgainstBareQuads) {
    {
        zrtest::OffscreenGL gl(128, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        Frames fx;
        // The centre is now (64, 32). The size is static, so it is set back to 0, 0 at the end for
        // the tests that follow.
        ZREffect::SetWindowSizeForTests(128, 64);
        const std::string xml = R"(<Effects>
          <Effect id="95" screen="5"><Config type="start" pkg="win" start="1" frame="1" ftime="100"/></Effect>
          <Effect id="96"><Config type="start" pkg="cyl" start="0" frame="2" ftime="100" cylinder="2" dir="16" blend="0"/></Effect>
        </Effects>)";
        ASSERT_TRUE(fx.effects.ParseEffectsXml(xml.data(), xml.size()));
        // The window frame carries offsets the window drawing leaves out.
        fx.f.cloud().StoreDecodedImage(Solid("win", 1, 8, 8, 5, 5, 200, 120, 40));
        // Facing left (12 of 16) with 2 frames per direction: images 24 and 25.
        fx.f.cloud().StoreDecodedImage(Solid("cyl", 24, 8, 8, 0, 0, 40, 200, 200));
        // Direction 12 times 2 frames gives index 24, and the second frame is 25. The two colours
        // show which segment got which image.
        fx.f.cloud().StoreDecodedImage(Solid("cyl", 25, 8, 8, 0, 0, 200, 40, 200));
        worldtest::FakeHost host;
        FlightActor caster(1);
        caster.m_nShiftX = 100 + 24;  // at (100, 16); every cell's centre is (-24, 16) without a map
        host.byId[1] = &caster;
        ASSERT_NE(fx.effects.PlayStage(nullptr, 0, 95, kEffectStart, 0, 0, 0, 0, nullptr), nullptr);
        EffectPlayer* wall = fx.effects.PlayStage(nullptr, 0, 96, kEffectStart, 0, 7, 7, 1, nullptr);
        ASSERT_NE(wall, nullptr);
        fx.effects.Update(40);
        // From the caster at x 100 the segments land at 100 - 64 = 36 and 100 - 32 = 68.
        fx.effects.Update(80);  // two segments: 64 and 32 px to the left
        ASSERT_EQ(wall->m_Segments.size(), 2u);

        cocos2d::Node* root = cocos2d::Node::create();
        root->retain();
        // Window effects and map effects are drawn by separate calls, and each call is needed for
        // its own rectangles below.
        fx.effects.DrawWindowEffects(80, root);
        fx.effects.DrawMapEffects(80, root);
        const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        const int bg = frame.colourAt(126, 62).r;
        // The window image starts with its top-left corner at the centre (64, 32). Had its offsets
        // (5, 5) been applied, the rectangle would be shifted and the comparison would fail.
        const Quad quads[] = {
            {"window centre, screen blended", 64, 24, 72, 32,
             Color4B(Screen(200, bg), Screen(120, bg), Screen(40, bg), 255)},
            {"first segment", 36, 8, 44, 16, Color4B(40, 200, 200, 255)},
            {"second segment", 68, 8, 76, 16, Color4B(200, 40, 200, 255)},
        };
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                // The rectangles do not overlap, so their order in the table does not matter.
                Color4B expected(bg, bg, bg, 255);
                for (const Quad& q : quads)
                    if (x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1) expected = q.colour;
                const Color4B actual = frame.colourAt(x, y);
                if (!zrtest::PixelImage::near(actual, expected, 2) && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(actual.r) << "," << int(actual.g) << ","
                                  << int(actual.b) << " expected " << int(expected.r) << "," << int(expected.g)
                                  << "," << int(expected.b);
            }
        EXPECT_EQ(wrong, 0);
        for (cocos2d::Node* child : std::vector<cocos2d::Node*>(root->getChildren().begin(), root->getChildren().end()))
            child->removeFromParentAndCleanup(true);
        root->release();
        fx.effects.ReleaseAll();
        ZREffect::SetWindowSizeForTests(0, 0);
    }
    cocos2d::Director::destroyInstance();
}

// A screen animation (the server's screen-effect message) drawn by the top
// layer: its frame lands at the entry's (x, y), y counted down from the top.
TEST(EffectPixels, ScreenAnimationOnTheTopLayer) {
    {
        zrtest::OffscreenGL gl(128, 64);
        ASSERT_TRUE(gl.ready()) << "no offscreen GL context (SDL_VIDEODRIVER=offscreen?)";
        cocos2d::AutoreleasePool pool;
        Frames fx;
        fx.f.cloud().StoreDecodedImage(Solid("scr", 3, 8, 8, 0, 0, 40, 200, 40));
        auto entry = std::make_unique<ScreenEffectEntry>();
        entry->kind = 1;
        entry->window = 1;
        entry->x = 20;
        entry->y = 64 - 10;  // H - y offset 10
        entry->config.pkg = "scr";
        entry->config.start = 3;
        entry->config.frame = 1;
        entry->config.ftime = 90;
        // The effects own the entry from here on, and entry is null.
        fx.effects.AddScreenEffect(std::move(entry), 0);
        cocos2d::Node* root = cocos2d::Node::create();
        root->retain();
        fx.effects.DrawMapScreenEffects(10, root);
        EXPECT_EQ(root->getChildrenCount(), 0u) << "the map layer draws only its own entries";
        fx.effects.DrawScreenEffects(10, root);
        const zrtest::PixelImage frame = gl.renderNode(root, cocos2d::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
        const Color4B green(40, 200, 40, 255);
        // 64 is the full 8 x 8 image, so no part is cut off and the colour is unblended.
        EXPECT_EQ(frame.countOf(green, 2), 64u);
        // The frame starts at x 20 and rests on the row H - 10 (rows counted
        // from the top): the y offset lifts it from the bottom edge.
        int minX = 128, maxY = -1;
        // minX starts at the picture's width and maxY at -1, so if no green pixel is found both
        // checks below fail.
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (zrtest::PixelImage::near(frame.colourAt(x, y), green, 2)) minX = std::min(minX, x), maxY = std::max(maxY, y);
        EXPECT_NEAR(minX, 20, 1);
        EXPECT_NEAR(maxY + 1, 64 - 10, 1);
        for (cocos2d::Node* child : std::vector<cocos2d::Node*>(root->getChildren().begin(), root->getChildren().end()))
            child->removeFromParentAndCleanup(true);
        root->release();
        // The entries are cleared inside the block, while the GL context and the resources still
        // exist.
        fx.effects.ClearScreenEffects();
    }
    cocos2d::Director::destroyInstance();
}
