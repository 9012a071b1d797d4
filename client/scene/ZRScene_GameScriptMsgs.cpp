// Script messages to the client's Lua side and presentation: custom messages
// and string data for the Lua UI blocks, typed client values, centre
// messages, script RPC and the mail list window.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/ZRBase.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCLog.h"
#include "fairygui/Window.h"
#include "gui/UIMainModule.h"
#include "gui/ZRRainWnd.h"
#include "fairygui/GButton.h"
#include "messages/MessageHelpers.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"
#include "net/ZRClient.h"
#include "net/CTCPClientSocket.h"
#include "play/ZRProtection.h"
#include "res/ZRRes.h"
#include "res/ZRSound.h"
#include "scene/ZRScene_Game.h"
#include "settings/ZRSettings.h"
#include "engine/CCAudioEngine.h"
#include "scene/ZRScene_GameScriptClient.h"
#include "settings/ValueSystem.h"
#include "ui/ZRBlock.h"
#include "ui/ZRMarkup.h"
#include "world/ZRMapLayer.h"
#include "world/ZREffect.h"
#include "engine/CCDirector.h"

// This stays null until a script dispatcher is installed, so onMsgScriptRpc tests it before each
// call.
ZRScene_Game::ScriptRpcHook ZRScene_Game::s_pfnScriptRpc = nullptr;

namespace {

using OrderedJson = nlohmann::ordered_json;

// Deeper nesting than this is refused before parsing, so neither the parser
// nor the dump can run out of stack on a hostile text.
constexpr int kMaxJsonDepth = 256;
// The centre message's bytes up to the end of its count: type, x, y, two
// colours, flag, seconds, count.
constexpr int32_t kCentreMsgCountEnd = 1 + 4 + 4 + 1 + 1 + 1 + 4 + 4;

}  // namespace

// Counts open brackets in one pass without parsing. Exactly 256 levels pass and the 257th is
// refused. Brackets inside strings are text and do not count. A stray closing bracket takes the
// count below its true level, but the parser rejects such a text at that very bracket.
bool ScriptJsonTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string. Otherwise the brackets behind it would be counted as structure.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

namespace {

// A missing key and a value of another type both give an empty string, which ScriptCustomData
// treats as absent. The type test is needed because get<std::string> throws on anything else.
std::string StringMember(const OrderedJson& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The result is a single line without added blanks. The ordered JSON type keeps object keys in the
// order they were sent, where the default type would sort them.
std::string Compact(const OrderedJson& value) {
    // Text that is not UTF-8 is replaced, never thrown over.
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// Passes the data to the Lua block as JSON text. Without a block service the call is dropped and
// only logged. The force argument is the one difference between the two callers: string data sets
// it, custom messages do not.
void CallBlock(const std::string& block, const std::string& function, const std::string& data, bool force) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) {
        blocks->TriggerCustom(block, function, data, true, force);
        return;
    }
    cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", block.c_str(), function.c_str(),
                 data.c_str());
}

// The longest base-10 integer prefix (leading blanks skipped); false when
// there is none or it does not fit.
bool IntPrefix(const std::string& text, int32_t& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on failure but never clears it, so an old ERANGE would make a good number
    // look out of range.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    // An unmoved end pointer means no digits were found. The explicit limits matter where long has
    // 64 bits: there 3000000000 reads without an error but does not fit the result. Where long has
    // 32 bits, ERANGE catches it.
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return false;
    // The output is written only on success, and trailing text is accepted: "12abc" gives 12.
    out = static_cast<int32_t>(value);
    return true;
}

// The longest float prefix, read in single precision.
bool FloatPrefix(const std::string& text, float& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(begin, &end);
    // The range is that of a float, so "1e60" is refused although a double could hold it.
    if (end == begin || errno == ERANGE) return false;
    out = value;
    return true;
}

uint32_t PaletteArgb(uint8_t index) { return ZRColorPalette[index]; }

}  // namespace

