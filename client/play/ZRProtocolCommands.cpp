// Quest travel links, script commands and the chat line with its console
// commands.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "core/ZRColor.h"
#include "core/ItemWindowHelpers.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRMisc.h"
#include "core/ZRText.h"
#include "res/ZRRes.h"
#include "engine/CCLog.h"
#include "logic/ItemRequests.h"
#include "messages/MsgChat.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgTeam.h"
#include "messages/MsgUI.h"
#include "play/ActionHost.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/ZRActorObject.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {
const cocos2d::Color4B kWhite(255, 255, 255, 255);
const cocos2d::Color4B kBlack(0, 0, 0, 255);
const cocos2d::Color4B kBlue(0, 0, 255, 255);
const cocos2d::Color4B kRed(255, 0, 0, 255);
const cocos2d::Color4B kGreen(0, 255, 0, 255);
const cocos2d::Color4B kPingRed(220, 0, 0, 255);

std::string Lower(std::string text) {
    // The cast matters because tolower is undefined for negative values, which bytes of Chinese
    // text can be where char is signed.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Pieces split at `separators`, empty ones dropped; the last piece keeps the
// rest of the text once `limit` pieces were taken (0: no limit).
std::vector<std::string> Split(const std::string& text, const char* separators, size_t limit = 0) {
    // With " :,\t" as separators, "3:10,20" gives "3", "10" and "20". A zero byte in the text also
    // separates, since strchr finds the terminator of the separator string.
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::strchr(separators, text[i]) != nullptr) ++i;
        if (i >= text.size()) break;
        // Tested before a piece is cut, so with limit 2 "a b c d" gives "a" and "b c d", the last
        // piece keeping its inner separators.
        if (limit != 0 && pieces.size() + 1 == limit) {
            pieces.push_back(text.substr(i));
            break;
        }
        size_t j = i;
        while (j < text.size() && std::strchr(separators, text[j]) == nullptr) ++j;
        pieces.push_back(text.substr(i, j - i));
        i = j;
    }
    return pieces;
}

// No map gives an empty id, which compares equal to a link's missing map id.
std::string MapIdOf(const ZRMap* map) { return map != nullptr ? map->GetMapId() : std::string(); }

ValueSystem* Values() { return ValueSystem::GetInstance(); }

void ToggleOption(const char* name) {
    // An option not stored yet reads as false, so its first toggle turns it on.
    if (ValueSystem* values = Values()) values->SetBool(name, !values->GetBool(name, false), 0);
}

// A command prefix that opens an input box: numeric is handed to the box, and filter decides
// whether the typed text is masked before it is sent.
struct InputPrefix {
    const char* prefix;
    bool numeric;
    bool filter;
};
// The first matching row wins. The bare "@@" matches what all the others do, so it has to stay
// last or their flags would never apply.
constexpr InputPrefix kInputPrefixes[] = {
    {"@@InPutInteger", true, true}, {"@@dealgold", true, true},      {"@@CheckNo", true, true},
    {"@@withdrawal", true, true},   {"@@receipts", true, true},      {"@@donate", true, true},
    {"@@PriceRate", true, true},    {"@@InputNoFilter", false, false}, {"@@InputIntNoFilter", true, false},
    {"@@", false, true},
};
}  // namespace

// Reads an optional sign and the leading digits and ignores what follows: "12abc" gives 12, "abc"
// gives 0. Callers therefore can't tell a bad number from a real zero.
int32_t ReadDecimalSaturated(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        any = true;
        // Stops adding digits once the value is past the 32-bit range, so the 64-bit value can't
        // overflow however long the text is. "99999999999" stops at 9999999999 and is then clamped
        // to 2147483647.
        if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    // Negating in 64 bits before clamping lets "-2147483648" come out exactly.
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return StartsWith(Lower(text), Lower(prefix));
}


// ---- quest links and script commands ----

