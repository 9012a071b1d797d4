/*
 * Checks what is drawn over and around an actor (health text and bar, camp label, chat bubble,
 * floating numbers, ornaments, markers, status effects, body tint) by calling the draw methods
 * directly and reading back the resulting nodes, labels and slots. Services answers the overhead's
 * questions from plain fields and records chat lines, while the fixture supplies temporary fonts
 * and images, the options and two parent nodes. Time comes from arguments, stub fields or manual
 * action updates, so a test steps it by hand. Several stubs register themselves globally while
 * they live, so they have to outlive the calls that use them.
 */
#include "world/ZRActorOverhead.h"
#include "world/ActorEffectsFake.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "engine/CCAction.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCConfiguration.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "res/ResTestSupport.h"
#include "res/ZRImagePkg.h"
#include "res/ZRSpritePlacement.h"
#include "testing/BitmapFontWriter.h"
#include "testing/LogCapture.h"
#include "world/WorldTestHost.h"
#include "world/ZRATMonster.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"

namespace ZRActorOverhead_test {

namespace {

using cocos2d::Color4B;

const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Concrete actor with an empty look and body, so the tests reach the base class's overhead code
// with nothing else drawn. The kind defaults to human; the body-frame test passes 2 for a monster.
struct Actor : ZRActorObject {
    explicit Actor(int32_t kind = kKindHuman) : ZRActorObject(kind) {}
    void LoadLook() override {}
    void DrawBody(uint32_t, cocos2d::Node*, cocos2d::Node*, int32_t, int32_t, bool, bool) override {}
};

// Keeps the answers as plain fields so that a test can change them between two draws. The
// constructor puts this object in place of the registered service and the destructor leaves none,
// so with two instances alive the last one built answers.
struct Services : IOverheadServices {
    std::map<uint32_t, std::pair<std::string, uint8_t>> camps;
    struct Line {
        std::string text;
        Color4B colour, background;
    };
    std::vector<Line> chat;
    bool damageLog = false;
    bool showAll = false;
    double seconds = 0;
    cocos2d::Node* numbers = nullptr;
    Services() { SetOverheadServices(this); }
    ~Services() override { SetOverheadServices(nullptr); }
    bool FindCamp(uint32_t id, std::string& name, uint8_t& colour) override {
        // Both out-parameters are written only when the id is found; on false the caller's name
        // and colour keep what they held.
        auto it = camps.find(id);
        if (it == camps.end()) return false;
        name = it->second.first;
        colour = it->second.second;
        return true;
    }
    void GetStatusEffectIds(uint16_t, uint16_t, std::vector<int32_t>&) override {}
    void AddChatMessage(const std::string& text, const Color4B& colour, const Color4B& background) override {
        chat.push_back({text, colour, background});
    }
    bool IsDamageLogOn() override { return damageLog; }
    bool IsShowAllHealth() override { return showAll; }
    int32_t GetWornWeaponLook() override { return 0; }
    double GetTotalSceneSeconds() override { return seconds; }
    void GetChatTextRuns(const std::string& markup, std::vector<std::string>& runs) override {
        // Markup "<img>" stands for an element that is not text.
        std::string rest = markup;
        // Each pass pushes the text before a marker, even when it is empty, then drops that text
        // and the marker's 5 characters: "hi<img> you" gives "hi" and leaves " you" for the final
        // push.
        for (size_t at; (at = rest.find("<img>")) != std::string::npos;) {
            runs.push_back(rest.substr(0, at));
            rest = rest.substr(at + 5);
        }
        runs.push_back(rest);
    }
    cocos2d::Node* GetFloatingNumberNode() override { return numbers; }
};

// Four bytes per pixel, all 200. The return type has to stay void because ASSERT_TRUE returns from
// the function; a failure therefore ends only this helper, and SetUp goes on with its next step.
void WritePng(const std::string& path, int w, int h) {
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 200);
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), w, h));
    ASSERT_TRUE(image.saveToFile(path));
}

