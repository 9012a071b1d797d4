// The scenario file: its text form both ways, the refusals, and steps read
// back through the client's own message classes.
#include "DemoScenario.h"
#include "DemoPeerPlay.h"
#include "DemoPeerScript.h"
#include "DemoPeerTrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/CGameItem.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgAuction.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgItem.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "testing/TempDir.h"

using demopeer::Scenario;
using demopeer::ScenarioPhase;
using demopeer::ScenarioStep;

namespace {

// The fields are taken by value and moved in. Their values stay text, as the parser leaves them,
// so a step made here compares equal to a parsed one only when the spelling matches, "-5" with
// "-5".
ScenarioStep Step(uint32_t delay, int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
    ScenarioStep s;
    s.delayMs = delay;
    s.id = id;
    s.fields = std::move(fields);
    return s;
}

// The step's message as the client receives it: header parsed, read position at the body.
void Received(const ScenarioStep& step, CBaseMessage& in, std::string* line = nullptr) {
    // Two messages are used on purpose: the step is built into this one and only its bytes are
    // copied into `in`. A value the builder set on the object but never wrote to the buffer would
    // therefore be missed by the caller's reads.
    CBaseMessage built;
    std::string text, error;
    // A refused step is recorded here with the builder's reason, but the helper goes on, so the
    // caller's own checks then run on whatever was built.
    EXPECT_TRUE(demopeer::BuildStep(step, built, text, error)) << error;
    if (line) *line = text;
    in.Assign(built.GetData(), built.GetLength());
    in.SetReadPos(CBaseMessage::kHeaderLength);
}

}  // namespace

// Compares whole scenarios with operator==, so names, step order, delays, ids and the text of
// every field must survive. The text form is checked in memory first and then through a file,
// which tells a format error from a file error.
TEST(DemoScenario, FileTextRoundTrip) {
    Scenario other;
    other.name = "odd_names-2";
    // Texts that need quoting: blanks, quotes, backslashes, '=', '#', non-ASCII, empty.
    other.steps(ScenarioPhase::Enter).push_back(
        Step(0, 1703011, {{"map", "a b"}, {"mapid", "q\"\\=#"}, {"x", "-5"}, {"object", "9"}}));
    // An empty value has to be written so that the reader still finds a field: `mapid` must come
    // back present and empty, not left out.
    other.steps(ScenarioPhase::Enter).push_back(Step(250, 1703011, {{"map", "地图"}, {"mapid", ""}}));
    // This step sits on the limits: 600000 ms is the longest delay a step may have and -2147483648
    // is the lowest 32-bit integer. It is also the only step in the second phase of this scenario,
    // so the writer must keep the phases apart.
    other.steps(ScenarioPhase::MapChange).push_back(Step(600000, 1703252, {{"a", "-2147483648"}, {"run", "9000"}}));
    // Two scenarios in one list also check that the `end` of the first and the start of the second
    // are written and read in order.
    const std::vector<Scenario> scenarios = {demopeer::DemoScenario(), other};

    std::vector<Scenario> back;
    std::string error;
    ASSERT_TRUE(demopeer::ParseScenarios(demopeer::WriteScenarios(scenarios), back, error)) << error;
    EXPECT_EQ(back, scenarios);

    // Through a file, as zr-demo-root writes it and the peer reads it.
    zrtest::TempDir dir;
    const std::string path = dir.path() + "/scenarios.txt";
    ASSERT_TRUE(demopeer::SaveScenarioFile(path, scenarios, error)) << error;
    // Emptied first, so that the comparison below can only pass on what the load itself delivered
    // and not on the result of the parse above.
    back.clear();
    ASSERT_TRUE(demopeer::LoadScenarioFile(path, back, error)) << error;
    EXPECT_EQ(back, scenarios);
}

TEST(DemoScenario, HandWrittenFileReadsAsWritten) {
    // Covers what a person may type and the writer need not produce: a comment after a statement,
    // indented steps, a CRLF line end, a step with no fields and a scenario with only one of the
    // two phases.
    const std::string text =
        "# a comment\n"
        "\n"
        "scenario s1   # trailing comment\n"
        "phase enter\n"
        "  0 1703011 map=\"two words\" x=3\r\n"
        "  40 1703250\n"
        "end\n";
    std::vector<Scenario> got;
    std::string error;
    ASSERT_TRUE(demopeer::ParseScenarios(text, got, error)) << error;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "s1");
    const auto& steps = got[0].steps(ScenarioPhase::Enter);
    ASSERT_EQ(steps.size(), 2u);
    // The quotes are gone from the value, and the carriage return at the end of that line has not
    // become part of it: x is "3".
    EXPECT_EQ(steps[0], Step(0, 1703011, {{"map", "two words"}, {"x", "3"}}));
    EXPECT_EQ(steps[1], Step(40, 1703250, {}));
    // A phase the file does not mention is not an error. It reads as an empty step list.
    EXPECT_TRUE(got[0].steps(ScenarioPhase::MapChange).empty());
}