bool ZRProtocol::ProcessMoveToLink(const std::string& link) {
    // False means the text is not a link and RunScriptCommand may go on with it. True means it was
    // taken, even if nothing was done.
    if (link.empty()) return false;
    // Because links are tried before the input prefixes, a command starting with "@@Q" in either
    // case never reaches the "@@" input row. "@@Q12" opens quest 12.
    if (StartsWithNoCase(link, "@@Q")) {
        CMSG_CLIENT_OPENQUEST body;
        body.m_nQuest = ReadDecimalSaturated(link.substr(3));
        SendGameMessage(1602175, nullptr, &body);
        return true;
    }
    if (!StartsWithNoCase(link, "@MOVETO")) return false;
    // Without a living player the link is still consumed, so it is not sent on as a script
    // command.
    if (g_pLocalPlayer == nullptr || g_pLocalPlayer->m_bDead) return true;
    // "@MOVETO 3:10,20 1 Town Hall" gives "3", "10", "20", "1" and "Town Hall"; the limit of 5
    // keeps the spaces in the last piece.
    const std::vector<std::string> t = Split(link.substr(7), " :,\t", 5);
    // Missing pieces read as empty strings, so the tests below need no count checks.
    auto token = [&](size_t i) { return i < t.size() ? t[i] : std::string(); };
    const std::string mapId = token(0), x = token(1), y = token(2), flag = token(3), rest = token(4);
    const std::string current = MapIdOf(Map());
    // Flag 1 asks the server to move the player, so the target may be on another map. Any other
    // flag leads to walking there, which works only on the current map.
    if (!mapId.empty() && !x.empty() && !y.empty() && !flag.empty() && ReadDecimalSaturated(flag) == 1) {
        ZRSettings* settings = Settings();
        bool forbidden = false;
        // The list is matched against the map the player is on, not the target map. Without
        // settings no map is forbidden.
        if (settings != nullptr)
            for (const std::string& id : settings->m_setupJson.task.disable_out)
                if (EqualsNoCase(id, current)) forbidden = true;
        if (forbidden) {
            GetActionHost().AddChatMessage("当前地图禁止使用任务传送！", kWhite, kBlue);
        } else {
            CMSG_CLIENT_GROUP_SUMMONE_SPACE_MOVE body;
            body.m_strMapId = mapId;
            body.m_nX = ReadDecimalSaturated(x);
            body.m_nY = ReadDecimalSaturated(y);
            SendGameMessage(1602039, nullptr, &body);
        }
    } else if (!EqualsNoCase(mapId, current)) {
        GetActionHost().AddChatMessage(rest.empty() ? std::string("任务目标地图与当前不一致，不可到达！")
                                                    : "任务目标地图【" + rest + "】与当前不一致，不可到达！",
                                       ZRColor::PaletteToColor4B(5), kWhite);
    } else if (!mapId.empty() && !x.empty() && !y.empty()) {
        const int32_t cx = ReadDecimalSaturated(x), cy = ReadDecimalSaturated(y);
        // Zero also stands for unreadable coordinates, so only positive ones start a walk.
        if (cx > 0 && cy > 0) AutoMoveTo(cx, cy);
    }
    return true;
}

// Tries the command as a link, then as an input box prefix, and only then sends it to the server.
// The answer typed into a box comes back through here.
void ZRProtocol::RunScriptCommand(const ScriptCommand& command) {
    if (command.first.empty()) return;
    if (ProcessMoveToLink(command.first)) return;
    for (const InputPrefix& p : kInputPrefixes) {
        // A fresh copy for each row, because OpenScriptInputBox cuts the prompt out of the string
        // it is given, while command must stay unchanged.
        std::string text = command.first;
        if (OpenScriptInputBox(text, p.prefix, p.numeric, p.filter, command)) return;
    }
    CMSG_CLIENT_SCRIPTDLG_RETURN body;
    body.m_nDialogId = command.dialogId;
    // Both strings are converted to GBK for the message; the log line below uses them unconverted.
    body.m_strInput = command.second.empty() ? std::string() : Utf8ToGbk(command.second);
    body.m_strCommand = Utf8ToGbk(command.first);
    body.m_nNumber = command.kind;
    body.m_byFlag = command.flag;
    cocos2d::log("%s(%d): ZR>>ZRProtocol>>URLReturn：(%s,%s,%d,%d,%s)", kProtocolLogSource, __LINE__,
                 std::to_string(command.dialogId).c_str(), command.first.c_str(), command.kind, int(command.flag),
                 command.second.c_str());
    SendGameMessage(1603003, nullptr, &body);
}