// Resource pools with fonts and bar images under a temp resource root; every
// option the overhead reads present.
class OverheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = f.dir.mkdir("res");
        f.dir.mkdir("res/Font/PC");
        f.dir.mkdir("res/Image/Bar");
        f.dir.mkdir("res/Image/Attack");
        zrtest::FntDescription font;
        // Only '1' and '-' get a glyph. The checks read a label's string and not its pixels, so
        // "-12" can be tested without a '2'.
        font.glyphs = {{U'1', 0, 0, 6, 10, 0, 0, 7, 0}, {U'-', 8, 0, 6, 10, 0, 0, 7, 0}};
        for (const char* name : {"Number", "NumberRed"}) {
            // The glyph table is shared, but the page name follows the font's name, so each font
            // points at its own image.
            font.pages = {std::string(name) + "_0.png"};
            zrtest::WriteBitmapFont(root + "/Font/PC", std::string(name) + ".fnt", font, cocos2d::Color4B::WHITE);
        }
        for (const char* bar : {"bg", "red", "green", "blue", "mp"})
            WritePng(root + "/Image/Bar/blood_bar_" + std::string(bar) + ".png", 40, 4);
        WritePng(root + "/Image/Attack/Attack_blast.png", 8, 8);
        WritePng(root + "/Image/Attack/Attack_cut.png", 8, 8);
        // Taken before the temp root is added, since TearDown restores exactly this list. The true
        // in the next call puts the root in front, so its images are found before others of the
        // same name.
        saved = cocos2d::FileUtils::getInstance()->getSearchPaths();
        cocos2d::FileUtils::getInstance()->addSearchPath(root + "/", true);
        f.settings.m_strFontPath = kCjkFont;
        ZRActorObject::SetServices(&f.res, nullptr, &f.settings);
        ValueSystem& v = f.io.m_valueSystem;
        for (const char* option :
             {"CXX-基础-显示阵营", "CXX-基础-百分比显示血值", "CXX-基础-以万、亿显示血值", "CXX-RAIN-显示切割飘血",
              "CXX-RAIN-显示红字飘血", "CXX-提示-角色标记显示", "CXX-RAIN-隐藏顶戴花翎", "CXX-基础-隐藏其他效果",
              "CXX-基础-隐藏尸体"})
            v.SetBool(option, false);
        // The general switch for floating numbers is on, while the switches for cut and red
        // numbers above stay off until a test sets them.
        v.SetBool("CXX-基础-显示飘血", true);
        v.SetInt("CXX-提示-角色范围", 5);
        numbers = cocos2d::Node::create();
        // create returns an autoreleased node; this retain keeps it for the whole test and is
        // matched by the release in TearDown.
        numbers->retain();
        numbers->onEnter();  // a layer on screen: its children's actions run
        services.numbers = numbers;
        parent = cocos2d::Node::create();
        parent->retain();
    }
    // The actions are run out first, while the layer and the pools still exist: 25 steps of 0.1 s
    // make 2.5 s, past the 2 s run. The layer is emptied before the pools recall their numbers,
    // and the actors' services are unhooked before f, which holds them, is destroyed.
    void TearDown() override {
        g_pLocalPlayer = nullptr;
        // Pictures and numbers finish their 2 s run and let themselves go.
        for (int i = 0; i < 25; ++i) cocos2d::Director::getInstance()->getActionManager()->update(0.1f);
        numbers->onExit();
        numbers->removeAllChildren();
        f.res.m_pools.RecallFloatingNumbers();
        parent->release();
        numbers->release();
        ZRActorObject::SetServices(nullptr, nullptr, nullptr);
        cocos2d::FileUtils::getInstance()->setSearchPaths(saved);
    }
    ValueSystem& values() { return f.io.m_valueSystem; }

    // Declared first so that it is in place before the other members are built and SetUp creates
    // nodes. Members die in reverse order, so it is drained after the rest of the fixture is gone.
    cocos2d::AutoreleasePool pool;
    restest::Fixture f;
    Services services;
    worldtest::FakeHost host;
    std::string root;
    std::vector<std::string> saved;
    cocos2d::Node* numbers = nullptr;
    cocos2d::Node* parent = nullptr;
};

}  // namespace

TEST(ZRActorOverheadText, BigNumbersPatternsArrowsAndFlashColours) {
    // Values below 10000 and the negative one keep their digits. From 10000 on the value is
    // rounded half up to whole units, so 14999 gives 1 and 15000 gives 2. The unit is picked
    // before the rounding, which is why 99999999 reads 10000万 and not 1亿.
    struct Big {
        int64_t value;
        bool latin;
        const char* text;
    } const bigs[] = {{0, false, "0"},          {9999, false, "9999"},      {10000, false, "1万"},
                      {14999, true, "1W"},      {15000, false, "2万"},      {15000, true, "2W"},
                      {99999999, false, "10000万"}, {100000000, true, "1Y"}, {150000000, false, "2亿"},
                      {149999999, false, "1亿"}, {-20000, false, "-20000"}};
    for (const Big& b : bigs) EXPECT_EQ(FormatBigNumber(b.value, b.latin), b.text) << b.value;

    // Numbered and automatic fields cannot be mixed, so "{0} at {}" comes back whole, as do stray
    // braces and references past the values. Surplus values are ignored, a doubled brace gives one
    // literal brace, and a numbered field may be repeated.
    struct Pattern {
        const char* pattern;
        std::vector<std::string> values;
        const char* text;
    } const patterns[] = {
        {"{}({})", {"Wolf", "Ann"}, "Wolf(Ann)"},
        {"[{}] {},{} {}", {"Boss", "3", "4", "↑"}, "[Boss] 3,4 ↑"},
        {"{{{}}}", {"x"}, "{x}"},
        {"extra {}", {"a", "b"}, "extra a"},
        {"{0} at {}", {"a", "b"}, "{0} at {}"},  // malformed: shown as it stands
        {"[提示]：发现{0}(坐标{1},{2}，方向{3})", {"Orc", "3", "4", "↑"}, "[提示]：发现Orc(坐标3,4，方向↑)"},
        {"{1}-{0}-{1}", {"a", "b"}, "b-a-b"},
        {"{2}", {"a", "b"}, "{2}"},  // no such value
        {"{} {} {}", {"a"}, "{} {} {}"},        // too few values
        {"half {", {"a"}, "half {"},
        {"close } only", {}, "close } only"},
    };
    for (const Pattern& p : patterns) EXPECT_EQ(FormatPattern(p.pattern, p.values), p.text) << p.pattern;

    // The rows show that only the signs count and not the distances: (-4, 2) is a plain diagonal.
    // A positive dy points up, and two zeros give a dot.
    struct Arrow {
        int32_t dx, dy;
        const char* arrow;
    } const arrows[] = {{0, 0, "·"},  {0, 3, "↑"},  {0, -1, "↓"}, {-2, 0, "←"}, {5, 0, "→"},
                        {1, 1, "↗"}, {-1, -1, "↙"}, {-4, 2, "↖"}, {3, -7, "↘"}};
    for (const Arrow& a : arrows) EXPECT_STREQ(DirectionArrow(a.dx, a.dy), a.arrow) << a.dx << "," << a.dy;

    Services services;
    // Only the switch value 1 flashes; 0 and 2 give 255. Fractions of a second are dropped, and
    // the rows fit a cycle of seven steps: 7.2 s falls on step 0 and gives 9 just as 0.0 does,
    // while 10.0 s falls on step 3 and gives 58.
    struct Flash {
        int32_t on;
        double seconds;
        uint8_t index;
    } const flashes[] = {{0, 3.0, 255}, {2, 3.0, 255}, {1, 0.0, 9},   {1, 0.99, 9},
                         {1, 1.0, 31}, {1, 6.5, 70},  {1, 7.2, 9},   {1, 10.0, 58}};
    for (const Flash& fl : flashes) {
        services.seconds = fl.seconds;
        EXPECT_EQ(FlashColorIndex(fl.on), fl.index) << fl.on << " " << fl.seconds;
    }
}

