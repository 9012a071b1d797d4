// The game scene's on-screen messages (notices, stacked lines, placed texts,
// marquees, the chat's top line) and the scene commands scripts call to leave
// the game or open links.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/ZRCoreHost.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCApplication.h"
#include "engine/CCDirector.h"
#include "engine/CCLayerColor.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "fairygui/FUIRichText.h"
#include "fairygui/GList.h"
#include "fairygui/GRoot.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "messages/MessageIdConstants.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgSession.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "play/HeroOptions.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRScene_SelectPlayer.h"
#include "script/ZRScript.h"
#include "settings/PlayerFiles.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "play/ZRProtection.h"
#include "ui/ZRBlock.h"
#include "ui/ZRMarkup.h"
#include "world/ZRWorldHost.h"

// AddShowMsg files a message as an entry in m_ShowMsgs, and UpdateShowMsgs, called with the clock
// and the frame time, expires entries and draws them on reused text nodes in m_ShowMsgLines and
// m_Marquees. An entry's timeMs is a duration until running is set, and from then on the tick at
// which it ends. LayoutShowMsgAreas has to fill m_ShowMsgPos before stacked lines can be placed.
// The scene commands follow: AppExit closes the program, while AppLogoutEx clears and saves the
// character's state and then changes the scene.
bool ZRScene_Game::s_bLogoutRunning = false;

namespace {

constexpr const char* kKeepConnectionParam = "{\"need_connect\":\"false\"}";
constexpr const char* kExitKey = "GotoExitGame";
constexpr float kSoftQuitDelay = 0.5f;
constexpr float kMarqueeRowHeight = 30.0f;
constexpr float kDefaultFontSize = 16.0f;
const cocos2d::Color4B kBandColour(89, 89, 0, 140);

// The top byte is alpha: 0x80FF0000 becomes red 255, green 0, blue 0, alpha 128.
cocos2d::Color4B FromArgb(uint32_t argb) {
    return cocos2d::Color4B(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
}

cocos2d::Color3B Rgb(uint32_t argb) { return cocos2d::Color3B(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)); }

// Rounded to the nearest whole value, then to an even one towards zero.
float RoundEven(float value) {
    // 7.6 gives 8, 7 gives 6 and -7 gives -6, since the remainder keeps the sign of the value.
    long rounded = std::lround(value);
    rounded -= rounded % 2;
    return float(rounded);
}

// Plain text shown by the rich text node must not be read as markup.
std::string EscapeRich(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Each character is replaced in a single pass, so the '&' of an inserted entity is not
        // escaped a second time.
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

// Returns false when there is no engine, client or socket, so the leave commands can call it at
// any stage. The object id sent is 0.
bool SendOnGame(int32_t id, const CMsgBody& body) {
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr || client->m_pClientSocket == nullptr) return false;
    const uint64_t objectId = 0;
    return client->m_pClientSocket->SendMessage(id, &objectId, &body);
}

void SendSoftClose(uint8_t quitting) {
    CMSG_CLIENT_SOFTCLOSE message;
    message.m_byQuitting = quitting;
    SendOnGame(MSG_C2MS_NORMAL_SOFTCLOSE, message);
}

}  // namespace

// The remaining time of a line as its "%d"/"%D" text shows it; the server's
// text is only searched, never used as a format.
std::string ShowMsgDisplayText(const ShowMsgEntry& entry, uint32_t now) {
    // "%d" wins: when a text holds both marks, only "%d" is replaced and "%D" stays as written.
    const bool seconds = entry.text.find("%d") != std::string::npos;
    const bool duration = !seconds && entry.text.find("%D") != std::string::npos;
    if (!seconds && !duration) return entry.text;
    // A running line counts down to its end tick, a waiting one shows its full duration. With an
    // end at 65000 and now at 5000 the line reads 60. The signed 64-bit difference can go below
    // zero, where the unsigned one would wrap round to a huge time.
    int64_t left = entry.running ? int64_t(entry.timeMs) - int64_t(now) : int64_t(entry.timeMs);
    if (left < 0) left = 0;
    const int64_t whole = left / 1000;
    const std::string mark = seconds ? "%d" : "%D";
    const std::string value = seconds ? std::to_string(whole) : FormatDuration(0, whole);
    std::string out = entry.text;
    // The search goes on behind the inserted value, so that value is not searched again.
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
        out.replace(at, mark.size(), value);
    return out;
}

