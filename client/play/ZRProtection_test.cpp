// The protection settings file and the automatic protection steps: a real
// Setting.xml in the test's resource folder, the gameplay container with its
// bag, the action service on a written map and a recording auto-play host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/ZRBag.h"
#include "play/AutoPlayHostFake.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRItem.h"
#include "logic/ZRItemTipBuild.h"
#include "messages/ItemTemplate.h"
#include "play/ProtocolTestSupport.h"
#include "play/ZRAutoHuntHost.h"
#include "play/ZRProtection.h"
#include "world/ZRHeroInfo.h"

namespace {

// The settings used by most tests, with its special cases on purpose: type 514 appears twice, one
// HP entry has a bundle but no item name, and one returnTo is in lower case. The order of the
// entries matters, since the item options select by index.
const char* const kProtSettingXml = R"xml(<?xml version="1.0" encoding="utf-8"?>
<Setting>
  <ItemAttributeTypeName>
    <Attribute type="514" name="加血"/>
    <Attribute type="516" name="加蓝"/>
    <Attribute type="514" name="生命"/>
  </ItemAttributeTypeName>
  <Protection>
    <HP item="金创药" bundle="金创药包" itemBind="金创药(绑)" dozen="金创药捆"/>
    <HP item="强效金创药"/>
    <HP bundle="无名包"/>
    <MP item="魔法药"/>
    <Special item="太阳水"/>
    <Reel item="回城卷" returnCity="true" bundle="回城卷包"/>
    <Reel item="随机传送卷" randomFly="1" returnTo="bq"/>
    <Reel item="盟重卷" returnTo="MZ"/>
    <Reel item="比奇卷" returnTo="BQ"/>
    <Reel item="沙巴克卷" returnTo="SBQ"/>
  </Protection>
  <PushHotKeys><Item name="金创药"/><Item name="太阳水"/></PushHotKeys>
  <NotPushHotKeys><Item name="随机传送卷"/></NotPushHotKeys>
  <QuickCmds><Cmd name="回城" cmd="@回城"/><Cmd name="组队" cmd="@组队 开"/></QuickCmds>
</Setting>)xml";

// Reduces a list to its single names, so that order, built-in entries and length can be compared
// in one expectation.
std::vector<std::string> ProtNames(const std::vector<ZRProtectItem>& list) {
    std::vector<std::string> out;
    for (const ZRProtectItem& e : list) out.push_back(e.m_sItem);
    return out;
}

// Installs itself on construction and puts null back on destruction, so only one may be alive at a
// time.
struct ProtNoticeHost : AutoPlayHostFake {
    std::vector<std::string> notices;
    int logouts = 0;
    ProtNoticeHost() { SetAutoPlayHost(this); }
    ~ProtNoticeHost() override { SetAutoPlayHost(nullptr); }
    void ShowScreenNotice(const std::string& text, bool markup) override {
        // The prefix records the second argument, which tells the player's potion notices from the
        // reel and hero notices.
        notices.push_back((markup ? "markup:" : "") + text);
    }
    void LogoutToRoleSelection() override { ++logouts; }
};

// Templates: consumables without potion attributes (the action service's own
// potion gap does not apply to them), a scroll and a bundle.
void LoadProtTemplates() {
    // Replaces the process-wide templates. The names have to equal those in the settings text byte
    // for byte, because the protection looks items up by name. The stronger potion has a template,
    // while the 盟重卷 has none and so stands for an item the player lacks.
    ItemTemplateStore store;
    const struct {
        int32_t id;
        const char* name;
        uint16_t type;
    } rows[] = {{11, "金创药", 1}, {12, "金创药(绑)", 1}, {13, "魔法药", 1}, {14, "太阳水", 1},
                {15, "回城卷", 3},  {16, "金创药包", 1},   {17, "强效金创药", 1}};
    for (const auto& r : rows) {
        tagItemTemplate t;
        t.m_nId = r.id;
        t.m_strName = r.name;
        t.m_strShowName = r.name;
        t.m_wType = r.type;
        store.Records().push_back(t);
    }
    store.Rebuild();
    ItemTemplates() = std::move(store);
}