TEST_F(OverheadTest, HealthTextFollowsTheOptions) {
    // Mana joins the health only when both the actor's m_byValue22 and the argument are set: 50 +
    // 30 reads 80/200, while either one alone leaves 50/200. short_number selects W and Y, the
    // option selects 万 and 亿, and the two halves are shortened separately.
    struct Row {
        bool percent, units;
        uint8_t shortSwitch, withMp;
        int64_t hp, max, mp;
        bool extra;
        const char* text;
    } const rows[] = {
        {true, false, 0, 0, 50, 200, 0, false, "25.00%"},
        {true, false, 0, 0, 5, 0, 0, false, "100.00%"},  // no maximum: full, not "inf%"
        {false, false, 0, 0, 50, 200, 0, false, "50/200"},
        {false, false, 1, 0, 15000, 150000000, 0, false, "2W/2Y"},
        {false, true, 0, 0, 15000, 150000000, 0, false, "2万/2亿"},
        {false, false, 0, 1, 50, 200, 30, true, "80/200"},
        {false, false, 0, 1, 50, 200, 30, false, "50/200"},
        {false, false, 0, 0, 50, 200, 30, true, "50/200"},
    };
    for (const Row& row : rows) {
        values().SetBool("CXX-基础-百分比显示血值", row.percent);
        values().SetBool("CXX-基础-以万、亿显示血值", row.units);
        f.settings.m_setupJson.ui_main.short_number = row.shortSwitch;
        Actor a;
        a.m_Feature.m_byValue22 = row.withMp;
        a.m_Ability.m_nHP = row.hp;
        a.m_Ability.m_nMaxHP = row.max;
        a.m_Ability.m_nMP = row.mp;
        EXPECT_EQ(a.FormatHealthText(row.extra), row.text) << row.text;
    }
}

TEST_F(OverheadTest, HealthBarPercentAndPlace) {
    // This offset is added to the y given to the draw, which makes the 200 + 12 = 212 checked
    // below.
    f.settings.m_setupJson.scene.y_hp_bar = 12.0f;
    // The bar needs a living actor with health above zero. The percentage is hp over max, so 50 of
    // 200 gives 25. It is capped, so 300 of 200 stays at 100, and a maximum of 0 counts as full.
    struct Row {
        uint8_t dead;
        int64_t hp, max;
        bool shown;
        float percent;
    } const rows[] = {{0, 0, 100, false, 0},   {0, 5, 0, true, 100}, {0, 50, 200, true, 25},
                      {0, 300, 200, true, 100}, {1, 50, 100, false, 0}, {0, -4, 100, false, 0}};
    for (const Row& row : rows) {
        Actor a;
        a.m_bDead = row.dead;
        a.m_Ability.m_nHP = row.hp;
        a.m_Ability.m_nMaxHP = row.max;
        a.DrawOverhead(0, parent, nullptr, 100, 200);
        // The bar object exists even for rows where nothing is to be seen. Shown means attached to
        // parent, so that is what the rows compare.
        ASSERT_NE(a.m_pHpBar, nullptr);
        EXPECT_EQ(a.m_pHpBar->getParent() == parent, row.shown) << row.hp << "/" << row.max;
        EXPECT_EQ(a.m_pHpBarBack->getParent() == parent, row.shown);
        if (!row.shown) continue;
        EXPECT_FLOAT_EQ(a.m_pHpBar->getPercent(), row.percent);
        EXPECT_EQ(a.m_pHpBarBack->getLocalZOrder(), 0x100000);
        // The bar's order is checked against its own tag and not against a number, so the two have
        // to change together; the background has a fixed order.
        EXPECT_EQ(a.m_pHpBar->getLocalZOrder(), a.m_pHpBar->getTag());
        EXPECT_FLOAT_EQ(a.m_pHpBar->getPosition().y, 212.0f);
        EXPECT_FLOAT_EQ(a.m_pHpBar->getPosition().x, 100.0f);
        // Dying takes the bar off again.
        a.m_bDead = 1;
        a.DrawOverhead(0, parent, nullptr, 100, 200);
        EXPECT_EQ(a.m_pHpBar->getParent(), nullptr);
    }
}

