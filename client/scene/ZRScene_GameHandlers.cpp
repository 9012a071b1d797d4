// The game scene's handler binding: each registration row's handler, found in
// the table of the row's family (one file per family, ZRScene_Game<Family>.cpp).
#include <iterator>
#include <span>

#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_GameTable.h"

namespace {

using Handler = ZRScene_Game::MsgHandler;
using FamilyHandlers = std::span<const GameHandlerBinding> (*)();

// Each family's table, indexed by the family: the row's family alone decides
// where its handler is looked up.
constexpr FamilyHandlers kFamilyHandlers[] = {
    ActionRelayHandlers,    // kActionRelay
    SeriesSkillHandlers,    // kSeriesSkill
    StallHandlers,          // kStall
    TreasureBoxHandlers,    // kTreasureBox
    PurchaseHandlers,       // kPurchase
    nullptr,                // kNothing: DoNothingHandler
    LogonHandlers,          // kLogon
    ActorActionHandlers,    // kActorAction
    CharacterStatsHandlers, // kCharacterStats
    DisconnectHandlers,     // kDisconnect
    HintChatHandlers,       // kHintChat
    ItemBagHandlers,        // kItemBag
    GroundItemHandlers,     // kGroundItem
    HeroStateHandlers,      // kHeroState
    CastleWarHandlers,      // kCastleWar
    NameInfoHandlers,       // kNameInfo
    SceneServicesHandlers,  // kSceneServices
};
static_assert(std::size(kFamilyHandlers) == kGameHandlerFamilyCount);

Handler FindHandler(const GameHandlerRow& row) {
    if (row.family == GameHandlerFamily::kNothing) return &ZRScene_Game::DoNothingHandler;
    for (const GameHandlerBinding& binding : kFamilyHandlers[static_cast<size_t>(row.family)]())
        if (binding.id == row.id) return binding.handler;
    return nullptr;
}

}  // namespace

ZRScene_Game::MsgHandler ZRScene_Game::HandlerFor(int32_t id) {
    const GameHandlerRow* row = FindGameHandlerRow(id);
    return row != nullptr ? FindHandler(*row) : nullptr;
}

bool ZRScene_Game::IsBoundHere(int32_t id) { return HandlerFor(id) != nullptr; }

void ZRScene_Game::RegisterMsgHandlers() {
    for (const GameHandlerRow& row : kGameHandlerRows) {
        const Handler handler = FindHandler(row);
        if (handler == nullptr) continue;
        auto call = [this, handler](CBaseMessage& message, tagMsgStatus& status) { (this->*handler)(message, status); };
        if (row.kind == GameHandlerRow::kGroup)
            RegisterGroupHandler(kIdGroupAct, call);
        else
            RegisterHandler(row.id, call);
    }
}

void ZRScene_Game::DoNothingHandler(CBaseMessage&, tagMsgStatus&) {}
