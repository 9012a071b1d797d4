// The main screen's build from its package, the chat background resize, the
// windows it keeps and its script bridge.
#include <cmath>

#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextField.h"
#include "fairygui/GTextInput.h"
#include "fairygui/InputEvent.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "fairygui/Window.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "core/ZRColor.h"
#include "messages/MsgUI.h"
#include "engine/CCApplication.h"
#include "engine/CCDesktop.h"
#include "engine/CCNode.h"
#include "play/HotkeyActions.h"
#include "script/EventToLua.h"
#include "script/ZRScript.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIUtil.h"
#include "world/ZRWorldHost.h"

namespace {
// Passed with a field name to each GetChildTyped call on the main component.
const char kMainLabel[] = "m_uiMain";
const char kGamePackage[] = "游戏主界面-电脑端";
const char kCarriedItemUrl[] = "ui://游戏主界面-电脑端/物品框手中";
constexpr int kCarriedItemOrder = 100005;
// Sorts above kCarriedItemOrder, so on the root the loading clip is drawn over an item being
// carried by the mouse.
constexpr int kLoadingOrder = 100007;
constexpr int kCarriedItemContainer = 29;

// Gives the default settings while the engine or its settings do not exist, so callers can read a
// field without a null check. It looks the settings up again on each call, so the result follows
// the engine's state at that moment.
const SetupJsonConfig& Setup() {
    static const SetupJsonConfig defaults;
    if (g_pEngine != nullptr && g_pEngine->getSettings() != nullptr) return g_pEngine->getSettings()->m_setupJson;
    return defaults;
}

// A null parent, a missing child and a child of another type all give nullptr. The caller cannot
// tell these cases apart, and a renamed or retyped widget shows up only as a feature that is not
// there.
template <typename T>
T* Child(fairygui::GComponent* parent, const char* name) {
    return parent != nullptr ? dynamic_cast<T*>(parent->getChild(name)) : nullptr;
}

cocos2d::Size WindowSize() {
    // Asking hasInstance first matters because getInstance would create the director. Without one
    // the size is zero, which also makes the chat box's height limit zero.
    if (cocos2d::Director::hasInstance()) return cocos2d::Director::getInstance()->getWinSize();
    return cocos2d::Size();
}

fairygui::GRoot* UiRoot() { return fairygui::GRoot::getInstance(); }
}  // namespace

// Removes only the first occurrence and reports whether one was found: "a-b-a" with part "a"
// becomes "-b-a". An empty part is found at position 0, so the text stays as it is and the result
// is true.
bool StringEraseFirst(std::string& text, const std::string& part) {
    const size_t at = text.find(part);
    if (at == std::string::npos) return false;
    text.erase(at, part.size());
    return true;
}

