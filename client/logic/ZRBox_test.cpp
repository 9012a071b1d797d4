// The treasure box: the key check and the 82-byte open request on a loopback
// peer, the spin's steps and stop, the prize requests, the cancel and the
// hover line of a cell.
#include <gtest/gtest.h>

#include <cstring>

#include <fmt/format.h>

#include "core/ZRText.h"
#include "logic/ItemTestSupport.h"
#include "logic/ZRBox.h"
#include "logic/BoxHostFake.h"
#include "logic/ItemTipWindowFake.h"

using namespace itemtest;

namespace {

// The ids also stand for the templates in the workbook below, so MakeItem can build an item from
// an id alone.
enum : int32_t { kBox = 7001, kKey = 7002, kOtherKey = 7003 };

// A 34-byte template name: the request keeps its first 33 bytes, no terminator.
const char kLongBoxName[] = "GoldenTreasureBoxOfTheAncientKings";

// Builds a workbook in memory, parses it with the same reader the items use and moves the result
// over the global template store. The box and kKey both carry 4 under "3584" while kOtherKey
// carries 5, which is what makes one key match and the other not. A failed ASSERT leaves this
// helper early, before the store is replaced.
void LoadBoxTemplates() {
    const std::vector<itemtables::ItemDesc> items = {
        Desc(kBox, kLongBoxName, "EIT_TREASUREBOX", 0, {{"3584", 4, 0}}),
        Desc(kKey, "key", "EIT_TREASUREKEY", 0, {{"3584", 4, 0}}),
        Desc(kOtherKey, "key2", "EIT_TREASUREKEY", 0, {{"3584", 5, 0}}),
        Desc(kHpPotion, "金创药", "EIT_CONSUME", 1, {{"0", 100, 0}, {"514", 30, 0}}),
    };
    std::string bytes, error;
    ASSERT_TRUE(itemtables::WorkbookBytes({itemtables::ItemSheet(items)}, bytes, &error)) << error;
    ItemTemplateStore store;
    ASSERT_TRUE(ZRItem::ReadItemTemplates(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), store));
    // Replaces the whole store, so templates from an earlier load cannot leak into a test.
    ItemTemplates() = std::move(store);
}

// A host whose answers are set through plain fields and whose side effects are written as text
// into one list. A single list lets a test check the order across different kinds of call, such as
// a sound before a clear.
struct Host : BoxHostFake {
    const CGameItem* carried = nullptr;
    int32_t container = 0, cell = 3;
    uint32_t now = 1000;
    std::vector<std::string> calls;
    // Container and cell are filled in even when nothing is carried, so a null item arrives
    // together with a valid position.
    const CGameItem* GetCarriedItem(int32_t& c, int32_t& x) override {
        c = container;
        x = cell;
        return carried;
    }
    void RestoreMovingItem() override { calls.push_back("restore"); }
    void ClearMovingItem() override { calls.push_back("clear"); }
    void AddChatMessage(const std::string& text, uint32_t fore, uint32_t back) override {
        // The colours are recorded as unsigned decimals: 0xFFFFFFFF reads 4294967295 and
        // 0x0000FFFF reads 65535 in the expected text.
        calls.push_back("chat " + text + " " + std::to_string(fore) + " " + std::to_string(back));
    }
    void PlayEffect(const std::string& name) override { calls.push_back("sound " + name); }
    void ShowWindow(const std::string& name, bool show) override { calls.push_back(name + (show ? " 1" : " 0")); }
    void SetRareBoxVisible(bool visible) override { calls.push_back(visible ? "rare 1" : "rare 0"); }
    uint32_t Now() override { return now; }
};

// Installs the fake host for the length of one test. The box under test is a fresh member each
// time, since gtest builds a new fixture object per test.
class BoxTest : public ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        LoadBoxTemplates();
        // The global host is a bare pointer to a fixture member, so TearDown has to take it out
        // before the fixture is destroyed.
        SetBoxHost(&boxHost);
    }
    void TearDown() override {
        SetBoxHost(nullptr);
        ItemFixture::TearDown();
    }
    // Declared before the box, so it is destroyed after it and outlives it.
    Host boxHost;
    ZRBox box;
};

