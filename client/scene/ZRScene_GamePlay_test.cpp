// The game scene's play handlers on the game fixture: hints, chat lines and
// their refusals, attack modes, names, statistics and notices, hits taken,
// deaths, spell failures, visibility, the hero and the server's kick.
#include <gtest/gtest.h>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRColor.h"
#include "core/ZRText.h"
#include "engine/CCGeometry.h"
#include "engine/CCAutoreleasePool.h"
#include "engine/CCNode.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "gui/MainScreenTestSupport.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "testing/LogCapture.h"
#include "ui/ZRBlock.h"
#include "fairygui/UIConfig.h"
#include "logic/ZRGlobalItems.h"
#include "messages/MessageIdConstants.h"
#include "messages/MessageIds.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "play/ZRProtection.h"
#include "messages/MsgSkill.h"
#include "messages/MsgUI.h"
#include "play/ZRSkillLists.h"
#include "scene/GameSceneTestSupport.h"
#include "settings/ZRSettings.h"
#include "logic/ZRPlayer.h"
#include "logic/ZRRedPoint.h"
#include "ui/ZRMarkup.h"
#include "world/ZRATMonster.h"

using namespace gametest;

namespace {

// Spawn uses this race unless told otherwise, and an actor made with it casts to ZRATMonster.
// Cases that need a human actor pass race 0 instead, which casts to ZRATHuman_Player.
constexpr uint16_t kMonsterRace = 80;

// One call of AddChatLine as the scene made it, in call order. The item list of the call is left
// out, so cases can compare colours, mask, text and name but not attached items.
struct ChatRecord {
    uint32_t colour;
    uint32_t colour2;
    bool mask;
    std::string text;
    std::string name;
};

// Replaces the scene's outputs with ones a case can read: chat lines go into a vector, and notices
// get a plain node instead of a drawn label. The fixed 800 by 600 view makes positions computable,
// as in the hint case, where y is 600 - 150 + 6 = 456.
struct PlayScene : CountingScene {
    std::vector<ChatRecord> chat;
    cocos2d::Size ShowMsgViewSize() const override { return cocos2d::Size(800, 600); }
    // Node::create returns an autoreleased node, so it is added to the scene at once. The scene's
    // reference then keeps it alive when the pool is cleared, and the caller gets a pointer it
    // does not own.
    cocos2d::Node* CreateShowMsgLabel(int32_t) override {
        cocos2d::Node* node = cocos2d::Node::create();
        addChild(node);
        return node;
    }
    void AddChatLine(uint32_t colour, uint32_t colour2, bool mask, const std::vector<CGameItem>*,
                     const std::string& text, const std::string& name) override {
        chat.push_back({colour, colour2, mask, text, name});
    }
};

// The fixture with a recording scene and its own settings and protection services. A fresh one is
// built for nearly every table row, so notices, chat lines and flags of one row cannot leak into
// the next.
struct PlayWorld : GameWorld {
    PlayScene* play = nullptr;
    ZRSettings settings;
    // Taken from the global before the constructor body replaces it, so the destructor can put
    // back whatever was there.
    ZRProtection* previousProtection = g_pProtection;
    std::unique_ptr<ZRProtection> protection = std::make_unique<ZRProtection>();
    tagMsgStatus status;
    // Swaps the base fixture's scene for a PlayScene. The engine's pointer is cleared before the
    // old scene is released, so it does not point at a freed scene while the new one is built, and
    // both the fixture and the engine end up with the same new scene.
    PlayWorld() {
        engine->m_pGameScene = nullptr;
        scene->release();
        play = new PlayScene();
        scene = play;
        scene->m_nCurTime = scene->NowMs();
        engine->m_pGameScene = scene;
        engine->m_pSettings = &settings;
        g_pProtection = protection.get();
        // Every switch that the handlers under test consult starts off. A case then turns on just
        // the one it is about, and a case that wants an option off, like the last part of the
        // spell failure test, needs no setup.
        for (const char* name : {"LUA-拒绝公聊", "LUA-拒绝喊话", "LUA-拒绝行会聊天", "LUA-拒绝私聊", "CXX-基础-经验过滤",
                                 "CXX-技能-释放失败提示", "CXX-基础-显示飘血", "CXX-基础-稳如泰山", "CXX-技能-被攻击开盾"})
            values.SetBool(name, false);
        values.SetInt("CXX-基础-经验过滤-最小值", 0);
        // This is a library global that chat handling can change. Setting it here and again in the
        // destructor gives each case a known start, so a check for true really shows that the
        // handler restored it.
        fairygui::defaultLinkUnderline = true;
        // Set once from the scene's clock. Cases that move m_nCurTime later do not change it, so
        // the status passed to handlers keeps the time of construction.
        status.frameTime = int32_t(scene->m_nCurTime);
    }
    // Runs while the members still exist, so the engine and the global let go of the settings and
    // the protection object before these are destroyed. An open message box is closed first, so
    // that the next case finds none.
    ~PlayWorld() {
        UIMessageBoxWnd::CloseCurrent();
        engine->m_pSettings = nullptr;
        g_pProtection = previousProtection;
        fairygui::defaultLinkUnderline = true;
    }
    // Logs the local player on through the normal actor message path at cell 10,10 and returns the
    // global the scene then holds. Until a case calls this, handlers run with no local player,
    // which some cases rely on.
    ZRActorObject* Player(uint64_t id = 1) {
        scene->ProcessActorMsg(*Logon(id, 10, 10));
        return g_pLocalPlayer;
    }
    // A turn message for an id the scene does not know brings the actor onto the map at 12,12. The
    // result comes from a lookup, so it is null if the actor was not created.
    ZRActorObject* Spawn(uint64_t id, uint16_t race = kMonsterRace) {
        scene->ProcessActorMsg(*Move(MSG_MS2C_ACT_TURN, id, 12, 12, race));
        return scene->FindActorById(id);
    }
    // Calls one handler directly, past the scene's dispatch, so the caller must pair the handler
    // with the right message id. The object id names the actor concerned, and a null body is used
    // for messages that carry none. The message lives until the call returns.
    template <typename Handler>
    void Call(Handler handler, int32_t id, uint64_t objectId, const CMsgBody* body) {
        auto message = Message(id, objectId, body);
        (scene->*handler)(*message, status);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const ShowMsgEntry& entry : scene->m_ShowMsgs) out.push_back(entry.text);
        return out;
    }
};

// A bare main screen for the time of a case: the instance the scene asks for.
struct MainScreenHandle {
    // Created with one reference, which the destructor gives back. Copying is deleted because two
    // handles on the same module would release it twice.
    UIMainModule* main = new UIMainModule();
    MainScreenHandle() = default;
    MainScreenHandle(const MainScreenHandle&) = delete;
    MainScreenHandle& operator=(const MainScreenHandle&) = delete;
    ~MainScreenHandle() { main->release(); }
};

// A notice's text as the scene stores it (rich text markup).
std::string Rich(const std::string& text) { return BuildRichTextFromMarkup(text, false); }

// Builds a chat message from UTF-8 literals, turning sender and text into GBK as the message
// carries them. The colours are fixed at 5 and 6, so a handler that picks other colours can be
// told apart from one that passes these on.
CMSG_MS_CHAT ChatBody(uint8_t channel, const std::string& sender, const std::string& text, uint8_t kind = 0) {
    CMSG_MS_CHAT chat;
    chat.m_byChannel = channel;
    chat.m_byKind = kind;
    chat.m_byTextColor = 5;
    chat.m_byBackColor = 6;
    chat.m_strSender = Utf8ToGbk(sender);
    chat.m_strText = Utf8ToGbk(text);
    return chat;
}

}  // namespace