// The caller chooses the guid, which lets a test prove that the very same item moved to another
// cell.
CGameItem ProtItem(int32_t id, uint64_t guid) {
    CGameItem item(id);
    item.m_data.m_nGuid = guid;
    item.m_data.m_nCount = 1;
    return item;
}

// A complete setting for one test: resources, action service, recording host and the container
// under test. Maximum HP and MP are 100, so a value set by a test is also its percentage.
struct ProtWorld {
    protocoltest::World w;
    ProtNoticeHost notices;
    std::unique_ptr<ZRProtection> prot;

    explicit ProtWorld(const std::string& xml = kProtSettingXml) {
        // An empty text writes no file at all, which is how the missing-file case is made.
        if (!xml.empty()) w.res.dir.write("Config/Setting.xml", xml);
        // The tests depend on these defaults, among them the player's HP protection being on with
        // a threshold of 40.
        w.res.io.m_valueSystem.RegisterDefaults();
        LoadProtTemplates();
        prot = std::make_unique<ZRProtection>();
        prot->SetProtocol(&w.protocol);
        prot->SetSettings(&w.res.settings);
        prot->m_bag.SetNum(6, 40, 20);
        // The worn items are global and would otherwise carry a charm over from an earlier test.
        for (CGameItem& c : g_EquipItems) c.Clear();
        g_pProtection = prot.get();
        w.player.m_Ability.m_nMaxHP = 100;
        w.player.m_Ability.m_nMaxMP = 100;
        w.player.m_Ability.m_nMP = 100;
        // Any job but 0, so that the warrior's level limit stays out of tests that are not about
        // it.
        w.player.m_nJob = 1;
    }
    // The container goes first because it holds pointers to the protocol and the settings inside
    // w; the global pointer is cleared before it dangles.
    ~ProtWorld() {
        g_pProtection = nullptr;
        prot.reset();
        ItemTemplates().Clear();
    }
    ValueSystem& Values() { return w.res.io.m_valueSystem; }
    // Reads the bag index of the request waiting in the action service; -1 means no item was used.
    int32_t UsedIndex() const { return w.protocol.m_pendingUse.index; }
};

// The attribute names are keyed by the text of the type, so a symbolic type works just as a number
// does.
TEST(ProtectionSettings, TheTooltipsProgressLabelsAreTheFilesAttributeNames) {
    ProtWorld pw(R"xml(<?xml version="1.0" encoding="utf-8"?>
<Setting>
  <ItemAttributeTypeName>
    <Attribute type="EIAT_PROGRESS1" name="修炼度"/>
  </ItemAttributeTypeName>
</Setting>)xml");
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    ItemTipContext ctx;
    p.m_item.FillTipContext(ctx);
    ASSERT_TRUE(ctx.displayName);
    EXPECT_EQ(ctx.displayName("EIAT_PROGRESS1"), "修炼度");
    EXPECT_EQ(ctx.displayName("EIAT_PROGRESS2"), "");  // the line keeps its own label
}