// Returns false without touching anything when the prefix does not match. Otherwise it replaces
// any open input box with one whose answer is sent through RunScriptCommand.
bool ZRProtocol::OpenScriptInputBox(std::string& command, const char* prefix, bool numeric, bool filter,
                                    const ScriptCommand& record) {
    if (!StartsWithNoCase(command, prefix)) return false;
    std::string prompt;
    const size_t open = command.find('(');
    if (open != std::string::npos) {
        const size_t close = command.find(')', open + 1);
        // "@@InPutInteger1(How many?)" gives the prompt "How many?" and leaves "@@InPutInteger1"
        // as the command. Without a closing bracket the prompt runs to the end of the text.
        prompt = command.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        command.erase(command.rfind('('));
    }
    ActionHost& host = GetActionHost();
    host.RemoveInputBox();
    // Holds the cut command in second, while first is filled in by the answer. The final message
    // thus carries the typed text in m_strCommand, the box's command in m_strInput and 2 as its
    // number.
    const ScriptCommand kept{record.dialogId, 2, record.flag, std::string(), command};
    // The callback keeps `this` and copies of the rest, so the protocol object has to live as long
    // as the box can still answer.
    host.OpenInputBox(prompt, numeric, [this, kept, filter](const std::string& typed) {
        ScriptCommand answer = kept;
        answer.first = typed;
        // Without the engine or its misc object the text goes on as typed, even for rows that ask
        // for filtering.
        if (filter && g_pEngine != nullptr && g_pEngine->getMisc() != nullptr)
            answer.first = g_pEngine->getMisc()->GetFilter().MaskText(typed.c_str());
        // An empty answer sends nothing, since RunScriptCommand returns on an empty first.
        RunScriptCommand(answer);
    });
    return true;
}

// ---- chat line ----

void ZRProtocol::SendChat(const std::string& text) {
    ActionHost& host = GetActionHost();
    if (!host.HasMainScreen() || g_pLocalPlayer == nullptr || text.empty()) return;
    // Console commands are taken out before the shout limit and the send, so they neither reach
    // the server as chat nor use up an interval.
    if (RunConsoleCommand(text)) return;
    if (text[0] == '!') {
        // The index picks both the last shout time and the interval: 0 for "!!", 1 for "!~" and 2
        // for any other line starting with "!", a lone "!" included.
        const size_t channel = text.size() > 1 && text[1] == '!' ? 0 : text.size() > 1 && text[1] == '~' ? 1 : 2;
        // The game time: the running scene's frame time, else the client clock.
        IWorldHost* world = GetWorldHost();
        const uint32_t now = world != nullptr ? world->GetFrameTime() : ZRRes::GetGameTick();
        // The channels' intervals are Setup.json's: team ("!!"), guild ("!~") and shout ("!") lines.
        const ZRSettings* settings = Settings();
        const uint32_t intervals[3] = {settings != nullptr ? settings->m_setupJson.ui_main.dt_talk_team : 0u,
                                       settings != nullptr ? settings->m_setupJson.ui_main.dt_talk_guild : 0u,
                                       settings != nullptr ? settings->m_setupJson.ui_main.dt_talk_yellow : 0u};
        // With a last shout at 10000 and an interval of 3000, a line at 12999 is refused and one
        // at 13000 passes. A refused line leaves the stored time alone, so trying again does not
        // lengthen the wait.
        if (now < m_anShoutTime[channel] + intervals[channel]) {
            host.AddChatMessage("你的喊话速度过快，请稍后再试！", kWhite, kRed);
            return;
        }
        m_anShoutTime[channel] = now;
    }
    CMSG_CLIENT_SAY body;
    body.m_strText = Utf8ToGbk(text);
    SendGameMessage(1602151, nullptr, &body);
    // A slash line that no console command took is a whisper: "/Bob hi" makes "Bob" the last
    // whisper target. The player's own copy is shown here and also stored, with a time stamp, as
    // secret chat.
    if (text[0] == '/') {
        g_strLastWhisperTarget.clear();
        const std::vector<std::string> words = Split(text.substr(1), " ");
        if (!words.empty()) g_strLastWhisperTarget = words[0];
        host.AddChatMessageEx(text, ZRColor::PaletteToColor4B(180), kWhite, 1, g_strLastWhisperTarget);
        // The tick count is used as seconds since the epoch and turned into local time for a stamp
        // such as "[09:05:03] ".
        const std::time_t seconds = std::time_t(GetSystemTicks(false));
        std::tm local{};
        localtime_r(&seconds, &local);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
        host.AddSecretChat(stamp + text);
    }
}

