/*
 * Tests figure drawing and the human, monster and effect previews against recording fakes instead
 * of the real services and image packages. The fakes install themselves in the avatar code's
 * global hooks when built and take themselves out when destroyed, so each must outlive the drawing
 * that uses it. Tests set up looks and images, pass explicit times to Update, and then compare the
 * recorded requests, the sprites in the window and the preview's fields. One test also compares
 * rendered pixels and is skipped where no offscreen GL is available.
 */
#include "world/ZRAvatar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCRenderer.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GComponent.h"
#include "messages/CGameItem.h"
#include "res/ZRImagePkg.h"
#include "testing/OffscreenGL.h"
#include "world/WorldTestHost.h"
#include "world/ZRATHuman_Player.h"

namespace ZRAvatar_test {

namespace {

// The texture is returned with the one reference from new, and the caller has to release it.
// Images does so in its destructor.
cocos2d::Texture2D* SolidTexture(int w, int h, cocos2d::Color4B c) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    auto* t = new cocos2d::Texture2D();
    t->initWithData(px.data(), static_cast<ssize_t>(px.size()), cocos2d::Texture2D::PixelFormat::RGBA8888, w, h,
                    cocos2d::Size(static_cast<float>(w), static_cast<float>(h)));
    return t;
}

// Images by (library, index), each a solid texture; every request recorded.
struct Images {
    struct ImageShape {
        int w = 4, h = 4;
        int ox = 0, oy = 0;
        cocos2d::Color4B colour{255, 255, 255, 255};
    };
    std::map<std::pair<std::string, int32_t>, ImageShape> shapes;  // absent: no image
    std::map<std::pair<std::string, int32_t>, std::unique_ptr<ZRImage>> made;
    std::vector<std::pair<std::string, int32_t>> asked;

    // The installed lambda captures this object, so it must not be moved or outlived by the hook.
    Images() {
        ZRAvatar::SetImageSource([this](const std::string& lib, int32_t index) { return Get(lib, index); });
    }
    ~Images() {
        // The hook goes first, so no lookup can reach the maps while they are being taken apart.
        ZRAvatar::SetImageSource(nullptr);
        for (auto& [key, image] : made) {
            // Sprites acquired from an image stay in its list with a reference. They leave their
            // parent before that reference and then the texture are released.
            for (cocos2d::Sprite* s : image->m_sprites) {
                s->removeFromParent();
                s->release();
            }
            image->m_sprites.clear();
            if (image->m_texture) image->m_texture->release();
        }
    }
    ZRImage* Get(const std::string& lib, int32_t index) {
        // Recorded before the lookup, so requests for images that do not exist show up too.
        asked.emplace_back(lib, index);
        auto shape = shapes.find({lib, index});
        if (shape == shapes.end()) return nullptr;
        // Each image is made once and then reused. The effect preview compares image pointers, so
        // the same key has to give the same object.
        auto& slot = made[{lib, index}];
        if (!slot) {
            slot = std::make_unique<ZRImage>();
            slot->m_texture = SolidTexture(shape->second.w, shape->second.h, shape->second.colour);
            slot->m_width = shape->second.w;
            slot->m_height = shape->second.h;
            slot->m_offsetX = shape->second.ox;
            slot->m_offsetY = shape->second.oy;
        }
        return slot.get();
    }
};

// Item templates: template index -> look, icon, look attribute.
struct Services : IAvatarServices {
    std::map<int32_t, int32_t> looks, icons;
    std::map<int32_t, int64_t> lookAttr;
    std::set<int32_t> drawable;  // looks the equipment drawing draws
    std::map<int32_t, std::pair<bool, bool>> equipConfigs;  // look -> has body, hides helmet
    std::map<int32_t, AnimationConfig> records;            // look -> frame record (any sex)
    bool fashionBody = false;
    std::vector<std::pair<int32_t, int32_t>> drawn;  // look, part

    Services() { ZRAvatar::SetServices(this); }
    ~Services() override { ZRAvatar::SetServices(nullptr); }