// Fills the widget fields from main, which must not be null because several steps call it
// directly. The root comes first since the carried item and the loading clip are added to it
// later. Most missing widgets just leave their field null; the first two system message lists,
// "Delay" and "img198" end the build with false.
bool UIMainModule::BuildScreen(fairygui::GComponent* main) {
    // 2. Keys and the chat background's touches arrive at the UI root.
    m_pUiRoot = UiRoot();
    if (m_pUiRoot != nullptr) {
        // This reference is given back as the last step of ReleaseBuild, so the root stays valid
        // while the module still has listeners and children on it.
        m_pUiRoot->retain();
        // The tag ties the listeners to this module. ReleaseBuild removes them with an equal tag,
        // so other listeners on the shared root are not touched.
        const fairygui::EventTag tag(this);
        m_pUiRoot->addEventListener(fairygui::UIEventType::KeyDown, [this](fairygui::EventContext* c) { onRootKeyDown(c); }, tag);
        m_pUiRoot->addEventListener(fairygui::UIEventType::KeyUp, [this](fairygui::EventContext* c) { onRootKeyUp(c); }, tag);
        m_pUiRoot->addEventListener(fairygui::UIEventType::TouchBegin, [this](fairygui::EventContext* c) { onChatBgTouchBegin(c); }, tag);
        m_pUiRoot->addEventListener(fairygui::UIEventType::TouchMove, [this](fairygui::EventContext* c) { onChatBgTouchMove(c); }, tag);
        m_pUiRoot->addEventListener(fairygui::UIEventType::TouchEnd, [this](fairygui::EventContext* c) { onRootTouchEnd(c); }, tag);
    }
    // 3-4. Clock and map area.
    m_uiTimeBar = Child<fairygui::GTextField>(main, "TimeBar");
    m_uiTimeIcon = Child<fairygui::GLoader>(main, "TimeIcon");
    setMapAreaText("[color=#00FF00]安全区域[/color] ");
    // 5. Minimap, by the script modules' function names.
    if (ZRBlock::GetChild(main, m_uiMiniMap, "小地图/小地图", true) &&
        ZRBlock::GetChild(dynamic_cast<fairygui::GComponent*>(m_uiMiniMap), m_uiMiniMapBox, "小地图/小地图容器", true) &&
        m_uiMiniMapBox != nullptr) {
        // Reached only when both the minimap and its box were found; otherwise the box size below
        // keeps its earlier value.
        ZRBlock::GetChild(m_uiMiniMapBox, m_uiMiniMapShow, "小地图/小地图展示", true);
        ZRBlock::GetChild(m_uiMiniMapBox, m_uiMiniMapTeam, "小地图/小地图组队成员", true);
        ZRBlock::GetChild(m_uiMiniMapBox, m_uiMiniMapNode, "小地图/小地图节点", true);
        m_miniMapWidth = m_uiMiniMapBox->getWidth();
        m_miniMapHeight = m_uiMiniMapBox->getHeight();
    }
    // 6. Adventure panel.
    if (auto* qiyu = Child<fairygui::GComponent>(main, "Qiyu")) {
        qiyu->setVisible(true);
        GetChildTyped(qiyu, _uiQiYu, "qiyu", false, "qy", "_uiQiYu");
        _uiQiYuExit = Child<fairygui::GButton>(qiyu, "Btn_Tui");
        if (_uiQiYu != nullptr) _uiQiYu->setText(std::string());
        if (_uiQiYuExit != nullptr) {
            // The activity number comes from the button's custom data, as an integer or as text:
            // 12 and "12" both give 12. Text that does not start with a number, or data of another
            // type, gives 0, and then the button gets no click handler.
            const cocos2d::Value& data = _uiQiYuExit->getCustomData();
            const int activity = data.getType() == cocos2d::Value::Type::INTEGER ? data.asInt()
                                 : data.getType() == cocos2d::Value::Type::STRING ? std::atoi(data.asString().c_str())
                                                                                  : 0;
            if (activity > 0) {
                _uiQiYuExit->addEventListener(
                    fairygui::UIEventType::Click,
                    [activity](fairygui::EventContext*) {
                        // The host is looked up at the click, not at the build, so it may appear
                        // or change after the screen is built.
                        if (HotkeyHost* host = GetHotkeyHost()) host->OpenActivityFun(activity);
                    },
                    fairygui::EventTag(this));
            }
        }
    }
    // 7. The two first system message lists are required.
    if (!GetChildTyped(main, m_uiSysMsg1, "List_SysMsg1", true, kMainLabel, "m_uiSysMsg1")) return false;
    if (!GetChildTyped(main, m_uiSysMsg2, "List_SysMsg2", true, kMainLabel, "m_uiSysMsg2")) return false;
    GetChildTyped(main, m_uiSysMsg3, "List_SysMsg3", false, kMainLabel, "m_uiSysMsg3");
    GetChildTyped(main, m_uiSysMsg4, "List_SysMsg4", false, kMainLabel, "m_uiSysMsg4");
    // 8.
    m_uiTopInfo = Child<fairygui::GTextField>(main, "topInfo");
    if (m_uiTopInfo != nullptr) m_uiTopInfo->setVisible(false);
    m_uiSysMsgCenter = Child<fairygui::GList>(main, "List_SysMsgCenter");
    // 9. Pinned chat line.
    GetChildTyped(main, m_uiChatMsgTop, "ChatMsgTop", false, kMainLabel, "m_uiChatMsgTop");
    m_uiChatMsgTopImg = Child<fairygui::GGraph>(main, "ChatMsgTopImg");
    // Runs after both pinned-line widgets are looked up, because the empty text is what hides
    // them.
    SetCharMsgTop(std::string());
    // 10. Chat background.
    _msgBG = Child<fairygui::GButton>(main, "btn74");
    if (_msgBG != nullptr) {
        // The height from the package is the lower limit for dragging, and three quarters of the
        // window height is the upper one: a window 1080 high allows 810. Both are taken once here,
        // so a later window resize does not change them through this code.
        m_chatMinHeight = _msgBG->getHeight();
        m_chatDragStartHeight = static_cast<int32_t>(_msgBG->getHeight());
        m_chatMaxHeight = WindowSize().height * 3 * 0.25f;
    }
    // 11. Chat list events: the chat board's part.
    InitChatBoard(main);
    // 12. Summons.
    m_uiDuwu = Child<fairygui::GButton>(main, "Duwu");
    if (m_uiDuwu != nullptr) {
        m_uiDuwu->setVisible(false);
        m_uiDuwu->addEventListener(
            fairygui::UIEventType::Click,
            [this](fairygui::EventContext*) {
                // Each click handles one waiting summons, the oldest first. With the queue at 4,
                // 5, the first click shows the team summons and leaves the button visible; the
                // second handles the guild one and hides it. Another kind is dropped without any
                // action.
                if (!m_summonQueue.empty()) {
                    const int32_t kind = m_summonQueue.front();
                    if (kind == 4) GetMainScreenHost().ShowTeamSummonInfo();
                    else if (kind == 5) GetMainScreenHost().PopGuildSummon();
                    m_summonQueue.erase(m_summonQueue.begin());
                }
                if (m_summonQueue.empty() && m_uiDuwu != nullptr) m_uiDuwu->setVisible(false);
            },
            fairygui::EventTag(this));
    }
    // 13. Team panel.
    m_uiCompTeam = Child<fairygui::GComponent>(main, "CompTeam");
    if (m_uiCompTeam != nullptr) {
        m_uiCompTeam->setVisible(false);
        m_uiCompTeam->setOpaque(false);
        m_uiTeamList = Child<fairygui::GList>(m_uiCompTeam, "List");
        if (m_uiTeamList != nullptr) {
            m_uiTeamList->setVisible(true);
            m_uiTeamList->setOpaque(false);
            // Clears rows that came with the package, so the list starts empty; they go to the
            // list's pool for reuse.
            m_uiTeamList->removeChildrenToPool();
        }
        if (auto* open = Child<fairygui::GButton>(m_uiCompTeam, "Btn_OpenTeamInfo"))
            open->addEventListener(fairygui::UIEventType::Click, [](fairygui::EventContext*) {}, fairygui::EventTag(this));
        if (auto* close = Child<fairygui::GButton>(m_uiCompTeam, "Btn_CloseTeamInfo"))
            close->addEventListener(
                fairygui::UIEventType::Click,
                [this](fairygui::EventContext*) {
                    if (m_uiTeamList != nullptr) m_uiTeamList->removeChildrenToPool();
                },
                fairygui::EventTag(this));
    }
    // 14. Locked target.
    m_uiFocus = main->getChild("Label_Focus");
    // The focus child is kept as a plain object, and its bar, texts and unlock button are looked
    // up only if it is a component. Either way it starts hidden.
    if (auto* focus = dynamic_cast<fairygui::GComponent*>(m_uiFocus)) {
        focus->setVisible(false);
        m_uiFocusHP = Child<fairygui::GProgressBar>(focus, "HPBar");
        if (m_uiFocusHP != nullptr && Setup().ui_main.short_number)
            m_uiFocusHP->setTitleType(fairygui::ProgressTitleType::PERCENT);
        m_uiFocusLevel = Child<fairygui::GTextField>(focus, "Level");
        m_uiFocusOwner = Child<fairygui::GTextField>(focus, "Beneficiary");
        m_uiFocusUnlock = Child<fairygui::GButton>(focus, "Btn_Unlock");
        if (m_uiFocusUnlock != nullptr)
            m_uiFocusUnlock->addEventListener(
                fairygui::UIEventType::Click,
                [](fairygui::EventContext*) {
                    // Unlocking clears the focus, magic and mouse targets together, so none of the
                    // three still points at the actor that was let go.
                    g_pFocusActor = nullptr;
                    g_pMagicTarget = nullptr;
                    g_pMouseActor = nullptr;
                    GetMainScreenHost().ResetTargetLockCount();
                },
                fairygui::EventTag(this));
    } else if (m_uiFocus != nullptr) {
        m_uiFocus->setVisible(false);
    }
    // 15. The item carried by the mouse.
    m_movingItem = CGameItem();
    m_uiMovingItemButton = dynamic_cast<fairygui::GButton*>(fairygui::UIPackage::createObjectFromURL(kCarriedItemUrl));
    if (m_uiMovingItemButton != nullptr) {
        m_uiMovingItemButton->name = "m_uiMovingItemButton";
        // The module holds its own reference besides the root's, so the button lives on if it is
        // taken off the root. ReleaseBuild gives it back.
        m_uiMovingItemButton->retain();
        m_uiMovingItemIdx = Child<fairygui::GTextField>(m_uiMovingItemButton, "idx");
        if (m_uiMovingItemIdx != nullptr) m_uiMovingItemIdx->setVisible(false);
        m_uiMovingItemButton->setTag(0);
        m_uiMovingItemButton->setSortingOrder(kCarriedItemOrder);
        // The button follows the mouse, so it must not take touches itself, or it would cover
        // whatever lies under the pointer.
        m_uiMovingItemButton->setTouchable(false);
        m_uiMovingItemButton->setVisible(false);
        m_uiMovingItemBox = UIItemComp::create(m_uiMovingItemButton, kCarriedItemContainer);
        if (m_uiMovingItemBox != nullptr) {
            // The slot shows the carried record itself, so a change shows at once.
            m_uiMovingItemBox->m_pItem = &m_movingItem;
            m_uiMovingItemBox->UpdateNameAndCount();
            m_uiMovingItemBox->m_nSlotNumber = 0;
            m_uiMovingItemBox->retain();
        }
        if (m_pUiRoot != nullptr) m_pUiRoot->addChild(m_uiMovingItemButton);
    }
    // 16. Bars and labels; "Delay" and "img198" are required without a box.
    m_uiHPBar0 = Child<fairygui::GProgressBar>(main, "HPBar_0");
    m_uiSplitLine = Child<fairygui::GComponent>(main, "SplitLine");
    GetChildTyped(main, m_uiHP, "TF_HP", false, kMainLabel, "m_uiHP");
    GetChildTyped(main, m_uiMP, "TF_MP", false, kMainLabel, "m_uiMP");
    if (m_uiHP != nullptr) {
        m_uiHP->setVisible(true);
        // The MP text is made visible only when the HP text exists too.
        if (m_uiMP != nullptr) m_uiMP->setVisible(true);
    }
    GetChildTyped(main, m_uiDelay, "Delay", false, kMainLabel, "m_uiDelay");
    // The lookup above is marked as not required, so this check is what makes the build fail when
    // the text is missing.
    if (m_uiDelay == nullptr) return false;
    m_uiDelay->setVisible(Setup().ui_main.show_ping);
    fairygui::GObject* img198 = main->getChild("img198");
    if (img198 == nullptr) return false;
    img198->setVisible(Setup().ui_main.show_ping);
    m_uiHPBar = Child<fairygui::GProgressBar>(main, "HPBar");
    m_uiLongBar = Child<fairygui::GProgressBar>(main, "LongBar");
    m_uiMPBar = Child<fairygui::GProgressBar>(main, "MPBar");
    m_uiMapInfo = Child<fairygui::GTextField>(main, "MapInfo");
    m_uiMagicFrame0 = Child<fairygui::GComponent>(main, "MagicFrame0");
    m_uiMagicFrame1 = Child<fairygui::GComponent>(main, "MagicFrame1");
    // 17. The mall button follows the server's setting.
    if (ValueSystem* vs = ValueSystem::GetInstance()) {
        const bool open = g_pEngine != nullptr && g_pEngine->getSettings() != nullptr &&
                          g_pEngine->getSettings()->m_clientSetup.OpenShopButton;
        // The value is stored before the block update is triggered, so a block that reads it
        // during the update sees the new state. Without an engine or settings it is stored as
        // false.
        vs->SetBool("TEMP-商城按钮显示", open, 0);
    }
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->TriggerUpdateCxx("主界面/商城按钮");
    // 18. Live button.
    {
        fairygui::GObject* live = main->getChild("Btn_zhibo");
        m_uiLiveButton = dynamic_cast<fairygui::GButton*>(live);
        if (m_uiLiveButton != nullptr) {
            m_uiLiveButton->setVisible(false);
            m_uiLiveButton->addEventListener(
                fairygui::UIEventType::Click, [](fairygui::EventContext*) { OpenLiveBroadcast(); },
                fairygui::EventTag(this));
        }
    }
    // 19-20. Chat input (InitChatBoard) and the grey cover.
    {
        fairygui::GObject* gray = main->getChild("gray");
        _uiChatBg = dynamic_cast<fairygui::GButton*>(gray);
        if (_uiChatBg != nullptr) _uiChatBg->setVisible(false);
    }
    // 21. Anger.
    m_uiAngerVfx = Child<fairygui::GLoader>(main, "VFX_anger");
    if (m_uiAngerVfx != nullptr) {
        m_uiAngerVfx->setFillAmount(0);
        m_uiAngerVfx->setVisible(true);
        m_uiAngerVfx->setPlaying(true);
    }
    m_uiAnger = Child<fairygui::GMovieClip>(main, "anger");
    // Plays from frame 0 to the last frame, where -1 means the end, and a repeat count of 0 loops
    // without end.
    if (m_uiAnger != nullptr) m_uiAnger->setPlaySettings(0, -1, 0, -1);
    // 22.
    m_uiMainStatus = Child<fairygui::GList>(main, "MainStatus");
    if (m_uiMainStatus != nullptr) m_uiMainStatus->setVisible(Setup().ui_main.show_status);
    m_uiReliveState = Child<fairygui::GComponent>(main, "ReliveStateComp");
    m_uiAuto0 = Child<fairygui::GMovieClip>(main, "Auto0");
    m_uiAuto1 = Child<fairygui::GMovieClip>(main, "Auto1");
    // 23. Loading clip, centred.
    m_uiLoading = dynamic_cast<fairygui::GMovieClip*>(fairygui::UIPackage::createObject(kGamePackage, "加载"));
    if (m_uiLoading != nullptr) {
        m_uiLoading->setVisible(false);
        const cocos2d::Size win = WindowSize();
        // Positions are of the clip's left top corner, so half its own size is taken off the
        // window's centre: a clip 200 wide in a window 1920 wide goes to x 860.
        m_uiLoading->setPosition(win.width * 0.5f - m_uiLoading->getWidth() * 0.5f,
                                 win.height * 0.5f - m_uiLoading->getHeight() * 0.5f);
        m_uiLoading->setSortingOrder(kLoadingOrder);
        if (m_pUiRoot != nullptr) m_pUiRoot->addChild(m_uiLoading);
    }
    // 24. Anchors of the server-defined buttons.
    if (fairygui::GObject* nr = main->getChild("nr")) m_buttonAnchors[11] = nr->getPosition();
    if (fairygui::GObject* bl = main->getChild("BottomLeftBG")) m_buttonAnchors[10] = bl->getPosition();
    // 25. Validation question.
    m_validateDlg.Init(main);
    // 26. Script dialogs' resources load once now.
    for (const std::string& name : Setup().preload.script_ui) {
        // The objects are made only for the loading it causes; no pointer to them is kept, and a
        // name that gives no object is skipped.
        fairygui::GObject* made = fairygui::UIPackage::createObject(UIMainModule::kScriptDlgPackage, name);
        if (made != nullptr) {
            made->retain();
            made->release();
        }
    }
    // 27.
    m_mapScriptDlgs.clear();
    return true;
}