// Each error text is compared in full, so the wording, the quoted names and the line numbers are
// part of what callers may rely on. Changing a message in the parser means changing its row here.
TEST(DemoScenario, BadFilesAreRefusedWithTheLineAndReason) {
    struct Row {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string head = "scenario s\nphase enter\n";
    // Many rows go just one past a limit: 256 for a byte, 65536 for 16 bits, 32768 for a signed
    // 16-bit cell, 4294967296 for 32 bits, 600001 ms, 257 bytes of text. The NUL row passes its
    // length, 16, because a string made from the bare literal would stop after "scenario s".
    // Errors found only at the end of the text, or about the text as a whole, carry no line
    // number.
    const Row rows[] = {
        {"unknown id", head + "0 1709999\nend\n", "line 3: unknown message id 1709999"},
        {"unknown field", head + "0 1703011 colour=3\nend\n", "line 3: unknown field 'colour' for 1703011"},
        {"value out of range", head + "0 1703011 dir=256\nend\n", "line 3: bad value for 'dir' of 1703011: 256"},
        {"text for a number", head + "0 1703011 x=abc\nend\n", "line 3: bad value for 'x' of 1703011: abc"},
        {"field twice", head + "0 1703011 x=1 x=2\nend\n", "line 3: field 'x' given twice"},
        {"not name=value", head + "0 1703011 x\nend\n", "line 3: field 'x' is not NAME=VALUE"},
        {"bad object", head + "0 1703011 object=-1\nend\n", "line 3: bad value for 'object': -1"},
        {"delay too long", head + "600001 1703011\nend\n", "line 3: bad delay '600001' (0 to 600000 ms)"},
        {"negative delay", head + "-1 1703011\nend\n", "line 3: bad delay '-1' (0 to 600000 ms)"},
        {"bad id", head + "0 17030x1\nend\n", "line 3: bad message id '17030x1'"},
        {"no id", head + "0\nend\n", "line 3: a step needs a delay and a message id"},
        {"unterminated quote", head + "0 1703011 map=\"abc\nend\n", "line 3: unterminated quoted value"},
        {"bad escape", head + "0 1703011 map=\"a\\n\"\nend\n", "line 3: bad escape in a quoted value"},
        {"step outside", "0 1703011\n", "line 1: a step outside a scenario"},
        {"step before phase", "scenario s\n0 1703011\nend\n", "line 2: a step before any 'phase'"},
        {"unknown phase", "scenario s\nphase leave\nend\n", "line 2: unknown phase 'leave' (enter, map-change)"},
        {"phase twice", head + "phase enter\nend\n", "line 3: phase 'enter' given twice"},
        {"no end", head + "0 1703250\n", "scenario 's' has no 'end'"},
        {"nested", head + "scenario t\n", "line 3: scenario 's' has no 'end'"},
        {"name twice", "scenario s\nend\nscenario s\nend\n", "line 3: scenario 's' defined twice"},
        {"bad name", "scenario a/b\nend\n", "line 1: 'scenario' needs one name (letters, digits, '_', '-')"},
        {"end outside", "end\n", "line 1: 'end' outside a scenario"},
        {"NUL byte", std::string("scenario s\0\nend\n", 16), "the file holds a NUL byte"},
        {"text too long", head + "0 1703011 map=" + std::string(257, 'a') + "\nend\n",
         "line 3: bad value for 'map' of 1703011: " + std::string(257, 'a')},
        // Item lists: ID:TEMPLATE:COUNT:CELL entries separated by ','.
        {"item cell past 255", head + "0 1703020 items=1:104:5:256\nend\n",
         "line 3: bad value for 'items' of 1703020: 1:104:5:256"},
        {"item entry short", head + "0 1703021 items=1:104:5\nend\n", "line 3: bad value for 'items' of 1703021: 1:104:5"},
        {"item entry long", head + "0 1703198 items=1:104:5:0:9\nend\n",
         "line 3: bad value for 'items' of 1703198: 1:104:5:0:9"},
        {"empty item entry", head + "0 1703020 items=1:104:5:0,\nend\n",
         "line 3: bad value for 'items' of 1703020: 1:104:5:0,"},
        {"negative item count", head + "0 1703020 items=1:104:-5:0\nend\n",
         "line 3: bad value for 'items' of 1703020: 1:104:-5:0"},
        {"item text", head + "0 1703020 items=1:potion:5:0\nend\n",
         "line 3: bad value for 'items' of 1703020: 1:potion:5:0"},
        {"sort out of range", head + "0 1703020 sort=256\nend\n", "line 3: bad value for 'sort' of 1703020: 256"},
        {"count change past u16", head + "0 1703236 count=65536\nend\n",
         "line 3: bad value for 'count' of 1703236: 65536"},
        {"negative item id", head + "0 1703236 id=-1\nend\n", "line 3: bad value for 'id' of 1703236: -1"},
        {"ground x past i16", head + "0 1703056 x=32768\nend\n", "line 3: bad value for 'x' of 1703056: 32768"},
        {"ground colour past u32", head + "0 1703056 colour=4294967296\nend\n",
         "line 3: bad value for 'colour' of 1703056: 4294967296"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Starts with a scenario in it, so the emptiness check below proves that a refused text
        // clears the output instead of leaving old scenarios behind.
        std::vector<Scenario> got = {demopeer::DemoScenario()};
        std::string error;
        EXPECT_FALSE(demopeer::ParseScenarios(row.text, got, error));
        EXPECT_EQ(error, row.error);
        EXPECT_TRUE(got.empty());
    }
    // Size bounds: steps per scenario and the whole file.
    std::string many = head;
    for (int i = 0; i < 1001; ++i) many += "0 1703250\n";
    std::vector<Scenario> got;
    std::string error;
    EXPECT_FALSE(demopeer::ParseScenarios(many + "end\n", got, error));
    EXPECT_EQ(error, "line 1003: more than 1000 steps in scenario 's'");
    // The text is a single long comment, which would be valid at a smaller size, so only the size
    // check can refuse it.
    EXPECT_FALSE(demopeer::ParseScenarios(std::string(demopeer::kMaxScenarioFileBytes + 1, '#'), got, error));
    EXPECT_EQ(error, "the file is larger than 1048576 bytes");
}

// The loader puts the path in front of the parser's message, so one line of output tells both the
// file and the place in it. The saver has no file line to point at and names the scenario instead.
TEST(DemoScenario, FileErrorsNameTheFile) {
    zrtest::TempDir dir;
    std::vector<Scenario> got;
    std::string error;
    EXPECT_FALSE(demopeer::LoadScenarioFile(dir.path() + "/missing.txt", got, error));
    // Here the path stands at the end of the message, not in front: there is no text and so no
    // parser error to put it before.
    EXPECT_EQ(error, "cannot read the scenario file " + dir.path() + "/missing.txt");
    const std::string bad = dir.path() + "/bad.txt";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the load below opens it.
    std::ofstream(bad) << "scenario s\nphase enter\n0 1703011 x=99999\nend\n";
    EXPECT_FALSE(demopeer::LoadScenarioFile(bad, got, error));
    EXPECT_EQ(error, bad + ": line 3: bad value for 'x' of 1703011: 99999");
    const std::string badItems = dir.path() + "/items.txt";
    std::ofstream(badItems) << "scenario s\nphase enter\n0 1703020 items=1001:104:5:0\n100 1703020 items=1001:104:x:0\nend\n";
    EXPECT_FALSE(demopeer::LoadScenarioFile(badItems, got, error));
    EXPECT_EQ(error, badItems + ": line 4: bad value for 'items' of 1703020: 1001:104:x:0");
    // A file far beyond the bound is not read whole.
    const std::string big = dir.path() + "/big.txt";
    // Three times the limit of 1 MiB. The error has to be the same as for a text only one byte too
    // long.
    std::ofstream(big) << std::string(3u << 20, '#');
    EXPECT_FALSE(demopeer::LoadScenarioFile(big, got, error));
    EXPECT_EQ(error, big + ": the file is larger than 1048576 bytes");
    // The writer refuses what the reader would refuse.
    Scenario s;
    s.name = "w";
    // 900 does not fit the byte that holds `dir`. A step made in code has not been through the
    // parser, so the saver has to check it against the rows itself.
    s.steps(ScenarioPhase::Enter).push_back(Step(0, 1703011, {{"dir", "900"}}));
    EXPECT_FALSE(demopeer::SaveScenarioFile(dir.path() + "/w.txt", {s}, error));
    EXPECT_EQ(error, "scenario 'w': bad value for 'dir' of 1703011: 900");
}

// The default scenario's steps, read with the classes the client reads them with.
TEST(DemoScenario, DemoStepsReadBackThroughTheClientsClasses) {
    // The test goes through the entry phase by index, so the order of the first twelve steps
    // matters to nearly every check below. Inserting a step among them shifts the indexes used
    // from here on.
    const Scenario demo = demopeer::DemoScenario();
    const auto& enter = demo.steps(ScenarioPhase::Enter);
    std::vector<int32_t> ids;
    for (const ScenarioStep& s : enter) ids.push_back(s.id);
    // The entry with the player's abilities and the containers first, then
    // the map comes alive.
    ASSERT_GT(ids.size(), 12u);
    // Pins the positions used later: 0 map, 1 log-on, 2 to 4 server configurations, 5 abilities, 6
    // bag, 7 storage, 8 hero bag, 9 and 10 ground items, 11 the count change. The size check
    // before it keeps begin() + 12 inside the vector.
    EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 12),
              (std::vector<int32_t>{1703011, 1703010, 1703250, 1703251, 1703252, 1703012, 1703020, 1703021, 1703198,
                                    1703056, 1703056, 1703236}));
    // A delay counts from the step before, so zero on steps 2 to 5 means that they follow the
    // log-on at step 1 with no wait.
    for (size_t i = 2; i <= 5; ++i) EXPECT_EQ(enter[i].delayMs, 0u) << "the abilities arrive with the log-on";
    {
        CBaseMessage in;
        std::string abilityLine;
        Received(enter[5], in, &abilityLine);
        CMSG_MS_ABILITY ability;
        ability.Read(in);
        EXPECT_EQ(ability.m_ability.m_nLevel, 10);
        EXPECT_EQ(ability.m_ability.m_nHP, 100);
        EXPECT_EQ(ability.m_ability.m_nMaxHP, 100);
        EXPECT_EQ(ability.m_ability.m_nMaxMP, 50);
    }
    // The steps after the fixed twelve are only searched for their ids. Their order and number may
    // change without breaking this test.
    const std::vector<int32_t> play(ids.begin() + 12, ids.end());
    for (int32_t id : {1702009, 1702010, 1703004, 1703005, 1703001, 1703002, 1703080, 1702013, 1702030,
                       1703013, 1702032})
        EXPECT_NE(std::find(play.begin(), play.end(), id), play.end()) << id;
    // A line from "系统" greets the player on entry.
    const auto system = std::find_if(enter.begin(), enter.end(), [](const ScenarioStep& s) {
        // Both conditions are needed, as the id alone would also match a chat line of another
        // sender. The sender is compared as it stands in the step, in UTF-8, before any conversion
        // for the wire.
        return s.id == 1703002 &&
               std::find(s.fields.begin(), s.fields.end(), std::pair<std::string, std::string>("sender", "系统")) !=
                   s.fields.end();
    });
    EXPECT_NE(system, enter.end());
    EXPECT_EQ(enter[0].delayMs, 1000u);  // the client's game scene takes the connection first

    std::string line;
    CBaseMessage newMap;
    Received(enter[0], newMap, &line);
    // The printed line is the id followed by the map name. The log-on below has no such text and
    // prints its id alone.
    EXPECT_EQ(line, "peer 1703011 demo");
    EXPECT_EQ(newMap.GetId(), 1703011);
    CMSG_MS_CHANGEMAP map;
    map.Read(newMap);
    EXPECT_EQ(map.m_strMapName, "demo");
    EXPECT_EQ(map.m_strMapId, "demo");
    EXPECT_EQ(map.m_nX, 32);
    EXPECT_EQ(map.m_nY, 24);
    EXPECT_EQ(map.m_byDir, 4);
    // The read position has reached the end, so the reading class took exactly the bytes the row
    // wrote. A field too many or too few in the row would show here even if all values above
    // matched.
    EXPECT_EQ(newMap.GetReadPos(), newMap.GetLength());

    CBaseMessage logonMsg;
    Received(enter[1], logonMsg, &line);
    EXPECT_EQ(line, "peer 1703010");
    // The object id comes from the header and not from the body. The pseudo-field "object" of the
    // step sets it.
    EXPECT_EQ(logonMsg.GetObjectId(), 10001u);
    CMSG_MS_LOGON logon;
    logon.Read(logonMsg);
    EXPECT_EQ(logon.m_nX, 32);
    EXPECT_EQ(logon.m_nY, 24);
    EXPECT_EQ(logon.m_feature.m_nValue2, 100);  // dress
    EXPECT_EQ(logon.m_feature.m_nValue0, 200);  // hair
    EXPECT_EQ(logon.m_feature.m_nValue3, 400);  // weapon
    // A player, not the feature's initial race (a monster), in the first dress column.
    EXPECT_EQ(logon.m_feature.m_wValue7, 0);     // race
    EXPECT_EQ(logon.m_feature.m_byValue10, 0);   // sex
    EXPECT_EQ(logon.m_nStoragePages, 1);
    EXPECT_EQ(logon.m_byExtraFlag, 1);
    EXPECT_EQ(logonMsg.GetReadPos(), logonMsg.GetLength());

    CBaseMessage config2Msg;
    Received(enter[3], config2Msg);
    CMSG_MS_SERVERCONFIG2 config2;
    config2.Read(config2Msg);
    EXPECT_EQ(config2.m_bySwitch4, 1);  // b3, the stall switch
    EXPECT_EQ(config2.m_bySwitch7, 1);  // b6, heroes
    // The number of stall slots, 10 in the demo. The shops scenario sends 20 in the same field.
    EXPECT_EQ(config2.m_wValue1, 10);
    EXPECT_EQ(config2Msg.GetReadPos(), config2Msg.GetLength());

    CBaseMessage config3Msg;
    Received(enter[4], config3Msg);
    CMSG_MS_SERVERCONFIG3 config3;
    config3.Read(config3Msg);
    EXPECT_EQ(config3.m_byFlag, 1);
    EXPECT_EQ(config3Msg.GetReadPos(), config3Msg.GetLength());

    // The containers: a few items of the demo's item table in their cells.
    CBaseMessage bagMsg;
    std::string note;
    {
        // Built by hand and not through Received, because that helper does not hand back the
        // builder's note, which is checked below.
        CBaseMessage built;
        std::string error;
        ASSERT_TRUE(demopeer::BuildStep(enter[6], built, line, error, &note)) << error;
        bagMsg.Assign(built.GetData(), built.GetLength());
        bagMsg.SetReadPos(CBaseMessage::kHeaderLength);
    }
    EXPECT_EQ(line, "peer 1703020");
    EXPECT_EQ(note, "demo-peer: bag 1703020 items=4");
    CMSG_MS_ITEMS bag;
    bag.Read(bagMsg);
    // Stops the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(bag.m_vecItems.size(), 4u);
    EXPECT_EQ(bag.m_vecItems[0].m_data.m_nTemplateId, 104);  // 金创药(小量), a quick-bar item, in cell 0
    EXPECT_EQ(bag.m_vecItems[0].m_bySlot, 0);
    EXPECT_EQ(bag.m_vecItems[0].m_data.m_nCount, 5);
    EXPECT_EQ(bag.m_vecItems[0].m_data.m_nGuid, 1001u);
    EXPECT_EQ(bag.m_vecItems[2].m_nTemplateIndex, 100);  // 木剑 past the quick bar
    EXPECT_EQ(bag.m_vecItems[2].m_bySlot, 6);
    EXPECT_EQ(bagMsg.GetReadPos(), bagMsg.GetLength());
    // Steps 7 and 8 are the storage and the hero bag. They are read with the same class as the
    // bag, so all three lists share one body layout.
    for (size_t i : {size_t(7), size_t(8)}) {
        CBaseMessage listMsg;
        std::string error;
        CBaseMessage built;
        // Filled beforehand so that the empty result below shows that the builder resets the note,
        // rather than just leaving it untouched.
        note = "x";
        ASSERT_TRUE(demopeer::BuildStep(enter[i], built, line, error, &note)) << error;
        EXPECT_EQ(note, "");  // only the bag list is noted
        listMsg.Assign(built.GetData(), built.GetLength());
        listMsg.SetReadPos(CBaseMessage::kHeaderLength);
        CMSG_MS_ITEMS list;
        list.Read(listMsg);
        EXPECT_EQ(list.m_vecItems.size(), 2u);
        EXPECT_EQ(listMsg.GetReadPos(), listMsg.GetLength());
    }
    // The second ground item is the rare one; the count change is of the bag's first item.
    CBaseMessage rareMsg;
    Received(enter[10], rareMsg, &line);
    // The printed line carries the name in UTF-8 for the console, while the message read below
    // holds it in GBK.
    EXPECT_EQ(line, std::string("peer 1703056 ") + demopeer::kDemoRareGroundItem);
    CMSG_MS_ITEMSHOW rare;
    rare.Read(rareMsg);
    EXPECT_EQ(rare.m_strName, Utf8ToGbk(demopeer::kDemoRareGroundItem));
    // The value of the row's `duration` field.
    EXPECT_EQ(rare.m_nValue8, 600000);
    CBaseMessage gold;
    Received(enter[9], gold);
    CMSG_MS_ITEMSHOW plain;
    plain.Read(gold);
    EXPECT_EQ(plain.m_strName, Utf8ToGbk("金币\\N250"));
    // The two ground items need ids of their own, otherwise the second could not be told from the
    // first.
    EXPECT_NE(plain.m_nId, rare.m_nId);
    CBaseMessage countMsg;
    Received(enter[11], countMsg);
    CMSG_MS_COUNTERITEMCHANGE count;
    count.Read(countMsg);
    // The count change names its item by the unique id the bag list gave it, 1001, and not by
    // template or cell. The two steps have to be changed together in the demo.
    EXPECT_EQ(count.m_nItemId, bag.m_vecItems[0].m_data.m_nGuid);
    // The bag list gave this item a count of 5, so the change is visible as 5 going to 8.
    EXPECT_EQ(count.m_nCount, 8);
    EXPECT_EQ(count.m_nNotice, 1);
    uint32_t itemsDelay = 0;
    // Covers the container, ground item and count steps, 6 to 11. Each must wait at least 1 ms
    // after the one before, yet together they may take no more than a second.
    for (size_t i = 6; i < 12; ++i) {
        EXPECT_GT(enter[i].delayMs, 0u) << i;  // spaced a little
        itemsDelay += enter[i].delayMs;
    }
    EXPECT_LE(itemsDelay, 1000u);
    // The second player's name as the client reads it.
    const auto named = std::find_if(enter.begin(), enter.end(), [](const ScenarioStep& s) { return s.id == 1703005; });
    // Stops here when no such step exists, as the end iterator must not be dereferenced below.
    ASSERT_NE(named, enter.end());
    CBaseMessage nameMsg;
    Received(*named, nameMsg);
    CMSG_MS_PLAYER_NAMEINFO nameInfo;
    nameInfo.Read(nameMsg);
    EXPECT_EQ(nameInfo.m_strName, Utf8ToGbk(demopeer::kDemoSecondPlayer));

    const auto& change = demo.steps(ScenarioPhase::MapChange);
    // The second phase in order: 1703069, the new map, the log-on and the abilities. The map step
    // has the id 1703070 here, not 1703011, but its body is read with the same class.
    ASSERT_EQ(change.size(), 4u);
    EXPECT_EQ(change[0].id, 1703069);
    CBaseMessage demo2;
    Received(change[1], demo2, &line);
    EXPECT_EQ(line, "peer 1703070 demo2");
    CMSG_MS_CHANGEMAP map2;
    map2.Read(demo2);
    EXPECT_EQ(map2.m_strMapName, "demo2");
    EXPECT_EQ(change[2].id, 1703010);
    EXPECT_EQ(change[3].id, 1703012);  // the abilities with the new log-on
}