TEST_F(OverheadTest, CampLabelAndChatBubble) {
    // SetUp leaves the camp label switched off, so without this line no label would appear.
    values().SetBool("CXX-基础-显示阵营", true);
    services.camps[7] = {"Red", 249};
    Actor a;
    a.m_strName = "Ann";
    a.m_nCampId = 7;
    a.DrawOverhead(0, parent, nullptr, 50, 60);
    ASSERT_NE(a.m_pCampLabel, nullptr);
    EXPECT_EQ(a.m_pCampLabel->getString(), "Red");
    EXPECT_EQ(a.m_pCampLabel->getParent(), parent);
    EXPECT_EQ(a.m_pCampLabel->getLocalZOrder(), 3);
    // Sixteen below the y given to the draw: 60 - 16 = 44.
    EXPECT_FLOAT_EQ(a.m_pCampLabel->getPosition().y, 44.0f);
    const Color4B camp = ZRColor::PaletteToColor4B(249);
    EXPECT_EQ(a.m_pCampLabel->getTextColor().r, camp.r);
    EXPECT_EQ(a.m_pCampLabel->getTextColor().g, camp.g);
    // A camp id the table does not know: the label goes back to the pool.
    const size_t pooled = f.res.m_pools.m_nameLabels.size();
    // FindCamp returns false for 8, so the draw has to give back the label it took for camp 7. The
    // pointer is cleared along with that, because a label in the pool may be handed to another
    // actor.
    a.m_nCampId = 8;
    a.DrawOverhead(0, parent, nullptr, 50, 60);
    EXPECT_EQ(a.m_pCampLabel, nullptr);
    EXPECT_EQ(f.res.m_pools.m_nameLabels.size(), pooled + 1);

    // The bubble: text runs only, character 31 as a blank, 5000 ms.
    a.SetChatText(1000, "hi\37there<img> you", 0);
    EXPECT_EQ(a.m_strChatText, "hi there you");
    // The bubble was set at 1000, so at 6000 exactly 5000 ms have passed and it still shows; at
    // 6001 it is gone. The rows have to stay in rising order, because expiry clears the text and
    // its start time.
    struct Row {
        uint32_t now;
        bool shown;
    } const rows[] = {{1000, true}, {6000, true}, {6001, false}, {7000, false}};
    for (const Row& row : rows) {
        a.DrawOverhead(row.now, parent, nullptr, 50, 60);
        EXPECT_EQ(a.m_pChatLabel != nullptr, row.shown) << row.now;
        if (!a.m_pChatLabel) continue;
        // The name and colon are added for the label only; m_strChatText holds the bare text. The
        // label sits 50 above the given y, hence 110.
        EXPECT_EQ(a.m_pChatLabel->getString(), "Ann:hi there you");
        EXPECT_EQ(a.m_pChatLabel->getLocalZOrder(), 0x500001);
        EXPECT_FLOAT_EQ(a.m_pChatLabel->getPosition().y, 110.0f);
        EXPECT_FLOAT_EQ(a.m_pChatLabel->getDimensions().width, 210.0f);
        EXPECT_EQ(a.m_pChatLabel->getHorizontalAlignment(), cocos2d::TextHAlignment::CENTER);
        EXPECT_EQ(a.m_pChatLabel->getTextColor().r, 255);  // colour 0 is white
    }
    EXPECT_TRUE(a.m_strChatText.empty());
    EXPECT_EQ(a.m_nChatTime, 0u);
    // Removal returns camp and chat labels and detaches bar and name.
    a.SetChatText(8000, "again", 3);
    a.m_nCampId = 7;
    // Health above zero makes the bar appear in the next draw, so finding it without a parent
    // after RemoveOverhead proves that it was detached.
    a.m_Ability.m_nHP = a.m_Ability.m_nMaxHP = 10;
    a.DrawOverhead(8000, parent, nullptr, 50, 60);
    ASSERT_NE(a.m_pChatLabel, nullptr);
    a.RemoveOverhead();
    EXPECT_EQ(a.m_pChatLabel, nullptr);
    EXPECT_EQ(a.m_pCampLabel, nullptr);
    EXPECT_EQ(a.m_pHpBar->getParent(), nullptr);
    // Unlike the pooled camp and chat labels, the name label stays with the actor after removal,
    // as the bar does.
    EXPECT_NE(a.m_pNameLabel, nullptr);
}

TEST_F(OverheadTest, FloatingNumbersStackShowAndStayCapped) {
    Actor a;
    a.m_strName = "Wolf";
    a.m_nScreenX = 300;
    a.m_nScreenY = 400;
    uint64_t attacker = 5;
    // Numbers of one actor and kind share a name built from the actor's name, the kind and "num",
    // so this finds one of them and not a particular hit.
    auto number = [&]() -> cocos2d::Label* {
        return dynamic_cast<cocos2d::Label*>(numbers->getChildByName("Wolf1num"));
    };
    // Three blasts within 200 ms stack +0, +10, +20; after 300 ms back to +0.
    const struct {
        uint32_t now;
        float y;
    } hits[] = {{1000, 430}, {1100, 440}, {1190, 450}, {1490, 430}};
    for (const auto& hit : hits) {
        host.frameTime = hit.now;
        ShowFloatingDamage(&a, -12, attacker, 1, 0);
        cocos2d::Label* label = nullptr;
        // Labels of earlier hits are still on the layer under the same name, so the height is
        // needed to pick out the current one.
        for (cocos2d::Node* child : numbers->getChildren())
            if (child->getName() == "Wolf1num" && child->getPosition().y == hit.y) label = dynamic_cast<cocos2d::Label*>(child);
        ASSERT_NE(label, nullptr) << hit.now;
        EXPECT_EQ(label->getString(), "-12");
        EXPECT_FLOAT_EQ(label->getPosition().x, 330.0f);
        EXPECT_EQ(label->getLocalZOrder(), 0x100000);
    }
    ASSERT_NE(number(), nullptr);
    // The blast picture: one per actor and kind, the older one replaced.
    size_t pictures = 0;
    for (cocos2d::Node* child : numbers->getChildren()) pictures += child->getName() == "Wolf1pic" ? 1 : 0;
    EXPECT_EQ(pictures, 1u);

    // A number at another x within 200 ms keeps the stack.
    host.frameTime = 1500;
    ShowFloatingDamage(&a, -1, attacker, 1, 0);
    // 1500 is 10 ms after the hit at 1490, so the stack goes from 0 to 10. The following hit at x
    // 310 neither raises nor clears it and only becomes the new last x.
    EXPECT_EQ(a.m_nNumberStack, 10);
    host.frameTime = 1550;
    a.m_nScreenX = 310;
    ShowFloatingDamage(&a, -1, attacker, 1, 0);
    EXPECT_EQ(a.m_nNumberStack, 10);
    EXPECT_EQ(a.m_nLastNumberX, 310);

    // Counting children is reliable here because no actions are updated before TearDown, so no
    // picture or number leaves the layer by running out.
    const size_t before = numbers->getChildrenCount();
    // Heals, hits on others with the options off, and a full layer show nothing.
    ShowFloatingDamage(&a, 40, attacker, 1, 0);
    ShowFloatingDamage(&a, -40, attacker, 2, 0);  // cut option off: neither picture nor number
    ShowFloatingDamage(&a, -40, attacker, 0, 0);  // red-number option off
    EXPECT_EQ(numbers->getChildrenCount(), before);
    values().SetBool("CXX-RAIN-显示切割飘血", true);
    ShowFloatingDamage(&a, -40, attacker, 2, 0);
    // This is the first cut picture for the actor, so it replaces none and both new children
    // count.
    EXPECT_EQ(numbers->getChildrenCount(), before + 2);  // picture and number
    values().SetBool("CXX-RAIN-显示红字飘血", true);
    ShowFloatingDamage(&a, -40, attacker, 0, 0);
    // Kind 0 brings no picture, so only the number is added.
    EXPECT_EQ(numbers->getChildrenCount(), before + 3);

    // The player's own numbers come from the red pool.
    g_pLocalPlayer = &a;
    const size_t red = f.res.m_pools.m_activeRedNumbers.size();
    ShowFloatingDamage(&a, -3, attacker, 0, 0);
    EXPECT_EQ(f.res.m_pools.m_activeRedNumbers.size(), red + 1);
    // Cleared again so that the log and limit checks below run with an actor that is not the local
    // player.
    g_pLocalPlayer = nullptr;

    // The damage log line.
    services.damageLog = true;
    // The log line is stamped with the server time; the stacking above ran on the frame time,
    // which is a separate clock of the fake host.
    host.serverTime = 4242;
    ShowFloatingDamage(&a, -9, attacker, 1, 0);
    ASSERT_FALSE(services.chat.empty());
    EXPECT_EQ(services.chat.back().text, "[4242] [伤害来源GUID:5] [名字:Wolf 飘血值:-9 飘血类型：1]");
    EXPECT_EQ(services.chat.back().background.r, 220);

    // Past 2000 items on the layer nothing more is added.
    services.damageLog = false;
    while (numbers->getChildrenCount() <= 2000) numbers->addChild(cocos2d::Node::create());
    const size_t full = numbers->getChildrenCount();
    ShowFloatingDamage(&a, -3, attacker, 1, 0);
    EXPECT_EQ(numbers->getChildrenCount(), full);
}