    bool GetItemLook(const CGameItem& item, int32_t& look) override {
        auto it = looks.find(item.m_nTemplateIndex);
        if (it == looks.end()) return false;
        look = it->second;
        return true;
    }
    bool GetItemIcon(const CGameItem& item, int32_t& icon) override {
        auto it = icons.find(item.m_nTemplateIndex);
        if (it == icons.end()) return false;
        icon = it->second;
        return true;
    }
    bool GetItemAttribute(const CGameItem& item, int32_t attribute, int64_t& value) override {
        auto it = lookAttr.find(item.m_nTemplateIndex);
        // Only the look attribute is answered, so asking for another number counts as having none.
        if (attribute != 364 || it == lookAttr.end()) return false;
        value = it->second;
        return true;
    }
    bool DrawLook(uint32_t, cocos2d::Node*, int32_t look, int32_t, int32_t part, int32_t) override {
        // Recorded even when nothing is drawn, which lets tests check which look was asked for. No
        // node is added, so any sprite in a figure's node comes from the icon path.
        drawn.emplace_back(look, part);
        return drawable.count(look) != 0;
    }
    bool GetEquipConfig(int32_t look, bool& hasBody, bool& hidesHelmet) override {
        auto it = equipConfigs.find(look);
        if (it == equipConfigs.end()) return false;
        hasBody = it->second.first;
        hidesHelmet = it->second.second;
        return true;
    }
    bool GetLookRecord(int32_t look, int32_t, AnimationConfig& out) override {
        auto it = records.find(look);
        if (it == records.end()) return false;
        out = it->second;
        return true;
    }
    bool IsFashionBodyOn() override { return fashionBody; }
};

using Calls = std::vector<std::pair<int32_t, int32_t>>;

// Worn items: slot s holds template s, whose look is 1000 + s.
std::vector<CGameItem> Worn(Services& s, const std::vector<int32_t>& slots) {
    // The array covers the full slot range, and slots not listed keep default items, which count
    // as empty.
    std::vector<CGameItem> items(ZRAvatar::kEquipSlots);
    for (int32_t slot : slots) {
        // The template index equals the slot, so slot 16 wears template 16 with look 1016. Slot 0
        // therefore holds template 0, which still counts as a worn item.
        items[static_cast<size_t>(slot)].m_nTemplateIndex = slot;
        s.looks[slot] = 1000 + slot;
        s.drawable.insert(1000 + slot);
    }
    return items;
}

// Frames plus skip make 8 images per direction in each action, so direction 2 starts at 16 in all
// three. Stand covers images 0 to 63, Walk 64 to 127 and Hit 128 to 191.
const char* kActions = R"(<Root><HumanAction id="Human">
  <Stand start="0" frame="4" skip="4" ftime="200"/>
  <Hit start="128" frame="3" skip="5" ftime="100"/>
  <Walk start="64" frame="6" skip="2" ftime="90"/>
</HumanAction></Root>)";

// One entry serves eight directions, each placed after the last by its frame count. Direction 4
// stands at 100 + 4 x 2 = 108 and attacks at 200 + 4 x 3 = 212.
const char* kAvatars = R"(<Avatars><Avatar id="10" desc="Bat">
  <Config dir="0,1,2,3,4,5,6,7">
    <Action type="stand" pkg="mon" start="100" frame="2" ftime="150"/>
    <Action type="attack" pkg="mon" start="200" frame="3" ftime="100"/>
  </Config>
</Avatar></Avatars>)";

// Members are destroyed in reverse order, after the destructor body has released the window. A
// preview declared after the fixture goes before it, while the images behind its sprites still
// exist.
struct PreviewFixture {
    Services services;
    Images images;
    ZRActorConfig config;
    fairygui::GComponent* window = fairygui::GComponent::create();

    PreviewFixture() {
        EXPECT_TRUE(config.ParseActions(kActions, std::strlen(kActions)));
        EXPECT_TRUE(config.ParseAvatarFile("Config/Avatar.xml", kAvatars, std::strlen(kAvatars)));
        ZRAvatar::SetActorConfig(&config);
        // The new component belongs to the autorelease pool, and this reference keeps it for the
        // whole test.
        window->retain();
        // The height of 120 is what the previews subtract y from, so y 20 is expected as 100 and y
        // 30 as 90.
        window->setSize(100, 120);
    }
    ~PreviewFixture() {
        ZRAvatar::SetActorConfig(nullptr);
        window->release();
    }
    std::vector<cocos2d::Sprite*> Sprites() const {
        std::vector<cocos2d::Sprite*> out;
        // Other kinds of child nodes are passed over, so the counts in the tests are sprites only.
        for (cocos2d::Node* n : window->displayObject()->getChildren())
            if (auto* s = dynamic_cast<cocos2d::Sprite*>(n)) out.push_back(s);
        return out;
    }
};

}  // namespace