cocos2d::Size ZRScene_Game::ShowMsgViewSize() const {
    // Without a director the size is 0 by 0, which also leaves no room for marquee rows.
    if (!cocos2d::Director::hasInstance()) return cocos2d::Size(0, 0);
    return cocos2d::Director::getInstance()->getWinSize();
}

// Finds the entry a message is to use, in this order: the one with the same id, for type 9 the
// latest type 9 entry, for type 4 a type 3 marquee not yet started, and last a new entry at the
// end. The id -1 skips the first search, so such messages do not replace one another by id. The
// pointer stays valid while the list grows.
ShowMsgEntry* ZRScene_Game::AcquireShowMsgSlot(int32_t id, int32_t type) {
    if (id != -1) {
        for (ShowMsgEntry& entry : m_ShowMsgs) {
            if (entry.id != id) continue;
            // Another type starts the line again, drawn as its first type.
            if (entry.type != type) entry.running = false;
            return &entry;
        }
    }
    if (type == 9) {
        // There is one chat top line, so a new text takes over the existing entry together with
        // its running time.
        for (auto it = m_ShowMsgs.rbegin(); it != m_ShowMsgs.rend(); ++it)
            if (it->type == 9) return &*it;
    }
    ShowMsgEntry* entry = nullptr;
    if (type == 4) {
        for (ShowMsgEntry& candidate : m_ShowMsgs)
            if (candidate.type == 3 && !candidate.running) {
                entry = &candidate;
                break;
            }
    }
    if (entry == nullptr) entry = &m_ShowMsgs.emplace_back();
    // Reached for a new entry and for a taken-over marquee; entries found above keep their id,
    // type and speed.
    entry->id = id;
    entry->running = false;
    entry->speed = 1.0f;
    entry->type = type;
    return entry;
}

void ZRScene_Game::AddShowMsg(int32_t id, int32_t type, const std::string& text, uint32_t durationMs) {
    // White on black, with rich 0: the text is escaped and shown as written, markup included, and
    // the line does not go at a map change.
    AddShowMsg(id, type, text, 0xFFFFFFFFu, 0xFF000000u, durationMs, 0, 0, 0, 0, 0);
}

void ZRScene_Game::AddShowMsg(int32_t id, int32_t type, const std::string& text, uint32_t colour, uint32_t colour2,
                              uint32_t time, int32_t fontSize, int32_t x, int32_t y, int32_t rich,
                              uint8_t clearOnMapChange) {
    ShowMsgEntry* entry = AcquireShowMsgSlot(id, type);
    if (entry == nullptr) return;
    entry->clearOnMapChange = clearOnMapChange;
    entry->colour = colour;
    entry->colour2 = colour2;
    entry->fontSize = fontSize;
    const bool marquee = type == 3 || type == 4;
    entry->text = rich != 0 ? BuildRichTextFromMarkup(text, marquee) : EscapeRich(text);
    // The time rule for the types that use it: 0 stays for ever, a running line is extended, and a
    // waiting one gets the new duration in place of the old. A line ending at tick 10000 that is
    // given 4000 more ends at 14000.
    auto common = [entry](uint32_t given) {
        if (given == 0) entry->timeMs = kShowMsgForever;
        else if (entry->running) entry->timeMs += given;
        else entry->timeMs = given;
    };
    switch (type) {
        case 3:
        case 4: {
            // Rows are set by y, and type 4 is fixed to the top row.
            entry->y = (y < 0 || entry->type == 4) ? 0 : y;
            // For marquees the time is a number of passes, not milliseconds, and 0 counts as one
            // pass.
            const uint32_t grow = (time != 0 ? time : 1) * kMarqueePassMs;
            if (entry->running) {
                entry->timeMs += grow;
            } else {
                // Starts just outside the right edge. A running marquee skips this, so new text
                // goes on scrolling from where the old one was.
                entry->x = ShowMsgViewSize().width;
                entry->timeMs = grow;
            }
            break;
        }
        case 0:
            // For a notice x is no position but its opacity, which UpdateShowMsgs lowers from 1 to
            // 0; adding to a running notice makes it fully visible again.
            entry->x = 1.0f;
            entry->y = 0;
            entry->timeMs = entry->running ? entry->timeMs + kNoticeMs : kNoticeMs;
            break;
        case 2:
            entry->x = float(x);
            entry->y = y;
            common(time);
            break;
        case 9:
            if (UIMainModule* main = UIMainModule::GetInstance()) {
                // The main screen gets the text at once; UpdateShowMsgs only keeps its time and
                // blanks it at the end.
                main->SetCharMsgTop(entry->text);
                main->SetCharMsgColor(FromArgb(colour), FromArgb(colour2));
            }
            common(time);
            break;
        default:
            entry->x = 0;
            // A stacked line without a time gets the notice time, because common would take 0 as
            // for ever.
            common(time != 0 ? time : kNoticeMs);
            break;
    }
}