TEST(GameScenePlay, HintKindsPickTypeTimeAndPlace) {
    const struct {
        uint8_t kind;
        int32_t type;  // -1: nothing shown
        uint32_t time;
    } cases[] = {{0, 6, 5000}, {1, 5, 5000}, {2, 3, 150000}, {4, 9, 5000}, {6, 4, 150000}, {7, 0, 3000},
                 {8, 8, 5000}, {9, 1, 5000},  {10, 2, 5000},  {3, -1, 0},   {5, -1, 0},   {11, -1, 0}};
    // With the time byte at 5, most kinds shown last 5 x 1000 = 5000 ms. Kinds 2 and 6 last 150000
    // ms, which is 5 x 30000, and kind 7 gives 3000 ms for the same byte. Kinds 3, 5 and 11 show
    // nothing.
    for (const auto& c : cases) {
        PlayWorld w;
        w.scene->m_Pointer.m_fMouseX = 100;
        w.scene->m_Pointer.m_fMouseY = 150;
        CMSG_MS_HINT hint;
        hint.m_byKind = c.kind;
        hint.m_strText = Utf8ToGbk("提示");
        hint.m_byTime = 5;
        hint.m_byTextColor = 7;
        hint.m_nXOffset = 4;
        hint.m_nYOffset = 6;
        w.Call(&ZRScene_Game::OnHint, 1703001, 0, &hint);
        if (c.type < 0) {
            EXPECT_TRUE(w.scene->m_ShowMsgs.empty()) << int(c.kind);
            continue;
        }
        ASSERT_EQ(w.scene->m_ShowMsgs.size(), 1u) << int(c.kind);
        const ShowMsgEntry& entry = w.scene->m_ShowMsgs.front();
        EXPECT_EQ(entry.type, c.type) << int(c.kind);
        EXPECT_EQ(entry.timeMs, c.time) << int(c.kind);
        // This kind is placed at the pointer. x is 100 + 4 = 104. The pointer's y counts from the
        // other edge of the view, so it is taken from the height before the offset is added: 600 -
        // 150 + 6 = 456.
        if (c.kind == 10) {
            EXPECT_FLOAT_EQ(entry.x, 104.0f);
            EXPECT_EQ(entry.y, 600 - 150 + 6);
            EXPECT_EQ(entry.fontSize, 12);
        }
    }
    PlayWorld w;
    // Kind 1 is shown in the table above, so here it is the empty text alone that keeps the notice
    // away.
    CMSG_MS_HINT empty;
    empty.m_byKind = 1;
    w.Call(&ZRScene_Game::OnHint, 1703001, 0, &empty);
    EXPECT_TRUE(w.scene->m_ShowMsgs.empty());
}

TEST(GameScenePlay, ChatStylePrefixAndMarkupFlagRestored) {
    for (const char* digit : {"3", "0"}) {
        PlayWorld w;
        // The literal is the digit, three backslashes and the word. The handler must take off the
        // digit and the backslashes together. With an empty sender no "name:" is put in front
        // either, so just "word" remains.
        CMSG_MS_CHAT chat = ChatBody(1, "", std::string(digit) + "\\\\\\word");
        w.Call(&ZRScene_Game::OnChat, 1703002, 77, &chat);
        ASSERT_EQ(w.play->chat.size(), 1u) << digit;
        EXPECT_EQ(w.play->chat[0].text, "word");
        // The background comes from palette entry 57, not from the 6 that ChatBody puts into the
        // message. The chat line takes its colour as one number with alpha in the top byte, then
        // red, green and blue.
        const cocos2d::Color4B back = ZRColor::PaletteToColor4B(57);
        EXPECT_EQ(w.play->chat[0].colour2,
                  uint32_t(back.a) << 24 | uint32_t(back.r) << 16 | uint32_t(back.g) << 8 | uint32_t(back.b));
        // The style applies to one line. If the style value or the underline flag stayed changed
        // after the call, the next chat line would be drawn in the style of this one.
        EXPECT_EQ(w.scene->m_nChatLineStyle, 0);
        EXPECT_TRUE(fairygui::defaultLinkUnderline) << digit;
    }
}

TEST(GameScenePlay, ChatChannelsRefusalsAndBlacklist) {
    // Of the channels here, 1 puts "sender:" before the text while 0, 2, 4 and 7 show the text
    // alone. Each refusal switch is tried on its own channel, next to a row for the same channel
    // without it. Channel 9 shows nothing even with no refusal set.
    const struct {
        uint8_t channel;
        const char* refusal;  // set to true: nothing shown
        const char* shown;    // null: nothing
    } cases[] = {
        {0, nullptr, "hello"}, {7, nullptr, "hello"}, {1, nullptr, "甲:hello"}, {1, "LUA-拒绝公聊", nullptr},
        {2, nullptr, "hello"}, {2, "LUA-拒绝喊话", nullptr}, {4, "LUA-拒绝行会聊天", nullptr}, {9, nullptr, nullptr},
        {4, nullptr, "hello"},
    };
    for (const auto& c : cases) {
        PlayWorld w;
        if (c.refusal != nullptr) w.values.SetBool(c.refusal, true);
        CMSG_MS_CHAT chat = ChatBody(c.channel, "甲", "hello");
        w.Call(&ZRScene_Game::OnChat, 1703002, 77, &chat);
        if (c.shown == nullptr) {
            EXPECT_TRUE(w.play->chat.empty()) << int(c.channel);
        } else {
            ASSERT_EQ(w.play->chat.size(), 1u) << int(c.channel);
            EXPECT_EQ(w.play->chat[0].text, c.shown) << int(c.channel);
        }
        // Guild lines shown on the board also join the guild's own chat.
        const bool guild = c.channel == 4 && c.shown != nullptr;
        // The guild's list receives the bare text, and the counter under TEMP-行会聊天长度 follows its
        // length. A guild line refused by its switch must reach neither the board nor this list.
        EXPECT_EQ(w.protection->m_guild.m_vecChatLines, guild ? std::vector<std::string>{"hello"}
                                                               : std::vector<std::string>{})
            << int(c.channel);
        if (guild) EXPECT_EQ(w.values.GetInt("TEMP-行会聊天长度"), 1);
    }
    PlayWorld w;
    // The entry holds the name in GBK, the same form in which the message carries its sender, and
    // its type must be kBlack. The private chat case uses the same list with a friend entry.
    RelationEntry blackEntry;
    blackEntry.m_strName = Utf8ToGbk("坏人");
    blackEntry.m_nType = ZRRelation::kBlack;
    w.protection->m_relation.m_entries.push_back(blackEntry);
    CMSG_MS_CHAT chat = ChatBody(0, "坏人", "hello");
    w.Call(&ZRScene_Game::OnChat, 1703002, 0, &chat);
    EXPECT_TRUE(w.play->chat.empty());
    // A listed name with a byte that does not decode is matched as received.
    RelationEntry odd;
    odd.m_strName = Utf8ToGbk("坏") + "\xff";
    odd.m_nType = ZRRelation::kBlack;
    w.protection->m_relation.m_entries.push_back(odd);
    chat = ChatBody(0, "x", "hello");
    // Set directly instead of through ChatBody, whose conversion from UTF-8 would not pass the
    // stray byte on unchanged. The comparison has to see exactly the bytes in the list.
    chat.m_strSender = odd.m_strName;
    w.Call(&ZRScene_Game::OnChat, 1703002, 0, &chat);
    EXPECT_TRUE(w.play->chat.empty());
    // This sender is not listed, so the line passes while both entries are still in place. The
    // count of one also shows that neither of the two earlier messages left a line.
    chat = ChatBody(0, "乙", "hello", 6);
    w.Call(&ZRScene_Game::OnChat, 1703002, 0, &chat);
    ASSERT_EQ(w.play->chat.size(), 1u);
    EXPECT_TRUE(w.play->chat[0].mask);  // sub-kind 6 is masked after all
}

// The script's refuse-system switch of the main screen drops the system
// channel (7 is handled as 0), nothing else.
TEST(GameScenePlay, RefuseSystemDropsOnlyTheSystemChannel) {
    for (uint8_t channel : {uint8_t(0), uint8_t(7), uint8_t(1)}) {
        PlayWorld w;
        auto* module = new UIMainModule();
        module->m_byRefuseSystem = 1;
        // The scene's own pointer is kept and put back before the module is released, so the scene
        // does not hold a freed module when the world is torn down.
        UIMainModule* previous = w.scene->m_pUIMainModule;
        w.scene->m_pUIMainModule = module;
        CMSG_MS_CHAT chat = ChatBody(channel, "甲", "hello");
        w.Call(&ZRScene_Game::OnChat, 1703002, 77, &chat);
        // The same message is sent twice, first with the switch on and then off. Channel 1 counts
        // 1 and then 2 lines, while channels 0 and 7 count 0 and then 1. The second count shows
        // that it was the switch that held the system line back.
        EXPECT_EQ(w.play->chat.size(), channel == 1 ? 1u : 0u) << int(channel);
        module->m_byRefuseSystem = 0;
        w.Call(&ZRScene_Game::OnChat, 1703002, 77, &chat);
        EXPECT_EQ(w.play->chat.size(), channel == 1 ? 2u : 1u) << int(channel);
        w.scene->m_pUIMainModule = previous;
        module->release();
    }
}

TEST(GameScenePlay, PublicChatBubbleOnlyForActorsOnTheMap) {
    PlayWorld w;
    w.Player();
    // Race 0 makes the speaker a human, with the id that the first message names. The second
    // message names id 99, which no actor has, so the handler has to cope with a failed lookup and
    // still write its line.
    ZRActorObject* speaker = w.Spawn(5, 0);
    ASSERT_NE(speaker, nullptr);
    CMSG_MS_CHAT chat = ChatBody(1, "演示玩家", "你好");
    w.Call(&ZRScene_Game::OnChat, 1703002, 5, &chat);
    w.Call(&ZRScene_Game::OnChat, 1703002, 99, &chat);  // not on the map: no bubble, still a line
    EXPECT_EQ(w.play->chat.size(), 2u);
}

