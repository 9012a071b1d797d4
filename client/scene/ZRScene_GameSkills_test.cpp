// The game scene's skill-list, hero-energy and treasure-box handlers: level,
// experience and maximum level written in place (the player's by kind and id,
// the hero's searched from the last record), the power-up state and the box
// replies written into the box service.
#include <gtest/gtest.h>

#include "logic/ZRBox.h"
#include "messages/CGameItem.h"
#include "ui/ZRMarkup.h"
#include "messages/ItemTemplate.h"
#include "logic/ZRItem.h"
#include "logic/ZRBag.h"
#include "logic/ZRSkill.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgEquip.h"
#include "messages/MsgSkill.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "play/ZRSkillLists.h"
#include "scene/GameSceneTestSupport.h"
#include "testing/LogCapture.h"
#include "ui/ZRBlock.h"
#include "world/WorldTestHost.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "logic/BoxHostFake.h"

using namespace gametest;

namespace {

// Holds the parts of a chat line that the tests compare; the flag, the items and the last string
// of the call are not kept.
struct ChatLine {
    uint32_t colour;
    uint32_t colour2;
    std::string text;
};

// Overriding AddChatLine collects the handlers' notices in a vector, where a test can check their
// number, text and colours.
struct SkillsScene : CountingScene {
    std::vector<ChatLine> chat;
    void AddChatLine(uint32_t colour, uint32_t colour2, bool, const std::vector<CGameItem>*, const std::string& text,
                     const std::string&) override {
        chat.push_back({colour, colour2, text});
    }
};

// Window calls are stored as the name followed by \" 1\" for shown or \" 0\" for hidden, so a
// single comparison covers names, visibility and order.
struct RecordingBoxHost : BoxHostFake {
    std::vector<std::string> windows;
    std::vector<bool> rare;
    void ShowWindow(const std::string& name, bool show) override { windows.push_back(name + (show ? " 1" : " 0")); }
    void SetRareBoxVisible(bool visible) override { rare.push_back(visible); }
};

// Sets up a scene, a protection object and a box host of its own for one test, and puts the global
// pointers back at the end. Tests that loop over cases build a new one each time, so no records
// carry over.
struct SkillsWorld : GameWorld {
    SkillsScene* skills = nullptr;
    // This initializer runs before the constructor body replaces the global, so it catches the
    // value the destructor has to restore.
    ZRProtection* previousProtection = g_pProtection;
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    RecordingBoxHost boxHost;
    ZRBlock block;  // without modules: each page refresh logs the module it asks for
    tagMsgStatus status;
    zrtest::LogCapture log;
    SkillsWorld() {
        // The engine lets go of the old scene before that scene is released, so it never points at
        // a destroyed one.
        engine->m_pGameScene = nullptr;
        scene->release();
        skills = new SkillsScene();
        // The inherited pointer now refers to the recording scene, so helpers that use scene and
        // tests that read skills see the same object.
        scene = skills;
        engine->m_pGameScene = scene;
        g_pProtection = protection.get();
        // The service has to be set before the next line asks for it, or there would be nothing to
        // hand the record pool to.
        protocol.SetSkillService(&protection->m_skill);
        protocol.SkillService();  // hands the service the record pool
        SetBoxHost(&boxHost);
        block.appDidFinishLaunch();
    }
    // The body runs before the members are destroyed, so the lists are cleared and the service
    // detached while the protection object still exists. The global is restored last, before the
    // unique_ptr deletes what it pointed to.
    ~SkillsWorld() {
        protocol.ClearSkillLists();
        protocol.SetSkillService(nullptr);
        SetBoxHost(nullptr);
        g_pProtection = previousProtection;
    }
    ZRSkill& Skill() { return protection->m_skill; }
    ZRBox& Box() { return protection->m_box; }
    // Sends the body with object id 0 straight to the given handler, without going through the id
    // tables. Tests that need an addressed actor build their own message.
    template <typename Handler>
    void Call(Handler handler, int32_t id, const CMsgBody& body) {
        auto message = Message(id, 0, &body);
        (scene->*handler)(*message, status);
    }
    // A record registered (player) or placed in a hero list.
    MagicInfo* Add(int32_t id, int32_t kind, bool hero, SkillList* list = nullptr) {
        // The record comes from the protocol's pool, so the tests hold plain pointers and do not
        // delete them.
        MagicInfo* record = protocol.m_poolMagicInfos.Acquire();
        record->m_config.m_wMagicId = uint16_t(id);
        record->m_config.m_nType = kind;
        // 77 is a marker: a test that still reads it knows the handler did not write the limit.
        record->m_nTrainNext = 77;
        // A hero record needs a list, since the pointer is used without a check. For a player
        // record the list is ignored and the skill service registers it by kind and id.
        if (hero)
            list->push_back(record);
        else
            Skill().SetSkill(kind, id, record);
        return record;
    }
};

// Fills all six fields, including the limit and the extra byte, so the same body can show that the
// player's handler uses them and the hero's does not.
CMSG_MS_MAGIC_LVEXP LevelExp(int16_t kind, uint16_t id, uint8_t level, int16_t exp, int16_t limit, uint8_t extra) {
    CMSG_MS_MAGIC_LVEXP m;
    m.m_nList = kind;
    m.m_wSkillId = id;
    m.m_byByte0 = level;
    m.m_nWord2 = exp;
    m.m_nWord4 = limit;
    m.m_byByte8 = extra;
    return m;
}

}  // namespace