// Tries the game's own view first and uses the system browser only when the host declines. An
// empty address does nothing.
void UIMainModule::OpenLiveBroadcast() {
    MainScreenHost& host = GetMainScreenHost();
    const std::string url = host.GetLiveBroadcastUrl();
    if (url.empty()) return;
    if (host.OpenInsideUrl(url)) return;
    // The system browser, for http(s) only and without a shell.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        ZRLOG("UI", "直播地址不是网页地址，不打开");
        return;
    }
    cocos2d::Application::getInstance()->openURL(url);
}

// Undoes BuildScreen and also drops the kept windows. The root must be released last, since the
// steps before it still compare with it or take children off it.
void UIMainModule::ReleaseBuild() {
    if (m_pUiRoot != nullptr) {
        // The root's listeners are this module's; the root may outlive it.
        const fairygui::EventTag tag(this);
        for (int type : {fairygui::UIEventType::KeyDown, fairygui::UIEventType::KeyUp, fairygui::UIEventType::TouchBegin,
                         fairygui::UIEventType::TouchMove, fairygui::UIEventType::TouchEnd})
            m_pUiRoot->removeEventListener(type, tag);
    }
    {
        // The screen's buttons can outlive the module (a script may build a
        // second module on the same component): take this module's clicks off.
        const fairygui::EventTag tag(this);
        // The module holds no reference to these buttons, so each pointer is first checked against
        // the live components and is used only if it is still among them.
        auto dropClick = [&tag](fairygui::GComponent* button) {
            if (button != nullptr && fairygui::FindLiveComponent(button))
                button->removeEventListener(fairygui::UIEventType::Click, tag);
        };
        dropClick(_uiQiYuExit);
        dropClick(m_uiDuwu);
        dropClick(m_uiFocusUnlock);
        dropClick(m_uiLiveButton);
        if (m_uiCompTeam != nullptr && fairygui::FindLiveComponent(m_uiCompTeam))
            for (const char* name : {"Btn_OpenTeamInfo", "Btn_CloseTeamInfo"})
                dropClick(dynamic_cast<fairygui::GComponent*>(m_uiCompTeam->getChild(name)));
    }
    if (m_uiMovingItemButton != nullptr) {
        m_uiMovingItemButton->removeFromParent();
        m_uiMovingItemButton->release();
        m_uiMovingItemButton = nullptr;
    }
    if (m_uiMovingItemBox != nullptr) {
        // Others may still hold the slot after this release, so its pointer into the module's
        // record is cleared first.
        m_uiMovingItemBox->m_pItem = nullptr;
        m_uiMovingItemBox->release();
        m_uiMovingItemBox = nullptr;
    }
    // Taken off only while it is still a child of this root; if something moved it elsewhere, it
    // is left there and just forgotten.
    if (m_uiLoading != nullptr && m_uiLoading->getParent() == m_pUiRoot && m_pUiRoot != nullptr)
        m_uiLoading->removeFromParent();
    m_uiLoading = nullptr;
    // Releases the one reference AddWindow took for each window. Block windows are in this list
    // too and have no second reference, so their own list is only cleared; releasing through both
    // would be one release too many.
    ReleaseRefVector(m_vecWindows);
    m_vecBlockWindows.clear();
    if (m_pUiRoot != nullptr) {
        m_pUiRoot->release();
        m_pUiRoot = nullptr;
    }
}