void ZRScene_Game::ClearShowMsg(int32_t id) {
    // Removes every entry with this id, so -1 takes all the messages that were added without one.
    // The text node is hidden at the next UpdateShowMsgs.
    m_ShowMsgs.remove_if([id](const ShowMsgEntry& entry) { return entry.id == id; });
}

void ZRScene_Game::ClearShowMsgByType(int32_t type) {
    // Compares the type the entry was first given; a later AddShowMsg with the same id and another
    // type does not change it.
    m_ShowMsgs.remove_if([type](const ShowMsgEntry& entry) { return entry.type == type; });
}

void ZRScene_Game::ClearShowMsgChangeMap() {
    m_ShowMsgs.remove_if([](const ShowMsgEntry& entry) { return entry.clearOnMapChange != 0; });
}

namespace {

// The look of a line by its display type: font size, pivot and text colour.
struct ShowMsgLook {
    float fontSize;
    cocos2d::Vec2 pivot;
    cocos2d::Color3B colour;
};
const cocos2d::Color3B kLookGreen(0, 255, 0);
const cocos2d::Color3B kLookOrange(255, 128, 0);
const cocos2d::Color3B kLookRed(255, 0, 0);
const ShowMsgLook kShowMsgLooks[] = {
    {14, {0.5f, 1.0f}, cocos2d::Color3B::WHITE},  // 0: fading notice
    {12, {0.0f, 0.0f}, kLookGreen},
    {14, {0.0f, 1.0f}, kLookGreen},
    {16, {0.0f, 0.5f}, cocos2d::Color3B::WHITE},  // 3, 4: marquees
    {16, {0.0f, 0.5f}, cocos2d::Color3B::WHITE},
    {12, {0.5f, 1.0f}, kLookOrange},
    {12, {0.0f, 1.0f}, kLookRed},
    {12, {0.0f, 1.0f}, kLookGreen},
    {12, {1.0f, 1.0f}, kLookGreen},
};
constexpr int kShowMsgLabelOrder = 100000;

}  // namespace

// The node comes back already attached to its parent but not retained: a caller that keeps the
// pointer must retain it, and ReleaseShowMsgLabels pairs that with the release.
cocos2d::Node* ZRScene_Game::CreateShowMsgLabel(int32_t type) {
    fairygui::FUIRichText* text = fairygui::FUIRichText::create();
    if (text == nullptr) return nullptr;
    fairygui::TextFormat* format = text->getTextFormat();
    format->enableEffect(fairygui::TextFormat::OUTLINE);
    format->outlineColor = cocos2d::Color3B::BLACK;
    format->outlineSize = 1;
    // A type without a row in the table keeps the text node's own size, colour and anchor.
    if (type >= 0 && size_t(type) < std::size(kShowMsgLooks)) {
        const ShowMsgLook& look = kShowMsgLooks[type];
        format->fontSize = look.fontSize;
        format->color = look.colour;
        text->setAnchorPoint(look.pivot);
    }
    text->applyTextFormat();
    // A notice fades as a whole, its pieces with it.
    text->setCascadeOpacityEnabled(true);
    // Over every window of the UI root; a bare text node takes no touches.
    fairygui::GRoot* root = GetUIRoot();
    // Falls back to the scene itself while there is no UI root.
    cocos2d::Node* parent = root != nullptr && root->displayObject() != nullptr ? root->displayObject() : this;
    parent->addChild(text, kShowMsgLabelOrder);
    return text;
}

