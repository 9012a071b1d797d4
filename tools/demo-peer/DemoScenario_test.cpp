// The scenario file: its text form both ways, the refusals, and steps read
// back through the client's own message classes.
#include "DemoScenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/MsgSession.h"
#include "testing/TempDir.h"

using demopeer::Scenario;
using demopeer::ScenarioPhase;
using demopeer::ScenarioStep;

namespace {

ScenarioStep Step(uint32_t delay, int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
    ScenarioStep s;
    s.delayMs = delay;
    s.id = id;
    s.fields = std::move(fields);
    return s;
}

// The step's message as the client receives it: header parsed, read position at the body.
void Received(const ScenarioStep& step, CBaseMessage& in, std::string* line = nullptr) {
    CBaseMessage built;
    std::string text, error;
    EXPECT_TRUE(demopeer::BuildStep(step, built, text, error)) << error;
    if (line) *line = text;
    in.Assign(built.GetData(), built.GetLength());
    in.SetReadPos(CBaseMessage::kHeaderLength);
}

}  // namespace

TEST(DemoScenario, FileTextRoundTrip) {
    Scenario other;
    other.name = "odd_names-2";
    // Texts that need quoting: blanks, quotes, backslashes, '=', '#', non-ASCII, empty.
    other.steps(ScenarioPhase::Enter).push_back(
        Step(0, 1703011, {{"map", "a b"}, {"mapid", "q\"\\=#"}, {"x", "-5"}, {"object", "9"}}));
    other.steps(ScenarioPhase::Enter).push_back(Step(250, 1703011, {{"map", "地图"}, {"mapid", ""}}));
    other.steps(ScenarioPhase::MapChange).push_back(Step(600000, 1703252, {{"a", "-2147483648"}, {"run", "9000"}}));
    const std::vector<Scenario> scenarios = {demopeer::DemoScenario(), other};

    std::vector<Scenario> back;
    std::string error;
    ASSERT_TRUE(demopeer::ParseScenarios(demopeer::WriteScenarios(scenarios), back, error)) << error;
    EXPECT_EQ(back, scenarios);

    // Through a file, as zr-demo-root writes it and the peer reads it.
    zrtest::TempDir dir;
    const std::string path = dir.path() + "/scenarios.txt";
    ASSERT_TRUE(demopeer::SaveScenarioFile(path, scenarios, error)) << error;
    back.clear();
    ASSERT_TRUE(demopeer::LoadScenarioFile(path, back, error)) << error;
    EXPECT_EQ(back, scenarios);
}

TEST(DemoScenario, HandWrittenFileReadsAsWritten) {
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
    EXPECT_EQ(steps[0], Step(0, 1703011, {{"map", "two words"}, {"x", "3"}}));
    EXPECT_EQ(steps[1], Step(40, 1703250, {}));
    EXPECT_TRUE(got[0].steps(ScenarioPhase::MapChange).empty());
}

TEST(DemoScenario, BadFilesAreRefusedWithTheLineAndReason) {
    struct Row {
        const char* what;
        std::string text;
        std::string error;
    };
    const std::string head = "scenario s\nphase enter\n";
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
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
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
    EXPECT_FALSE(demopeer::ParseScenarios(std::string(demopeer::kMaxScenarioFileBytes + 1, '#'), got, error));
    EXPECT_EQ(error, "the file is larger than 1048576 bytes");
}

TEST(DemoScenario, FileErrorsNameTheFile) {
    zrtest::TempDir dir;
    std::vector<Scenario> got;
    std::string error;
    EXPECT_FALSE(demopeer::LoadScenarioFile(dir.path() + "/missing.txt", got, error));
    EXPECT_EQ(error, "cannot read the scenario file " + dir.path() + "/missing.txt");
    const std::string bad = dir.path() + "/bad.txt";
    std::ofstream(bad) << "scenario s\nphase enter\n0 1703011 x=99999\nend\n";
    EXPECT_FALSE(demopeer::LoadScenarioFile(bad, got, error));
    EXPECT_EQ(error, bad + ": line 3: bad value for 'x' of 1703011: 99999");
    // A file far beyond the bound is not read whole.
    const std::string big = dir.path() + "/big.txt";
    std::ofstream(big) << std::string(3u << 20, '#');
    EXPECT_FALSE(demopeer::LoadScenarioFile(big, got, error));
    EXPECT_EQ(error, big + ": the file is larger than 1048576 bytes");
    // The writer refuses what the reader would refuse.
    Scenario s;
    s.name = "w";
    s.steps(ScenarioPhase::Enter).push_back(Step(0, 1703011, {{"dir", "900"}}));
    EXPECT_FALSE(demopeer::SaveScenarioFile(dir.path() + "/w.txt", {s}, error));
    EXPECT_EQ(error, "scenario 'w': bad value for 'dir' of 1703011: 900");
}