// Checks which parts are drawn, and in which order, for ordinary and fashion figures. Expected
// calls are pairs of look and part; {7, 87} is the bare body, drawn from the base look passed in.
TEST(ZRAvatar, FigureSlotsBareBodyAndHelmet) {
    struct Case {
        const char* name;
        bool fashion;
        bool fashionBody;
        int dressConfig;  // 0 none, 1 with body, 2 without body
        bool slot13Hides;
        Calls calls;
    } cases[] = {
        {"dress with body", false, false, 1, false, {{1000, 0}, {1001, 1}, {1016, 16}, {1013, 13}, {1004, 4}}},
        {"dress without config", false, false, 0, false,
         {{1000, 0}, {7, 87}, {1001, 1}, {1016, 16}, {1013, 13}, {1004, 4}}},
        {"dress config without body", false, false, 2, false,
         {{1000, 0}, {7, 87}, {1001, 1}, {1016, 16}, {1013, 13}, {1004, 4}}},
        {"slot 13 hides the helmet", false, false, 1, true, {{1000, 0}, {1001, 1}, {1016, 16}, {1013, 13}}},
        {"fashion, body switch off", true, false, 0, false, {{1017, 17}, {1018, 18}, {1051, 51}, {1048, 48}, {1020, 20}}},
        {"fashion, body switch on", true, true, 0, false,
         {{1017, 17}, {7, 87}, {1018, 18}, {1051, 51}, {1048, 48}, {1020, 20}}},
        {"fashion slot 48 hides", true, false, 1, true, {{1017, 17}, {1018, 18}, {1051, 51}, {1048, 48}}},
    };
    for (const Case& c : cases) {
        Services s;
        // Both slot sets are worn at once, so a figure that read the wrong set would show wrong
        // looks in its calls.
        std::vector<CGameItem> worn = Worn(s, {0, 1, 16, 13, 4, 17, 18, 51, 48, 20});
        const int32_t dress = c.fashion ? 1017 : 1000;
        const int32_t hider = c.fashion ? 1048 : 1013;
        if (c.dressConfig) s.equipConfigs[dress] = {c.dressConfig == 1, false};
        // The hiding item claims a body as well. The bare body is still expected where the dress
        // has none, since only the dress is asked about it.
        s.equipConfigs[hider] = {true, c.slot13Hides};
        s.fashionBody = c.fashionBody;
        cocos2d::Node* node = cocos2d::Node::create();
        node->retain();
        // An old child that DrawAvatar has to clear away.
        node->addChild(cocos2d::Node::create());
        ZRAvatar::DrawAvatar(5, node, 7, 1, worn.data(), worn.size(), c.fashion, 3);
        // The order matters as much as the content: dress, bare body, weapon, the two extras,
        // helmet.
        EXPECT_EQ(s.drawn, c.calls) << c.name;
        EXPECT_EQ(node->getChildrenCount(), 0) << c.name;  // the old children went
        node->release();
    }
}

// Sexes 2 and -1, a null array and a null node must each stop before anything is drawn.
TEST(ZRAvatar, NothingForABadSexNodeOrArray) {
    Services s;
    std::vector<CGameItem> worn = Worn(s, {0});
    cocos2d::Node* node = cocos2d::Node::create();
    node->retain();
    node->addChild(cocos2d::Node::create());
    ZRAvatar::DrawAvatar(0, node, 7, 2, worn.data(), worn.size(), false, 0);
    ZRAvatar::DrawAvatar(0, node, 7, -1, worn.data(), worn.size(), false, 0);
    ZRAvatar::DrawAvatar(0, node, 7, 0, nullptr, 0, false, 0);
    ZRAvatar::DrawAvatar(0, nullptr, 7, 0, worn.data(), worn.size(), false, 0);
    EXPECT_TRUE(s.drawn.empty());
    // The child is still there, so the refused calls did not clear the node either.
    EXPECT_EQ(node->getChildrenCount(), 1);
    // A short array: the slots beyond it count as empty.
    ZRAvatar::DrawAvatar(0, node, 7, 0, worn.data(), 1, false, 0);
    // With one item only the dress in slot 0 exists. It has no equipment configuration, so the
    // bare body follows and the other parts are skipped.
    EXPECT_EQ(s.drawn, (Calls{{1000, 0}, {7, 87}}));
    node->release();
}

