// The main screen's work of each frame: clock, bars and labels, ping, statuses,
// held keys, dialogs and the validation countdown; and the bag refresh request.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "engine/CCLog.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GTextField.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "gui/UIScriptDlgWnd.h"
#include "logic/ZRBag.h"
#include "logic/ZRItem.h"
#include "core/ZRColor.h"
#include "engine/CCDirector.h"
#include "messages/MsgItem.h"
#include "messages/MsgUI.h"
#include "play/ZRProtection.h"
#include "script/EventToLua.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"

// The icon last shown with success. TimeIconOf returns 12 to 15, so -1 never matches and the first
// clock update draws one. Being static, it is shared by all instances and outlives them.
int32_t UIMainModule::s_nTimeIcon = -1;

namespace {
const char kReconnectTimeout[] = "服务器重连超时！";
const char kNoRefreshText[] = "暂时不能刷新";
constexpr uint64_t kReconnectLimitMs = 60000;

// Callers need no null check: without an engine or its settings they read a static set of
// defaults. The result is a reference into the settings, so it is fetched at each use and not
// kept.
const SetupJsonConfig& Setup() {
    static const SetupJsonConfig defaults;
    if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr) return g_pEngine->getSettings()->m_setupJson;
    return defaults;
}

void TriggerBlock(const char* key) {
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx(key);
}

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it in this place on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    // Longer results are cut to 255 bytes plus the terminator. That matters for text of open
    // length, such as the map name in UpdateBars.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// The hour band's time-of-day icon.
int32_t TimeIconOf(int hour) {
    // Each limit belongs to the later band: hour 5 gives 15, hour 6 gives 12, hour 17 gives 13 and
    // hour 18 gives 14.
    if (hour < 6) return 15;
    if (hour < 12) return 12;
    if (hour < 18) return 13;
    return 14;
}
}  // namespace

// Minutes are not folded into hours, and %02d is only a minimum width: 125000 ms gives "02:05" and
// 100 minutes gives "100:00". From 1000 minutes, which is 16 hours 40 minutes, the fixed text
// takes over.
std::string UIMainModule::StatusTimeText(int64_t remainingMs) {
    const int64_t minutes = remainingMs / 60000;
    if (minutes >= 1000) return "16H+";
    return Format("%02d:%02d", static_cast<int>(minutes), static_cast<int>((remainingMs % 60000) / 1000));
}

// The limits differ in kind: 100 ms is still green, 101 to 299 are yellow, and 300 is already red.
cocos2d::Color3B UIMainModule::PingColour(int64_t ms) {
    if (ms <= 100) return cocos2d::Color3B::GREEN;
    if (ms < 300) return cocos2d::Color3B::YELLOW;
    return cocos2d::Color3B::RED;
}

// While a map change is pending, or the map or the local player is missing, only the cursor is
// updated. The steps after that test, from the clock to the window effects, may therefore count on
// a loaded map and a player. The bar step still asks the host for the player's data and copes with
// a refusal.
void UIMainModule::UpdateFrame(uint32_t t, float dt) {
    MainScreenHost& host = GetMainScreenHost();
    // 1. The custom cursor runs whether or not a player exists.
    UpdateCustomCursor(t);
    // 2.
    if (host.IsMapChangePending() || !host.HasLoadedMap() || !host.HasLocalPlayer()) return;
    // 3. Clock.
    UpdateClock();
    // 4. Server-defined buttons.
    UpdateUserButtons(t);
    // 5.
    UpdateBars(t);
    // 6-7. Closed dialogs go, windows and dialogs run their update.
    UpdateScriptDlgs(dt, t);
    // 8. Quick-bar slots and the carried item.
    RefreshQuickBarSlots();
    // 9. The mail window and the item tips.
    host.UpdateServiceWindows();
    if (ZRItem* items = ZRItem::GetInstance(); items != nullptr && items->m_bTipsShown) items->RefreshTipWindows();
    // 10. Map markers, while the world map window is up.
    if (ZRBlock* blocks = ZRBlock::GetInstance(); blocks != nullptr && blocks->GetWindow("地图") != nullptr) {
        // Stays null when the block has no object. UpdateMapMarkers is called all the same, so it
        // gets null in that case.
        fairygui::GObject* loader = nullptr;
        if (const std::vector<fairygui::GObject*>* objects = blocks->GetBlockAllObj("地图/地图展示");
            objects != nullptr && !objects->empty())
            loader = objects->front();
        UpdateMapMarkers(loader);
    }
    // 11. Validation countdown.
    m_validateDlg.Update();
    // 12. Window effects.
    UpdateWindowEffects();
}

