#pragma once
// Client state the team, trade, guild, world and clock handlers keep for the
// rest of the client.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The dice the script windows animate (DiceState, g_DiceState).
#include "script/ZRScriptDice.h"

// A player's summary as the server answers a name query.
struct PlayerSimpleInfo {
    uint8_t value1 = 0;
    uint64_t id = 0;
    std::string text0;
    std::string name;  // UTF-8
    std::string text2;
    std::string text3;
    int16_t value2 = 0;
    int16_t value3 = 0;
    uint8_t value4 = 0;
    uint8_t value5 = 0;
};
// By UTF-8 name; emptied on each map change.
extern std::unordered_map<std::string, PlayerSimpleInfo> g_playerSimpleInfos;

// Minimap replies: asked by a map change, or known without asking.
extern uint8_t g_bMiniMapRequested;
extern uint8_t g_bMiniMapKnown;
// A shown map window reloads its picture through its script ("LoadMap").
void TellMapWindowLoadMap();

// The monsters' drop-limit texts (replaced as a whole) and the shadow length
// (ms, -1 off) are in the world library; the local player's drop counts here.
extern std::vector<std::string> g_DropLimitList;
extern int32_t g_nDropRemain;
extern int32_t g_nDropMax;

// Set when the connection came back during a reconnection and the reconnect
// request went out; the next clear-objects message keeps the hold time.
extern uint8_t g_bReconnectLogin;

// The dice step total of a die for a count and a random draw in 0..count+1.
int32_t DiceSteps(int32_t count, int32_t draw);
// Whether a configuration name from the server is a plain relative name.
bool IsPlainConfigName(const std::string& name);
// The war area (left, top, right, bottom) from a centre and half sizes,
// computed in 64 bits and clamped to 32.
std::array<int32_t, 4> WarArea(int32_t cx, int32_t cy, int32_t hw, int32_t hh);