// Follows one item through look, look attribute and icon fallback. Each case states which look
// must be asked for and whether something is drawn in the end.
TEST(ZRAvatar, PartLookAttributeAndIconFallback) {
    struct Case {
        const char* name;
        int64_t attr;  // -1: none
        bool drawable;
        int32_t icon;  // -1: none
        bool imageThere;
        bool drawn;
        int32_t lookAsked;
    } cases[] = {
        {"look drawn", -1, true, -1, false, true, 1005},
        {"attribute 364 replaces the look", 4242, false, -1, false, false, 4242},
        {"icon fallback", -1, false, 20005, true, true, 1005},
        {"icon library above 5", -1, false, 60001, true, false, 1005},
        {"icon without image", -1, false, 30002, false, false, 1005},
        {"attribute out of range keeps the look", int64_t(1) << 40, false, -1, false, false, 1005},
    };
    for (const Case& c : cases) {
        Services s;
        Images images;
        CGameItem item;
        // Template 5 is drawn as part 5 too, so the expected call is always the asked look paired
        // with 5.
        item.m_nTemplateIndex = 5;
        s.looks[5] = 1005;
        if (c.drawable) s.drawable.insert(1005);
        if (c.attr >= 0) s.lookAttr[5] = c.attr;
        if (c.icon >= 0) s.icons[5] = c.icon;
        // The key is built as the drawing code builds it: icon 20005 becomes "#items2" with index
        // 5. Icon 60001 gets an image as well, so its refusal can only come from the library
        // limit.
        if (c.imageThere && c.icon >= 0)
            images.shapes[{"#items" + std::to_string(c.icon / 10000), c.icon % 10000}] = {6, 4, 3, -2, {}};
        cocos2d::Node* node = cocos2d::Node::create();
        node->retain();
        EXPECT_EQ(ZRAvatar::DrawAvatarPart(9, node, 0, item, 5), c.drawn) << c.name;
        // The look is tried even in cases that end up with an icon or nothing, so the first call
        // is there to inspect.
        ASSERT_FALSE(s.drawn.empty()) << c.name;
        EXPECT_EQ(s.drawn[0], std::make_pair(c.lookAsked, 5)) << c.name;
        // Drawn without a drawable look means the icon path was taken, and its sprite must sit at
        // the image's offset (3, -2).
        if (c.drawn && !c.drawable) {
            ASSERT_EQ(node->getChildrenCount(), 1) << c.name;
            auto* sprite = dynamic_cast<cocos2d::Sprite*>(node->getChildren()[0]);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->getPosition(), cocos2d::Vec2(3, -2));
            EXPECT_EQ(sprite->getAnchorPoint(), cocos2d::Vec2(0, 1));
            EXPECT_EQ(sprite->getLocalZOrder(), 0);
            // The draw time of 9 reaches the image as its last use.
            EXPECT_EQ(images.made.begin()->second->m_lastUse, 9u);
        } else if (!c.drawable) {
            EXPECT_EQ(node->getChildrenCount(), 0) << c.name;
        }
        node->release();
    }
    // An empty item draws nothing and asks nothing.
    Services s;
    CGameItem none;
    // The null node does not matter here, since an empty item is turned away before the node is
    // looked at.
    EXPECT_FALSE(ZRAvatar::DrawAvatarPart(0, nullptr, 0, none, 0));
    EXPECT_TRUE(s.drawn.empty());
}