void ZRScene_Game::ReleaseShowMsgLabels() {
    // The lines may sit on the UI root, which outlives the scene.
    auto drop = [](cocos2d::Node*& node) {
        if (node == nullptr) return;
        // Taken off the parent while the reference held here still keeps the node alive; the
        // release comes after that.
        node->removeFromParent();
        node->release();
        node = nullptr;
    };
    for (auto& lines : m_ShowMsgLines) {
        for (cocos2d::Node*& line : lines) drop(line);
        lines.clear();
    }
    for (Marquee& marquee : m_Marquees) {
        drop(marquee.text);
        // The band was never retained; its parent alone keeps it, so there is no release to match.
        if (marquee.band != nullptr) marquee.band->removeFromParent();
    }
    m_Marquees.clear();
}

namespace {

void StyleLine(cocos2d::Node* node, const ShowMsgEntry& entry, const std::string& text, float alpha, bool outline,
               float fontSize) {
    auto* rich = dynamic_cast<fairygui::FUIRichText*>(node);
    if (rich == nullptr) return;
    fairygui::TextFormat* format = rich->getTextFormat();
    const cocos2d::Color3B colour = Rgb(entry.colour);
    const cocos2d::Color3B outlineColour = Rgb(entry.colour2);
    // 0 means keep the size the node has now.
    const float size = fontSize > 0 ? fontSize : format->fontSize;
    // A changed format makes the node parse its text again: only real changes count.
    const bool changed = format->color != colour || format->hasEffect(fairygui::TextFormat::OUTLINE) != outline ||
                         (outline && (format->outlineColor != outlineColour || format->outlineSize != 1)) ||
                         format->fontSize != size;
    if (changed) {
        format->color = colour;
        if (outline) {
            format->enableEffect(fairygui::TextFormat::OUTLINE);
            format->outlineColor = outlineColour;
            format->outlineSize = 1;
        } else {
            format->disableEffect(fairygui::TextFormat::OUTLINE);
        }
        format->fontSize = size;
        rich->applyTextFormat();
    }
    if (rich->getText() != text) rich->setText(text);
    // The alpha byte of the colour is scaled by the fade: 0.5 of 255 gives 127. It is set on each
    // call because it needs no new parsing.
    rich->setOpacity(uint8_t(std::clamp(alpha, 0.0f, 1.0f) * float(uint8_t(entry.colour >> 24))));
}

float TextWidth(cocos2d::Node* node) {
    if (auto* rich = dynamic_cast<fairygui::FUIRichText*>(node)) return rich->getContentSize().width;
    return node->getContentSize().width;
}

}  // namespace