TEST(ProtectionSettings, ReadsEveryListInFileOrderAfterTheBuiltInEntries) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    // Three entries, not four: the HP line with only a bundle has no item name and is dropped.
    EXPECT_EQ(ProtNames(p.m_listHP), (std::vector<std::string>{"自动", "金创药", "强效金创药"}));
    EXPECT_EQ(ProtNames(p.m_listMP), (std::vector<std::string>{"自动", "魔法药"}));
    EXPECT_EQ(ProtNames(p.m_listSpecial), (std::vector<std::string>{"自动", "太阳水"}));
    // "未选择" takes index 0 and "小退" comes last at index 6, with the file's five scrolls between
    // them. The reel test below selects by these positions.
    EXPECT_EQ(ProtNames(p.m_listReel), (std::vector<std::string>{"未选择", "回城卷", "随机传送卷", "盟重卷", "比奇卷",
                                                                 "沙巴克卷", "小退"}));
    const ZRProtectItem hp = p.m_listHP[1];  // a copy: a reload replaces the list
    EXPECT_EQ(hp.m_sBundle, "金创药包");
    EXPECT_EQ(hp.m_sItemBind, "金创药(绑)");
    EXPECT_EQ(hp.m_sDozen, "金创药捆");
    EXPECT_TRUE(hp.m_sBundleBind.empty());
    // Flags: returnCity bit 0, "bq" in lower case sets no destination, randomFly bit 8.
    EXPECT_EQ(p.m_listReel[1].m_nFlags, ZRProtectItem::kReturnCity);
    EXPECT_EQ(p.m_listReel[2].m_nFlags, ZRProtectItem::kRandomFly);
    EXPECT_EQ(p.m_listReel[3].m_nFlags, ZRProtectItem::kReturnToMZ);
    EXPECT_EQ(p.m_listReel[4].m_nFlags, ZRProtectItem::kReturnToBQ);
    EXPECT_EQ(p.m_listReel[5].m_nFlags, ZRProtectItem::kReturnToSBQ);
    // The attribute names reach the item tips.
    EXPECT_EQ(p.m_item.m_mapAttrDisplayNames.size(), 2u);
    ItemTipContext ctx;
    p.m_item.FillTipContext(ctx);
    ASSERT_TRUE(ctx.displayName);
    // The file names type 514 twice. The later "生命" replaces "加血", which is also why the map has
    // two entries and not three.
    EXPECT_EQ(ctx.displayName("514"), "生命");
    EXPECT_EQ(ctx.displayName("没有"), "");
    EXPECT_EQ(ProtNames(p.m_listPushHotKeys), (std::vector<std::string>{"金创药", "太阳水"}));
    EXPECT_EQ(ProtNames(p.m_listNotPushHotKeys), (std::vector<std::string>{"随机传送卷"}));
    EXPECT_EQ(p.m_quickCmds, (std::vector<std::string>{"回城\n@回城", "组队\n@组队 开"}));

    // A reload never duplicates.
    ASSERT_TRUE(p.LoadSettings());
    EXPECT_EQ(p.m_listHP.size(), 3u);
    EXPECT_EQ(p.m_listReel.size(), 7u);
    EXPECT_EQ(p.m_quickCmds.size(), 2u);

    // Names compare as exact bytes.
    EXPECT_TRUE(hp.MatchesItem("金创药(绑)"));
    EXPECT_FALSE(hp.MatchesItem("金创药包"));
    EXPECT_TRUE(hp.MatchesAnyName("金创药包"));
    ZRProtectItem latin;
    latin.m_sItem = "Potion";
    EXPECT_FALSE(latin.MatchesItem("potion"));
    EXPECT_EQ(FindProtectItemByName(p.m_listHP, "强效金创药"), &p.m_listHP[2]);
    // A bundle's name does not find its entry here, although MatchesAnyName accepts it; a
    // quick-bar refill therefore has to be asked for by the single's name.
    EXPECT_EQ(FindProtectItemByName(p.m_listHP, "金创药包"), nullptr);
}