// On success ok is true, block and function are filled and the result is the data as JSON text.
// Callers must test ok and not the names: when only "fun_name" is missing, block is already set
// while ok is still false.
std::string ScriptCustomData(const std::string& text, std::string& block, std::string& function, bool& ok) {
    ok = false;
    block.clear();
    function.clear();
    // The brace must be the very first character, so a text with a leading blank is refused
    // without a log line.
    if (text.empty() || text[0] != '{') return std::string();
    OrderedJson root;
    try {
        // The depth test throws so that it ends in the same catch, with the same log line, as a
        // syntax error.
        if (ScriptJsonTooDeep(text)) throw std::runtime_error("nesting deeper than 256");
        root = OrderedJson::parse(text);
    } catch (const std::exception& error) {
        cocos2d::log("ZRScene_Game::onMsgScriptCustomMsg ==> JSON parse error: %s", error.what());
        return std::string();
    }
    if (!root.is_object()) return std::string();
    block = StringMember(root, "block_name");
    if (block.empty()) return std::string();
    function = StringMember(root, "fun_name");
    if (function.empty()) return std::string();
    auto data = root.find("data");
    ok = true;
    // The receiver gets valid JSON text even when the message has no data: a missing key gives
    // "null", and [1, 2] gives "[1,2]".
    return data != root.end() ? Compact(*data) : std::string("null");
}

// The texts become one JSON array, with quotes and control characters escaped by the library. Two
// texts a and b give ["a","b"], and an empty list gives "[]".
std::string ScriptStringListData(const std::vector<std::string>& texts) {
    OrderedJson list = OrderedJson::array();
    for (const std::string& text : texts) list.push_back(text);
    return Compact(list);
}

// Reads the text according to the type already registered for the name; the message itself carries
// no type. False means nothing was stored: there is no value system, the type is none of the four,
// or the text does not start with a fitting number.
bool StoreScriptClientValue(const std::string& name, const std::string& value) {
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr) return false;
    const std::string type = values->GetTypeName(name);
    if (type == "bool") {
        int32_t number = 0;
        if (!IntPrefix(value, number)) return false;
        // A bool is read as a number, so "1" and "2" both store true, while the word "true" has no
        // digits and is refused above.
        values->SetBool(name, number != 0, 0);
    } else if (type == "int") {
        int32_t number = 0;
        if (!IntPrefix(value, number)) return false;
        values->SetInt(name, number, 0);
    } else if (type == "double") {
        float number = 0;
        if (!FloatPrefix(value, number)) return false;
        // The number was read in single precision and is only widened here, so "0.1" is stored as
        // about 0.10000000149.
        values->SetDouble(name, static_cast<double>(number), 0);
    } else if (type == "string") {
        values->SetString(name, value, 0);
    } else {
        return false;
    }
    return true;
}

void ZRScene_Game::onMsgScriptCustomMsg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SENDSCRIPTCUSTOMMSG body;
    body.Read(message);
    std::string block, function;
    bool ok = false;
    // Conversion comes before parsing because the JSON parser takes only UTF-8. The block and
    // function names come out of the same text, so they are UTF-8 as well.
    const std::string data = ScriptCustomData(ServerTextUtf8(body.m_strJson), block, function, ok);
    if (ok) CallBlock(block, function, data, false);
}

void ZRScene_Game::onMsgScriptStringData(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_SENDSCRIPT_STRINGDATA body;
    body.Read(message);
    std::vector<std::string> texts;
    texts.reserve(body.m_vecTexts.size());
    // Each text is converted on its own before the array is built; bytes that are not UTF-8 would
    // be replaced when the JSON is written.
    for (const std::string& text : body.m_vecTexts) texts.push_back(ServerTextUtf8(text));
    CallBlock(ServerTextUtf8(body.m_strBlockName), ServerTextUtf8(body.m_strFuncName), ScriptStringListData(texts),
              true);
}