// A key with the wrong "3584" value leaves the box chosen, so another key can be tried. The player
// is told first and then gets the key back, and no sound or clear is recorded.
TEST_F(BoxTest, KeyOfAnotherBoxTypeGoesBack) {
    box.ChooseBox(MakeItem(kBox, 11));
    const CGameItem key = MakeItem(kOtherKey, 12);
    boxHost.carried = &key;
    box.OnOpenBoxToKey();
    EXPECT_EQ(box.m_nState, ZRBox::kChosen);
    ASSERT_EQ(boxHost.calls.size(), 2u);
    // The chat line holds the key's name, the refusal and the full 34-byte box name; the cut to 33
    // bytes belongs to the request.
    EXPECT_EQ(boxHost.calls[0], std::string("chat key2不能开启") + kLongBoxName + " 4294967295 65535");
    EXPECT_EQ(boxHost.calls[1], "restore");
}

TEST_F(BoxTest, CarriedItemsThatAreNoKeyOrNotFromTheBagAreIgnored) {
    box.ChooseBox(MakeItem(kBox, 11));
    const CGameItem potion = MakeItem(kHpPotion, 13);
    const CGameItem key = MakeItem(kKey, 12);
    // Each row breaks one condition and keeps the rest valid: an empty hand, a potion instead of a
    // key, the right key from container 1, and the right key with cell -1.
    const struct {
        const CGameItem* item;
        int32_t container, cell;
    } cases[] = {{nullptr, 0, 3}, {&potion, 0, 3}, {&key, 1, 3}, {&key, 0, -1}};
    for (const auto& c : cases) {
        boxHost.carried = c.item;
        boxHost.container = c.container;
        boxHost.cell = c.cell;
        box.OnOpenBoxToKey();
        EXPECT_EQ(box.m_nState, ZRBox::kChosen);
        // The call list is not cleared between rows, so a call made by an earlier row would fail
        // the later ones too.
        EXPECT_TRUE(boxHost.calls.empty());
    }
}

TEST_F(BoxTest, MatchingKeySendsThe82ByteRequest) {
    RequestPeer peer(1);
    // The eight bytes of each guid all differ, so a swapped byte or a box and key in the wrong
    // order shows up in the comparison.
    box.ChooseBox(MakeItem(kBox, 0x0102030405060708ull));
    const CGameItem key = MakeItem(kKey, 0x1112131415161718ull);
    boxHost.carried = &key;
    boxHost.now = 4321;
    box.OnOpenBoxToKey();
    EXPECT_EQ(box.m_nState, ZRBox::kOpening);
    // The opening is timed from the host's clock at the moment of the request; UpdateOpening
    // measures from this value.
    EXPECT_EQ(box.m_nOpenTime, 4321u);
    // The carried key is cleared rather than restored, because it now belongs to the request still
    // pending below.
    EXPECT_EQ(boxHost.calls, (std::vector<std::string>{"sound openbox.wav", "clear"}));
    EXPECT_EQ(items->PendingRequestCount(0), 1u);
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    CBaseMessage message;
    message.Attach(messages[0].data(), int32_t(messages[0].size()));
    EXPECT_EQ(message.GetId(), 1602131);
    // The body by hand: box guid (LE), 33 name bytes, key guid, 33 name bytes.
    std::vector<uint8_t> expected;
    for (uint64_t guid : {0x0102030405060708ull, 0x1112131415161718ull}) {
        // Lowest byte first: 0x0102030405060708 goes out as 08 07 06 05 04 03 02 01.
        for (int i = 0; i < 8; ++i) expected.push_back(uint8_t(guid >> (8 * i)));
        const std::string name = guid == 0x0102030405060708ull ? kLongBoxName : "key";
        // A short name is padded with zeros and a long one is cut: "key" gives 3 bytes and 30
        // zeros, while the box name loses its final "s".
        for (size_t i = 0; i < 33; ++i) expected.push_back(i < name.size() ? uint8_t(name[i]) : 0);
    }
    // Two halves of 8 guid bytes and 33 name bytes: 2 * 41 = 82.
    ASSERT_EQ(expected.size(), 82u);
    ASSERT_GE(messages[0].size(), 82u);
    // Counted back from the end, so the check does not depend on the size of the message header.
    const std::vector<uint8_t> body(messages[0].end() - 82, messages[0].end());
    EXPECT_EQ(body, expected);
    EXPECT_EQ(body[8 + 32], uint8_t('g'));  // the 33rd name byte, no terminator
}