TEST(GameScenePlay, PrivateChatFromOthersOnlyWithHistory) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    // Actor names are held in UTF-8 while the message carries GBK, so the handler can recognise
    // the player's own message only after converting the sender. That message leaves no line.
    player->m_strName = "我";
    CMSG_MS_CHAT own = ChatBody(6, "我", "自言自语");
    w.Call(&ZRScene_Game::OnChat, 1703002, 0, &own);
    EXPECT_TRUE(w.play->chat.empty());
    RelationEntry friendEntry;
    friendEntry.m_strName = Utf8ToGbk("朋友");
    friendEntry.m_nType = ZRRelation::kFriend;
    w.protection->m_relation.m_entries.push_back(friendEntry);
    CMSG_MS_CHAT friendly = ChatBody(6, "朋友", "在吗");
    w.Call(&ZRScene_Game::OnChat, 1703002, 0, &friendly);
    ASSERT_EQ(w.play->chat.size(), 1u);
    EXPECT_EQ(w.play->chat[0].text, "朋友 => 在吗");
    EXPECT_EQ(w.play->chat[0].colour, 0xFFFFFFFFu);
    ASSERT_EQ(w.protection->m_chatService.SecretLines().size(), 1u);
    const std::string& line = w.protection->m_chatService.SecretLines()[0];
    // The stored line starts with the time of day, which differs from run to run. "[00:00:00]" is
    // 10 characters, so the case checks the total length and two fixed marks, and compares the
    // text itself from index 10 on.
    ASSERT_EQ(line.size(), std::string("[00:00:00] 朋友 => 在吗").size());
    EXPECT_EQ(line[0], '[');
    EXPECT_EQ(line[3], ':');
    EXPECT_EQ(line.substr(10), " 朋友 => 在吗");
}

TEST(GameScenePlay, AttackModeNamesKeepTheLastKnown) {
    PlayWorld w;
    // The name is a global that outlives a case. It has to be emptied here, or an earlier case
    // could decide what the first unknown value leaves behind.
    g_pszAttackModeName.clear();
    CMSG_MS_ATTACKMODE mode;
    mode.m_nValue = 9;
    w.Call(&ZRScene_Game::OnAttackMode, 1703045, 0, &mode);
    EXPECT_EQ(g_pszAttackModeName, "");
    // Values 0 to 7 all have a name. The 9 used around this line lies outside that range, so it
    // has none.
    for (int32_t value = 0; value < 8; ++value) EXPECT_NE(AttackModeName(value), nullptr);
    mode.m_nValue = 3;
    w.Call(&ZRScene_Game::OnAttackMode, 1703045, 0, &mode);
    mode.m_nValue = 9;
    w.Call(&ZRScene_Game::OnAttackMode, 1703045, 0, &mode);
    EXPECT_EQ(g_pszAttackModeName, "师徒攻击");
    // The number and the name part here: the unknown 9 is stored as the mode, while the text stays
    // that of mode 3. Code that needs the current mode must read the number and not the name.
    EXPECT_EQ(g_nAttackMode, 9);
}

TEST(GameScenePlay, NamesSwapAtTheBackslashThenLoseTrailingDigits) {
    // The swap comes first and the digits go second. "左边7\右边" becomes "右边\左边7" and then loses the
    // 7. "左边\右边34" becomes "右边34\左边", where the digits are no longer at the end and stay. In the
    // other order the results would differ.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"骷髅12", "骷髅"}, {"左边7\\右边", "右边\\左边"}, {"左边\\右边34", "右边34\\左边"}, {"无", "无"}};
    for (const auto& c : cases) EXPECT_EQ(NameInfoName(c.in), c.out) << c.in;
    // A byte that cannot be decoded becomes the Unicode replacement character U+FFFD, whose UTF-8
    // form is EF BF BD. The result is therefore valid UTF-8 even for broken server text.
    EXPECT_EQ(ServerTextUtf8(std::string("\xff")), "\xEF\xBF\xBD");

    PlayWorld w;
    ZRActorObject* player = w.Player();
    ZRActorObject* monster = w.Spawn(40);
    ASSERT_NE(monster, nullptr);
    player->m_strName = "主人";
    CMSG_MS_MOVEOBJ_NAMEINFO info;
    info.m_strName = Utf8ToGbk("宝宝9");
    info.m_strText2 = Utf8ToGbk("主人");
    // The level is the low 16 bits of this value: 0x10005 & 0xFFFF = 5. The bit above them must
    // not end up in the level.
    info.m_nValue4 = 0x10005;
    info.m_nValue14 = 250;
    w.Call(&ZRScene_Game::OnMoveObjNameInfo, 1703004, 40, &info);
    auto* pet = dynamic_cast<ZRATMonster*>(monster);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->m_strName, "宝宝");
    // The full name as received is kept beside the shortened one, with its digit.
    EXPECT_EQ(pet->m_strExtraName, "宝宝9");
    EXPECT_EQ(pet->m_strOwnerName, "主人");
    EXPECT_EQ(pet->m_nColorCyclePeriod, 250);
    EXPECT_EQ(pet->m_Ability.m_nLevel, 5);
    auto* owner = dynamic_cast<ZRATHuman_Player*>(player);
    // The same message again must not list the pet a second time. The server may repeat name
    // information, and a double entry would make one creature count as two pets.
    w.Call(&ZRScene_Game::OnMoveObjNameInfo, 1703004, 40, &info);
    EXPECT_EQ(owner->m_Pets.size(), 1u);
    // Without an owner a creature is nobody's, also while the player has no name yet.
    owner->m_Pets.clear();
    player->m_strName.clear();
    info.m_strText2.clear();
    w.Call(&ZRScene_Game::OnMoveObjNameInfo, 1703004, 40, &info);
    EXPECT_TRUE(owner->m_Pets.empty());
}

TEST(GameScenePlay, TheServersOwnerTextClaimsTheMonster) {
    // 1703081 names the player that claims the monster: its owner name, which
    // automatic hunting compares, is that text in UTF-8.
    PlayWorld w;
    w.Player();
    ZRActorObject* monster = w.Spawn(41);
    ASSERT_NE(monster, nullptr);
    CMSG_MS_OUTPUTINFORMATION info;
    info.m_strText = Utf8ToGbk("甲");
    w.Call(&ZRScene_Game::onMsgOutputInformation, 1703081, 41, &info);
    EXPECT_EQ(monster->GetOwnerName(), "甲");
    info.m_strText = Utf8ToGbk("乙");
    w.Call(&ZRScene_Game::onMsgOutputInformation, 1703081, 99, &info);  // no such actor: nothing changes
    EXPECT_EQ(monster->GetOwnerName(), "甲");
}