void ZRScene_Game::onMsgScriptClientValue(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // The result is not used: a value that does not fit its registered type leaves the old one in
    // place without a message.
    StoreScriptClientValue(ServerTextUtf8(body.GetStringFirst()), ServerTextUtf8(body.GetStringSecond()));
}

void ZRScene_Game::onMsgScriptCenterMsg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MSG_DELAY body;
    // A body that ends before the count shows its line once.
    const bool hasCount = message.Remaining() >= kCentreMsgCountEnd;
    // The length test above has to come before this read, which uses up the bytes that Remaining
    // counts. The fixed part it compares with is 1+4+4+1+1+1+4+4 = 20 bytes.
    body.Read(message);
    // Only kind 1 uses this count, and it shows nothing for 0, so a short body needs the 1 set
    // here.
    if (!hasCount) body.m_nValue3 = 1;
    std::string text = ServerTextUtf8(body.m_strText);
    // The server marks line breaks with two bars, so "a||b" becomes two lines. This happens before
    // the switch and therefore holds for each kind.
    text = StringReplaceAll(text, "||", "\n");
    const uint32_t colour = PaletteArgb(body.m_byColor1);
    const uint32_t colour2 = PaletteArgb(body.m_byColor2);
    // The message gives seconds and the entries run in milliseconds, so 5 becomes 5000.
    const uint32_t duration = static_cast<uint32_t>(body.m_nDuration) * 1000u;
    const int32_t flag = body.m_byValue;
    switch (body.m_byKind) {
    case 0:
        // Kind 0 alone rewrites its placeholders, and it passes 0 where the other kinds pass the
        // flag value.
        text = StringReplaceAll(text, "%s", "%d");
        AddShowMsg(-1, 5, text, colour, colour2, duration, 0, 0, 0, 1, body.m_byFlag);
        break;
    case 2: AddShowMsg(-1, 5, text, colour, colour2, duration, flag, 0, 0, 1, body.m_byFlag); break;
    // Only this kind hands on the position from the message; the other AddShowMsg calls pass 0, 0.
    case 3: AddShowMsg(-1, 2, text, colour, colour2, duration, flag, body.m_nValue1, body.m_nValue2, 1, body.m_byFlag); break;
    // Kinds 4 and 5 pass 0 as the last argument, where kinds 0, 2 and 3 pass the message's own
    // flag.
    case 4: AddShowMsg(-1, 8, text, colour, colour2, duration, flag, 0, 0, 1, 0); break;
    case 5: AddShowMsg(-1, 6, text, colour, colour2, duration, flag, 0, 0, 1, 0); break;
    case 1: {
        // A count of 0 or less shows nothing. This test also makes the later cast to unsigned
        // valid.
        if (body.m_nValue3 <= 0) break;
        ShowMsgEntry* entry = AcquireShowMsgSlot(-1, 0);
        if (entry == nullptr) break;
        entry->clearOnMapChange = body.m_byFlag;
        entry->colour = colour;
        entry->colour2 = colour2;
        entry->fontSize = flag;
        entry->text = BuildRichTextFromMarkup(text, false);
        entry->x = 1.0f;
        entry->y = 0;
        // count x 3000 ms in one saturated step: a hostile count cannot loop long.
        const int64_t count = body.m_nValue3;
        // A notice that is still running keeps its time and the new time is added to it: count 2
        // on a running entry with 1000 ms gives 2 x 3000 + 1000 = 7000. The sum is made in 64 bits
        // because a large count would overflow 32.
        const uint64_t total = static_cast<uint64_t>(count) * kNoticeMs + (entry->running ? entry->timeMs : 0u);
        // The cap lies one below kShowMsgForever, so that a long sum is never mistaken for the
        // endless mark.
        entry->timeMs = static_cast<uint32_t>(std::min<uint64_t>(total, kShowMsgForever - 1));
        break;
    }
    default: break;
    }
}

