// The server's buttons and buff icons: the user-button message creates,
// updates and removes them; a click goes back as the user-button click.
#include "gui/UIMainModuleUserButtons.h"

#include <climits>

#include "core/ItemWindowHelpers.h"
#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/ItemTipWindows.h"
#include "gui/UIMainModule.h"
#include "messages/MsgUI.h"
#include "res/ZRRes.h"
#include "ui/ZRBlock.h"
#include "ui/ZRTipText.h"
#include "ui/ZRUIButton.h"

namespace {
// Two callers' notions of a blank differ: number parsing also skips vertical tab and form feed,
// while the hover text trimming below has its own, shorter set.
bool UserButtonBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view FieldOf(const std::vector<std::string>& strings, size_t n) {
    // A field past the end reads as an empty view, which the number parser turns into its
    // fallback. The view borrows from the vector, so the vector has to outlive it.
    return n < strings.size() ? std::string_view(strings[n]) : std::string_view();
}

bool HasField(const std::vector<std::string>& strings, size_t n) { return n < strings.size(); }

std::string UserButtonSkinName(int32_t index) {
    // A negative index is turned away before the cast to unsigned, where -1 would become
    // 4294967295. The empty name also covers an engine or resource manager that is not up yet.
    if (index < 0 || g_pEngine == nullptr || g_pEngine->getRes() == nullptr) return std::string();
    return g_pEngine->getRes()->GetSkinLibraryName(static_cast<uint32_t>(index));
}

void DestroyUserButton(ZRUIButton* button) {
    if (button == nullptr) return;
    // Destroy has to run before the delete because it works on the live object. The caller still
    // holds the map entry and must erase it, or the map keeps a dangling pointer.
    button->Destroy();
    delete button;
}
}  // namespace

int32_t ParseUserButtonNumber(std::string_view text, int32_t fallback) {
    size_t i = 0;
    while (i < text.size() && UserButtonBlank(text[i])) ++i;
    bool negative = false;
    // Exactly one sign is consumed, so "+-3" stops at the '-' on the next check and yields the
    // fallback.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return fallback;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value at 2147483648, one past INT32_MAX, lets "-2147483648" come out
        // exactly, while the same digits without a sign are clamped to 2147483647. It also keeps a
        // long run of digits from overflowing the 64-bit product.
        if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // saturated, keep reading
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string BuildUserButtonHoverText(const std::string& gbkText) {
    if (gbkText.empty()) return std::string();
    // Trimming follows the conversion, so blanks that the conversion leaves at either end are
    // removed too.
    const std::string text = ConvertButtonText(gbkText, "/", "\\");
    size_t begin = 0, end = text.size();
    auto trimmed = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && trimmed(text[begin])) ++begin;
    while (end > begin && trimmed(text[end - 1])) --end;
    if (begin == end) return std::string();
    return "``" + text.substr(begin, end - begin) + "``";
}