TEST(GameScenePlay, PlayerNameInfoFillsTheLabelFieldsAndAMessageOfOnlyTheNameResetsThem) {
    PlayWorld w;
    w.Player();
    auto* other = dynamic_cast<ZRATHuman_Player*>(w.Spawn(50, 0));
    ASSERT_NE(other, nullptr);
    CMSG_MS_PLAYER_NAMEINFO info;
    info.m_strName = Utf8ToGbk("甲");
    info.m_strText2 = Utf8ToGbk("行会");
    info.m_strText3 = Utf8ToGbk("值\\一\\二\\");
    info.m_strText4 = Utf8ToGbk("配偶");
    info.m_strText5 = Utf8ToGbk("师父");
    info.m_strText6 = Utf8ToGbk("沙城");
    info.m_strText7 = Utf8ToGbk("顶");
    info.m_byValue1 = 2, info.m_nValue2 = -3, info.m_byValue3 = 1, info.m_nValue4 = 2, info.m_byValue5 = 7;
    // 0x1FFFB has more than 16 bits. Its low half is 0xFFFB = 65535 - 4 = 65531, and read as a
    // signed 16-bit number that is 65531 - 65536 = -5, the value expected in the look record
    // below.
    info.m_nValue6 = 0x1FFFB, info.m_nValue8 = 8, info.m_nValue9 = 9, info.m_byValue10 = 1, info.m_nValue12 = 12;
    info.m_nValue13 = 13, info.m_byValue14 = 14, info.m_byValue15 = 15, info.m_byValue16 = 1, info.m_byValue17 = 1;
    w.Call(&ZRScene_Game::OnPlayerNameInfo, 1703005, 50, &info);
    EXPECT_EQ(other->m_strName, "甲");
    EXPECT_EQ(other->m_strGuildName, "行会");
    EXPECT_EQ(other->m_strGuildExtra, "值");
    // Split as the character service splits rank texts: the pieces after the first rejoined,
    // one trailing backslash taken off.
    EXPECT_EQ(other->m_strExtraLine, "一\\二\\");
    EXPECT_EQ(other->m_strSpouse, "配偶");
    EXPECT_EQ(other->m_strMaster, "师父");
    EXPECT_EQ(other->m_strCastleTitle, "沙城");
    EXPECT_EQ(other->m_strTopText, "顶");
    EXPECT_EQ(other->m_nNameColorMode, 2);
    EXPECT_EQ(int32_t(other->m_nCampId), -3);
    EXPECT_EQ(other->m_bGrayName, 1);
    EXPECT_EQ(other->m_nPkLevel, 2);
    EXPECT_EQ(other->m_nNameColor, 7);
    EXPECT_EQ(other->m_bFlashName, 1);
    EXPECT_EQ(other->m_Feature.m_nValue9, -5);  // the look record's signed 16-bit value, cut to 16 bits
    EXPECT_EQ(other->m_Feature.m_wValue7, 0);   // the rest of the record as it was (a human)
    // The four numbers are kept in the order of the message fields 8, 9, 12 and 13. The values
    // sent equal their field numbers, so a swapped pair would show at once.
    EXPECT_EQ(other->m_NameInfoValues, (std::array<int64_t, 4>{8, 9, 12, 13}));
    EXPECT_EQ(other->m_NameInfoFlags, (std::array<uint8_t, 2>{14, 15}));
    EXPECT_EQ(other->m_bHero, 1);
    EXPECT_EQ(other->m_bIsMaster, 1);
    EXPECT_EQ(other->m_bNameColorDirty, 1);
    EXPECT_FALSE(other->m_strTitle.empty());
    // The title is text built from the other fields. Building it again gives the same result,
    // which shows that the handler made it after the last of these fields was set. Made any
    // earlier, it would still show old values.
    EXPECT_EQ(other->m_strTitle, other->BuildInfoLines());

    // Each message is a full replacement, not a change to what was there. The fields left at their
    // defaults here must clear the guild, rank, castle, flags and values of the message before,
    // and the name colour goes from 7 to 99.
    CMSG_MS_PLAYER_NAMEINFO nameOnly;
    nameOnly.m_strName = Utf8ToGbk("乙");
    w.Call(&ZRScene_Game::OnPlayerNameInfo, 1703005, 50, &nameOnly);
    EXPECT_EQ(other->m_strName, "乙");
    EXPECT_EQ(other->m_strGuildName, "");
    EXPECT_EQ(other->m_strGuildExtra, "");  // an empty rank text resets the rank name too
    EXPECT_EQ(other->m_strExtraLine, "");
    EXPECT_EQ(other->m_strCastleTitle, "");
    EXPECT_EQ(other->m_nPkLevel, 0);
    EXPECT_EQ(other->m_bGrayName, 0);
    EXPECT_EQ(other->m_nNameColor, 99);
    EXPECT_EQ(other->m_NameInfoValues, (std::array<int64_t, 4>{}));
    EXPECT_EQ(other->m_Feature.m_nValue9, 0);
    EXPECT_EQ(other->m_bHero, 0);
    EXPECT_EQ(other->m_strTitle, other->BuildInfoLines());

    // Monsters take no player name information.
    ZRActorObject* monster = w.Spawn(40);
    monster->m_strName = "怪";
    // The complete message from above is used again, so it is the kind of actor that makes the
    // handler leave the name alone, and not a lack of content.
    w.Call(&ZRScene_Game::OnPlayerNameInfo, 1703005, 40, &info);
    EXPECT_EQ(monster->m_strName, "怪");
}

TEST(GameScenePlay, MoneyLinesInCurrencyOrderWithOneNoticeEach) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    // The three currencies cover the three outcomes. The first goes from 100 to 130, a gain of 30.
    // The second goes from 50 to 20, a loss of 30, written as a positive number. The third stays
    // at 7 and gives no notice.
    player->m_Currencies[1] = 100;
    player->m_Currencies[2] = 50;
    player->m_Currencies[3] = 7;
    CMSG_MS_MONEYCHANGED money;
    money.m_byNotify = 1;
    money.SetAmount(1, 130);
    money.SetAmount(2, 20);
    money.SetAmount(3, 7);
    w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &money);
    EXPECT_EQ(player->m_Currencies[1], 130);
    EXPECT_EQ(player->m_Currencies[2], 20);
    const std::string first = w.protection->m_item.GetCurrencyName(1);
    const std::string second = w.protection->m_item.GetCurrencyName(2);
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{Rich("获得 30 " + first), Rich("失去 30 " + second)}));
    for (const ShowMsgEntry& entry : w.scene->m_ShowMsgs) EXPECT_EQ(entry.type, 1);
    // Without the notify flag the amount is still taken over, from 130 to 1, but no notice is
    // added, so the count stays at 2.
    money.m_byNotify = 0;
    money.SetAmount(1, 1);
    w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &money);
    EXPECT_EQ(player->m_Currencies[1], 1);
    EXPECT_EQ(w.scene->m_ShowMsgs.size(), 2u);
    // This setting holds the notices back even when the message asks for them. The count stays at
    // 2 although the amount goes from 1 to 2.
    w.settings.m_setupJson.ui_main.skip_left_top = true;
    money.m_byNotify = 1;
    money.SetAmount(1, 2);
    w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &money);
    EXPECT_EQ(w.scene->m_ShowMsgs.size(), 2u);
}

TEST(GameScenePlay, StatisticsMarkThePanelsAndMoneyRefreshesTheRedPointsTwiceASecondAtMost) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    ZRPlayer& panels = w.protection->m_player;
    // One message and the panel flags it must set. The handler is a member pointer, so messages
    // with different bodies can share one loop, and both flags are checked in each row so that
    // marking the wrong panel fails too.
    struct Case {
        const char* what;
        void (ZRScene_Game::*handler)(CBaseMessage&, tagMsgStatus&);
        int32_t id;
        uint64_t object;
        const CMsgBody* body;
        bool player, hero;
    };
    const CMSG_MS_ABILITY ability;
    const CMSG_MS_SUBABILITY sub;
    const CMSG_MS_WINEXP exp;
    const CMSG_MS_WINIPEXP ip;
    const CMSG_MS_LEVELUP level;
    const CMSG_MS_HEALTHSPELLCHANGED health;
    const CMSG_MS_MONEYCHANGED nothing;
    // Gives the last row its actor. A monster's health message has to reach a real target and
    // still leave both panels unmarked.
    w.Spawn(30);
    for (const Case& c : {Case{"ability", &ZRScene_Game::OnAbility, 1703012, 1, &ability, true, false},
                          Case{"sub-ability", &ZRScene_Game::OnSubAbility, 1703141, 1, &sub, true, false},
                          Case{"money, nothing changed", &ZRScene_Game::OnMoneyChanged, 1703080, 1, &nothing, true, false},
                          Case{"experience", &ZRScene_Game::OnWinExp, 1703007, 1, &exp, true, false},
                          Case{"hero experience", &ZRScene_Game::OnHeroWinExp, 1703211, 0, &exp, false, true},
                          Case{"hero power experience", &ZRScene_Game::OnHeroWinIpExp, 1703245, 0, &ip, false, true},
                          Case{"hero level", &ZRScene_Game::OnHeroLevelUp, 1703210, 0, &level, false, true},
                          Case{"own health", &ZRScene_Game::OnHealthSpellChanged, 1703013, 1, &health, true, false},
                          Case{"a monster's health", &ZRScene_Game::OnHealthSpellChanged, 1703013, 30, &health, false, false}}) {
        // Both flags are cleared before each call because the handlers only raise them. Otherwise
        // a mark from the row before would pass for one of this row.
        panels.m_bAttrDirty = panels.m_bHeroAttrDirty = 0;
        w.Call(c.handler, c.id, c.object, c.body);
        EXPECT_EQ(panels.m_bAttrDirty, c.player ? 1 : 0) << c.what;
        EXPECT_EQ(panels.m_bHeroAttrDirty, c.hero ? 1 : 0) << c.what;
    }

    // Red points only with their switch, and not again within 500 ms.
    ZRRedPoint& red = w.protection->m_redPoint;
    CMSG_MS_MONEYCHANGED money;
    money.SetAmount(1, 5);
    w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &money);
    // With the switch off the money change leaves the time of the last notice at its starting
    // value of all ones.
    EXPECT_EQ(red.m_dwLastNotice, 0xFFFFFFFFu);
    w.settings.m_setupJson.ui_main.redpoint = true;
    w.scene->m_nCurTime = 10000;
    const uint32_t start = w.scene->m_nCurTime;
    // The first change gives a notice at 10000. At 499 and at exactly 500 ms it is too early and
    // the time stays. At 501 ms the next notice goes out and the time becomes 10501, so the gap
    // has to exceed 500 ms, not just reach it.
    for (const auto& [step, noticeAt] :
         {std::pair<uint32_t, uint32_t>{0, start}, {499, start}, {500, start}, {501, start + 501}}) {
        w.scene->m_nCurTime = start + step;
        // Raised by one from the current amount, so every round is a real change of money and the
        // time alone decides about the notice.
        money.SetAmount(1, player->m_Currencies[1] + 1);
        w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &money);
        EXPECT_EQ(red.m_dwLastNotice, noticeAt) << step;
    }
}

