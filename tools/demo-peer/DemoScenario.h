// What zr-demo-peer plays as the map server once a role has entered the game
// (after its 601008), read from a scenario file that zr-demo-root writes.
//
// Scenario file format (UTF-8 text, one statement a line):
//
//   # a comment; blank lines are ignored
//   scenario demo                 starts the scenario "demo" (letters, digits, '_', '-')
//   phase enter                   the steps sent once the role entered the game
//   0 1703011 map=demo mapid=demo x=30 y=22 dir=4
//   0 1703010 object=10001 x=30 y=22 dir=4 dress=100
//   phase map-change              the steps sent --map-change-s seconds later
//   0 1703011 map=demo2 mapid=demo2 x=20 y=16 dir=4
//   end                           ends the scenario
//
// A step is: delay in ms after the previous step of its phase (0 to 600000),
// the message id, then fields as name=value. A value is a decimal integer or a
// text; a text holding blanks, '"', '\\', '=' or '#' is written in double
// quotes with \" and \\ escapes. Which ids and fields exist is the message
// row table below (ScenarioRows); the pseudo-field "object" sets the
// message's object id. Fields left out keep the message class's initial
// value. An item list (the "items" of 1703020, 1703021 and 1703198) is a text
// of entries ID:TEMPLATE:COUNT:CELL separated by ',' (item id, template id of
// the item table, stack count, the cell given in the slot byte 0..255), e.g.
// items=1001:104:5:0,1002:100:1:6; empty for no items. Every scenario name appears once; a file holds at most 64 scenarios
// of at most 1000 steps each and is at most 1 MiB.
//
// Adding a message: one row in ScenarioRows (DemoScenario.cpp) that names its
// fields and fills the client's own message class from them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CBaseMessage;

namespace demopeer {

enum class ScenarioPhase { Enter, MapChange };
inline constexpr int kScenarioPhases = 2;
const char* PhaseName(ScenarioPhase phase);

struct ScenarioStep {
    uint32_t delayMs = 0;
    int32_t id = 0;
    // name=value pairs in file order; values as text (integers in decimal).
    std::vector<std::pair<std::string, std::string>> fields;
    bool operator==(const ScenarioStep&) const = default;
};

// One entry of an item list field.
struct ScenarioItem {
    uint64_t id = 0;
    int32_t templateId = 0;
    int32_t count = 0;
    uint8_t cell = 0;
};

struct Scenario {
    std::string name;
    std::vector<ScenarioStep> phases[kScenarioPhases];
    std::vector<ScenarioStep>& steps(ScenarioPhase p) { return phases[static_cast<int>(p)]; }
    const std::vector<ScenarioStep>& steps(ScenarioPhase p) const { return phases[static_cast<int>(p)]; }
    bool operator==(const Scenario& other) const;
};

// Limits of a scenario file.
inline constexpr size_t kMaxScenarioFileBytes = 1u << 20;
inline constexpr size_t kMaxScenarios = 64;
inline constexpr size_t kMaxScenarioSteps = 1000;
inline constexpr uint32_t kMaxStepDelayMs = 600000;
inline constexpr size_t kMaxScenarioText = 256;  // bytes of a text value
// Bytes of an item list: room for a full bag of 46 entries.
inline constexpr size_t kMaxScenarioItemList = 2048;

// The built-in scenario "demo": map "demo", the log-on, the three server
// configurations, the bag, storage and hero bag lists, two ground items (the
// second one named kDemoRareGroundItem) and a bag count change; then three
// monsters, the NPC and the second player kDemoSecondPlayer with their names,
// a welcome notice and a marquee, a public and a private chat line, the
// player's abilities, money and health, two monsters hitting the player and
// one dying; on the map change map "demo2" and a new log-on.
Scenario DemoScenario();
// The demo scenario under the name "social": the peer adds the social
// services' play to it (DemoPeerServices.h).
Scenario ServicesScenario();
// "guild": the demo, then the server's request to open the guild windows.
Scenario GuildScenario();
// "market": the demo, then the server opens the auction house (open flag and
// window), the consignment market's window and the mall's first page.
Scenario MarketScenario();
// "script-api": the demo; the peer adds the script API's play to it
// (DemoPeerScript.h).
Scenario ScriptApiScenario();
// "shops": the demo with stalls of 20 slots and no storage list at entry, the
// merchant 演示商人 (50002, whose click opens the shop dialog), the exchange
// keeper 兑换商人 (50003), the pet keeper 宠物商人 (50004) and the player
// 演示摊主 (20002) with an open stall.
Scenario ShopsScenario();
// Map names and cells of the demo scenario (the demo root's worlds).
inline constexpr const char* kDemoMap = "demo";
inline constexpr const char* kDemoMap2 = "demo2";
// Their mini-map numbers, the peer's answer to the client's request for the
// mini-map (zr-world draws number N as picture N - 1 of the library "mmap").
inline constexpr int16_t kDemoMiniMap = 1;
inline constexpr int16_t kDemoMiniMap2 = 2;
// The demo's second ground item: announced in the chat when the client's item
// tip list names it.
inline constexpr const char* kDemoRareGroundItem = "魔法戒指";
// The second player the demo shows beside the role.
inline constexpr const char* kDemoSecondPlayer = "演示玩家";

// The text of a scenario file holding these scenarios.
std::string WriteScenarios(const std::vector<Scenario>& scenarios);
// Reads a scenario file's text. False with `error` ("line 7: unknown field
// 'colour' for 1703011") when anything does not fit the format or the rows.
bool ParseScenarios(const std::string& text, std::vector<Scenario>& out, std::string& error);
// Reads the file (at most kMaxScenarioFileBytes); the error names the file.
bool LoadScenarioFile(const std::string& path, std::vector<Scenario>& out, std::string& error);
bool SaveScenarioFile(const std::string& path, const std::vector<Scenario>& scenarios, std::string& error);

// A step written into `out` (a newly made message) as the message the client reads, and the line the peer
// prints for it ("peer 1703011 demo"). `note`, when given, receives the peer's
// own second line for the step ("demo-peer: bag 1703020 items=4"), empty for
// most. False with `error` for a step the rows refuse (unknown id or field,
// value out of range).
bool BuildStep(const ScenarioStep& step, CBaseMessage& out, std::string& line, std::string& error,
               std::string* note = nullptr);

// The ids the row table knows, in table order.
std::vector<int32_t> ScenarioRowIds();

}  // namespace demopeer