// The shown text acts as the gate: the icon is looked at again only when the text changes, which
// spares the hour lookup on the frames in between.
void UIMainModule::UpdateClock() {
    MainScreenHost& host = GetMainScreenHost();
    const int64_t seconds = host.GetServerClockMs() / 1000;
    const std::string text = FormatLocalTime(3, seconds);
    if (m_uiTimeBar == nullptr) return;
    const std::string shown = m_uiTimeBar->getText();
    if (!shown.empty() && !text.empty() && shown == text) return;
    m_uiTimeBar->setText(text);
    // The hour is taken from the server's clock but in the device's time zone, because localtime_r
    // converts to the local zone.
    const time_t when = static_cast<time_t>(seconds);
    std::tm local{};
    localtime_r(&when, &local);
    const int32_t icon = TimeIconOf(local.tm_hour);
    if (icon == s_nTimeIcon) return;
    // The icon is recorded only after the image was really shown. If it fails to load, the old
    // value stays and the next change of the text tries again.
    if (m_uiTimeIcon != nullptr && host.ShowPackageImage(m_uiTimeIcon, "prguse", icon)) s_nTimeIcon = icon;
}

void UIMainModule::UpdateBars(uint32_t t) {
    MainScreenHost& host = GetMainScreenHost();
    // The time-out test below first checks that now is not before the start. Without that, the
    // unsigned subtraction would wrap to a huge age and end a reconnect that had only just begun.
    const uint64_t now = t;
    // 1. Reconnect time-out.
    if (s_nReconnectStartMs != 0 && now >= s_nReconnectStartMs && now - s_nReconnectStartMs >= kReconnectLimitMs) {
        AddChatMessage(cocos2d::Color4B(0, 128, 0, 255), cocos2d::Color4B(255, 255, 255, 255), false, nullptr,
                       kReconnectTimeout, "");
        if (m_uiLoading != nullptr) m_uiLoading->setVisible(false);
        // Zero means no reconnect is running. Clearing the start makes this block fire once, where
        // it would otherwise add a chat line and a message box on each frame.
        s_nReconnectStartMs = 0;
        host.EndReconnect();
        if (UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(kReconnectTimeout, UIMessageBoxWnd::kTypeOk))
            box->m_okCallback = [] { GetMainScreenHost().ExitApp(); };
    }
    MainScreenPlayer p;
    // Without player data the whole rest is skipped, including held keys, status rows and the
    // relive countdown. The time-out above stands before this test so that it works without a
    // player.
    if (!host.GetPlayer(p)) return;
    // 2-4.
    const float hpPercent = static_cast<float>(PercentOf(p.hp, p.maxHp));
    const float mpPercent = static_cast<float>(PercentOf(p.mp, p.maxMp));
    if (m_uiHPBar != nullptr) m_uiHPBar->setValue(hpPercent);
    if (m_uiMPBar != nullptr) m_uiMPBar->setValue(mpPercent);
    TriggerBlock("主界面/负重进度条");
    TriggerBlock("主界面/经验进度条");
    if (m_uiHPBar0 != nullptr) m_uiHPBar0->setValue(hpPercent);
    // 5. Automatic recycling, at most once a second.
    if (g_pProtection != nullptr && g_pProtection->m_bag.IsAutoRecycleOn() && now - m_recycleCheckTime > 1000) {
        ZRBag& bag = g_pProtection->m_bag;
        const std::vector<int32_t> recycle = host.GetRecycleItems();
        // Recycling starts only when the bag is nearly full. The scan begins after the quick-bar
        // slots and stops at the tenth empty one: 10 free slots mean no recycling, 9 mean it goes
        // ahead if the host names items.
        int empty = 0;
        const int32_t last = bag.GetMaxIndexUsable();
        for (int32_t i = bag.m_quickBarCount; i < last && empty < 10; ++i)
            if (bag.m_items[static_cast<size_t>(i)].IsEmpty()) ++empty;
        if (empty < 10 && !recycle.empty()) {
            local list = local::makeArray();
            for (int32_t id : recycle) list.push(local(id));
            EventToLua::getInstance()->dispatchEvent("Recycle", list);
            // The time is set only when an event goes out. While the bag has room or nothing is to
            // be recycled, the scan therefore repeats on each frame, and the one-second pause
            // applies between two events.
            m_recycleCheckTime = static_cast<uint32_t>(now);
        }
    }
    // 6. Party rows.
    UpdateTeamRows(hpPercent, mpPercent);
    // 7-8.
    TriggerBlock("主界面/等级文本");
    // Both conditions must hold: with flag 0, level 27 shows the ball and level 28 hides it.
    SetHPBallShow(p.hpBallFlag == 0 && p.level < 28);
    // 9. HP and MP texts.
    if (m_uiHP != nullptr) {
        // Without a ValueSystem the raw numbers are shown. The MP text is set inside the HP
        // label's check, so it takes the same form as the HP text and is left alone when there is
        // no HP label.
        ValueSystem* vs = ValueSystem::GetInstance();
        if (vs != nullptr && vs->GetBool("CXX-基础-百分比显示血值", true)) {
            m_uiHP->setText(Format("%.2f%%", PercentOf(p.hp, p.maxHp)));
            if (m_uiMP != nullptr) m_uiMP->setText(Format("%.2f%%", PercentOf(p.mp, p.maxMp)));
        } else {
            m_uiHP->setText(std::to_string(p.hp) + "/" + std::to_string(p.maxHp));
            if (m_uiMP != nullptr) m_uiMP->setText(std::to_string(p.mp) + "/" + std::to_string(p.maxMp));
        }
    }
    // 10. Bar tooltips.
    if (ZRBlock* blocks = ZRBlock::GetInstance()) {
        blocks->SetBlockAllObjTooltips("主界面/经验进度条",
                                       Format("Exp %llu/%llu", static_cast<unsigned long long>(p.exp),
                                              static_cast<unsigned long long>(p.expNeeded)));
        blocks->SetBlockAllObjTooltips("主界面/负重进度条", Format("Wg. %u/%u", unsigned(p.weight), unsigned(p.maxWeight)));
    }
    const std::string hpTip = Format("HP %lld/%lld", static_cast<long long>(p.hp), static_cast<long long>(p.maxHp));
    if (m_uiHPBar != nullptr) m_uiHPBar->setTooltips(hpTip);
    if (m_uiHPBar0 != nullptr) m_uiHPBar0->setTooltips(hpTip);
    if (m_uiMPBar != nullptr)
        m_uiMPBar->setTooltips(Format("MP %lld/%lld", static_cast<long long>(p.mp), static_cast<long long>(p.maxMp)));
    // 11. Map and cell.
    if (m_uiMapInfo != nullptr)
        m_uiMapInfo->setText(Format("%s [%d,%d]", host.GetMapName().c_str(), p.cellX, p.cellY));
    // 12. Ping.
    if (m_uiDelay != nullptr && Setup().ui_main.show_ping) {
        // The host gives microseconds, and the division drops the rest: 45900 becomes 45 ms. Text
        // and colour use the same rounded value.
        const int64_t ms = host.GetPingMicros() / 1000;
        m_uiDelay->setText(Setup().ui_main.ping_prefix + Format("%dms", static_cast<int>(ms)));
        m_uiDelay->setColor(PingColour(ms));
    }
    // 13. Joint attack.
    if (host.IsHeroOut()) {
        // The block takes this as 0 to 100, while the fill amount further down needs the same
        // figure as a fraction, so 40 becomes 0.4.
        const int32_t percent = host.GetJointAttackPercent(t);
        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->SetBlockAllObjProgress("主界面/合击进度条", percent);
        if (m_uiAngerVfx != nullptr && m_uiAnger != nullptr) {
            int32_t current = 0, needed = 0;
            host.GetJointCharge(current, needed);
            // The test for current above 0 matters when needed is 0: without it, 0 >= 0 would show
            // the empty charge as full. The full and the filling picture replace each other, so
            // one of them is visible at a time.
            if (current > 0 && current >= needed) {
                m_uiAnger->setVisible(true);
                m_uiAngerVfx->setVisible(false);
            } else {
                const float fill = static_cast<float>(percent) / 100.0f;
                if (m_uiAngerVfx->getFillAmount() != fill) m_uiAngerVfx->setFillAmount(fill);
                m_uiAnger->setVisible(false);
                m_uiAngerVfx->setVisible(true);
            }
        }
    }
    // 14. Sword energy.
    if (m_uiLongBar != nullptr) {
        uint32_t current = 0, maximum = 0;
        host.GetSwordEnergy(current, maximum);
        // The cast comes before the division, as two integers would give 0 for any part of the
        // whole: 30 of 120 gives 25.0. A maximum of 0 gives an empty bar instead of a division by
        // zero.
        const double value = current > 0 && maximum > 0 ? static_cast<double>(current) / maximum * 100.0 : 0.0;
        m_uiLongBar->setValue(value);
        m_uiLongBar->setTooltips(Format("龙影剑气 %u/%u", current, maximum));
    }
    // 15. Bonus button.
    update_Bonus();
    // 16. Held keys and the quick bar.
    UpdateHeldKeys(t);
    // 17. Status rows.
    UpdateStatusRows();
    // 18. Relive countdown.
    UpdateReliveCountdown(t);
    // 19. Assistant indicators.
    if (m_uiAuto0 != nullptr && m_uiAuto0->isVisible() != host.IsAutoActionOn()) m_uiAuto0->setVisible(host.IsAutoActionOn());
    if (m_uiAuto1 != nullptr && m_uiAuto1->isVisible() != host.IsAutoHuntRunning())
        m_uiAuto1->setVisible(host.IsAutoHuntRunning());
}

