#pragma once
// The registration table of the game scene's server messages: every id the
// scene binds, in binding order, with its kind and the handler family that
// serves it; the family alone decides which table binds a row.
#include <cstddef>
#include <cstdint>
#include <span>

class CBaseMessage;
class ZRScene_Game;
struct tagMsgStatus;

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
constexpr size_t kGameHandlerFamilyCount = 17;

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

// One handler of a family's table.
struct GameHandlerBinding {
    int32_t id;
    void (ZRScene_Game::*handler)(CBaseMessage&, tagMsgStatus&);
};
// Each family's handlers by id, in registration order; each in the family's own
// file (ActionRelayHandlers in ZRScene_GameActionRelay.cpp, and so on).
std::span<const GameHandlerBinding> ActionRelayHandlers();
std::span<const GameHandlerBinding> SeriesSkillHandlers();
std::span<const GameHandlerBinding> StallHandlers();
std::span<const GameHandlerBinding> TreasureBoxHandlers();
std::span<const GameHandlerBinding> PurchaseHandlers();
std::span<const GameHandlerBinding> LogonHandlers();
std::span<const GameHandlerBinding> ActorActionHandlers();
std::span<const GameHandlerBinding> CharacterStatsHandlers();
std::span<const GameHandlerBinding> DisconnectHandlers();
std::span<const GameHandlerBinding> HintChatHandlers();
std::span<const GameHandlerBinding> ItemBagHandlers();
std::span<const GameHandlerBinding> GroundItemHandlers();
std::span<const GameHandlerBinding> HeroStateHandlers();
std::span<const GameHandlerBinding> CastleWarHandlers();
std::span<const GameHandlerBinding> NameInfoHandlers();
std::span<const GameHandlerBinding> SceneServicesHandlers();