// Returns true when the line was consumed, which keeps SendChat from sending it. Tests run top to
// bottom and many match only a prefix, so a new command must stand above any shorter prefix that
// would catch it.
bool ZRProtocol::RunConsoleCommand(const std::string& text) {
    ActionHost& host = GetActionHost();
    // The words after a command (space only); P-i/P rows with an argument rule.
    auto args = [&](size_t commandLength) { return Split(text.substr(commandLength), " "); };
    // Ignores case and allows trailing spaces but no further words: "/sound  " matches, while
    // "/sound on" does not and goes on as a chat line.
    auto noArgs = [&](const char* command) {
        return StartsWithNoCase(text, command) && args(std::strlen(command)).empty();
    };
    if (noArgs("/sound")) {
        ToggleOption("CXX-基础-声音开关");
        host.RefreshBackgroundMusic();
        host.SetSoundButton(Values() != nullptr && Values()->GetBool("CXX-基础-声音开关", false));
        return true;
    }
    if (noArgs("/music")) {
        ToggleOption("CXX-基础-背景音乐");
        host.ApplyBackgroundMusicSwitch();
        return true;
    }
    if (noArgs("/repeat")) {
        ToggleOption("CXX-基础-重复音乐");
        host.ApplyMusicRepeat();
        return true;
    }
    if (StartsWithNoCase(text, "/volume")) {
        const std::vector<std::string> a = Split(text.substr(7), " ", 2);
        // "/volume" without a value is consumed and changes nothing. With two or more words it
        // matches nothing further down and leaves as chat.
        if (a.empty()) return true;
        if (a.size() == 1) {
            const std::string& v = a[0];
            // Skips one sign, so "-5" counts as a number while a lone "-" does not. A word that is
            // not a number is consumed without changing the volume.
            size_t i = (v[0] == '-' || v[0] == '+') ? 1 : 0;
            const bool digits = i < v.size() && v.find_first_not_of("0123456789", i) == std::string::npos;
            if (digits) host.SetSoundVolume(float(ReadDecimalSaturated(v)));
            return true;
        }
    }
    if (noArgs("/clear")) {
        host.ClearChatContent();
        return true;
    }
    // From here on case matters, and as a bare prefix this also takes lines such as "/movement".
    if (StartsWith(text, "/move")) {
        ZRSettings* settings = Settings();
        if (g_pLocalPlayer != nullptr && !g_pLocalPlayer->m_bDead && settings != nullptr &&
            settings->m_clientSetup.UseFindPath) {
            // "/move 120:85" walks to (120,85). In "/move 120 85 x" the second piece is "85 x",
            // which still reads as 85.
            const std::vector<std::string> t = Split(text.substr(5), " :,\t", 2);
            const int32_t x = t.size() > 0 ? ReadDecimalSaturated(t[0]) : 0;
            const int32_t y = t.size() > 1 ? ReadDecimalSaturated(t[1]) : 0;
            if (x > 0 && y > 0) AutoMoveTo(x, y);
        }
        return true;
    }
    if (StartsWith(text, "/pinglog")) {
        host.AddChatMessage("处理ping 控制台命令..", kPingRed, kWhite);
        host.OpenClientConsole();
        return true;
    }
    // Consumed without doing anything, so the line is not sent out as a whisper.
    if (StartsWith(text, "/lualog")) return true;
    if (text == "/relua") {
        host.ReloadScripts();
        return true;
    }
    if (text == "/fi") {
        host.FilterDropItems();
        return true;
    }
    // Pairs a command with the switch it flips, through a pointer to member, so a plain switch
    // needs only a new table row.
    struct Toggle {
        const char* command;
        uint8_t ActionDebugSwitches::*field;
    };
    static const Toggle kToggles[] = {
        {"/debug map", &ActionDebugSwitches::map},     {"/debug hit", &ActionDebugSwitches::hit},
        {"/debug skill", &ActionDebugSwitches::skill}, {"/debug move", &ActionDebugSwitches::move},
        {"/debug blood", &ActionDebugSwitches::blood}, {"/debug slave", &ActionDebugSwitches::slave},
    };
    for (const Toggle& t : kToggles) {
        // The whole line has to match, so "/debug map 1" flips nothing here.
        if (text == t.command) {
            m_debug.*t.field = m_debug.*t.field ? 0 : 1;
            return true;
        }
    }
    if (StartsWith(text, "/debug monster")) {
        m_debug.monster = m_debug.monster ? 0 : 1;
        const std::vector<std::string> words = Split(text, " ");
        // "/debug monster Wolf" splits into three words and watches "Wolf". Without a name the
        // earlier one stays, and a name is stored even when the switch has just gone off.
        if (words.size() >= 3) m_debug.watchedMonster = words[2];
        return true;
    }
    if (text == "/debug cd") {
        m_debug.cd = m_debug.cd ? 0 : 1;
        return true;
    }
    if (text == "/guaji") return true;
    if (text == "/smooth") {
        ToggleOption("CXX-基础-平滑模式");
        return true;
    }
    if (text == "/map") {
        host.AddChatMessage("当前地图：" + host.GetMapDisplayName() + "[id=" + MapIdOf(Map()) + "]", kWhite, kBlue);
        return true;
    }
    if (StartsWith(text, "/vs")) {
        RunVsCommand(text);
        return true;
    }
    if (StartsWith(text, "/pos")) {
        ProcessPosCommand(text);
        return true;
    }
    if (text == "/debug ?") {
        static const char* const kHelp[] = {
            "/debug map      显示地图碰撞门点等信息", "/debug hit      打印普通攻击信息",
            "/debug skill    打印技能攻击信息",       "/debug move     打印移动信息",
            "/debug cd       打印技能cd同步信息",     "/smooth         切换平滑模式",
            "/map            打印当前地图名字",       "/vs             查看变量，可输入名字搜索",
        };
        for (const char* line : kHelp) host.AddChatMessage(line, kBlack, kGreen);
        return true;
    }
    return false;
}