// Fills the rows the list already has and neither adds nor removes any. Statuses with no row left
// for them are skipped.
void UIMainModule::UpdateStatusRows() {
    MainScreenHost& host = GetMainScreenHost();
    const std::vector<MainScreenStatus> statuses = host.GetPlayerStatuses();
    int hidden = 0;
    for (size_t i = 0; i < statuses.size(); ++i) {
        const MainScreenStatus& status = statuses[i];
        bool shown = true;
        int32_t icon = -1;
        // A status without a definition is passed over but not counted as hidden. Its row is left
        // as it was, and the statuses after it do not move up.
        if (!host.FindStatusDefinition(status.id, shown, icon)) continue;
        // Hidden statuses take no row, so those behind them move up: with the second of three
        // hidden, the first goes to row 0 and the third to row 1.
        const int row = static_cast<int>(i) - hidden;
        // Stays 0 when the list is null or no longer live, so the test below skips the status
        // before the list is used. The live check has to come before getNumItems, which would
        // otherwise run on a destroyed component.
        int rows = 0;
        if (m_uiMainStatus == nullptr) {
            cocos2d::log("%s", "GUI-GComponet: 空指针！");
        } else if (!fairygui::IsLiveComponent(m_uiMainStatus)) {
            cocos2d::log("%s", "GUI-GComponet: 野指针！");
        } else {
            rows = m_uiMainStatus->getNumItems();
        }
        if (row >= rows) continue;
        if (!shown) {
            ++hidden;
            continue;
        }
        auto* button = dynamic_cast<fairygui::GComponent*>(m_uiMainStatus->getChildAt(row));
        if (button == nullptr) continue;
        if (auto* time = dynamic_cast<fairygui::GTextField*>(button->getChild("Time")))
            time->setText(StatusTimeText(status.remainingMs));
        if (auto* fill = dynamic_cast<fairygui::GImage*>(button->getChild("n5"))) {
            // Both times are cut to whole seconds first: 1500 of 60000 ms gives 1/60. A full time
            // under one second would divide by zero, so it gives 0, and in the last second the
            // fraction is 0 as well. In both cases the fill is hidden.
            const float fraction = status.fullMs / 1000 != 0
                                       ? static_cast<float>(status.remainingMs / 1000) / static_cast<float>(status.fullMs / 1000)
                                       : 0.0f;
            if (fraction > 0) {
                if (fill->getFillAmount() != fraction) fill->setFillAmount(fraction);
                fill->setVisible(true);
            } else {
                fill->setVisible(false);
            }
        }
        // An icon of -1 means the definition names none, and the configured default is drawn.
        host.DrawIcon(button, icon == -1 ? Setup().ui_main.status_icon_default : icon);
    }
}

