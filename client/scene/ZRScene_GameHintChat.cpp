// The game scene's handlers of hints, chat lines, attack modes and the moving
// objects' name information; the chat-line and private-chat helpers others use.
#include <cctype>
#include "settings/ValueOptions.h"
#include <ctime>

#include <fmt/format.h>

#include "logic/ZRPlayer.h"  // g_HeroSubAbility
#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRFilter.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "fairygui/UIConfig.h"
#include "gui/UIMainModule.h"
#include "logic/ZRGlobalItems.h"
#include "logic/ZRRelation.h"
#include "messages/MsgActor.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "os/TextCodec.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"
#include "scene/ZRScene_GameTable.h"

// Turns server text into what the player sees: hints on the screen, chat lines, and the names and
// values of moving objects. Text is converted by ServerTextUtf8 before display, while relation
// lookups use the name bytes as received. Chat lines end in AddChatLine; private ones pass through
// ShowPrivateChat, which also hands a time-stamped copy to the chat service. A styled line changes
// m_nChatLineStyle and a global fairygui flag, which OnChat restores once the line is added.
int32_t g_nAttackMode = 0;
std::string g_pszAttackModeName;

namespace {

constexpr uint32_t kClearColour = 0;

// Packs a colour as ARGB with alpha in the top byte: opaque red becomes 0xFFFF0000. AddChatLine
// unpacks the same layout.
uint32_t Argb(const cocos2d::Color4B& c) {
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

uint32_t Palette(uint32_t index) { return Argb(ZRColor::PaletteToColor4B(index)); }

using zrsvc::Option;

// The relation list holds the server's GB18030 names: a sender is looked up
// by its name as received, so bytes that do not decode still match.
bool InRelation(const std::string& gbkName, int32_t type) {
    return g_pProtection != nullptr && g_pProtection->m_relation.IsInList(gbkName, type);
}

std::string Mask(const std::string& text) {
    ZRMisc* misc = g_pEngine != nullptr ? g_pEngine->getMisc() : nullptr;
    // Without an engine or its misc object the text passes through unmasked.
    return misc != nullptr ? misc->GetFilter().MaskText(text.c_str()) : text;
}

// The trailing decimal digits of a name removed.
std::string StripTrailingDigits(std::string name) {
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    return name;
}

}  // namespace

// Server text as shown: GB18030 converted, every byte that is not valid
// text shown as U+FFFD rather than handed to the renderer.
std::string ServerTextUtf8(const std::string& gbk) {
    std::u16string wide;
    textcodec::GbkToUtf16(gbk, wide, false);
    return textcodec::Utf16ToUtf8Lenient(wide);
}

// "a\b" becomes "b\a"; a name without a backslash is unchanged.
std::string SwapNameParts(const std::string& name) {
    // The split is at the first backslash, so "a\b\c" becomes "b\c\a".
    const size_t at = name.find('\\');
    if (at == std::string::npos) return name;
    return name.substr(at + 1) + "\\" + name.substr(0, at);
}

// The swap comes first, so the digits removed are those of the part that stood before the
// backslash: "ab12\cd" becomes "cd\ab12" and then "cd\ab".
std::string NameInfoName(const std::string& converted) { return StripTrailingDigits(SwapNameParts(converted)); }

const char* AttackModeName(int32_t mode) {
    static const char* const kNames[] = {"全体攻击", "和平攻击", "夫妻攻击", "师徒攻击",
                                         "编组攻击", "行会攻击", "阵营攻击", "善恶攻击"};
    // The bound must match the number of names. Any other mode gives null, which OnAttackMode
    // takes as a sign to keep the old name.
    return (mode >= 0 && mode < 8) ? kNames[mode] : nullptr;
}

void ZRScene_Game::AddChatLine(uint32_t colour, uint32_t colour2, bool mask, const std::vector<CGameItem>* items,
                               const std::string& text, const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    if (main == nullptr) return;
    // Each cast keeps the low eight bits after the shift: 0xFF102030 gives red 0x10, green 0x20,
    // blue 0x30 and alpha 0xFF.
    auto c4 = [](uint32_t argb) {
        return cocos2d::Color4B(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
    };
    main->AddChatMessage(c4(colour), c4(colour2), mask, items, text, name);
}

void ZRScene_Game::OnHint(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_HINT hint;
    hint.Read(message);
    const std::string text = ServerTextUtf8(hint.m_strText);
    if (text.empty()) return;
    const uint32_t a = Palette(hint.m_byTextColor);
    const uint32_t b = Palette(hint.m_byBackColor);
    // For kinds 2 and 6, back colour index 0 means fully transparent; the other kinds that use the
    // back colour take palette entry 0 as it is.
    const uint32_t bOrClear = hint.m_byBackColor == 0 ? kClearColour : b;
    // A time byte of 5 becomes 5000, and the largest, 255, gives 255000. Kinds 2 and 6 use the
    // byte itself instead.
    const uint32_t seconds = uint32_t(hint.m_byTime) * 1000u;
    const int32_t size = hint.m_bySize;
    // The second argument of AddShowMsg is not the message's kind: kind 7 becomes 0 and kind 9
    // becomes 1. Kinds without a case, such as 3 and 5, are ignored.
    switch (hint.m_byKind) {
        // Kind 0 passes neither the message's colours nor its size.
        case 0: AddShowMsg(-1, 6, text, kClearColour, kClearColour, seconds, 0, 0, 0, 1, 0); break;
        case 1: AddShowMsg(-1, 5, text, a, b, seconds, size, 0, 0, 1, 0); break;
        // Marquee passes are handed over as they are.
        case 2: AddShowMsg(-1, 3, text, a, bOrClear, hint.m_byTime, size, 0, hint.m_nYOffset, 1, 0); break;
        case 4: AddShowMsg(-1, 9, text, a, b, seconds, size, 0, 0, 1, 0); break;
        case 6: AddShowMsg(-1, 4, text, a, bOrClear, hint.m_byTime, size, 0, 0, 1, 0); break;
        case 7: AddShowMsg(-1, 0, text, a, b, seconds, size, 0, 0, 1, 0); break;
        case 8: AddShowMsg(-1, 8, text, a, b, seconds, size, 0, 0, 1, 0); break;
        case 9: AddShowMsg(-1, 1, text, a, b, seconds, size, 0, 0, 1, 0); break;
        case 10: {
            // The hint is placed relative to the mouse, with the vertical axis turned round: with
            // height 600, mouse Y 200 and offset 10, y is 410. A size of 0 is replaced by 12.
            const float height = ShowMsgViewSize().height;
            const int32_t x = int32_t(float(hint.m_nXOffset) + m_Pointer.m_fMouseX);
            const int32_t y = int32_t(height - m_Pointer.m_fMouseY + float(hint.m_nYOffset));
            AddShowMsg(-1, 2, text, a, b, seconds, size != 0 ? size : 12, x, y, 1, 0);
            break;
        }
        default: break;
    }
}

// All early returns come before the style markup is handled. From there on each case must leave by
// break, or the underline flag would stay off for later text.
void ZRScene_Game::OnChat(CBaseMessage& message, tagMsgStatus& status) {
    CMSG_MS_CHAT chat;
    chat.Read(message);
    const std::string name = ServerTextUtf8(chat.m_strSender);
    if (InRelation(chat.m_strSender, ZRRelation::kBlack)) return;
    std::string text = ServerTextUtf8(chat.m_strText);
    // Channel 7 is treated as channel 0 throughout, so the refuse switch below applies to it too.
    uint8_t channel = chat.m_byChannel == 7 ? 0 : chat.m_byChannel;
    // The script's refuse-system switch drops the system channel.
    if (channel == 0 && m_pUIMainModule != nullptr && m_pUIMainModule->m_byRefuseSystem != 0) return;
    if (text.empty()) {
        // Only a private message survives an empty text, shown as the sender's name and an arrow.
        if (channel == 6)
            ShowPrivateChat(chat.m_strSender, name, text, chat.m_byTextColor, chat.m_byBackColor, chat.m_vecItems);
        return;
    }
    uint8_t backIndex = chat.m_byBackColor;
    // Three backslashes mark a styled line, and the character just before them is the style digit.
    // With the digit 2, three backslashes and "Hello", mark is 1, the style becomes 2 and four
    // characters are erased, leaving "Hello". A mark at position 0 has no digit, so the text stays
    // as it is.
    const size_t mark = text.size() >= 3 ? text.find("\\\\\\") : std::string::npos;
    bool styled = false;
    if (mark != std::string::npos && mark > 0) {
        m_nChatLineStyle = int32_t(uint8_t(text[mark - 1])) - '0';
        text.erase(0, mark + 3);
        // A styled line uses this palette entry in place of the message's own back colour.
        backIndex = 57;
        fairygui::defaultLinkUnderline = false;
        styled = true;
    }
    // Masking follows the removal of the style prefix, so the filter sees only the text to be
    // shown. Channels 0 and 3 are not masked.
    if (channel != 0 && channel != 3) text = Mask(text);
    const uint32_t a = Palette(chat.m_byTextColor);
    const uint32_t b = Palette(backIndex);
    switch (channel) {
        case 0: AddChatLine(a, b, chat.m_byKind == 6, &chat.m_vecItems, text, name); break;
        case 1:
            if (Option("LUA-拒绝公聊")) break;
            // The actor gets the bare text; the name is put in front only afterwards, for the chat
            // line. The refuse option above suppresses both.
            if (ZRActorObject* actor = FindActorById(message.GetObjectId()))
                actor->SetChatText(uint32_t(status.frameTime), text, chat.m_byTextColor);
            if (!name.empty()) text = fmt::format("{}:{}", name, text);
            AddChatLine(a, b, false, &chat.m_vecItems, text, name);
            break;
        case 2:
            if (!Option("LUA-拒绝喊话")) AddChatLine(a, b, false, nullptr, text, name);
            break;
        case 3:
        case 5: AddChatLine(a, b, false, &chat.m_vecItems, text, name); break;
        case 4:
            // A refused guild line is also kept out of the guild's own chat list below.
            if (Option("LUA-拒绝行会聊天")) break;
            AddChatLine(a, b, false, &chat.m_vecItems, text, name);
            if (g_pProtection != nullptr) g_pProtection->m_guild.AddGuildChat(text);
            break;
        case 6: ShowPrivateChat(chat.m_strSender, name, text, chat.m_byTextColor, backIndex, chat.m_vecItems); break;
        default: break;
    }
    // The markup flag comes back after every line that cleared it, refused or
    // not, style digit 0 included.
    if (styled || m_nChatLineStyle != 0) {
        m_nChatLineStyle = 0;
        fairygui::defaultLinkUnderline = true;
    }
}

void ZRScene_Game::ShowPrivateChat(const std::string& gbkName, const std::string& name, const std::string& text,
                                   uint8_t colour, uint8_t colour2, const std::vector<CGameItem>& items) {
    // A line from the player's own name is dropped, as is every private line while there is no
    // local player.
    if (Option("LUA-拒绝私聊") || g_pLocalPlayer == nullptr || name == g_pLocalPlayer->m_strName) return;
    const std::string line = fmt::format("{} => {}", name, text);
    uint32_t first = Palette(colour);
    uint32_t second = Palette(colour2);
    // A friend's line ignores the colours passed in and uses opaque white with palette entry 253.
    if (InRelation(gbkName, ZRRelation::kFriend)) {
        first = 0xFFFFFFFFu;
        second = Palette(253);
    }
    AddChatLine(first, second, false, &items, line, name);
    // The stored copy carries the local time padded to two digits, as in "[09:05:03] name =>
    // text".
    const LocalTimeFields t = LocalTimeParts(GetSystemTicks(false));
    if (g_pProtection != nullptr)
        g_pProtection->m_chatService.AddSecretChat(fmt::format("[{:0>2}:{:0>2}:{:0>2}] {}", t.hour, t.min, t.sec, line));
}

void ZRScene_Game::OnAttackMode(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ATTACKMODE mode;
    mode.Read(message);
    g_nAttackMode = mode.m_nValue;
    // For a mode outside 0 to 7 the previous name stays and is sent to the UI again, although
    // g_nAttackMode already holds the new number.
    if (const char* name = AttackModeName(mode.m_nValue)) g_pszAttackModeName = name;
    if (m_pUIMainModule != nullptr) m_pUIMainModule->SetAttackMode(g_pszAttackModeName);
}

void ZRScene_Game::OnChangeHeroRelax(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ATTACKMODE mode;
    mode.Read(message);
    // The message shares the attack mode's layout, but here 1 and 2 have their own labels and
    // every other value gives 攻击.
    const char* text = mode.m_nValue == 1 ? "跟随" : mode.m_nValue == 2 ? "休息" : "攻击";
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr)
        block->SetBlockAllObjValue("英雄头像/英雄攻击模式按钮", text);
}

void ZRScene_Game::OnChangeSlaveRelax(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_ATTACKMODE mode;
    mode.Read(message);
    // Only 0 makes the pets active. The cast gives null when there is no local player, so nothing
    // is written then.
    if (auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer)) player->m_bPetsActive = mode.m_nValue == 0;
}

