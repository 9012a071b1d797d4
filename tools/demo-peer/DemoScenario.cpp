#include "DemoScenario.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include "core/ZRText.h"
#include "messages/CBaseMessage.h"
#include "messages/CGameItem.h"
#include "messages/MsgActor.h"
#include "messages/MsgAuction.h"
#include "messages/MsgAppearance.h"
#include "messages/MsgCharacter.h"
#include "messages/MsgChat.h"
#include "messages/MsgEquip.h"
#include "messages/MsgItem.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "messages/MsgSkill.h"
#include "messages/MsgUI.h"

namespace demopeer {

const char* PhaseName(ScenarioPhase phase) { return phase == ScenarioPhase::Enter ? "enter" : "map-change"; }

bool Scenario::operator==(const Scenario& other) const {
    if (name != other.name) return false;
    for (int i = 0; i < kScenarioPhases; ++i)
        if (phases[i] != other.phases[i]) return false;
    return true;
}

namespace {

// " " + text, appended in place: g++ 12 at -O3 warns falsely (-Wrestrict) on the prefix sum.
std::string Spaced(const std::string& text) {
    std::string out(1, ' ');
    out += text;
    return out;
}

// ------------------------------------------------------------------ message rows

bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& out);

// One field of a row: an integer in [min, max], a text of at most
// kMaxScenarioText bytes (sent as GB18030), or an item list (a text of at most
// kMaxScenarioItemList bytes in the form given in DemoScenario.h).
enum class FieldKind { Integer, Text, Items };

struct FieldRule {
    const char* name;
    FieldKind kind = FieldKind::Integer;
    int64_t min = 0;
    int64_t max = 0;
};

FieldRule Int(const char* name, int64_t min, int64_t max) { return FieldRule{name, FieldKind::Integer, min, max}; }
FieldRule U8(const char* name) { return Int(name, 0, 255); }
FieldRule I16(const char* name) { return Int(name, INT16_MIN, INT16_MAX); }
FieldRule U16(const char* name) { return Int(name, 0, UINT16_MAX); }
FieldRule I32(const char* name) { return Int(name, INT32_MIN, INT32_MAX); }
FieldRule U32(const char* name) { return Int(name, 0, UINT32_MAX); }
FieldRule I64(const char* name) { return Int(name, INT64_MIN, INT64_MAX); }
// A u64 on the wire; the file takes it up to INT64_MAX.
FieldRule U64(const char* name) { return Int(name, 0, INT64_MAX); }
FieldRule Text(const char* name) { return FieldRule{name, FieldKind::Text, 0, 0}; }
FieldRule Items(const char* name) { return FieldRule{name, FieldKind::Items, 0, 0}; }

// Reads an item list "ID:TEMPLATE:COUNT:CELL,..." (empty: no items). False
// for anything else or a number out of its range.
bool ParseItemList(const std::string& text, std::vector<ScenarioItem>& out) {
    out.clear();
    if (text.empty()) return true;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        const std::string entry = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        int64_t parts[4] = {0, 0, 0, 0};
        const int64_t max[4] = {INT64_MAX, INT32_MAX, INT32_MAX, 255};
        size_t at = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t colon = i < 3 ? entry.find(':', at) : entry.size();
            if (colon == std::string::npos || !ParseInteger(entry.substr(at, colon - at), 0, max[i], parts[i]))
                return false;
            at = colon + 1;
        }
        ScenarioItem item;
        item.id = static_cast<uint64_t>(parts[0]);
        item.templateId = static_cast<int32_t>(parts[1]);
        item.count = static_cast<int32_t>(parts[2]);
        item.cell = static_cast<uint8_t>(parts[3]);
        out.push_back(item);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// A step's fields after the checks, read by name with the class's initial value
// as the default.
class Values {
public:
    explicit Values(const ScenarioStep& step) {
        for (const auto& [name, value] : step.fields) m_values[name] = value;
    }
    template <class T>
    void num(const char* name, T& field) const {
        auto it = m_values.find(name);
        if (it != m_values.end()) field = static_cast<T>(std::strtoll(it->second.c_str(), nullptr, 10));
    }
    void text(const char* name, std::string& field) const {
        auto it = m_values.find(name);
        if (it != m_values.end()) field = Utf8ToGbk(it->second);
    }
    // An item list checked by ParseItemList when the step was read.
    std::vector<ScenarioItem> items(const char* name) const {
        std::vector<ScenarioItem> list;
        auto it = m_values.find(name);
        if (it != m_values.end()) ParseItemList(it->second, list);
        return list;
    }
    std::string raw(const char* name) const {
        auto it = m_values.find(name);
        return it != m_values.end() ? it->second : std::string();
    }

private:
    std::map<std::string, std::string> m_values;
};

// Fills the message class and writes it into `out`; returns what follows
// "peer <id>" on the printed line and may set the peer's own note.
using RowBuild = std::function<std::string(const Values& values, CBaseMessage& out, std::string& note)>;

struct MessageRow {
    int32_t id;
    std::vector<FieldRule> fields;
    RowBuild build;
};

std::string WriteChangeMap(const Values& v, CBaseMessage& out, std::string&) {
    CMSG_MS_CHANGEMAP m;
    v.num("dir", m.m_byDir);
    v.num("x", m.m_nX);
    v.num("y", m.m_nY);
    v.num("attr", m.m_nMapValue);
    v.text("map", m.m_strMapName);
    v.text("mapid", m.m_strMapId);
    v.num("value", m.m_byPlayerValue);
    v.num("extra", m.m_nExtraValue);
    m.Write(out);
    return Spaced(v.raw("map"));
}

// A container list (bag, storage, hero bag): the sort flag and the items,
// each with the cell it is given in its slot byte.
RowBuild WriteItemList(const char* bagNote) {
    return [bagNote](const Values& v, CBaseMessage& out, std::string& note) {
        CMSG_MS_ITEMS m;
        v.num("sort", m.m_bySort);
        for (const ScenarioItem& entry : v.items("items")) {
            CGameItem item;
            item.m_nTemplateIndex = entry.templateId;
            item.m_bySlot = entry.cell;
            item.m_data.m_nGuid = entry.id;
            item.m_data.m_nTemplateId = entry.templateId;
            item.m_data.m_nCount = entry.count;
            m.m_vecItems.push_back(item);
        }
        m.Write(out);
        if (bagNote != nullptr) note = std::string(bagNote) + std::to_string(m.m_vecItems.size());
        return std::string();
    };
}

// A turn or walk of an actor with its race and look.
std::string WriteMove(const Values& v, CBaseMessage& out, std::string&) {
    CMSG_MS_MOVE m;
    v.num("dir", m.m_byDir);
    v.num("x", m.m_nX);
    v.num("y", m.m_nY);
    v.num("race", m.m_feature.m_wValue7);
    v.num("look", m.m_feature.m_nValue8);
    m.Write(out);
    return std::string();
}

// A whole skill list (the player's or the hero's, one message class): the
// "skills" text's "id:level:name[:icon[:cooldown ms]]" entries separated by
// commas; an entry of another form is left out.
std::string WriteSkillList(const Values& v, CBaseMessage& out, std::string&) {
    CMSG_MS_MAGICS m;
    std::string list;
    v.text("skills", list);
    size_t from = 0;
    while (from < list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        const std::string entry = list.substr(from, comma - from);
        from = comma + 1;
        const size_t a = entry.find(':'), b = a == std::string::npos ? a : entry.find(':', a + 1);
        if (b == std::string::npos) continue;  // not id:level:name
        MagicInfo magic;
        magic.m_config.m_wMagicId = static_cast<uint16_t>(std::strtoul(entry.substr(0, a).c_str(), nullptr, 10));
        magic.m_btLevel = static_cast<uint8_t>(std::strtoul(entry.substr(a + 1, b - a - 1).c_str(), nullptr, 10));
        const size_t c = entry.find(':', b + 1);
        const std::string name = entry.substr(b + 1, c == std::string::npos ? std::string::npos : c - b - 1);
        if (c != std::string::npos) magic.m_config.m_dwIcon = uint32_t(std::strtoul(entry.c_str() + c + 1, nullptr, 10));
        const size_t d = c == std::string::npos ? c : entry.find(':', c + 1);
        if (d != std::string::npos) magic.m_config.m_dwCoolDown = uint32_t(std::strtoul(entry.c_str() + d + 1, nullptr, 10));
        const size_t n = std::min(name.size(), size_t(MagicConfig::kNameSize - 1));
        std::copy(name.begin(), name.begin() + std::ptrdiff_t(n), magic.m_config.m_szName);
        m.m_vecMagics.push_back(magic);
    }
    m.Write(out);
    return " skills=" + std::to_string(m.m_vecMagics.size());
}

// The message rows: what a scenario can send. Later demos add theirs here.
const std::vector<MessageRow>& Rows() {
    static const std::vector<MessageRow> rows = {
        // MSG_MS2C_NORMAL_NEWMAP
        {1703011,
         {U8("dir"), I16("x"), I16("y"), I32("attr"), Text("map"), Text("mapid"), U8("value"), I32("extra")},
         WriteChangeMap},
        // MSG_MS2C_NORMAL_CLEAROBJECTS: the next map change is held until the player stands.
        {1703069, {}, [](const Values&, CBaseMessage&, std::string&) { return std::string(); }},
        // MSG_MS2C_NORMAL_CHANGEMAP: as the new map.
        {1703070,
         {U8("dir"), I16("x"), I16("y"), I32("attr"), Text("map"), Text("mapid"), U8("value"), I32("extra")},
         WriteChangeMap},
        // MSG_MS2C_NORMAL_LOGON: the local player's cell and look. The race
        // picks the actor class (0 a player; left out, the feature's initial
        // value makes a monster) and the sex the dress column.
        {1703010,
         {U8("dir"), I16("x"), I16("y"), I32("hair"), I32("helmet"), I32("dress"), I32("weapon"), I32("wings"),
          U16("race"), U8("sex"), I32("flags"), I32("storage"), I32("bag"), U8("group"), I64("extra")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_LOGON m;
             v.num("dir", m.m_byDir);
             v.num("x", m.m_nX);
             v.num("y", m.m_nY);
             v.num("hair", m.m_feature.m_nValue0);
             v.num("helmet", m.m_feature.m_nValue1);
             v.num("dress", m.m_feature.m_nValue2);
             v.num("weapon", m.m_feature.m_nValue3);
             v.num("wings", m.m_feature.m_nValue6);
             v.num("race", m.m_feature.m_wValue7);
             v.num("sex", m.m_feature.m_byValue10);
             v.num("flags", m.m_nStateFlags);
             v.num("storage", m.m_nStoragePages);
             v.num("bag", m.m_nBagPages);
             v.num("group", m.m_byExtraFlag);
             v.num("extra", m.m_nExtraValue);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SERVERCONFIG1 (varint body): the bag of 6 quick-bar
        // and 40 main cells, pages of 20, the attribute scale 10 and the
        // equipment switch on; the cooldown-check switch as given (off when
        // left out); every other value at the class's initial one.
        {1703250, {U8("cdcheck")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_SERVERCONFIG1 m;
             v.num("cdcheck", m.m_block.bytes[7]);
             m.m_nValue5 = 6;
             m.m_nValue6 = 20;
             m.m_nValue10 = 40;
             m.m_block.bytes[32] = 10;
             m.m_block.bytes[244] = 1;
             m.m_byFlag1 = 1;  // automatic play allowed
             out.SetMode(CBTArray::kModeVarint);
             m.Write(out);
             out.SetMode(CBTArray::kModeFixed);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SERVERCONFIG2: ten switches b0..b9, the stall size,
        // the two quiet-mana flags and the last u16.
        {1703251,
         {U8("b0"), U8("b1"), U8("b2"), U8("b3"), U8("b4"), U8("b5"), U8("b6"), U8("b7"), U8("b8"), U8("b9"),
          U16("stall"), U8("b10"), U8("b11"), U16("last")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_SERVERCONFIG2 m;
             v.num("b0", m.m_bySwitch1);
             v.num("b1", m.m_bySwitch2);
             v.num("b2", m.m_bySwitch3);
             v.num("b3", m.m_bySwitch4);
             v.num("b4", m.m_bySwitch5);
             v.num("b5", m.m_bySwitch6);
             v.num("b6", m.m_bySwitch7);
             v.num("b7", m.m_bySwitch8);
             v.num("b8", m.m_bySwitch9);
             v.num("b9", m.m_bySwitch10);
             v.num("stall", m.m_wValue1);
             v.num("b10", m.m_byValue2);
             v.num("b11", m.m_byValue3);
             v.num("last", m.m_wValue4);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SERVERCONFIG3: speed values A, B, mode M, the valid
        // flag and the run and walk totals.
        {1703252,
         {I32("a"), I32("b"), I32("m"), U8("valid"), I64("run"), I64("walk")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_SERVERCONFIG3 m;
             v.num("a", m.m_nSyncValue1);
             v.num("b", m.m_nSyncValue2);
             v.num("m", m.m_nSyncValue3);
             v.num("valid", m.m_byFlag);
             v.num("run", m.m_nValue4);
             v.num("walk", m.m_nValue5);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_BAGITEMS, MSG_MS2C_NORMAL_STORAGEITEMS,
        // MSG_MS2C_NORMAL_HEROBAGITEMS: a whole container.
        {1703020, {U8("sort"), Items("items")}, WriteItemList("demo-peer: bag 1703020 items=")},
        {1703021, {U8("sort"), Items("items")}, WriteItemList(nullptr)},
        {1703198, {U8("sort"), Items("items")}, WriteItemList(nullptr)},
        // MSG_MS2C_NORMAL_SENDEQUIPS: the worn items; an item's cell is its worn slot.
        {1703067,
         {Items("items")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_EQUIP m;
             for (const ScenarioItem& entry : v.items("items")) {
                 CGameItem item;
                 item.m_nTemplateIndex = entry.templateId;
                 item.m_bySlot = entry.cell;
                 item.m_data.m_nGuid = entry.id;
                 item.m_data.m_nTemplateId = entry.templateId;
                 item.m_data.m_nCount = entry.count;
                 m.m_vecEquips.emplace_back(entry.cell, item);
             }
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_COUNTERITEMCHANGE: a bag item's new stack count; a
        // non-zero notice flag shows the gain or loss.
        {1703236,
         {I32("notice"), U16("count"), U64("id"), Text("name")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_COUNTERITEMCHANGE m;
             v.num("notice", m.m_nNotice);
             v.num("count", m.m_nCount);
             v.num("id", m.m_nItemId);
             v.text("name", m.m_strItemName);
             m.Write(out);
             return Spaced(v.raw("id"));
         }},
        // MSG_MS2C_NORMAL_ITEMSHOW: an item on the ground. The name may end in
        // "\" + one letter + the stack count; colour 0 or 255 is the default
        // colour; duration is the time it stays, in ms; top marks a top-quality
        // item; image, effect and effect2 are its ground image and effects.
        {1703056,
         {U64("id"), I16("x"), I16("y"), I32("image"), U32("effect"), U32("effect2"), U32("colour"), Text("name"),
          I32("value"), I32("duration"), U8("top"), U32("h"), U8("i"), U64("j"), I16("k"), U64("l"), I32("m")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_ITEMSHOW m;
             v.num("id", m.m_nId);
             v.num("x", m.m_nValue1);
             v.num("y", m.m_nValue2);
             v.num("image", m.m_nValue3);
             v.num("effect", m.m_dwValue4);
             v.num("effect2", m.m_dwValue5);
             v.num("colour", m.m_dwValue6);
             v.text("name", m.m_strName);
             v.num("value", m.m_nValue7);
             v.num("duration", m.m_nValue8);
             v.num("top", m.m_byFlag1);
             v.num("h", m.m_dwValue9);
             v.num("i", m.m_byFlag2);
             v.num("j", m.m_nId2);
             v.num("k", m.m_nValue10);
             v.num("l", m.m_nId3);
             v.num("m", m.m_nValue11);
             m.Write(out);
             return Spaced(v.raw("name"));
         }},
        // MSG_MS2C_ACT_TURN, MSG_MS2C_ACT_WALK: an actor of a race (0 player,
        // 50 NPC, others monsters) and look turning or walking on a cell.
        {1702009, {U8("dir"), I16("x"), I16("y"), U16("race"), I32("look")}, WriteMove},
        {1702010, {U8("dir"), I16("x"), I16("y"), U16("race"), I32("look")}, WriteMove},
        // MSG_MS2C_ACT_POSTIONMOVE: the server moves an actor; it goes to the
        // second cell (x2, y2), the first pair travels along unused.
        {1702043,
         {U8("dir"), I16("x"), I16("y"), I16("x2"), I16("y2"), U16("race"), I32("look"), I32("value")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_POSTIONMOVE m;
             v.num("dir", m.m_byDir);
             v.num("x", m.m_nX);
             v.num("y", m.m_nY);
             v.num("x2", m.m_nX2);
             v.num("y2", m.m_nY2);
             v.num("race", m.m_feature.m_wValue7);
             v.num("look", m.m_feature.m_nValue8);
             v.num("value", m.m_nValue4);
             m.Write(out);
             return Spaced(v.raw("x2") + "," + v.raw("y2"));
         }},
        // MSG_MS2C_ACT_HIT: an actor's plain hit from its cell.
        {1702013,
         {U8("dir"), I16("x"), I16("y")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_ATTACK m;
             v.num("dir", m.m_byDir);
             v.num("x", m.m_nX);
             v.num("y", m.m_nY);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_ACT_STRUCK: the actor took damage from an attacker; its health after it.
        {1702030,
         {I64("damage"), I64("hp"), I64("maxhp"), I64("mp"), I64("maxmp"), U64("attacker")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_STRUCK m;
             v.num("damage", m.m_nDamage);
             v.num("hp", m.m_nHP);
             v.num("maxhp", m.m_nMaxHP);
             v.num("mp", m.m_nMP);
             v.num("maxmp", m.m_nMaxMP);
             v.num("attacker", m.m_nAttackerId);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_ACT_DEATH: the actor dies on its cell.
        {1702032,
         {U8("dir"), I16("x"), I16("y"), U16("race"), I32("look")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_DEATH m;
             v.num("dir", m.m_byDir);
             v.num("x", m.m_nX);
             v.num("y", m.m_nY);
             v.num("race", m.m_feature.m_wValue7);
             v.num("look", m.m_feature.m_nValue8);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_MOVEOBJ_NAMEINFO: a monster's or NPC's name, owner, colour
        // (palette entry, 255 when not given), level and health.
        {1703004,
         {Text("name"), Text("owner"), U8("colour"), I32("level"), I64("hp"), I64("maxhp")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_MOVEOBJ_NAMEINFO m;
             v.text("name", m.m_strName);
             v.text("owner", m.m_strText2);
             // Without a colour the name is drawn in the default colour (palette
             // entry 255, white); entry 0 would be black on its black outline.
             m.m_byValue7 = 255;
             v.num("colour", m.m_byValue7);
             v.num("level", m.m_nValue4);
             v.num("hp", m.m_nValue6);
             v.num("maxhp", m.m_nValue5);
             m.Write(out);
             return Spaced(v.raw("name"));
         }},
        // MSG_MS2C_NORMAL_PLAYER_NAMEINFO: another player's name and guild.
        {1703005,
         {Text("name"), Text("guild"), U8("colour")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_PLAYER_NAMEINFO m;
             v.text("name", m.m_strName);
             v.text("guild", m.m_strText2);
             m.m_byValue5 = 255;  // the default colour, as above
             v.num("colour", m.m_byValue5);
             m.Write(out);
             return Spaced(v.raw("name"));
         }},
        // MSG_MS2C_NORMAL_OUTPUTINFORMATION: the player who claims a monster.
        {1703081,
         {Text("owner")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_OUTPUTINFORMATION m;
             v.text("owner", m.m_strText);
             m.Write(out);
             return Spaced(v.raw("owner"));
         }},
        // MSG_MS2C_NORMAL_HINT: kind (7 mid-screen notice, 2 marquee, 10 at
        // the pointer ...), text, palette colours, size, time, x and y.
        {1703001,
         {U8("kind"), Text("text"), U8("colour"), U8("back"), U8("size"), U8("time"), I16("x"), I16("y")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_HINT m;
             v.num("kind", m.m_byKind);
             v.text("text", m.m_strText);
             v.num("colour", m.m_byTextColor);
             v.num("back", m.m_byBackColor);
             v.num("size", m.m_bySize);
             v.num("time", m.m_byTime);
             v.num("x", m.m_nXOffset);
             v.num("y", m.m_nYOffset);
             m.Write(out);
             return Spaced(v.raw("kind"));
         }},
        // MSG_MS2C_NORMAL_CHAT: a chat line of a channel (1 public with the
        // speaker's bubble, 6 private) from a sender.
        {1703002,
         {U8("channel"), U8("colour"), U8("back"), Text("sender"), Text("text")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_CHAT m;
             v.num("channel", m.m_byChannel);
             v.num("colour", m.m_byTextColor);
             v.num("back", m.m_byBackColor);
             v.text("sender", m.m_strSender);
             v.text("text", m.m_strText);
             m.Write(out);
             return Spaced(v.raw("channel"));
         }},
        // MSG_MS2C_NORMAL_ABILITY: level, health, mana and the first currency;
        // the ranges of defence, magic defence, attack, magic and tao, the
        // experience, and the bag, wear and hand weights with their limits.
        {1703012,
         {I16("level"), I64("hp"), I64("maxhp"), I64("mp"), I64("maxmp"), I64("gold"), I64("ac"), I64("maxac"),
          I64("mac"), I64("maxmac"), I64("dc"), I64("maxdc"), I64("mc"), I64("maxmc"), I64("sc"), I64("maxsc"),
          U64("exp"), U64("maxexp"), U16("weight"), U16("maxweight"), U16("wear"), U16("maxwear"), U16("hand"),
          U16("maxhand")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_ABILITY m;
             PlayerAbility& a = m.m_ability;
             v.num("level", a.m_nLevel);
             v.num("hp", a.m_nHP);
             v.num("maxhp", a.m_nMaxHP);
             v.num("mp", a.m_nMP);
             v.num("maxmp", a.m_nMaxMP);
             v.num("gold", m.m_nValue5);
             v.num("ac", a.m_nValue1);
             v.num("maxac", a.m_nValue2);
             v.num("mac", a.m_nValue3);
             v.num("maxmac", a.m_nValue4);
             v.num("dc", a.m_nValue5);
             v.num("maxdc", a.m_nValue6);
             v.num("mc", a.m_nValue7);
             v.num("maxmc", a.m_nValue8);
             v.num("sc", a.m_nValue9);
             v.num("maxsc", a.m_nValue10);
             v.num("exp", a.m_nValue15);
             v.num("maxexp", a.m_nValue16);
             v.num("weight", a.m_wValue17);
             v.num("maxweight", a.m_wValue18);
             v.num("wear", a.m_wValue19);
             v.num("maxwear", a.m_wValue20);
             v.num("hand", a.m_wValue21);
             v.num("maxhand", a.m_wValue22);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_HEALTHSPELLCHANGED: health and mana now.
        {1703013,
         {I64("hp"), I64("maxhp"), I64("mp"), I64("maxmp"), I64("value")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_HEALTHSPELLCHANGED m;
             v.num("hp", m.m_nHP);
             v.num("maxhp", m.m_nMaxHP);
             v.num("mp", m.m_nMP);
             v.num("maxmp", m.m_nMaxMP);
             v.num("value", m.m_nValue);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_MONEYCHANGED: the first two currencies, with the gain notice when notify is set.
        {1703080,
         {U8("notify"), I64("c1"), I64("c2")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_MONEYCHANGED m;
             v.num("notify", m.m_byNotify);
             int64_t amount = 0;
             if (!v.raw("c1").empty()) {
                 v.num("c1", amount);
                 m.SetAmount(1, amount);
             }
             if (!v.raw("c2").empty()) {
                 v.num("c2", amount);
                 m.SetAmount(2, amount);
             }
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_MYTITLES: the player's (hero 0) or the hero's one title.
        {1703038,
         {U8("hero"), U16("title"), I32("time")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_MYTITLES m;
             v.num("hero", m.m_byValue);
             TitleEntry title;
             v.num("title", title.m_wTitleId);
             v.num("time", title.m_nTime);
             m.m_vecTitles.push_back(title);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SUBABILITY (varint body): accuracy, agility, luck,
        // spell speed and the zodiac box's open flag (type 1).
        {1703141,
         {I32("accuracy"), I32("agility"), I32("luck"), I32("spellspeed"), U8("zodiac")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_SUBABILITY m;
             v.num("accuracy", m.m_nHitPoint);
             v.num("agility", m.m_nSpeedPoint);
             v.num("luck", m.m_nLuck);
             v.num("spellspeed", m.m_nSpellSpeed);
             if (!v.raw("zodiac").empty()) {
                 uint8_t open = 0;
                 v.num("zodiac", open);
                 m.m_vecValues.emplace_back(uint8_t(1), int64_t(open));
             }
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_OTHER_HOTKEY: the server's skill key table, 16 i32 skill
        // ids by key slot, given as "id,id,..." from slot 0 (at most 16).
        {1704001,
         {Text("keys")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_HOTKEY m;
             std::istringstream in(v.raw("keys"));
             std::string item;
             for (size_t slot = 0; slot < 16 && std::getline(in, item, ','); ++slot) {
                 const uint32_t id = uint32_t(std::strtoll(item.c_str(), nullptr, 10));
                 for (size_t b = 0; b < 4; ++b) m.m_abyTable[slot * 4 + b] = uint8_t(id >> (8 * b));
             }
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_ADDMAGIC (varint body): one learned skill of the
        // player's first list: id, level, name and icon.
        {1703027,
         {I32("id"), U8("level"), Text("name"), I32("icon")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_ADDMAGIC m;
             v.num("id", m.m_magic.m_config.m_wMagicId);
             v.num("level", m.m_magic.m_btLevel);
             v.num("icon", m.m_magic.m_config.m_dwIcon);
             std::string name;
             v.text("name", name);
             const size_t n = std::min(name.size(), size_t(MagicConfig::kNameSize - 1));
             std::copy(name.begin(), name.begin() + std::ptrdiff_t(n), m.m_magic.m_config.m_szName);
             m.Write(out);
             return Spaced(std::to_string(m.m_magic.m_config.m_wMagicId));
         }},
        // MSG_MS2C_NORMAL_SENDMYMAGIC (varint body): the player's whole skill
        // list, "id:level:name" entries separated by commas.
        {1703028, {Text("skills")}, WriteSkillList},
        // MSG_MS2C_NORMAL_HEROMYMAGICS: the hero's whole skill list, the same form.
        {1703200, {Text("skills")}, WriteSkillList},
        // MSG_MS2C_BASEACT_SQU: the square hit switched on (the action relay's u64 value).
        {1701026,
         {I64("value")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             int64_t value = 0;
             v.num("value", value);
             out.WriteUInt64(uint64_t(value));
             return std::string();
         }},
        // MSG_MS2C_NORMAL_SQUAREPOWERUP: the square-power gauge, current and maximum.
        {1703224,
         {I32("cur"), I32("max")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             int32_t current = 0, maximum = 0;
             v.num("cur", current);
             v.num("max", maximum);
             out.WriteInt32(current);
             out.WriteInt32(maximum);
             return Spaced(std::to_string(current) + "/" + std::to_string(maximum));
         }},
        // MSG_MS2C_NORMAL_SKILLCOOLDOWN: one skill's total and remaining cooldown (ms).
        {1703033,
         {U16("skill"), I32("total"), I32("left")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_SKILLCOOLDOWN m;
             SkillCoolDown entry;
             v.num("skill", entry.m_wSkillId);
             v.num("total", entry.m_nValue1);
             v.num("left", entry.m_nValue2);
             m.m_vecEntries.push_back(entry);
             m.Write(out);
             return " skill=" + std::to_string(entry.m_wSkillId);
         }},
        // MSG_MS2C_NORMAL_CREDITPOINT: the prestige as the first i64.
        {1703042,
         {I64("credit")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_UNIVERSAL m;
             int64_t credit = 0;
             v.num("credit", credit);
             m.m_vecI64.push_back(credit);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_MAPDESCRIPTION (varint body): the map's music and its
        // title (the name the quest table's NPC places use).
        {1703014,
         {I32("music"), Text("title")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_MAPDESCRIPTION m;
             v.num("music", m.m_nMusic);
             v.text("title", m.m_strDescription);
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_QUESTLIST (varint body, raw two-byte counts): the
        // quest progress records, "id:state" entries separated by commas,
        // tracked, every counter at 0.
        {1703264,
         {Text("quests")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             std::string list;
             v.text("quests", list);
             std::vector<std::pair<int32_t, int32_t>> rows;
             std::istringstream in(list);
             std::string entry;
             while (std::getline(in, entry, ',') && rows.size() < 100) {
                 const size_t colon = entry.find(':');
                 if (colon == std::string::npos) continue;
                 rows.emplace_back(int32_t(std::strtol(entry.substr(0, colon).c_str(), nullptr, 10)),
                                   int32_t(std::strtol(entry.substr(colon + 1).c_str(), nullptr, 10)));
             }
             out.SetMode(CBTArray::kModeVarint);
             out.WriteCount(uint16_t(rows.size()));
             for (const auto& [id, state] : rows) {
                 out.WriteInt32(id);
                 out.WriteInt32(state);
                 out.WriteUInt8(1);
                 out.WriteUInt32(0);
                 out.WriteCount(10);
                 for (int i = 0; i < 10; ++i) out.WriteInt32(0);
             }
             out.SetMode(CBTArray::kModeFixed);
             return " quests=" + std::to_string(rows.size());
         }},
        // MSG_MS2C_NORMAL_ADJUST_BONUS: the unspent bonus points and one
        // divisor for all nine kinds (the second table empty).
        {1703182,
         {I32("points"), I64("divisor")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_ADJUST_BONUS m;
             v.num("points", m.m_nPoints);
             int64_t divisor = 1;
             v.num("divisor", divisor);
             m.m_divisors.m_anValues.fill(divisor);
             m.Write(out);
             return " points=" + std::to_string(m.m_nPoints);
         }},
        // MSG_MS2C_NORMAL_CLIENT_DLG_SHOW: a window value and the window kind
        // (7 the guild windows) as the first two i32.
        {1703328,
         {I32("value"), I32("kind")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_UNIVERSAL m;
             int32_t value = 0, kind = 0;
             v.num("value", value);
             v.num("kind", kind);
             m.m_vecI32 = {value, kind};
             m.Write(out);
             return std::string();
         }},
        // The markets. MSG_MS2C_NORMAL_SCRIPT_TO_CLIENT_MSG: the kind as the
        // first i32, its text parameter as the first text (16 the auction's
        // open flag, 150 the consignment market's window, 14 the mall page).
        {1703290,
         {I32("kind"), Text("text")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_UNIVERSAL m;
             int32_t kind = 0;
             v.num("kind", kind);
             std::string text;
             v.text("text", text);
             m.m_vecI32 = {kind};
             m.m_vecStrings = {text};
             m.Write(out);
             return " kind=" + std::to_string(kind);
         }},
        // MSG_MS2C_NORMAL_OPEN_SHOPDLG: the auction window, the value as the first i32.
        {1703331,
         {I32("value")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_UNIVERSAL m;
             int32_t value = 0;
             v.num("value", value);
             m.m_vecI32 = {value};
             m.Write(out);
             return std::string();
         }},
        // MSG_MS2C_NORMAL_OPENSTALL: the object's stall opened (open 1) under
        // its name, at its cell and direction.
        {1703035,
         {U8("dir"), I16("x"), I16("y"), U8("open"), Text("name")},
         [](const Values& v, CBaseMessage& out, std::string&) {
             CMSG_MS_OPENSTALL m;
             v.num("dir", m.m_byDir);
             v.num("x", m.m_nX);
             v.num("y", m.m_nY);
             v.num("open", m.m_state.m_byOpen);
             std::string name;
             v.text("name", name);
             const std::string gbk = Utf8ToGbk(name);
             std::copy_n(gbk.data(), std::min(gbk.size(), m.m_state.m_szName.size() - 1), m.m_state.m_szName.data());
             m.Write(out);
             return std::string();
         }},
    };
    return rows;
}

const MessageRow* FindRow(int32_t id) {
    for (const MessageRow& r : Rows())
        if (r.id == id) return &r;
    return nullptr;
}

bool ParseInteger(const std::string& text, int64_t min, int64_t max, int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || v < min || v > max) return false;
    out = v;
    return true;
}

bool CheckStep(const ScenarioStep& step, std::string& error) {
    const MessageRow* row = FindRow(step.id);
    if (row == nullptr) {
        error = "unknown message id " + std::to_string(step.id);
        return false;
    }
    if (step.delayMs > kMaxStepDelayMs) {
        error = "delay " + std::to_string(step.delayMs) + " ms above " + std::to_string(kMaxStepDelayMs);
        return false;
    }
    std::vector<std::string> seen;
    for (const auto& field : step.fields) {
        const std::string& name = field.first;
        const std::string& value = field.second;
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            error = "field '" + name + "' given twice";
            return false;
        }
        seen.push_back(name);
        int64_t n = 0;
        if (name == "object") {
            if (!ParseInteger(value, 0, INT64_MAX, n)) {
                error = "bad value for 'object': " + value;
                return false;
            }
            continue;
        }
        auto rule = std::find_if(row->fields.begin(), row->fields.end(),
                                 [&](const FieldRule& f) { return name == f.name; });
        if (rule == row->fields.end()) {
            error = "unknown field '" + name + "' for " + std::to_string(step.id);
            return false;
        }
        std::vector<ScenarioItem> items;
        const size_t textLimit = rule->kind == FieldKind::Items ? kMaxScenarioItemList : kMaxScenarioText;
        const bool bad = rule->kind == FieldKind::Integer
                             ? !ParseInteger(value, rule->min, rule->max, n)
                             : value.size() > textLimit ||
                                   (rule->kind == FieldKind::Items && !ParseItemList(value, items));
        if (bad) {
            error = "bad value for '" + name + "' of " + std::to_string(step.id) + ": " + value;
            return false;
        }
    }
    return true;
}

// ------------------------------------------------------------------ text form

bool ValidName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool NeedsQuotes(const std::string& value) {
    if (value.empty()) return true;
    return std::any_of(value.begin(), value.end(), [](unsigned char c) {
        return c <= ' ' || c == '"' || c == '\\' || c == '=' || c == '#' || c == 0x7F;
    });
}

std::string Quote(const std::string& value) {
    if (!NeedsQuotes(value)) return value;
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Splits a line into tokens; a quoted value ends at its closing quote.
bool Tokens(const std::string& line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string token;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                token.push_back(line[i++]);
                continue;
            }
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        error = "bad escape in a quoted value";
                        return false;
                    }
                    c = line[i++];
                }
                if (c == '\n' || c == '\0') break;
                token.push_back(c);
            }
            if (!closed) {
                error = "unterminated quoted value";
                return false;
            }
        }
        out.push_back(std::move(token));
    }
    return true;
}

}  // namespace

Scenario ServicesScenario() {
    Scenario s = DemoScenario();
    s.name = "social";
    return s;
}

Scenario ScriptApiScenario() {
    Scenario s = DemoScenario();
    s.name = "script-api";
    return s;
}

Scenario GuildScenario() {
    Scenario s = DemoScenario();
    s.name = "guild";
    // After the demo's entry the server opens the guild windows (kind 7, value 2:
    // the client asks for its guild dialog).
    ScenarioStep open;
    open.delayMs = 500;
    open.id = 1703328;
    open.fields = {{"value", "2"}, {"kind", "7"}};
    s.steps(ScenarioPhase::Enter).push_back(open);
    return s;
}

Scenario MarketScenario() {
    Scenario s = DemoScenario();
    s.name = "market";
    // After the demo's entry the server opens the auction (its flag, then the
    // window), the consignment market's window and the mall's first page.
    auto step = [&](uint32_t delay, int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
        ScenarioStep st;
        st.delayMs = delay;
        st.id = id;
        st.fields = std::move(fields);
        s.steps(ScenarioPhase::Enter).push_back(std::move(st));
    };
    step(300, 1703290, {{"kind", "16"}, {"text", "1"}});
    step(0, 1703331, {{"value", "1"}});
    step(0, 1703290, {{"kind", "150"}, {"text", "2"}});
    step(0, 1703290, {{"kind", "14"}, {"text", "0"}});
    return s;
}

Scenario ShopsScenario() {
    Scenario s = DemoScenario();
    s.name = "shops";
    auto& enter = s.steps(ScenarioPhase::Enter);
    // Stalls of 20 slots; the storage list comes only when the storage
    // keeper opens it (the demo's list at entry would open the window).
    for (auto it = enter.begin(); it != enter.end();) {
        if (it->id == 1703251) {
            it->fields = {{"b3", "1"}, {"b6", "1"}, {"stall", "20"}};
        } else if (it->id == 1703021) {
            it = enter.erase(it);
            continue;
        }
        ++it;
    }
    auto at = [&](uint32_t delay, int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
        ScenarioStep st;
        st.delayMs = delay;
        st.id = id;
        st.fields = std::move(fields);
        enter.push_back(std::move(st));
    };
    // The merchant, the exchange keeper, the pet keeper and the stall seller with its stall.
    at(300, 1702009, {{"object", "50002"}, {"dir", "4"}, {"x", "29"}, {"y", "23"}, {"race", "50"}, {"look", "1"}});
    at(0, 1703004, {{"object", "50002"}, {"name", "演示商人"}, {"level", "1"}});
    at(0, 1702009, {{"object", "50003"}, {"dir", "4"}, {"x", "35"}, {"y", "25"}, {"race", "50"}, {"look", "1"}});
    at(0, 1703004, {{"object", "50003"}, {"name", "兑换商人"}, {"level", "1"}});
    at(0, 1702009, {{"object", "50004"}, {"dir", "4"}, {"x", "27"}, {"y", "25"}, {"race", "50"}, {"look", "1"}});
    at(0, 1703004, {{"object", "50004"}, {"name", "宠物商人"}, {"level", "1"}});
    at(0, 1702009, {{"object", "20002"}, {"dir", "3"}, {"x", "31"}, {"y", "27"}, {"race", "0"}});
    at(0, 1703005, {{"object", "20002"}, {"name", "演示摊主"}});
    at(0, 1703035, {{"object", "20002"}, {"dir", "3"}, {"x", "31"}, {"y", "27"}, {"open", "1"}, {"name", "演示小摊"}});
    return s;
}

Scenario DemoScenario() {
    Scenario s;
    s.name = "demo";
    auto step = [](int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
        ScenarioStep st;
        st.id = id;
        st.fields = std::move(fields);
        return st;
    };
    // The demo role (id 10001), a male player (race 0, sex 0) in look 100
    // (dress), 200 (hair), 400 (weapon) of the demo world's Config/Equip.xml.
    auto logon = [&](const char* x, const char* y) {
        return step(1703010, {{"object", "10001"}, {"dir", "4"}, {"x", x}, {"y", y}, {"hair", "200"},
                              {"dress", "100"}, {"weapon", "400"}, {"race", "0"}, {"sex", "0"}, {"storage", "1"},
                              {"bag", "0"}, {"group", "1"}});
    };
    // Level 10, full mana, the health and gold given; a level-10 warrior's
    // ranges (attack 6-14, a little magic and tao, defence 3-7, magic defence
    // 1-3), experience on its way and the weights of what he carries and wears.
    auto abilities = [&](const char* hp, const char* gold) {
        return step(1703012, {{"object", "10001"}, {"level", "10"}, {"hp", hp}, {"maxhp", "100"}, {"mp", "50"},
                              {"maxmp", "50"}, {"gold", gold}, {"ac", "3"}, {"maxac", "7"}, {"mac", "1"},
                              {"maxmac", "3"}, {"dc", "6"}, {"maxdc", "14"}, {"mc", "0"}, {"maxmc", "1"},
                              {"sc", "0"}, {"maxsc", "1"}, {"exp", "1200"}, {"maxexp", "3600"}, {"weight", "23"},
                              {"maxweight", "150"}, {"wear", "8"}, {"maxwear", "40"}, {"hand", "10"},
                              {"maxhand", "35"}});
    };
    auto& enter = s.steps(ScenarioPhase::Enter);
    // A second after 601008: by then the client's game scene has taken the
    // connection over (what comes before goes to the role selection, which
    // drops it).
    enter.push_back(step(1703011, {{"dir", "4"}, {"x", "32"}, {"y", "24"}, {"map", kDemoMap}, {"mapid", kDemoMap}}));
    enter.back().delayMs = 1000;
    enter.push_back(logon("32", "24"));
    enter.push_back(step(1703250, {}));
    enter.push_back(step(1703251, {{"b3", "1"}, {"b6", "1"}, {"stall", "10"}}));
    enter.push_back(step(1703252, {{"a", "0"}, {"b", "0"}, {"m", "0"}, {"valid", "1"}}));
    // The player's abilities come with the log-on and the server's settings
    // (the first of which sizes the bag the ability's money is shown in), as
    // a server sends them: the first frame of the game shows the level and
    // the bars.
    enter.push_back(abilities("100", "1000"));
    // The containers, by template ids of the demo's Config/Item.xlsx: bag with
    // 金创药(小量) x5 (104) and 魔法药(小量) x3 (105) on the quick bar, 木剑
    // (100) and 布衣(男) (101); storage with 铁戒指 (102) and 金币 x500 (107);
    // hero bag with 魔法戒指 (103) and 金创药(小量) x2.
    auto items = [&](int32_t id, const char* list) {
        ScenarioStep st = step(id, {{"sort", "0"}, {"items", list}});
        st.delayMs = 100;
        return st;
    };
    enter.push_back(items(1703020, "1001:104:5:0,1002:105:3:1,1003:100:1:6,1004:101:1:7"));
    enter.push_back(items(1703021, "2001:102:1:0,2002:107:500:1"));
    enter.push_back(items(1703198, "3001:103:1:0,3002:104:2:1"));
    // Two ground items near the log-on cell: 250 gold (the count after the
    // backslash) and the rare one, whose arrival the chat announces.
    enter.push_back(step(1703056, {{"id", "5001"}, {"x", "34"}, {"y", "24"}, {"colour", "0"},
                                   {"name", "金币\\N250"}, {"duration", "600000"}}));
    enter.back().delayMs = 100;
    enter.push_back(step(1703056, {{"id", "5002"}, {"x", "29"}, {"y", "21"}, {"colour", "0"},
                                   {"name", kDemoRareGroundItem}, {"duration", "600000"}, {"top", "1"}}));
    enter.back().delayMs = 200;
    // The bag's 金创药(小量) grows from 5 to 8, with the gain notice.
    enter.push_back(step(1703236, {{"notice", "1"}, {"count", "8"}, {"id", "1001"}, {"name", "金创药(小量)"}}));
    enter.back().delayMs = 200;
    // Worn: 布衣(男) as the dress (slot 0).
    enter.push_back(step(1703067, {{"items", "1101:101:1:0"}}));
    // 铁戒指 on the log-on cell: the pick-up key takes it (the peer answers).
    enter.push_back(step(1703056, {{"id", "5003"}, {"x", "32"}, {"y", "24"}, {"colour", "0"},
                                   {"name", "铁戒指"}, {"duration", "600000"}}));
    // Two seconds later the map comes alive: three monsters, the NPC and a second player with
    // their names, a welcome notice and a marquee, chat lines, the player's
    // numbers, monsters hitting the player and one of them dying.
    auto at = [&](uint32_t delay, int32_t id, std::vector<std::pair<std::string, std::string>> fields) {
        enter.push_back(step(id, std::move(fields)));
        enter.back().delayMs = delay;
    };
    at(2000, 1702009, {{"object", "40001"}, {"dir", "6"}, {"x", "36"}, {"y", "24"}, {"race", "80"}, {"look", "1"}});
    at(0, 1702009, {{"object", "40002"}, {"dir", "0"}, {"x", "33"}, {"y", "27"}, {"race", "80"}, {"look", "1"}});
    at(0, 1702009, {{"object", "40003"}, {"dir", "2"}, {"x", "28"}, {"y", "26"}, {"race", "80"}, {"look", "1"}});
    at(0, 1702009, {{"object", "50001"}, {"dir", "4"}, {"x", "35"}, {"y", "21"}, {"race", "50"}, {"look", "1"}});
    at(0, 1702009, {{"object", "20001"}, {"dir", "2"}, {"x", "30"}, {"y", "25"}, {"race", "0"}});
    at(300, 1702010, {{"object", "40001"}, {"dir", "6"}, {"x", "35"}, {"y", "24"}, {"race", "80"}, {"look", "1"}});
    for (const char* id : {"40001", "40002", "40003"})
        at(0, 1703004, {{"object", id}, {"name", std::string("骷髅") + id}, {"level", "5"}, {"hp", "60"}, {"maxhp", "60"}});
    at(0, 1703004, {{"object", "50001"}, {"name", "老兵"}, {"level", "1"}});
    at(0, 1703005, {{"object", "20001"}, {"name", kDemoSecondPlayer}, {"guild", "演示行会"}});
    at(0, 1703002, {{"channel", "0"}, {"colour", "255"}, {"sender", "系统"}, {"text", "欢迎进入演示世界，祝您游戏愉快！"}});
    at(200, 1703001, {{"kind", "7"}, {"text", "欢迎来到演示世界"}, {"colour", "255"}});
    at(0, 1703001, {{"kind", "2"}, {"text", "这是演示服务器的走马灯公告"}, {"colour", "255"}, {"back", "0"}, {"time", "3"}});
    at(300, 1702010, {{"object", "50001"}, {"dir", "4"}, {"x", "35"}, {"y", "22"}, {"race", "50"}, {"look", "1"}});
    at(300, 1703002, {{"object", "20001"}, {"channel", "1"}, {"colour", "255"}, {"sender", kDemoSecondPlayer},
                      {"text", "大家好！"}});
    at(0, 1703002, {{"channel", "6"}, {"colour", "255"}, {"sender", kDemoSecondPlayer}, {"text", "你好，欢迎来玩！"}});
    at(0, 1703080, {{"notify", "1"}, {"c1", "1250"}});
    at(500, 1702013, {{"object", "40001"}, {"dir", "6"}, {"x", "35"}, {"y", "24"}});
    at(0, 1702030, {{"object", "10001"}, {"damage", "12"}, {"hp", "88"}, {"maxhp", "100"}, {"mp", "50"},
                    {"maxmp", "50"}, {"attacker", "40001"}});
    at(500, 1702013, {{"object", "40002"}, {"dir", "0"}, {"x", "33"}, {"y", "27"}});
    at(0, 1702030, {{"object", "10001"}, {"damage", "9"}, {"hp", "79"}, {"maxhp", "100"}, {"mp", "50"},
                    {"maxmp", "50"}, {"attacker", "40002"}});
    at(0, 1703013, {{"object", "10001"}, {"hp", "79"}, {"maxhp", "100"}, {"mp", "50"}, {"maxmp", "50"}});
    at(500, 1702032, {{"object", "40003"}, {"dir", "2"}, {"x", "28"}, {"y", "26"}, {"race", "80"}, {"look", "1"}});
    // The character panel's data: one own title, sub-abilities, a skill, the skill keys and the prestige points.
    at(0, 1703038, {{"hero", "0"}, {"title", "1101"}, {"time", "1767225600"}});
    at(0, 1703141, {{"accuracy", "12"}, {"agility", "15"}, {"luck", "2"}, {"spellspeed", "7"}, {"zodiac", "1"}});
    // The whole skill list at level 1, then the learned skill raised to level 2.
    at(0, 1703028, {{"skills", "13:1:演示剑法:1"}});
    at(0, 1703027, {{"id", "13"}, {"level", "2"}, {"name", "演示剑法"}, {"icon", "1"}});
    // The hero's skill list: skill 3, which the client never switches, and one it does.
    at(0, 1703200, {{"skills", "3:1:英雄基础剑法:2,7:2:英雄护身术:3"}});
    at(0, 1704001, {{"keys", "13,31"}});
    at(0, 1703042, {{"credit", "88"}});
    // The quests: the map's title names the NPC's place, the first quest can
    // be taken from 老兵; five bonus points to allot.
    at(0, 1703014, {{"title", "演示地图"}});
    at(0, 1703264, {{"quests", "1:0"}});
    at(0, 1703182, {{"points", "5"}, {"divisor", "10"}});
    auto& change = s.steps(ScenarioPhase::MapChange);
    // The server clears the objects first, so the change is held until the player stands.
    change.push_back(step(1703069, {}));
    change.push_back(step(1703070, {{"dir", "4"}, {"x", "20"}, {"y", "16"}, {"map", kDemoMap2}, {"mapid", kDemoMap2}}));
    change.push_back(logon("20", "16"));
    change.push_back(abilities("79", "1250"));
    return s;
}

std::string WriteScenarios(const std::vector<Scenario>& scenarios) {
    std::ostringstream out;
    out << "# zr-demo-peer scenarios: what the peer sends as the map server.\n"
           "# scenario NAME / phase enter|map-change / DELAY_MS MESSAGE_ID [FIELD=VALUE ...] / end\n";
    for (const Scenario& s : scenarios) {
        out << "\nscenario " << s.name << "\n";
        for (int p = 0; p < kScenarioPhases; ++p) {
            const auto phase = static_cast<ScenarioPhase>(p);
            if (s.steps(phase).empty()) continue;
            out << "phase " << PhaseName(phase) << "\n";
            for (const ScenarioStep& st : s.steps(phase)) {
                out << st.delayMs << " " << st.id;
                for (const auto& [name, value] : st.fields) out << " " << name << "=" << Quote(value);
                out << "\n";
            }
        }
        out << "end\n";
    }
    return out.str();
}

bool ParseScenarios(const std::string& text, std::vector<Scenario>& out, std::string& error) {
    out.clear();
    if (text.size() > kMaxScenarioFileBytes) {
        error = "the file is larger than " + std::to_string(kMaxScenarioFileBytes) + " bytes";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        error = "the file holds a NUL byte";
        return false;
    }
    Scenario* current = nullptr;
    int phase = -1;
    bool phaseSeen[kScenarioPhases] = {false, false};
    size_t steps = 0;
    size_t lineNo = 0;
    size_t start = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        out.clear();
        return false;
    };
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        std::vector<std::string> tokens;
        std::string tokenError;
        if (!Tokens(line, tokens, tokenError)) return fail(tokenError);
        if (tokens.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const std::string& head = tokens[0];
        if (head == "scenario") {
            if (current != nullptr) return fail("scenario '" + current->name + "' has no 'end'");
            if (tokens.size() != 2 || !ValidName(tokens[1])) return fail("'scenario' needs one name (letters, digits, '_', '-')");
            if (std::any_of(out.begin(), out.end(), [&](const Scenario& s) { return s.name == tokens[1]; }))
                return fail("scenario '" + tokens[1] + "' defined twice");
            if (out.size() >= kMaxScenarios) return fail("more than " + std::to_string(kMaxScenarios) + " scenarios");
            out.push_back(Scenario{});
            current = &out.back();
            current->name = tokens[1];
            phase = -1;
            phaseSeen[0] = phaseSeen[1] = false;
            steps = 0;
        } else if (head == "phase") {
            if (current == nullptr) return fail("'phase' outside a scenario");
            if (tokens.size() != 2) return fail("'phase' needs one name");
            if (tokens[1] == "enter") phase = 0;
            else if (tokens[1] == "map-change") phase = 1;
            else return fail("unknown phase '" + tokens[1] + "' (enter, map-change)");
            if (phaseSeen[phase]) return fail("phase '" + tokens[1] + "' given twice");
            phaseSeen[phase] = true;
        } else if (head == "end") {
            if (current == nullptr) return fail("'end' outside a scenario");
            if (tokens.size() != 1) return fail("'end' takes nothing");
            current = nullptr;
        } else {
            if (current == nullptr) return fail("a step outside a scenario");
            if (phase < 0) return fail("a step before any 'phase'");
            if (tokens.size() < 2) return fail("a step needs a delay and a message id");
            int64_t delay = 0, id = 0;
            if (!ParseInteger(tokens[0], 0, kMaxStepDelayMs, delay))
                return fail("bad delay '" + tokens[0] + "' (0 to " + std::to_string(kMaxStepDelayMs) + " ms)");
            if (!ParseInteger(tokens[1], 1, INT32_MAX, id)) return fail("bad message id '" + tokens[1] + "'");
            if (++steps > kMaxScenarioSteps)
                return fail("more than " + std::to_string(kMaxScenarioSteps) + " steps in scenario '" + current->name + "'");
            ScenarioStep st;
            st.delayMs = static_cast<uint32_t>(delay);
            st.id = static_cast<int32_t>(id);
            for (size_t i = 2; i < tokens.size(); ++i) {
                const size_t eq = tokens[i].find('=');
                if (eq == std::string::npos || eq == 0) return fail("field '" + tokens[i] + "' is not NAME=VALUE");
                st.fields.emplace_back(tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
            }
            std::string stepError;
            if (!CheckStep(st, stepError)) return fail(stepError);
            current->phases[phase].push_back(std::move(st));
        }
        if (end == text.size()) break;
    }
    if (current != nullptr) {
        error = "scenario '" + current->name + "' has no 'end'";
        out.clear();
        return false;
    }
    return true;
}

bool LoadScenarioFile(const std::string& path, std::vector<Scenario>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the scenario file " + path;
        return false;
    }
    std::string text;
    char buffer[8192];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxScenarioFileBytes) {
            error = path + ": the file is larger than " + std::to_string(kMaxScenarioFileBytes) + " bytes";
            return false;
        }
    }
    if (!ParseScenarios(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool SaveScenarioFile(const std::string& path, const std::vector<Scenario>& scenarios, std::string& error) {
    for (const Scenario& s : scenarios) {
        if (!ValidName(s.name)) {
            error = "bad scenario name '" + s.name + "'";
            return false;
        }
        for (const auto& phase : s.phases)
            for (const ScenarioStep& st : phase)
                if (!CheckStep(st, error)) {
                    error = "scenario '" + s.name + "': " + error;
                    return false;
                }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << WriteScenarios(scenarios);
    file.close();
    if (!file) {
        error = "cannot write the scenario file " + path;
        return false;
    }
    return true;
}

bool BuildStep(const ScenarioStep& step, CBaseMessage& out, std::string& line, std::string& error,
               std::string* note) {
    if (!CheckStep(step, error)) return false;
    const MessageRow* row = FindRow(step.id);
    const Values values(step);
    out.SetId(step.id);
    uint64_t object = 0;
    values.num("object", object);
    out.SetObjectId(object);
    std::string own;
    line = "peer " + std::to_string(step.id) + row->build(values, out, own);
    if (note != nullptr) *note = own;
    return true;
}

std::vector<int32_t> ScenarioRowIds() {
    std::vector<int32_t> ids;
    for (const MessageRow& r : Rows()) ids.push_back(r.id);
    return ids;
}

}  // namespace demopeer