// Types 5, 0 and 2 are the ones that message kinds 0 to 3 use in onMsgScriptCenterMsg. Kinds 4 and
// 5 use types 8 and 6, which are not cleared here.
void ZRScene_Game::onMsgScriptCenterMsgStop(CBaseMessage&, tagMsgStatus&) {
    ClearShowMsgByType(5);
    ClearShowMsgByType(0);
    ClearShowMsgByType(2);
}

void ZRScene_Game::onMsgScriptRpc(CBaseMessage& message, tagMsgStatus&) {
    if (s_pfnScriptRpc == nullptr) {
        ZRLOG("NETWORK", "LuaRpc: %s", "Error Rpc 分发函数不存在.");
        return;
    }
    // The message is handed over unread, so the hook reads the body from its start.
    s_pfnScriptRpc(message);
}

void ZRScene_Game::onMsgMailOpen(CBaseMessage&, tagMsgStatus&) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("邮件-列表", 1, std::string());
}

// Returns the name to play, or an empty string when it is refused, which both callers take as
// nothing to play. Refused are names that start at a root or a drive, hold a zero byte, or contain
// two dots in a row.
std::string ServerSoundName(const std::string& name) {
    std::string plain = name;
    // The prefix goes first so that the tests see what is really left: "Wav\C:\a.wav" becomes
    // "C:\a.wav" and is then refused as absolute.
    StripPrefix(plain, "Wav\\");
    const bool absolute = !plain.empty() && (plain[0] == '/' || plain[0] == '\\' ||
                                             (plain.size() > 1 && plain[1] == ':'));
    if (plain.empty()) return plain;
    // A zero byte would end the name early for functions that take C strings. Two dots are refused
    // anywhere, so "a..b.wav" is turned down as well.
    if (absolute || plain.find('\0') != std::string::npos || plain.find("..") != std::string::npos) {
        ZRLOG("SOUND", "服务器声音文件名被拒绝：%s", plain.c_str());
        return std::string();
    }
    return plain;
}

void ZRScene_Game::onMsgSceneVibration(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UI_SCENEVIBRATION body;
    body.Read(message);
    // With a check value other than 0 the player's own screen shake option decides, and a missing
    // value system counts as off. With 0 the scene shakes whatever the option says.
    if (body.m_nCheck != 0) {
        ValueSystem* values = ValueSystem::GetInstance();
        if (values == nullptr || !values->GetBool("CXX-基础-屏幕震动")) return;
    }
    if (m_pMapLayer != nullptr)
        m_pMapLayer->StartVibration(static_cast<uint32_t>(body.m_nCount) * 200u, body.m_nCount, body.m_nStrength,
                                    body.m_nStrength);
}

void ZRScene_Game::onMsgPlaySound(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    const std::string name = ServerSoundName(ServerTextUtf8(body.GetStringFirst()));
    if (name.empty() || g_pEngine == nullptr || g_pEngine->getRes() == nullptr) return;
    // The repeat count is the second value. A missing, zero or negative one is passed to the
    // player as -1.
    const int32_t repeat = body.m_vecI32.size() > 1 ? body.m_vecI32[1] : 0;
    g_pEngine->getRes()->m_sound.PlayEffect(name, repeat > 0 ? repeat : -1);
}

// Remembers the music started by the server so that a later message can stop it. It is returned by
// reference because onMsgPlayMusic both reads and replaces it, and the invalid id means there is
// nothing to stop.
int32_t& ServerMusicId() {
    static int32_t id = ZRSound::kInvalidAudioId;
    return id;
}