void ZRScene_Game::OnMoveObjNameInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MOVEOBJ_NAMEINFO info;
    info.Read(message);
    ZRActorObject* actor = FindActorById(message.GetObjectId());
    // The message only updates an actor that is already known; it does not create one.
    if (actor == nullptr) return;
    const std::string swapped = SwapNameParts(ServerTextUtf8(info.m_strName));
    // The plain name loses its trailing digits, while a monster also keeps the full form: "wolf12"
    // gives m_strName "wolf" and m_strExtraName "wolf12".
    actor->m_strName = StripTrailingDigits(swapped);
    const std::string owner = ServerTextUtf8(info.m_strText2);
    auto* monster = actor->m_nKind == 2 ? dynamic_cast<ZRATMonster*>(actor) : nullptr;
    if (monster != nullptr) monster->m_strExtraName = swapped;
    // An actor owned by the local player joins m_Pets unless IsPlayerSummon already accepts it.
    // The empty check keeps an object without an owner from matching a player whose name is still
    // empty.
    if (auto* player = dynamic_cast<ZRATHuman_Player*>(g_pLocalPlayer);
        player != nullptr && !owner.empty() && owner == player->m_strName && !IsPlayerSummon(actor))
        player->m_Pets.push_back(actor);
    // Without an owner in the message, a monster keeps its earlier owner name and colour cycle.
    if (!owner.empty() && monster != nullptr) {
        monster->m_strOwnerName = owner;
        monster->m_nNameColorNo = info.m_byValue8;
        monster->m_bNameColorDirty = 1;
        // The cycle counts from the scene's current time, so each new message that names an owner
        // restarts it.
        monster->m_nColorCycleStart = m_nCurTime;
        monster->m_nColorCyclePeriod = info.m_nValue14;
    }
    actor->m_strTitle.clear();
    actor->m_nNameColor = info.m_byValue7;
    actor->m_nCampId = uint32_t(int32_t(info.m_nValue2));
    actor->m_nJob = info.m_byValue3;
    // Only the low 16 bits of the level are kept: 70000 would become 4464.
    actor->m_Ability.m_nLevel = int16_t(uint16_t(uint32_t(info.m_nValue4)));
    // Values 6 and 10 are the current amounts, 5 and 9 their maximums; the order is easy to swap
    // by mistake.
    actor->m_Ability.m_nHP = info.m_nValue6;
    actor->m_Ability.m_nMaxHP = info.m_nValue5;
    actor->m_Ability.m_nMP = info.m_nValue10;
    actor->m_Ability.m_nMaxMP = info.m_nValue9;
    actor->m_nSex = info.m_byValue13;
    actor->m_nNameColorMode = info.m_byValue1;
    // Raised last, when the new colour and colour mode are both in place.
    actor->m_bNameColorDirty = 1;
}

// The handlers of this family by id, in registration order.
namespace {
const GameHandlerBinding kHintChatBindings[] = {
    {1703001, &ZRScene_Game::OnHint},  // MSG_MS2C_NORMAL_HINT
    {1703002, &ZRScene_Game::OnChat},  // MSG_MS2C_NORMAL_CHAT
    {1703045, &ZRScene_Game::OnAttackMode},  // MSG_MS2C_NORMAL_ATTACKMODE
    {1703046, &ZRScene_Game::OnChangeHeroRelax},  // MSG_MS2C_NORMAL_CHANGEHERORELAX
    {1703047, &ZRScene_Game::OnChangeSlaveRelax},  // MSG_MS2C_NORMAL_CHANGESLAVERELAX
    {1703004, &ZRScene_Game::OnMoveObjNameInfo},  // MSG_MS2C_NORMAL_MOVEOBJ_NAMEINFO
};
}  // namespace

std::span<const GameHandlerBinding> HintChatHandlers() { return kHintChatBindings; }