// ------------------------------------------------------------ chat background

void UIMainModule::onChatBgTouchBegin(fairygui::EventContext* context) {
    // A touch that begins during a drag is ignored, so the start values of the running drag are
    // not overwritten.
    if (m_bChatBgDragging || _msgBG == nullptr || m_pUiRoot == nullptr || context == nullptr) return;
    fairygui::InputEvent* input = context->getInput();
    if (input == nullptr) return;
    const cocos2d::Vec2 point = input->getPosition();
    // Two coordinate forms are needed: the world point for the hit tests, and the input point for
    // the conversion into the parent's space and for the drag itself.
    const cocos2d::Vec2 world = m_pUiRoot->rootToWorld(point);
    // A window over the point takes the touch; the board itself must be under it.
    if (GetPosWindow(world) != nullptr || _msgBG->hitTest(world, nullptr) == nullptr) return;
    const cocos2d::Vec2 local = _msgBG->getParent() != nullptr ? _msgBG->getParent()->globalToLocal(point) : point;
    // Only a touch within 24 units of the box's y position starts a resize: with the box at y 500,
    // that is 476 to 524. Touches further down the box are left to the chat.
    if (std::fabs(local.y - _msgBG->getY()) > 24.0f) return;
    m_bChatBgDragging = true;
    // Start height and start y are cut to whole numbers, so the first move can change the height
    // by a fraction of a unit.
    m_chatDragStartHeight = static_cast<int32_t>(_msgBG->getHeight());
    m_chatDragStartY = static_cast<int32_t>(point.y);
}

