#pragma once
// The registration table of the game scene's server messages: every id the
// scene binds, in binding order, with its kind and the handler family that
// serves it. Families whose handlers are not built yet stay unbound.
#include <cstddef>
#include <cstdint>

enum class GameHandlerFamily : uint8_t {
    kActionRelay,
    kSeriesSkill,
    kStall,
    kTreasureBox,
    kPurchase,
    kNothing,
    kLogon,
    kActorAction,
    kCharacterStats,
    kDisconnect,
    kHintChat,
    kItemBag,
    kGroundItem,
    kHeroState,
    kCastleWar,
    kNameInfo,
    kSceneServices,
};

struct GameHandlerRow {
    enum Kind : uint8_t { kGroup, kExact };
    int32_t id;
    const char* name;
    Kind kind;
    GameHandlerFamily family;
};

constexpr size_t kGameHandlerRowCount = 440;
extern const GameHandlerRow kGameHandlerRows[kGameHandlerRowCount];
// The row of an id, null when the scene does not bind it.
const GameHandlerRow* FindGameHandlerRow(int32_t id);