// Each row pairs the two close switches and a file with the expected result and reel list. Closing
// both removes even "未选择", and the empty list makes the player's step skip the reel items. A
// failed read, or a file without a Protection element, leaves "未选择" alone without the logout
// entry.
TEST(ProtectionSettings, CloseSwitchesQuickCommandsAndFailures) {
    struct Case {
        const char* what;
        bool closeBook, closeLogout;
        std::string xml;
        bool ok;
        std::vector<std::string> reel;
    } cases[] = {
        {"both closed", true, true, kProtSettingXml, true, {}},
        {"book closed", true, false, kProtSettingXml, true, {"未选择", "小退"}},
        {"logout closed", false, true, kProtSettingXml, true,
         {"未选择", "回城卷", "随机传送卷", "盟重卷", "比奇卷", "沙巴克卷"}},
        {"missing file", false, false, "", false, {"未选择"}},
        {"not xml", false, false, "<Setting><Protection>", false, {"未选择"}},
        {"no protection element", false, false, "<Root/>", true, {"未选择"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProtWorld pw(c.xml);
        // Set after the container is built and before the load, so the switches must be read at
        // the time of loading.
        pw.w.res.settings.m_clientSetup.CloseBookProtect = c.closeBook;
        pw.w.res.settings.m_clientSetup.CloseLogoutProtect = c.closeLogout;
        // A leftover command shows which loads replace the list and which leave it alone.
        pw.prot->m_quickCmds = {"old\n@old"};
        EXPECT_EQ(pw.prot->LoadSettings(), c.ok);
        EXPECT_EQ(ProtNames(pw.prot->m_listReel), c.reel);
        // The automatic entry is present in every case, even after a failed read, so index 0 stays
        // meaningful.
        EXPECT_EQ(ProtNames(pw.prot->m_listHP)[0], "自动");
        if (!c.ok || std::string(c.what) == "no protection element")
            EXPECT_EQ(pw.prot->m_quickCmds, (std::vector<std::string>{"old\n@old"}));  // kept without QuickCmds
    }
}

// The kind is matched by the part of the name it contains. "玩家血量特药" also contains "血量" but has to
// give the special list, so the more specific parts take precedence; "血" alone matches nothing.
TEST(ProtectionSettings, ListByKindName) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    struct {
        const char* kind;
        std::vector<ZRProtectItem>* list;
    } cases[] = {{"玩家血量特药", &p.m_listSpecial}, {"玩家蓝量特药", &p.m_listSpecial}, {"玩家血量道具", &p.m_listReel},
                 {"英雄血量", &p.m_listHP},          {"玩家蓝量", &p.m_listMP},         {"蓝量", &p.m_listMP},
                 {"血量", &p.m_listHP},              {"血", nullptr},                   {"其他", nullptr}};
    for (const auto& c : cases) EXPECT_EQ(p.GetListByKind(c.kind), c.list) << c.kind;
}

TEST(ProtectionRules, RoundedPercentStrictlyBelowTheThreshold) {
    ProtWorld pw;
    // The default thresholds are 40 for the player's HP and 10 for the hero recall. Half of
    // INT64_MAX rounds to 50 percent and a third to 33, so only the third lies below 40. A maximum
    // of 0 gives false instead of a division.
    struct {
        int64_t value, max;
        const char* kind;
        bool expected;
    } cases[] = {
        {40, 100, "玩家血量", false},
        {39, 100, "玩家血量", true},
        {395, 1000, "玩家血量", false},  // 39.5 rounds to 40
        {394, 1000, "玩家血量", true},
        {39, 0, "玩家血量", false},
        {10, 100, "英雄血量召回", false},
        {9, 100, "英雄血量召回", true},
        {39, 100, "玩家血量特药", false},  // switched off by default
        // 64-bit values: value x 100 would overflow 64 bits.
        {INT64_MAX / 2, INT64_MAX, "玩家血量", false},
        {INT64_MAX / 3, INT64_MAX, "玩家血量", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRProtection::ShouldProtect(c.value, c.max, c.kind), c.expected) << c.value << "/" << c.max << " " << c.kind;
}

TEST(ProtectionRules, PlayerPotionsByIndexWarriorLevelAndNotices) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    // The stronger potion sits in the earlier cell, so a search by bag position would pick cell 8.
    // The expected 12 shows that the order of the list decides.
    p.m_bag.m_items[8] = ProtItem(17, 5);   // 强效金创药
    p.m_bag.m_items[12] = ProtItem(11, 6);  // 金创药
    pw.w.player.m_Ability.m_nHP = 39;

    // Index 0: the whole list, bound singles first, then singles in list order.
    p.UpdatePlayerProtection(5000);
    EXPECT_EQ(pw.UsedIndex(), 12);
    // Within the interval nothing more.
    pw.w.protocol.m_pendingUse = PendingItemUse{};
    // The interval is 4000 and has to be exceeded: 9000 equals 5000 + 4000 and is too early, 9001
    // is the first time that works.
    p.UpdatePlayerProtection(9000);
    EXPECT_EQ(pw.UsedIndex(), -1);
    // Index 2 names the second configured entry; an index past the end is the whole list.
    auto refill = [&] {
        // Restores both cells and drops the pending request, so each step starts from the same bag
        // and a result cannot be left over from the step before.
        p.m_bag.m_items[8] = ProtItem(17, 5);
        p.m_bag.m_items[12] = ProtItem(11, 6);
        pw.w.protocol.m_pendingUse = PendingItemUse{};
    };
    refill();
    pw.Values().SetInt("CXX-保护-玩家血量-物品", 2);
    p.UpdatePlayerProtection(9001);
    EXPECT_EQ(pw.UsedIndex(), 8);
    refill();
    pw.Values().SetInt("CXX-保护-玩家血量-物品", 9);
    // The last attempt was at 9001, so 13002 is the first time past 9001 + 4000. Index 9 lies
    // beyond the three entries and falls back to the whole list, which gives cell 12 again.
    p.UpdatePlayerProtection(13002);
    EXPECT_EQ(pw.UsedIndex(), 12);

    // MP: a warrior of level 28 never drinks, at 29 he does.
    pw.w.player.m_Ability.m_nHP = 100;
    // HP is full from here on, so the MP kind is the only one that can use an item.
    pw.w.player.m_Ability.m_nMP = 10;
    pw.w.player.m_nJob = 0;
    pw.w.player.m_Ability.m_nLevel = 28;
    p.m_bag.m_items[14] = ProtItem(13, 7);
    pw.w.protocol.m_pendingUse = PendingItemUse{};
    p.UpdatePlayerProtection(20000);
    EXPECT_EQ(pw.UsedIndex(), -1);
    pw.w.player.m_Ability.m_nLevel = 29;
    // One millisecond after the refused attempt is enough: the level test stops the warrior before
    // the MP timer is stamped, so no interval is running.
    p.UpdatePlayerProtection(20001);
    EXPECT_EQ(pw.UsedIndex(), 14);

}

TEST(ProtectionRules, OutOfPotionNoticeAtMostEveryTenSeconds) {
    // No potion: the notice at most every 10000 ms, and only with the switch on.
    ProtWorld empty;
    ASSERT_TRUE(empty.prot->LoadSettings());
    empty.w.player.m_Ability.m_nHP = 10;
    // All four times are past the 4000 interval, so the bag is searched each time. The notice at
    // 5000 blocks those at 9001 and 13002, and 17003 is beyond 15000, which makes two.
    for (uint32_t t : {5000u, 9001u, 13002u, 17003u}) empty.prot->UpdatePlayerProtection(t);
    EXPECT_EQ(empty.notices.notices,
              (std::vector<std::string>{"markup:你的[金创药]已经用完！", "markup:你的[金创药]已经用完！"}));
    empty.w.res.settings.m_setupJson.ui_main.no_medic_tips = false;
    empty.notices.notices.clear();
    // 40000 is well past both the interval and the notice gap, so only the switch can explain the
    // silence.
    empty.prot->UpdatePlayerProtection(40000);
    EXPECT_TRUE(empty.notices.notices.empty());
}

TEST(ProtectionRules, SpecialPotionsShareOneTimer) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    // The ordinary kinds are off, which leaves the two special kinds as the only ones that can act
    // on the low HP and MP.
    pw.Values().SetBool("CXX-保护-玩家血量", false);
    pw.Values().SetBool("CXX-保护-玩家蓝量", false);
    pw.Values().SetBool("CXX-保护-玩家血量特药", true);
    pw.Values().SetBool("CXX-保护-玩家蓝量特药", true);
    p.m_bag.m_items[9] = ProtItem(14, 1);  // 太阳水
    pw.w.player.m_Ability.m_nHP = 10;
    pw.w.player.m_Ability.m_nMP = 10;
    p.UpdatePlayerProtection(5000);
    EXPECT_EQ(pw.UsedIndex(), 9);
    // The HP special ends the tick, so this stamp is its own; the MP special has not run yet.
    EXPECT_EQ(p.m_protectTimers.special, 5000u);
    pw.w.protocol.m_pendingUse = PendingItemUse{};
    p.UpdatePlayerProtection(6000);  // the MP special waits for the HP special's interval too
    EXPECT_EQ(pw.UsedIndex(), -1);
}