// Exactly four words write a value; any other count lists values. A string containing a space
// makes five words, so it lists instead of writing.
void ZRProtocol::RunVsCommand(const std::string& text) {
    ValueSystem* values = Values();
    if (values == nullptr) return;
    const std::vector<std::string> words = Split(text, " ");
    if (words.size() == 4) {
        const std::string& verb = words[1];
        const std::string& name = words[2];
        const std::string& value = words[3];
        // The value is read as a number, so "1" sets true while "true" reads as 0 and sets false.
        if (verb == "setb")
            values->SetBool(name, ReadDecimalSaturated(value) != 0, 0);
        else if (verb == "seti")
            values->SetInt(name, ReadDecimalSaturated(value), 0);
        else if (verb == "sets")
            values->SetString(name, value, 0);
        else if (verb == "setd")
            values->SetDouble(name, std::strtod(value.c_str(), nullptr), 0);
        // Four words with an unknown verb end here too, changing nothing and listing nothing.
        return;
    }
    // "/vs" alone passes an empty filter to Dump; otherwise the second word is the filter and
    // later words are ignored.
    const std::string filter = words.size() >= 2 ? words[1] : std::string();
    for (const std::string& line : values->Dump(filter)) {
        cocos2d::log("%s", line.c_str());
        // Each line goes to the log, the console and the chat window alike.
        GetActionHost().SendConsoleLine(line);
        GetActionHost().AddChatMessage(line, kWhite, kBlue);
    }
}

void ZRProtocol::ProcessPosCommand(const std::string& text) {
    const std::vector<std::string> words = Split(text, " ");
    // A bare "/pos" does nothing, and neither does a second word other than "equip" or "title";
    // only those two show a usage message.
    if (words.size() < 2) return;
    ActionHost& host = GetActionHost();
    auto usage = [&](const char* message) {
        host.ClearPressedKeys();
        host.ShowMessageBox(message, 10);
    };
    if (words[1] == "equip") {
        // The command and its keyword count as words, so the sample line has six. Extra words are
        // ignored.
        if (words.size() <= 5) {
            usage("指令错误，例 /pos equip 10000 outside 20 20");
            return;
        }
        host.SetEquipDrawOffsets(ReadDecimalSaturated(words[2]), words[3], ReadDecimalSaturated(words[4]),
                                 ReadDecimalSaturated(words[5]));
    } else if (words[1] == "title") {
        if (words.size() <= 4) {
            usage("指令错误，例 /pos title 20019 20 20");
            return;
        }
        // Both offsets are narrowed to 16 bits, so they need to lie between -32768 and 32767 to
        // arrive unchanged.
        host.SetTitleDrawOffsets(ReadDecimalSaturated(words[2]), int16_t(ReadDecimalSaturated(words[3])),
                                 int16_t(ReadDecimalSaturated(words[4])));
    }
}