TEST(GameScenePlay, ExperienceFilter) {
    // The gain must exceed the minimum of 100: 100 is hidden and 101 is shown. With the filter
    // off, a gain of 0 is hidden for the player but shown for the hero.
    const struct {
        bool filter;
        int32_t gain;
        bool hero;
        bool shown;
    } cases[] = {{true, 100, false, false}, {true, 101, false, true}, {false, 1, false, true}, {false, 0, false, false},
                 {false, 0, true, true},    {true, 100, true, false}, {true, 101, true, true}};
    for (const auto& c : cases) {
        PlayWorld w;
        w.Player();
        w.settings.m_clientSetup.GetExpMsgAddLBMsg = true;
        w.values.SetBool("CXX-基础-经验过滤", c.filter);
        w.values.SetInt("CXX-基础-经验过滤-最小值", 100);
        CMSG_MS_WINEXP exp;
        exp.m_nExp = 5000;
        exp.m_nGained = c.gain;
        if (c.hero)
            w.Call(&ZRScene_Game::OnHeroWinExp, 1703211, 0, &exp);
        else
            w.Call(&ZRScene_Game::OnWinExp, 1703007, 1, &exp);
        EXPECT_EQ(w.scene->m_ShowMsgs.size(), c.shown ? 1u : 0u) << c.gain << " hero " << c.hero;
        // The total of 5000 is stored in the rows where no notice appears as well. The filter
        // decides about the text and must not hold back the value.
        if (!c.hero) EXPECT_EQ(g_pLocalPlayer->m_Ability.m_nValue15, 5000u);
    }
}

TEST(GameScenePlay, LevelsInternalPowerAndHealthNumber) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    player->m_Ability.m_nLevel = 10;
    CMSG_MS_LEVELUP level;
    // Equal to the level the player already has, so no notice comes. The hero handler gives its
    // notice for this same message, and the player's own notice follows once the level is 11.
    level.m_nLevel = 10;
    w.Call(&ZRScene_Game::OnLevelUp, 1703008, 1, &level);
    EXPECT_TRUE(w.scene->m_ShowMsgs.empty());
    w.Call(&ZRScene_Game::OnHeroLevelUp, 1703210, 0, &level);
    EXPECT_EQ(w.Texts(), std::vector<std::string>{Rich("您的英雄等级已升级！")});
    level.m_nLevel = 11;
    w.Call(&ZRScene_Game::OnLevelUp, 1703008, 1, &level);
    EXPECT_EQ(player->m_Ability.m_nLevel, 11);
    EXPECT_EQ(w.scene->m_ShowMsgs.size(), 2u);

    // Both edges are tried from each side. 3 and 28 are taken over, 2 and 29 are not. The level is
    // set back to 0 before each call, so a refused value shows up as 0 instead of as the result of
    // the round before.
    for (int32_t ipLevel : {2, 29, 3, 28}) {
        CMSG_MS_WINIPEXP ip;
        ip.m_nValue = ipLevel;
        w.protection->m_skill.m_nIpLevel = 0;
        w.Call(&ZRScene_Game::OnWinIpExp, 1703244, 1, &ip);
        EXPECT_EQ(w.protection->m_skill.m_nIpLevel, ipLevel >= 3 && ipLevel <= 28 ? ipLevel : 0) << ipLevel;
    }

    ZRActorObject* monster = w.Spawn(30);
    const uint32_t before = monster->m_nStateFlags;
    w.Call(&ZRScene_Game::OnCloseHealth, 1703226, 30, nullptr);
    // The message flips the bit rather than clearing it, so a second one restores the flags. A
    // repeated message therefore undoes the first.
    EXPECT_EQ(monster->m_nStateFlags, before ^ 0x10000u);
    w.Call(&ZRScene_Game::OnCloseHealth, 1703226, 30, nullptr);
    EXPECT_EQ(monster->m_nStateFlags, before);
    EXPECT_EQ(monster->m_bHealthNumberOn, 0);
    w.Call(&ZRScene_Game::OnCloseHealth, 1703226, 1, nullptr);
    EXPECT_EQ(player->m_nStateFlags & 0x10000u, 0u);  // the local player's bit is left alone
}

TEST(GameScenePlay, StruckHealthOnlyFallsStruckExSetsAll) {
    PlayWorld w;
    w.Player();
    ZRActorObject* monster = w.Spawn(30);
    monster->m_Ability.m_nHP = 500;
    CMSG_MS_STRUCK struck;
    // Higher than the current 500, so the health stays while the maximum still becomes 900. The
    // later 300 is lower and is taken. The extended message then raises the health to 800, which
    // the plain one would not do.
    struck.m_nHP = 800;
    struck.m_nMaxHP = 900;
    w.Call(&ZRScene_Game::OnStruck, 1702030, 30, &struck);
    EXPECT_EQ(monster->m_Ability.m_nHP, 500);
    EXPECT_EQ(monster->m_Ability.m_nMaxHP, 900);
    struck.m_nHP = 300;
    w.Call(&ZRScene_Game::OnStruck, 1702030, 30, &struck);
    EXPECT_EQ(monster->m_Ability.m_nHP, 300);
    CMSG_MS_STRUCK_EX ex;
    ex.m_nHP = 800;
    ex.m_nMaxHP = 1000;
    ex.m_nMP = 5;
    ex.m_nMaxMP = 6;
    w.Call(&ZRScene_Game::OnStruckEx, 1702031, 30, &ex);
    EXPECT_EQ(monster->m_Ability.m_nHP, 800);
    EXPECT_EQ(monster->m_Ability.m_nMaxMP, 6);
}

TEST(GameScenePlay, AutomaticShieldGate) {
    // The first row meets every condition: job 1, neither state bit 0x800 nor 0x200000, and both
    // the setting and the option on. Each other row breaks exactly one of them, so a failing row
    // points at the condition concerned.
    const struct {
        int32_t job;
        uint32_t state;
        bool setting;
        bool option;
        bool due;
    } cases[] = {{1, 0, true, true, true},  {0, 0, true, true, false},      {1, 0x800, true, true, false},
                 {1, 0x200000, true, true, false}, {1, 0, false, true, false}, {1, 0, true, false, false}};
    for (const auto& c : cases) {
        PlayWorld w;
        ZRActorObject* player = w.Player();
        player->m_nJob = c.job;
        player->m_nStateFlags = c.state;
        w.settings.m_clientSetup.AttackDun = c.setting;
        w.values.SetBool("CXX-技能-被攻击开盾", c.option);
        // Asked before the hit, with the player in the same state that OnStruck will find. The
        // function and the cast that the handler queues must agree.
        EXPECT_EQ(AutoShieldDue(*player), c.due) << c.job << " " << c.state;
        CMSG_MS_STRUCK struck;
        w.Call(&ZRScene_Game::OnStruck, 1702030, 1, &struck);
        const ZRSkill& skills = w.protection->m_skill;
        EXPECT_EQ(skills.m_nQueuedCastSkill, c.due ? ZRScene_Game::kAutoShieldSkill : 0);
        EXPECT_EQ(skills.HasQueuedCast(), c.due);
        EXPECT_FALSE(skills.m_bQueuedCastFlag);
    }
}

