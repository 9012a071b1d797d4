/*
 * Checks the quest service from its table through to its effects: parsing, the progress list fed
 * by server messages, NPC flags, accept and finish rules, requests, travel, script texts and the
 * give-up rows. Most tests share a fixture that puts one player and one NPC two cells apart and
 * loads a table of three quests. Messages are built as bytes and passed to netMessage; effects are
 * read back from the service's public state, from a host that logs its calls as text, or from a
 * peer that collects the sent requests. The service leans on process-wide pointers and time marks,
 * so the fixture sets these before each test and clears its pointers afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "ItemTestSupport.h"
#include "core/ZRCoreHost.h"
#include "core/ZREngine.h"
#include "testing/ResourceRootScope.h"
#include "core/ZRSQLite.h"
#include "core/ZRText.h"
#include "logic/ZRTask.h"
#include "messages/CBaseMessage.h"
#include "res/ZRRes.h"
#include "testing/FixtureRoot.h"
#include "testing/TempDir.h"
#include "world/WorldTestHost.h"
#include "world/ZRMap.h"
#include "world/ZRMapInfo.h"
#include "logic/ItemHostFake.h"
#include "core/ZRCoreHostFake.h"

namespace {

using itemtest::ItemTestActor;
using itemtest::RequestPeer;

// Logs each host call as one line of text, so a test can compare the whole sequence at once, order
// included.
class QuestTestHost : public ItemHostFake {
public:
    std::vector<std::string> calls;
    bool hunting = false;
    // Commands arrive in GB18030; they are converted so that the expected texts can be plain UTF-8
    // literals.
    void ProcessLocalCommand(const std::string& text) override { calls.push_back("cmd " + GbkToUtf8(text)); }
    bool IsHunting() override { return hunting; }
    void SetHunting(bool on, bool notify, const std::string& reason) override {
        // The switch is remembered, so a later IsHunting sees it and the service's "not already
        // hunting" check works as in play.
        hunting = on;
        calls.push_back(std::string("hunt ") + (on ? "on" : "off") + (notify ? " notify" : "") + reason);
    }
    void CloseAllScriptDlg() override { calls.push_back("close dialogs"); }
    bool ShowGuideMaskWindow() override {
        calls.push_back("guide mask");
        return true;
    }
    void CallLuaFunctionInts(const std::string& name, const std::vector<int64_t>& values, const std::string*) override {
        std::string line = name;
        for (int64_t value : values) line += " " + std::to_string(value);
        calls.push_back(line);
    }
    fairygui::Window* ShowBlockWindow(const std::string& name, int32_t mode, const std::string& text) override {
        calls.push_back("show " + name + " " + std::to_string(mode) + " " + text);
        return nullptr;
    }
};

// Two quests at the NPC "老王" of "比奇"; quest 2 needs quest 1, level 5-10 and job 1.
const char kQuestFlowXml[] = R"(<Quests>
<Quest id="1" name="送信" desc="去找老王" type="0" recev_npc="老王" recev_npc_where="比奇" finish_npc="老王" finish_npc_where="比奇" min_level="1">
  <Aim id="0" type="1" name="老王" count="1" url="@MOVETO 比奇 100 100" can_fly="1" can_fight="1"/>
  <Awards type="1" name="金币" count="100"/>
  <AwardsEx type="2" name="经验" count="5"/>
</Quest>
<Quest id="2" name="打鹿" type="1" finish_npc="老王" finish_npc_where="比奇" min_level="5" max_level="10" job_type="2">
  <PreTask id="1"/>
  <Aim id="1" type="2" name="鹿" count="3"/>
</Quest>
<Quest id="3" name="无图" type="4" finish_npc="老李"/>
</Quests>)";

// A quest list body (varint mode, raw two-byte counts).
struct QuestListRow {
    // track ends up in the record's m_byValue and value in m_dwValue. The number of counters is
    // free, so a row can carry more or fewer than a record holds.
    int32_t id, state;
    uint8_t track;
    uint32_t value;
    std::vector<int32_t> counters;
};

// Takes a copy of the finished message, header included, because the message object ends with this
// function.
std::vector<uint8_t> QuestMessageBytes(int32_t id, const std::function<void(CBaseMessage&)>& body) {
    CBaseMessage m(id);
    body(m);
    return std::vector<uint8_t>(m.GetData(), m.GetData() + m.GetLength());
}

std::vector<uint8_t> QuestListBytes(const std::vector<QuestListRow>& rows) {
    return QuestMessageBytes(1703264, [&](CBaseMessage& m) {
        m.SetMode(CBTArray::kModeVarint);
        m.WriteCount(static_cast<uint16_t>(rows.size()));
        for (const QuestListRow& r : rows) {
            m.WriteInt32(r.id);
            m.WriteInt32(r.state);
            m.WriteUInt8(r.track);
            m.WriteUInt32(r.value);
            m.WriteCount(static_cast<uint16_t>(r.counters.size()));
            for (int32_t c : r.counters) m.WriteInt32(c);
        }
        // Back to fixed mode once the body is written, so that the varint setting covers the body
        // only.
        m.SetMode(CBTArray::kModeFixed);
    });
}

// The short form sends 20 of the record's 53 bytes, to show what the service does with a record it
// cannot read in full.
std::vector<uint8_t> QuestUpdateBytes(const QuestEntry& e, bool shortRecord = false) {
    return QuestMessageBytes(1703266, [&](CBaseMessage& m) {
        m.WriteUInt8(9);
        uint8_t raw[QuestEntry::kSize];
        e.Encode(raw);
        m.WriteBytes(raw, shortRecord ? 20 : QuestEntry::kSize);
    });
}

std::vector<uint8_t> QuestDeleteBytes(int32_t id) {
    return QuestMessageBytes(1703265, [&](CBaseMessage& m) { m.WriteInt32(id); });
}

void FeedQuest(ZRTask& task, const std::vector<uint8_t>& bytes) {
    CBaseMessage message;
    message.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
    task.netMessage(message);
}

// Counters fill from position 0, and an aim reads the one at its id: quest 2's aim has id 1, so
// its count is the second value, as in {0, 3}. The record holds ten, so no more may be given.
QuestEntry QuestRecordOf(int32_t id, int32_t state, std::initializer_list<int32_t> counters = {}) {
    QuestEntry e;
    e.m_nQuest = id;
    e.m_nState = state;
    size_t i = 0;
    for (int32_t c : counters) e.m_anCounters[i++] = c;
    return e;
}

// The player stands at (10, 10) and the NPC "老王" at (12, 12), on the map the quests name, so quest
// 1 can be played through without moving anyone.
class QuestTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetItemHost(&host);
        SetItemRequestSocket(nullptr);
        // The marks are static and outlive a test; left alone, a request in one test could silence
        // the first one in the next.
        ZRTask::s_nAcceptMark = ZRTask::s_nFinishMark = ZRTask::s_nSeekMark = 0;
        g_strMapTitle = "比奇";
        // Level 6 lies in quest 2's range of 5 to 10, and job 1 is bit 1, which is the value 2 of
        // its job_type. Only the prerequisite is then missing.
        player.m_Ability.m_nLevel = 6;
        player.m_nJob = 1;
        player.m_nObjectId = 1234567890123ull;
        player.m_nCellX = player.m_nCellY = 10;
        g_pLocalPlayer = &player;
        npc.m_nKind = ZRActorObject::kKindNpc;
        npc.m_strName = "老王";
        npc.m_nObjectId = 77;
        // Two cells off in both directions is the far corner of the reach, so a seek just finds
        // the NPC.
        npc.m_nCellX = npc.m_nCellY = 12;
        // The player is in the list too, so the seek has to skip it, and the two entries meet the
        // minimum onUpdate waits for.
        world.actors = {&player, &npc};
        // One less than the array size leaves out the literal's closing zero byte, which is not
        // part of the document.
        ASSERT_TRUE(task.LoadQuestFromBytes(kQuestFlowXml, sizeof(kQuestFlowXml) - 1));
    }
    // The player and the host are members of the fixture, so the global pointers to them must be
    // gone before they are destroyed.
    void TearDown() override {
        g_pLocalPlayer = nullptr;
        g_strMapTitle.clear();
        SetItemHost(nullptr);
        SetItemRequestSocket(nullptr);
    }
    std::string Flag() { return task.GetNPCQuestIcon(&npc); }

    QuestTestHost host;
    worldtest::FakeHost world;
    ItemTestActor player;
    ItemTestActor npc;
    ZRTask task;
};

}  // namespace

// Elements under the root count as quests whatever their tag, here q and x. Id 5 comes twice, and
// the second element is laid over the first: some fields are reset when absent, others keep their
// value, and children are added to those already there.
TEST(QuestTable, AttributesChildrenAndRepeatedIds) {
    const char xml[] = "<root>"
                       "<q name='无号'/>"
                       "<q id='5' name='甲' difficulty='300' repeated='true' connectId='4' bshow='false'>"
                       "<Aim id='1' monster_level='70000' url=' a |b||  |\tc\t' map_list='m1  m2' can_fly='true'/>"
                       "<Awards type='1'/><Other/></q>"
                       "<x id='5' desc='乙' recev_npc='王' finish_coord='1,2'>"
                       "<Aim id='2' count='x'/><PreTask id='3'/><PreTask/><AwardsEx name='书' count='2'/></x>"
                       "</root>";
    ZRTask task;
    ASSERT_TRUE(task.LoadQuestFromBytes(xml, sizeof(xml) - 1));
    // Three elements make two quests, since both with id 5 share one entry.
    ASSERT_EQ(task.m_mapQuests.size(), 2u);
    // An element without an id is stored under 0.
    EXPECT_EQ(GbkToUtf8(task.GetQuest(0)->m_strName), "无号");
    const tagQuestTemplate& q = *task.GetQuest(5);
    EXPECT_EQ(q.m_nId, 5);
    EXPECT_EQ(GbkToUtf8(q.m_strName), "甲");  // kept: the second element has no name
    EXPECT_EQ(GbkToUtf8(q.m_strDesc), "乙");
    EXPECT_EQ(q.m_strName, Utf8ToGbk("甲"));  // stored in GB18030
    EXPECT_EQ(q.m_byDifficulty, 0);           // absent again: back to 0
    // The first element said true and the second says nothing, which puts it back to false; bshow
    // below keeps its false in the same situation.
    EXPECT_FALSE(q.m_bRepeated);
    EXPECT_EQ(q.m_nConnectId, 4);             // absent: kept
    EXPECT_FALSE(q.m_bShow);
    // A missing place gets a placeholder text. It is compared without conversion, so it is held in
    // the bytes of the UTF-8 literal, unlike the texts read from the table.
    EXPECT_EQ(q.m_strRecevNpcWhere, "请配置recev_npc_where");
    EXPECT_EQ(q.m_strRecevCoord, "请配置recev_coord");
    EXPECT_EQ(q.m_strFinishNpcWhere, "请配置finish_npc_where");
    EXPECT_EQ(q.m_strFinishCoord, "1,2");
    ASSERT_EQ(q.m_vecAims.size(), 2u);
    // The level is a 16-bit field: 70000 - 65536 = 4464.
    EXPECT_EQ(q.m_vecAims[0].m_nMonLevel, 4464);
    // The bars cut the text into five pieces, and four links come out. Spaces and tabs at the ends
    // are trimmed, and of the empty and the blank piece one remains as an empty link.
    EXPECT_EQ(q.m_vecAims[0].m_vecUrls, (std::vector<std::string>{"a", "b", "", "c"}));
    // The double space between the maps makes no empty entry, unlike the links above.
    EXPECT_EQ(q.m_vecAims[0].m_vecMaps, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(q.m_vecAims[0].m_bCanFly);
    EXPECT_EQ(q.m_vecAims[1].m_nId, 2);
    // A count that is no number reads as 0.
    EXPECT_EQ(q.m_vecAims[1].m_nCount, 0);
    // The PreTask without an id is kept, as id 0.
    EXPECT_EQ(q.m_vecPreTasks, (std::vector<int32_t>{3, 0}));
    // The award came with the first element only and survives the second.
    EXPECT_EQ(q.m_vecAwards.size(), 1u);
    ASSERT_EQ(q.m_vecAwardsEx.size(), 1u);
    EXPECT_EQ(GbkToUtf8(q.m_vecAwardsEx[0].m_strName), "书");
    EXPECT_TRUE(q.m_bNew);
    // No map for the NPC: no flag entry.
    EXPECT_TRUE(task.m_mapNpcFlags.empty());

    // The first reading of "difficulty", and the 8-bit cut.
    const char first[] = "<r><q id='9' difficulty='300'/></r>";
    ZRTask other;
    ASSERT_TRUE(other.LoadQuestFromBytes(first, sizeof(first) - 1));
    // Eight bits are kept: 300 - 256 = 44. Quest 5 above could not show this, because its second
    // element reset the value.
    EXPECT_EQ(other.GetQuest(9)->m_byDifficulty, 44);

    // GetQuest with create: a new template under the id with quest id 0.
    tagQuestTemplate* made = other.GetQuest(42, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nId, 0);
    // Without the create flag an unknown id gives null.
    EXPECT_EQ(other.GetQuest(43), nullptr);

    // Broken documents.
    for (const char* bad : {"", "<r><q></r>", "   "}) EXPECT_FALSE(ZRTask().LoadQuestFromBytes(bad, strlen(bad))) << bad;
}

// Uses a bare service without the fixture, so the table comes from a real file under a temporary
// resource root.
TEST(QuestTable, LoadFromTheResourceRoot) {
    zrtest::TempDir dir("zr-quest-table");
    zrtest::ResourceRootScope root(dir.path() + "/");
    ZRTask task;
    // The launch succeeds although no table file exists yet; it only has to set up the five
    // classes.
    EXPECT_TRUE(task.appDidFinishLaunch());
    EXPECT_EQ(task.m_mapClasses, (std::map<int32_t, bool>{{0, true}, {1, true}, {2, true}, {3, true}, {4, true}}));
    EXPECT_FALSE(task.LoadQuest());  // no file
    std::filesystem::create_directories(dir.path() + "/Config");
    std::ofstream(dir.path() + "/Config/MapQuest.xml") << kQuestFlowXml;
    ASSERT_TRUE(task.LoadQuest());
    EXPECT_EQ(task.m_mapQuests.size(), 3u);
    // Quests 1 and 2 end at the same NPC and share one entry. Quest 3 names no finishing map and
    // gets none. The value stays empty until a refresh.
    EXPECT_EQ(task.m_mapNpcFlags, (std::map<std::string, std::string>{{"老王-比奇", ""}}));
    // A flag, a record and a hidden class are planted here, to see which of them the second load
    // wipes.
    task.m_mapNpcFlags["老王-比奇"] = "Image/Flag/Quest_undone.png";
    task.m_vecRecords.push_back(QuestRecordOf(1, 2));
    task.UpdateQuestClass(false, 3);
    ASSERT_TRUE(task.LoadQuest());
    EXPECT_TRUE(task.m_vecRecords.empty());
    // The loader's read aside empties the progress list when it goes in place,
    // not when it is read (the records of the running game stay until then).
    task.m_vecRecords.push_back(QuestRecordOf(1, 2));
    StagedTable aside = task.ReadQuestAside();
    // Reading alone must not touch the service; the records go only with Install.
    EXPECT_EQ(task.m_vecRecords.size(), 1u);
    ASSERT_TRUE(aside.Install());
    EXPECT_TRUE(task.m_vecRecords.empty());
    // The load sets the entries it meets to empty again; classes are untouched.
    EXPECT_EQ(task.m_mapNpcFlags.at("老王-比奇"), "");
    // Still hidden after two more loads, so the player's choice of classes does not depend on the
    // table.
    EXPECT_FALSE(task.HasClass(3));
    std::vector<std::string> names;
    task.configFileQuery(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Config/MapQuest.xml"}));
}

// Covers the three server messages: the full list, the update of one record and the deletion of
// one.
TEST_F(QuestTest, ServerMessagesKeepTheProgressList) {
    // Twelve counters: ten kept, two read past; three counters: the rest stay 0.
    FeedQuest(task, QuestListBytes({{1, 2, 1, 4000000000u, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                                    {2, -1, 0, 7, {5, -6, 7}},
                                    {1, 3, 0, 0, {}}}));
    // Quest 1 is in the message twice and both records are kept; lookups then take the first.
    ASSERT_EQ(task.m_vecRecords.size(), 3u);
    // Above the signed 32-bit limit, so the field has to be read and held as unsigned.
    EXPECT_EQ(task.m_vecRecords[0].m_dwValue, 4000000000u);
    EXPECT_EQ(task.m_vecRecords[0].m_byValue, 1);
    EXPECT_EQ(task.m_vecRecords[0].m_anCounters[9], 9);
    EXPECT_EQ(task.m_vecRecords[1].m_nState, -1);
    EXPECT_EQ(task.m_vecRecords[1].m_anCounters[1], -6);
    EXPECT_EQ(task.m_vecRecords[1].m_anCounters[3], 0);
    EXPECT_EQ(task.m_vecRecords[2].m_nQuest, 1);  // the record after the long one is read in place
    EXPECT_EQ(task.GetQuestState(1), 2);          // first record wins
    // Update: the first matching record changes; an unknown quest is appended.
    FeedQuest(task, QuestUpdateBytes(QuestRecordOf(1, 1, {4})));
    EXPECT_EQ(task.m_vecRecords[0].m_nState, 1);
    // The second record of quest 1 keeps its state: an update stops at the first match.
    EXPECT_EQ(task.m_vecRecords[2].m_nState, 3);
    FeedQuest(task, QuestUpdateBytes(QuestRecordOf(8, 2)));
    ASSERT_EQ(task.m_vecRecords.size(), 4u);
    EXPECT_EQ(task.m_vecRecords[3].m_nQuest, 8);
    // A short update record is the default one: quest 0, state 2.
    FeedQuest(task, QuestUpdateBytes(QuestRecordOf(9, 1), true));
    ASSERT_EQ(task.m_vecRecords.size(), 5u);
    EXPECT_EQ(task.m_vecRecords[4].m_nQuest, 0);
    EXPECT_EQ(task.m_vecRecords[4].m_nState, 2);
    // Delete: the first match goes, the rest move up; an unknown id changes nothing.
    FeedQuest(task, QuestDeleteBytes(1));
    ASSERT_EQ(task.m_vecRecords.size(), 4u);
    EXPECT_EQ(task.m_vecRecords[0].m_nQuest, 2);
    // What remains is the second record of quest 1, so the quest is still known after one
    // deletion.
    EXPECT_EQ(task.m_vecRecords[1].m_nQuest, 1);
    FeedQuest(task, QuestDeleteBytes(55));
    EXPECT_EQ(task.m_vecRecords.size(), 4u);
    // An empty list empties the progress; a count beyond the body makes no records.
    FeedQuest(task, QuestListBytes({}));
    EXPECT_TRUE(task.m_vecRecords.empty());
    // The message claims 65535 rows and carries none; the service has to notice that the body has
    // ended.
    const std::vector<uint8_t> huge = QuestMessageBytes(1703264, [](CBaseMessage& m) { m.WriteCount(65535); });
    FeedQuest(task, huge);
    EXPECT_TRUE(task.m_vecRecords.empty());
}

// Both quests end at "老王", so the single flag shows whichever quest was refreshed last, not the
// most important one.
TEST_F(QuestTest, NpcFlagsFollowTheLastRefreshedQuest) {
    EXPECT_EQ(Flag(), "");
    // Accepted with an open aim, then done, then handed in (refreshed before it goes).
    FeedQuest(task, QuestListBytes({{1, 2, 1, 0, {0}}}));
    // The list message refreshes flags too. The aim wants a count of 1 and the counter is 0, so
    // the quest is still open.
    EXPECT_EQ(Flag(), "Image/Flag/Quest_undone.png");
    FeedQuest(task, QuestUpdateBytes(QuestRecordOf(1, 2, {1})));
    // The counter has reached 1, and type 0 selects variant 0.
    EXPECT_EQ(Flag(), "Image/Flag/Quest_done_0.png");
    // Quest 2 (type 1) at the same NPC replaces it: completed quest 1, level 6, job 1.
    FeedQuest(task, QuestUpdateBytes(QuestRecordOf(1, 1)));
    EXPECT_EQ(Flag(), "");  // quest 1 is done and not repeated
    // Called directly with a state 0 record. Quest 1 is stored as completed by now, which fulfils
    // quest 2's prerequisite.
    task.RefreshNpcFlag(QuestRecordOf(2, 0));
    EXPECT_EQ(Flag(), "Image/Flag/Quest_able_1.png");
    // The aim has id 1 and reads the second counter, 3 of 3.
    FeedQuest(task, QuestUpdateBytes(QuestRecordOf(2, 2, {0, 3})));
    EXPECT_EQ(Flag(), "Image/Flag/Quest_done_1.png");
    FeedQuest(task, QuestDeleteBytes(2));
    // Deleting the record does not recompute the flag afterwards, so the picture from before the
    // deletion stays although the state is back to 0.
    EXPECT_EQ(Flag(), "Image/Flag/Quest_done_1.png");
    EXPECT_EQ(task.GetQuestState(2), 0);
    // Another map, another NPC, no NPC: no flag.
    g_strMapTitle = "土城";
    EXPECT_EQ(Flag(), "");
    EXPECT_EQ(task.GetNPCQuestIcon(nullptr), "");
    // Quest 3 has no finishing map: it never gets an entry.
    task.RefreshNpcFlag(QuestRecordOf(3, 2));
    // The refresh for quest 3 added nothing; entries come from the table load only.
    EXPECT_EQ(task.m_mapNpcFlags.size(), 1u);
    // No player: an able flag is not computed.
    g_strMapTitle = "比奇";
    g_pLocalPlayer = nullptr;
    task.RefreshNpcFlag(QuestRecordOf(2, 0));
    // Empty rather than the earlier picture, because the old flag is cleared before the player is
    // looked for.
    EXPECT_EQ(Flag(), "");
}

TEST_F(QuestTest, AcceptFinishAndAimChecks) {
    struct Case {
        const char* what;
        int32_t level, job;
        std::vector<QuestEntry> records;
        bool accept2;
    };
    // Quest 2 is tried against one changed condition at a time. Its job_type 2 has only bit 1 set,
    // so jobs 0 and 5 both fail. The last row shows that an already accepted quest still passes
    // these checks.
    const Case cases[] = {
        {"all met", 6, 1, {QuestRecordOf(1, 1)}, true},
        {"prerequisite open", 6, 1, {QuestRecordOf(1, 2)}, false},
        {"level too low", 4, 1, {QuestRecordOf(1, 1)}, false},
        {"level too high", 11, 1, {QuestRecordOf(1, 1)}, false},
        {"wrong job", 6, 0, {QuestRecordOf(1, 1)}, false},
        {"job without bit", 6, 5, {QuestRecordOf(1, 1)}, false},
        {"completed, not repeated", 6, 1, {QuestRecordOf(1, 1), QuestRecordOf(2, 1)}, false},
        {"lost, not lostrepeated", 6, 1, {QuestRecordOf(1, 1), QuestRecordOf(2, 3)}, false},
        {"accepted passes", 6, 1, {QuestRecordOf(1, 1), QuestRecordOf(2, 2)}, true},
    };
    for (const Case& c : cases) {
        player.m_Ability.m_nLevel = c.level;
        player.m_nJob = c.job;
        task.m_vecRecords = c.records;
        EXPECT_EQ(task.QuestCanAccept(2), c.accept2) << c.what;
    }
    // Changes the loaded table in place, so that a lost quest, state 3, may be taken again.
    task.GetQuest(2)->m_bLostRepeated = true;
    player.m_nJob = 1;
    task.m_vecRecords = {QuestRecordOf(1, 1), QuestRecordOf(2, 3)};
    EXPECT_TRUE(task.QuestCanAccept(2));
    EXPECT_FALSE(task.QuestCanAccept(99));  // unknown quest
    g_pLocalPlayer = nullptr;
    EXPECT_FALSE(task.QuestCanAccept(2));
    g_pLocalPlayer = &player;

    // Quest 1 has 1 of 1 and is ready to hand in; quest 2 has 2 of 3 in its second counter and is
    // not.
    task.m_vecRecords = {QuestRecordOf(1, 2, {1}), QuestRecordOf(2, 2, {0, 2})};
    EXPECT_TRUE(task.QuestCanFinish(1));
    EXPECT_FALSE(task.QuestCanFinish(2));
    // Three answers are possible: 1 for done, 0 for open and -1 when the quest or the aim index
    // does not exist. Quest 2 has a single aim, so index 1 is already out of range.
    EXPECT_EQ(task.IsQuestAimFinish(1, -1), -1);
    EXPECT_EQ(task.IsQuestAimFinish(1, 0), 1);
    EXPECT_EQ(task.IsQuestAimFinish(2, 0), 0);
    EXPECT_EQ(task.IsQuestAimFinish(2, 1), -1);
    EXPECT_EQ(task.IsQuestAimFinish(7, 0), -1);
    // Asks by quest type, not by id: type 0 has quest 1 ready, type 1 has only the unfinished
    // quest 2.
    EXPECT_TRUE(task.HasQuestFinish(0));
    EXPECT_FALSE(task.HasQuestFinish(1));
    // The name is given in UTF-8 although the table holds GB18030. Quest 3 has no record, so it
    // does not count as incomplete.
    EXPECT_TRUE(task.IsNotCompleteByTitle("打鹿"));
    EXPECT_FALSE(task.IsNotCompleteByTitle("无图"));
    // An aim id outside the record's ten counters is never done.
    task.GetQuest(1)->m_vecAims[0].m_nId = 12;
    // The answer is 0 and not -1, since the index itself is valid. Such a quest could not be
    // finished.
    EXPECT_EQ(task.IsQuestAimFinish(1, 0), 0);
    std::vector<tagQuestTemplate*> accepted;
    task.GetAcceptedQuests(accepted);
    // Both count as accepted by their state 2, whether or not their aims are done.
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[1]->m_nId, 2);
}

// Ten calls lead to eight messages: the repeated accept and the negative SetQuestFinish send
// nothing.
TEST_F(QuestTest, RequestsOnTheWire) {
    task.m_vecRecords = {QuestRecordOf(1, 2)};
    RequestPeer peer(8);
    task.SendQuestList();
    task.SendAccept(1);
    task.SendAccept(1);              // within 200 ms: dropped
    // Moves the mark back instead of waiting, so the test does not depend on real time.
    ZRTask::s_nAcceptMark -= 200;    // the clock 200 ms on
    task.SendAccept(2);
    // Passes directly after an accept because finishing has a time mark of its own.
    task.SendFinish(2);
    task.SendAimTrack(1, true);
    task.SetQuestFinish(-1, 3);      // below 0: nothing
    // Unlike SetQuestFinish, this one sends negative numbers as they are; -1 shows up as four 0xFF
    // bytes.
    task.SendClickQuestFinish(-1, 3);
    task.SendOpenQuest(7);
    task.SeekQuestNpc();             // accepted quest 1's aim "老王" stands two cells away
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 8u);
    struct Expect {
        int32_t id;
        uint64_t object;
        std::vector<uint8_t> body;
    };
    // Numbers travel as four bytes, lowest first. The quest requests carry object id 0, while the
    // click at the end is addressed to the NPC, 77, and has no body.
    const Expect expected[] = {
        {1602159, 0, {}},
        {1602161, 0, {1, 0, 0, 0}},
        {1602161, 0, {2, 0, 0, 0}},
        {1602163, 0, {2, 0, 0, 0}},
        {1602162, 0, {1, 0, 0, 0, 1}},
        {1602164, 0, {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}},
        {1602175, 0, {7, 0, 0, 0}},
        {1602025, 77, {}},
    };
    for (size_t i = 0; i < got.size(); ++i) {
        CBaseMessage m;
        m.Attach(got[i].data(), static_cast<int32_t>(got[i].size()));
        EXPECT_EQ(m.GetId(), expected[i].id) << i;
        EXPECT_EQ(m.GetObjectId(), expected[i].object) << i;
        // After Attach the read position stands behind the header, so what follows is the body
        // alone.
        const std::vector<uint8_t> body(got[i].begin() + m.GetReadPos(), got[i].end());
        EXPECT_EQ(body, expected[i].body) << i;
    }
}

// Four seeks are made and a single click may come out: one is too far, one is left to the scripts
// and one comes too early.
TEST_F(QuestTest, SeekFindsOnlyNpcsWithinReach) {
    task.m_vecRecords = {QuestRecordOf(1, 2)};
    RequestPeer peer(1);
    npc.m_nCellX = 13;  // three cells away in x
    task.SeekQuestNpc();
    // Needed after a fruitless seek as well, because the gap starts before the search.
    ZRTask::s_nSeekMark = 0;
    // Two cells off on the other side, so the distance has to be taken without its sign.
    npc.m_nCellX = 8;
    npc.m_nCellY = 8;
    task.m_bScriptSeek = true;
    task.SeekQuestNpc();  // the scripts seek themselves
    ZRTask::s_nSeekMark = 0;
    task.m_bScriptSeek = false;
    task.SeekQuestNpc();  // sent
    task.SeekQuestNpc();  // within 300 ms: nothing
    // The search by name has no time gap, so the false here comes from the name and not from the
    // seek just made.
    EXPECT_FALSE(task.SeekQuestNpc("老李"));
    const auto& got = peer.Messages();
    ASSERT_EQ(got.size(), 1u);
    CBaseMessage m;
    m.Attach(got[0].data(), static_cast<int32_t>(got[0].size()));
    EXPECT_EQ(m.GetId(), 1602025);
    EXPECT_EQ(m.GetObjectId(), 77u);
}

// Follows one flight from the quest click to the fight at the target, then a walk, and then a
// start cell that is not watched.
TEST_F(QuestTest, TravelHandsOnTheMoveLinkAndArrivalStartsTheFight) {
    host.hunting = true;
    task.MoveToAimMap(1);  // not accepted: only the new flag goes
    EXPECT_FALSE(task.GetQuest(1)->m_bNew);
    EXPECT_TRUE(host.calls.empty());
    task.m_vecRecords = {QuestRecordOf(1, 2)};
    // Mixed letter case and a trailing space: the marker must be recognised and removed, and the
    // space trimmed before " 1" is added, or the command would hold a double space.
    task.GetQuest(1)->m_vecAims[0].m_vecUrls = {Utf8ToGbk("@moveTO 比奇 100 100 ")};
    task.MoveToAimMap(1);
    // The flight comes from can_fly in the table. Hunting stops after the command has gone out,
    // hence the order of the two entries.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cmd @MOVETO 比奇 100 100 1", "hunt off notify"}));
    EXPECT_EQ(task.m_nFlyStartX, 10);
    EXPECT_TRUE(task.m_bAutoFight);
    host.calls.clear();
    // The teleport is noticed once the player's cell changes.
    task.onUpdate();
    EXPECT_TRUE(host.calls.empty());
    player.m_nCellX = 100;
    player.m_nCellY = 100;
    // Lifts that gap, so the next call looks at the new cell.
    task.m_nNextUpdate = 0;
    task.onUpdate();
    EXPECT_EQ(task.m_nFlyStartX, -1);
    // The NPC at (12, 12) is far from (100, 100), so the arrival brings only the fight. The host
    // was not hunting any more, which is what lets it start.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"hunt on notify"}));
    EXPECT_FALSE(task.m_bAutoFight);
    task.SetQuestAutoFight();  // consumed: no second start
    EXPECT_EQ(host.calls.size(), 1u);

    // Walking without flying: the link as it came.
    host.calls.clear();
    // Spaces go first, then tabs: the tab in front is taken off after the trailing space.
    EXPECT_TRUE(task.MoveToMapByUrl(Utf8ToGbk("\t土城 5 6 "), false, false, false));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"cmd @MOVETO 土城 5 6"}));
    EXPECT_FALSE(task.MoveToMapByUrl("", true, true, true));
    // A start cell with x 0 is never watched.
    task.m_nFlyStartX = 0;
    task.m_nFlyStartY = 5;
    task.m_bAutoFight = true;
    task.m_nNextUpdate = 0;
    task.onUpdate();
    // The flag is still set, which proves that the arrival step did not run although the player's
    // cell differs from (0, 5).
    EXPECT_TRUE(task.m_bAutoFight);
}

// Standing at a link's target compares the link's map token with the current
// map's name alone, letter case ignored: a token that is the map's id names
// another map.
TEST_F(QuestTest, ArrivalComparesTheMapNameAlone) {
    // Needs a real engine object, because the current map is reached through g_pEngine; without
    // one no link can be a target.
    ZREngine engine;
    ZRMap map;
    // The name is "bq" and the id "bq01", so the third row below, which uses the id, must fail
    // while the differently cased name passes.
    map.SetMap("bq", "bq01");
    engine.m_pMap = &map;
    ZREngine* previous = g_pEngine;
    g_pEngine = &engine;
    const struct {
        const char* link;
        bool at;
    } rows[] = {{"BQ 10 10", true}, {"bq,10,10 rest", true}, {"bq01 10 10", false}, {"bq 10 11", false}};
    // The player stands at (10, 10). The second row also shows commas as separators and a trailing
    // word that is ignored.
    for (const auto& row : rows) EXPECT_EQ(task.IsAtUrlTarget(row.link), row.at) << row.link;
    g_pEngine = previous;
    // The map is a local object, so the engine lets go of it before the two are destroyed.
    engine.m_pMap = nullptr;
}

TEST_F(QuestTest, NearestLinkAndNonMoveLinks) {
    const std::vector<std::string> links = {"@MOVETO m 50 50", "@MOVETO m 12 12", "@MOVETO m 11 11", "@MOVETO m 11 12"};
    int32_t index = 0;
    task.PickNearestUrl(true, index, links);
    // From (10, 10) the whole-cell distances are 56, 2, 1 and 2, so the third link wins.
    EXPECT_EQ(index, 2);
    index = 3;
    task.PickNearestUrl(false, index, links);
    // With best route off the caller's choice stays.
    EXPECT_EQ(index, 3);
    index = 3;
    // The first link, 56 cells off, is taken before the short one stops the loop; the much nearer
    // third is not looked at.
    task.PickNearestUrl(true, index, {"@MOVETO m 50 50", "@MOVETO m", "@MOVETO m 11 11"});
    EXPECT_EQ(index, 0);  // the short link ends the choice
    // An aim whose only link is not a move link is skipped.
    task.m_vecRecords = {QuestRecordOf(1, 2)};
    // Without the leading marker the link is no travel link, so no command reaches the host.
    task.GetQuest(1)->m_vecAims[0].m_vecUrls = {"@@Q1"};
    task.MoveToAimMap(1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(QuestTest, ScriptTexts) {
    using nlohmann::json;
    EXPECT_EQ(task.GetQuestDetail(-1), "{}");
    EXPECT_EQ(task.GetQuestDetail(99), "{}");
    const json detail = json::parse(task.GetQuestDetail(2));
    // Quest 2 has no record here, so the key is missing rather than false.
    EXPECT_FALSE(detail.contains("bAim"));
    EXPECT_FALSE(detail.contains("state"));
    EXPECT_EQ(detail["name"], "打鹿");
    EXPECT_EQ(detail["vecAims"][0]["nVar"], 0);
    EXPECT_EQ(detail["vecAims"][0]["nMonTitle"], 0);
    EXPECT_TRUE(detail["vecAwards"].is_null());
    // Equal positions mean that the first "vecAims" key is directly followed by null, the form an
    // empty list takes inside an object.
    EXPECT_EQ(task.GetQuestDetail(3).find("\"vecAims\":null"), task.GetQuestDetail(3).find("\"vecAims\""));

    task.m_vecRecords = {QuestRecordOf(1, 2, {1})};
    task.m_vecRecords[0].m_byValue = 1;
    // The returned text and the kept copy have to be the same; the copy is parsed below.
    EXPECT_EQ(task.GetQuestOne(-1, 1, false, true),
              task.m_strQuestOne);
    const json one = json::parse(task.m_strQuestOne);
    ASSERT_TRUE(one.is_array());
    EXPECT_EQ(one[0]["bAim"], true);
    EXPECT_EQ(one[0]["state"], 2);
    EXPECT_EQ(one[0]["vecAims"][0]["nVar"], 1);
    EXPECT_EQ(one[0]["vecAwards"].size(), 2u);  // with the extra award
    // The extra award stands behind the ordinary one, so a script can tell them apart by position
    // only.
    EXPECT_EQ(one[0]["vecAwards"][1]["szName"], "经验");
    // Only tracked: a record with track 0 is skipped, a quest without a record is taken.
    task.m_vecRecords[0].m_byValue = 0;
    // Quest 1 has a record with mark 0 and is passed over; quest 2 is next by id.
    EXPECT_EQ(json::parse(task.GetQuestOne(-1, -1, true))[0]["id"], 2);

    // Lists: completed and not repeated is left out; type filters.
    task.m_vecRecords = {QuestRecordOf(1, 1), QuestRecordOf(2, 2)};
    // Compared as text on purpose: this fixes the ascending ids, the alphabetical keys and the
    // plain, unescaped Chinese. Quest 1 is missing because it is completed and not repeatable.
    EXPECT_EQ(task.GetQuestList(), "[{\"id\":2,\"name\":\"打鹿\",\"state\":2},{\"id\":3,\"name\":\"无图\",\"state\":0}]");
    task.GetQuest(1)->m_bRepeated = true;
    // The same quest comes back once it is repeatable, with its completed state 1.
    EXPECT_EQ(json::parse(task.GetQuestList(0))[0]["state"], 1);
    EXPECT_EQ(task.GetQuestList(7), "{}");
    EXPECT_EQ(task.GetAcceptQuestList(1), "[{\"id\":2,\"name\":\"打鹿\"}]");
    EXPECT_EQ(task.GetAcceptQuestList(0), "{}");
    // A name that is not valid text becomes empty.
    task.GetQuest(2)->m_strName = std::string("\xFF\xFF", 2);
    EXPECT_EQ(json::parse(task.GetQuestDetail(2))["name"], "");

    // Links are converted for JSON.
    EXPECT_EQ(task.GetAimUrls(1, 0), "[\"@MOVETO 比奇 100 100\"]");
    // Quest 1 has one aim, so index 1 is out of range. The next line has a valid aim without
    // links, and both give the same text.
    EXPECT_EQ(task.GetAimUrls(1, 1), "{}");
    EXPECT_EQ(task.GetAimUrls(2, 0), "{}");

    // Guide mask.
    EXPECT_TRUE(task.ShowMask(10, 20, 100, 50, "点这里"));
    EXPECT_FALSE(task.ShowMask(10, 20, 0, 50, "no"));
    // The first mask is still there, so the refused second call changed nothing. x is 10 + 80 =
    // 90.
    EXPECT_EQ(task.GetMaskInfo(), "{\"nHeight\":50.0,\"nWidth\":100.0,\"nX\":90.0,\"nY\":20.0,\"szDec\":\"点这里\"}");

    // Classes, openers, number text.
    task.appDidFinishLaunch();
    task.UpdateQuestClass(false, 7);
    // Switching an unknown class adds no entry.
    EXPECT_FALSE(task.HasClass(7));
    task.UpdateQuestClass(false, 3);
    EXPECT_FALSE(task.HasClass(3));
    EXPECT_TRUE(task.HasClass(4));
    task.OpenQuest(5);
    task.OpenRechargeWnd();
    task.OpenMallType(3);
    task.CloseTalkDlg();
    // One "guide mask" for two ShowMask calls: the refused one did not reach the window. The
    // script texts made above left no trace in the log.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"guide mask", "OnQuestOpen 5", "show 商城 1 充值", "show 商城 1 3",
                                                    "close dialogs"}));
}

namespace {
// Gives the database file a fixed name, so the test can open the same file with plain SQLite
// afterwards.
struct QuestDbHost : ZRCoreHostFake {
    std::string ImagePackageName() override { return "quest_cache.res"; }
};
}  // namespace

// Writes through the service and then reads the file over a separate connection, so the check does
// not rely on the code under test.
TEST_F(QuestTest, GiveUpRowsInTheLocalDatabase) {
    zrtest::TempDir dir("zr-quest-giveup");
    zrtest::ResourceRootScope root(dir.path() + "/");
    QuestDbHost coreHost;
    // Installed before the database starts, so that it opens the file in the temporary directory
    // under the name above.
    ZRCoreHost* previousHost = ZRCoreHost::Install(&coreHost);
    ZRSQLite db;
    ASSERT_TRUE(db.appDidFinishLaunch());
    ZRRes res;
    res.SetResourceConnection(nullptr, &db);
    // Made with new because it is given up through release, not by leaving scope.
    auto* engine = new ZREngine();
    ZREngine* previous = g_pEngine;
    g_pEngine = engine;
    engine->m_pRes = &res;

    task.CreateGiveUpTable("");
    // An empty name is not taken over as the current table.
    EXPECT_EQ(task.m_strGiveUpTable, "");
    task.CreateGiveUpTable("Quest-GiveUp");
    EXPECT_EQ(task.m_strGiveUpTable, "Quest-GiveUp");
    task.SendGiveup(7, "Quest-GiveUp");
    // The largest unsigned 64-bit id, above what a signed SQLite integer can hold, which is why
    // the guid is read back as text.
    player.m_nObjectId = 18446744073709551615ull;
    task.SendGiveup(7, "Quest-GiveUp");  // replaces the row
    task.SendGiveup(3, "x'; DROP TABLE quest_giveup; --");  // refused
    task.CreateGiveUpTable("bad name;");
    g_pLocalPlayer = nullptr;
    task.SendGiveup(4, "Quest-GiveUp");  // no player: nothing
    g_pLocalPlayer = &player;

    // The resource object is local, so the engine must not keep the pointer when it is released.
    engine->m_pRes = nullptr;
    g_pEngine = previous;
    engine->release();
    // The service's database is shut down before the file is opened again below.
    db.appWillTerminate();
    ZRCoreHost::Install(previousHost);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir.path() + "/quest_cache.res").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string rows;
    sqlite3_stmt* st = nullptr;
    // "Quest-GiveUp" is found as quest_giveup: the hyphen has become an underscore, and SQLite
    // ignores letter case in table names.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT id, guid, date FROM quest_giveup ORDER BY id", -1, &st, nullptr), SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows += std::to_string(sqlite3_column_int64(st, 0)) + "," +
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "," +
                std::to_string(sqlite3_column_int(st, 2)) + ";";
    sqlite3_finalize(st);
    int tables = 0;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) tables = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    const int32_t today = ZRSQLite::LocalDateNumber(static_cast<int64_t>(std::time(nullptr)));
    // Quest 7 is stored under id 8. There is one row with the second player id, so the repeated
    // give-up replaced the first; the calls for quests 3 and 4 left nothing.
    EXPECT_EQ(rows, "8,18446744073709551615," + std::to_string(today) + ";");
    // The name with a space and a semicolon created no second table.
    EXPECT_EQ(tables, 1);
}