// A call during a running countdown starts it over. UpdateReliveCountdown subtracts this start
// from the frame's time, so both values must come from the same clock.
void UIMainModule::SetReliveCD(int32_t seconds, int32_t total) {
    m_reliveCD.seconds = seconds;
    m_reliveCD.total = total;
    m_reliveCD.start = NowMs();
    m_reliveCD.running = true;
}

void UIMainModule::UpdateReliveCountdown(uint32_t now) {
    if (m_uiReliveState == nullptr || !m_reliveCD.running) return;
    // Only whole elapsed seconds count: with 10 seconds set and 3400 ms gone, 7 remain. The signed
    // 64-bit types let a late frame go below zero, which the test for the end relies on.
    const int64_t remaining =
        static_cast<int64_t>(m_reliveCD.seconds) - static_cast<int64_t>((now - m_reliveCD.start) / 1000);
    fairygui::GObject* cooling = m_uiReliveState->getChild("Cooling");
    fairygui::GObject* count = m_uiReliveState->getChild("n175");
    if (remaining <= 0) {
        // The state is reset before the event goes out, so a handler that starts a new countdown
        // does not have it wiped on return.
        m_reliveCD = ReliveCD();
        if (count != nullptr) count->setText(std::string());
        if (cooling != nullptr) cooling->setVisible(false);
        EventToLua::getInstance()->dispatchEvent("PLAYER_RELIVE_CD_END");
        return;
    }
    // Without the cooling image, no progress event or number is given. The end is handled above
    // this point, so the countdown still finishes and reports it.
    auto* image = dynamic_cast<fairygui::GImage*>(cooling);
    if (image == nullptr) return;
    // This goes out on each frame of the countdown and not once a second, so a handler gets the
    // same number many times in a row.
    EventToLua::getInstance()->dispatchEvent("PLAYER_RELIVE_CD", local(remaining));
    // With 7 of 10 seconds left the image is filled to 0.7. A total of 0 gives 0, which hides the
    // image and clears the number although the countdown goes on.
    const float fraction = m_reliveCD.total != 0 ? static_cast<float>(remaining) / static_cast<float>(m_reliveCD.total) : 0.0f;
    if (fraction > 0) {
        if (image->getFillAmount() != fraction) image->setFillAmount(fraction);
        image->setVisible(true);
        if (count != nullptr) {
            count->setVisible(true);
            count->setText(std::to_string(remaining));
        }
    } else {
        image->setVisible(false);
        if (count != nullptr) count->setText(std::string());
    }
}