// The file name is taken as sent (no code-page conversion), under the same
// name rule as the server's sounds.
void ZRScene_Game::onMsgPlayMusic(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    int32_t& music = ServerMusicId();
    // The third value 1 asks for the earlier music to be stopped. This comes before the name is
    // looked at, so a message with an empty name can be used just to stop it. The id is reset at
    // once so that it is not stopped twice.
    if (body.m_vecI32.size() > 2 && body.m_vecI32[2] == 1 && music != ZRSound::kInvalidAudioId) {
        cocos2d::AudioEngine::stop(music);
        music = ZRSound::kInvalidAudioId;
    }
    const std::string name = ServerSoundName(body.GetStringFirst());
    if (name.empty() || g_pEngine == nullptr || g_pEngine->getRes() == nullptr) return;
    const int32_t repeat = body.m_vecI32.size() > 1 ? body.m_vecI32[1] : 0;
    music = g_pEngine->getRes()->m_sound.PlayEffect(name, repeat > 0 ? repeat : -1);
}

namespace {
// A fresh animation entry: parameters start 0, one frame, no skip, 90 ms, no
// blending; the image library by its index in the skin list.
std::unique_ptr<ScreenEffectEntry> ServerAnimationEntry(int32_t libraryIndex) {
    auto entry = std::make_unique<ScreenEffectEntry>();
    entry->config.start = 0;
    entry->config.frame = 1;
    entry->config.skip = 0;
    entry->config.ftime = 90;
    entry->config.blend = 0;
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    // A negative index leaves the package name at its default; it must not reach the cast, which
    // would turn it into a huge index.
    if (res != nullptr && libraryIndex >= 0) entry->config.pkg = res->GetSkinLibraryName(uint32_t(libraryIndex));
    return entry;
}
// Screen animations are placed from the top of the window: below the
// borderless window's own title bar (its height is kept by the base service)
// when the window may also be resized, else from the very top.
int32_t ScreenBottomOffset() { return GetScreenTopOffset(); }
}  // namespace

// Kind 1 adds an animation drawn on the screen, kind 2 removes them all.
void ZRScene_Game::onMsgScreenEffect(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UI_SCREENEFFECT body;
    body.Read(message);
    ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
    if (effects == nullptr) return;
    if (body.m_byValue == 2) {
        // The 1 is the value that entries added by this handler carry in both kind and window.
        effects->RemoveScreenEffects(1);
        return;
    }
    if (body.m_byValue != 1) return;
    // The library index arrives as text. Text without digits reads as 0 and so selects the first
    // library.
    auto entry = ServerAnimationEntry(std::atoi(ServerTextUtf8(body.m_strLibrary).c_str()));
    entry->kind = 1;
    entry->window = 1;
    entry->x = body.m_nX;
    const float height = cocos2d::Director::getInstance()->getWinSize().height;
    // The server counts y from the top, while the engine's origin is at the bottom, so the value
    // is turned over. With a window height of 768, an offset of 30 and a sent y of 100 the entry
    // gets 768 - 30 - 100 = 638.
    entry->y = static_cast<int32_t>(height - static_cast<float>(ScreenBottomOffset()) - static_cast<float>(body.m_nY));
    // The message's values replace each default that ServerAnimationEntry set, so from there only
    // the package name remains.
    entry->config.start = body.m_nValue1;
    entry->config.frame = body.m_nValue2;
    entry->config.skip = body.m_nValue3;
    entry->config.ftime = body.m_nValue4;
    entry->config.blend = body.m_nValue5;
    effects->AddScreenEffect(std::move(entry), m_nCurTime);
}

// Animations on the map: id -1 takes the next key, another id names (and
// replaces) its entry; the third and fourth values change places.
void ZRScene_Game::onMsgScriptMapEffect(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UI_MAPEFFECT body;
    body.Read(message);
    ZREffect* effects = g_pEngine != nullptr ? g_pEngine->getEffect() : nullptr;
    if (effects == nullptr) return;
    // One message can carry several records, and each makes its own entry. An empty list changes
    // nothing.
    for (const MapEffectEntry& record : body.m_vecEffects) {
        auto entry = ServerAnimationEntry(record.m_nValue3);
        entry->window = 0;
        entry->name = ServerTextUtf8(record.m_strText);
        entry->x = record.m_nX;
        entry->y = record.m_nY;
        entry->config.start = record.m_nValue4;
        entry->config.frame = record.m_nValue5;
        // The fields do not follow the record's order: the seventh value is the skip and the sixth
        // the frame time.
        entry->config.skip = record.m_nValue7;
        entry->config.ftime = record.m_nValue6;
        entry->config.blend = record.m_byValue;
        // The entry is handed over by move, so it must be complete before this call. The first
        // value is its key.
        effects->PutScreenEffect(record.m_nValue1, std::move(entry), m_nCurTime);
    }
}