// The same spin whatever the clock reads at its start: from 0, past the
// signed 32-bit range (about 24.8 days) and across the clock's wrap.
TEST_F(BoxTest, SpinFromTheCentreStopsOnTheResult) {
    // The last start is 256 ms before the wrap, so the clock passes zero early in the spin.
    for (const uint32_t start : {0u, 0x80000000u, 0xFFFFFF00u}) {
        SCOPED_TRACE(start);
        box.m_nState = ZRBox::kOpened;
        // Cell 8 is the centre and cells 0 to 7 form the ring; the first step leaves the centre
        // for (8 + 1) % 8 = 1.
        box.m_nCurIndex = 8;
        boxHost.now = start;
        box.OnStartRandom();
        EXPECT_EQ(box.m_nState, ZRBox::kSpinning);
        EXPECT_EQ(box.m_nStepInterval, 10);
        // The result is known before the first step, yet the spin must still slow down fully
        // before it may stop there.
        box.OnSpinResult(3);
        std::vector<int32_t> cells, intervals;
        std::vector<uint32_t> times;
        uint32_t now = start;
        // The unsigned difference stays right across the wrap. The 20000 ms limit ends the loop if
        // the spin never stops, and the ASSERT below then reports it.
        while (box.m_nState == ZRBox::kSpinning && now - start < 20000) {
            ++now;
            const int32_t before = box.m_nCurIndex;
            box.UpdateSpin(now);
            // A step is recognised by the changed cell, and the interval is read after it, so
            // intervals[i] is the wait before the next step.
            if (box.m_nCurIndex != before) {
                cells.push_back(box.m_nCurIndex);
                intervals.push_back(box.m_nStepInterval);
                times.push_back(now - start);
            }
        }
        ASSERT_EQ(box.m_nState, ZRBox::kStopped);
        ASSERT_GE(cells.size(), 3u);
        EXPECT_EQ(cells[0], 1);  // 9 modulo 8
        EXPECT_EQ(cells[1], 2);
        // The wait grows by 20 ms in each of the first two steps: 10, 30, 50.
        EXPECT_EQ(intervals[0], 30);
        EXPECT_EQ(intervals[1], 50);
        // A step comes only once its interval has passed: 10 ms, then 30 ms.
        EXPECT_EQ(times[0], 11u);
        // The elapsed time must exceed the interval: 11 is the first tick past 10, and 11 + 31 =
        // 42 the first one past 30.
        EXPECT_EQ(times[1], 42u);
        EXPECT_EQ(box.m_nCurIndex, 3);
        EXPECT_EQ(box.m_nStepInterval, 300);
        // The first step at 300 ms that lands on cell 3 stops it; no earlier one did.
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            EXPECT_FALSE(intervals[i] == 300 && cells[i] == 3) << i;

        // The opening lasts its time from any start as well.
        box.m_nState = ZRBox::kOpening;
        // Unlike a spin step, the opening is over when the elapsed time equals the limit: 299 ms
        // keeps it going, 300 ms ends it. With the start 0xFFFFFF00 the second call gets a clock
        // of 44, and the difference is still 300.
        box.m_nOpenTime = start;
        box.UpdateOpening(start + 299u, 300);
        EXPECT_EQ(box.m_nState, ZRBox::kOpening);
        box.UpdateOpening(start + 300u, 300);
        EXPECT_EQ(box.m_nState, ZRBox::kOpened);
    }

    // In state 5 only the highlighted cell is asked for; the centre is not.
    RequestPeer peer(1);
    // The peer exists only from here on, so nothing from the spins can reach it. Three calls and
    // one message mean that two of the cells were turned down.
    box.SendGetBoxItem(8);
    box.SendGetBoxItem(4);
    box.SendGetBoxItem(3);
    const auto& messages = peer.Messages();
    ASSERT_EQ(messages.size(), 1u);
    CBaseMessage message;
    message.Attach(messages[0].data(), int32_t(messages[0].size()));
    EXPECT_EQ(message.GetId(), 1602133);
}