// Asks the server for the bag again unless an item stands in the way: one valid item with lock
// state 3 stops the request, and the player gets a message box instead.
void UIMainModule::sendBagRefresh(uint8_t mode) {
    if (g_pProtection != nullptr) {
        for (CGameItem& item : g_pProtection->m_bag.m_items) {
            if (!item.IsValid()) continue;
            if (item.m_nLock == 3) {
                UIMessageBoxWnd::CloseCurrent();
                ZRDialog::ShowMessageBox(kNoRefreshText, UIMessageBoxWnd::kTypeOk);
                ClearPressedKeys();
                return;
            }
            // The carried item may be this very object or a separate one with the same id, so both
            // are compared. It is dropped before the request so that it does not stay in hand
            // while the bag is loaded anew.
            if (&item == &m_movingItem ||
                (m_movingItem.IsValid() && item.m_data.m_nGuid == m_movingItem.m_data.m_nGuid))
                ClearMovingItem();
        }
    }
    // The mode is not part of the message, whose two fields are fixed below. It is left with the
    // host, and before sending, so that it is in place when the answer arrives.
    GetMainScreenHost().SetBagRefreshMode(mode);
    CMSG_CLIENT_QUERYBAGITEMS body;
    body.m_byFirst = 0;
    body.m_byRefresh = 1;
    GetMainScreenHost().SendGameMessage(1602006, 0, &body);
}

