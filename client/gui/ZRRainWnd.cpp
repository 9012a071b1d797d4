/*
 * Binds the controls of a settings window to keys in ValueSystem: stored values fill the controls
 * once at setup, and each click, change or submit writes back. handleInit must attach the pane
 * before onInit looks its children up by name. The Bind methods search whatever page m_pCurPage
 * holds, so onInit points it at the main pane, then at each sub-page, then back. Checks, combos
 * and radio groups on a sub-page also make the auto-hunt reload its options, while text inputs
 * only store. Lookups that find nothing are skipped, so a layout may lack a control.
 */
#include "gui/ZRRainWnd.h"

#include <cstdlib>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "engine/CCTypes.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GImage.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "play/ZRAutoHunt.h"
#include "play/ZRProtection.h"
#include "play/ZRProtocol.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/ZRBlock.h"
#include "world/ZRActorObject.h"
#include "world/ZRMapInfo.h"
#include "world/ZRWorldHost.h"

namespace {
// Listeners call this again when they fire instead of capturing the pointer, and check it for null
// each time.
ValueSystem* RainValues() { return ValueSystem::GetInstance(); }

// Never fails: before the engine or its settings exist, callers get a table of default values.
// Otherwise the reference points into the live settings object, so it must not be kept beyond that
// object's life.
const ClientSetupTable& RainSetup() {
    static const ClientSetupTable defaults;
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr ? settings->m_clientSetup : defaults;
}

// A decimal number of the text, saturated at 32 bits; 0 without digits.
int32_t RainNumber(const std::string& text) {
    // Held in 64 bits so a step can overshoot 32 bits before it is cut back; the largest
    // intermediate is 21474836489.
    int64_t value = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Stops at the first non-digit, so "12ab" gives 12 and " 5" gives 0. The cap is 2147483648,
    // one above INT32_MAX, because the negative range reaches one further.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    if (negative) value = -value;
    // "-2147483648" comes through exactly, while "2147483648" is cut to 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Changes only the label's text and colour; the control beside it has to be switched off
// separately with DisableButton.
void GreyDisabledText(fairygui::GComponent* page, const char* name, const char* text) {
    if (page == nullptr) return;
    if (auto* field = dynamic_cast<fairygui::GTextField*>(page->getChild(name))) {
        field->setText(text);
        field->setColor(cocos2d::Color3B::GRAY);
    }
}

// The button keeps its selected state and its listener, and the stored setting is not touched;
// only input is turned off.
void DisableButton(fairygui::GComponent* page, const char* name) {
    if (page == nullptr) return;
    if (auto* button = dynamic_cast<fairygui::GButton*>(page->getChild(name))) button->setEnabled(false);
}

// The colour is a palette index, not an RGB value. A child of that name which is not a GImage
// keeps its own colour.
void TintBackground(fairygui::GComponent* owner, uint8_t colour) {
    if (owner == nullptr) return;
    if (auto* image = dynamic_cast<fairygui::GImage*>(owner->getChild("背景")))
        image->setColor(ZRColor::PaletteToColor3B(colour));
}

// One row ties a control to its setting. For 'c' and 'o' the control is the child itself, for 'n',
// 't' and 's' it is a component holding the real input, and for 'r' it names a controller of the
// page instead of a child.
struct RainControl {
    const char* control;
    char kind;  // c check, o combo, n number, t text, s text with slider, r radio
    const char* key;
};

// Switches and their amounts or items are separate rows with separate keys, so unticking a box
// keeps the number typed beside it. The name 智能拾取 is used again in onInit to disable that box, so
// both places must change together.
const RainControl kBasicPage[] = {
    {"物理攻击", 'c', "CXX-RAIN-使用物理攻击"},
    {"魔法攻击", 'c', "CXX-RAIN-使用魔法攻击"},
    {"智能拾取", 'c', "CXX-RAIN-使用智能拾取"},
    {"拾取数量设置", 'n', "CXX-RAIN-超过多少怪就停止拾取"},
    {"攻击使用物品", 'c', "CXX-RAIN-长时间未攻击时"},
    {"攻击暂停秒数设置", 'n', "CXX-RAIN-长时间未攻击时长"},
    {"未攻击使用物品设置", 't', "CXX-RAIN-长时间未攻击物品"},
    {"被包围使用物品", 'c', "CXX-RAIN-被包围时"},
    {"被包围/无路可循时间设置", 'n', "CXX-RAIN-被包围时长"},
    {"被包围/无路可循时使用物品设置", 't', "CXX-RAIN-被包围物品"},
    {"打死怪后等待时间", 'c', "CXX-RAIN-打死怪后等待"},
    {"打死怪后等待时间设置", 'n', "CXX-RAIN-打死怪后等待时长"},
};

// Each skill takes a check, a combo for its key and a number for its interval. The cast distance
// key is also read directly in onInit, so renaming it here alone would split the setting in two.
const RainControl kSkillPage[] = {
    {"初次施法先近身", 'c', "CXX-RAIN-初次施法先近身"},
    {"躲避怪物", 'c', "CXX-RAIN-躲避怪物"},
    {"怪物大于数走位输入", 'n', "CXX-RAIN-怪物数量时躲避"},
    {"施法距离输入", 'n', "CXX-RAIN-施法距离"},
    {"魔法值数据输入", 'n', "CXX-RAIN-停止施法的魔法值"},
    {"主技能", 'c', "CXX-RAIN-主技能"},
    {"主技能下拉框", 'o', "CXX-RAIN-主技能按键"},
    {"主技能间隔输入", 'n', "CXX-RAIN-主技能间隔"},
    {"副技能", 'c', "CXX-RAIN-副技能"},
    {"副技能下拉框", 'o', "CXX-RAIN-副技能按键"},
    {"副技能间隔输入", 'n', "CXX-RAIN-副技能间隔"},
    {"副技能2", 'c', "CXX-RAIN-副技能2"},
    {"副技能2下拉框", 'o', "CXX-RAIN-副技能2按键"},
    {"副技能2间隔输入", 'n', "CXX-RAIN-副技能2间隔"},
    {"线技能", 'c', "CXX-RAIN-线技能"},
    {"线技能下拉框", 'o', "CXX-RAIN-线技能按键"},
    {"线技能间隔输入", 'n', "CXX-RAIN-线技能间隔"},
    {"面技能", 'c', "CXX-RAIN-面技能"},
    {"面技能下拉框", 'o', "CXX-RAIN-面技能按键"},
    {"面技能间隔输入", 'n', "CXX-RAIN-面技能间隔"},
    {"怪物使用", 'c', "CXX-RAIN-特定怪的技能"},
    {"怪物使用下拉框", 'o', "CXX-RAIN-特定怪的技能按键"},
    {"怪物间隔时间输入", 'n', "CXX-RAIN-特定怪的技能间隔"},
    {"怪物名称输入", 's', "CXX-RAIN-特定怪名单"},
};

// Keys are written out in full because this page mixes two prefixes; none is added when binding.
const RainControl kSupportPage[] = {
    {"自动维修", 'c', "CXX-基础-自动修理"},
    {"持久低于百分比", 'n', "CXX-基础-自动修理-百分比"},
    {"使用输入", 't', "CXX-RAIN-维修物品"},
    {"人物自身技能", 'c', "CXX-RAIN-自身技能"},
    {"人物自身技能下拉框", 'o', "CXX-RAIN-自身技能按键"},
    {"人物技能使用时间间隔", 'n', "CXX-RAIN-自身技能间隔"},
};

const RainControl kTeamPage[] = {
    {"行会人员列为值得信任人员", 'c', "CXX-RAIN-信任行会成员"},
    {"组队人员列为值得信任人员", 'c', "CXX-RAIN-信任队友"},
    {"btn7", 'c', "CXX-RAIN-信任其他人"},
    {"信任人员名称输入", 's', "CXX-RAIN-其他人名单"},
};

// The controller name 单选按钮 recurs in other tables. It is looked up on its own page each time, so
// the groups stay apart and need different keys.
const RainControl kGuardPage[] = {
    {"靠近躲避", 'c', "CXX-RAIN-其他玩家靠近就逃跑"},
    {"靠近范围躲避输入", 'n', "CXX-RAIN-逃跑范围"},
    {"靠近使用物品", 'c', "CXX-RAIN-其他玩家靠近就使用物品"},
    {"靠近步数使用物品", 'n', "CXX-RAIN-使用物品范围"},
    {"靠近后使用物品", 't', "CXX-RAIN-使用物品"},
    {"使用物品间隔时间", 'n', "CXX-RAIN-使用物品间隔"},
    {"单选按钮", 'r', "CXX-RAIN-被攻击时的动作"},
    {"被人物攻击后使用物品", 't', "CXX-RAIN-被攻击时使用物品"},
    {"被攻击后物品使用时间间隔", 'n', "CXX-RAIN-被攻击时使用物品间隔"},
};

const RainControl kTouringPage[] = {
    {"单选按钮", 'r', "CXX-RAIN-攻击目标类型"},
    {"优先锁定玩家名称输入", 's', "CXX-RAIN-优先攻击玩家列表"},
};

const RainControl kFilterPage[] = {
    {"单选按钮", 'r', "CXX-RAIN-攻击怪物"},
    {"怪物名称输入", 's', "CXX-RAIN-攻击怪物列表"},
    {"不攻击人物宝宝", 'c', "CXX-RAIN-不攻击宝宝"},
};

// Points at a static table and owns nothing.
struct RainSubPage {
    const char* name;
    const RainControl* controls;
    size_t count;
};

// Takes the row count from the array's type, so adding a row needs no second edit; kBasicPage, for
// instance, yields 12.
template <size_t N>
constexpr RainSubPage Page(const char* name, const RainControl (&controls)[N]) {
    return {name, controls, N};
}

// The order here only sets the order of binding. The option group for a reload comes from the page
// controller's index, not from a position in this array.
const RainSubPage kSubPages[] = {
    Page("基本设置详情", kBasicPage),   Page("技能设置详情", kSkillPage), Page("辅助板块详情", kSupportPage),
    Page("我方队伍详情", kTeamPage),    Page("战斗保护详情", kGuardPage), Page("巡回模式详情", kTouringPage),
    Page("怪物过滤详情", kFilterPage),
};
}  // namespace

// The returned window is autoreleased, so a caller that wants to keep it must retain it or hand it
// to an owner. Until autorelease is called nothing else owns it, which is why a failed init
// deletes it directly.
ZRRainWnd* ZRRainWnd::create() {
    auto* wnd = new (std::nothrow) ZRRainWnd();
    if (wnd == nullptr) return nullptr;
    wnd->name = "ZRRainWnd";
    if (!wnd->init()) {
        delete wnd;
        return nullptr;
    }
    wnd->autorelease();
    return wnd;
}

// Empty pieces are dropped and nothing is trimmed: "a,,b\nc" gives a, b and c, but "a, b" gives
// "a" and " b". Only the ASCII comma and the newline separate names, so a full-width comma stays
// inside one.
std::vector<std::string> ZRRainWnd::SplitNameList(const std::string& text) {
    std::vector<std::string> names;
    std::string piece;
    for (char c : text) {
        if (c == '\n' || c == ',') {
            if (!piece.empty()) names.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(c);
        }
    }
    // The last name usually has no separator after it and would be lost without this.
    if (!piece.empty()) names.push_back(piece);
    return names;
}

void ZRRainWnd::handleInit() {
    fairygui::Window::handleInit();
    // Type 1 picks the vertical layout and every other value the horizontal one. onInit uses one
    // set of names for both, so their children must be named alike.
    const char* resource = RainSetup().rainType == 1 ? "甘澍竖版" : "甘澍横版";
    auto* pane = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject("游戏主界面-电脑端", resource));
    // Without a pane the window still exists, and onInit then binds nothing.
    if (pane == nullptr) return;
    setContentPane(pane);
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
        // Lets the window be dragged partly off screen. For a root of 1280 by 720 the bounds run
        // from -200 to 1480 across and from -200 to 920 down.
        const cocos2d::Rect grown(-200, -200, root->getWidth() + 400, root->getHeight() + 400);
        setDragBounds(root->transformRect(grown, root));
    }
}