void ZRScene_Game::UpdateShowMsgs(uint32_t now, float dt) {
    // 1: everything hidden; only what is drawn below shows.
    for (auto& lines : m_ShowMsgLines)
        for (cocos2d::Node* line : lines) line->setVisible(false);
    for (Marquee& marquee : m_Marquees) {
        if (marquee.text != nullptr) marquee.text->setVisible(false);
        if (marquee.band != nullptr) marquee.band->setVisible(false);
    }

    // 2: clean-up, newest first.
    int32_t idle[kShowMsgTypes] = {};
    // Walks backwards from the end; erase returns the element behind the removed one, so the next
    // step back lands on its older neighbour and none is skipped.
    for (auto it = m_ShowMsgs.end(); it != m_ShowMsgs.begin();) {
        --it;
        bool drop = false;
        if (it->type < 0 || it->type >= kShowMsgTypes) {
            drop = true;
        } else if (!it->running) {
            // Newest first, so when more lines of a type wait than a stack can hold, the oldest
            // waiting ones are dropped. Running lines do not count here.
            drop = idle[it->type] >= kShowMsgStackLimit;
            ++idle[it->type];
        } else if (it->timeMs != kShowMsgForever && it->timeMs < now) {
            if (it->type == 9)
                if (UIMainModule* main = UIMainModule::GetInstance())
                    main->SetCharMsgTop(std::string());
            drop = true;
        }
        if (drop) it = m_ShowMsgs.erase(it);
    }

    // 3: drawing, oldest first.
    const cocos2d::Size view = ShowMsgViewSize();
    const float width = view.width;
    const float height = view.height;
    // One row for every 30 units of height: a view 640 high has room for 21 marquees.
    const int32_t marqueeLimit = int32_t(height) / int32_t(kMarqueeRowHeight);
    // The marquee rows start below Setup.json's ui_main "dy_top_blank", and
    // below the drawn title bar when the window is borderless and may also be
    // resized.
    const ZRSettings* setup = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    const float topOffset = static_cast<float>(setup != nullptr ? setup->m_setupJson.ui_main.dy_top_blank : 0) +
                            (WindowMayBeResized() ? GetMainScreenHost().GetScreenTopOffset() : 0.0f);
    int32_t counters[kShowMsgTypes] = {};
    std::vector<int32_t> usedRows;
    // Turns the duration into an end tick on the first frame an entry is drawn, so time spent
    // waiting for a free place does not count. A line that stays for ever keeps its marker value
    // untouched.
    const auto startRunning = [now](ShowMsgEntry& entry) {
        if (entry.running) return;
        entry.running = true;
        if (entry.timeMs != kShowMsgForever) entry.timeMs += now;
    };
    for (ShowMsgEntry& entry : m_ShowMsgs) {
        const int32_t type = entry.type;
        // The top chat line is the main screen's to draw; its time still runs here.
        if (type == 9) {
            startRunning(entry);
            continue;
        }
        const std::string text = ShowMsgDisplayText(entry, now);
        if (type == 3 || type == 4) {
            // Types 3 and 4 share one counter, because both draw from m_Marquees.
            int32_t& counter = counters[3];
            if (counter >= marqueeLimit) continue;
            // One marquee to a row: a later one with the same y waits, its time not yet started,
            // until the earlier one is gone.
            if (std::find(usedRows.begin(), usedRows.end(), entry.y) != usedRows.end()) continue;
            if (size_t(counter) >= m_Marquees.size()) {
                Marquee made;
                made.text = CreateShowMsgLabel(type);
                // Kept alive by this reference whatever happens to the parent; the band below
                // relies on its parent alone.
                if (made.text != nullptr) made.text->retain();
                if (made.text == nullptr) {
                    // Expires at the next frame.
                    entry.running = true;
                    entry.timeMs = 0;
                    continue;
                }
                made.text->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
                made.text->setLocalZOrder(1000);
                made.band = cocos2d::LayerColor::create(kBandColour, width, kMarqueeRowHeight);
                if (made.band != nullptr) addChild(made.band, 999);
                m_Marquees.push_back(made);
            }
            Marquee& marquee = m_Marquees[size_t(counter)];
            usedRows.push_back(entry.y);
            StyleLine(marquee.text, entry, text, 1.0f, false, 0);
            marquee.colour = entry.colour;
            const float textWidth = TextWidth(marquee.text);
            // The way from the right edge to fully out at the left is textWidth + width, so at
            // speed 1 a pass takes 30 seconds whatever the length. A text of 200 in a view of 1000
            // moves 40 units a second.
            entry.x -= (textWidth + width) * (1.0f / 30.0f) * entry.speed * dt;
            // x is the left edge of the text, so this is true once its last letter has left; it
            // then enters again from the right.
            if (entry.x + textWidth < 0) entry.x = width;
            // Rows are counted from the top, below the screen's top offset; the
            // band spans the row the text is centred on.
            const float row = topOffset + float(entry.y) + 15.0f;
            if (marquee.band != nullptr) {
                // A second colour of 0 means no band; the default 0xFF000000 is not 0, so the band
                // is shown unless a script asks otherwise.
                marquee.band->setVisible(entry.colour2 != 0);
                marquee.band->setContentSize(cocos2d::Size(width, kMarqueeRowHeight));
                marquee.band->setPosition(0, RoundEven(height - row - 15.0f));
            }
            marquee.text->setVisible(true);
            // y counts down from the top while node positions count up from the bottom. In a view
            // 640 high with no offset, row 0 has its band at 610 and its text centred on 626.
            marquee.text->setPosition(RoundEven(entry.x), height - RoundEven(row));
            ++counter;
        } else {
            int32_t& counter = counters[type];
            // The place is taken by older lines; this one stays as it is and tries again next
            // frame.
            if (counter >= kShowMsgStackLimit) continue;
            std::vector<cocos2d::Node*>& lines = m_ShowMsgLines[type];
            if (size_t(counter) >= lines.size()) {
                cocos2d::Node* line = CreateShowMsgLabel(type);
                if (line == nullptr) {
                    // Without a node the line is given an end tick of 0, so the clean-up of the
                    // next frame removes it.
                    entry.running = true;
                    entry.timeMs = 0;
                    continue;
                }
                line->retain();
                lines.push_back(line);
            }
            cocos2d::Node* line = lines[size_t(counter)];
            if (type == 0) {
                // Loses a third per second, so a notice fades out in three seconds.
                entry.x = std::clamp(entry.x - dt / 3.0f, 0.0f, 1.0f);
                StyleLine(line, entry, text, entry.x, true, 0);
            } else if (type == 2) {
                StyleLine(line, entry, text, 1.0f, true, float(entry.fontSize));
                // Placed by its own coordinates, which is why the area pass below leaves type 2
                // out.
                line->setPosition(RoundEven(entry.x), height - RoundEven(float(entry.y)));
            } else if (type == 5 || type == 8) {
                // These two types take the message's own colours; the branch below serves types 1,
                // 6 and 7.
                StyleLine(line, entry, text, 1.0f, true, 0);
            } else {
                // Text only: the line keeps its type's own colour.
                if (auto* rich = dynamic_cast<fairygui::FUIRichText*>(line); rich != nullptr && rich->getText() != text)
                    rich->setText(text);
            }
            line->setVisible(true);
            ++counter;
        }
        startRunning(entry);
    }

    // 4: each area's lines, newest nearest to the anchor.
    for (int32_t type = 0; type < kShowMsgTypes; ++type) {
        if (type == 2) continue;
        const ShowMsgArea& area = m_ShowMsgPos[type];
        std::vector<cocos2d::Node*>& lines = m_ShowMsgLines[type];
        // counters[3] also counts marquees, whose nodes are not in m_ShowMsgLines; the smaller of
        // the two numbers keeps the loop inside the lines that exist.
        const int32_t shown = std::min<int32_t>(counters[type], int32_t(lines.size()));
        for (int32_t i = shown - 1, step = 1; i >= 0; --i, ++step) {
            // The last line drawn is the newest and gets step 1. For type 0 in a view 640 high the
            // area starts at 120 with step -20, so the newest line is at 100 from the top and the
            // one before it at 80.
            const float y = area.y + area.step * float(step);
            lines[size_t(i)]->setPosition(RoundEven(area.x), height - RoundEven(y));
        }
    }
}