// Texts go out in the client's wire encoding.
TEST(DemoScenario, TextsAreSentAsGb18030) {
    // The step holds UTF-8, as a scenario file does. The conversion takes place while the message
    // is built.
    CBaseMessage in;
    Received(Step(0, 1703011, {{"map", "比奇"}}), in);
    CMSG_MS_CHANGEMAP map;
    map.Read(in);
    EXPECT_EQ(map.m_strMapName, Utf8ToGbk("比奇"));
    // Guards against a conversion that does nothing on both sides: the two characters take 6 bytes
    // in UTF-8 and 4 in GBK, so the strings have to differ.
    EXPECT_NE(map.m_strMapName, "比奇");
}

// The item rows: each written as a scenario line, read back from the text and
// through the client's own message class with every field as given.
TEST(DemoScenario, ItemRowsReadBackWithTheirFields) {
    // `line` is the step as typed in a file, `printed` and `note` are the two console lines the
    // builder must return, and `check` reads the received body with the class that fits the id.
    struct Row {
        const char* what;
        std::string line;  // the step line in the file
        std::string printed;
        std::string note;
        std::function<void(CBaseMessage&)> check;
    };
    // Makes a checker for the three list messages. The inner lambda copies `want`, because the
    // parameter is gone by the time the row loop calls it.
    auto listCheck = [](uint8_t sort, std::vector<demopeer::ScenarioItem> want) {
        return [sort, want](CBaseMessage& in) {
            CMSG_MS_ITEMS m;
            m.Read(in);
            EXPECT_EQ(m.m_bySort, sort);
            // On a wrong size this leaves only the inner lambda, so the indexing below is skipped
            // while the row loop goes on with its own checks.
            ASSERT_EQ(m.m_vecItems.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                const CGameItem& item = m.m_vecItems[i];
                EXPECT_EQ(item.m_data.m_nGuid, want[i].id) << i;
                // The template id is expected in two places, in the item's data and as its
                // template index, so a list entry has to fill both.
                EXPECT_EQ(item.m_data.m_nTemplateId, want[i].templateId) << i;
                EXPECT_EQ(item.m_nTemplateIndex, want[i].templateId) << i;
                EXPECT_EQ(item.m_data.m_nCount, want[i].count) << i;
                EXPECT_EQ(item.m_bySlot, want[i].cell) << i;
            }
        };
    };
    // The first row reaches the largest signed 64-bit id, the largest 32-bit template id and cell
    // 255. An empty list and a missing one must both give 0 items. In the ground item row the file
    // holds two backslashes inside quotes, which read back as one.
    const Row rows[] = {
        {"bag with the sort flag", "0 1703020 sort=1 items=1001:104:5:0,1002:100:1:6,9223372036854775807:2147483647:20:255",
         "peer 1703020", "demo-peer: bag 1703020 items=3",
         listCheck(1, {{1001, 104, 5, 0}, {1002, 100, 1, 6}, {INT64_MAX, INT32_MAX, 20, 255}})},
        {"empty bag", "0 1703020 items=\"\"", "peer 1703020", "demo-peer: bag 1703020 items=0", listCheck(0, {})},
        {"bag without a list", "0 1703020", "peer 1703020", "demo-peer: bag 1703020 items=0", listCheck(0, {})},
        {"storage", "0 1703021 sort=1 items=2001:107:500:49", "peer 1703021", "", listCheck(1, {{2001, 107, 500, 49}})},
        {"hero bag", "0 1703198 items=3001:103:1:39,3002:104:2:0", "peer 1703198", "",
         listCheck(0, {{3001, 103, 1, 39}, {3002, 104, 2, 0}})},
        {"count change", "0 1703236 notice=-7 count=65535 id=1001 name=\"金创药 (小量)\"", "peer 1703236 1001", "",
         [](CBaseMessage& in) {
             CMSG_MS_COUNTERITEMCHANGE m;
             m.Read(in);
             EXPECT_EQ(m.m_nNotice, -7);
             // Compared as 16 bits without a sign, so the check holds whatever the member's own
             // sign: in a signed 16-bit member 65535 would read as -1.
             EXPECT_EQ(static_cast<uint16_t>(m.m_nCount), 65535);
             EXPECT_EQ(m.m_nItemId, 1001u);
             EXPECT_EQ(m.m_strItemName, Utf8ToGbk("金创药 (小量)"));
         }},
        {"ground item, every field",
         "0 1703056 id=5001 x=-3 y=32767 image=7 effect=4294967295 effect2=9 colour=255 name=\"金币\\\\N250\" value=-1 "
         "duration=600000 top=1 h=11 i=12 j=13 k=-14 l=15 m=16",
         "peer 1703056 金币\\N250", "",
         [](CBaseMessage& in) {
             // The row gives each field a different value, so two fields swapped in the row table
             // would fail here. Negative numbers and type limits are mixed in to catch a wrong
             // width or sign.
             CMSG_MS_ITEMSHOW m;
             m.Read(in);
             EXPECT_EQ(m.m_nId, 5001u);
             EXPECT_EQ(m.m_nValue1, -3);
             EXPECT_EQ(m.m_nValue2, 32767);
             EXPECT_EQ(m.m_nValue3, 7);
             EXPECT_EQ(m.m_dwValue4, 4294967295u);
             EXPECT_EQ(m.m_dwValue5, 9u);
             EXPECT_EQ(m.m_dwValue6, 255u);
             EXPECT_EQ(m.m_strName, Utf8ToGbk("金币\\N250"));
             EXPECT_EQ(m.m_nValue7, -1);
             EXPECT_EQ(m.m_nValue8, 600000);
             EXPECT_EQ(m.m_byFlag1, 1);
             EXPECT_EQ(m.m_dwValue9, 11u);
             EXPECT_EQ(m.m_byFlag2, 12);
             EXPECT_EQ(m.m_nId2, 13u);
             EXPECT_EQ(m.m_nValue10, -14);
             EXPECT_EQ(m.m_nId3, 15u);
             EXPECT_EQ(m.m_nValue11, 16);
         }},
        {"ground item, defaults", "0 1703056 id=5002 name=魔法戒指", "peer 1703056 魔法戒指", "",
         [](CBaseMessage& in) {
             CMSG_MS_ITEMSHOW m;
             m.Read(in);
             EXPECT_EQ(m.m_nId, 5002u);
             // Fields left out of the line keep the message's initial value, here 0 for `duration`
             // and for `top`.
             EXPECT_EQ(m.m_nValue8, 0);
             EXPECT_EQ(m.m_byFlag1, 0);
             EXPECT_EQ(m.m_strName, Utf8ToGbk("魔法戒指"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<Scenario> got;
        std::string error;
        ASSERT_TRUE(demopeer::ParseScenarios("scenario s\nphase enter\n" + row.line + "\nend\n", got, error)) << error;
        ASSERT_EQ(got.size(), 1u);
        // The reference points into `got`, which must stay unchanged while `step` is in use. For a
        // phase with no steps, at() throws instead of reading past the end.
        const ScenarioStep& step = got[0].steps(ScenarioPhase::Enter).at(0);
        // Written back, the step reads the same.
        std::vector<Scenario> again;
        // Sends each row through the writer too, so names with blanks, brackets and backslashes
        // are quoted again and must read back equal.
        ASSERT_TRUE(demopeer::ParseScenarios(demopeer::WriteScenarios(got), again, error)) << error;
        EXPECT_EQ(again, got);

        CBaseMessage built;
        // The note starts with a text that no row expects, so rows with an empty note prove that
        // the builder cleared it.
        std::string line, note = "unset";
        ASSERT_TRUE(demopeer::BuildStep(step, built, line, error, &note)) << error;
        EXPECT_EQ(line, row.printed);
        EXPECT_EQ(note, row.note);
        CBaseMessage in;
        in.Assign(built.GetData(), built.GetLength());
        in.SetReadPos(CBaseMessage::kHeaderLength);
        // Read from the copied bytes, so the id has to be in the header itself.
        EXPECT_EQ(in.GetId(), step.id);
        row.check(in);
        EXPECT_EQ(in.GetReadPos(), in.GetLength());  // the whole body was read
    }
}

// The guild scenario: the demo's entry, then the guild windows' request
// (kind 7, value 2), which survives a file round trip.
TEST(DemoScenario, GuildScenarioEndsWithTheGuildWindowRequest) {
    const Scenario guild = demopeer::GuildScenario();
    EXPECT_EQ(guild.name, "guild");
    const auto& enter = guild.steps(ScenarioPhase::Enter);
    // Exactly one step more than the demo, which is why the request can be taken from the back of
    // the phase below.
    ASSERT_EQ(enter.size(), demopeer::DemoScenario().steps(ScenarioPhase::Enter).size() + 1);
    CBaseMessage in;
    std::string line;
    Received(enter.back(), in, &line);
    EXPECT_EQ(in.GetId(), 1703328);
    CMSG_MS_UNIVERSAL body;
    body.Read(in);
    // The value comes first and the kind second in the integer list, so value 2 of kind 7 reads as
    // {2, 7}.
    EXPECT_EQ(body.m_vecI32, (std::vector<int32_t>{2, 7}));
    zrtest::TempDir dir("guild-scenario");
    std::string error;
    // Saved behind the demo scenario, so that the guild scenario is also read correctly when it is
    // not the first in the file.
    ASSERT_TRUE(demopeer::SaveScenarioFile(dir.path() + "/s.txt", {demopeer::DemoScenario(), guild}, error)) << error;
    std::vector<Scenario> back;
    ASSERT_TRUE(demopeer::LoadScenarioFile(dir.path() + "/s.txt", back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], guild);
}

// The quest list and the bonus points of the default scenario, read the way
// the client reads them; the peer's answers to accepting and finishing.
TEST(DemoScenario, QuestListBonusPointsAndQuestAnswers) {
    const Scenario demo = demopeer::DemoScenario();
    const auto& enter = demo.steps(ScenarioPhase::Enter);
    // Gives the first step with the id, or the end iterator. Callers must rule out the end before
    // they dereference it.
    auto find = [&](int32_t id) {
        return std::find_if(enter.begin(), enter.end(), [id](const ScenarioStep& s) { return s.id == id; });
    };
    ASSERT_NE(find(1703264), enter.end());
    ASSERT_NE(find(1703182), enter.end());
    // Both iterators belong to the same vector, so the greater one is the later step. The
    // abilities, which carry the level, must be sent before the quest list.
    EXPECT_GT(find(1703264), find(1703012)) << "after the level the accept test reads";
    CBaseMessage list;
    std::string line;
    Received(*find(1703264), list, &line);
    EXPECT_EQ(line, "peer 1703264 quests=1");
    // This body is read by hand, field by field, and its numbers are in the variable-length form.
    // The mode must be set before the first read or the count is already read wrongly.
    list.SetMode(CBTArray::kModeVarint);
    EXPECT_EQ(list.ReadCount(), 1u);
    EXPECT_EQ(list.ReadInt32(), 1);  // quest 1
    EXPECT_EQ(list.ReadInt32(), 0);  // not taken yet
    EXPECT_EQ(list.ReadUInt8(), 1);
    EXPECT_EQ(list.ReadUInt32(), 0u);
    // The entry ends with a list of its own: first its length, 10, then that many numbers, all
    // zero for a quest not yet taken.
    EXPECT_EQ(list.ReadCount(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list.ReadInt32(), 0);
    EXPECT_EQ(list.GetReadPos(), list.GetLength());

    CBaseMessage bonusMsg;
    Received(*find(1703182), bonusMsg, &line);
    EXPECT_EQ(line, "peer 1703182 points=5");
    CMSG_MS_ADJUST_BONUS bonus;
    bonus.Read(bonusMsg);
    EXPECT_EQ(bonus.m_nPoints, 5);
    for (int64_t d : bonus.m_divisors.m_anValues) EXPECT_EQ(d, 10);

    // Accepting and finishing have the same body, a quest id, so one class writes both requests.
    // Only the message id decides which answer the peer gives.
    for (const int32_t request : {1602161, 1602163}) {
        CBaseMessage in(request);
        CMSG_CLIENT_ACCEPTQUEST body;
        body.m_nQuest = 1;
        body.Write(in);
        // The message was just written, so its read position has to be moved back behind the
        // header before the peer can read the quest id.
        in.SetReadPos(CBaseMessage::kHeaderLength);
        demopeer::ActionRequestView view;
        ASSERT_TRUE(demopeer::DescribeQuestRequest(in, view)) << request;
        ASSERT_EQ(view.replies.size(), 1u);
        // The reply belongs to `view`, so the reference holds only while that view is alive.
        CBaseMessage& out = *view.replies[0];
        out.SetReadPos(CBaseMessage::kHeaderLength);
        if (request == 1602161) {
            EXPECT_EQ(view.clientLine, "client 1602161 accept quest=1");
            EXPECT_EQ(view.replyLines, std::vector<std::string>{"peer 1703266 quest=1"});
            EXPECT_EQ(out.GetId(), 1703266);
            CMSG_MS_UPDATEQUEST update;
            update.Read(out);
            EXPECT_EQ(update.m_entry.m_nQuest, 1);
            // The state goes from 0 in the quest list to 2 once the quest is accepted.
            EXPECT_EQ(update.m_entry.m_nState, 2);
        } else {
            EXPECT_EQ(view.clientLine, "client 1602163 finish quest=1");
            EXPECT_EQ(out.GetId(), 1703265);
            CMSG_MS_DELETEQUEST removal;
            removal.Read(out);
            EXPECT_EQ(removal.m_nQuest, 1);
        }
    }
    // The allotment is printed with what is left and the pending counts.
    CBaseMessage allot(1602111);
    CMSG_CLIENT_ADJUST_BONUS added;
    added.m_nPoints = 2;
    // Sets the third and the fifth value. The printed line lists all nine in order, so they show
    // up as 0,0,2,0,1,0,0,0,0.
    added.m_added.m_anValues[2] = 2;
    added.m_added.m_anValues[4] = 1;
    added.Write(allot);
    allot.SetReadPos(CBaseMessage::kHeaderLength);
    demopeer::ActionRequestView allotView;
    ASSERT_TRUE(demopeer::DescribeQuestRequest(allot, allotView));
    EXPECT_EQ(allotView.clientLine, "client 1602111 bonus left=2 added=0,0,2,0,1,0,0,0,0");
    // The allotment is recognised and printed but gets no answer, so a true result does not
    // promise a reply.
    EXPECT_TRUE(allotView.replies.empty());
    CBaseMessage shortBody(1602161);
    shortBody.SetReadPos(CBaseMessage::kHeaderLength);
    demopeer::ActionRequestView none;
    EXPECT_FALSE(demopeer::DescribeQuestRequest(shortBody, none)) << "no quest id: a plain request";
    CBaseMessage other(1602162);
    // The id between accept and finish is refused, so the ids are matched one by one and not as a
    // range.
    EXPECT_FALSE(demopeer::DescribeQuestRequest(other, none));
}

// Automatic play: the start is allowed and followed by the blow that makes
// the protection drink; the stop is confirmed; other ids are not these.
TEST(DemoScenario, AutoPlayStartAndStopAnswers) {
    for (const int32_t request : {1607001, 1607002}) {
        CBaseMessage in(request);
        // The player is named in the header's object id. These requests have no body, and the
        // printed line takes its number from here.
        in.SetObjectId(10001);
        in.SetReadPos(CBaseMessage::kHeaderLength);
        demopeer::ActionRequestView view;
        ASSERT_TRUE(demopeer::DescribeHuntRequest(in, view)) << request;
        EXPECT_EQ(view.clientLine, "client " + std::to_string(request) + " player=10001");
        ASSERT_FALSE(view.replies.empty());
        CBaseMessage& answer = *view.replies[0];
        answer.SetReadPos(CBaseMessage::kHeaderLength);
        // Both answers carry the value 1; the id alone says whether the start or the stop is
        // confirmed.
        EXPECT_EQ(answer.GetId(), request == 1607001 ? 1712002 : 1712003);
        CMSG_MS_UNIVERSAL value;
        value.Read(answer);
        EXPECT_EQ(value.m_vecI32, std::vector<int32_t>{1});
        if (request == 1607001) {
            // The order is fixed: 0 the answer, 1 the added item, 2 the lowered health, 3 and 4
            // the claims of the monsters. The item comes before the blow, so it is already there
            // when the health drops. A wrong count stops the test before the indexing below.
            ASSERT_EQ(view.replies.size(), 5u);
            EXPECT_EQ(view.note, "demo-peer: autoplay start");
            CBaseMessage& bundle = *view.replies[1];
            EXPECT_EQ(bundle.GetId(), 1703018);
            bundle.SetReadPos(CBaseMessage::kHeaderLength);
            CMSG_MS_ADDITEM add;
            add.Read(bundle);
            EXPECT_EQ(add.m_item.m_data.m_nTemplateId, 106);  // 金创药包
            CBaseMessage& hurt = *view.replies[2];
            EXPECT_EQ(hurt.GetId(), 1703013);
            EXPECT_EQ(hurt.GetObjectId(), 10001u);
            hurt.SetReadPos(CBaseMessage::kHeaderLength);
            CMSG_MS_HEALTHSPELLCHANGED health;
            health.Read(hurt);
            // 20 of 100 is the drop that the protection is meant to react to.
            EXPECT_EQ(health.m_nHP, 20);
            EXPECT_EQ(health.m_nMaxHP, 100);
            // The two living monsters are claimed for the demo role.
            for (size_t i = 3; i < 5; ++i) {
                // Reply 3 claims object 40001 and reply 4 object 40002.
                CBaseMessage& claim = *view.replies[i];
                EXPECT_EQ(claim.GetId(), 1703081);
                EXPECT_EQ(claim.GetObjectId(), i == 3 ? 40001u : 40002u);
                claim.SetReadPos(CBaseMessage::kHeaderLength);
                CMSG_MS_OUTPUTINFORMATION owner;
                owner.Read(claim);
                EXPECT_EQ(GbkToUtf8(owner.m_strText), "演示角色");
            }
            // The printed lines follow the order of the replies, so the last one belongs to the
            // claim of 40002.
            EXPECT_EQ(view.replyLines.back(), "peer 1703081 演示角色 object=40002");
        } else {
            EXPECT_EQ(view.replies.size(), 1u);
            EXPECT_EQ(view.note, "demo-peer: autoplay stop");
        }
    }
    CBaseMessage other(1607003);
    demopeer::ActionRequestView none;
    EXPECT_FALSE(demopeer::DescribeHuntRequest(other, none));
}

// The market scenario: the demo's entry, then the auction's open flag (kind 16
// "1") and window (1703331 value 1), the consignment market's window (kind 150)
// and the mall page (kind 14); the file keeps them.
TEST(DemoScenario, MarketScenarioOpensTheAuctionAndTheMarket) {
    const Scenario market = demopeer::MarketScenario();
    EXPECT_EQ(market.name, "market");
    const auto& enter = market.steps(ScenarioPhase::Enter);
    const size_t demo = demopeer::DemoScenario().steps(ScenarioPhase::Enter).size();
    // The four added steps follow the demo's own, so the loop below can start at index `demo`.
    ASSERT_EQ(enter.size(), demo + 4);
    // Holds only the three steps with id 1703290, in the order they are sent: the kind and the
    // text that goes with it. The window step 1703331 has another form and is checked apart.
    const std::vector<std::pair<int32_t, std::string>> kinds = {{16, "1"}, {150, "2"}, {14, "0"}};
    size_t k = 0;
    for (size_t i = demo; i < enter.size(); ++i) {
        CBaseMessage in;
        std::string line;
        Received(enter[i], in, &line);
        CMSG_MS_UNIVERSAL body;
        body.Read(in);
        if (in.GetId() == 1703331) {
            EXPECT_EQ(line, "peer 1703331");
            EXPECT_EQ(body.m_vecI32, (std::vector<int32_t>{1}));
            // Skips the counter, so `k` keeps pointing at the next expected kind.
            continue;
        }
        ASSERT_EQ(in.GetId(), 1703290);
        // Stops before reading past the table if more steps of this kind turn up than expected.
        ASSERT_LT(k, kinds.size());
        EXPECT_EQ(line, "peer 1703290 kind=" + std::to_string(kinds[k].first));
        // The kind is the only integer in the body; its value travels as a text, as in {16, "1"}.
        EXPECT_EQ(body.m_vecI32, (std::vector<int32_t>{kinds[k].first}));
        EXPECT_EQ(body.GetStringFirst(), kinds[k].second);
        ++k;
    }
    // With four added steps and three of them counted here, exactly one was the window step.
    EXPECT_EQ(k, kinds.size());
    zrtest::TempDir dir("market-scenario");
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(dir.path() + "/s.txt", {market}, error)) << error;
    std::vector<Scenario> back;
    ASSERT_TRUE(demopeer::LoadScenarioFile(dir.path() + "/s.txt", back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], market);
}

// A pet bought in the pet shop (a custom button carrying the pet's name) is
// printed with its value and name; other custom buttons are not the shop's.
TEST(DemoScenario, PetPurchasesArePrintedWithTheValueAndTheName) {
    // All three cases send the same button value, 100, so only the name in the parameter decides
    // whether the purchase is recognised.
    const struct {
        const char* name;
        bool handled;
        const char* line;
    } cases[] = {{"灵猫", true, "client 1602173 100 灵猫"}, {"火凤", true, "client 1602173 100 火凤"}, {"背包", false, ""}};
    for (const auto& c : cases) {
        CBaseMessage written(1602173);
        CMSG_CLIENT_CUSTOMBTN call;
        call.m_nButton = 100;
        // The name is sent in GBK as the client would send it, while the expected line is UTF-8,
        // so the peer must convert it before it compares and prints.
        call.m_vecParams.push_back(Utf8ToGbk(c.name));
        call.Write(written);
        CBaseMessage in;
        in.Assign(written.GetData(), written.GetLength());
        in.ParseHeader();
        // A new state for each case, so nothing an earlier request left behind can change the
        // result.
        demopeer::ScriptPeerState state;
        demopeer::ScriptRequestView view;
        demopeer::DescribeScriptRequest(in, state, view);
        EXPECT_EQ(view.handled, c.handled) << c.name;
        EXPECT_EQ(view.clientLine, c.line) << c.name;
        // Holds for the handled purchases too: they are printed, not answered.
        EXPECT_TRUE(view.replies.empty());
    }
}

// The shops scenario: stalls of 20 slots, no storage list at entry, the
// merchant, the exchange keeper and the stall seller whose stall opens under
// its name; the file keeps it.
TEST(DemoScenario, ShopsScenarioBringsTheMerchantsAndAnOpenStall) {
    const Scenario shops = demopeer::ShopsScenario();
    EXPECT_EQ(shops.name, "shops");
    const auto& enter = shops.steps(ScenarioPhase::Enter);
    // The checks on these two steps sit inside the loop and would pass unseen if a step were
    // missing. The flags make its absence a failure.
    bool stallConfig = false, stallOpened = false;
    for (const ScenarioStep& step : enter) {
        EXPECT_NE(step.id, 1703021) << "the storage list waits for the keeper";
        CBaseMessage in;
        std::string line;
        // Every step of the entry is built here, not only the two that are examined, so a step the
        // rows refuse fails this test as well.
        Received(step, in, &line);
        if (step.id == 1703251) {
            CMSG_MS_SERVERCONFIG2 config;
            config.Read(in);
            EXPECT_EQ(config.m_wValue1, 20);
            stallConfig = true;
        } else if (step.id == 1703035) {
            // The stall opens under the seller's object id, which ties it to that player and not
            // to the role.
            EXPECT_EQ(in.GetObjectId(), demopeer::kDemoStallSeller);
            CMSG_MS_OPENSTALL open;
            open.Read(in);
            EXPECT_EQ(open.m_nResult, 0);
            EXPECT_EQ(open.m_state.m_byOpen, 1);
            EXPECT_EQ(GbkToUtf8(open.m_state.Name()), "演示小摊");
            EXPECT_EQ(open.m_nX, 31);
            EXPECT_EQ(open.m_nY, 27);
            stallOpened = true;
        }
    }
    EXPECT_TRUE(stallConfig);
    EXPECT_TRUE(stallOpened);
    zrtest::TempDir dir("shops-scenario");
    std::string error;
    ASSERT_TRUE(demopeer::SaveScenarioFile(dir.path() + "/s.txt", {shops}, error)) << error;
    std::vector<Scenario> back;
    ASSERT_TRUE(demopeer::LoadScenarioFile(dir.path() + "/s.txt", back, error)) << error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], shops);
}

// A click on the merchant opens its dialog naming it and tells the scripts
// the dialog's id; the stall seller's and the exchange keeper's clicks are
// left to the shop answers; any other NPC gets the demo dialog.
TEST(DemoScenario, NpcClicksOpenTheMerchantsDialogOrLeaveTheShopsTheirs) {
    // `lines` holds the printed line of each reply in order. The merchant and an ordinary NPC
    // differ only in the third, 1705042 against 1705015.
    const struct {
        uint64_t npc;
        bool handled;
        std::vector<std::string> lines;
    } cases[] = {
        {demopeer::kDemoMerchant, true, {"peer 1705001", "peer 1705009", "peer 1705042"}},
        {50001, true, {"peer 1705001", "peer 1705009", "peer 1705015"}},
        {demopeer::kDemoStallSeller, false, {}},
        {demopeer::kDemoExchangeKeeper, false, {}},
        {demopeer::kDemoPetKeeper, false, {}},
    };
    for (const auto& c : cases) {
        CBaseMessage written(1602025);
        // The clicked NPC is given by the header's object id; the request has no body.
        written.SetObjectId(c.npc);
        CBaseMessage in;
        in.Assign(written.GetData(), written.GetLength());
        in.ParseHeader();
        demopeer::ScriptPeerState state;
        demopeer::ScriptRequestView view;
        demopeer::DescribeScriptRequest(in, state, view);
        EXPECT_EQ(view.handled, c.handled) << c.npc;
        std::vector<std::string> lines;
        for (const demopeer::ScriptReply& r : view.replies) lines.push_back(r.line);
        // Also compared for the clicks that are not handled, where the list must be empty: the
        // peer must not send part of a dialog and then pass the click on.
        EXPECT_EQ(lines, c.lines) << c.npc;
        // Only the merchant's dialog is examined further. The second condition keeps replies[0]
        // from being read when there are none, which the comparison above has already reported.
        if (c.npc != demopeer::kDemoMerchant || view.replies.empty()) continue;
        CBaseMessage open;
        open.Assign(view.replies[0].message->GetData(), view.replies[0].message->GetLength());
        open.ParseHeader();
        CMSG_MS_SCRIPTDLG_OPEN body;
        body.Read(open);
        EXPECT_EQ(body.m_nDlgId, demopeer::kDemoShopDialogKey);
        // The text is JSON with the NPC's id written as a string, not a number. It must come out
        // character for character, so the order of the two members counts.
        EXPECT_EQ(GbkToUtf8(body.m_strText), "{\"npc_id\":\"50002\",\"title\":\"演示商人\"}");
    }
}