// The skill service's queued cast waits for the player's action to play out,
// stays while its skill cannot be cast and is dropped once 200 ms old.
TEST(GameScenePlay, QueuedCastWaitsThenExpires) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    ZRSkill& skills = w.protection->m_skill;
    const uint32_t t0 = 5000;
    // Queued at 5000 for cell 12,13. Since the player lacks this skill, a step cannot cast it, and
    // what remains to be seen is whether it waits or is dropped.
    skills.QueueCast(t0, 12, 13, 9999);  // a skill the player does not have
    player->m_nCurAction = 3;
    player->m_nFrame = 1;
    player->m_nLastFrame = 4;
    // At 500 ms the cast is long past its 200 ms, yet it stays because the action is at frame 1 of
    // 4. The running action is looked at before the age, so a long action does not cost the player
    // the queued cast.
    w.scene->StepQueuedCast(t0 + 500);
    EXPECT_TRUE(skills.HasQueuedCast()) << "the action has frames left";
    player->m_nFrame = 4;
    // The action has now reached its last frame, so the age counts. At exactly 200 ms the cast
    // still waits, and at 201 ms it is dropped.
    w.scene->StepQueuedCast(t0 + 200);
    EXPECT_TRUE(skills.HasQueuedCast()) << "not castable: it waits";
    EXPECT_FALSE(skills.m_bQueuedCastFlag);
    w.scene->StepQueuedCast(t0 + 201);
    EXPECT_FALSE(skills.HasQueuedCast());
    // The skill number is left behind when the cast expires. Callers must ask HasQueuedCast and
    // not test the number.
    EXPECT_EQ(skills.m_nQueuedCastSkill, 9999) << "only the cell marks it gone";
}

TEST(GameScenePlay, DeathOfAnUnknownActorIsRoutedAsDeath) {
    for (int32_t id : {1702032, 1702034}) {
        PlayWorld w;
        w.Player();
        CMSG_MS_DEATH death;
        death.m_nX = 14;
        death.m_nY = 15;
        death.m_feature = Feature(kMonsterRace);
        // No actor has id 60 yet. The message carries cell and look, which is enough for the scene
        // to create the actor, and it must come in dead.
        w.Call(&ZRScene_Game::OnDeath, id, 60, &death);
        ZRActorObject* actor = w.scene->FindActorById(60);
        ASSERT_NE(actor, nullptr) << id;
        EXPECT_TRUE(actor->m_bDead) << id;
        // The second message finds the actor already there. Its health is raised to 40 first, so
        // the drop to 0 is visible. The mana takes the -3 from the message, and the internal power
        // becomes -1.
        death.m_nValue2 = -3;
        actor->m_Ability.m_nHP = 40;
        w.Call(&ZRScene_Game::OnDeath, id, 60, &death);
        EXPECT_EQ(actor->m_Ability.m_nHP, 0);
        EXPECT_EQ(actor->m_Ability.m_nMP, -3);
        EXPECT_EQ(actor->m_nInternalPower, -1);
    }
}

TEST(GameScenePlay, MagicFireFailTextsBehindTheirOption) {
    // Reasons 1, 6 and 40 give a text, while 0, 41 and -1 give none, so values just outside the
    // range must not reach past the table of texts.
    const struct {
        int32_t reason;
        const char* text;
    } cases[] = {{0, nullptr}, {41, nullptr}, {-1, nullptr}, {6, "MP不足"}, {1, "地图限制不允许使用该技能"},
                 {40, "其它未整理"}};
    for (const auto& c : cases) {
        PlayWorld w;
        ZRActorObject* player = w.Player();
        w.values.SetBool("CXX-技能-释放失败提示", true);
        player->m_nCurAction = 5;
        player->m_nLastAction = 5;
        CMSG_MS_ACT_MAGICFIREFAIL fail;
        fail.m_nValue = c.reason;
        w.Call(&ZRScene_Game::OnMagicFireFail, 1703074, 1, &fail);
        if (c.text == nullptr) {
            EXPECT_TRUE(w.play->chat.empty()) << c.reason;
        } else {
            ASSERT_EQ(w.play->chat.size(), 1u) << c.reason;
            EXPECT_EQ(w.play->chat[0].text, c.text);
        }
        // The player's action is ended whether or not a text was shown. Otherwise a reason without
        // a text would leave the player in the casting action.
        EXPECT_EQ(player->m_nCurAction, 0);
        EXPECT_EQ(player->m_nLastAction, 0);
    }
    PlayWorld w;
    w.Player();
    CMSG_MS_ACT_MAGICFIREFAIL fail;
    fail.m_nValue = 6;
    w.Call(&ZRScene_Game::OnMagicFireFail, 1703074, 1, &fail);
    EXPECT_TRUE(w.play->chat.empty());  // option off
}

TEST(GameScenePlay, OwnActionsAndActionsWithoutAPlayerChangeNothing) {
    PlayWorld w;
    CMSG_MS_MOVE move;
    move.m_nX = 3;
    // No player has logged on yet, so this call and the next one run while there is no local
    // player to work on. They have to return without touching one.
    w.Call(&ZRScene_Game::OnMoveFail, 1702027, 1, &move);  // no player: nothing to put back
    CMSG_MS_BUTCH butch;
    w.Call(&ZRScene_Game::OnButch, 1702053, 1, &butch);
    ZRActorObject* player = w.Player();
    ZRActorObject* monster = w.Spawn(30);
    CMSG_MS_ATTACK heavy;
    // One below the limit: at 107 the heavy effect stays off, at 108 it comes on. The player's own
    // hit is sent with 108, so there it is the actor that keeps the effect away and not the level.
    heavy.m_nSkillLevel = 107;
    w.Call(&ZRScene_Game::OnHit, 1702014, 30, &heavy);
    EXPECT_EQ(monster->m_bHeavyHitEffect, 0);
    heavy.m_nSkillLevel = 108;
    w.Call(&ZRScene_Game::OnHit, 1702014, 1, &heavy);  // the player's own hit
    EXPECT_EQ(player->m_bHeavyHitEffect, 0);
    w.Call(&ZRScene_Game::OnHit, 1702014, 30, &heavy);
    EXPECT_EQ(monster->m_bHeavyHitEffect, 1);
    // The refused move carries the cell that the server holds for the player. The handler puts the
    // player there and also clears the attack action and its magic id, so that no attack goes on
    // from the old cell.
    move.m_nX = 20;
    move.m_nY = 21;
    player->m_Magic.m_nAttackMagicId = 44;
    player->m_nAttackAction = 9;
    w.Call(&ZRScene_Game::OnMoveFail, 1702027, 1, &move);
    EXPECT_EQ(player->m_nCellX, 20);
    EXPECT_EQ(player->m_nCellY, 21);
    EXPECT_EQ(player->m_nAttackAction, 0);
    EXPECT_EQ(player->m_Magic.m_nAttackMagicId, 0);
}

TEST(GameScenePlay, HideOfTheLocalPlayerChangesNothing) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    w.Spawn(30);
    // All three ids are sent with the player's own id, and the actor must be the same object
    // afterwards. The monster then goes with one of these ids, which shows that the handler does
    // remove other actors.
    for (int32_t id : {1702028, 1703177, 1702029}) w.Call(&ZRScene_Game::OnHideActor, id, 1, nullptr);
    EXPECT_EQ(w.scene->FindActorById(1), player);
    w.Call(&ZRScene_Game::OnHideActor, 1703177, 30, nullptr);
    EXPECT_EQ(w.scene->FindActorById(30), nullptr);
}

TEST(GameScenePlay, HeroGoneEmptiesItsItemsAndActor) {
    PlayWorld w;
    w.Player();
    CMSG_MS_HEROSTATE state;
    state.m_nX = 11;
    state.m_nY = 11;
    state.m_feature = Feature(0);
    w.Call(&ZRScene_Game::OnHeroState, 1703195, 9, &state);
    ASSERT_NE(w.scene->FindActorById(9), nullptr);
    EXPECT_EQ(g_pHeroInfo->m_nHeroId, 9u);
    EXPECT_EQ(g_pHeroInfo->m_bHeroExists, 1);
    // Filled by hand so that the emptiness checks after the hero has gone have something to tell.
    // Both the hero's bag and its range of the second equipment list have to be emptied.
    g_HeroItems[3].m_nTemplateIndex = 1;
    g_EquipItemsSecond[86].m_nTemplateIndex = 1;
    // The hero's skills as the server lists them.
    CMSG_MS_MAGICS magics;
    MagicInfo skill;
    skill.m_config.m_wMagicId = 3;
    skill.m_config.m_btJob = uint8_t(g_pHeroInfo->m_nJob);
    skill.m_btLevel = 1;
    magics.m_vecMagics = {skill};
    auto list = Message(1703200, 9, &magics);
    w.protocol.OnHeroMagics(*list);
    // Without this, the check that the list is empty at the end would also pass if the skill had
    // never been taken in.
    ASSERT_FALSE(g_HeroSkillLists.skills.empty());
    // The messages before this point may have marked the panel, so it is cleared to tie the later
    // mark to the hero's leaving.
    w.protection->m_player.m_bHeroAttrDirty = 0;
    w.Call(&ZRScene_Game::OnHeroGone, 1703214, 9, nullptr);
    EXPECT_EQ(g_pHeroInfo->m_bHeroExists, 0);
    EXPECT_TRUE(g_HeroItems[3].IsEmpty());
    EXPECT_TRUE(g_EquipItemsSecond[86].IsEmpty());
    EXPECT_EQ(w.scene->FindActorById(9), nullptr);
    EXPECT_TRUE(g_HeroSkillLists.skills.empty());
    EXPECT_EQ(w.protection->m_player.m_bHeroAttrDirty, 1);
    // A loyalty change marks the hero panel for its next refresh.
    w.protection->m_player.m_bHeroAttrDirty = 0;
    CMSG_MS_HEROLOYALTY loyalty;
    loyalty.m_fLoyalty = 0.75f;
    w.Call(&ZRScene_Game::OnHeroLoyalty, 1703243, 9, &loyalty);
    EXPECT_FLOAT_EQ(g_pHeroInfo->m_fLoyalty, 0.75f);
    EXPECT_EQ(w.protection->m_player.m_bHeroAttrDirty, 1);
}