// Buttons 1 to 5 of the bag window: shown flag, offset and caption.
void ZRScene_Game::onMsgMainButtonInfo(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_MAINBTN body;
    body.Read(message);
    ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    if (settings == nullptr) return;
    auto& bag = settings->m_setupJson.bag;
    bool* shown = nullptr;
    SjI32x2* offset = nullptr;
    std::string* caption = nullptr;
    // The switch only picks which button's three fields are meant, so the writes below exist once.
    // Another slot number returns here, before the pointers, still null, could be used.
    switch (body.m_nSlot) {
    case 1: shown = &bag.btn_1, offset = &bag.btn_1_offset, caption = &bag.btn_1_text; break;
    case 2: shown = &bag.btn_2, offset = &bag.btn_2_offset, caption = &bag.btn_2_text; break;
    case 3: shown = &bag.btn_3, offset = &bag.btn_3_offset, caption = &bag.btn_3_text; break;
    case 4: shown = &bag.btn_4, offset = &bag.btn_4_offset, caption = &bag.btn_4_text; break;
    case 5: shown = &bag.btn_5, offset = &bag.btn_5_offset, caption = &bag.btn_5_text; break;
    default: return;
    }
    *shown = body.m_byValue != 0;
    *offset = SjI32x2{body.m_nValue1, body.m_nValue2};
    *caption = ServerTextUtf8(body.m_strText);
}

void ZRScene_Game::onMsgOpNormal(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_OP_NORMAL body;
    body.Read(message);
    // Operation 1 is the only one handled; any other number is ignored before its values are
    // looked at.
    if (body.m_nOperation != 1) return;
    // No value switches the light pillar on.
    const bool show = body.m_vecNumbers.empty() || body.m_vecNumbers[0] != 0;
    ValueSystem* values = ValueSystem::GetInstance();
    if (values == nullptr) return;
    values->SetBool("CXX-RAIN-显示光柱特效", show, 0);
    // The assistant window's check box shows what the option holds now.
    UIMainModule* main = UIMainModule::GetInstance();
    if (main != nullptr && main->m_pRainWnd != nullptr && main->m_pRainWnd->m_pLightPillarCheck != nullptr)
        main->m_pRainWnd->m_pLightPillarCheck->setSelected(values->GetBool("CXX-RAIN-显示光柱特效"));
}

namespace {
// The first 32-bit value of a universal body; a missing one reads as 0.
int32_t AutoPlayValue(CBaseMessage& message) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    return body.m_vecI32.empty() ? 0 : body.m_vecI32[0];
}
}  // namespace

void ZRScene_Game::onMsgStartAutoPlay(CBaseMessage& message, tagMsgStatus&) {
    // Only the value 1 starts hunting, so a message without values, which reads as 0, does
    // nothing.
    if (AutoPlayValue(message) == 1 && g_pProtection != nullptr)
        g_pProtection->m_autoHunt.SetHunting(true, true, std::string());
}

void ZRScene_Game::onMsgStopAutoPlay(CBaseMessage& message, tagMsgStatus&) {
    const int32_t value = AutoPlayValue(message);
    // A stop also needs the value 1, and it is passed on only while hunting is active, so
    // SetHunting is not called for a stop that would change nothing.
    if (g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bHunting != 0 && value == 1)
        g_pProtection->m_autoHunt.SetHunting(false, false, std::string());
}