// Runs a human preview through standing, a hit, the return to standing and a delayed restart,
// checking frames, image numbers and times along the way.
TEST(ZRAvatar, HumanPreviewPlaysAnActionAndStandsAgain) {
    PreviewFixture f;
    AnimationConfig dress, hair, weapon;
    dress.pkg = "hum";
    dress.start = 0;
    hair.pkg = "hair";
    hair.start = 1000;
    weapon.pkg = "weapon";
    weapon.start = 2000;
    // Look 1 is the dress, 2 the hair and 3 the weapon. Init takes them as hair, dress, weapon,
    // hence the order 2, 1, 3 in the calls.
    f.services.records = {{1, dress}, {2, hair}, {3, weapon}};
    // 400 images per part is more than enough, as the highest frame reached is 128 + 18 = 146.
    for (int i = 0; i < 400; ++i) {
        f.images.shapes[{"hum", i}] = {};
        f.images.shapes[{"hair", 1000 + i}] = {};
        f.images.shapes[{"weapon", 2000 + i}] = {};
    }

    HumanPreview p;
    EXPECT_FALSE(p.Init(nullptr, 0, 0, 2, 0, 2, 1, 3, "Hit", 0));
    EXPECT_FALSE(p.Init(f.window, 0, 0, 2, 0, 2, 99, 3, "Hit", 0));  // no dress record
    // Direction 9 is outside 0 to 7, and y 20 in a window 120 high is turned into 100.
    ASSERT_TRUE(p.Init(f.window, 10, 20, 9, 0, 2, 1, 3, "Hit", 0));
    EXPECT_EQ(p.m_nDir, 0);  // directions above 7 become 0
    EXPECT_EQ(p.m_nY, 100);
    ASSERT_TRUE(p.Init(f.window, 10, 20, 2, 0, 2, 1, 3, "Hit", 0));
    EXPECT_EQ(p.m_nStartTime, 0u);  // no game scene

    // Stand, direction 2: frame index (4 + 4) x 2 = 16.
    EXPECT_EQ(p.m_nFrame, 16);
    // The second Init took down the sprites of the first, so there are three and not six.
    ASSERT_EQ(f.Sprites().size(), 3u);
    EXPECT_EQ(p.m_pDress->getLocalZOrder(), 1);
    EXPECT_EQ(p.m_pHair->getLocalZOrder(), 2);
    EXPECT_EQ(p.m_pWeapon->getLocalZOrder(), WeaponOrderTable::IsFront(16, 0) ? 3 : 0);
    // Parts are drawn dress, hair, weapon, so the last request is the weapon's: 2000 + 0 + 16.
    EXPECT_EQ(f.images.asked.back(), std::make_pair(std::string("weapon"), 2016));

    // "Hit" is entry 6: start 128, frames 3, skip 5; direction 2 starts at 16.
    p.SetAction(1000, "Hit");
    EXPECT_EQ(p.m_timing.start, 128);
    EXPECT_EQ(p.m_nFrame, 16);
    EXPECT_EQ(f.images.asked.back(), std::make_pair(std::string("weapon"), 2000 + 128 + 16));
    // The hit's frame time of 100 is added to the call time of 1000.
    EXPECT_EQ(p.m_nNextFrameTime, 1100u);
    f.images.asked.clear();
    p.Update(1099);  // not yet
    // A call one tick early must not even ask for an image.
    EXPECT_TRUE(f.images.asked.empty());
    p.Update(1100);
    EXPECT_EQ(p.m_nFrame, 17);
    p.Update(1200);
    EXPECT_EQ(p.m_nFrame, 18);
    EXPECT_EQ(f.images.asked.back(), std::make_pair(std::string("weapon"), 2000 + 128 + 18));
    // Frame 19 is no longer below 16 + 3, which ends the hit.
    p.Update(1300);  // past the last frame: standing again
    EXPECT_EQ(p.m_timing.start, 0);
    EXPECT_EQ(p.m_nFrame, 16);
    // The standing frame time of 200 is counted from the call at 1300.
    EXPECT_EQ(p.m_nNextFrameTime, 1500u);
    ASSERT_EQ(f.Sprites().size(), 3u);  // old sprites replaced, never piled up

    // A restart delay (the absolute value) plays the stored action once it has
    // passed since the start, then counts no more.
    worldtest::FakeHost scene;
    // With a game scene present, Init takes its start time from the scene's frame time instead of
    // 0.
    scene.frameTime = 2000;
    ASSERT_TRUE(p.Init(f.window, 10, 20, 2, 0, 2, 1, 3, "Hit", -500));
    EXPECT_EQ(p.m_nRestartDelay, 500);
    EXPECT_EQ(p.m_nStartTime, 2000u);  // the game tick
    // 2000 + 500 is the moment of the restart, so this call is one tick short. Standing frames may
    // advance meanwhile, but the action stays the same.
    p.Update(2499);
    EXPECT_EQ(p.m_timing.start, 0);
    p.Update(2500);
    EXPECT_EQ(p.m_timing.start, 128);
    // A delay of zero keeps Update from starting the action a second time.
    EXPECT_EQ(p.m_nRestartDelay, 0);
    EXPECT_EQ(p.m_nStartTime, 2500u);

    // Actions by name.
    const std::pair<const char*, size_t> names[] = {{"Walk", 1}, {"Run", 2},  {"Hit", 6},  {"BigHit", 9},
                                                    {"Spell", 11}, {"Struck", 13}, {"Die", 14}, {"", 0},
                                                    {"hit", 0},    {"Dance", 0}};
    // Covers the fallback as well: the empty name, the lower-case "hit" and the unknown "Dance"
    // all mean standing.
    for (const auto& [name, entry] : names) EXPECT_EQ(HumanPreview::ActionEntry(name), entry) << name;
}