// The default scenario's steps, read with the classes the client reads them with.
TEST(DemoScenario, DemoStepsReadBackThroughTheClientsClasses) {
    const Scenario demo = demopeer::DemoScenario();
    const auto& enter = demo.steps(ScenarioPhase::Enter);
    std::vector<int32_t> ids;
    for (const ScenarioStep& s : enter) ids.push_back(s.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1703011, 1703010, 1703250, 1703251, 1703252}));
    EXPECT_EQ(enter[0].delayMs, 1000u);  // the client's game scene takes the connection first

    std::string line;
    CBaseMessage newMap;
    Received(enter[0], newMap, &line);
    EXPECT_EQ(line, "peer 1703011 demo");
    EXPECT_EQ(newMap.GetId(), 1703011);
    CMSG_MS_CHANGEMAP map;
    map.Read(newMap);
    EXPECT_EQ(map.m_strMapName, "demo");
    EXPECT_EQ(map.m_strMapId, "demo");
    EXPECT_EQ(map.m_nX, 32);
    EXPECT_EQ(map.m_nY, 24);
    EXPECT_EQ(map.m_byDir, 4);
    EXPECT_EQ(newMap.GetReadPos(), newMap.GetLength());

    CBaseMessage logonMsg;
    Received(enter[1], logonMsg, &line);
    EXPECT_EQ(line, "peer 1703010");
    EXPECT_EQ(logonMsg.GetObjectId(), 10001u);
    CMSG_MS_LOGON logon;
    logon.Read(logonMsg);
    EXPECT_EQ(logon.m_nX, 32);
    EXPECT_EQ(logon.m_nY, 24);
    EXPECT_EQ(logon.m_feature.m_nValue2, 100);  // dress
    EXPECT_EQ(logon.m_feature.m_nValue0, 200);  // hair
    EXPECT_EQ(logon.m_feature.m_nValue3, 400);  // weapon
    EXPECT_EQ(logon.m_nStoragePages, 1);
    EXPECT_EQ(logon.m_byExtraFlag, 1);
    EXPECT_EQ(logonMsg.GetReadPos(), logonMsg.GetLength());

    CBaseMessage config2Msg;
    Received(enter[3], config2Msg);
    CMSG_MS_SERVERCONFIG2 config2;
    config2.Read(config2Msg);
    EXPECT_EQ(config2.m_bySwitch4, 1);  // b3, the stall switch
    EXPECT_EQ(config2.m_bySwitch7, 1);  // b6, heroes
    EXPECT_EQ(config2.m_wValue1, 10);
    EXPECT_EQ(config2Msg.GetReadPos(), config2Msg.GetLength());

    CBaseMessage config3Msg;
    Received(enter[4], config3Msg);
    CMSG_MS_SERVERCONFIG3 config3;
    config3.Read(config3Msg);
    EXPECT_EQ(config3.m_byFlag, 1);
    EXPECT_EQ(config3Msg.GetReadPos(), config3Msg.GetLength());

    const auto& change = demo.steps(ScenarioPhase::MapChange);
    ASSERT_EQ(change.size(), 2u);
    CBaseMessage demo2;
    Received(change[0], demo2, &line);
    EXPECT_EQ(line, "peer 1703011 demo2");
    CMSG_MS_CHANGEMAP map2;
    map2.Read(demo2);
    EXPECT_EQ(map2.m_strMapName, "demo2");
    EXPECT_EQ(change[1].id, 1703010);
}

// Texts go out in the client's wire encoding.
TEST(DemoScenario, TextsAreSentAsGb18030) {
    CBaseMessage in;
    Received(Step(0, 1703011, {{"map", "比奇"}}), in);
    CMSG_MS_CHANGEMAP map;
    map.Read(in);
    EXPECT_EQ(map.m_strMapName, Utf8ToGbk("比奇"));
    EXPECT_NE(map.m_strMapName, "比奇");
}
