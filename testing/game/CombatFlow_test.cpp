// The fights, item uses and the treasure box against the demo peer: an attack
// on a demo monster, a spell and its cast, an eaten potion with the count the
// peer keeps and a box opened with its key.
#include <gtest/gtest.h>

#include <string>

#include "core/ZREngine.h"
#include "logic/ZRBag.h"
#include "logic/ZRBox.h"
#include "logic/ZRItem.h"
#include "logic/ZRSkill.h"
#include "messages/CGameItem.h"
#include "messages/Records.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "testing/game/GameFixture.h"
#include "world/ZRActorObject.h"
#include "world/ZRWorldHost.h"
#include "logic/BoxHostFake.h"

using zrgametest::GameFixture;
using zrgametest::GameSession;

namespace {

// The carried key of the box test.
struct CarriedKey : BoxHostFake {
    const CGameItem* key = nullptr;
    const CGameItem* GetCarriedItem(int32_t& container, int32_t& cell) override {
        container = 0;
        cell = 5;
        return key;
    }
};

}  // namespace

TEST(CombatFlow, AttackSpellEatAndBoxAgainstTheDemoPeer) {
    GameFixture game;
    const int code = game.PlayInGame([&](GameSession& s) {
        ASSERT_TRUE(s.StepUntil([] { return g_pLocalPlayer != nullptr && g_pLocalPlayer->IsActionIdle(); }));
        ZRProtocol* protocol = g_pEngine->getProtocol();
        ASSERT_NE(protocol, nullptr);
        ZRScene_Game* scene = s.GameScene();
        ASSERT_NE(scene, nullptr);

        // The first demo monster, approached and hit until the peer answers.
        ZRActorObject* monster = nullptr;
        ASSERT_TRUE(s.StepUntil([&] { return (monster = scene->FindActorById(40001)) != nullptr; }));
        ASSERT_TRUE(s.StepUntil([&] {
            monster = scene->FindActorById(40001);
            if (monster != nullptr && !monster->m_bDead) protocol->AttackTarget(scene->m_nCurTime, monster);
            return game.PeerSaw("demo-peer: attack 1601009");
        }));

        // A fireball cast at the player's own cell: the player plays it and
        // the deferred step sends it.
        ZRSkill* skills = protocol->SkillService();
        ASSERT_NE(skills, nullptr);
        MagicInfo* fireball = skills->FindSkillOfType(0, 1);
        const bool learnedHere = fireball == nullptr;
        if (learnedHere) {
            // The demo peer sends no skill list: the fireball is learned here.
            fireball = protocol->m_poolMagicInfos.Acquire();
            ASSERT_NE(fireball, nullptr);
            fireball->m_config.m_wMagicId = 1;
            fireball->m_config.m_wValue6 = 1;  // it has a cast effect
            fireball->m_config.m_nSkillValue = 1;
            skills->SetSkill(0, 1, fireball);
        }
        ASSERT_TRUE(s.StepUntil([&] {
            return g_pLocalPlayer->IsActionIdle() &&
                   protocol->UseSkill(scene->m_nCurTime, g_pLocalPlayer->m_nCellX, g_pLocalPlayer->m_nCellY, fireball,
                                      true, false);
        }));
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1702016"); }));
        // Back to the pool: the skill service forgets its records when it goes first.
        if (learnedHere) skills->SetSkill(0, 1, nullptr);

        // The bag's potion stack of 5 (item 1001), eaten once.
        ZRBag* bag = ZRBag::GetInstance();
        ASSERT_NE(bag, nullptr);
        auto find = [&] {
            for (int32_t i = 0; i < 256; ++i) {
                const CGameItem* item = bag->GetValidItemByBagIdx(i);
                if (item != nullptr && item->m_data.m_nGuid == 1001) return i;
            }
            return -1;
        };
        if (find() < 0) {
            // The bag list message is not applied on this branch: the stack the
            // peer's list names is put where it would have placed it.
            CGameItem potion(104);
            potion.m_data.m_nGuid = 1001;
            potion.m_data.m_nCount = 5;
            potion.m_bySlot = 0;
            ASSERT_TRUE(ZRItem::AddItemToBag(potion));
        }
        const int32_t index = find();
        ASSERT_GE(index, 0);
        protocol->m_pendingUse = PendingItemUse{1001, index, true, scene->m_nCurTime};
        protocol->PerformItemUse(-1, -1);
        ASSERT_TRUE(s.StepUntil([&] { return game.PeerSaw("peer 1703071 left=4"); }));

        // A box chosen and opened with a key of its type.
        ZRBox& box = g_pProtection->m_box;
        box.ChooseBox(CGameItem(108));
        box.m_boxItem.m_data.m_nGuid = 5001;
        CGameItem key(109);
        key.m_data.m_nGuid = 5002;
        CarriedKey carried;
        carried.key = &key;
        BoxHost* const program = GetBoxHost();
        ASSERT_NE(program, nullptr);
        SetBoxHost(&carried);
        box.OnOpenBoxToKey();
        SetBoxHost(program);
        ASSERT_TRUE(s.StepUntil([&] { return box.m_nCurIndex == ZRBox::kCentreCell; }));
        box.UpdateOpening(scene->m_nCurTime, 0);
        EXPECT_EQ(box.m_nState, ZRBox::kOpened);
        box.SendGetBoxItem(ZRBox::kCentreCell);
        ASSERT_TRUE(s.StepUntil([&] { return box.m_nState == ZRBox::kIdle; }));
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(game.PeerSawInOrder({"demo-peer: attack 1601009", "client 1601012 spell skill=1", "peer 1702016",
                                     "client 1602021 eat", "peer 1703071 left=4", "client 1602131 openbox",
                                     "peer 1703220", "client 1602133 getboxitem", "peer 1703223"}));
}