void ZRScene_Game::LayoutShowMsgAreas() {
    const cocos2d::Size view = ShowMsgViewSize();
    const float w = view.width;
    const float h = view.height;
    // Areas near the top keep below the screen's top offset (the caption of a
    // frameless window).
    const float e = GetMainScreenHost().GetScreenTopOffset();
    // Areas 1 and 5-8 grow upwards from the lower edge of the main screen's
    // system-message lists ("List_SysMsg1", "List_SysMsgCenter",
    // "List_SysMsg2", "List_SysMsg3" and the right edge of "List_SysMsg4"),
    // one Setup.json ui_main line step apart. Without its list an area keeps
    // a fixed place: the left and centre ones stack downwards from the top,
    // the right-hand ones lie off screen.
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // The reference below may point into this object, so it has to live until the end of the
    // method.
    const SetupJsonConfig defaults;
    const auto& ui = settings != nullptr ? settings->m_setupJson.ui_main : defaults.ui_main;
    const float leftTop = float(ui.dy_left_top), centre = float(ui.dy_center);
    const float leftBottom = float(ui.dy_left_bottom), rightTop = float(ui.dy_right_top);
    const UIMainModule* main = m_pUIMainModule;
    auto above = [e](const fairygui::GObject* anchor, float x, float step) {
        // Starts at the list's lower edge and steps up: a list at 100 with height 200 and a step
        // of 18 puts the newest line at 282 and the next at 264, before the offset e is added.
        return ShowMsgArea{x, anchor->getY() + e + anchor->getHeight(), -step};
    };
    auto at = [&](const fairygui::GObject* anchor, ShowMsgArea without, float step) {
        return anchor != nullptr ? above(anchor, anchor->getX(), step) : without;
    };
    m_ShowMsgPos[0] = {w / 2, h / 2 - 200, -20};
    m_ShowMsgPos[1] = at(main != nullptr ? main->m_uiSysMsg1 : nullptr, {0, e, leftTop}, leftTop);
    m_ShowMsgPos[2] = {0, e, 0};
    // Areas 3, 4 and 9 are placeholders: marquees are placed while they are drawn, and the main
    // screen draws the chat line.
    m_ShowMsgPos[3] = {0, 0, 0};
    m_ShowMsgPos[4] = {0, 0, 0};
    m_ShowMsgPos[5] = at(main != nullptr ? main->m_uiSysMsgCenter : nullptr, {0, e, centre}, centre);
    m_ShowMsgPos[6] = at(main != nullptr ? main->m_uiSysMsg2 : nullptr, {0, h / 3 + e, leftBottom}, leftBottom);
    m_ShowMsgPos[7] = at(main != nullptr ? main->m_uiSysMsg3 : nullptr, {w + 10, 0, -rightTop}, rightTop);
    const fairygui::GObject* fifth = main != nullptr ? main->m_uiSysMsg4 : nullptr;
    // Lines of type 8 have their anchor on the right, so x is the right edge of the list and the
    // text grows to the left.
    m_ShowMsgPos[8] = fifth != nullptr ? above(fifth, fifth->getX() + fifth->getWidth(), rightTop)
                                       : ShowMsgArea{w + 10, 0, -rightTop};
    m_ShowMsgPos[9] = {0, 0, 0};
}