void UIMainModule::onChatBgTouchMove(fairygui::EventContext* context) {
    if (!m_bChatBgDragging || _msgBG == nullptr || context == nullptr || context->getInput() == nullptr) return;
    const float y = context->getInput()->getPosition().y;
    // The sum of start y and start height stays fixed, so moving up by some amount adds the same
    // amount to the height: starting at y 800 with height 200, a touch at y 700 gives 300. The
    // upper limit is applied last, so it wins if the two limits ever cross.
    float height = static_cast<float>(m_chatDragStartY + m_chatDragStartHeight) - y;
    if (height < m_chatMinHeight) height = m_chatMinHeight;
    if (height > m_chatMaxHeight) height = m_chatMaxHeight;
    _msgBG->setSize(_msgBG->getWidth(), height);
}

// Serves two separate purposes: it tells the guide mask where the touch ended, and it finishes a
// chat resize. The mask part comes before the drag check, so it runs for touches that never
// started a drag.
void UIMainModule::onRootTouchEnd(fairygui::EventContext* context) {
    fairygui::InputEvent* input = context != nullptr ? context->getInput() : nullptr;
    if (m_pGuideMask != nullptr && m_pGuideMask->onStage() && input != nullptr && m_pUiRoot != nullptr) {
        const cocos2d::Vec2 world = m_pUiRoot->rootToWorld(input->getPosition());
        local value;
        value.set("x", local(static_cast<double>(world.x)));
        value.set("y", local(static_cast<double>(world.y)));
        EventToLua::getInstance()->dispatchEvent(m_pGuideMask, "CloseWnd", value, nullptr);
    }
    if (!m_bChatBgDragging) return;
    m_bChatBgDragging = false;
    m_chatDragStartHeight = 0;
    m_chatDragStartY = 0;
    // The box ends at the largest of its dragged height, the kick-back height and the keyboard
    // height. Let go at 100 with 120 and 180 set, it grows to 120 and then to 180.
    if (_msgBG != nullptr && m_chatKickBackMinHeight > _msgBG->getHeight())
        _msgBG->setSize(_msgBG->getWidth(), m_chatKickBackMinHeight);
    // The script's keyboard height (SetChatBoxKBHeight) when the box is lower.
    if (_msgBG != nullptr && m_fChatBoxKBHeight > _msgBG->getHeight())
        _msgBG->setSize(_msgBG->getWidth(), m_fChatBoxKBHeight);
}

