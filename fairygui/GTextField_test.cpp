// Text format copies, templates, auto size, package set-up, label format
// application, the label pool and real pixels of text fields.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "FuiTexts.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDirector.h"
#include "engine/CCFont.h"
#include "engine/CCPooledBlocks.h"
#include "engine/CCTexture2D.h"
#include "fairygui/FUILabel.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GComponent.h"
#include "fairygui/UIConfig.h"
#include "fairygui/UIObjectFactory.h"
#include "fairygui/UIPackage.h"
#include "testing/OffscreenGL.h"
#include "testing/TempDir.h"

using namespace fairygui;
using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Label;

namespace {

// SetUp registers this path as the alias behind the empty base font name, and the package set-up
// test expects it back as the label's TrueType file path. The font has to be installed at this
// place for the labels to come out as TTF.
const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Fields and labels from create() are autoreleased into the fixture's pool, so the raw pointers in
// a test stay valid until pool.clear() or TearDown. Tests that need package data fill a
// fuipack::Package, which load() writes to the temporary directory and registers; buildForm() does
// this for a simple column of text fields. Fonts, packages and the content scale factor are
// process-wide, so SetUp and TearDown bracket each test.
class TextFieldTest : public ::testing::Test {
protected:
    // With an empty base font, a format without a usable font name resolves through the alias.
    // GrayAndBoldRules swaps the alias for a family name, so registering the path again here keeps
    // the following tests on the TrueType font.
    void SetUp() override {
        UIConfig::baseFont = "";
        UIConfig::addFontAlias(kCjkFont);
    }
    // The pool goes first so that the fields and labels it holds are released before their
    // packages and font atlases are dropped. The scale factor is reset because the bitmap font
    // test leaves it at 2.
    void TearDown() override {
        pool.clear();
        UIPackage::removeAllPackages();
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::Director::getInstance()->setContentScaleFactor(1.f);
    }