// Covers a normal limit, a zero limit, the highest accepted kind and the first one out of range.
TEST(GameSceneSkills, PlayerLevelAndExperience) {
    const struct {
        int16_t kind;
        int16_t limit;
        bool changed;
        int16_t expectLimit;
    } cases[] = {{0, 500, true, 500}, {0, 0, true, 77}, {2, 300, true, 300}, {3, 500, false, 77}};
    for (const auto& c : cases) {
        SkillsWorld w;
        // For kind 3 the record is registered under kind 0. It therefore exists with the same id,
        // and the test shows that a refused kind does not fall back to it.
        MagicInfo* record = w.Add(9, c.kind > 2 ? 0 : c.kind, false);
        w.Call(&ZRScene_Game::onMsgMagicLvExp, 1703076, LevelExp(c.kind, 9, 3, 120, c.limit, 2));
        EXPECT_EQ(record->m_btLevel, c.changed ? 3 : 0) << c.kind;
        EXPECT_EQ(record->m_nTrain, c.changed ? 120 : 0) << c.kind;
        // A limit of 500 replaces the marker, while a limit of 0 leaves it at 77.
        EXPECT_EQ(record->m_nTrainNext, c.expectLimit) << c.kind;
        EXPECT_EQ(record->m_btEnhanceLevel, c.changed ? 2 : 0) << c.kind;
        // The range message appears once for kind 3 and not for kinds 0 and 2.
        EXPECT_EQ(w.log.count("技能type越界！"), c.changed ? 0u : 1u) << c.kind;
        // The page is refreshed in every case (the block service reports the missing module).
        EXPECT_EQ(w.log.count("角色/技能页码"), 1u) << c.kind;
    }
}

// Three lists hold records with the same id 9, so each check shows which of them a message
// reaches.
TEST(GameSceneSkills, HeroLevelSearchesLastToFirst) {
    SkillsWorld w;
    MagicInfo* jointOld = w.Add(9, 0, true, &g_HeroSkillLists.joint);
    // Added after jointOld with the same id, so a search from the back finds this one and the
    // older record must stay at level 0.
    MagicInfo* jointNew = w.Add(9, 0, true, &g_HeroSkillLists.joint);
    MagicInfo* skill = w.Add(9, 0, true, &g_HeroSkillLists.skills);
    MagicInfo* extra = w.Add(9, 1, true, &g_HeroSkillLists.extra);
    // Kind 0 reaches the newer joint record and the ordinary one with level 4 and experience 55.
    // The 900 and the 6 must not appear anywhere.
    w.Call(&ZRScene_Game::onMsgHeroMagicLvExp, 1703212, LevelExp(0, 9, 4, 55, 900, 6));
    EXPECT_EQ(jointOld->m_btLevel, 0);
    EXPECT_EQ(jointNew->m_btLevel, 4);
    EXPECT_EQ(jointNew->m_nTrain, 55);
    EXPECT_EQ(jointNew->m_nTrainNext, 77);  // the limit and the extra byte are not used
    EXPECT_EQ(jointNew->m_btEnhanceLevel, 0);
    EXPECT_EQ(skill->m_btLevel, 4);
    EXPECT_EQ(extra->m_btLevel, 0);
    EXPECT_EQ(w.log.count("英雄/技能页码"), 1u);

    // Kind 1: the extra list's record of that kind, not the skills list.
    w.Call(&ZRScene_Game::onMsgHeroMagicLvExp, 1703212, LevelExp(1, 9, 7, 1, 0, 0));
    // The extra record moves to 7, while the ordinary one keeps the 4 from the first message.
    EXPECT_EQ(extra->m_btLevel, 7);
    EXPECT_EQ(skill->m_btLevel, 4);
    // The only extra record has kind 1, so a message of kind 2 finds none there and level 8 must
    // not reach it.
    w.Call(&ZRScene_Game::onMsgHeroMagicLvExp, 1703212, LevelExp(2, 9, 8, 1, 0, 0));
    EXPECT_EQ(extra->m_btLevel, 7);
    // A negative kind is matched exactly too: no extra record has it.
    w.Call(&ZRScene_Game::onMsgHeroMagicLvExp, 1703212, LevelExp(-1, 9, 9, 1, 0, 0));
    EXPECT_EQ(extra->m_btLevel, 7);
    EXPECT_EQ(skill->m_btLevel, 4);
}

