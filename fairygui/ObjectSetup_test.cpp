// Objects, components and groups reading their entries of component data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GGroup.h"
#include "testing/LogCapture.h"

namespace ObjectSetup_test {

using namespace fairygui;

namespace {

// Builds big-endian test data. Each call appends and returns the same object, so the fields of a
// block can be chained in the order the loader reads them.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(int x) {
        v.push_back(static_cast<uint8_t>(x));
        return *this;
    }
    Bytes& u16(int x) { return u8(x >> 8).u8(x); }
    // The shift works on the unsigned value, so a negative number keeps its bit pattern: -2 is
    // written as FF FF FF FE.
    Bytes& i32(int32_t x) { return u16(static_cast<int>(static_cast<uint32_t>(x) >> 16)).u16(x & 0xFFFF); }
    Bytes& f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return i32(static_cast<int32_t>(bits));
    }
    // Strings are stored as 16-bit indices into the table given to `entry`, or as one of the
    // ByteBuffer::STRING_ markers.
    Bytes& str(int index) { return u16(index); }
};

// An entry: a block table (16-bit offsets) with `blocks`, empty ones absent.
std::unique_ptr<ByteBuffer> entry(const std::vector<Bytes>& blocks, int version, std::vector<std::string>* strings) {
    Bytes out;
    out.u8(static_cast<int>(blocks.size())).u8(1);
    // Blocks start behind the two header bytes and one 16-bit offset per block. With an empty
    // block, one of 4 bytes and a third, the header takes 2 + 2 * 3 = 8 bytes and the offsets are
    // 0, 8 and 12; an empty block is written as 0 and moves nothing.
    int offset = 2 + 2 * static_cast<int>(blocks.size());
    for (const Bytes& b : blocks) {
        out.u16(b.v.empty() ? 0 : offset);
        offset += static_cast<int>(b.v.size());
    }
    for (const Bytes& b : blocks) out.v.insert(out.v.end(), b.v.begin(), b.v.end());
    char* copy = new char[out.v.size()];
    std::memcpy(copy, out.v.data(), out.v.size());
    auto buffer = std::make_unique<ByteBuffer>(copy, static_cast<int>(out.v.size()), true);
    buffer->version = version;
    // Only the pointer is stored, so the caller's vector has to outlive the buffer; the tests
    // declare it first for that reason.
    buffer->stringTable = strings;
    return buffer;
}

// Records the texts it is given.
class TextObject : public GObject {
public:
    std::string text;
    void setText(const std::string& value) override { text = value; }
    const std::string& getText() const override { return text; }
};

Bytes block0(int idIndex, int nameIndex) {
    Bytes b;
    b.u8(0).u8(0).u8(0).u8(0).u8(0);  // skipped
    b.str(idIndex).str(nameIndex).i32(12).i32(34);
    b.u8(1).i32(100).i32(50);                       // init size
    // Both widths precede both heights, so 10, 200, 5, 0 are expected back as minSize (10, 5) and
    // maxSize (200, 0).
    b.u8(1).i32(10).i32(200).i32(5).i32(0);         // min w, max w, min h, max h
    b.u8(1).f32(2.0f).f32(0.5f);                    // scale
    b.u8(1).f32(3.0f).f32(4.0f);                    // skew
    b.u8(1).f32(0.5f).f32(0.25f).u8(1);             // pivot as anchor
    b.f32(0.5f).f32(90.0f);                         // alpha, rotation
    b.u8(0).u8(0).u8(1);                            // invisible, untouchable, grayed
    b.u8(0).u8(0);                                  // blend mode, filter
    b.str(2).str(3).str(ByteBuffer::STRING_EMPTY);  // custom data, function name, no custom Lua
    return b;
}

}  // namespace