TEST(GameScenePlay, KickTable) {
    // Reason 6 writes a chat line and opens no box. The other rows open a box with their text, and
    // 99 and -4 share the general one. Reason 18 is handled apart below, because it quits without
    // either.
    const struct {
        int32_t reason;
        const char* text;
        bool box;
        int exits;
    } cases[] = {
        {6, "地图服务器通知玩家退出了游戏！", false, 0},
        {0, "玩家主动退出游戏!", true, 0},
        {1, "服务器正在维护中!", true, 0},
        {99, "服务器断开了连接！", true, 0},
        {-4, "服务器断开了连接！", true, 0},
    };
    for (const auto& c : cases) {
        PlayWorld w;
        w.engine->m_pCurrentScene.store(w.scene);
        CMSG_MS_INTERNALPOWER kick;  // one i32
        kick.m_nValue = c.reason;
        w.Call(&ZRScene_Game::onMsgUserKick, 601018, 0, &kick);
        EXPECT_EQ(w.scene->m_bKicked, 1);
        EXPECT_EQ(w.scene->m_bNoReconnect, 1);
        if (c.box) {
            ASSERT_NE(UIMessageBoxWnd::GetCurrent(), nullptr) << c.reason;
            EXPECT_EQ(UIMessageBoxWnd::GetCurrent()->GetText(), c.text);
            EXPECT_TRUE(w.play->chat.empty());
            // The box alone does not quit. The exit comes from its OK callback, after which the
            // engine has counted one.
            UIMessageBoxWnd::GetCurrent()->m_okCallback();
            EXPECT_EQ(w.engine->exits, 1);
        } else {
            EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
            ASSERT_EQ(w.play->chat.size(), 1u);
            EXPECT_EQ(w.play->chat[0].text, c.text);
        }
        // A second kick changes nothing.
        UIMessageBoxWnd::CloseCurrent();
        // Reason 0 opens a box when it comes first, so the lack of one here comes from the kick
        // already noted in m_bKicked.
        kick.m_nValue = 0;
        w.Call(&ZRScene_Game::onMsgUserKick, 601018, 0, &kick);
        EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
        // The engine must let go of the scene before the world is torn down, as the scene is about
        // to be freed.
        w.engine->m_pCurrentScene.store(nullptr);
    }
    PlayWorld w;
    CMSG_MS_INTERNALPOWER kick;
    kick.m_nValue = 18;
    w.engine->m_pCurrentScene.store(w.scene);
    w.Call(&ZRScene_Game::onMsgUserKick, 601018, 0, &kick);
    EXPECT_EQ(w.engine->exits, 1);  // quits softly at once, no box
    EXPECT_EQ(UIMessageBoxWnd::GetCurrent(), nullptr);
    EXPECT_EQ(w.scene->m_bExiting, 1);
    w.engine->m_pCurrentScene.store(nullptr);
    EXPECT_STREQ(KickReasonText(18), "服务器通知玩家离线挂机！");
}

// The attack trace of "/debug monster": plain hits of the watched monster
// within 5000 ms of each other make a line each; the first only starts the series.
TEST(GameScenePlay, WatchedMonsterHitsAreTracedInSeries) {
    PlayWorld w;
    w.Player();
    ZRActorObject* watched = w.Spawn(30);
    ZRActorObject* other = w.Spawn(31);
    watched->m_strName = "守卫";
    other->m_strName = "路人";
    // The trace writes to the main screen's chat: without one, nothing counts.
    w.protocol.m_debug.monster = 1;
    w.protocol.m_debug.watchedMonster = "守卫";
    CMSG_MS_ATTACK early;
    // Two hits 100 ms apart would give a line if they counted. They must not start a series
    // either: then the hit at 10000, only 900 ms later, would already be traced and the numbers
    // below would not fit.
    for (uint32_t now : {9000u, 9100u}) {
        w.scene->m_nCurTime = now;
        w.Call(&ZRScene_Game::OnHit, 1702013, 30, &early);
    }
    EXPECT_TRUE(w.play->chat.empty());
    MainScreenHandle main;
    w.protocol.m_debug.monster = 1;
    w.protocol.m_debug.watchedMonster = "守卫";
    CMSG_MS_ATTACK hit;
    hit.m_nX = 5;
    hit.m_nY = 6;
    hit.m_byDir = 3;
    // The hit at 10000 starts the series. The one at 10400 gives interval 400, count 1, total 0.
    // The one at 10900 gives interval 500, count 2, total 500, so the total runs from the first
    // traced hit at 10400 and not from the start. The hits that do not count fall in between and
    // must not disturb these numbers.
    for (uint32_t now : {10000u, 10400u, 10900u}) {
        w.scene->m_nCurTime = now;
        w.Call(&ZRScene_Game::OnHit, 1702013, 30, &hit);
        w.Call(&ZRScene_Game::OnHit, 1702013, 31, &hit);  // not watched
        w.Call(&ZRScene_Game::OnHit, 1702014, 30, &hit);  // not a traced id
    }
    const char* description = GetMessageDescription(1702013);
    // The description may be null, which a std::string cannot be built from, so it is replaced by
    // empty text.
    const std::string what = std::string("守卫当前攻击：") + (description != nullptr ? description : "") + "->5,6,3";
    ASSERT_EQ(w.play->chat.size(), 2u);
    EXPECT_EQ(w.play->chat[0].text, what + "，间隔：400，次数：1，总时间：0");
    EXPECT_EQ(w.play->chat[1].text, what + "，间隔：500，次数：2，总时间：500");
    EXPECT_EQ(w.play->chat[0].colour, 0xFFFF0000u);
    // More than 5000 ms later a new series starts without a line.
    w.scene->m_nCurTime = 16000;
    w.Call(&ZRScene_Game::OnHit, 1702013, 30, &hit);
    EXPECT_EQ(w.play->chat.size(), 2u);
    w.protocol.m_debug.monster = 0;
    // Only 100 ms after the last hit, so with the switch on this would make a line.
    w.scene->m_nCurTime = 16100;
    w.Call(&ZRScene_Game::OnHit, 1702013, 30, &hit);
    EXPECT_EQ(w.play->chat.size(), 2u);
}