void ZRScene_Game::onMsgOpenAutoPlay(CBaseMessage& message, tagMsgStatus&) {
    const int32_t value = AutoPlayValue(message);
    if (g_pProtection == nullptr) return;
    // The permission is stored before the hunt page is refreshed, and it is kept even when the
    // window does not exist yet. Any value other than 0 grants it.
    g_pProtection->m_autoHunt.m_bAutoPlayOpened = value != 0 ? 1 : 0;
    UIMainModule* main = UIMainModule::GetInstance();
    if (main != nullptr && main->m_pRainWnd != nullptr) main->m_pRainWnd->ApplyHuntPagePermission();
}

// Fills in the window and page for onMsgOpenDlg. On false the window name is left as it was, so
// the result has to be tested first. The page name stays empty for pages 6 to 9, which are whole
// windows.
bool ScriptOpenDlgTarget(int32_t who, int32_t page, std::string& window, std::string& pageName) {
    static const char* const kPages[] = {"装备", "状态", "属性", "技能", "时装", "称号"};
    pageName.clear();
    // These bounds match the six entries of kPages, so the index below stays inside the table.
    if (page >= 0 && page <= 5) {
        window = who == 1 ? "角色" : "英雄";
        pageName = kPages[page];
        return true;
    }
    switch (page) {
    case 6:
        if (who != 1) return false;
        window = "英雄背包";
        return true;
    case 7:
        if (who != 0) return false;
        window = "背包";
        return true;
    case 8: window = who == 1 ? "英雄首饰盒" : "首饰盒"; return true;
    case 9: window = who == 1 ? "英雄生肖盒" : "生肖盒"; return true;
    default: return false;
    }
}

void ZRScene_Game::onMsgOpenUrl(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    OpenUrl(ServerTextUtf8(body.GetStringFirst()));
}

void ZRScene_Game::onMsgOpenDlg(CBaseMessage& message, tagMsgStatus&) {
    CMSG_MS_UNIVERSAL body;
    body.Read(message);
    // A missing value reads as 0, so a message without any numbers asks for page 0.
    auto value = [&body](size_t i) { return i < body.m_vecI32.size() ? body.m_vecI32[i] : 0; };
    std::string window, page;
    if (!ScriptOpenDlgTarget(value(0), value(1), window, page)) return;
    ZRBlock* blocks = ZRBlock::GetInstance();
    fairygui::Window* shown = blocks != nullptr ? blocks->ShowWindow(window, 1, page) : nullptr;
    // Missing coordinates count as 0, so such a message moves the window to (0, 0).
    if (shown != nullptr && value(2) != -1 && value(3) != -1)
        shown->setPosition(static_cast<float>(value(2)), static_cast<float>(value(3)));
}

// The message body is not read. The same reply is sent by onMsgClientDlgShow for its kind 3.
void ZRScene_Game::onMsgServerBoxButton(CBaseMessage&, tagMsgStatus&) {
    if (m_pUIMainModule == nullptr) return;
    SendScriptServerButton();
}

// Each object on the way to the socket is checked, so a press made while there is no connection is
// dropped, not kept for later.
void SendScriptServerButton() {
    if (g_pEngine == nullptr) return;
    ZRClient* client = g_pEngine->getClient();
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    CMSG_CLIENT_CUSTOMBTN press;
    press.m_nButton = 5000;
    // The list holds one empty text and is not itself empty, so the message carries one parameter.
    press.m_vecParams = {std::string()};
    const uint64_t objectId = 0;
    client->m_pClientSocket->SendMessage(1602173, &objectId, &press);
}

void ZRScene_Game::onMsgOpenMallDlg(CBaseMessage&, tagMsgStatus&) {
    // Opens the same window as code 1 in ScriptWindowForCode, without a page; with no block
    // service nothing happens.
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("商城", 1, std::string());
}