// Shows the stored value before the listener is added. The button is returned even if no
// ValueSystem exists, in which case it is neither filled nor bound.
fairygui::GButton* ZRRainWnd::BindCheckBox(const char* control, const char* key, StoreKind store) {
    auto* button = m_pCurPage != nullptr ? dynamic_cast<fairygui::GButton*>(m_pCurPage->getChild(control)) : nullptr;
    ValueSystem* values = RainValues();
    if (button == nullptr || values == nullptr) return button;
    button->setSelected(values->GetBool(key));
    // Copied because m_pCurPage will have moved on to another page by the time the listener runs.
    fairygui::GComponent* page = m_pCurPage;
    const std::string name(key);
    button->addEventListener(fairygui::UIEventType::Click, [this, button, page, name, store](fairygui::EventContext*) {
        ValueSystem* vs = RainValues();
        if (vs == nullptr) return;
        vs->SetBool(name, button->isSelected(), 0);
        // Only this kind has an extra effect here; the write above is the same for all kinds.
        if (store == StoreKind::kEnemyColour) {
            // Every actor's name is drawn again with the enemy colours.
            if (IWorldHost* world = GetWorldHost())
                for (ZRActorObject* actor : world->GetActors())
                    if (actor != nullptr) actor->m_bNameColorDirty = 1;
        }
        // Has to follow the write, so that a reload can pick up the new value.
        ReloadIfOnSubPage(page);
    });
    return button;
}

