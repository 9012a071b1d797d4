// The server's main configuration (1703250): a body written byte by byte
// from the field table (varint body: zigzag LEB128 numbers, raw bytes, 2-byte
// counts, length-prefixed texts, the raw 245-byte block) and where each value
// lands.
#include "core/ZRText.h"
#include "logic/ItemHostFake.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipStats.h"
#include "messages/CBaseMessage.h"
#include "play/ProtocolTestSupport.h"
#include "world/ZRHeroInfo.h"

namespace {

using protocoltest::World;
using Bytes = std::vector<uint8_t>;

// Hand encoder of the varint body.
struct Body {
    Bytes b;
    // Zigzag moves the sign into the lowest bit, so small negative numbers stay short: -3 becomes
    // 5 and takes one byte. Groups of seven bits follow, lowest first, with the high bit set while
    // more remain: 300 becomes 600 and is written as D8 04. The loop body runs before its test, so
    // zero still writes its one byte.
    void i32(int32_t v) {
        uint32_t u = (uint32_t(v) << 1) ^ uint32_t(v >> 31);
        do {
            uint8_t byte = u & 0x7F;
            u >>= 7;
            b.push_back(u != 0 ? uint8_t(byte | 0x80) : byte);
        } while (u != 0);
    }
    void u8(uint8_t v) { b.push_back(v); }
    // Counts stay two plain bytes, low byte first, even in the varint body: 11 is written as 0B
    // 00.
    void count(uint16_t n) {
        b.push_back(uint8_t(n));
        b.push_back(uint8_t(n >> 8));
    }
    // The length counts the bytes as passed in, not characters. The two characters of a GBK
    // currency name give length 4, which zigzag writes as 08.
    void text(const std::string& s) {
        i32(int32_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    void raw(const Bytes& bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }
};

// Low byte first, the order in which BlockI32 puts the number together again: -4 is stored as FC
// FF FF FF.
void PutI32(Bytes& block, size_t offset, int32_t v) {
    for (size_t i = 0; i < 4; ++i) block[offset + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// The bag gets quick + base cells. The page size is passed on separately and adds nothing to that
// sum.
struct Layout {
    int32_t quick, page, base;
};

// The whole message; `cutBeforeBlock` ends it before the block.
Bytes ConfigBody(Layout layout, const Bytes& block, bool cutBeforeBlock = false) {
    // The fields carry no tags, so the order of these calls is the format itself. A field added,
    // dropped or moved shifts everything read after it.
    Body m;
    m.i32(7);           // script value
    m.i32(0);
    m.u8(1);            // hunt option
    m.u8(1);            // speed mode
    m.i32(0);
    m.i32(0);
    m.i32(layout.quick);
    m.i32(layout.page);
    m.i32(0);
    m.i32(-3);          // logic value 1
    m.i32(300);         // logic value 2
    m.i32(layout.base);
    // One text for each of the currency indices 0 to 10 that the receiver names.
    m.count(11);
    m.text(Utf8ToGbk("金子"));
    m.text(Utf8ToGbk("元宝"));
    for (int i = 2; i < 11; ++i) m.text("");
    m.u8(5);            // settings flag
    m.i32(111);         // the shop value, first copy
    // The cut leaves 111 as the last field, so the block and everything behind it, including the
    // second shop value, are absent.
    if (cutBeforeBlock) return m.b;
    m.raw(block);
    m.i32(222);         // the shop value that counts
    m.i32(5);           // trade charge
    m.i32(1000);        // trade minimum price
    m.count(1);
    m.text(Utf8ToGbk("攻击"));
    m.i32(86400);       // consignment order lifetime
    m.i32(0);
    m.i32(0);
    m.u8(1);            // mail windows
    return m.b;
}

Bytes FullBlock() {
    // Bytes not set below stay 0. Offsets 64 and 244 are 0 on purpose, because their defaults are
    // 1 and a block that was not read would show.
    Bytes block(245, 0);
    block[1] = 1;
    block[6] = 1;
    block[7] = 1;
    PutI32(block, 12, 1200);
    PutI32(block, 20, 900);
    PutI32(block, 32, 12);
    for (size_t i = 36; i <= 40; ++i) block[i] = 1;
    block[44] = 9;
    block[51] = 4;
    block[55] = 5;
    block[56] = 1;
    block[57] = 2;
    block[58] = 3;
    block[62] = 1;  // drops go at once
    block[63] = 6;
    block[64] = 0;
    PutI32(block, 98, 20);
    // A negative offset shows that the four bytes are joined back into a signed number.
    PutI32(block, 102, -4);
    PutI32(block, 106, 22);
    PutI32(block, 110, 23);
    // Four GBK bytes go into a 32-byte field. The zeros left behind them end the text early.
    const std::string first = Utf8ToGbk("第一");
    std::copy(first.begin(), first.end(), block.begin() + 114);
    PutI32(block, 146, 146);
    // With no NUL in the field, only the 32-byte limit ends this text. Without it the read would
    // run on into the number at 182.
    for (size_t i = 150; i < 182; ++i) block[i] = 'A';  // 32 bytes without a NUL
    PutI32(block, 182, -1);
    // Five numbers in a row from 218: 1, 2 and 3 are the close button's images, 4 and 5 its
    // position.
    for (size_t i = 0; i < 5; ++i) PutI32(block, 218 + 4 * i, int32_t(i) + 1);
    block[238] = 7;
    block[239] = 8;
    PutI32(block, 240, 51);
    block[244] = 0;
    return block;
}

void Deliver(World& w, const Bytes& body) {
    // The handler is called directly, so the read position has to be put behind the header by
    // hand, where the body begins.
    CBaseMessage message(1703250);
    message.WriteBytes(body.data(), int32_t(body.size()));
    message.SetReadPos(CBaseMessage::kHeaderLength);
    w.protocol.OnServerConfig1(message);
}

// The item host hears the bag's block updates.
struct BlockRecorder : ItemHostFake {
    std::vector<std::string> blocks;
    BlockRecorder() { SetItemHost(this); }
    // The registration is taken back here so that no pointer to a destroyed recorder stays behind.
    ~BlockRecorder() override { SetItemHost(nullptr); }
    void TriggerUpdateCxx(const std::string& key) override { blocks.push_back(key); }
};

struct Services {
    // Members are built in this order and destroyed in reverse, so the item host is registered
    // before the item service and the bag exist and outlives both.
    BlockRecorder host;
    ZRItem items;
    ZRBag bag;
};

TEST(ZRProtocolConfig, EveryValueReachesItsReceiver) {
    World w;
    Services s;
    // These globals outlive the test. They are put back at its end so that later tests do not
    // inherit 900, 1200 and 12.
    const int32_t savedAttack = g_nAttackBaseInterval, savedSpell = g_nSpellBaseInterval, savedStep = g_nSpeedStep;
    Deliver(w, ConfigBody({6, 20, 40}, FullBlock()));
    EXPECT_EQ(g_abWalkThrough[0], 1);
    EXPECT_EQ(g_abWalkThrough[3], 1);
    EXPECT_EQ(g_nSpellBaseInterval, 1200);
    EXPECT_EQ(g_nAttackBaseInterval, 900);
    EXPECT_EQ(g_nSpeedStep, 12);
    EXPECT_TRUE(g_bRunFirstStep && g_bFreeRun && g_bFreeWalk && g_bFreeAttack && g_bFreeSpell);
    // The flag is inverted on the way: byte 62 is 1 here, and only 0 asks for the confirmation.
    EXPECT_FALSE(g_bDropConfirm);
    EXPECT_TRUE(w.protocol.m_actionSettings.bCooldownCheck);
    ZRSettings& st = w.res.settings;
    EXPECT_EQ(st.m_setupOld.flag3, 5);
    // The script dialogs' content offset, background and close button, and
    // the boxes' skin.
    EXPECT_EQ(st.m_nScriptDlgContentX, 20);
    EXPECT_EQ(st.m_nScriptDlgContentY, -4);
    EXPECT_EQ(st.m_anServerValues22And23[0], 22);
    EXPECT_EQ(st.m_anServerValues22And23[1], 23);
    EXPECT_EQ(st.m_strScriptDlgBgPackage, "第一");
    EXPECT_EQ(st.m_nScriptDlgBgIndex, 146);
    EXPECT_EQ(st.m_strDialogSkinLib, std::string(32, 'A'));
    EXPECT_EQ(st.m_nDialogSkinIndex, -1);
    EXPECT_EQ(st.m_strScriptDlgCloseLib, "");
    EXPECT_EQ(st.m_anScriptDlgCloseImages[0], 1);
    EXPECT_EQ(st.m_anScriptDlgCloseImages[2], 3);
    EXPECT_EQ(st.m_nScriptDlgCloseX, 4);
    EXPECT_EQ(st.m_nScriptDlgCloseY, 5);
    EXPECT_EQ(st.m_setupOld.flag3, 5);
    EXPECT_EQ(st.m_setupOld.flag4, 0);
    EXPECT_EQ(st.m_serverFlags[0], 6);
    EXPECT_EQ(st.m_serverFlags[3], 8);
    EXPECT_EQ(st.m_nServerValue, 51);
    EXPECT_EQ(s.items.GetCurrencyName(0), "金子");
    EXPECT_EQ(s.items.GetCurrencyName(1), "元宝");
    EXPECT_EQ(GetExtraAttrNames(), (std::vector<std::string>{"攻击"})) << "the item tips' texts";
    // The entry is read right below, so the test has to stop here when nothing was forwarded.
    ASSERT_EQ(w.host.configs.size(), 1u);
    const ServerConfigForward& f = w.host.configs[0];
    EXPECT_EQ(f.scriptValue, 7);
    EXPECT_EQ(f.huntOption, 1);
    EXPECT_EQ(f.speedMode, 1);
    EXPECT_EQ(f.logicValue1, -3);
    EXPECT_EQ(f.logicValue2, 300);
    EXPECT_EQ(f.shopValue4, 222);  // the second copy counts
    EXPECT_EQ(f.shopValue51, 4);
    EXPECT_EQ(f.shopValue55, 5);
    EXPECT_EQ(f.targetSwitch, 1);
    EXPECT_EQ(f.redPoint2, 3);
    EXPECT_EQ(f.mailWindows, 1);
    EXPECT_EQ(f.tradeCharge, 5);
    EXPECT_EQ(f.tradeMinPrice, 1000);
    EXPECT_EQ(f.orderLifetime, 86400u);
    EXPECT_EQ(s.bag.m_quickBarCount, 6);
    EXPECT_EQ(s.bag.m_mainCount, 40);
    // 40 main cells plus 6 quick cells; the page size of 20 is not part of it.
    EXPECT_EQ(s.bag.m_items.size(), 46u);
    EXPECT_EQ(s.bag.m_itemComps.GetCount(), 46);
    EXPECT_EQ(s.bag.m_itemComps.GetCount(), 46) << "the bag window's item slots";
    EXPECT_EQ(s.bag.m_extendPageSize, 20);
    EXPECT_EQ(s.host.blocks, (std::vector<std::string>{"主界面/快捷栏"}));
    g_nAttackBaseInterval = savedAttack;
    g_nSpellBaseInterval = savedSpell;
    g_nSpeedStep = savedStep;
}

TEST(ZRProtocolConfig, ASecondMessageReplacesAndBadLayoutsAreRefused) {
    World w;
    Services s;
    Bytes block = FullBlock();
    block[62] = 0;  // drops ask first
    Deliver(w, ConfigBody({6, 20, 40}, block));
    EXPECT_TRUE(g_bDropConfirm);
    Deliver(w, ConfigBody({8, 10, 30}, block));
    EXPECT_EQ(s.bag.m_items.size(), 38u);
    EXPECT_EQ(s.items.GetCurrencyName(1), "元宝");
    EXPECT_EQ(GetExtraAttrNames().size(), 1u);  // replaced, not appended
    // Bag cells travel as one byte: more than 255 cells, or a negative count,
    // keep the previous layout.
    for (Layout bad : {Layout{200, 10, 56}, Layout{-1, 10, 30}, Layout{6, 10, -40}, Layout{6, -1, 30}}) {
        // 200 + 56 makes 256, one cell too many, and the other three each have one negative
        // number. Only the layout is refused; the rest of each message is still applied.
        Deliver(w, ConfigBody(bad, block));
        EXPECT_EQ(s.bag.m_items.size(), 38u);
        EXPECT_EQ(s.bag.m_quickBarCount, 8);
    }
    // The two updates come from the two accepted layouts before the loop.
    EXPECT_EQ(s.host.blocks.size(), 2u) << "a refused layout updates no block";
    Deliver(w, ConfigBody({55, 10, 200}, block));  // 255 cells: the most
    EXPECT_EQ(s.bag.m_items.size(), 255u);
}

TEST(ZRProtocolConfig, AShortMessageKeepsTheBlockDefaults) {
    World w;
    // Both globals start away from their defaults, so the checks below prove that the short
    // message wrote them.
    g_nSpeedStep = 3;
    g_bFreeAttack = true;
    // The read throws at the end of the data, but with nothing left unread the handler takes this
    // as a short message and applies what it has.
    Deliver(w, ConfigBody({6, 20, 40}, {}, true));
    EXPECT_EQ(g_nSpeedStep, 10);
    EXPECT_FALSE(g_bFreeAttack);
    EXPECT_TRUE(g_bDropConfirm);  // block 62 defaults to 0
    EXPECT_EQ(w.res.settings.m_nScriptDlgBgIndex, -1);
    EXPECT_EQ(w.res.settings.m_nDialogSkinIndex, -1);
    EXPECT_EQ(w.res.settings.m_anScriptDlgCloseImages[0], -1);
    EXPECT_TRUE(w.res.settings.m_strScriptDlgBgPackage.empty());
    EXPECT_EQ(w.res.settings.m_setupOld.flag4, 1);
    EXPECT_EQ(w.res.settings.m_nServerValue, -1);
    EXPECT_EQ(w.res.settings.m_serverFlags[3], 255);
    // The first copy was read before the cut and no second one came to replace it.
    EXPECT_EQ(w.host.configs.back().shopValue4, 111);
}

TEST(ZRProtocolConfig, OversizedTextStopsTheMessageAndRestoresTheMode) {
    World w;
    Body m;
    // The same field order as in ConfigBody up to the currency names, with all values zero.
    for (int i = 0; i < 2; ++i) m.i32(0);
    m.u8(0);
    m.u8(0);
    for (int i = 0; i < 8; ++i) m.i32(0);
    m.count(11);
    m.i32(0x7FFFFFF0);  // a text length far beyond the limit, with more bytes after it
    // These bytes keep the message from ending at the length, so the failure cannot pass for a
    // message that merely ends early.
    m.raw(Bytes(64, 'x'));
    // Deliver is not used because the message itself is examined after the throw.
    CBaseMessage message(1703250);
    message.WriteBytes(m.b.data(), int32_t(m.b.size()));
    message.SetReadPos(CBaseMessage::kHeaderLength);
    EXPECT_ANY_THROW(w.protocol.OnServerConfig1(message));
    // The handler switches to varint for the body and must restore the earlier mode before it
    // passes the error on.
    EXPECT_FALSE(message.IsVarint());
    // The error leaves the handler before ApplyServerConfig1, so no value of the broken message
    // reaches the host.
    EXPECT_TRUE(w.host.configs.empty());
}

}  // namespace