TEST(ProtectionRules, ReelItemsAndTheLogoutEntry) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    pw.Values().SetBool("CXX-保护-玩家血量", false);
    pw.Values().SetBool("CXX-保护-玩家血量道具", true);
    // MP stays at 100, so this kind does not trigger. It is on only so that the logout can be seen
    // to switch it off.
    pw.Values().SetBool("CXX-保护-玩家蓝量道具", true);
    pw.w.player.m_Ability.m_nHP = 10;
    p.m_bag.m_items[20] = ProtItem(15, 3);  // 回城卷

    pw.Values().SetInt("CXX-保护-玩家血量道具-物品", 0);  // "未选择"
    // Choosing nothing still stamps the item timer, which is why the next step waits until 9001.
    p.UpdatePlayerProtection(5000);
    EXPECT_EQ(pw.UsedIndex(), -1);
    pw.Values().SetInt("CXX-保护-玩家血量道具-物品", 1);  // 回城卷
    p.UpdatePlayerProtection(9001);
    EXPECT_EQ(pw.UsedIndex(), 20);
    pw.Values().SetInt("CXX-保护-玩家血量道具-物品", 3);  // 盟重卷: not in the bag
    p.UpdatePlayerProtection(13002);
    // No "markup:" prefix, since the reel notice is sent as plain text, unlike the potion notices.
    EXPECT_EQ(pw.notices.notices, (std::vector<std::string>{"你的[盟重卷]已经用完！"}));

    // "小退": both item options off, one logout.
    pw.Values().SetInt("CXX-保护-玩家血量道具-物品", 6);
    // Entry 6 is "小退". HP is still at 10, so the two switches going off are what keeps the later
    // tick at 30000 from logging out again.
    p.UpdatePlayerProtection(17003);
    EXPECT_EQ(pw.notices.logouts, 1);
    EXPECT_FALSE(pw.Values().GetBool("CXX-保护-玩家血量道具"));
    EXPECT_FALSE(pw.Values().GetBool("CXX-保护-玩家蓝量道具"));
    p.UpdatePlayerProtection(30000);
    EXPECT_EQ(pw.notices.logouts, 1);
}