// Runs a monster preview from standing through one delayed attack and back, then checks that the
// attack does not come again.
TEST(ZRAvatar, MonsterPreviewRestartsAfterItsDelay) {
    PreviewFixture f;
    for (int i = 0; i < 30; ++i) {
        f.images.shapes[{"mon", 100 + i}] = {8, 8, 2, -3, {}};
        f.images.shapes[{"mon", 200 + i}] = {8, 8, 2, -3, {}};
    }
    MonsterPreview p;
    EXPECT_FALSE(DrawMonOrNpcPreview(p, nullptr, 0, 0, 4, 10, 1.0f, "Hit", 3000));
    // A look without configuration takes the generated monster look.
    ASSERT_TRUE(DrawMonOrNpcPreview(p, f.window, 0, 0, 4, 999, 1.0f, "Hit", 3000));
    EXPECT_EQ(p.m_current.pkg, "Mon100");
    // The preview object is reused, so this call has to replace everything left by look 999.
    ASSERT_TRUE(DrawMonOrNpcPreview(p, f.window, 20, 30, 4, 10, 2.0f, "Hit", 3000));
    EXPECT_EQ(p.m_strDesc, "Bat");
    // Standing: slot record "stand" of direction 4 (start 100 + 4 x 2), at
    // offset x scale + position.
    EXPECT_EQ(f.images.asked.back(), std::make_pair(std::string("mon"), 108));
    ASSERT_NE(p.m_pSprite, nullptr);
    // Works out to (24, 84): the offset is doubled by the scale, and 90 is the window height of
    // 120 less y 30.
    EXPECT_EQ(p.m_pSprite->getPosition(), cocos2d::Vec2(2 * 2 + 20, -3 * 2 + 90));
    EXPECT_FLOAT_EQ(p.m_pSprite->getScaleX(), 2.0f);
    EXPECT_EQ(p.m_pSprite->getLocalZOrder(), 1);

    // Stands (two frames of 150 ms, again and again) until 3000 ms have passed.
    uint32_t now = 0;
    // Steps of 50 are finer than the 150 frame time, so the standing action ends and restarts many
    // times. Its start must stay 108 throughout.
    for (; now < 3000; now += 50) {
        p.Update(now);
        EXPECT_EQ(p.m_current.start, 108) << now;
    }
    p.Update(3000);
    // 200 + 4 x 3 for direction 4.
    EXPECT_EQ(p.m_current.start, 212);  // the attack slot for "Hit"
    EXPECT_EQ(p.m_nStartTime, 3000u);
    EXPECT_EQ(p.m_nRestartDelay, 0);
    // Plays its three frames once, then stands again for good.
    p.Update(3100);
    p.Update(3200);
    // Third and last attack frame, 212 + 2.
    EXPECT_EQ(f.images.asked.back(), std::make_pair(std::string("mon"), 214));
    // The counter reaches 3, the number of frames, and the preview stands again.
    p.Update(3300);
    EXPECT_EQ(p.m_current.start, 108);
    // Runs well past another 3000 ms, which would show a second attack if the delay were still
    // set.
    for (now = 3300; now < 9000; now += 50) {
        p.Update(now);
        ASSERT_EQ(p.m_current.start, 108) << now;
    }
    // Every redraw removed the sprite before it, so one is left after all those frames.
    EXPECT_EQ(f.Sprites().size(), 1u);

    const std::pair<const char*, int32_t> names[] = {{"Walk", 1702010},  {"Run", 1702012},    {"Hit", 1702013},
                                                     {"BigHit", 1702015}, {"Spell", 1702016}, {"Struck", 1702031},
                                                     {"Die", 1702032},    {"", 0},             {"Fly", 0}};
    for (const auto& [name, id] : names) EXPECT_EQ(MonsterPreview::ActionMessage(name), id) << name;
}

// A window released while its previews live on (a log-out releases every
// script window, a guild's previews stay): the next frames draw nothing.
TEST(ZRAvatar, PreviewsOutliveTheirWindowObject) {
    // The fixture supplies only services, images and configuration here; its own window is not
    // used by the previews.
    PreviewFixture f;
    for (int i = 0; i < 30; ++i) f.images.shapes[{"mon", 100 + i}] = {8, 8, 2, -3, {}};
    AnimationConfig dress;
    dress.pkg = "hum";
    f.services.records = {{1, dress}};
    for (int i = 0; i < 400; ++i) f.images.shapes[{"hum", i}] = {};
    MonsterPreview monster;
    HumanPreview human;
    EffectPreview effect;
    {
        // The component is never retained, so draining this inner pool at the end of the block is
        // what frees it.
        cocos2d::AutoreleasePool frame;
        fairygui::GComponent* gone = fairygui::GComponent::create();
        gone->setSize(100, 120);
        ASSERT_TRUE(DrawMonOrNpcPreview(monster, gone, 20, 30, 4, 10, 1.0f, "Hit", 3000));
        // Hair and weapon look 0 have no record, so the human consists of the dress alone.
        ASSERT_TRUE(human.Init(gone, 10, 20, 2, 0, 0, 1, 0, "Hit", 0));
        effect.m_pComponent = gone;
        // Makes sure a sprite existed before the window went, or the null checks at the end would
        // prove nothing.
        ASSERT_NE(monster.m_pSprite, nullptr);
    }  // the window object is freed
    EXPECT_EQ(monster.m_pComponent.ptr(), nullptr);
    // Runs past 3000, when the monster's stored action would have started. Update returns early
    // without the window and leaves the previews as they are.
    for (uint32_t now = 0; now <= 3300; now += 50) {
        monster.Update(now);
        human.Update(now);
        effect.Update(now);
    }
    // Draw drops the old sprites before it looks for the window, so calling it directly gives up
    // those still held.
    monster.Draw(4000);
    human.Draw(4000);
    EXPECT_EQ(monster.m_pSprite, nullptr);
    EXPECT_EQ(human.m_pDress, nullptr);
}