// The damage layer is the only owner of a blast picture: one still up when
// the map layer empties it (its exit) goes with it, one that has faded out
// takes itself off.
TEST_F(OverheadTest, DamagePicturesGoWithTheLayerThatShowsThem) {
    Actor a;
    a.m_strName = "Wolf";
    uint64_t attacker = 5;
    cocos2d::Node* picture = nullptr;
    {
        // The inner pool plays the part of one frame. Leaving the block drops the references still
        // waiting in the pool, so the counts below contain real owners only. The test's own retain
        // keeps the pointer usable after the layer lets go.
        cocos2d::AutoreleasePool frame;
        ShowFloatingDamage(&a, -12, attacker, 1, 0);
        picture = numbers->getChildByName("Wolf1pic");
        ASSERT_NE(picture, nullptr);
        picture->retain();
    }
    EXPECT_EQ(picture->getReferenceCount(), 2u);  // the layer's and the test's
    numbers->removeAllChildren();                 // what the map layer's exit does
    EXPECT_EQ(picture->getReferenceCount(), 1u);
    picture->release();
    {
        // No retain this time: once this pool drains, the picture lives on through the layer until
        // its actions have run for 25 * 0.1 = 2.5 s and it removes itself.
        cocos2d::AutoreleasePool frame;
        ShowFloatingDamage(&a, -12, attacker, 1, 0);
    }
    ASSERT_NE(numbers->getChildByName("Wolf1pic"), nullptr);
    cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
    for (int i = 0; i < 25; ++i) actions->update(0.1f);
    EXPECT_EQ(numbers->getChildByName("Wolf1pic"), nullptr);
}

TEST_F(OverheadTest, MarkedActorsAreAnnouncedOncePerStayInRange) {
    values().SetBool("CXX-提示-角色标记显示", true);
    // The list is matched against the name together with the owner, so an owned monster has to be
    // listed as Boss(Ann), while an actor without an owner goes by its bare name.
    f.settings.m_hangUp.tips_actor = {"Boss(Ann)", "Orc"};
    f.settings.m_setupJson.ui_main.tips_format_actor = "{} at {},{} {}";
    f.settings.m_setupJson.ui_main.tips_actor_font_color = 255;
    Actor player;
    player.m_nCellX = 10;
    player.m_nCellY = 10;
    g_pLocalPlayer = &player;
    ZRATMonster boss(nullptr);
    boss.m_strName = "Boss";
    boss.m_strOwnerName = "Ann";
    boss.m_nCellX = 12;
    boss.m_nCellY = 8;
    EXPECT_TRUE(boss.IsMarkedInRange());
    ASSERT_EQ(services.chat.size(), 1u);
    // The arrow points from the player to the boss: 12 - 10 = 2 to the right, and y 8 against 10
    // counts as up, since cell y grows downwards on this map.
    EXPECT_EQ(services.chat[0].text, "Boss(Ann) at 12,8 ↗");
    EXPECT_TRUE(boss.IsMarkedInRange());
    EXPECT_EQ(services.chat.size(), 1u);  // once
    boss.m_nCellX = 16;                   // out of range 5
    EXPECT_FALSE(boss.IsMarkedInRange());
    // At x 16 the boss is 6 cells away. Leaving the range resets this flag, and that is what lets
    // the return be announced again; x 15 is exactly 5 away and still counts as inside.
    EXPECT_EQ(boss.m_bMarkAnnounced, 0);
    boss.m_nCellX = 15;
    EXPECT_TRUE(boss.IsMarkedInRange());
    EXPECT_EQ(services.chat.size(), 2u);
    // Without its owner the name alone is not marked; a dead actor never is.
    ZRATMonster plain(nullptr);
    plain.m_strName = "Boss";
    EXPECT_FALSE(plain.IsMarkedInRange());
    Actor orc;
    orc.m_strName = "Orc";
    orc.m_nCellX = 10;
    orc.m_nCellY = 10;
    // The orc is listed and stands on the player's own cell, so only being dead can cause the
    // refusal.
    orc.m_bDead = 1;
    EXPECT_FALSE(orc.IsMarkedInRange());
    // A malformed notice pattern is shown as it stands.
    orc.m_bDead = 0;
    f.settings.m_setupJson.ui_main.tips_format_actor = "{} at {x}";
    EXPECT_TRUE(orc.IsMarkedInRange());
    EXPECT_EQ(services.chat.back().text, "{} at {x}");
    // The orc is still alive, listed and in range, so the false answer comes from the option
    // alone.
    values().SetBool("CXX-提示-角色标记显示", false);
    EXPECT_FALSE(orc.IsMarkedInRange());
}