TEST(ProtectionRules, QuickBarRefillMovesASingleOrOpensABundle) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    p.m_bag.m_items[15] = ProtItem(12, 1);  // 金创药(绑) in the bag proper
    p.RefillQuickBarSlot("金创药", 2);
    EXPECT_TRUE(p.m_bag.m_items[2].IsValid());
    // The guid shows that the item itself was moved, not a new one made.
    EXPECT_EQ(p.m_bag.m_items[2].m_data.m_nGuid, 1u);
    EXPECT_FALSE(p.m_bag.m_items[15].IsValid());

    // An occupied slot or an unlisted name: nothing.
    p.m_bag.m_items[16] = ProtItem(11, 2);
    p.RefillQuickBarSlot("金创药", 2);
    EXPECT_TRUE(p.m_bag.m_items[16].IsValid());
    // "魔法药水" only begins like the listed "魔法药"; names have to match in full.
    p.RefillQuickBarSlot("魔法药水", 3);
    EXPECT_FALSE(p.m_bag.m_items[3].IsValid());
    // A slot holding an item whose template is not loaded is occupied too.
    p.m_bag.m_items[5] = ProtItem(11, 7);
    // An index far beyond the loaded templates makes the item invalid without making its cell
    // empty, the case in which a check by validity would overwrite it.
    p.m_bag.m_items[5].m_nTemplateIndex = 1 << 20;
    ASSERT_FALSE(p.m_bag.m_items[5].IsValid());
    p.RefillQuickBarSlot("金创药", 5);
    EXPECT_EQ(p.m_bag.m_items[5].m_data.m_nGuid, 7u);
    EXPECT_TRUE(p.m_bag.m_items[16].IsValid());

    // No single left: the bundle is used (quick bar included).
    p.m_bag.m_items[16].Clear();
    // Cell 4 lies in the quick bar. A single there would be passed over, but a bundle is searched
    // for in the quick bar as well.
    p.m_bag.m_items[4] = ProtItem(16, 3);  // 金创药包
    p.RefillQuickBarSlot("金创药", 1);
    // Only the use of the bundle is requested; slot 1 is not filled by this call.
    EXPECT_EQ(pw.UsedIndex(), 4);
}