// A human preview (dress, hair, weapon as solid quads) against a frame of bare
// quads: standing facing up (frame 0) the weapon is behind the body, facing
// up-right (frame 8) in front of it.
TEST(ZRAvatar, HumanPreviewPixelsMatchBareQuads) {
    // The frame is a little larger than the 100 x 120 window, so the whole figure fits.
    zrtest::OffscreenGL gl(128, 128);
    // Machines without a usable GL context skip this test rather than fail it.
    if (!gl.ready()) GTEST_SKIP() << "no offscreen GL";
    const cocos2d::Color4B red(220, 30, 30, 255), green(30, 200, 60, 255), blue(40, 60, 230, 255);
    struct Case {
        int32_t direction;
        int32_t frame;  // (4 + 4) x direction
        // Decides only where the blue quad falls in the reference frame; the preview has to reach
        // the same order through its own table.
        bool weaponFront;
    } cases[] = {{0, 0, false}, {1, 8, true}};
    for (const Case& c : cases) {
        PreviewFixture f;
        AnimationConfig dress, hair, weapon;
        dress.pkg = "hum";
        hair.pkg = "hair";
        weapon.pkg = "weapon";
        f.services.records = {{1, dress}, {2, hair}, {3, weapon}};
        // The dress covers x 30 to 70 and y 50 to 110, the weapon x 60 to 70 and y 45 to 115. They
        // overlap, so a wrong depth changes pixels.
        f.images.shapes[{"hum", c.frame}] = {40, 60, -20, 50, red};
        f.images.shapes[{"hair", c.frame}] = {20, 16, -10, 60, green};
        f.images.shapes[{"weapon", c.frame}] = {10, 70, 10, 55, blue};
        HumanPreview p;
        // y 60 in a window of height 120 gives 60 again. The empty action and zero delay keep the
        // figure standing.
        ASSERT_TRUE(p.Init(f.window, 50, 60, c.direction, 0, 2, 1, 3, "", 0));  // node point (50, 60)
        EXPECT_EQ(p.m_nFrame, c.frame);
        cocos2d::Node* node = f.window->displayObject();
        const cocos2d::Vec2 saved = node->getPosition();
        // The window's node is anchored at its top-left corner: put that corner
        // at the top of a frame as high as the window.
        node->setPosition(cocos2d::Vec2(0.0f, 120.0f));
        const zrtest::PixelImage got = gl.renderNode(node);
        // Restored so that the window is left as it was found.
        node->setPosition(saved);

        const zrtest::PixelImage want = gl.render([&](cocos2d::Renderer* r) {
            // Top-left anchored at (50 + ox, 60 + oy), drawn in z order.
            auto quad = [&](int ox, int oy, int w, int h, cocos2d::Color4B colour) {
                // y1 is the top edge and the quad runs down from it: the dress has its top at 60 +
                // 50 = 110 and its bottom at 50.
                const float x0 = 50.0f + ox, y1 = 60.0f + oy;
                const cocos2d::Vec2 corners[4] = {{x0, y1 - h}, {x0 + w, y1 - h}, {x0 + w, y1}, {x0, y1}};
                r->drawSolidQuad(corners, colour);
            };
            // Quads drawn later cover earlier ones, so the weapon goes first when it is behind and
            // last when it is in front.
            if (!c.weaponFront) quad(10, 55, 10, 70, blue);
            quad(-20, 50, 40, 60, red);
            quad(-10, 60, 20, 16, green);
            if (c.weaponFront) quad(10, 55, 10, 70, blue);
        });
        // Pixels are compared with a tolerance, but not one may fall outside it.
        int differing = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                if (!zrtest::PixelImage::near(got.colourAt(x, y), want.colourAt(x, y))) ++differing;
        EXPECT_EQ(differing, 0) << "direction " << c.direction;
        // Two blank frames would match as well, so some hair colour must really be in the picture.
        EXPECT_GT(got.countOf(green), 0u);
    }
}