TEST_F(BoxTest, CancelPutsAChosenBoxBackAndAsksForTheOpenOnesPrize) {
    // Counts the bag records that hold something, so the test need not know which slot the box
    // returns to.
    const auto held = [this] {
        int32_t n = 0;
        for (const CGameItem& record : bag->m_items) n += record.IsEmpty() ? 0 : 1;
        return n;
    };
    const int32_t before = held();
    // The box is made directly and never put into the bag, so a successful return shows as exactly
    // one more held record.
    box.ChooseBox(MakeItem(kBox, 21, 1, 6));
    box.Cancel();
    EXPECT_EQ(box.m_nState, ZRBox::kIdle);
    EXPECT_TRUE(box.m_boxItem.IsEmpty());
    // An emptied record has slot 255, which no longer names the cell the box came from.
    EXPECT_EQ(box.m_boxItem.m_bySlot, 255);
    EXPECT_EQ(held(), before + 1);

    RequestPeer peer(1);
    // The state is set by hand to skip key and opening. The chosen box is already empty here, so
    // this cancel has a prize to ask for and no box to return.
    box.m_nState = ZRBox::kOpened;
    box.m_nCurIndex = 8;
    box.Cancel();
    EXPECT_EQ(box.m_nState, ZRBox::kIdle);
    EXPECT_EQ(box.m_nCurIndex, -1);
    ASSERT_EQ(peer.Messages().size(), 1u);
}

TEST_F(BoxTest, RefusedOpeningPutsTheChosenBoxBackInItsCell) {
    // The use copies the box and takes it off its cell; the refusal brings it back there.
    ZRItem::AddItemToBag(MakeItem(kBox, 31, 1, 6));
    CGameItem* cell = bag->FindItemById(31);
    ASSERT_NE(cell, nullptr);
    // Copied now, because ConsumeOne empties the record the name is read from.
    const std::string boxName = cell->GetName();
    box.ChooseBox(*cell);
    cell->ConsumeOne();
    // Makes sure the cell is really empty, or the box found at the end could be the one that never
    // left.
    ASSERT_EQ(bag->FindItemById(31), nullptr);
    box.m_nState = ZRBox::kOpening;
    std::string name;
    ASSERT_TRUE(box.ReturnBoxItem(name));
    EXPECT_EQ(name, boxName);
    // ReturnBoxItem brings the item back, while OnClosed hides the window and sets the state to
    // idle; the single recorded call shows that neither touched the carried item.
    box.OnClosed();
    const CGameItem* back = bag->FindItemById(31);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_bySlot, 6);
    EXPECT_EQ(back->GetTemplateId(), kBox);
    EXPECT_TRUE(box.m_boxItem.IsEmpty());
    EXPECT_EQ(box.m_nState, ZRBox::kIdle);
    EXPECT_EQ(boxHost.calls, (std::vector<std::string>{"宝箱 0"}));
    // Nothing chosen: nothing comes back.
    EXPECT_FALSE(box.ReturnBoxItem(name));
}