// ---- scene commands ----

void ZRScene_Game::GotoSelectPlayerScene() {
    if (g_pEngine == nullptr) return;
    // The game connection stays open for the role selection.
    if (ZRScene_SelectPlayer* next = ZRScene_SelectPlayer::create()) g_pEngine->sceneChangeTo(next, kKeepConnectionParam);
}

void ZRScene_Game::GotoLoginScene() {
    // Asked first because getInstance would create a director where there is none.
    if (!cocos2d::Director::hasInstance()) return;
    // As the role selection's ways back: a loader still running stops first.
    if (ZRGameEntryHost* host = ZRGameEntryHost::Installed())
        ZRGameEntryHost::AbortAndWait(*host, ZRScene_SelectPlayer::kLoaderPollMs);
    if (ZRScene_Login* next = ZRScene_Login::create()) cocos2d::Director::getInstance()->replaceScene(next);
}

void ZRScene_Game::GotoExitGame() {
    if (g_pEngine != nullptr) g_pEngine->exitApp(true);
}

// What OpenUrl hands to the system: "" when the address is dropped.
std::string ShowUrlTarget(const std::string& url) {
    // Only the letters A to Z are changed, so the result does not depend on the locale.
    auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return text;
    };
    // An address that names another scheme is not turned into a web address.
    const size_t mark = url.find("://");
    if (mark != std::string::npos && mark > 0) {
        const std::string scheme = lower(url.substr(0, mark));
        // Text before the mark that holds other characters, such as a '/' or '?', is part of a
        // path or query and not a scheme; such an address goes on as a web address. "file" does
        // pass as a scheme and is dropped.
        const bool isScheme = scheme.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789+.-") == std::string::npos;
        if (isScheme && scheme != "http" && scheme != "https") return std::string();
    }
    std::string target = url;
    // Only the comparison is in lower case; the address keeps its own spelling. Text that starts
    // with "http" gets no prefix and must then pass the full check below, so "httpx" alone ends as
    // "".
    if (lower(url.substr(0, 4)) != "http") target = "http://" + url;
    const std::string head = lower(target.substr(0, 8));
    if (head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0) return std::string();
    return target;
}