// A fake effect source records the start call and serves one frame that the test changes between
// updates.
TEST(ZRAvatar, EffectPreviewStartsAfterItsDelayAndFollowsThePlayer) {
    struct Source : IEffectPreviewSource {
        std::vector<std::tuple<uint32_t, int32_t, int32_t, float, float, float, float, std::string>> plays;
        int32_t playId = 7;
        bool exists = true;
        EffectPreviewFrame frame;
        Source() { EffectPreview::SetSource(this); }
        ~Source() override { EffectPreview::SetSource(nullptr); }
        int32_t PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y, float dx, float dy,
                                const std::string& stage) override {
            plays.emplace_back(now, id, level, x, y, dx, dy, stage);
            return playId;
        }
        bool FindPlayerFrame(int32_t id, uint32_t, EffectPreviewFrame& out) override {
            // Answers only for the play id it handed out, and clearing exists imitates a player
            // that has ended.
            if (!exists || id != playId) return false;
            out = frame;
            return true;
        }
    };
    PreviewFixture f;
    Source source;
    f.images.shapes[{"fx", 0}] = {8, 8, 2, -4, {}};
    f.images.shapes[{"fx", 1}] = {8, 8, 1, 1, {}};
    EffectPreview p;
    // This preview has no setup call, so the fields are filled in directly. The start time stays 0
    // and the delay counts from there.
    p.m_pComponent = f.window;
    p.m_nEffectId = 12;
    p.m_nLevel = 3;
    p.m_fStartX = 5;
    p.m_fStartY = 6;
    p.m_fDestX = 50;
    p.m_fDestY = 60;
    p.m_strStage = "Fly";
    p.m_nStartDelay = 200;
    p.m_fScale = 0.5f;
    // The frame has to carry play id 7, the one PlayByStageName returns, or Update would ignore
    // it. The player stands at (30, 40).
    source.frame = {false, 7, f.images.Get("fx", 0), 30, 40};

    p.Update(199);
    EXPECT_TRUE(source.plays.empty());
    EXPECT_TRUE(f.Sprites().empty());
    // Starting and drawing happen in the same call, so the sprite is there without a further
    // update.
    p.Update(200);
    ASSERT_EQ(source.plays.size(), 1u);
    EXPECT_EQ(source.plays[0], std::make_tuple(200u, 12, 3, 5.0f, 6.0f, 50.0f, 60.0f, std::string("Fly")));
    EXPECT_EQ(p.m_nStartDelay, 0);
    EXPECT_EQ(p.m_nStartTime, 200u);
    ASSERT_NE(p.m_pSprite, nullptr);
    // Comes to (31, 38): the offset (2, -4) is halved and added to the player's position.
    EXPECT_EQ(p.m_pSprite->getPosition(), cocos2d::Vec2(2 * 0.5f + 30, -4 * 0.5f + 40));
    EXPECT_EQ(p.m_pSprite->getLocalZOrder(), 10);
    EXPECT_EQ(p.m_pSprite->getBlendFunc(), (cocos2d::BlendFunc{0x0307, 1}));
    EXPECT_FLOAT_EQ(p.m_pSprite->getScaleX(), 0.5f);
    EXPECT_EQ(p.m_pSprite->getAnchorPoint(), cocos2d::Vec2(0, 1));
    cocos2d::Sprite* first = p.m_pSprite;

    p.Update(210);  // same image: the sprite stays
    // The same pointer shows that the sprite was kept and not rebuilt.
    EXPECT_EQ(p.m_pSprite, first);
    source.frame.image = f.images.Get("fx", 1);
    p.Update(220);  // a new image replaces it
    ASSERT_EQ(f.Sprites().size(), 1u);
    EXPECT_EQ(p.m_pSprite->getPosition(), cocos2d::Vec2(0.5f + 30, 0.5f + 40));
    source.frame.finished = true;
    // A different image is offered as well, so only the finished flag can be what stops the
    // change.
    source.frame.image = f.images.Get("fx", 0);
    p.Update(230);  // a finished player changes nothing
    EXPECT_EQ(p.m_pSprite->getPosition(), cocos2d::Vec2(0.5f + 30, 0.5f + 40));
    source.exists = false;
    p.Update(240);  // the player is gone: sprite and play id cleared
    EXPECT_EQ(p.m_pSprite, nullptr);
    EXPECT_EQ(p.m_nPlayId, 0);
    EXPECT_TRUE(f.Sprites().empty());
    // The delay was zeroed at the first start, so time passing does not start the effect again.
    p.Update(500);
    EXPECT_EQ(source.plays.size(), 1u);  // played once only

    // A stage that does not play (id 0) shows nothing.
    EffectPreview q;
    q.m_pComponent = f.window;
    q.m_nStartDelay = 1;
    source.playId = 0;
    source.exists = true;
    // Due at once, since 10 is past 0 + 1. The play id that comes back is 0, and Update stops
    // there without asking for a frame.
    q.Update(10);
    EXPECT_EQ(q.m_nPlayId, 0);
    EXPECT_EQ(q.m_pSprite, nullptr);
}

}  // namespace ZRAvatar_test