// Counts hides and flattens each text panel into one line. The two optional texts are noted just
// as present or absent, which is enough to tell a single panel from a comparison.
struct PrizeTipRecorder : ItemTipWindowFake {
    std::vector<std::string> shown;
    int hides = 0;
    void Show(const ItemTipData&, const ItemTipData*, const ItemTipData*) override {}
    void Hide() override { ++hides; }
    void ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2, int32_t tag, float x,
                   float y) override {
        shown.push_back(fmt::format("{} {} {} {} {} {}", text0, text1 != nullptr, text2 != nullptr, tag, x, y));
    }
};

TEST_F(BoxTest, PrizeCellTipIsOneTextPanel) {
    PrizeTipRecorder window;
    items->SetTipWindows(nullptr, &window);
    box.m_nState = ZRBox::kOpened;
    box.m_nCurIndex = 8;
    const std::string name = Utf8ToGbk("金币");
    // Within a cell the name starts at byte 4 and the count is at byte 45. The name is written as
    // GBK without a terminator, relying on the bytes after it.
    std::memcpy(box.m_cells.data() + 8 * ZRBox::kCellSize + 4, name.data(), name.size());
    box.m_cells[8 * ZRBox::kCellSize + 45] = 5;
    const std::string line = box.ShowItemInfo("!", 1, 8);
    ASSERT_EQ(window.shown.size(), 1u);
    // The returned line is the very text shown; no second or third text is passed, the tag is 32
    // and both coordinates are -1.
    EXPECT_EQ(window.shown[0], line + " false false 32 -1 -1");
    EXPECT_NE(line.find("金币\\数量5!</font>"), std::string::npos) << line;
    // A second hover hides the first panel before it shows its own.
    box.ShowItemInfo("", 1, 2);
    EXPECT_EQ(window.hides, 1);
    EXPECT_EQ(window.shown.size(), 2u);
    box.ShowItemInfo("", 1, 9);
    EXPECT_EQ(window.shown.size(), 2u);
    // The window is a local variable, so it has to be unregistered before the test returns.
    items->SetTipWindows(nullptr, nullptr);
}

TEST_F(BoxTest, CellLineAndNamesWithoutTerminator) {
    box.m_nState = ZRBox::kSpinning;
    box.m_nCurIndex = 2;
    uint8_t* cell = box.m_cells.data() + 2 * ZRBox::kCellSize;
    const std::string name = Utf8ToGbk("金币");
    std::memcpy(cell + 4, name.data(), name.size());
    cell[45] = 100;
    // The same call is made while spinning and after the stop, so the state alone decides whether
    // "!" is appended.
    const std::string plain = box.ShowItemInfo("!", 1, 2);
    EXPECT_NE(plain.find("金币\\数量100</font>"), std::string::npos) << plain;  // no extra text while spinning
    box.m_nState = ZRBox::kStopped;
    EXPECT_NE(box.ShowItemInfo("!", 1, 2).find("金币\\数量100!</font>"), std::string::npos);
    EXPECT_EQ(box.ShowItemInfo("!", 1, 9), "");
    // A server name that looks like markup is shown as text.
    std::memset(cell + 4, 0, 37);
    std::memcpy(cell + 4, "<b>a&b", 6);
    // Without the escaping, the "<b>" in the name would act as a tag inside the line's own font
    // markup.
    EXPECT_NE(box.ShowItemInfo("", 1, 2).find("&lt;b&gt;a&amp;b\\数量100</font>"), std::string::npos);
    // A name filling all 37 bytes is read to its end and no further.
    std::memset(cell + 4, 'A', 37);
    EXPECT_EQ(box.GetCell(2).name, std::string(37, 'A'));
    // An index past the last cell gives an empty cell instead of reading beyond the array.
    EXPECT_EQ(box.GetCell(9).name, "");
}

}  // namespace