TEST_F(OverheadTest, OrnamentsFillTheirSlotsAndBadSlotsAreRefused) {
    // An entry's text is an index into this list: "1" selects Orn1, while "9" lies outside and
    // leaves its slot empty.
    f.res.SetEffectImageList({"Orn0", "Orn1", "Orn2"});
    // Only the slot, the image number, the offset and the self-only flag vary. The fixed fields
    // give start 5, 4 frames and a frame time of 120, which the slot checks read back.
    auto entry = [](int32_t slot, const char* text, int32_t x, int32_t y, int32_t self) {
        ActorFeatureEntry e;
        e.m_nId = slot;
        e.m_strText = text;
        e.m_nField1 = 5;   // start
        e.m_nField2 = x;
        e.m_nField3 = y;
        e.m_nField5 = 1;   // blended
        e.m_nField7 = 0;   // second node
        e.m_nField8 = 120; // frame time
        e.m_nField4 = self;
        e.m_nField6 = 4;   // frames
        return e;
    };
    Actor a;
    a.m_Feature.m_vecEntries = {entry(12, "1", 0, 0, 0), entry(2, "1", 3, 7, 0), entry(-1, "2", 0, 0, 0),
                                entry(0, "9", 1, 1, 0), entry(1, "2", 1, 1, 1)};
    cocos2d::Node* first = cocos2d::Node::create();
    cocos2d::Node* second = cocos2d::Node::create();
    // Has to exist before the draw, or the two lines about refused slots would not be caught.
    zrtest::LogCapture log;
    a.DrawDecorations(0, first, second, 10, 20);
    EXPECT_EQ(log.count("顶戴花翎下标越界！"), 2u);  // 12 and -1
    // The list is as long as the highest accepted index plus one: slot 2 makes it 3, and the
    // refused 12 does not stretch it.
    ASSERT_EQ(a.m_TitleSlots.size(), 3u);
    EXPECT_EQ(a.m_TitleSlots[2].package, "Orn1");
    EXPECT_EQ(a.m_TitleSlots[2].x, 3);
    // The offset's y is stored negated, so 7 becomes -7, while x is kept as it is.
    EXPECT_EQ(a.m_TitleSlots[2].y, -7);
    EXPECT_EQ(a.m_TitleSlots[2].start, 5);
    EXPECT_EQ(a.m_TitleSlots[2].count, 4);
    EXPECT_EQ(a.m_TitleSlots[2].frameTime, 120);
    EXPECT_TRUE(a.m_TitleSlots[2].screenBlend);
    EXPECT_FALSE(a.m_TitleSlots[2].mapMode);
    EXPECT_EQ(a.m_TitleSlots[2].targetNode, second);
    EXPECT_EQ(a.m_TitleSlots[0].package, "");  // number outside the list
    EXPECT_EQ(a.m_TitleSlots[1].package, "");  // only for the player and its pet
    // On the local player the self-only ornament shows; "-1" clears a slot.
    g_pLocalPlayer = &a;
    a.m_Feature.m_vecEntries = {entry(1, "2", 1, 1, 1), entry(2, "-1", 0, 0, 0)};
    a.DrawDecorations(0, first, second, 10, 20);
    // The same self-only entry was left empty in the first draw; it fills now because a is
    // g_pLocalPlayer.
    EXPECT_EQ(a.m_TitleSlots[1].package, "Orn2");
    EXPECT_EQ(a.m_TitleSlots[2].package, "");
    // Offsets straight from the server: the lowest y offset turns into the
    // highest without overflowing.
    a.m_Feature.m_vecEntries = {entry(3, "1", INT32_MAX, INT32_MIN, 0), entry(4, "1", INT32_MIN, INT32_MAX, 0)};
    a.DrawDecorations(0, first, second, 10, 20);
    ASSERT_EQ(a.m_TitleSlots.size(), 5u);
    EXPECT_EQ(a.m_TitleSlots[3].x, INT32_MAX);
    EXPECT_EQ(a.m_TitleSlots[3].y, INT32_MAX);
    EXPECT_EQ(a.m_TitleSlots[4].x, INT32_MIN);
    EXPECT_EQ(a.m_TitleSlots[4].y, -INT32_MAX);
    // Hidden while dead.
    a.m_bDead = 1;
    // Image 0 is in the list, so the empty slot afterwards is due to m_bDead and not to a bad
    // number.
    a.m_Feature.m_vecEntries = {entry(0, "0", 1, 1, 0)};
    a.DrawDecorations(0, first, second, 10, 20);
    EXPECT_EQ(a.m_TitleSlots[0].package, "");
    // The pointer is cleared here because a ends with this test.
    g_pLocalPlayer = nullptr;
}