// The first message is for the player and the second for the hero. After each one the other side's
// records are checked as well, to show that the two do not mix.
TEST(GameSceneSkills, MaximumLevelIsSignExtended) {
    SkillsWorld w;
    MagicInfo* player = w.Add(9, 0, false);
    MagicInfo* heroJoint = w.Add(9, 0, true, &g_HeroSkillLists.joint);
    MagicInfo* heroSkill = w.Add(9, 0, true, &g_HeroSkillLists.skills);
    MagicInfo* heroExtra = w.Add(9, 1, true, &g_HeroSkillLists.extra);
    CMSG_MS_MAGIC_MAXLV max;
    max.m_nList = 0;
    max.m_wSkillId = 9;
    // As a signed byte 200 is -56, and 65536 - 56 gives the 65480 expected below.
    max.m_byMaxLevel = 200;
    w.Call(&ZRScene_Game::onMsgMagicMaxLv, 1703077, max);
    EXPECT_EQ(player->m_config.m_wMaxTrainLevel, 65480);
    // m_byAllLists has not been set yet, so this also relies on a new message starting with zero
    // there.
    EXPECT_EQ(heroJoint->m_config.m_wMaxTrainLevel, 0);
    max.m_byMaxLevel = 12;
    max.m_byAllLists = 1;
    max.m_nList = 5;  // the kind is not used for the hero
    w.Call(&ZRScene_Game::onMsgMagicMaxLv, 1703077, max);
    EXPECT_EQ(heroJoint->m_config.m_wMaxTrainLevel, 12);
    EXPECT_EQ(heroSkill->m_config.m_wMaxTrainLevel, 12);
    // The extra record has the same id and still keeps 0, since the hero's branch visits only the
    // joint and ordinary lists.
    EXPECT_EQ(heroExtra->m_config.m_wMaxTrainLevel, 0);
    EXPECT_EQ(player->m_config.m_wMaxTrainLevel, 65480);
    // The second message carried kind 5. No range message means that the hero's branch never
    // checked it.
    EXPECT_EQ(w.log.count("技能type越界！"), 0u);
}

// Two cases have zero energy, with kinds 2 and 1, to show that clearing depends on the energy and
// not on the kind. The case with 30 must keep the charge.
TEST(GameSceneSkills, PowerUpSetsTheEnergyAndEndsTheJointCast) {
    const struct {
        int32_t kind, energy;
        bool cleared;
    } cases[] = {{2, 0, true}, {1, 30, false}, {1, 0, true}};
    for (const auto& c : cases) {
        SkillsWorld w;
        // Both start from nonzero values, so clearing them and leaving them alone give different
        // results.
        g_bJointCharging = 1;
        g_nJointChargeStart = 999;
        CMSG_MS_HEROPOWERUP power;
        power.m_nValue1 = c.kind;
        power.m_nValue2 = c.energy;
        power.m_nValue3 = 100;
        // The flag must start at 0, or the check after the call would prove nothing.
        ASSERT_EQ(w.protection->m_player.m_bHeroAttrDirty, 0);
        w.Call(&ZRScene_Game::onMsgHeroPowerUp, 1703218, power);
        EXPECT_EQ(w.protection->m_player.m_bHeroAttrDirty, 1);  // the hero panel redraws
        EXPECT_EQ(g_nHeroEnergyKind, c.kind);
        EXPECT_EQ(g_nHeroEnergy, c.energy);
        EXPECT_EQ(g_nHeroEnergyMax, 100);
        EXPECT_EQ(g_bJointCharging, c.cleared ? 0 : 1);
        EXPECT_EQ(g_nJointChargeStart, c.cleared ? 0u : 999u);
    }
    // These globals outlive the world object, so they are reset here for whichever test runs next.
    g_bJointCharging = 0;
    g_nJointChargeStart = 0;
}