TEST(ProtectionRules, HeroRecallByHpWithTheDefaultThreshold) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    // The hero record is process-wide, so the test sets each field it depends on and marks the
    // hero as absent at the end.
    HeroInfo* hero = InitHeroInfo();
    hero->m_bHeroExists = 1;
    hero->m_Ability.m_nMaxHP = 100;
    hero->m_Ability.m_nMaxMP = 100;
    hero->m_Ability.m_nMP = 100;
    hero->m_Ability.m_nHP = 10;
    pw.w.protocol.m_nHeroSummonTime = 0;
    pw.w.protocol.m_nLastAutoSummonTime = 0;
    // 10 of 100 equals the threshold of 10 and is not below it, so there is no recall, yet the
    // summon timer has moved to 20000.
    p.CheckHeroRecall(20000);
    EXPECT_TRUE(pw.w.host.chat.empty());
    EXPECT_EQ(pw.w.protocol.m_nLastAutoSummonTime, 20000u) << "the automatic summon waits from every check";
    // 9 percent is below the threshold. The summon time is still 0, so the 10-second gap does not
    // hold this check back one millisecond later.
    hero->m_Ability.m_nHP = 9;
    p.CheckHeroRecall(20001);
    ASSERT_EQ(pw.w.host.chat.size(), 1u);
    EXPECT_EQ(pw.w.host.chat[0].text, "〖提示〗英雄HP过低，自动召回.");
    // Within 10000 ms of the last summon or recall request: nothing.
    pw.w.protocol.m_nHeroSummonTime = 25000;
    // 30000 - 25000 is 5000, inside the gap, so the check returns before it looks at the HP of 9.
    p.CheckHeroRecall(30000);
    EXPECT_EQ(pw.w.host.chat.size(), 1u);
    hero->m_bHeroExists = 0;
}

}  // namespace

namespace {

// The three items share type 25 and differ in id, name and one attribute: 1539 makes the amulet,
// 1536 the powder of kind 1 and 1537 the powder of kind 2.
void LoadCharmTemplates() {
    ItemTemplateStore store;
    tagItemTemplate amulet;
    amulet.m_nId = 31;
    amulet.m_strName = "护身符";
    amulet.m_wType = 25;
    amulet.m_vecAttrs = {tagItemAttr{1539, 1, 0}};
    tagItemTemplate grey = amulet;
    grey.m_nId = 32;
    grey.m_strName = "灰色药粉";
    grey.m_vecAttrs = {tagItemAttr{1536, 1, 0}};
    tagItemTemplate yellow = grey;
    yellow.m_nId = 33;
    yellow.m_strName = "黄色药粉";
    yellow.m_vecAttrs = {tagItemAttr{1537, 1, 0}};
    store.Records() = {amulet, grey, yellow};
    store.Rebuild();
    ItemTemplates() = std::move(store);
}

// No settings file is loaded, since charms do not use the protection lists. The switches come from
// the registered defaults, and the amulet step depends on "CXX-技能-毒符切换" being on there.
TEST(ProtectionRules, CharmSwitchingBeforeAmuletAndPoisonSpells) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    LoadCharmTemplates();
    // The recording host answers as the server's defaults: amulets counted, charms equipped.
    CGameItem amulet(31);
    amulet.m_data.m_nGuid = 1;
    amulet.m_data.m_vecAttr = {tagItemAttr{8, 4, 100}};  // four uses left
    p.m_bag.m_items[10] = amulet;
    // Summoning (55) needs five uses when amulets are counted: four do not serve.
    EXPECT_EQ(p.PrepareSpellCharm(55, nullptr), 0);
    EXPECT_TRUE(p.m_bag.m_items[10].IsValid());
    // A shield (14) needs one: the amulet goes into the slot.
    EXPECT_EQ(p.PrepareSpellCharm(14, nullptr), 3);
    EXPECT_FALSE(p.m_bag.m_items[10].IsValid());
    // The cell is emptied at once while the item waits in one open request. No server answers in
    // this test, so the charm slot stays empty to the end.
    EXPECT_EQ(p.m_item.PendingRequestCount(0), 1u);