namespace {

// Stage records by (effect, stage); every other lookup finds nothing.
struct StageEffects : ActorEffectsFake {
    std::map<std::pair<int32_t, int32_t>, AnimationConfig> stages;
    StageEffects() { ZRActorObject::SetEffects(this); }
    ~StageEffects() override { ZRActorObject::SetEffects(nullptr); }
    void PlayOnActor(uint32_t, int32_t, int32_t, int32_t, ZRActorObject*, int32_t) override {}
    bool StartMoveEffect(uint32_t, int32_t, int32_t, ZRActorObject*) override { return false; }
    const AnimationConfig* FindStageConfig(int32_t id, int32_t stage, int32_t level) override {
        auto it = stages.find({id, stage});
        // The whole || expression is the condition, so a level other than 0 gives nullptr even for
        // a stage that exists. The result points into the map, so a test can edit a stage in place
        // and the next draw sees the change.
        return it == stages.end() || level != 0 ? nullptr : &it->second;
    }
};

// Fields that are not passed, such as scale and blend, keep the defaults of AnimationConfig; tests
// set them afterwards where they matter.
AnimationConfig Stage(const char* pkg, int32_t start, int32_t frames, int32_t ftime, int32_t ofx, int32_t ofy) {
    AnimationConfig c;
    c.pkg = pkg;
    c.start = start;
    c.frame = frames;
    c.ftime = ftime;
    c.ofx = ofx;
    c.ofy = ofy;
    return c;
}

// Gives status 3 at level 1 the effect 500 and every other status none. Built inside a test, after
// the fixture's own services, it takes their place for the rest of that test.
struct StatusServices : Services {
    void GetStatusEffectIds(uint16_t id, uint16_t level, std::vector<int32_t>& out) override {
        if (id == 3 && level == 1) out.push_back(500);
    }
};

}  // namespace

TEST_F(OverheadTest, MarkerFramesFollowTheClock) {
    StageEffects effects;
    // DrawMarker looks up stage 7 of the marker's id. The stage covers images 10 to 12 at 100 ms
    // each, which are stored next so that the draw finds them.
    effects.stages[{77, 7}] = Stage("mk", 10, 3, 100, 2, 5);
    for (int i = 10; i < 13; ++i) f.cloud().StoreDecodedImage(restest::Ready("mk", i, 4, 4, 1, 2));
    Actor a;
    cocos2d::Node* node = cocos2d::Node::create();
    EXPECT_TRUE(a.DrawMarker(250, 77, node, 100, 50));
    ASSERT_EQ(node->getChildrenCount(), 1u);
    cocos2d::Node* sprite = node->getChildren()[0];
    EXPECT_EQ(sprite->getLocalZOrder(), 0x600000);
    // Only the stage's offset moves the sprite, with x added and y subtracted: 100 + 2 and 50 - 5.
    // The image's own offset of 1, 2 plays no part.
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 102.0f);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, 45.0f);
    // Frame (250 / 100) mod 3 = 2: the third image.
    ZRImagePkg* pkg = f.res.GetImagePkg("mk", 0);
    ASSERT_NE(pkg, nullptr);
    // Start 10 plus frame 2 is image 12. The sprite in its m_sprites shows that this image was
    // drawn, and image 10 having none shows that the animation did not begin at its first frame.
    EXPECT_EQ(pkg->GetImage(12)->m_sprites.size(), 1u);
    EXPECT_TRUE(pkg->GetImage(10)->m_sprites.empty());
    // Scaled: offsets scale too.
    effects.stages[{77, 7}].scale = 2.0f;
    node->removeAllChildren();
    EXPECT_TRUE(a.DrawMarker(0, 77, node, 100, 50));
    ASSERT_EQ(node->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(node->getChildren()[0]->getScale(), 2.0f);
    // The doubled scale gives 100 + 2 * 2 = 104 for x and 50 - 5 * 2 = 40 for y.
    EXPECT_FLOAT_EQ(node->getChildren()[0]->getPosition().x, 104.0f);
    EXPECT_FLOAT_EQ(node->getChildren()[0]->getPosition().y, 40.0f);
    // No stage, no frames or no frame time: nothing (and no division by zero).
    EXPECT_FALSE(a.DrawMarker(0, 78, node, 0, 0));
    // The frame count is a modulus and the frame time a divisor, so each is set to 0 while the
    // other stays valid.
    effects.stages[{77, 7}].frame = 0;
    EXPECT_FALSE(a.DrawMarker(0, 77, node, 0, 0));
    effects.stages[{77, 7}].frame = 3;
    effects.stages[{77, 7}].ftime = 0;
    EXPECT_FALSE(a.DrawMarker(0, 77, node, 0, 0));
}

TEST_F(OverheadTest, StatusFramesStepByTimeAndSkipUnknownStatuses) {
    StatusServices statusServices;
    StageEffects effects;
    // Status drawing takes stage 8 of an effect, where the marker takes stage 7.
    effects.stages[{500, 8}] = Stage("st", 0, 3, 100, 1, 1);
    for (int i = 0; i < 3; ++i) f.cloud().StoreDecodedImage(restest::Ready("st", i, 4, 4, 2, 3));
    Actor a;
    UserStateEntry known, unknown;
    known.m_wValue1 = 3;
    known.m_wValue2 = 1;
    unknown.m_wValue1 = 4;
    unknown.m_wValue2 = 1;
    // The unknown status stands first to show that it does not keep the known one behind it from
    // being drawn.
    a.m_Statuses = {unknown, known};
    cocos2d::Node* node = cocos2d::Node::create();
    // The frame advances from the last step and is not computed from the clock: at 200 the clock
    // would give 200 / 100 = 2, yet the frame stays 1, as only 50 ms have passed since the step
    // seen at 150. At 401 it wraps from 2 to 0.
    struct Row {
        uint32_t now;
        int32_t frame;
    } const rows[] = {{0, 0}, {150, 1}, {200, 1}, {300, 2}, {401, 0}};
    for (const Row& row : rows) {
        node->removeAllChildren();
        a.DrawStatusEffects(row.now, node, 10, 20);
        ASSERT_EQ(node->getChildrenCount(), 1u) << row.now;
        EXPECT_EQ(a.m_StatusAnim[3].first, row.frame) << row.now;
        // (x + ofx + image x, y + ofy + image y); the image's y is the source's negated.
        EXPECT_FLOAT_EQ(node->getChildren()[0]->getPosition().x, 13.0f);
        // Here the stage's y is added, unlike the marker's, and the image's offset counts as well:
        // 10 + 1 + 2 = 13 and 20 + 1 - 3 = 18.
        EXPECT_FLOAT_EQ(node->getChildren()[0]->getPosition().y, 18.0f);
        EXPECT_EQ(node->getChildren()[0]->getLocalZOrder(), 0);
    }
    // count is used because operator[] would itself create the entry that must be absent.
    EXPECT_EQ(a.m_StatusAnim.count(4), 0u);
    // Blended stages sort by texture above the others.
    effects.stages[{500, 8}].blend = 1;
    node->removeAllChildren();
    a.DrawStatusEffects(500, node, 10, 20);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    EXPECT_EQ(node->getChildren()[0]->getLocalZOrder() & 0x2000000, 0x2000000);
}

