/*
 * Exercises the role-trade side of ZRAuction from raw bytes to script text and back to requests.
 * Helpers write role records by hand in little-endian order, Deliver frames them and passes them
 * to the service, and the tests then read the lists, the selection and the JSON texts. The last
 * test runs the other way and compares the bytes of outgoing requests. Order matters within a
 * test, since each message or selection builds on the state left by the one before.
 */
#include <cstring>

#include <nlohmann/json.hpp>

#include "ZRShopTestSupport.h"
#include "core/ZRRoleText.h"
#include "core/ZRText.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCDrawNode.h"
#include "fairygui/GGraph.h"
#include "logic/ZRAuction.h"
#include "messages/MsgAuction.h"
#include "testing/LogCapture.h"

using namespace shoptest;

namespace {

// Records each figure it is asked to draw as one text of look, sex and number of valid items, so a
// test can compare a whole call with a string such as "9000 1 2".
class RoleTradeHost : public TradeHost {
public:
    void DrawRoleFigure(cocos2d::Node*, int32_t look, int32_t sex, const CGameItem* items, size_t count) override {
        int32_t worn = 0;
        // An item whose template was not found is not valid and so is not counted, even though its
        // slot is taken.
        for (size_t i = 0; i < count; ++i) worn += items[i].IsValid() ? 1 : 0;
        figures.push_back(std::to_string(look) + " " + std::to_string(sex) + " " + std::to_string(worn));
    }
    std::vector<std::string> figures;
};

class RoleTradeTest : public TradeFixture {
protected:
    void SetUp() override {
        TradeFixture::SetUp();
        // Comes after the base set-up, so that the recording host is the one left installed for
        // the test.
        SetItemHost(&roleHost);
    }
    void TearDown() override {
        // Autoreleased objects, such as the graph one test creates, are released here while the
        // fixture still stands.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        TradeFixture::TearDown();
    }
    // The body as the server sends it (fixed-width mode), handed to the service.
    void Deliver(int32_t id, const std::vector<uint8_t>& body) {
        // The frame starts with twelve header bytes, of which only the first four are filled, with
        // the id in little-endian order. Id 1703298 is 0x19FD82 and becomes 82 FD 19 00.
        std::vector<uint8_t> frame(12, 0);
        for (int i = 0; i < 4; ++i) frame[size_t(i)] = uint8_t(uint32_t(id) >> (8 * i));
        frame.insert(frame.end(), body.begin(), body.end());
        CBaseMessage message;
        message.Assign(frame.data(), int32_t(frame.size()));
        auction.OnRoleTradeMessage(message);
    }
    // Declared before the service and therefore destroyed after it.
    RoleTradeHost roleHost;
    ZRAuction auction;
};

void RolePutString(std::vector<uint8_t>& out, const std::string& s) {
    // The prefix counts bytes, not characters, and no zero follows. Callers convert to GBK first,
    // so a two-character Chinese name has the length 4.
    PutI32(out, int32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// One item entry; RoleHead writes its fields in this order as 1 + 8 + 4 + 4 + 4 = 21 bytes,
// without the struct's padding.
struct RoleItemBytes {
    uint8_t place;
    uint64_t guid;
    int32_t tpl, slot, count;
};

// A role record by hand up to and including the luck-boy name.
std::vector<uint8_t> RoleHead(uint64_t guid, const std::string& name, uint8_t job,
                              const std::vector<RoleItemBytes>& items) {
    // The order of these writes is the record's layout. The reader has no field marks to go by, so
    // a field moved here shifts everything after it.
    std::vector<uint8_t> out;
    PutU64(out, guid);
    RolePutString(out, Utf8ToGbk(name));
    out.push_back(job);
    PutI32(out, 45);  // level
    PutI32(out, 1);   // gender
    PutU16(out, 7);   // hair
    PutU16(out, uint16_t(items.size()));
    for (const RoleItemBytes& i : items) {
        out.push_back(i.place);
        PutU64(out, i.guid);
        PutI32(out, i.tpl);
        PutI32(out, i.slot);
        PutI32(out, i.count);
    }
    out.push_back(3);  // currency
    // The price needs more than 32 bits: a reader that cut it would see 5.
    PutU64(out, 0x1'0000'0005ull);
    PutU64(out, 99);
    RolePutString(out, Utf8ToGbk("福星"));
    return out;
}

void RolePutAt(std::vector<uint8_t>& block, size_t at, uint64_t v, size_t width) {
    // Writes the low bytes of v first. There is no bounds test, so the block must already hold at
    // + width bytes.
    for (size_t i = 0; i < width; ++i) block[at + i] = uint8_t(v >> (8 * i));
}

// The rest of a whole record: ability, sub-ability, one magic, titles, active title.
void RoleTail(std::vector<uint8_t>& out, bool withMagic) {
    std::vector<uint8_t> ability(254, 0);
    RolePutAt(ability, 0, uint16_t(int16_t(-3)), 2);               // wLevel
    RolePutAt(ability, 2, uint64_t(int64_t(-10)), 8);              // nAC
    RolePutAt(ability, 90, 5000, 8);                               // dwMaxHP
    // Sets bytes 98 to 105 of the gap to all ones, so that a neighbouring field read from a wrong
    // offset would not come out as a harmless zero.
    RolePutAt(ability, 98, 0xFFFFFFFFFFFFFFFFull, 8);              // not shown
    RolePutAt(ability, 114, 0x8000000000000000ull, 8);             // qwExp, unsigned
    RolePutAt(ability, 140, 60000, 2);                             // wMaxHandWeight
    double luck = 2.5;
    uint64_t luckBits = 0;
    // The double's bits are taken as an integer so that RolePutAt can write them low byte first,
    // which is what RoleBlockDouble undoes.
    std::memcpy(&luckBits, &luck, 8);
    RolePutAt(ability, 142, luckBits, 8);
    RolePutAt(ability, 150, 1234, 8);                              // nZhanli
    // Each of the eleven amounts is different, 100 to 110, so a swapped or shifted entry shows.
    for (size_t c = 0; c < 11; ++c) RolePutAt(ability, 158 + 8 * c, 100 + c, 8);
    RolePutAt(ability, 246, 2, 4);
    RolePutAt(ability, 250, 9, 4);
    out.insert(out.end(), ability.begin(), ability.end());
    // The sub-ability block: 1 to 10, again different in each place.
    for (int32_t i = 0; i < 10; ++i) PutI32(out, i + 1);
    PutU16(out, withMagic ? 1 : 0);
    if (withMagic) {
        PutI32(out, 12);
        // A name without a closing zero checks that the reader stops at the field's size.
        const std::string name(31, 'M');  // all 31 bytes, no zero
        out.insert(out.end(), name.begin(), name.end());
        PutI32(out, 2);
        PutI32(out, 3);
        out.push_back(4);
        PutI32(out, 55);
    }
    // Thirty titles of four bytes, with only index 1 set; the active title follows them and has
    // the same value.
    for (int32_t t = 0; t < 30; ++t) PutI32(out, t == 1 ? 500 : 0);
    PutI32(out, 500);
}

std::vector<uint8_t> RoleInfoBody(const std::vector<std::vector<uint8_t>>& records, uint8_t flag) {
    std::vector<uint8_t> out;
    // Two leading values, the record count, the records, then a flag: with 1 the roles go to the
    // full list, with 0 to the player's own.
    PutI32(out, 7);
    PutI32(out, 8);
    PutI32(out, int32_t(records.size()));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    out.push_back(flag);
    return out;
}

std::vector<uint8_t> WholeRole(uint64_t guid, const std::string& name, const std::vector<RoleItemBytes>& items,
                               bool withMagic = true) {
    std::vector<uint8_t> r = RoleHead(guid, name, 1, items);
    RoleTail(r, withMagic);
    return r;
}

}  // namespace

TEST_F(RoleTradeTest, WholeRecordReadsItsLittleEndianBlocksIntoTheRoleObject) {
    // The two items differ in place, slot and count, so mixing up the fields would be seen below.
    Deliver(1703298, RoleInfoBody({WholeRole(4242, "战士甲", {{1, 77, kIronSword, 0, 1}, {0, 78, kSunWater, 3, 5}})}, 1));
    ASSERT_EQ(auction.m_allRoles.size(), 1u);
    EXPECT_TRUE(auction.m_myRoles.empty());
    EXPECT_EQ(auction.m_nInfoValues[0], 8);  // the second value first
    EXPECT_EQ(auction.m_nInfoValues[1], 7);
    const nlohmann::json all = nlohmann::json::parse(auction.GetAllRoleData());
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 1u);
    const nlohmann::json& r = all[0];
    EXPECT_EQ(r["playerGuid"], "4242");
    EXPECT_EQ(r["m_kPlayerName"], "战士甲");
    EXPECT_EQ(r["m_szLuckBoyName"], "福星");
    EXPECT_EQ(r["luckBoyGuid"], "99");
    EXPECT_EQ(r["m_eMoneyType"], 3);
    // Read back as 64 bits; a price cut to 32 would be 5.
    EXPECT_EQ(r["m_nMoney"].get<uint64_t>(), 0x1'0000'0005ull);
    EXPECT_EQ(r["m_eJobType"], 1);
    EXPECT_EQ(r["m_nHair"], 7);
    EXPECT_EQ(r["m_nPlayerLevel"], 45);
    EXPECT_EQ(r["m_Titles"].size(), 30u);
    EXPECT_EQ(r["m_Titles"][1], 500);
    EXPECT_EQ(r["m_nActiveTitle"], 500);
    ASSERT_EQ(r["items"].size(), 2u);
    EXPECT_EQ(r["items"][0]["itemGuid"], "77");
    EXPECT_EQ(r["items"][1]["itemCount"], 5);
    const nlohmann::json& a = r["ability"];
    EXPECT_EQ(a["wLevel"], -3);
    EXPECT_EQ(a["nAC"], -10);
    EXPECT_EQ(a["dwMaxHP"], 5000);
    // The top bit alone is set, which a signed reading would turn into a negative number.
    EXPECT_EQ(a["qwExp"].get<uint64_t>(), 0x8000000000000000ull);
    EXPECT_EQ(a["wMaxHandWeight"], 60000);
    EXPECT_DOUBLE_EQ(a["lfLuck"].get<double>(), 2.5);
    EXPECT_EQ(a["nZhanli"], 1234);
    ASSERT_EQ(a["Money"].size(), 11u);
    EXPECT_EQ(a["Money"][0], 100);
    EXPECT_EQ(a["Money"][10], 110);
    EXPECT_EQ(a["eJob"], 2);
    EXPECT_EQ(a["nInPowerLevel"], 9);
    // The keys are the level, twelve signed values, two of experience, six weights, luck, nZhanli,
    // Money, eJob and nInPowerLevel: 1 + 12 + 2 + 6 + 5 = 26.
    EXPECT_EQ(a.size(), 26u);  // the 16 bytes after dwMaxHP are not shown
    EXPECT_EQ(r["subAbility"]["nAntiMagic"], 1);
    EXPECT_EQ(r["subAbility"]["nSpellRecover"], 10);
    ASSERT_EQ(r["magics"].size(), 1u);
    // All 31 characters arrive and nothing from the field behind them.
    EXPECT_EQ(r["magics"][0]["magicName"], std::string(31, 'M'));
    EXPECT_EQ(r["magics"][0]["magicStrLevel"], 4);
    EXPECT_EQ(r["magics"][0]["magicIcon"], 55);
    // The index reader answers an array of one object.
    EXPECT_EQ(auction.GetDataByIndexFromAll(0), auction.GetAllRoleData());
    EXPECT_EQ(auction.GetDataByIndexFromAll(1), "{}");
    // -1 must not pass through as the "all roles" value of BuildRoleJson.
    EXPECT_EQ(auction.GetDataByIndexFromAll(-1), "{}");
    EXPECT_EQ(auction.GetMyRoleData(), "{}");
}

TEST_F(RoleTradeTest, ShortRawBlocksAreSkippedWithoutMoving) {
    // After the luck-boy name: 40 bytes (the ability block's 254 do not fit,
    // so these are the sub-ability), a magic whose name is cut off, a last i32.
    std::vector<uint8_t> body = RoleHead(5, "短", 0, {});
    // 20 to 29, so the check on nAntiMagic below proves that these bytes were read as the
    // sub-ability.
    for (int32_t i = 0; i < 10; ++i) PutI32(body, 20 + i);
    PutU16(body, 1);
    PutI32(body, 31);  // skill id; 17 bytes remain, fewer than the name's 31
    PutI32(body, 2);
    PutI32(body, 3);
    body.push_back(4);
    PutI32(body, 66);
    PutI32(body, 9);  // the titles' 120 do not fit: this is the active title
    Deliver(1703299, body);
    ASSERT_EQ(auction.m_allRoles.size(), 1u);
    const RoleTradeInfo& role = auction.m_allRoles[0];
    // A raw block that does not fit stays zero and takes no bytes, which is why the fields after
    // it still line up.
    EXPECT_EQ(role.m_ability, RawBlock<254>{});
    ASSERT_EQ(role.m_vecMagics.size(), 1u);
    EXPECT_EQ(role.m_vecMagics[0].m_name, RawBlock<31>{});
    // The type follows the skill id directly in these bytes, so a reader that had moved past the
    // missing name would get another value.
    EXPECT_EQ(role.m_vecMagics[0].m_nType, 2);
    EXPECT_EQ(role.m_vecMagics[0].m_nIcon, 66);
    EXPECT_EQ(role.m_nActiveTitle, 9);
    const nlohmann::json r = nlohmann::json::parse(auction.GetAllRoleData())[0];
    EXPECT_EQ(r["subAbility"]["nAntiMagic"], 20);
    // An all-zero block reads as the double 0.0.
    EXPECT_EQ(r["ability"]["lfLuck"].get<double>(), 0.0);
    EXPECT_EQ(r["items"], "nil");
    EXPECT_EQ(r["magics"][0]["magicName"], "");
    // A search result with guid 0 leaves the list empty.
    Deliver(1703299, RoleHead(0, "无", 0, {}));
    EXPECT_TRUE(auction.m_allRoles.empty());
    EXPECT_EQ(auction.GetAllRoleData(), "{}");
}

TEST_F(RoleTradeTest, ListsSelectionAndEntries) {
    // Each entry is place, guid, template, slot and count. Place 1 goes to the equipment, 0 to the
    // bag and 2 to storage. The extra cases are slot 87, place 3 and a template that does not
    // exist.
    const std::vector<RoleItemBytes> items = {
        {1, 10, kIronSword, 0, 1},  {0, 11, kSunWater, 1, 2},  {0, 12, kSunWater, 2, 3}, {0, 13, kSunWater, 4, 4},
        {2, 14, kPlainRing, 0, 1},  {1, 15, kPlainRing, 87, 1}, {1, 16, kGodSword, 86, 1}, {3, 17, kSunWater, 0, 1},
        {1, 18, 999999, 5, 1}};
    // Flag 1 fills the full list with two roles, and the next message with flag 0 gives the player
    // one of their own.
    Deliver(1703298, RoleInfoBody({WholeRole(1, "甲", items, false), WholeRole(2, "乙", {}, false)}, 1));
    Deliver(1703298, RoleInfoBody({WholeRole(3, "丙", {}, false)}, 0));
    ASSERT_EQ(auction.m_allRoles.size(), 2u);
    ASSERT_EQ(auction.m_myRoles.size(), 1u);
    // Nothing selected yet.
    fairygui::GGraph* graph = fairygui::GGraph::create();
    auction.DrawRole(graph, 0, 0);
    EXPECT_TRUE(roleHost.figures.empty());
    EXPECT_EQ(auction.GetRoleData(), "{}");
    EXPECT_EQ(auction.GetEquipIconID(0, 0), -1);
    auction.RefreshPlayerDataByIndex(2);  // index = count: nothing
    EXPECT_EQ(auction.m_pSelectedRole, nullptr);
    EXPECT_EQ(auction.m_nAvatarCode, -1);

    auction.RefreshPlayerDataByIndex(0);
    // The selection is a pointer into the list itself, so replacing that list has to drop it, as
    // the end of this test checks.
    ASSERT_EQ(auction.m_pSelectedRole, &auction.m_allRoles[0]);
    EXPECT_EQ(auction.m_nAvatarCode, 9000);
    EXPECT_EQ(auction.m_vecBagEntries.size(), 3u);
    EXPECT_EQ(auction.m_vecStorageEntries.size(), 1u);
    int32_t worn = 0;
    // Counts slots that have an entry, whether or not the entry's template is known.
    for (const RoleTradeItem* e : auction.m_pEquipEntries) worn += e != nullptr;
    EXPECT_EQ(worn, 3);  // slots 0, 86 and 5; slot 87 and kind 3 are nowhere
    EXPECT_TRUE(auction.m_roleEquipItems[0].IsValid());
    EXPECT_FALSE(auction.m_roleEquipItems[5].IsValid());  // no such template
    // In this fixture an item's icon id is its template id plus 100000.
    EXPECT_EQ(auction.GetEquipIconID(0, 0), kIronSword + 100000);
    // Kind 12 lies in the range without icons, while 17 lies just past it and gets the item's icon
    // again.
    EXPECT_EQ(auction.GetEquipIconID(0, 12), -1);
    EXPECT_EQ(auction.GetEquipIconID(0, 17), kIronSword + 100000);
    EXPECT_EQ(auction.GetEquipIconID(5, 0), -1);
    // The last slot is 86, so 87 is refused before the array is read.
    EXPECT_EQ(auction.GetEquipIconID(87, 0), -1);
    const nlohmann::json bag = nlohmann::json::parse(auction.GetRoleBagData());
    ASSERT_EQ(bag.size(), 3u);
    // Entries keep the record's order, and place is the slot in the bag, not the position in this
    // array: the third entry stands in slot 4.
    EXPECT_EQ(bag[2]["guid"], "13");
    EXPECT_EQ(bag[2]["place"], 4);
    EXPECT_EQ(nlohmann::json::parse(auction.GetRoleStorageData())[0]["guid"], "14");
    const nlohmann::json data = nlohmann::json::parse(auction.GetRoleData());
    EXPECT_EQ(data["magicCount"], 0);
    EXPECT_EQ(data["titleArray"][1], 500);
    auction.DrawRole(graph, 0, 0);
    // Two items count as worn here against three taken slots, because slot 5 names an unknown
    // template. The 1 is the gender written by RoleHead.
    EXPECT_EQ(roleHost.figures, std::vector<std::string>{"9000 1 2"});
    EXPECT_EQ(nlohmann::json::parse(auction.GetAllRoleData())[1]["magics"], "nil");

    // Index = count keeps the previous selection.
    auction.RefreshPlayerDataByIndex(1, 1);
    EXPECT_EQ(auction.m_pSelectedRole, &auction.m_allRoles[0]);
    // Replacing the other list keeps it; replacing its own list clears it.
    Deliver(1703298, RoleInfoBody({WholeRole(4, "丁", {}, false)}, 0));
    EXPECT_EQ(auction.m_pSelectedRole, &auction.m_allRoles[0]);
    // This message carries a bare record without count or flag, and it replaces the full list with
    // that one role.
    Deliver(1703299, WholeRole(5, "戊", {}, false));
    EXPECT_EQ(auction.m_pSelectedRole, nullptr);
    // The entry lists hold pointers into the replaced roles, so they have to be emptied along with
    // the selection.
    EXPECT_EQ(auction.GetRoleBagData(), "{}");
    EXPECT_EQ(auction.GetEquipIconID(0, 0), -1);
    EXPECT_EQ(auction.m_allRoles.size(), 1u);
    auction.RefreshPlayerDataByIndex(0, 1);
    EXPECT_EQ(auction.m_pSelectedRole, &auction.m_myRoles[0]);
}

TEST_F(RoleTradeTest, TradeRecordsJobTextsAndUnknownIds) {
    std::vector<uint8_t> body;
    PutU16(body, 2);
    // One record is 64 bytes: 40 for the name, then job, level, currency, price and gender up to
    // the end.
    std::vector<uint8_t> rec(64, 0);
    const std::string name = Utf8ToGbk("买家");
    // The GBK name takes 4 of the 40 bytes, and the zeros behind it end the text.
    std::memcpy(rec.data(), name.data(), name.size());
    RolePutAt(rec, 40, 2, 4);
    RolePutAt(rec, 44, 0xFFFFFFFFu, 4);  // level, unsigned
    RolePutAt(rec, 48, 3, 4);
    // The largest 64-bit value checks that the price is neither cut nor signed.
    RolePutAt(rec, 52, 0xFFFFFFFFFFFFFFFFull, 8);
    RolePutAt(rec, 60, 1, 4);
    body.insert(body.end(), rec.begin(), rec.end());
    body.insert(body.end(), rec.begin(), rec.end());
    EXPECT_EQ(auction.GetMyRecordData(), "{}");
    Deliver(1703300, body);
    const nlohmann::json records = nlohmann::json::parse(auction.GetMyRecordData());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["name"], "买家");
    EXPECT_EQ(records[0]["job"], 2);
    EXPECT_EQ(records[0]["level"].get<uint64_t>(), 0xFFFFFFFFu);
    EXPECT_EQ(records[0]["moneyType"], 3);
    EXPECT_EQ(records[0]["price"].get<uint64_t>(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(records[0]["gender"], 1);

    const struct {
        int32_t code;
        const char* desc;
    } jobs[] = {{0, "战士"}, {1, "法师"}, {2, "道士"}, {3, ""}, {98, ""}, {99, ""}, {-1, ""}};
    // Code 98 is within the range but has no text, while 99 and -1 are turned away by the range
    // test before any lookup.
    for (const auto& j : jobs) EXPECT_EQ(ZRAuction::GetJobTypeDesc(j.code), j.desc) << j.code;
    EXPECT_EQ(GetJobName(99), "无职业");
    EXPECT_EQ(ZRAuction::GetTitleData(-5), "{}");
    const nlohmann::json title = nlohmann::json::parse(ZRAuction::GetTitleData(kIronSword));
    EXPECT_EQ(title["titleName"], "铁剑");
    EXPECT_EQ(title["titleIndex"], kIronSword);
    EXPECT_EQ(ZRAuction::GetDrawNodePosData(nullptr), "{}");

    zrtest::LogCapture log;
    Deliver(1703107, {});
    EXPECT_TRUE(log.contains("Classes/ZR/Logic/ZRAuction(1556): ZR>>MSG>> 未使用协议(MSG_MS2C_NORMAL_AUCTION_RET)"));
    // The unused message only logs and leaves the records alone. Parsing and dumping again gives
    // the same text because the library keeps object keys sorted.
    EXPECT_EQ(auction.GetMyRecordData(), records.dump());
}

TEST_F(RoleTradeTest, RequestsKeepTheirBoundsAndRefuseEmptyInput) {
    // Each byte of the guid is different, so a wrong byte order in a request would show.
    Deliver(1703298, RoleInfoBody({WholeRole(0x0102030405060708ull, "甲",
                                             {{0, 21, kSunWater, 0, 1}, {0, 22, kSunWater, 1, 1},
                                              {0, 23, kSunWater, 2, 1}, {1, 24, kGodSword, 86, 1}},
                                             false)},
                                  1));
    // Ten of the calls below send something; the others are refused, and the size check further
    // down depends on that.
    RequestPeer peer(10);
    auction.SendQueryItemDataInfo(0, 0);  // nothing selected: nothing sent
    auction.RefreshPlayerDataByIndex(0);
    auction.SendTrade(257, 9);
    // A zero guid and an empty text are each enough to stop a sale.
    auction.SendRoleTradeSell(0, "x");
    auction.SendRoleTradeSell(5, "");
    auction.SendRoleTradeSell(5, "卖号");
    auction.SendBuyRole("");
    auction.SendBuyRole("abc");
    auction.SendBuyRole("0");
    // Leading digits are enough: this one is sent as 123, while "abc" and "0" send nothing.
    auction.SendBuyRole("123abc");
    auction.SendSearch("");
    auction.SendSearchRole("");
    // Both searches use the same request id; SendSearch passes its text on as given,
    // SendSearchRole converts it to GBK.
    auction.SendSearch("名");
    auction.SendSearchRole("名");
    auction.SendMyRecord();
    auction.SendQueryItemDataInfo(2, 0);  // the last bag entry
    auction.SendQueryItemDataInfo(3, 0);  // past it: item guid 0
    // The second argument 2 looks in the equipment, here slot 86, and is sent as byte 1.
    auction.SendQueryItemDataInfo(86, 2);
    // The first argument is sent as a single byte, so -1 becomes 0xFF.
    auction.SendTradeRole(-1, 4);
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 10u);
    std::vector<uint8_t> expected;
    // Compares one request with the bytes gathered in expected, then empties them for the next.
    // The record request is checked with nothing gathered because its body is empty.
    const auto check = [&](size_t i, int32_t id) {
        const RequestHeader h = SplitRequest(got[i]);
        EXPECT_EQ(h.id, id) << i;
        EXPECT_EQ(h.objectId, 0u) << i;
        EXPECT_EQ(h.body, expected) << i;
        expected.clear();
    };
    // The second argument is sent first, as 32 bits, and the first follows as a byte.
    PutI32(expected, 9);
    expected.push_back(1);  // 257 keeps its low 8 bits
    check(0, 1602057);
    PutI32(expected, 1);
    PutU64(expected, 5);
    RolePutString(expected, Utf8ToGbk("卖号"));
    check(1, 1602053);
    PutU64(expected, 123);
    check(2, 1602054);
    RolePutString(expected, "名");
    check(3, 1602056);
    RolePutString(expected, Utf8ToGbk("名"));
    check(4, 1602056);
    check(5, 1602059);
    PutU64(expected, 0x0102030405060708ull);
    // Guid 23 belongs to the third bag entry, index 2; index 3 in the next request yields 0
    // instead.
    PutU64(expected, 23);
    expected.push_back(0);
    check(6, 1602188);
    PutU64(expected, 0x0102030405060708ull);
    PutU64(expected, 0);
    expected.push_back(0);
    check(7, 1602188);
    PutU64(expected, 0x0102030405060708ull);
    PutU64(expected, 24);
    expected.push_back(1);
    check(8, 1602188);
    PutI32(expected, 4);
    expected.push_back(0xFF);
    check(9, 1602057);
}