TEST(ObjectSetup, FirstBlockOfAnEntry) {
    std::vector<std::string> strings = {"id7", "hero", "data", "OnHero"};
    auto buffer = entry({block0(0, 1)}, 2, &strings);
    GObject* obj = new GObject();
    obj->init();
    obj->loadSetup(buffer.get(), 0);
    EXPECT_FALSE(buffer->failed());
    EXPECT_EQ(obj->id, "id7");
    EXPECT_EQ(obj->name, "hero");
    EXPECT_EQ(obj->getPosition(), cocos2d::Vec2(12, 34));
    EXPECT_EQ(obj->initSize, cocos2d::Size(100, 50));
    EXPECT_EQ(obj->getSize(), cocos2d::Size(100, 50));
    EXPECT_EQ(obj->minSize, cocos2d::Size(10, 5));
    // A maximum of 0 means no limit: the height is still expected to be 50 although maxSize has
    // height 0.
    EXPECT_EQ(obj->maxSize, cocos2d::Size(200, 0));
    EXPECT_EQ(obj->getScale(), cocos2d::Vec2(2.0f, 0.5f));
    // The rotation comes after the skew in the data and turns both axes.
    EXPECT_FLOAT_EQ(obj->getSkewX(), 90.0f);
    EXPECT_FLOAT_EQ(obj->getSkewY(), 90.0f);
    EXPECT_TRUE(obj->isPivotAsAnchor());
    EXPECT_EQ(obj->getPivot(), cocos2d::Vec2(0.5f, 0.25f));
    EXPECT_FLOAT_EQ(obj->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(obj->getRotation(), 90.0f);
    EXPECT_FALSE(obj->isVisible());
    EXPECT_FALSE(obj->isTouchable());
    EXPECT_TRUE(obj->isGrayed());
    EXPECT_EQ(obj->getCustomData().asString(), "data");
    EXPECT_EQ(obj->getFunctionName(), "OnHero");
    EXPECT_EQ(obj->getCustomLua(), "");
    obj->release();
}

TEST(ObjectSetup, LateSetupGroupAndGearsByLength) {
    zrtest::LogCapture log;
    std::vector<std::string> strings = {"tip"};
    GComponent* parent = new GComponent();
    parent->init();
    GGroup* group = new GGroup();
    group->init();
    // The group index in the data is a position among the parent's children. The group must be
    // added first to be child 0; obj then becomes child 1, which the second load uses as an index
    // that names no group.
    parent->addChild(group);
    GObject* obj = new GObject();
    obj->init();
    parent->addChild(obj);

    Bytes late;
    late.str(0).u16(0);  // tooltips, group index 0
    Bytes gears;
    // A count of 2, then each entry as a 16-bit length and its bytes: length 3 with 01 AA BB,
    // length 1 with 02. A loader that misjudged either length would not leave the read position on
    // the 0x5A that follows.
    gears.u16(2).u16(3).u8(1).u8(0xAA).u8(0xBB).u16(1).u8(2);  // two gear entries, passed over
    gears.u8(0x5A);
    auto buffer = entry({Bytes(), late, gears}, 2, &strings);
    obj->loadLateSetup(buffer.get(), 0);
    EXPECT_EQ(obj->getTooltips(), "tip");
    EXPECT_EQ(obj->getGroup(), group);
    EXPECT_EQ(buffer->readUint8(), 0x5A);  // both entries consumed by their lengths

    // A group index naming no group, or a parent that is gone, leaves no group.
    Bytes late2;
    late2.str(ByteBuffer::STRING_NONE).u16(1);  // index 1 is obj itself: not a group
    auto buffer2 = entry({Bytes(), late2}, 2, &strings);
    obj->loadLateSetup(buffer2.get(), 0);
    // The first load had set the group, so this also shows that an index naming no group clears
    // the old one instead of leaving it.
    EXPECT_EQ(obj->getGroup(), nullptr);
    GObject* orphan = new GObject();
    orphan->init();
    auto buffer3 = entry({Bytes(), Bytes().str(0).u16(0)}, 2, &strings);
    orphan->loadLateSetup(buffer3.get(), 0);
    EXPECT_EQ(orphan->getGroup(), nullptr);
    // The count covers all three loads made since `log` was created, so the two with a parent must
    // not write this line.
    EXPECT_EQ(log.count("GUI-GComponet: 空指针！"), 1u);
    orphan->release();
    obj->release();
    group->release();
    parent->release();
}

TEST(ObjectSetup, ComponentLateSetupControllersAndProperties) {
    std::vector<std::string> strings = {"state", "p1", "label", "hello", "missing"};
    GComponent* com = new GComponent();
    com->init();
    GController* c = new GController();
    c->name = "state";
    c->addPage("p0", "a");
    c->addPage("p1", "b");
    c->setParent(com);
    com->addController(c);
    // The component holds its own reference, so the test can give up its one here and still use
    // `c` until `com` is released.
    c->release();
    TextObject* label = new TextObject();
    label->init();
    label->name = "label";
    com->addChild(label);
    label->release();

    Bytes block4;
    block4.u16(0xFFFF);                    // no scroll-pane page controller
    // A count, then pairs of controller name and page id. Page "p1" was added second, hence the
    // selected index 1 expected below. The unknown controller's page must still be consumed, or
    // the property count behind it would be read from the wrong place.
    block4.u16(2).str(0).str(1).str(4).str(1);  // state -> p1; an unknown controller
    // A count, then a target path, a 16-bit property id and a value for each entry; id 0 sets the
    // text. The path "missing" finds no child, and its entry must not make the load fail.
    block4.u16(2).str(2).u16(0).str(3).str(4).u16(0).str(3);  // label.text = hello; a missing path
    auto buffer = entry({Bytes(), Bytes().str(ByteBuffer::STRING_EMPTY).u16(0xFFFF), Bytes(), Bytes(), block4}, 2,
                        &strings);
    com->loadLateSetup(buffer.get(), 0);
    EXPECT_FALSE(buffer->failed());
    EXPECT_EQ(c->getSelectedIndex(), 1);
    EXPECT_EQ(label->getText(), "hello");
    com->release();
}

TEST(ObjectSetup, GroupBlock) {
    std::vector<std::string> strings = {"g", "group"};
    Bytes b5;
    // In order: layout 2 (vertical), line gap 4, column gap 6, exclude invisibles on, auto size
    // disabled off, main grid index 1. The loader looks for these in block 5, so the four blocks
    // between are passed as empty.
    b5.u8(2).i32(4).i32(6).u8(1).u8(0).u16(1);
    auto buffer = entry({block0(0, 1), Bytes(), Bytes(), Bytes(), Bytes(), b5}, 2, &strings);
    GGroup* group = new GGroup();
    group->init();
    group->loadSetup(buffer.get(), 0);
    EXPECT_EQ(group->getLayout(), GroupLayoutType::VERTICAL);
    EXPECT_EQ(group->getLineGap(), 4);
    EXPECT_EQ(group->getColumnGap(), 6);
    EXPECT_TRUE(group->isExcludeInvisibles());
    EXPECT_FALSE(group->isAutoSizeDisabled());
    EXPECT_EQ(group->getMainGridIndex(), 1);
    EXPECT_EQ(group->getMainGridMinSize(), 10);  // not in the data
    group->release();
}

}  // namespace ObjectSetup_test