TEST_F(OverheadTest, BodyFramesBlendGlowAndTakeTheirColour) {
    f.cloud().StoreDecodedImage(restest::Ready("bd", 0, 4, 4));
    ZRImage* image = f.res.GetImagePkg("bd", 0)->GetImage(0);
    ASSERT_NE(image, nullptr);
    // State flag 0x100 lowers the opacity to 63, and 0x4000 adds a glow child except for kind 2. A
    // timed value of 255 means no timed colour; 9 is a palette index that holds while timedEnd
    // lies after the server time. With the clock at 2000, an end of 5000 tints the body and 1000
    // does not.
    struct Row {
        const char* what;
        int32_t kind;
        uint32_t state;
        bool blend;
        float scale;
        uint32_t colour;
        uint8_t timed;
        int64_t timedEnd;
        size_t children;
        uint8_t opacity;
        float firstScale;
        cocos2d::Color3B tint;
        bool localDead = false;
    };
    const cocos2d::Color3B white{255, 255, 255};
    const cocos2d::Color3B palette9 = ZRColor::PaletteToColor3B(9);
    const Row rows[] = {
        {"plain", 0, 0, false, 1.0f, 0, 255, 0, 1, 255, 1.0f, white},
        {"blended", 0, 0, true, 1.0f, 0, 255, 0, 1, 127, 1.0f, white},
        {"see-through", 0, 0x100, false, 1.0f, 0, 255, 0, 1, 63, 1.0f, white},
        {"scaled", 0, 0, false, 2.0f, 0, 255, 0, 1, 255, 2.0f, white},
        {"glow", 0, 0x4000, false, 1.0f, 0, 255, 0, 2, 255, 1.0f, white},
        {"no glow on monsters", 2, 0x4000, false, 1.0f, 0, 255, 0, 1, 255, 1.0f, white},
        {"colour", 0, 0, false, 1.0f, 0x112233, 255, 0, 1, 255, 1.0f, cocos2d::Color3B{0x11, 0x22, 0x33}},
        {"timed colour", 0, 0, false, 1.0f, 0, 9, 5000, 1, 255, 1.0f, palette9},
        {"timed colour over", 0, 0, false, 1.0f, 0, 9, 1000, 1, 255, 1.0f, white},
        // The grey world of a dead player keeps the body's own colours.
        {"colour, player dead", 0, 0, false, 1.0f, 0x112233, 255, 0, 1, 255, 1.0f, cocos2d::Color3B{0x11, 0x22, 0x33},
         true},
        {"timed colour, player dead", 0, 0, false, 1.0f, 0, 9, 5000, 1, 255, 1.0f, palette9, true},
    };
    struct Dead : ILocalPlayerState {
        bool dead = false;
        bool IsLocalPlayerDead() const override { return dead; }
    } localState;
    SetLocalPlayerState(&localState);
    host.serverTime = 2000;
    int32_t order = 9;
    for (const Row& row : rows) {
        ++order;  // the image's pooled sprite is reused: a fresh order each row
        Actor a(row.kind);
        a.m_nStateFlags = row.state;
        a.m_Feature.m_byValue24 = row.timed;
        a.m_Feature.m_nTail = row.timedEnd;
        localState.dead = row.localDead;
        cocos2d::Node* node = cocos2d::Node::create();
        a.DrawBodyFrame(0, node, image, 5, 6, row.blend, 0, order, row.scale, 1.0f, row.colour);
        ASSERT_EQ(node->getChildrenCount(), row.children) << row.what;
        // The body sprite; the glow (scaled 1.6, drawn at z 0 under it) beside it.
        cocos2d::Sprite* first = nullptr;
        cocos2d::Node* glow = nullptr;
        // The order of the children is not relied on: the glow is known by its scale of 1.6, and
        // only in rows that expect two children.
        for (cocos2d::Node* child : node->getChildren())
            if (row.children == 2 && child->getScale() == 1.6f)
                glow = child;
            else
                first = dynamic_cast<cocos2d::Sprite*>(child);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(glow != nullptr, row.children == 2) << row.what;
        EXPECT_EQ(first->getOpacity(), row.opacity) << row.what;
        EXPECT_FLOAT_EQ(first->getScale(), row.firstScale) << row.what;
        EXPECT_EQ(first->getColor().r, row.tint.r) << row.what;
        EXPECT_EQ(first->getColor().g, row.tint.g) << row.what;
        EXPECT_FLOAT_EQ(first->getPosition().x, 5.0f);
        EXPECT_EQ(first->getLocalZOrder(), order) << row.what;  // the layer order on every path
        if (glow) {
            EXPECT_EQ(glow->getLocalZOrder(), 0);
        }
        node->removeAllChildren();
    }
    // localState is local to this test, so the global pointer to it has to be cleared before it
    // goes out of scope.
    SetLocalPlayerState(nullptr);
    // A hidden corpse draws nothing.
    values().SetBool("CXX-基础-隐藏尸体", true);
    Actor corpse(2);
    corpse.m_Feature.m_wValue7 = 80;  // a monster's race
    corpse.m_bDead = 1;
    cocos2d::Node* node = cocos2d::Node::create();
    corpse.DrawBodyFrame(0, node, image, 0, 0, false, 0, 0, 1.0f, 1.0f, 0);
    EXPECT_EQ(node->getChildrenCount(), 0u);
}

}  // namespace ZRActorOverhead_test