// The movement trace shares the series: "/debug slave" follows the player's
// pets, "/debug monster" the watched name; only walking and running count,
// and a gap of more than 5000 ms starts a new series without a line.
TEST(GameScenePlay, TracedActorsMovesAreTracedInSeries) {
    // One run of moves for a single creature. The three flags choose the switches and whether it
    // is a pet, and the lines are the full expected output, so an extra line fails as well as an
    // absent one.
    struct Row {
        const char* name;
        bool slave, monster, pet;
        std::vector<int32_t> ids;  // at 10000, 10300, 10700, then 16000
        std::vector<std::string> lines;
    };
    const char* walk = GetMessageDescription(MSG_MS2C_ACT_WALK);
    const char* run = GetMessageDescription(MSG_MS2C_ACT_RUN);
    const std::string walked = std::string("宝宝当前：") + (walk != nullptr ? walk : "");
    const std::string ran = std::string("宝宝当前：") + (run != nullptr ? run : "");
    const Row rows[] = {
        {"a pet under the slave switch",
         true,
         false,
         true,
         {MSG_MS2C_ACT_WALK, MSG_MS2C_ACT_RUN, MSG_MS2C_ACT_WALK, MSG_MS2C_ACT_WALK},
         {ran + "->13,12,4，间隔：300，次数：1，总时间：0", walked + "->14,12,4，间隔：400，次数：2，总时间：400"}},
        {"the watched name",
         false,
         true,
         false,
         {MSG_MS2C_ACT_WALK, MSG_MS2C_ACT_WALK, MSG_MS2C_ACT_RUN, MSG_MS2C_ACT_RUN},
         {walked + "->13,12,4，间隔：300，次数：1，总时间：0", ran + "->14,12,4，间隔：400，次数：2，总时间：400"}},
        {"turns are not moves", true, true, true, {MSG_MS2C_ACT_TURN, MSG_MS2C_ACT_TURN, MSG_MS2C_ACT_TURN}, {}},
        {"a monster without an owner", true, false, false, {MSG_MS2C_ACT_WALK, MSG_MS2C_ACT_WALK}, {}},
        {"switches off", false, false, true, {MSG_MS2C_ACT_WALK, MSG_MS2C_ACT_WALK}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayWorld w;
        MainScreenHandle main;
        w.Player();
        ZRActorObject* monster = w.Spawn(30);
        ASSERT_NE(monster, nullptr);
        monster->m_strName = "宝宝";
        // Decides whether the creature counts as the player's pet. The slave switch depends on
        // this, while the watched name matches in every row.
        if (row.pet) NameAsPet(*w.scene, 30);
        EXPECT_EQ(monster->CarriesMarker(), row.pet);
        w.protocol.m_debug.slave = row.slave ? 1 : 0;
        w.protocol.m_debug.monster = row.monster ? 1 : 0;
        w.protocol.m_debug.watchedMonster = "宝宝";
        // The move at 10000 starts the series. 10300 gives interval 300, count 1, total 0, and
        // 10700 gives interval 400, count 2, total 400. 16000 comes 5300 ms later and starts anew
        // without a line. Walking and running share this one series, as the mixed rows show.
        const uint32_t times[] = {10000u, 10300u, 10700u, 16000u};
        for (size_t i = 0; i < row.ids.size(); ++i) {
            w.scene->m_nCurTime = times[i];
            // Sent through the scene's normal actor path, not to a single handler, because the ids
            // differ from step to step. The cell moves on by one each time, so the second message
            // is at 13,12 and the third at 14,12, as in the expected lines.
            w.scene->ProcessActorMsg(*Move(row.ids[i], 30, 12 + int(i), 12, kMonsterRace));
        }
        std::vector<std::string> lines;
        for (const ChatRecord& line : w.play->chat) {
            lines.push_back(line.text);
            EXPECT_EQ(line.colour, 0xFFFFFFFFu);
            EXPECT_EQ(line.colour2, 0xFF000000u);
        }
        EXPECT_EQ(lines, row.lines);
    }
}

// A team or guild summons queues its notice on the main screen, whose "Duwu"
// button then shows; other kinds do nothing.
TEST(GameScenePlay, SummonsQueueTheirNoticesOnTheMainScreen) {
    PlayWorld w;
    w.Player();
    fairygui::GComponent* screen = fairygui::GComponent::create();
    screen->retain();
    zrtest::AddRequiredMainChildren(screen);
    // The button has to be on the screen before the module is created from it, so that the module
    // can find it as m_uiDuwu.
    zrtest::AddMainChild(screen, fairygui::UIObjectKind::BUTTON, "Duwu");
    UIMainModule* module = UIMainModule::create(screen);
    ASSERT_NE(module, nullptr);
    module->retain();
    w.scene->m_pUIMainModule = module;
    ASSERT_NE(module->m_uiDuwu, nullptr);
    EXPECT_FALSE(module->m_uiDuwu->isVisible());
    // Kind 2 queues notice 4 and kind 1 queues notice 5, while kind 3 between them adds nothing.
    // The queue is therefore 4, 5 after three messages.
    for (int32_t kind : {2, 3, 1}) {
        CMSG_MS_UNIVERSAL summon;
        summon.m_vecStrings = {Utf8ToGbk("队长"), Utf8ToGbk("演示地图"), ""};
        summon.m_vecI32 = {kind, 30, 22};
        w.Call(&ZRScene_Game::onMsgSummon, 1703162, 0, &summon);
    }
    EXPECT_EQ(module->m_summonQueue, (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(module->m_uiDuwu->isVisible());
    EXPECT_EQ(w.protection->m_team.m_vecSummons.size(), 1u);
    // A flood of call-ups keeps the last 100 notices, as the team keeps its list.
    for (int i = 0; i < 150; ++i) {
        CMSG_MS_UNIVERSAL summon;
        summon.m_vecStrings = {Utf8ToGbk("队长"), Utf8ToGbk("演示地图"), ""};
        summon.m_vecI32 = {i < 149 ? 2 : 1, 30, 22};
        w.Call(&ZRScene_Game::onMsgSummon, 1703162, 0, &summon);
    }
    ASSERT_EQ(module->m_summonQueue.size(), 100u);
    EXPECT_EQ(module->m_summonQueue.back(), 5);
    EXPECT_EQ(module->m_summonQueue.front(), 4);
    // The scene lets go of the module before its last references are released. Clearing the pool
    // then frees the autoreleased objects inside this case, so nothing of the screen is left for
    // the next one.
    w.scene->m_pUIMainModule = nullptr;
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The user-state answer of kind 24 gives the ranking-first dialog its player;
// another kind, or no dialog of that name, changes nothing.
TEST(GameScenePlay, TheRankingFirstAnswerReachesTheDialogThatAsked) {
    PlayWorld w;
    w.Player();
    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    w.scene->m_pUIMainModule = module;
    UIScriptDlgWnd* dialog = UIScriptDlgWnd::create();
    dialog->m_nDlgId = 9;
    dialog->m_strName = "排行";
    module->RegisterScriptDlg(dialog, "Normal");
    // The answer itself does not name a dialog. The scene keeps the name of the one that asked,
    // and it must equal the dialog's m_strName for the answer to arrive.
    w.scene->m_strUserStateDlg = "排行";
    CMSG_MS_USER_STATE_INFO answer;
    answer.m_info.m_strText1 = "第一名";
    // The dialog is registered and its name is set, so it is the kind alone that keeps this answer
    // away. The next one differs just in the number 24.
    answer.m_nValue = 23;
    w.Call(&ZRScene_Game::OnUserStateInfo, 1703233, 0, &answer);
    EXPECT_FALSE(dialog->m_numberOne.known);
    answer.m_nValue = 24;
    w.Call(&ZRScene_Game::OnUserStateInfo, 1703233, 0, &answer);
    EXPECT_TRUE(dialog->m_numberOne.known);
    EXPECT_EQ(dialog->m_numberOne.state.m_strText1, "第一名");
    // Closed through the module by its id, while the module still exists, so that the dialog is
    // gone before its owner is released.
    module->CloseScriptDlg(9);
    w.scene->m_strUserStateDlg.clear();
    w.scene->m_pUIMainModule = nullptr;
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The ability and money messages refresh the bag's money display: with a main
// screen they ask for the bag window (made hidden) before its money event.
TEST(GameScenePlay, AbilityAndMoneyRefreshTheBagMoney) {
    PlayWorld w;
    ZRActorObject* player = w.Player();
    ASSERT_NE(player, nullptr);
    ZRBlock block;
    block.appDidFinishLaunch();
    zrtest::LogCapture log;
    // The bag window is not available in this setup, so each request for it logs this error once.
    // Counting the error therefore counts the refreshes.
    const std::string asked = "【LUA ERROR】ShowWindow 获取窗口信息失败：背包";
    const CMSG_MS_ABILITY ability;
    CMSG_MS_MONEYCHANGED money;
    // Three more than the player has, so this message is a real change, unlike the empty one sent
    // at the end.
    money.SetAmount(1, player->m_Currencies[1] + 3);
    w.Call(&ZRScene_Game::OnAbility, 1703012, 1, &ability);
    EXPECT_EQ(log.count(asked), 0u);  // no main screen yet

    fairygui::GComponent* screen = zrtest::NewRetainedMainScreen();
    UIMainModule* module = zrtest::NewRetainedMainModule(screen);
    ASSERT_NE(module, nullptr);
    w.scene->m_pUIMainModule = module;
    w.Call(&ZRScene_Game::OnAbility, 1703012, 1, &ability);
    EXPECT_EQ(log.count(asked), 1u);
    w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &money);
    EXPECT_EQ(log.count(asked), 2u);
    const CMSG_MS_MONEYCHANGED nothing;
    // The third request comes from a message without any amount. The refresh must not be tied to a
    // change in money.
    w.Call(&ZRScene_Game::OnMoneyChanged, 1703080, 1, &nothing);  // refreshed even when nothing changed
    EXPECT_EQ(log.count(asked), 3u);
    w.scene->m_pUIMainModule = nullptr;
    module->release();
    screen->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // No module is left once its references are gone, so later cases start without a main screen.
    EXPECT_EQ(UIMainModule::GetInstance(), nullptr);
}