// Follows one skill through the real action service: loading, finding, deleting, and then loading
// the same body for the hero.
TEST(GameSceneSkills, ListMessagesReachTheActionService) {
    SkillsWorld w;
    // Without a local player the lists must still be filled, so the handlers are tested apart from
    // any actor.
    g_pLocalPlayer = nullptr;
    CMSG_MS_MAGICS list;
    MagicInfo fire;
    fire.m_config.m_wMagicId = 1;
    list.m_vecMagics = {fire};
    w.Call(&ZRScene_Game::onMsgSendMyMagic, 1703028, list);
    ASSERT_EQ(g_PlayerSkillLists.skills.size(), 1u);
    // The record has to be in the list and also be known to the skill service, which is where the
    // level messages look for the player's skills.
    EXPECT_NE(w.Skill().FindSkill(1), nullptr);
    CMSG_MS_DELMAGIC del;
    del.m_wSkillId = 1;
    w.Call(&ZRScene_Game::onMsgDelMagic, 1703029, del);
    EXPECT_TRUE(g_PlayerSkillLists.skills.empty());
    // The player's list was emptied just before, so the single record counted next comes from this
    // message and went to the hero's list.
    w.Call(&ZRScene_Game::onMsgHeroMyMagics, 1703200, list);
    EXPECT_EQ(g_HeroSkillLists.skills.size(), 1u);
}

// Walks one box through its replies in order: contents, chosen cell, refused close and accepted
// close. Each step relies on the state left by the one before.
TEST(GameSceneBox, OpenSpinAndClose) {
    SkillsWorld w;
    // The state is set directly to stand for a box already chosen, from which the reply leads to
    // opened.
    w.Box().m_nState = ZRBox::kChosen;
    CMSG_MS_OPENBOX open;
    // A cell takes 53 bytes and its icon is at offset 41, so this is byte 200 and shows up as the
    // icon of cell 3.
    open.m_abyContents[3 * 53 + 41] = 7;
    open.m_byFlag = 9;
    w.Call(&ZRScene_Game::OnOpenBox, 1703220, open);
    EXPECT_EQ(w.Box().m_nState, ZRBox::kOpened);
    EXPECT_EQ(w.Box().m_nCurIndex, 8);
    EXPECT_EQ(w.Box().GetCell(3).icon, 7);
    // The flag from the message lies at 476, which is 8 * 53 + 52, the last byte of the ninth
    // cell.
    EXPECT_EQ(w.Box().m_cells[476], 9);
    EXPECT_EQ(w.boxHost.windows, (std::vector<std::string>{"宝箱 1"}));
    EXPECT_EQ(w.boxHost.rare, (std::vector<bool>{true}));

    CMSG_MS_SELETEBOXFLASH flash;
    flash.m_nIndex = 3;
    w.Call(&ZRScene_Game::OnSeleteBoxFlash, 1703222, flash);
    EXPECT_EQ(w.Box().m_nResultIndex, 3);

    CMSG_MS_CLOSEBOX close;
    // Zero means the close was refused: the notice appears and the box stays opened, so it can be
    // closed again later.
    close.m_byValue = 0;
    w.Call(&ZRScene_Game::OnCloseBox, 1703223, close);
    ASSERT_EQ(w.skills->chat.size(), 1u);
    EXPECT_EQ(w.skills->chat[0].text, "至少需要预留六个空位");
    EXPECT_EQ(w.skills->chat[0].colour2, 0xFF0000FFu);
    EXPECT_EQ(w.Box().m_nState, ZRBox::kOpened);
    // One closes the box. Both indices return to -1, so neither the current cell nor the result 3
    // is carried into the next box.
    close.m_byValue = 1;
    w.Call(&ZRScene_Game::OnCloseBox, 1703223, close);
    EXPECT_EQ(w.Box().m_nState, ZRBox::kIdle);
    EXPECT_EQ(w.Box().m_nCurIndex, -1);
    EXPECT_EQ(w.Box().m_nResultIndex, -1);
    EXPECT_EQ(w.boxHost.windows.back(), "宝箱 0");
}