// Empty text hides both the line and its background; other text shows them. The text and the flag
// are stored even when the widgets are missing.
void UIMainModule::SetCharMsgTop(const std::string& text) {
    m_strCharMsgTop = text;
    m_bCharMsgTopShown = !text.empty();
    const bool shown = m_bCharMsgTopShown;
    if (m_uiChatMsgTop != nullptr) {
        m_uiChatMsgTop->setText(text);
        m_uiChatMsgTop->setVisible(shown);
    }
    if (m_uiChatMsgTopImg != nullptr) m_uiChatMsgTopImg->setVisible(shown);
}

// ------------------------------------------------------------ kept windows

void UIMainModule::AddWindow(fairygui::GObject* window) {
    if (window == nullptr) return;
    for (fairygui::GObject* w : m_vecWindows)
        if (w == window) return;
    window->retain();
    m_vecWindows.push_back(window);
}

void UIMainModule::AddBlockWindow(fairygui::GObject* window) {
    // A window already kept through AddWindow is not recorded as a block window, so
    // ForgetBlockWindows leaves it in place.
    if (window == nullptr || std::find(m_vecWindows.begin(), m_vecWindows.end(), window) != m_vecWindows.end())
        return;
    AddWindow(window);
    m_vecBlockWindows.push_back(window);
}