// Works with the items' values, not their positions: a stored 5 selects the item whose value is
// "5", wherever it stands in the list.
void ZRRainWnd::BindComboBox(const char* control, const char* key) {
    auto* combo = m_pCurPage != nullptr ? dynamic_cast<fairygui::GComboBox*>(m_pCurPage->getChild(control)) : nullptr;
    ValueSystem* values = RainValues();
    if (combo == nullptr || values == nullptr) return;
    combo->setValue(std::to_string(values->GetInt(key)));
    fairygui::GComponent* page = m_pCurPage;
    const std::string name(key);
    combo->addEventListener(fairygui::UIEventType::Changed, [this, combo, page, name](fairygui::EventContext*) {
        ValueSystem* vs = RainValues();
        if (vs == nullptr) return;
        // With nothing selected 0 is stored, and a value that does not start with a number also
        // becomes 0.
        vs->SetInt(name, combo->getSelectedIndex() >= 0 ? RainNumber(combo->getValue()) : 0, 0);
        ReloadIfOnSubPage(page);
    });
}

// The named child is only a frame; the editable field is its child 输入. The listener captures
// neither the window nor the page, as it never asks for a reload.
fairygui::GTextInput* ZRRainWnd::BindTextInput(const char* control, const char* key, bool numeric, bool slider) {
    auto* holder = m_pCurPage != nullptr ? dynamic_cast<fairygui::GComponent*>(m_pCurPage->getChild(control)) : nullptr;
    auto* input = holder != nullptr ? dynamic_cast<fairygui::GTextInput*>(holder->getChild("输入")) : nullptr;
    ValueSystem* values = RainValues();
    if (input == nullptr || values == nullptr) return input;
    const std::string name(key);
    if (numeric) {
        input->setKeyboardType(2);
        input->setText(std::to_string(values->GetInt(name)));
    } else {
        // Free text is shown and stored unchanged. The slider is added only on this branch, so the
        // flag has no effect for a numeric field.
        input->setText(values->GetString(name));
        if (slider)
            input->CreateSlider("Image/Bar/slider.png", "Image/Bar/slider_ball_0.png", "Image/Bar/slider_ball_1.png", 0,
                                0);
    }
    // A text input's write takes effect at the next reload or start.
    input->addEventListener(fairygui::UIEventType::Submit, [input, name, numeric](fairygui::EventContext*) {
        // A numeric field goes through RainNumber, so "12ab" is stored as 12 and an empty field as
        // 0, while the field keeps showing what was typed.
        ValueSystem* vs = RainValues();
        if (vs == nullptr) return;
        if (numeric)
            vs->SetInt(name, RainNumber(input->getText()), 0);
        else
            vs->SetString(name, input->getText(), 0);
    });
    return input;
}

