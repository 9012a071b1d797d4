#pragma once
// The dice the server plays: the game scene's dice message fills the records,
// the dice window's script animates and draws them through ZRScript.
#include <array>
#include <cstdint>

#include "engine/CCTypes.h"

struct DiceRecord {
    int32_t face = 0;     // the final face
    int32_t rolling = 0;  // the face shown now
    int32_t value2 = 0;   // x
    int32_t value3 = 0;   // y
    int32_t step = 0;
    int32_t steps = 0;
    int32_t start = 0;    // time of the last step (ms)
};
struct DiceState {
    int32_t count = 0;
    int32_t drawn = 0;
    std::array<DiceRecord, 10> dice{};
    uint64_t id = 0;
};
extern DiceState g_DiceState;

// The tint of drawn item images; white until the game scene sets it.
extern cocos2d::Color3B g_ImageTintColor;

// Image id of a shown face in the first item library: 375 + face, at most 386;
// face 7 is 383.
int32_t DiceFaceImageId(int32_t face);
// Where die i of n is drawn in a node of that size.
int32_t DiceX(float width, int32_t count, int32_t index);
int32_t DiceY(float height);