// While the opening effect is running, the reply must not move the state on or show the rare box.
TEST(GameSceneBox, OpenWhileTheOpeningEffectRunsKeepsState2) {
    SkillsWorld w;
    w.Box().m_nState = ZRBox::kOpening;
    CMSG_MS_OPENBOX open;
    w.Call(&ZRScene_Game::OnOpenBox, 1703220, open);
    EXPECT_EQ(w.Box().m_nState, ZRBox::kOpening);
    EXPECT_TRUE(w.boxHost.rare.empty());
}

// Codes 2 and 3 each have their own notice and 5 has none, but all three end in the idle state
// with the window hidden.
TEST(GameSceneBox, FailureCodesAndEnd) {
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {{2, "宝箱与钥匙类型不匹配"}, {3, "至少需要预留六个空位"}, {5, nullptr}};
    for (const auto& c : cases) {
        SkillsWorld w;
        // The state and the index start away from their idle values, so the checks below can see
        // the reset.
        w.Box().m_nState = ZRBox::kSpinning;
        w.Box().m_nCurIndex = 4;
        CMSG_MS_UNIVERSAL fail;
        fail.m_vecI32 = {c.code};
        // No item request is open in this world, so the id matches nothing and no item notice may
        // appear.
        fail.m_vecU64b = {77};
        w.Call(&ZRScene_Game::OnOpenBoxFail, 1703221, fail);
        if (c.text != nullptr) {
            ASSERT_EQ(w.skills->chat.size(), 1u);
            EXPECT_EQ(w.skills->chat[0].text, c.text);
        } else {
            EXPECT_TRUE(w.skills->chat.empty());
        }
        EXPECT_EQ(w.Box().m_nState, ZRBox::kIdle);
        EXPECT_EQ(w.Box().m_nCurIndex, -1);
        EXPECT_EQ(w.boxHost.windows, (std::vector<std::string>{"宝箱 0"}));
        EXPECT_TRUE(w.scene->m_ShowMsgs.empty());  // no prize
    }
}

// The end of an opening returns the chosen box to the bag with the notice
// "<name>被发现" (type 1, white on black, 3000 ms); the key of a request still
// open then gets its own notice and its request ends. An item without a named
// template shows nothing and stays.
TEST(GameSceneBox, TheEndReturnsTheBoxWithANotice) {
    ItemTemplateStore& table = ItemTemplates();
    // The template store is shared by the whole program, so the test fills it here and empties it
    // again at the end.
    table.Records().resize(2);
    table.Records()[0].m_nId = 1;
    table.Records()[0].m_strName = table.Records()[0].m_strShowName = "宝箱";
    table.Records()[1].m_nId = 2;
    table.Records()[1].m_strName = table.Records()[1].m_strShowName = "钥匙";
    // The records were edited directly, so the store is rebuilt before items look up their names.
    table.Rebuild();
    {
        SkillsWorld w;
        ZRBag& bag = w.protection->m_bag;
        bag.SetNum(6, 40, 20);
        CGameItem boxItem(1);
        boxItem.m_data.m_nGuid = 31;
        boxItem.m_data.m_nCount = 1;
        // The box remembers slot 6, and the test later expects it back in that slot.
        boxItem.m_bySlot = 6;
        w.Box().ChooseBox(boxItem);
        w.Box().m_nState = ZRBox::kOpened;
        tagItemRequest request;
        request.m_item = CGameItem(2);
        request.m_item.m_data.m_nGuid = 77;
        request.m_item.m_data.m_nCount = 1;
        request.m_nAskedSlot = -1;
        // The request is for item 77, the id sent in the end message below. Without it there would
        // be one notice, not two.
        ASSERT_TRUE(w.protection->m_item.BeginItemRequest(request, 0));
        CMSG_MS_UNIVERSAL end;
        end.m_vecU64b = {77};
        w.Call(&ZRScene_Game::OnOpenBoxFail, 1703221, end);
        ASSERT_EQ(w.scene->m_ShowMsgs.size(), 2u);
        // The order matters: the box is announced first and the key second.
        const std::string names[] = {"宝箱被发现", "钥匙被发现"};
        size_t i = 0;
        for (const ShowMsgEntry& entry : w.scene->m_ShowMsgs) {
            SCOPED_TRACE(i);
            EXPECT_EQ(entry.type, 1);
            EXPECT_EQ(entry.text, BuildRichTextFromMarkup(names[i++], false));
            EXPECT_EQ(entry.colour, 0xFFFFFFFFu);
            EXPECT_EQ(entry.colour2, 0xFF000000u);
            EXPECT_EQ(entry.timeMs, 3000u);
        }
        const CGameItem* back = bag.FindItemById(31);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_bySlot, 6);
        // The box service must have let go of the item once it is in the bag, or it would exist in
        // both places.
        EXPECT_TRUE(w.Box().m_boxItem.IsEmpty());
        EXPECT_EQ(w.protection->m_item.FindItemRequest(77, 0), nullptr);
        EXPECT_EQ(w.Box().m_nState, ZRBox::kIdle);
        EXPECT_EQ(w.boxHost.windows, (std::vector<std::string>{"宝箱 0"}));
    }
    {
        SkillsWorld w;
        CGameItem unnamed(9);  // no such template
        // Template 9 is not among the two records, so this item has no name to show. The end
        // message is empty as well, which leaves no key to announce.
        unnamed.m_data.m_nGuid = 32;
        w.Box().ChooseBox(unnamed);
        CMSG_MS_UNIVERSAL end;
        w.Call(&ZRScene_Game::OnOpenBoxFail, 1703221, end);
        EXPECT_TRUE(w.scene->m_ShowMsgs.empty());
        EXPECT_EQ(w.Box().m_nState, ZRBox::kIdle);
    }
    // Clearing the records alone is not enough; the rebuild brings the store's lookup in line with
    // the empty table.
    table.Records().clear();
    table.Rebuild();
}