// The name is looked up among the page's controllers, and the selected index itself is what gets
// stored.
void ZRRainWnd::BindController(const char* controllerName, const char* key) {
    fairygui::GController* controller = m_pCurPage != nullptr ? m_pCurPage->getController(controllerName) : nullptr;
    ValueSystem* values = RainValues();
    if (controller == nullptr || values == nullptr) return;
    const int32_t stored = values->GetInt(key);
    // The index is set silently, then applied and announced by hand. This happens before the
    // listener below is added, so showing the stored choice neither writes it back nor triggers a
    // reload.
    if (stored != controller->getSelectedIndex()) {
        controller->setSelectedIndex(stored, false);
        m_pCurPage->applyController(controller);
        controller->dispatchEvent(fairygui::UIEventType::Changed);
    }
    fairygui::GComponent* page = m_pCurPage;
    const std::string name(key);
    controller->addEventListener(fairygui::UIEventType::Changed, [this, controller, page, name](fairygui::EventContext*) {
        if (ValueSystem* vs = RainValues()) vs->SetInt(name, controller->getSelectedIndex(), 0);
        ReloadIfOnSubPage(page);
    });
}

// Only pages directly under the auto-hunt page count; a change on the main page or one without a
// parent returns here.
void ZRRainWnd::ReloadIfOnSubPage(fairygui::GComponent* page) {
    if (page == nullptr || m_pAutoHuntPage == nullptr || page->getParent() != m_pAutoHuntPage) return;
    // This is the tab selected at the moment of the change. Without a page controller it falls
    // back to group 0.
    const int32_t index = m_pPageController != nullptr ? m_pPageController->getSelectedIndex() : 0;
    // Both records are updated even when g_pProtection is null and no options are loaded.
    ++m_nReloads;
    m_nLastReloadPage = index;
    // The sub-page index is the hunt's option group (1 skills, 2 self skill,
    // 3 trusted players, 5 priority players, 6 monsters).
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.LoadOptions(index);
}

