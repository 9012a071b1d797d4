// The play handlers of the game scene by id: the rows of the registration
// table served by the on-screen, action, statistics, chat, hero, name and
// connection handlers.
#include <iterator>

#include "scene/ZRScene_Game.h"

namespace {

// Maps a numeric message id to the ZRScene_Game member function that handles it. Each row of the
// constant table pairs one id with one handler, and PlayHandlerFor walks the rows until an id
// matches. The lookup only returns the member pointer: it calls nothing and touches no scene
// state, so the caller must test the result and invoke it on a scene object. Several ids may lead
// to the same handler, which then has to tell them apart from the message itself if the difference
// matters.
struct PlayBinding {
    int32_t id;
    ZRScene_Game::MsgHandler handler;
};

// Every id occurs once, so the order of the rows does not affect the result at present. If an id
// were added a second time, the earlier row would win and the later one would never be reached.
// The rows are grouped by subject and not sorted by id, so a binary search would not work on them
// as they stand. Each handler must fit the MsgHandler signature, or its row does not compile.
const PlayBinding kPlayBindings[] = {
    // actor actions
    {1702009, &ZRScene_Game::OnTurn},
    {1703016, &ZRScene_Game::OnFoxState},
    {1702008, &ZRScene_Game::OnRoutedActorMsg},
    {1703174, &ZRScene_Game::OnRoutedActorMsg},
    {1703180, &ZRScene_Game::OnRoutedActorMsg},
    {1703175, &ZRScene_Game::OnRoutedActorMsg},
    {1703181, &ZRScene_Game::OnRoutedActorMsg},
    {1702033, &ZRScene_Game::OnRoutedActorMsg},
    {1702026, &ZRScene_Game::OnRoutedActorMsg},
    {1702020, &ZRScene_Game::OnRoutedActorMsg},
    {1703003, &ZRScene_Game::OnRoutedActorMsg},
    {1703082, &ZRScene_Game::OnRoutedActorMsg},
    {1702037, &ZRScene_Game::OnRush},
    {1702005, &ZRScene_Game::OnRush},
    {1702057, &ZRScene_Game::OnRush},
    {1702006, &ZRScene_Game::OnRush},
    {1702056, &ZRScene_Game::OnRushFail},
    {1702010, &ZRScene_Game::OnWalk},
    {1702012, &ZRScene_Game::OnWalk},
    {1702004, &ZRScene_Game::OnWalk},
    {1702027, &ZRScene_Game::OnMoveFail},
    {1702053, &ZRScene_Game::OnButch},
    {1702001, &ZRScene_Game::OnHit},
    {1702002, &ZRScene_Game::OnHit},
    {1702003, &ZRScene_Game::OnHit},
    {1702007, &ZRScene_Game::OnHit},
    {1702013, &ZRScene_Game::OnHit},
    {1702014, &ZRScene_Game::OnHit},
    {1702015, &ZRScene_Game::OnHit},
    {1702017, &ZRScene_Game::OnHit},
    {1702018, &ZRScene_Game::OnHit},
    {1702023, &ZRScene_Game::OnHit},
    {1702024, &ZRScene_Game::OnHit},
    {1702025, &ZRScene_Game::OnHit},
    {1702035, &ZRScene_Game::OnHit},
    {1702036, &ZRScene_Game::OnHit},
    {1702038, &ZRScene_Game::OnHit},
    {1702040, &ZRScene_Game::OnHit},
    {1702042, &ZRScene_Game::OnHit},
    {1702039, &ZRScene_Game::OnHit},
    {1702041, &ZRScene_Game::OnHit},
    {1702044, &ZRScene_Game::OnPushedAction},
    {1702045, &ZRScene_Game::OnPushedAction},
    {1702046, &ZRScene_Game::OnPushedAction},
    {1702021, &ZRScene_Game::OnFlyAxe},
    {1702047, &ZRScene_Game::OnFlyAxe},
    {1702048, &ZRScene_Game::OnFlyAxe},
    {1702049, &ZRScene_Game::OnFlyAxe},
    {1702022, &ZRScene_Game::OnLighting},
    {1702050, &ZRScene_Game::OnLighting},
    {1702051, &ZRScene_Game::OnLighting},
    {1702052, &ZRScene_Game::OnLighting},
    {1703073, &ZRScene_Game::OnPushedAction},
    {1703074, &ZRScene_Game::OnMagicFireFail},
    {1702032, &ZRScene_Game::OnDeath},
    {1702034, &ZRScene_Game::OnDeath},
    {1702030, &ZRScene_Game::OnStruck},
    {1702031, &ZRScene_Game::OnStruckEx},
    // statistics and experience
    {1703012, &ZRScene_Game::OnAbility},
    {1703141, &ZRScene_Game::OnSubAbility},
    {1703080, &ZRScene_Game::OnMoneyChanged},
    {1703015, &ZRScene_Game::OnInternalPower},
    {1703007, &ZRScene_Game::OnWinExp},
    {1703211, &ZRScene_Game::OnHeroWinExp},
    {1703246, &ZRScene_Game::OnWinNimbusExp},
    {1703247, &ZRScene_Game::OnHeroWinNimbusExp},
    {1703244, &ZRScene_Game::OnWinIpExp},
    {1703245, &ZRScene_Game::OnHeroWinIpExp},
    {1703008, &ZRScene_Game::OnLevelUp},
    {1703210, &ZRScene_Game::OnHeroLevelUp},
    {1703013, &ZRScene_Game::OnHealthSpellChanged},
    {1703229, &ZRScene_Game::OnChangeFace},
    {1703225, &ZRScene_Game::OnOpenHealth},
    {1703226, &ZRScene_Game::OnCloseHealth},
    {1703228, &ZRScene_Game::OnInstanceHealGauge},
    {1703227, &ZRScene_Game::OnBreakWeapon},
    // hints, chat, attack modes, moving-object names
    {1703001, &ZRScene_Game::OnHint},
    {1703002, &ZRScene_Game::OnChat},
    {1703045, &ZRScene_Game::OnAttackMode},
    {1703046, &ZRScene_Game::OnChangeHeroRelax},
    {1703047, &ZRScene_Game::OnChangeSlaveRelax},
    {1703004, &ZRScene_Game::OnMoveObjNameInfo},
    // hero state
    {1703195, &ZRScene_Game::OnHeroState},
    {1703196, &ZRScene_Game::OnHeroAbility},
    {1703197, &ZRScene_Game::OnHeroSubAbility},
    {1703214, &ZRScene_Game::OnHeroGone},
    {1703243, &ZRScene_Game::OnHeroLoyalty},
    // name information and visibility
    {1703005, &ZRScene_Game::OnPlayerNameInfo},
    {1703006, &ZRScene_Game::OnAfterImage},
    {1702028, &ZRScene_Game::OnHideActor},
    {1703177, &ZRScene_Game::OnHideActor},
    {1702029, &ZRScene_Game::OnHideActor},
    {1702019, &ZRScene_Game::OnDigUp},
    // connection control
    {601018, &ZRScene_Game::onMsgUserKick},
    {1703315, &ZRScene_Game::onMsgReconnectOk},
    {1703348, &ZRScene_Game::onMsgClientExitGame},
};

}  // namespace

// For example, 1702028, 1703177 and 1702029 all give OnHideActor, while 1703023 gives nullptr
// because its row stands only in the name information table.
ZRScene_Game::MsgHandler ZRScene_Game::PlayHandlerFor(int32_t id) {
    // A linear scan: an id near the top, such as 1702009, is found at once, while an unknown id is
    // compared with every row.
    for (const PlayBinding& binding : kPlayBindings)
        if (binding.id == id) return binding.handler;
    // An id without a row is an ordinary outcome, not an error, and nothing is logged. Calling
    // through the null member pointer would be undefined behaviour, so callers have to check
    // first.
    return nullptr;
}