// The same spell body is sent to nobody, to a human and to a monster. The magic records tell the
// paths apart: only the human's spell adds one.
TEST(GameSceneSkills, SpellOfAHumanReachesItRewrittenAndAMonsterGetsACopy) {
    SkillsWorld w;
    w.scene->ProcessActorMsg(*Move(1702010, 7201, 10, 10, 0));
    w.scene->ProcessActorMsg(*Move(1702010, 7202, 12, 10, 1));
    ZRActorObject* human = w.scene->FindActorById(7201);
    ZRActorObject* monster = w.scene->FindActorById(7202);
    ASSERT_NE(human, nullptr);
    ASSERT_NE(monster, nullptr);
    // Whatever the move messages queued is removed, so a count of 1 later can only be the spell.
    human->m_MsgQueue.clear();
    monster->m_MsgQueue.clear();
    // The program's world adapter answers the action service from the scene.
    worldtest::FakeHost world;
    world.byId[7201] = human;
    world.byId[7202] = monster;
    CMSG_MS_SPELL spell;
    spell.m_nTargetX = 14;
    spell.m_nTargetY = 10;
    spell.m_nValue1 = 5;
    spell.m_nMagicId = 3;  // the server's key, replaced by the client's own
    w.status.frameTime = 5000;
    w.Call(&ZRScene_Game::OnSpell, 1702016, spell);  // object id 0: nobody
    EXPECT_EQ(w.protocol.m_MagicRecords.GetCount(), 0u);
    auto forHuman = Message(1702016, 7201, &spell);
    // Called directly because Call always sends object id 0, and here the message must name the
    // caster.
    w.scene->OnSpell(*forHuman, w.status);
    ASSERT_EQ(human->GetQueuedCount(), 1u);
    EXPECT_EQ(w.protocol.m_MagicRecords.GetCount(), 1u);
    EXPECT_TRUE(w.protocol.m_MagicRecords.HasRecordOfCaster(7201));
    auto forMonster = Message(1702016, 7202, &spell);
    w.scene->OnSpell(*forMonster, w.status);
    ASSERT_EQ(monster->GetQueuedCount(), 1u);
    // The count is still 1 from the human's spell: the monster received its message without a new
    // record.
    EXPECT_EQ(w.protocol.m_MagicRecords.GetCount(), 1u);
    // The other calls bypass the id lookup, so this checks separately that the scene has a handler
    // bound for the spell id.
    EXPECT_TRUE(ZRScene_Game::IsBoundHere(1702016));
}