bool ParseUserButtonEntry(const std::vector<std::string>& received, const std::vector<std::string>& converted,
                          std::string (*skinName)(int32_t index), std::string& holder, UserButtonFields& cfg) {
    // The reset makes absent fields fall back to the defaults even if the caller reuses cfg. The
    // text members are views into received, converted and holder, so those three must stay alive
    // and unchanged for as long as cfg is read.
    cfg.Reset();
    cfg.command = FieldOf(received, 0);
    const std::string_view word = FieldOf(converted, 0);
    auto number = [&](size_t n, int32_t fallback) { return ParseUserButtonNumber(FieldOf(converted, n), fallback); };
    auto skin = [&](size_t n) {
        // An empty or non-numeric index becomes -1, which the lookup answers with an empty name.
        // The name has to be stored in holder first, since cfg keeps just a view of it.
        holder = skinName != nullptr ? skinName(number(n, -1)) : std::string();
        cfg.imageLib = holder;
    };
    if (EqualsNoCase(word, "addbutton")) {
        if (HasField(converted, 1)) skin(1);
        // The presence check separates two cases: an absent id field leaves the reset value -1,
        // while a present but unreadable one gives 0.
        if (HasField(converted, 2)) cfg.id = number(2, 0);
        if (HasField(converted, 3)) cfg.normalImage = number(3, 0);
        if (HasField(converted, 4)) cfg.overImage = number(4, 0);
        if (HasField(converted, 5)) cfg.downImage = number(5, 0);
        if (HasField(converted, 6)) cfg.x = number(6, 0);
        if (HasField(converted, 7)) cfg.y = number(7, 0);
        if (HasField(converted, 8)) cfg.draggable = number(8, 0) != 0;
        // "-1" stands for no title and leaves it empty. The comparison is on the exact text, so "
        // -1" would be shown as a title.
        if (HasField(converted, 9) && converted[9] != "-1") cfg.title = converted[9];
        if (HasField(received, 10)) cfg.hoverText = received[10];
        cfg.location = 0;
        return true;
    }
    if (EqualsNoCase(word, "addbuttonex")) {
        if (HasField(converted, 1)) {
            // Empty pieces are dropped, so later values move forward: "7||20|1" splits into 7, 20
            // and 1, giving id 7, x 20, y 1 and no drag flag.
            const auto p = SplitTextLimited(converted[1], "|", 4);
            int32_t* targets[3] = {&cfg.id, &cfg.x, &cfg.y};
            for (size_t i = 0; i < p.size() && i < 3; ++i) *targets[i] = ParseUserButtonNumber(p[i], 0);
            if (p.size() > 3) cfg.draggable = ParseUserButtonNumber(p[3], 0) != 0;
        }
        if (HasField(converted, 2)) skin(2);
        if (HasField(converted, 3)) {
            const auto p = SplitTextLimited(converted[3], "|", 3);
            int32_t* targets[3] = {&cfg.normalImage, &cfg.overImage, &cfg.downImage};
            // There is no check against the three targets here; the limit of 3 passed to the split
            // is what keeps the index in range. "5|6" sets two images and leaves the third at 0.
            for (size_t i = 0; i < p.size(); ++i) *targets[i] = ParseUserButtonNumber(p[i], 0);
        }
        if (HasField(converted, 8)) {
            const auto title = SplitTextLimited(converted[8], "|", 2);
            if (!title.empty() && title[0] != "-1") cfg.title = title[0];
            // The title comes from the converted text but the hover part from the received bytes,
            // because BuildUserButtonHoverText does its own conversion. "-1|Buy" therefore gives
            // no title and the hover text "Buy".
            const auto hover = SplitTextLimited(received[8], "|", 2);
            if (hover.size() > 1) cfg.hoverText = hover[1];
        }
        if (HasField(converted, 9)) {
            const int32_t location = number(9, 0);
            // A location out of range is logged but does not reject the entry: 18 leaves the
            // location at 0 and the button is still made.
            if (location < 0 || location > 17)
                ZRLOG("ZRScene_Game", "onMsgOtherUserButton：addbutton指令location参数错误：%d", location);
            else
                cfg.location = static_cast<uint32_t>(location);
        }
        return true;
    }
    if (EqualsNoCase(word, "setclientbuff")) {
        if (HasField(converted, 1)) skin(1);
        if (HasField(converted, 2)) cfg.id = number(2, 0);
        // A buff has one picture for all three button states, so 11 fills the normal, over and
        // down images alike.
        if (HasField(converted, 3)) cfg.normalImage = cfg.overImage = cfg.downImage = number(3, 0);
        // The title doubles as the duration: CreateUserButton reads the same text as a number of
        // seconds.
        if (HasField(converted, 4)) cfg.title = converted[4];
        if (HasField(received, 5)) cfg.hoverText = received[5];
        if (HasField(converted, 6)) cfg.x = number(6, 0);
        if (HasField(converted, 7)) cfg.y = number(7, 0);
        if (HasField(converted, 9)) {
            const int32_t location = number(9, 0);
            if (location < 0 || location > 2)
                ZRLOG("ZRScene_Game", "onMsgOtherUserButton：setclientbuff指令location参数错误：%d", location);
            else
                cfg.location = static_cast<uint32_t>(location);
        }
        cfg.draggable = false;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- module

void UIMainModule::onMsgOtherUserButton(const CMSG_MS_USER_BUTTON& message) {
    // Removal goes by the id paired with each entry. The strings are not parsed, but an entry
    // without any is skipped, as is an id with no button.
    if (message.m_nValue == 2) {
        for (const auto& [id, strings] : message.m_vecButtons) {
            if (strings.empty()) continue;
            auto it = m_mapUserButtons.find(id);
            if (it == m_mapUserButtons.end()) continue;
            DestroyUserButton(it->second);
            m_mapUserButtons.erase(it);
        }
        return;
    }
    // Operations 1 and 3 are handled alike: each entry creates its button, or updates it if the id
    // is already in the map.
    if (message.m_nValue != 1 && message.m_nValue != 3) return;
    for (const auto& [id, strings] : message.m_vecButtons) {
        (void)id;
        if (strings.empty()) {
            ZRLOG("ZRScene_Game", "onMsgOtherUserButton：参数为0！");
            // Returning here drops the rest of the message, while buttons from earlier entries
            // stay.
            return;
        }
        std::vector<std::string> converted;
        converted.reserve(strings.size());
        for (const std::string& s : strings) converted.push_back(GbkToUtf8(s));
        // holder and converted are declared per entry and outlive the CreateUserButton call, which
        // copies what the button needs out of the views in cfg.
        std::string holder;
        UserButtonFields cfg;
        if (!ParseUserButtonEntry(strings, converted, &UserButtonSkinName, holder, cfg)) {
            ZRLOG("ZRScene_Game", "onMsgOtherUserButton：不是合法的addbutton指令：%s", strings[0].c_str());
            return;
        }
        CreateUserButton(cfg);
    }
}

UIMainModule::UserButtonLocation UIMainModule::GetUserButtonLocation(uint32_t location) {
    UserButtonLocation out;
    // The main screen's node is the starting value, so a location whose window is missing or not
    // shown still gets this parent, with a null window and zero anchors.
    out.node = m_pRoot != nullptr ? m_pRoot->displayObject() : nullptr;
    auto inWindow = [&out](fairygui::GObject* window) {
        // Window and node are set together or not at all, so the caller does not see a window
        // paired with the main screen's node.
        if (window == nullptr || window->displayObject() == nullptr) return;
        out.window = window;
        out.node = window->displayObject();
    };
    switch (location) {
    case 10:
    case 11:
        // The location itself is the index into the anchors, so that table must reach at least
        // index 11.
        out.x = m_buttonAnchors[location].x;
        out.y = m_buttonAnchors[location].y;
        break;
    case 1:
    case 13:
        // On the item tip window itself, not as a window of its own.
        if (ItemDrawWnd* tips = GetItemDrawWnd(); tips != nullptr && tips->Window() != nullptr &&
                                                  tips->Window()->displayObject() != nullptr)
            out.node = tips->Window()->displayObject();
        break;
    case 12:
        if (ZRBlock* blocks = ZRBlock::GetInstance()) {
            fairygui::Window* shop = blocks->GetWindow("商城");
            if (shop != nullptr && shop->isShowing()) inWindow(shop);
        }
        break;
    case 9:
        inWindow(UIGet_MyMultiBag());
        break;
    case 17:
        inWindow(UIGet_MapInfo());
        break;
    default:
        // The own character window (2-8), another player's (14-16).
        if (location >= 2 && location <= 8) inWindow(UIGet_MyInfoOld());
        else if (location >= 14 && location <= 16) inWindow(UIGet_OtherInfoOld());
        break;
    }
    return out;
}

void UIMainModule::CreateUserButton(const UserButtonFields& cfg) {
    ZRUIButton* button = nullptr;
    auto it = m_mapUserButtons.find(cfg.id);
    if (it != m_mapUserButtons.end()) {
        button = it->second;
        // An update reuses the object, so handlers from the previous entry are cleared before it
        // is set up again; the click handler is installed anew at the end with this entry's
        // command.
        button->m_onClick = nullptr;
        button->m_onHoverEnd = nullptr;
        button->m_onHoverBegin = nullptr;
    } else {
        // The server decides how many buttons it sends; keep it bounded.
        if (m_mapUserButtons.size() >= kMaxUserButtons) {
            ZRLOG("UI", "onMsgOtherUserButton：按钮过多，忽略：%d", cfg.id);
            return;
        }
        button = new (std::nothrow) ZRUIButton();
        if (button == nullptr) return;
        m_mapUserButtons.emplace(cfg.id, button);
    }
    const UserButtonLocation where = GetUserButtonLocation(cfg.location);
    ZRUIButtonDesc desc;
    desc.id = cfg.id;
    desc.imageIndex = {cfg.normalImage, cfg.overImage, cfg.downImage};
    desc.location = static_cast<int32_t>(cfg.location);
    desc.x = static_cast<float>(cfg.x);
    desc.y = static_cast<float>(cfg.y) + GetMainScreenHost().GetScreenTopOffset();
    desc.anchorX = where.x;
    desc.anchorY = where.y;
    desc.parentWindow = where.window;
    desc.parentNode = where.node;
    desc.imageLib = std::string(cfg.imageLib);
    // A higher id lies below a lower one (pictures loaded later take it too);
    // the lowest id has no negation in 32 bits and takes the top order.
    const int32_t order = cfg.id == INT32_MIN ? INT32_MAX : -cfg.id;
    button->m_nDrawOrder = order;
    button->Setup(desc);
    button->SetDraggable(cfg.draggable);
    // Sprites that exist after Setup get the order directly, for example -5 for id 5; null slots
    // are states without a sprite.
    for (cocos2d::Sprite* sprite : button->m_pSprites)
        if (sprite != nullptr) sprite->setLocalZOrder(order);

    const std::string title(cfg.title);
    const auto pieces = SplitTextLimited(title, "/", 2);
    std::string text = title;
    // "250/Shop" gives palette colour 250 and the text "Shop". "/Shop" yields a single piece, so
    // the whole title is shown and the colour is left as it was. The cast before the modulo keeps
    // the index within 0-255 for negative numbers: -1 becomes 255.
    if (pieces.size() == 2) {
        const uint32_t index = static_cast<uint32_t>(ParseUserButtonNumber(pieces[0], 0)) % 256;
        button->m_titleColour = ZRColor::PaletteToColor4B(index);
        if (button->m_pTitleLabel != nullptr) button->m_pTitleLabel->setTextColor(button->m_titleColour);
        text = std::string(pieces[1]);
    }
    button->SetTitle(text);
    button->m_strHoverText = BuildUserButtonHoverText(std::string(cfg.hoverText));

    if (EqualsNoCase(cfg.command, "setclientbuff")) {
        const int32_t seconds = ParseUserButtonNumber(cfg.title, 0);
        // With a frame clock of 5000, "30" gives an end of 35000. Zero or unreadable text leaves
        // the end time alone, so refreshing a buff that way does not cut it short.
        if (seconds > 0) {
            // The frame clock is 32 bits: a longer buff ends at its last tick.
            const uint64_t end = uint64_t{NowMs()} + uint64_t(seconds) * 1000u;
            button->m_nEndTime = end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
        }
    }
    const std::string command(cfg.command);
    // The command is captured as an owned string because cfg holds a view into the message, which
    // may be gone by the time of a click. The id is read from the clicked button at that moment.
    button->SetOnClick([command](ZRUIButton* clicked) {
        CMSG_CLIENT_USERBUTTON_CLICK body;
        body.m_strText = command;
        body.m_nValue = clicked != nullptr ? clicked->m_nId : 0;
        GetMainScreenHost().SendGameMessage(1602190, 0, &body);
    });
}