// Only stores the text and raises the flag; no label is touched here.
void UIMainModule::setMapAreaText(const std::string& text) {
    m_strMapArea = text;
    m_bMapAreaChanged = true;
    m_strMapAreaText = text;
}

// The values are read by position: show, panel, size, colour, width. Missing ones count as 0, so
// an empty list hides the first panel.
void UIMainModule::SetMagicFrame(const CMSG_MS_UNIVERSAL& message) {
    if (!GetMainScreenHost().HasLocalPlayer()) return;
    const std::vector<int32_t>& values = message.m_vecI32;
    auto value = [&values](size_t i) { return i < values.size() ? values[i] : 0; };
    const int32_t show = value(0), panelIndex = value(1), size = value(2), colour = value(3), width = value(4);
    fairygui::GComponent* panel = panelIndex != 0 ? m_uiMagicFrame1 : m_uiMagicFrame0;
    if (panel == nullptr) {
        cocos2d::log("%s", "GUI-GComponet: 空指针！");
        return;
    }
    if (!fairygui::IsLiveComponent(panel)) {
        cocos2d::log("%s", "GUI-GComponet: 野指针！");
        return;
    }
    // Hiding ends here, so the panel keeps its last size, place and tint.
    panel->setVisible(show != 0);
    if (show == 0) return;
    // The server's size and width are plain numbers: kept in float range.
    const float scale = static_cast<float>(std::clamp(size, -100000, 100000));
    // The size is a multiple of 96 by 64: a value of 3 gives 288 by 192.
    panel->setSize(96.0f * scale, 64.0f * scale);
    const cocos2d::Size win =
        cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getWinSize() : cocos2d::Size();
    // In a 1280 by 720 window this gives 640, 328: half the width, and 32 above half the height,
    // since FairyGUI counts y downwards.
    panel->setPosition(std::round(win.width * 0.5f), std::round(win.height * 0.5f - 32.0f));
    // Only the low byte is used, which keeps the palette index within 0 to 255: 300 becomes 44.
    const cocos2d::Color3B tint = ZRColor::PaletteToColor3B(static_cast<uint32_t>(colour) & 0xFFu);
    for (int i = 0; i < panel->numChildren(); ++i)
        if (auto* image = dynamic_cast<fairygui::GImage*>(panel->getChildAt(i))) image->setColor(tint);
    // Only the width comes from the server; the height is passed back unchanged.
    if (auto* bar = dynamic_cast<fairygui::GImage*>(panel->getChild("ctr")))
        bar->setSize(static_cast<float>(std::clamp(width, -1000000, 1000000)), bar->getHeight());
}