// Switching on only sends the request. Switching off also calls StopAutoMove straight away,
// without waiting for the answer.
void ZRRainWnd::SetHunting(bool on) {
    // The hunt's own request (the player's id as object id); the server's
    // answer starts or stops the hunt.
    if (g_pProtection != nullptr) g_pProtection->m_autoHunt.SendHuntState(on);
    if (!on && g_pEngine != nullptr)
        if (ZRProtocol* protocol = g_pEngine->getProtocol()) protocol->StopAutoMove(std::string());
}

// Expects m_pCurPage to be the page of this name already, since the Bind methods search there. An
// unknown name binds nothing.
void ZRRainWnd::BindSubPage(const char* name) {
    for (const RainSubPage& sub : kSubPages) {
        // Compared as strings because two equal literals need not share an address.
        if (std::string(sub.name) != name) continue;
        for (size_t i = 0; i < sub.count; ++i) {
            const RainControl& c = sub.controls[i];
            switch (c.kind) {
            case 'c': BindCheckBox(c.control, c.key); break;
            case 'o': BindComboBox(c.control, c.key); break;
            case 'n': BindTextInput(c.control, c.key, true, false); break;
            case 't': BindTextInput(c.control, c.key, false, false); break;
            case 's': BindTextInput(c.control, c.key, false, true); break;
            case 'r': BindController(c.control, c.key); break;
            default: break;
            }
        }
    }
}