    // Poison (6) with the red/green switch on: a target without red poison
    // wants kind 1; without one in the bag kind 2 is taken instead.
    CGameItem yellow(33);
    yellow.m_data.m_nGuid = 3;
    yellow.m_data.m_nCount = 1;
    p.m_bag.m_items[12] = yellow;
    protocoltest::Actor target(ZRActorObject::kKindMonster);
    // The slot still reads as empty, so kind 1 is wanted; the bag has only the yellow powder, and
    // switching allows kind 2 in its place.
    EXPECT_EQ(p.PrepareSpellCharm(6, &target), 2);
    EXPECT_FALSE(p.m_bag.m_items[12].IsValid());
    CGameItem grey(32);
    grey.m_data.m_nGuid = 2;
    grey.m_data.m_nCount = 1;
    p.m_bag.m_items[11] = grey;
    // The target still carries no poison and the grey powder is now in the bag, so the wanted kind
    // 1 is found directly.
    EXPECT_EQ(p.PrepareSpellCharm(6, &target), 1);
    EXPECT_FALSE(p.m_bag.m_items[11].IsValid());
    // Any other skill changes nothing.
    p.m_bag.m_items[13] = grey;
    // The kind is read from the slot again on each call, so the 1 from the last spell gives way to
    // the 0 of the empty slot.
    EXPECT_EQ(p.PrepareSpellCharm(1, &target), 0);
    EXPECT_TRUE(p.m_bag.m_items[13].IsValid());
}

}  // namespace

namespace {

TEST(ProtectionRules, HeroNoticeAtMostEveryFifteenSecondsLastKindWins) {
    ProtWorld pw;
    ZRProtection& p = *pw.prot;
    ASSERT_TRUE(p.LoadSettings());
    // The hero's bag is global too; a potion left in it would be drunk and suppress the expected
    // notice.
    for (CGameItem& c : g_HeroItems) c.Clear();
    HeroInfo* hero = InitHeroInfo();
    hero->m_bHeroExists = 1;
    hero->m_bDead = 0;
    hero->m_Ability.m_nHP = 10;
    hero->m_Ability.m_nMaxHP = 100;
    hero->m_Ability.m_nMP = 10;
    hero->m_Ability.m_nMaxMP = 100;
    // Starts at 20000 because the notice timer begins at 0 and needs more than 15000 to have
    // passed. HP and MP are both at 10 percent without potions, so the later MP text replaces the
    // HP text.
    p.UpdateHeroProtection(20000);
    EXPECT_EQ(pw.notices.notices, (std::vector<std::string>{"[英雄] 你的[魔法药]已经用完！"}));
    p.UpdateHeroProtection(24001);  // the kinds run again, the notice waits
    EXPECT_EQ(pw.notices.notices.size(), 1u);
    // 35001 - 20000 is 15001, the first time at which the gap is exceeded. The silent attempt at
    // 24001 did not move the notice timer.
    p.UpdateHeroProtection(35001);
    EXPECT_EQ(pw.notices.notices.size(), 2u);
    // A hero potion in the hero bag is drunk instead: no notice, even after 15 s.
    CGameItem potion(11);
    potion.m_data.m_nGuid = 77;
    potion.m_data.m_nCount = 1;
    g_HeroItems[3] = potion;
    pw.w.protocol.m_pendingUse = PendingItemUse{};
    // Full MP leaves HP as the only ordinary kind that is due, so its potion ends the step before
    // any notice can be set.
    hero->m_Ability.m_nMP = 100;
    p.UpdateHeroProtection(60000);
    EXPECT_EQ(pw.notices.notices.size(), 2u);
    // The stamp proves that the HP kind really ran; without it, the missing notice could also mean
    // that the step had stopped early.
    EXPECT_EQ(p.m_protectTimers.heroHp, 60000u);
    // The bag and the hero record outlive the test, so both are put back to empty and absent.
    g_HeroItems[3].Clear();
    hero->m_bHeroExists = 0;
}

}  // namespace