    // Writes the package as "<name>.fui" in the temporary directory and registers it by the path
    // without the extension. The result is null when addPackage gives null, so callers check it.
    UIPackage* load(fuipack::Package& p) {
        const std::vector<uint8_t> bytes = fuipack::writePackage(p);
        std::ofstream out(dir.file(p.name + ".fui"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream; without it addPackage could read a file whose last bytes are
        // still in the buffer.
        out.close();
        return UIPackage::addPackage(dir.file(p.name));
    }

    // A package "Texts" whose component "Form" holds one text child per setup.
    GComponent* buildForm(const std::vector<std::pair<fuipack::TextSetup, std::string>>& fields,
                          const std::vector<fuipack::Item>& extraItems = {}) {
        fuipack::Package p;
        p.id = "texts001";
        p.name = "Texts";
        fuipack::Component form;
        form.width = 300;
        form.height = 200;
        int n = 0;
        for (const auto& [setup, text] : fields) {
            fuipack::Child c;
            c.kind = 6;
            c.id = "t" + std::to_string(n);
            c.name = "t" + std::to_string(n);
            // The post-increment comes after id and name have used n, so the first child is "t0"
            // at y 0, the second "t1" at y 30. At a height of 20, that leaves a gap of 10 between
            // rows.
            c.y = 30 * n++;
            c.hasSize = true;
            c.width = 80;
            c.height = 20;
            // textBlock, textLate and writeComponent share p.strings, so they must run before
            // load() serialises the package with that list.
            c.extra = fuipack::textBlock(p.strings, setup);
            c.late = fuipack::textLate(p.strings, text);
            form.children.push_back(c);
        }
        fuipack::Item item;
        item.type = 3;
        item.id = "form1";
        item.name = "Form";
        item.width = 300;
        item.height = 200;
        item.data = fuipack::writeComponent(p.strings, form);
        // This assignment replaces the list, so the form has to be pushed after it. Extra items
        // therefore precede the form.
        p.items = extraItems;
        p.items.push_back(item);
        // Null can mean that the package did not load, that the object was not created, or that it
        // is no GComponent; callers assert on the result.
        if (load(p) == nullptr) return nullptr;
        return dynamic_cast<GComponent*>(UIPackage::createObject("Texts", "Form"));
    }

    // Declared before the pool, so it is destroyed after it: the package files outlast the objects
    // made from them.
    zrtest::TempDir dir{"fui-text"};
    cocos2d::AutoreleasePool pool;
};

// Assignment and copy construction follow different rules. Assignment keeps the target's cycle
// index and time, and its colour list too if the source's is empty; a copy-constructed format
// takes the list as it is and starts its cycle at 0.
TEST(TextFormatTest, CopiesKeepTheCyclePositionAndANonEmptyColourList) {
    TextFormat source;
    source.fontName = "ui://x/y";
    source.fontSize = 30;
    source.color = Color3B(1, 2, 3);
    source.autoColorIndex = 5;
    source.autoColorTime = 900;
    source.bold = true;
    source.lineSpacing = 9;
    source.effects = TextFormat::OUTLINE | TextFormat::SHADOW;
    source.shadowOffset = cocos2d::Size(2, -3);
    source.colorSet = true;

    struct Case {
        const char* name;
        std::vector<Color4B> sourceColours, targetColours, expected;
    } cases[] = {
        {"empty source list keeps the target's", {}, {Color4B::RED}, {Color4B::RED}},
        {"non-empty source list replaces", {Color4B::BLUE, Color4B::GREEN}, {Color4B::RED},
         {Color4B::BLUE, Color4B::GREEN}},
        {"both empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.autoColors = c.sourceColours;
        TextFormat target;
        target.autoColors = c.targetColours;
        // These differ from the source's 5 and 900, so an assignment that copied the cycle
        // position would show up below.
        target.autoColorIndex = 2;
        target.autoColorTime = 77;
        target = source;
        EXPECT_EQ(target.autoColors, c.expected);
        EXPECT_EQ(target.autoColorIndex, 2);
        EXPECT_EQ(target.autoColorTime, 77u);
        EXPECT_EQ(target.fontName, "ui://x/y");
        EXPECT_EQ(target.fontSize, 30.f);
        EXPECT_EQ(target.color, Color3B(1, 2, 3));
        EXPECT_TRUE(target.bold);
        EXPECT_EQ(target.lineSpacing, 9);
        // OUTLINE and SHADOW are separate bits that combine to 3.
        EXPECT_EQ(target.effects, 3);
        EXPECT_EQ(target.shadowOffset, cocos2d::Size(2, -3));
        EXPECT_TRUE(target.colorSet);

        const TextFormat copy(source);  // a new copy starts its cycle at 0
        EXPECT_EQ(copy.autoColorIndex, 0);
        EXPECT_EQ(copy.autoColorTime, 0u);
        // In the first case this list is empty although the assigned target kept its red: the
        // keep-if-empty rule belongs to assignment alone.
        EXPECT_EQ(copy.autoColors, c.sourceColours);
    }
    TextFormat self = source;
    self.autoColorIndex = 4;
    // Going through a reference makes the next line a real self-assignment. The index set to 4 and
    // the font name must both survive it.
    const TextFormat& alias = self;
    self = alias;
    EXPECT_EQ(self.autoColorIndex, 4);
    EXPECT_EQ(self.fontName, "ui://x/y");
}

// A tag's value comes from the map first, then from its default, then it is empty. The name ends
// at the first '=', so "{a=b=c}" has the name "a" and the default "b=c". A brace without its
// closing partner is kept as plain text.
TEST(TextTemplateTest, ExpandsTagsDefaultsAndLiterals) {
    cocos2d::ValueMap vars;
    vars["name"] = cocos2d::Value("张三");
    // A non-string value is turned into text on expansion, so "{n}/{n}" gives "7/7".
    vars["n"] = cocos2d::Value(7);
    vars["Name"] = cocos2d::Value("upper");
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"hi {name}!", "hi 张三!"},
        {"{n}/{n}", "7/7"},
        {"\\{name}", "{name}"},
        {"a{}b", "a{}b"},
        {"{missing=默认}", "默认"},
        {"{name=默认}", "张三"},
        {"[{missing}]", "[]"},
        {"{NAME}", ""},  // names are case-sensitive
        {"{Name}", "upper"},
        {"x{a=b=c}", "xb=c"},
        {"open {name", "open {name"},
        {"no tags", "no tags"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GTextField::expandTemplate(c.source, vars), c.expected) << c.source;
}

// Follows one field through the three states of its variables: no map, a map filled by setVar, and
// a map replaced as a whole. getText() keeps answering the unexpanded source throughout.
TEST_F(TextFieldTest, TemplateVariablesDriveTheShownText) {
    GBasicTextField* field = GBasicTextField::create();
    ASSERT_NE(field, nullptr);
    field->setText("金币 {gold=0}");
    EXPECT_EQ(field->getLabel()->getString(), "金币 {gold=0}");  // no map: shown as it is

    // setVar creates the map on first use and returns the field, which allows chaining. Several
    // variables can thus be set for the price of one refresh in flushVars().
    field->setVar("gold", cocos2d::Value(15))->setVar("x", cocos2d::Value(1));
    EXPECT_EQ(field->getLabel()->getString(), "金币 {gold=0}");  // setVar does not refresh
    field->flushVars();
    EXPECT_EQ(field->getLabel()->getString(), "金币 15");
    EXPECT_EQ(field->getText(), "金币 {gold=0}");

    cocos2d::ValueMap replacement;
    replacement["other"] = cocos2d::Value(2);
    // Unlike setVar, this refreshes the label at once. "gold" is gone with the old content, so the
    // tag falls back to its default and shows 0 instead of 15.
    field->setTemplateVars(&replacement);  // whole content replaced
    EXPECT_EQ(field->getLabel()->getString(), "金币 0");
    ASSERT_NE(field->getTemplateVars(), nullptr);
    // The field holds its own map with the copied content, so the caller's local map may go out of
    // scope afterwards.
    EXPECT_NE(field->getTemplateVars(), &replacement);
    EXPECT_EQ(field->getTemplateVars()->count("gold"), 0u);

    // Null drops the map and with it the expansion, so the raw tag is displayed again, which
    // differs from an empty map, where the default would show.
    field->setTemplateVars(nullptr);
    EXPECT_EQ(field->getTemplateVars(), nullptr);
    EXPECT_EQ(field->getLabel()->getString(), "金币 {gold=0}");
    field->setTemplateVars(nullptr);  // both null: nothing
    EXPECT_EQ(field->getTemplateVars(), nullptr);
}

// For each mode this checks which label overflow it selects and which sides of the field then
// follow the label's content. Sides that do not follow must keep the 50 x 30 set beforehand.
TEST_F(TextFieldTest, AutoSizeModesSetOverflowDimensionsAndSize) {
    struct Case {
        int mode;
        Label::Overflow overflow;
        bool followsWidth, followsHeight;
    } cases[] = {
        {AUTOSIZE_NONE, Label::Overflow::CLAMP, false, false},
        {AUTOSIZE_BOTH, Label::Overflow::NONE, true, true},
        {AUTOSIZE_HEIGHT, Label::Overflow::RESIZE_HEIGHT, false, true},
        {AUTOSIZE_SHRINK, Label::Overflow::SHRINK, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GBasicTextField* field = GBasicTextField::create();
        ASSERT_NE(field, nullptr);
        field->setSize(50, 30);
        field->setAutoSize(c.mode);
        EXPECT_EQ(field->getAutoSize(), c.mode);
        EXPECT_EQ(field->getLabel()->getOverflow(), c.overflow);
        const cocos2d::Size dims = field->getLabel()->getDimensions();
        // Zero means unconstrained for a label dimension: BOTH leaves width and height free,
        // HEIGHT fixes the width and frees the height.
        if (c.mode == AUTOSIZE_BOTH) {
            EXPECT_EQ(dims, cocos2d::Size(0, 0));
        } else if (c.mode == AUTOSIZE_HEIGHT) {
            EXPECT_EQ(dims.height, 0.f);
        }
        // Twelve Chinese characters plus Latin words are far wider than 50, so the height mode has
        // to wrap and the fixed modes would show it if the text could stretch them.
        field->setText("测试文字测试文字测试文字 and more words");
        const cocos2d::Size content = field->getLabel()->getContentSize();
        EXPECT_EQ(field->getWidth(), c.followsWidth ? content.width : 50.f);
        EXPECT_EQ(field->getHeight(), c.followsHeight ? content.height : 30.f);
        if (c.mode == AUTOSIZE_HEIGHT) {
            EXPECT_GT(field->getLabel()->getStringNumLines(), 1);
        }
    }
}

// In height mode the content drives the height only once there is text. With an empty string the
// size that was set stands, so the field does not collapse.
TEST_F(TextFieldTest, HeightModeWithEmptyTextKeepsItsSizeAndSingleLineStopsWrapping) {
    GBasicTextField* field = GBasicTextField::create();
    ASSERT_NE(field, nullptr);
    field->setAutoSize(AUTOSIZE_HEIGHT);
    field->setSize(60, 40);
    EXPECT_EQ(field->getSize(), cocos2d::Size(60, 40));  // empty text: no resize
    field->setText("一二三四五六七八九十");
    const float wrapped = field->getHeight();
    // At width 200 the ten characters need fewer lines than at 60, so the height shrinks below the
    // wrapped one. The 40 passed here is overridden by the content height.
    field->setSize(200, 40);  // mode 2: height follows the text again
    EXPECT_LT(field->getHeight(), wrapped);
    EXPECT_EQ(field->getHeight(), field->getLabel()->getContentSize().height);

    EXPECT_FALSE(field->isSingleLine());
    field->setSingleLine(true);
    EXPECT_TRUE(field->isSingleLine());
    EXPECT_FALSE(field->getLabel()->isWrapEnabled());
    // Width 40 is too narrow for ten characters; the count stays at one line because single-line
    // mode has switched wrapping off.
    field->setSize(40, 40);
    EXPECT_EQ(field->getLabel()->getStringNumLines(), 1);
}

// Sends one fully populated text block and one default block through a written package, then
// checks both stages: the values read into the TextFormat, and what the label made of them.
TEST_F(TextFieldTest, PackageSetupReadsTheClassBlockAndTheText) {
    fuipack::TextSetup plain;
    plain.font = "Arial";  // not a package font: the base font is used
    plain.fontSize = 16;
    // The alpha of 99 has no counterpart in the format, whose colour is a Color3B, so just 10, 20,
    // 30 arrive.
    plain.color = {10, 20, 30, 99};
    plain.align = 1;
    plain.verticalAlign = 2;
    plain.lineSpacing = 5;
    plain.letterSpacing = 2;
    plain.ubb = true;
    plain.autoSize = 0;
    plain.underline = plain.italic = plain.bold = true;
    plain.singleLine = true;
    plain.outline = true;
    plain.outlineColor = {200, 0, 0, 255};
    // The outline size ends up as an integer, cut and not rounded: 2.9 becomes 2.
    plain.outlineSize = 2.9f;
    plain.shadow = true;
    plain.shadowColor = {0, 0, 200, 255};
    plain.shadowX = 3;
    // Package offsets count y downwards while the engine's y points up, so the sign flips: (3, 4)
    // is read as (3, -4).
    plain.shadowY = 4;
    // The flag alone gives the field a non-null map, even without entries. That is enough to
    // switch expansion on, so "{who=世界}" resolves to its default and the label shows "你好世界".
    plain.templateVars = true;
    fuipack::TextSetup defaults;
    GComponent* form = buildForm({{plain, "你好{who=世界}"}, {defaults, ""}});
    ASSERT_NE(form, nullptr);
    auto* first = dynamic_cast<GBasicTextField*>(form->getChildAt(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTypeName(), std::string("GBasicTextField"));
    const TextFormat* tf = first->getTextFormat();
    EXPECT_EQ(tf->fontName, "");  // cleared by the label
    EXPECT_EQ(first->getLabel()->getAppliedFontName(), "");
    EXPECT_EQ(tf->fontSize, 16.f);
    EXPECT_EQ(tf->color, Color3B(10, 20, 30));
    EXPECT_EQ(tf->align, 1);
    EXPECT_EQ(tf->verticalAlign, 2);
    EXPECT_EQ(tf->lineSpacing, 5);
    EXPECT_EQ(tf->letterSpacing, 2);
    EXPECT_TRUE(first->isUBBEnabled());
    EXPECT_EQ(first->getAutoSize(), AUTOSIZE_NONE);
    EXPECT_TRUE(tf->underline && tf->italic && tf->bold);
    EXPECT_TRUE(first->isSingleLine());
    EXPECT_EQ(tf->outlineColor, Color3B(200, 0, 0));
    EXPECT_EQ(tf->outlineSize, 2);
    EXPECT_EQ(tf->shadowColor, Color3B(0, 0, 200));
    EXPECT_EQ(tf->shadowOffset, cocos2d::Size(3, -4));
    EXPECT_EQ(tf->effects, TextFormat::OUTLINE | TextFormat::SHADOW);
    ASSERT_NE(first->getTemplateVars(), nullptr);
    EXPECT_EQ(first->getText(), "你好{who=世界}");
    EXPECT_EQ(first->getLabel()->getString(), "你好世界");
    // The label carries the format: TrueType base font, effects on.
    FUILabel* label = first->getLabel();
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    // The emptied font name resolved through the alias from SetUp to the font file.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, kCjkFont);
    EXPECT_EQ(label->getAppliedFontSize(), 16);
    EXPECT_EQ(label->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(label->getHorizontalAlignment(), cocos2d::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), cocos2d::TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getLineSpacing(), 5.f);
    EXPECT_TRUE(label->isUnderlineEnabled() && label->isItalicsEnabled() && label->isBoldEnabled());
    EXPECT_EQ(label->getOutlineSize(), 2);
    // The format's outline colour has no alpha, so the label receives it fully opaque.
    EXPECT_EQ(label->getEffectColor(), Color4B(200, 0, 0, 255));
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowColor(), Color4B(0, 0, 200, 255));

    // The untouched setup has to yield the plain state: no variable map, BOTH as auto-size mode,
    // no UBB, no effects.
    auto* second = dynamic_cast<GBasicTextField*>(form->getChildAt(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getText(), "");
    EXPECT_EQ(second->getTemplateVars(), nullptr);
    EXPECT_EQ(second->getAutoSize(), AUTOSIZE_BOTH);
    EXPECT_FALSE(second->isUBBEnabled());
    EXPECT_FALSE(second->getLabel()->isShadowEnabled());
    EXPECT_EQ(second->getLabel()->getOutlineSize(), 0);
    EXPECT_EQ(UIObjectFactory::newObject(UIObjectKind::TEXT)->getTypeName(), std::string("GBasicTextField"));
}

// Covers the property route and the typed setters, which push the format to the label when the
// value differs from the current one.
TEST_F(TextFieldTest, PropertiesAndSettersApplyOnlyOnChange) {
    GBasicTextField* field = GBasicTextField::create();
    ASSERT_NE(field, nullptr);
    field->setText("字");
    // The font size case is compared through expectedFloat, the colour cases through expectedUint;
    // the other field is just a filler.
    struct Case {
        ObjectPropertyId id;
        cocos2d::Value set;
        uint32_t expectedUint;
        float expectedFloat;
    } cases[] = {
        {ObjectPropertyId::COLOR, cocos2d::Value(0x123456u), 0x123456u, 0},
        {ObjectPropertyId::OUTLINE_COLOR, cocos2d::Value(0xABCDEFu), 0xABCDEFu, 0},
        {ObjectPropertyId::FONT_SIZE, cocos2d::Value(22.7f), 0, 22.f},
    };
    for (const Case& c : cases) {
        field->setProp(c.id, c.set);
        if (c.id == ObjectPropertyId::FONT_SIZE) {
            EXPECT_EQ(field->getProp(c.id).asFloat(), c.expectedFloat);
        } else {
            EXPECT_EQ(field->getProp(c.id).asUnsignedInt(), c.expectedUint);
        }
    }
    // Colour properties pack red, green and blue from the high byte down, so 0x123456 becomes
    // (0x12, 0x34, 0x56).
    EXPECT_EQ(field->getLabel()->getColor(), Color3B(0x12, 0x34, 0x56));
    EXPECT_EQ(field->getLabel()->getAppliedFontSize(), 22);
    // The outline colour alone does not switch the outline on.
    EXPECT_EQ(field->getLabel()->getOutlineSize(), 0);

    // Equal values do not re-apply: a change made behind the field stays unapplied.
    field->getTextFormat()->color = Color3B(9, 9, 9);
    // The size is already 22, so nothing is pushed and the colour written directly into the format
    // does not reach the label.
    field->setFontSize(22);
    EXPECT_EQ(field->getLabel()->getColor(), Color3B(0x12, 0x34, 0x56));
    // A real change pushes the whole format, not just the size, and so carries the pending colour
    // along.
    field->setFontSize(23);
    EXPECT_EQ(field->getLabel()->getColor(), Color3B(9, 9, 9));

    field->setTextColor(0, 1, 2, 3);  // alpha ignored
    EXPECT_EQ(field->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(field->getLabel()->getColor(), Color3B(1, 2, 3));
}

// Checks the grey conversion, then how bold and shadow depend on each other when the format is
// applied, then graying on and off, and last a system font.
TEST_F(TextFieldTest, GrayAndBoldRules) {
    struct Gray {
        Color3B in, out;
    } grays[] = {
        {Color3B(255, 255, 255), Color3B(255, 255, 255)},
        {Color3B(255, 0, 0), Color3B(76, 76, 76)},     // 76.245
        {Color3B(0, 255, 0), Color3B(149, 149, 149)},  // 149.685
        {Color3B(0, 0, 255), Color3B(29, 29, 29)},     // 29.07
        {Color3B(10, 200, 30), Color3B(123, 123, 123)},
        {Color3B(0, 0, 0), Color3B(0, 0, 0)},
    };
    for (const Gray& g : grays) EXPECT_EQ(FUILabel::toGrayed(g.in), g.out);

    GBasicTextField* field = GBasicTextField::create();
    ASSERT_NE(field, nullptr);
    TextFormat* tf = field->getTextFormat();
    tf->color = Color3B(255, 0, 0);
    tf->bold = true;
    tf->effects = TextFormat::OUTLINE;
    tf->outlineColor = Color3B(0, 0, 255);
    tf->outlineSize = 1;
    field->applyTextFormat();
    FUILabel* label = field->getLabel();
    EXPECT_TRUE(label->isBoldEnabled());
    // The shadow is enabled on the label itself while the format has no SHADOW bit, which shows
    // whether applying the format switches it off.
    label->enableShadow(Color4B::GREEN, cocos2d::Size(1, -1));
    field->applyTextFormat();
    EXPECT_TRUE(label->isShadowEnabled());  // not switched off while bold
    tf->bold = false;
    // With bold cleared, the same call now removes both the boldness and the shadow.
    field->applyTextFormat();
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_FALSE(label->isBoldEnabled());

    field->setGrayed(true);
    EXPECT_TRUE(label->isGrayed());
    // Graying covers the text and the outline colour alike: red becomes 76, blue 29. The original
    // colours are kept, since setGrayed(false) brings them back exactly.
    EXPECT_EQ(label->getTextColor(), Color4B(76, 76, 76, 255));
    EXPECT_EQ(label->getEffectColor(), Color4B(29, 29, 29, 255));
    field->setGrayed(false);
    EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_EQ(label->getEffectColor(), Color4B(0, 0, 255, 255));

    // A system font (no TrueType alias) takes no bold.
    UIConfig::addFontAlias("WenQuanYi Micro Hei");  // a family name, not a file
    GBasicTextField* system = GBasicTextField::create();
    ASSERT_NE(system, nullptr);
    // This writes to the format directly; the setText that follows is what brings it to the label.
    // The format may ask for bold, but the system font label stays without it.
    system->getTextFormat()->bold = true;
    system->setText("粗");
    EXPECT_EQ(system->getLabel()->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(system->getLabel()->getSystemFontName(), "WenQuanYi Micro Hei");
    EXPECT_FALSE(system->getLabel()->isBoldEnabled());
    EXPECT_GT(system->getLabel()->getContentSize().width, 0.f);
}

// Builds a package with a two-glyph bitmap font, its atlas and a form with two fields. One field
// names the font, the other an item that does not exist, which exercises the fallback. Sizes and
// drawn pixels are then checked, and finally the scaling rules.
TEST_F(TextFieldTest, BitmapFontUrlKeepsTheNameTakesItsSizeAndDrawsItsGlyphs) {
    // A 64 x 32 atlas, red where the glyph images are.
    std::vector<unsigned char> rgba(64 * 32 * 4, 0);
    auto paint = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // Four bytes per pixel, 64 pixels per row: pixel (20, 0) starts at byte 80. Only
                // red and alpha are written, so the rest of the atlas stays transparent black.
                rgba[(y * 64 + x) * 4] = 255;
                rgba[(y * 64 + x) * 4 + 3] = 255;
            }
    };
    paint(0, 0, 8, 10);
    // These rectangles have to match the sprite entries for g1 and g2 further down, or the glyphs
    // would sample empty atlas pixels.
    paint(20, 0, 4, 6);
    cocos2d::Image image;
    ASSERT_TRUE(image.initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), 64, 32));
    // The file name is the package name, an underscore and the atlas item's own file name; it must
    // be in place before the package is used.
    ASSERT_TRUE(image.saveToFile(dir.file("Texts_atlas0.png")));
    auto item = [](int type, const std::string& id, int w, int h) {
        fuipack::Item it;
        it.type = type;
        it.id = it.name = id;
        it.width = w;
        it.height = h;
        return it;
    };
    fuipack::Package fontData;
    fuipack::Font f;
    f.size = 10;
    f.lineHeight = 10;
    f.tintable = true;
    // The last number is the pen advance: 'A' moves the pen by 9 although its image is 8 wide, 'B'
    // by 5 for a width of 4.
    f.glyphs = {{'A', "g1", 0, 0, 0, 0, 0, 0, 9}, {'B', "g2", 0, 0, 0, 0, 0, 0, 5}};
    fuipack::Item atlas = item(4, "atlas0", 64, 32);
    atlas.file = "atlas0.png";
    fuipack::Item font = item(5, "font1", 0, 0);
    std::vector<fuipack::Item> extra = {atlas, item(0, "g1", 8, 10), item(0, "g2", 4, 6)};
    fuipack::TextSetup bitmap;
    bitmap.font = "ui://texts001font1";
    bitmap.fontSize = 0;
    bitmap.color = {255, 255, 255, 255};
    fuipack::TextSetup missing = bitmap;
    missing.font = "ui://texts001nothing";
    missing.fontSize = 12;

    // OpenGL textures need a current context, so this precedes loading the package whose atlas
    // will be drawn.
    zrtest::OffscreenGL gl(64, 32);
    ASSERT_TRUE(gl.ready());
    // The font and the form share the package's string list.
    fuipack::Package pkg;
    pkg.id = "texts001";
    pkg.name = "Texts";
    // The font data must be filled in before the item is pushed into pkg.items, since push_back
    // stores a copy.
    font.data = fuipack::writeFont(pkg.strings, f);
    fuipack::Component form;
    form.width = 64;
    form.height = 32;
    for (int n = 0; n < 2; ++n) {
        fuipack::Child c;
        c.kind = 6;
        c.id = c.name = "t" + std::to_string(n);
        c.x = 4;
        c.y = 4;
        c.hasSize = true;
        c.width = c.height = 10;
        c.extra = fuipack::textBlock(pkg.strings, n == 0 ? bitmap : missing);
        c.late = fuipack::textLate(pkg.strings, "AB");
        // The fallback field is hidden so that its text adds nothing to the pixel counts; its
        // format and label can still be inspected.
        c.visible = n == 0;
        form.children.push_back(c);
    }
    fuipack::Item formItem = item(3, "form1", 64, 32);
    formItem.name = "Form";
    formItem.data = fuipack::writeComponent(pkg.strings, form);
    pkg.items = extra;
    pkg.items.push_back(font);
    pkg.items.push_back(formItem);
    pkg.sprites = {{"g1", "atlas0", 0, 0, 8, 10}, {"g2", "atlas0", 20, 0, 4, 6}};
    ASSERT_NE(load(pkg), nullptr);
    auto* comp = dynamic_cast<GComponent*>(UIPackage::createObject("Texts", "Form"));
    ASSERT_NE(comp, nullptr);
    auto* field = dynamic_cast<GBasicTextField*>(comp->getChildAt(0));
    ASSERT_NE(field, nullptr);
    FUILabel* label = field->getLabel();
    EXPECT_EQ(label->getLabelType(), Label::LabelType::BMFONT);
    EXPECT_EQ(field->getTextFormat()->fontName, "ui://texts001font1");
    EXPECT_EQ(label->getBMFontSize(), 10.f);  // size 0: the font's own
    EXPECT_TRUE(label->canTint());
    // The 10 x 10 from the package gives way to the content: the advances 9 + 5 make 14, the line
    // height makes 10.
    EXPECT_EQ(field->getSize(), cocos2d::Size(14, 10));

    auto* fallback = dynamic_cast<GBasicTextField*>(comp->getChildAt(1));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->getTextFormat()->fontName, "");
    EXPECT_EQ(fallback->getLabel()->getLabelType(), Label::LabelType::TTF);

    // Glyph quads: 'A' 8 x 10 at x 4, 'B' 4 x 6 at x 13 (pen 9), both from the top.
    comp->displayObject()->setPosition(0, 32);
    const zrtest::PixelImage shot = gl.renderNode(comp->displayObject());
    const Color4B red(255, 0, 0, 255);
    // 80 pixels for 'A' and 24 for 'B' make 104, so both glyphs are drawn unscaled and without
    // overlap.
    EXPECT_EQ(shot.countOf(red, 8), 8u * 10u + 4u * 6u);
    const auto box = shot.boundingBoxOf(red, 8);
    EXPECT_EQ(box.x, 4);
    EXPECT_EQ(box.width, 13 + 4 - 4);
    EXPECT_EQ(box.y + box.height, 32 - 4);
    // Tinted by the format colour.
    field->setColor(Color3B(0, 0, 0));
    // Tinting multiplies the glyph's red by the format colour, and black leaves no red at all.
    EXPECT_EQ(gl.renderNode(comp->displayObject()).countOf(red, 8), 0u);

    // Size 0 is the font's own size in points: divided by the content scale
    // factor, drawn at scale size x factor / own size.
    cocos2d::Director::getInstance()->setContentScaleFactor(2.f);
    GBasicTextField* scaled = GBasicTextField::create();
    ASSERT_NE(scaled, nullptr);
    scaled->getTextFormat()->fontName = "ui://texts001font1";
    scaled->getTextFormat()->fontSize = 0;
    scaled->setText("AB");
    // The own size 10 divided by the factor 2 is 5. Drawing then scales by 5 x 2 / 10 = 1, so the
    // field keeps its 14 x 10.
    EXPECT_EQ(scaled->getLabel()->getBMFontSize(), 5.f);
    EXPECT_EQ(scaled->getSize(), cocos2d::Size(14, 10));
    scaled->setFontSize(20);  // a size of its own: scaled by 20 x 2 / 10
    EXPECT_EQ(scaled->getLabel()->getBMFontSize(), 20.f);
    // The scale is 20 x 2 / 10 = 4, which turns 14 x 10 into 56 x 40.
    EXPECT_EQ(scaled->getSize(), cocos2d::Size(56, 40));
}

// Ties three measures together: the content size the label reports, the glyph quads, and the ink
// found in the rendered image.
TEST_F(TextFieldTest, ChineseTextDrawsDarkPixelsAcrossItsContentWidth) {
    zrtest::OffscreenGL gl(200, 60);
    ASSERT_TRUE(gl.ready());
    GBasicTextField* field = GBasicTextField::create();
    ASSERT_NE(field, nullptr);
    field->setFontSize(24);
    field->setText("你好，世界");
    const cocos2d::Size content = field->getTextSize();
    ASSERT_GT(content.width, 100.f);
    EXPECT_EQ(field->getSize(), content);
    field->displayObject()->setPosition(10, 50);  // top-left anchor: the box spans y 50 down
    const zrtest::PixelImage shot = gl.renderNode(field->displayObject(), cocos2d::Color4F(1, 1, 1, 1));
    // The wide tolerance of 100 also accepts the antialiased dark greys at the glyph edges,
    // against a white background.
    const auto dark = shot.boundingBoxOf(Color4B(0, 0, 0, 255), 100);
    ASSERT_FALSE(dark.empty());
    EXPECT_GE(dark.x, 10);
    // The extra pixel here and in the vertical checks absorbs the fraction lost when the content
    // size is cut to an integer.
    EXPECT_LE(dark.x + dark.width, 10 + static_cast<int>(content.width) + 1);
    EXPECT_GE(dark.y, 50 - static_cast<int>(content.height) - 1);
    EXPECT_LE(dark.y + dark.height, 50 + 1);
    // The ink runs from the first glyph to the last: within 2 px of the
    // content width once the glyphs' side bearings are allowed for.
    FUILabel* label = field->getLabel();
    const auto& quads = label->getGlyphQuads();
    // One quad per character, the full-width comma included.
    ASSERT_EQ(quads.size(), 5u);
    EXPECT_NEAR(quads.back().quad.getMaxX() - quads.front().quad.getMinX(), dark.width, 2.0);
    EXPECT_NEAR(content.width, dark.width, 2.0) << "ink from " << dark.x << " width " << dark.width;
}

// Both cases set outline and shadow values alike; the effects bits alone decide which one is
// drawn, so its colour must turn up around the white fill.
TEST_F(TextFieldTest, OutlineAndShadowColoursBorderTheGlyphs) {
    zrtest::OffscreenGL gl(96, 48);
    ASSERT_TRUE(gl.ready());
    struct Case {
        const char* name;
        int effect;
        Color4B colour;
    } cases[] = {
        {"outline", TextFormat::OUTLINE, Color4B(255, 0, 0, 255)},
        {"shadow", TextFormat::SHADOW, Color4B(0, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GBasicTextField* field = GBasicTextField::create();
        ASSERT_NE(field, nullptr);
        TextFormat* tf = field->getTextFormat();
        tf->fontSize = 28;
        tf->color = Color3B::WHITE;
        tf->effects = c.effect;
        tf->outlineColor = Color3B(255, 0, 0);
        tf->outlineSize = 2;
        tf->shadowColor = Color3B(0, 0, 255);
        tf->shadowOffset = cocos2d::Size(3, -3);
        field->applyTextFormat();
        field->setText("国");
        field->displayObject()->setPosition(10, 44);
        const zrtest::PixelImage shot = gl.renderNode(field->displayObject());
        const auto fill = shot.boundingBoxOf(Color4B(255, 255, 255, 255), 40);
        const auto border = shot.boundingBoxOf(c.colour, 60);
        ASSERT_FALSE(fill.empty());
        ASSERT_FALSE(border.empty());
        if (c.effect == TextFormat::OUTLINE) {
            // An outline grows outwards, so its box has to exceed the fill on all four sides.
            EXPECT_LT(border.x, fill.x);
            EXPECT_LT(border.y, fill.y);
            EXPECT_GT(border.x + border.width, fill.x + fill.width);
            EXPECT_GT(border.y + border.height, fill.y + fill.height);
        } else {
            // Offset right and down (the engine's y is up).
            EXPECT_EQ(border.x, fill.x + 3);
            EXPECT_EQ(border.y, fill.y - 3);
        }
    }
}

// Labels live in a capped block pool. The test first shows that a freed block is reused, then uses
// up the cap and checks that label, field and factory report null, and that a form is still built.
TEST_F(TextFieldTest, LabelPoolStopsAtItsLimitAndTheFactorySkipsTheField) {
    cocos2d::PooledBlocks& blocks = cocos2d::GetToolkitLabelPool();
    EXPECT_EQ(blocks.GetCap(), FUILabel::LIVE_LIMIT);
    {
        FUILabel* label = FUILabel::create();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getTypeName(), std::string("FUILabel"));
        // -1 marks a label to which no font size has been applied yet.
        EXPECT_EQ(label->getAppliedFontSize(), -1);
        const uint32_t live = blocks.GetLiveCount();
        // The extra reference keeps the label alive through pool.clear(), so the release below is
        // the one that frees the block.
        label->retain();
        pool.clear();
        label->release();  // back to the free list
        EXPECT_EQ(blocks.GetLiveCount(), live - 1);
        FUILabel* again = FUILabel::create();  // takes the freed block
        // Just the addresses are compared; the first label is already destroyed here and must not
        // be dereferenced.
        EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(label));
        pool.clear();
    }
    // Fill the pool up to its limit with bare blocks.
    blocks.Trim(0);
    std::vector<void*> held;
    // The loop counts live blocks from the pool instead of a fixed number, so labels that are
    // still alive are taken into account.
    while (blocks.GetLiveCount() < static_cast<uint32_t>(FUILabel::LIVE_LIMIT)) {
        void* block = blocks.acquire(sizeof(FUILabel));
        ASSERT_NE(block, nullptr);
        held.push_back(block);
    }
    EXPECT_EQ(FUILabel::create(), nullptr);
    EXPECT_EQ(GBasicTextField::create(), nullptr);
    EXPECT_EQ(UIObjectFactory::newObject(UIObjectKind::TEXT), nullptr);
    // A component whose text child cannot be made is built without it.
    fuipack::TextSetup setup;
    GComponent* form = buildForm({{setup, "x"}});
    ASSERT_NE(form, nullptr);
    // The failed child is left out of the list, not stored as a null entry.
    EXPECT_EQ(form->numChildren(), 0);
    // No FUILabel was constructed in these blocks, so they go straight back to the pool without a
    // destructor call. After that, creation has to work again.
    for (void* block : held) blocks.release(block);
    blocks.Trim(0);
    EXPECT_NE(FUILabel::create(), nullptr);
}

}  // namespace