// Drops only the windows that came through AddBlockWindow. Each is taken out of the kept list and
// the hover pointer before its release, because that release may destroy it and leave those
// pointing at nothing.
void UIMainModule::ForgetBlockWindows() {
    for (fairygui::GObject* window : m_vecBlockWindows) {
        std::erase(m_vecWindows, window);
        if (m_hoverWindow == window) m_hoverWindow = nullptr;
        window->release();
    }
    m_vecBlockWindows.clear();
}

// The reference that keeps the window belongs to the list; the slot is just a pointer to it. The
// slot's earlier value is overwritten, while a window it named stays in the list. If creation
// fails the slot is null.
void UIMainModule::RegisterNewUIWindow(fairygui::Window*& slot) {
    slot = CreateGuiWindow();
    if (slot == nullptr) return;
    AddWindow(slot);
    ZRLOG("UI", "创建UI对象(%s)，当前共有%d个", "Window", static_cast<int>(m_vecWindows.size()));
}

void UIMainModule::OnTeamQuitEnsure() {
    // Nothing changes here on the client side; the script function decides what follows the
    // confirmation.
    ZRScript::callLuaFunctionNoArgs("OnTeamQuitEnsureCB");
}

void UIMainModule::OnTeamDelMemberEnsure(const std::string& member) {
    ZRScript::callLuaFunction("OnTeamDelMemberEnsureCB", member);
}

// Can be called again without harm: once the mode is 0 the counter is left alone, so repeated
// calls do not push it up.
void UIMainModule::ReleaseCustomCursor() {
    if (m_customCursor.mode != 0) {
        m_customCursor.mode = 0;
        // The system cursor's counter goes back to shown.
        while (cocos2d::desktop::ShowCursor(true) < 0) {
        }
    }
    if (m_customCursor.sprite != nullptr) {
        // The pointer is cleared right after the removal, since the parent may have held the last
        // reference to the sprite.
        m_customCursor.sprite->removeFromParent();
        m_customCursor.sprite = nullptr;
    }
    m_customCursor.icon = -1;
}