bool ZRScene_Game::OpenUrl(const std::string& url) {
    const std::string target = ShowUrlTarget(url);
    if (target.empty()) {
        cocos2d::log("ZRScene_Game: link dropped, only http and https are opened");
        return false;
    }
    return cocos2d::Application::openURL(target);
}

// Handles the single in-game command "OpenUI_recharge". True means that the text was recognised,
// even if there was no block to open the window; false leaves it to the caller.
bool ZRScene_Game::OpenInsideUrl(const std::string& text) {
    if (g_pLocalPlayer == nullptr) return false;
    if (text != "OpenUI_recharge") return false;
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) block->ShowWindow("商城", 1, "");
    return true;
}

void ZRScene_Game::AppExit() {
    // Set before the engine check, so the flag holds on every path out of here.
    m_bExiting = 1;
    if (g_pEngine == nullptr) return;
    // Inside the game the engine releases images, sends group mode off and the
    // soft close (flag 1) and quits half a second later.
    if (g_pEngine->getCurrentScene() == this) {
        g_pEngine->exitApp(false);
        return;
    }
    ZRCoreHost::Current().ClearRetainedImages();
    SendGroupMode(0);
    SendSoftClose(1);
    // The callback captures this, so the timer is registered with the scene as its target, under a
    // key by which it can be cancelled.
    if (cocos2d::Director::hasInstance())
        cocos2d::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { GotoExitGame(); }, this,
                                                                      kSoftQuitDelay, kExitKey);
}

int32_t ZRScene_Game::AppLogoutEx(bool toLogin) {
    // A second call made while the steps below run, for instance from something they trigger,
    // returns at once instead of repeating them.
    if (s_bLogoutRunning) return 0;
    s_bLogoutRunning = true;
    // 1-2: what the services keep for this character: the private-chat names,
    // the skill service's queued-cast flag and last-cast table, the quest
    // timer, the F12 automatic-skill list and the storage's two passwords.
    if (g_pProtection != nullptr) {
        g_pProtection->m_chatLua.ClearChatMsg();
        g_pProtection->m_skill.m_bQueuedCastFlag = false;
        g_pProtection->m_task.ClearTaskInterval();
        g_pProtection->m_settingsF12.ClearAutoSkills();
        g_pProtection->m_storage.ForgetPasswords();
        g_pProtection->m_skill.m_mapLastCast.clear();
    }
    SendGroupMode(0);
    // 0 here and 1 in AppExit: the flag tells a logout from the end of the program.
    SendSoftClose(0);
    ClearActors();
    SavePlayerFiles();
    // The caller of this sender supplies the object id, which SendOnGame would fix at 0. It must
    // run while the client still has its socket; without one it reports false.
    SendHeroOptions([](int32_t id, uint64_t objectId, const CMsgBody* body) {
        ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
        if (client == nullptr || client->m_pClientSocket == nullptr) return false;
        return client->m_pClientSocket->SendMessage(id, &objectId, body);
    });
    // The option files are written now, before the scripts restart below can change them.
    if (ValueSystem* values = ValueSystem::GetInstance()) values->SaveAll();
    ZRCoreHost::Current().ClearRetainedImages();
    // Cleared before the scene changes, so the flag, which all game scenes share, does not block
    // the next scene's logout.
    s_bLogoutRunning = false;
    if (toLogin) {
        GotoLoginScene();
        // On the way to the login scene neither the windows nor the scripts are reset here.
        return 0;
    }
    GotoSelectPlayerScene();
    // Windows go before the scripts start again, so no window from the old script run is left when
    // initScriptSys begins.
    if (ZRBlock* block = g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr) block->ReleaseAllWindows();
    if (ZRScript* script = g_pEngine != nullptr ? g_pEngine->getScript() : nullptr) script->initScriptSys();
    return 0;
}