// The order matters: pointers to panels and buttons are fetched before the steps that use them,
// and each sub-page is bound before its features are switched off.
void ZRRainWnd::onInit() {
    fairygui::Window::onInit();
    fairygui::GComponent* pane = getContentPane();
    m_pCurPage = pane;
    if (pane == nullptr) {
        // Counts as initialised even with no pane, although nothing was bound.
        m_bInited = true;
        return;
    }
    const ClientSetupTable& setup = RainSetup();
    // 1. Close.
    if (fairygui::GObject* close = pane->getChild("关闭"))
        close->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) {
            if (isShowing()) hideImmediately();
        });
    // 2. The main page.
    BindCheckBox("显示红字飘血", "CXX-RAIN-显示红字飘血");
    BindCheckBox("显示切割飘血", "CXX-RAIN-显示切割飘血");
    BindCheckBox("显示锁定光环", "CXX-基础-显示目标");
    // Kept in a member so that this box can be reached after setup; the other boxes are reached
    // through their listeners alone.
    m_pLightPillarCheck = BindCheckBox("显示光柱特效", "CXX-RAIN-显示光柱特效");
    BindCheckBox("武器简装", "CXX-RAIN-武器简装");
    BindCheckBox("怪物简装", "CXX-基础-怪物简装", StoreKind::kOrigin0);
    BindCheckBox("隐藏顶戴效果", "CXX-RAIN-隐藏顶戴花翎");
    BindCheckBox("以W、亿显示血值", "CXX-基础-以万、亿显示血值");
    BindCheckBox("百分比显示血值", "CXX-基础-百分比显示血值");
    BindCheckBox("开关移动刺杀（Alt+D）", "CXX-RAIN-走位刺杀");
    BindCheckBox("宝宝锁定怪物（Ctrl+Q）", "CXX-RAIN-宝宝锁定");
    BindCheckBox("开启自动捡物", "CXX-物品-自动拾取");
    BindCheckBox("开启仇人变色", "CXX-RAIN-开启仇人变色", StoreKind::kEnemyColour);
    if (fairygui::GObject* pickUp = pane->getChild("捡物设置"))
        pickUp->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {
            if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("F12设置", -1, "物品");
        });
    // 3. The enemy panel.
    m_pEnemyPanel = dynamic_cast<fairygui::GComponent*>(pane->getChild("仇人名单"));
    if (fairygui::GObject* toggle = pane->getChild("仇人设置"))
        toggle->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) {
            if (m_pEnemyPanel != nullptr) m_pEnemyPanel->setVisible(!m_pEnemyPanel->isVisible());
        });
    if (m_pEnemyPanel != nullptr) {
        if (auto* holder = dynamic_cast<fairygui::GComponent*>(m_pEnemyPanel->getChild("仇人输入")))
            m_pEnemyInput = dynamic_cast<fairygui::GTextInput*>(holder->getChild("输入"));
        // This field skips BindTextInput because the list is stored on 保存, not on each submit. The
        // split names are filled from the same text, so they match what the panel shows.
        if (m_pEnemyInput != nullptr && RainValues() != nullptr) {
            const std::string text = RainValues()->GetString("CXX-RAIN-仇人名单");
            m_pEnemyInput->setText(text);
            m_vecEnemyNames = SplitNameList(text);
        }
        if (fairygui::GObject* save = m_pEnemyPanel->getChild("保存"))
            save->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) { SaveEnemyList(); });
        if (fairygui::GObject* close = m_pEnemyPanel->getChild("关闭"))
            close->addEventListener(fairygui::UIEventType::Click,
                                    [this](fairygui::EventContext*) { m_pEnemyPanel->setVisible(false); });
    }
    // 4-5. The auto-hunt page and its switch.
    m_pAutoHuntPage = dynamic_cast<fairygui::GComponent*>(pane->getChild("挂机页面"));
    m_pAutoHuntPageBtn = dynamic_cast<fairygui::GButton*>(pane->getChild("挂机页面按钮"));
    if (m_pAutoHuntPageBtn != nullptr) {
        m_pAutoHuntPageBtn->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) {
            // The page follows the button's selected state instead of flipping its own, which
            // keeps the two in step.
            if (m_pAutoHuntPage != nullptr) m_pAutoHuntPage->setVisible(m_pAutoHuntPageBtn->isSelected());
        });
    }
    // Must come after the button has been fetched, because the method does nothing while that
    // pointer is null.
    ApplyHuntPagePermission();
    if (m_pAutoHuntPage != nullptr) {
        if (fairygui::GObject* close = m_pAutoHuntPage->getChild("关闭"))
            close->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) {
                m_pAutoHuntPage->setVisible(false);
                // Without this the button would stay selected, and the next click would deselect
                // it and hide a page that is already hidden.
                if (m_pAutoHuntPageBtn != nullptr) m_pAutoHuntPageBtn->setSelected(false);
            });
        // Every reload reads the option group from this controller.
        m_pPageController = m_pAutoHuntPage->getController("分页");
        m_pAutoHuntCheck = dynamic_cast<fairygui::GButton*>(m_pAutoHuntPage->getChild("自动挂机"));
        if (m_pAutoHuntCheck != nullptr)
            m_pAutoHuntCheck->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) {
                SetHunting(m_pAutoHuntCheck->isSelected());
            });
        // 6-7. The sub-pages and the feature switches.
        for (const RainSubPage& sub : kSubPages) {
            // Moves the Bind methods on to this sub-page. A page missing from the layout leaves
            // null here and is skipped.
            m_pCurPage = dynamic_cast<fairygui::GComponent*>(m_pAutoHuntPage->getChild(sub.name));
            if (m_pCurPage == nullptr) continue;
            const std::string page = sub.name;
            // The page is hidden but still bound below, so its stored choices are loaded into the
            // controls all the same.
            if (page == "巡回模式详情" && !setup.Touring) {
                m_pCurPage->setVisible(false);
                fairygui::GObject* touring = m_pAutoHuntPage->getChild("巡回模式");
                fairygui::GObject* filter = m_pAutoHuntPage->getChild("怪物过滤");
                if (touring != nullptr) {
                    touring->setVisible(false);
                    // Moves the filter tab into the place of the hidden touring tab, so the row
                    // shows no gap.
                    if (filter != nullptr) filter->setPosition(touring->getX(), touring->getY());
                }
            }
            // Comes before the switches below, which rely on the controls being filled and their
            // listeners being in place.
            BindSubPage(sub.name);
            if (page == "基本设置详情") {
                if (setup.NoSmartPickUp) {
                    GreyDisabledText(m_pCurPage, "拾取设置", "拾取设置（已禁用）");
                    DisableButton(m_pCurPage, "智能拾取");
                }
                if (fairygui::GObject* filterItems = m_pCurPage->getChild("设置物品过滤"))
                    filterItems->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {
                        if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow("F12设置", -1, "物品");
                    });
                // Only fetched; no key is bound to it, so what is typed here is not stored by this
                // window.
                if (auto* holder = dynamic_cast<fairygui::GComponent*>(m_pCurPage->getChild("寻路坐标设置")))
                    m_pHuntPointInput = dynamic_cast<fairygui::GTextInput*>(holder->getChild("输入"));
                if (fairygui::GObject* open = m_pCurPage->getChild("挂机点设置"))
                    open->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {
                        if (g_pProtection != nullptr) g_pProtection->m_mapInfo.OpenForHuntPoints();
                    });
                if (fairygui::GObject* apply = m_pCurPage->getChild("生效挂机点"))
                    apply->addEventListener(fairygui::UIEventType::Click, [this](fairygui::EventContext*) {
                        // The flag is set even if there is no g_pProtection to leave the
                        // point-picking mode.
                        m_bHuntPointsApplied = true;
                        if (g_pProtection != nullptr) g_pProtection->m_mapInfo.SetHuntPointMode(false);
                    });
            } else if (page == "技能设置详情") {
                // Hands the stored distance to the skill object at setup. A later edit of the
                // field writes the store only.
                if (RainValues() != nullptr && g_pProtection != nullptr)
                    g_pProtection->m_skill.m_nCastDistance = RainValues()->GetInt("CXX-RAIN-施法距离");
            } else if (page == "战斗保护详情") {
                // Disables the two reactions to players coming near; the reaction to being
                // attacked has its own switch below.
                if (!setup.Battle) {
                    GreyDisabledText(m_pCurPage, "警戒功能", "警戒功能（已禁用）");
                    DisableButton(m_pCurPage, "靠近躲避");
                    DisableButton(m_pCurPage, "靠近使用物品");
                }
                if (setup.NoCounterattack) {
                    GreyDisabledText(m_pCurPage, "被人物攻击", "被人物攻击（已禁用）");
                    // The group's listener already exists, so this change is saved: with 2 stored,
                    // BindController selects 2, then this selects 0 and the listener writes 0.
                    // Disabling the buttons alone would leave 2 in force.
                    if (fairygui::GController* radio = m_pCurPage->getController("单选按钮"))
                        radio->setSelectedIndex(0, true);
                    for (const char* b : {"btn18", "btn19", "btn20"}) DisableButton(m_pCurPage, b);
                }
            }
        }
    }
    // The loop leaves the last sub-page, or null, in this member; later lookups are meant for the
    // main pane.
    m_pCurPage = pane;
    // 8. The background tint.
    if (setup.rainColor != 0) {
        // Colour 0 keeps the artwork as it is. Either panel may be null here, which TintBackground
        // ignores.
        TintBackground(pane, setup.rainColor);
        TintBackground(m_pEnemyPanel, setup.rainColor);
        TintBackground(m_pAutoHuntPage, setup.rainColor);
    }
    m_bInited = true;
}

// Hides or shows only the button that opens the page, not the page itself. A missing g_pProtection
// counts as not offered. It can be called again whenever the offer changes.
void ZRRainWnd::ApplyHuntPagePermission() {
    // The server offers automatic play to this player (1712004).
    const bool offered = g_pProtection != nullptr && g_pProtection->m_autoHunt.m_bAutoPlayOpened != 0;
    if (m_pAutoHuntPageBtn != nullptr) m_pAutoHuntPageBtn->setVisible(offered);
}

// Stores the text as typed, separators included, and keeps the split form in memory: "A,B\nC" is
// saved whole and becomes three names.
void ZRRainWnd::SaveEnemyList() {
    const std::string text = m_pEnemyInput != nullptr ? m_pEnemyInput->getText() : std::string();
    if (ValueSystem* values = RainValues()) values->SetString("CXX-RAIN-仇人名单", text, 0);
    if (m_pEnemyPanel != nullptr) m_pEnemyPanel->setVisible(false);
    // Refreshed even without a ValueSystem, so the new names hold for this window although nothing
    // was stored.
    m_vecEnemyNames = SplitNameList(text);
}
