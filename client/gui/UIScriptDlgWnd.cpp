// The script dialog's record, its building from the package component, its
// place on the screen, its frame work and its closing.
#include "gui/UIScriptDlgWnd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZRBase.h"
#include "core/ZREngine.h"
#include "settings/ZRSettings.h"
#include "core/ZRLog.h"
#include "core/ZRSceneObject.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCScheduler.h"
#include "engine/CCSprite.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GGraph.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTextInput.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"
#include "gui/MainScreenHost.h"
#include "gui/UIMainModule.h"
#include "logic/ZRItem.h"
#include "messages/MsgScriptDlg.h"
#include "logic/ItemRequests.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "script/ZRScript.h"
#include "ui/UIItemComp.h"
#include "ui/ZRBlock.h"
#include "ui/ZRUIButton.h"
#include "world/ZRActorObject.h"
#include "world/ZRAnimationRender.h"
#include "world/ZRAvatar.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {

// Marks the background sprite so DrawBackground can find it again; it must differ from
// ZRUIButton::kNodeTag, or the old picture would survive the sweep of the draw node.
constexpr int kDlgBackgroundTag = 52;
// RefreshPos uses this path twice: to test that the portrait is shown and to fetch the label it
// must keep clear of.
constexpr char kPortraitBlock[] = "英雄头像/头像";
constexpr char kStorageBlock[] = "仓库";
// 14 cells are still in reach, 15 are not.
constexpr int32_t kDlgReachCells = 14;

// The merchant alignment 0..4 as a window alignment; other values keep it.
int32_t MerchantAlignToWindow(int32_t merchant, int32_t current) {
    // The result is a case number of the switch in RefreshPos: merchant value 3 becomes 9, the
    // bottom right corner, and 1 becomes 7, the top right.
    switch (merchant) {
        case 0: return 0;
        case 1: return 7;
        case 2: return 2;
        case 3: return 9;
        case 4: return 4;
        default: return current;
    }
}

// Offsets from the server and the merchant text sit anywhere in 32 bits:
// their sums saturate.
int32_t DlgSum(int64_t a, int64_t b) { return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX)); }

// Null while there is no engine, so callers test the result before they use it.
ZRMap* DlgMap() { return g_pEngine != nullptr ? g_pEngine->getMap() : nullptr; }

}  // namespace

ZRSettings* ScriptDlgSettings() { return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr; }

// ---------------------------------------------------------------- helpers

int32_t ParseIntOr(int32_t fallback, const char* bytes, size_t length) {
    if (bytes == nullptr) return fallback;
    size_t i = 0;
    while (i < length && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\v' ||
                          bytes[i] == '\f' || bytes[i] == '\r'))
        ++i;
    bool negative = false;
    // Takes one sign only: in "+-5" the minus is then no digit and the fallback is returned.
    if (i < length && (bytes[i] == '+' || bytes[i] == '-')) negative = bytes[i++] == '-';
    if (i >= length || bytes[i] < '0' || bytes[i] > '9') return fallback;
    // 64 bits leave room for the check below: the value is at most 2147483648 before a step, so
    // ten times that plus a digit cannot overflow.
    int64_t value = 0;
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        value = value * 10 + (bytes[i] - '0');
        // Past the limit further digits only keep it saturated.
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    // The cap of 2147483648 is tested before negating because its negative is exactly INT32_MIN:
    // "-2147483648" and "-9999999999" both give INT32_MIN, "-12" gives -12.
    if (negative) return value >= int64_t(INT32_MAX) + 1 ? INT32_MIN : static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

bool ParseU64Decimal(const std::string& text, uint64_t& out) {
    const char* start = text.c_str();
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an ERANGE left by an earlier call
    // would otherwise reject a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(start, &end, 10);
    // An end that did not move means no digits were read. On either failure out keeps its old
    // value.
    if (end == start || errno == ERANGE) return false;
    out = static_cast<uint64_t>(value);
    return true;
}

// ---------------------------------------------------------------- record

UIScriptDlgWnd::UIScriptDlgWnd() : m_self(std::make_shared<UIScriptDlgWnd*>(this)) {
    setObjectName("UIScriptDlgWnd");
    setTypeName("Window");
}

// Gives back each reference the dialog took. Controls the dialog put on the screen itself are
// detached before their release, while the reference still keeps them alive.
UIScriptDlgWnd::~UIScriptDlgWnd() {
    // Callbacks still pending find the dialog gone.
    *m_self = nullptr;
    // A callback that already locked its weak pointer still holds the shared record and reads the
    // null stored above; a later one fails to lock.
    m_self.reset();
    ClearInterval();
    if (m_pScheduler != nullptr) {
        m_pScheduler->release();
        m_pScheduler = nullptr;
    }
    ReleaseSlots();
    // The buttons are destroyed explicitly first; clearing the map then deletes the objects
    // through their unique_ptr.
    for (auto& [id, button] : m_mapImageButtons) button->Destroy();
    m_mapImageButtons.clear();
    for (auto& [name, info] : m_mapDrawInfos)
        if (info.loaded != nullptr) info.loaded->release();
    m_mapDrawInfos.clear();
    for (Countdown& c : m_listCountdowns) {
        c.field->removeFromParent();
        c.field->release();
    }
    m_listCountdowns.clear();
    for (auto& [id, input] : m_mapMarkupInputs) {
        input->removeFromParent();
        input->release();
    }
    m_mapMarkupInputs.clear();
    // A picture entry can hold a finished sprite, a fetching one, both or neither, so each pointer
    // is tested on its own.
    for (UrlImage& image : m_vecUrlImages) {
        if (image.loaded != nullptr) image.loaded->release();
        if (image.fetcher != nullptr) image.fetcher->release();
    }
    m_vecUrlImages.clear();
    m_vecPlayerPreviews.clear();
    m_vecMonPreviews.clear();
    m_vecEffectPreviews.clear();
    for (FashionEntry& entry : m_vecFashion) entry.graph->release();
    m_vecFashion.clear();
    m_numberOne = NumberOne{};
    // Passing null drops the reference kept on the preview component; the next call does the same
    // for the frame node.
    SetPlayerPreview(nullptr);
    SetFrameNode(nullptr, 0, 0);
    m_pContent = nullptr;
}

// Empties both slot tables. Each entry owns one reference, so there is exactly one release per
// entry, and clearing at once keeps a second call from releasing again.
void UIScriptDlgWnd::ReleaseSlots() {
    for (auto* table : {&m_mapShowItems, &m_mapItemBoxes}) {
        for (auto& [name, slot] : *table) slot->release();
        table->clear();
    }
}

// Makes an empty window; UpdateParam and then InitComp must follow to give it a page. The result
// is autoreleased, so the caller has to retain it or add it to a parent before the pool drains.
UIScriptDlgWnd* UIScriptDlgWnd::create() {
    auto* wnd = new (std::nothrow) UIScriptDlgWnd();
    if (wnd == nullptr) return nullptr;
    if (!wnd->init()) {
        delete wnd;
        return nullptr;
    }
    wnd->autorelease();
    return wnd;
}

uint32_t UIScriptDlgWnd::FrameNow() {
    if (g_pEngine != nullptr && g_pEngine->getGameScene() != nullptr) return g_pEngine->getGameScene()->GetFrameTimeMs();
    return GetElapsedMs();
}

// Takes over an open message. It must run before InitComp and RefreshPos, which read the name,
// merchant record, alignment and offsets set here. With keepPosition the merchant record's old
// offsets and background size survive the update.
void UIScriptDlgWnd::UpdateParam(const ScriptDlgParam& param, bool keepPosition) {
    // Saved up front because Reset below wipes them.
    const int32_t oldOffsetX = m_merchantData.offsetX, oldOffsetY = m_merchantData.offsetY;
    const int32_t oldBgWidth = m_merchantData.bgWidth, oldBgHeight = m_merchantData.bgHeight;
    setObjectName("UIScriptDlgWnd");
    m_nDlgId = param.nDlgId;
    m_strName = param.strName;
    m_nAlignType = param.nAlignType;
    m_nOffsetX = param.nOffsetX;
    m_nOffsetY = param.nOffsetY;
    m_nMode = param.nMode;
    m_nWidth = param.nWidth;
    m_nHeight = param.nHeight;
    const ZRSettings* settings = ScriptDlgSettings();
    // A merchant text wins over the background set in the settings. With neither, the merchant
    // record from an earlier call stays as it is.
    if (!param.strMerchant.empty()) {
        const std::string oldPackage = m_merchantData.imagePackage;
        const int32_t oldIndex = m_merchantData.imageIndex;
        m_merchantData.Reset();
        m_merchantData.present = 1;
        m_merchantData.Init(param.strMerchant);
        // A different picture may have another size, so the old background size must not be
        // carried over to it.
        if (m_merchantData.imagePackage != oldPackage || m_merchantData.imageIndex != oldIndex) keepPosition = false;
        m_nAlignType = MerchantAlignToWindow(m_merchantData.alignment, m_nAlignType);
        // Both offsets count: a message offset of 10 with a merchant offset of 5 places the window
        // 15 from its aligned position.
        m_nOffsetX = DlgSum(m_nOffsetX, m_merchantData.offsetX);
        m_nOffsetY = DlgSum(m_nOffsetY, m_merchantData.offsetY);
    } else if (settings != nullptr && !settings->m_strScriptDlgBgPackage.empty()) {
        // The configured background becomes a record of its own, with dragging and close buttons
        // on and the other fields at their defaults.
        m_merchantData.Reset();
        m_merchantData.present = 1;
        m_merchantData.imagePackage = settings->m_strScriptDlgBgPackage;
        m_merchantData.imageIndex = settings->m_nScriptDlgBgIndex;
        m_merchantData.draggable = 1;
        m_merchantData.closeButtons = 1;
    }
    // A restored bgWidth other than 0 keeps DrawBackground from taking the picture's size and
    // placing the window again.
    if (keepPosition) {
        m_merchantData.offsetX = oldOffsetX;
        m_merchantData.offsetY = oldOffsetY;
        m_merchantData.bgWidth = oldBgWidth;
        m_merchantData.bgHeight = oldBgHeight;
    }
}

// Builds the page: makes the component, wires its events, finds the fixed parts by name and lets
// the Collect methods register the rest. False means the package gave no component, and m_pContent
// is then left unset.
bool UIScriptDlgWnd::InitComp() {
    std::string package, component;
    ChooseLayout(package, component);
    auto* content = dynamic_cast<fairygui::GComponent*>(fairygui::UIPackage::createObject(package, component));
    if (content == nullptr) return false;
    m_pContent = content;
    setContentPane(content);
    content->addEventListener(fairygui::UIEventType::TouchBegin, [](fairygui::EventContext*) {
        if (ZRItem* items = ZRItem::GetInstance()) items->HideItemTips();
    });
    // The flag lasts until the end of the next Update that runs through, so the steps of that
    // frame can see that a touch ended.
    content->addEventListener(fairygui::UIEventType::TouchEnd, [this](fairygui::EventContext*) { m_bTouchEnded = true; });
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) {
        // Lets the window be dragged up to 200 beyond each edge: a root of 1000 x 600 gives a
        // rectangle from (-200, -200) that is 1400 x 1000.
        const cocos2d::Rect grown(-200, -200, root->getWidth() + 400, root->getHeight() + 400);
        setDragBounds(root->transformRect(grown, root));
    }
    BindLuaBlock();
    // Only a merchant record can forbid dragging; a dialog without one keeps the window's own drag
    // area.
    if (m_merchantData.present != 0 && m_merchantData.draggable == 0) setDragArea(nullptr);
    // The sorting orders stack the page: frame at the bottom, drawn pictures above it, content on
    // top. Each of the three parts may be absent, so later code tests its pointer.
    if ((m_pFrame = content->getChild("frame")) != nullptr) m_pFrame->setSortingOrder(0);
    if ((m_pDrawGraph = dynamic_cast<fairygui::GGraph*>(content->getChild("DrawNode"))) != nullptr)
        m_pDrawGraph->setSortingOrder(1);
    if ((m_pContentArea = dynamic_cast<fairygui::GComponent*>(content->getChild("Content"))) != nullptr) {
        m_pContentArea->setSortingOrder(3);
        // This is a starting place only; RefreshPos moves the content again when the settings hold
        // a content position.
        if (m_strName == "Normal") m_pContentArea->setPosition(16, -3);
    }
    for (fairygui::GController* controller : content->getControllers()) {
        controller->addEventListener(fairygui::UIEventType::Changed, [this, controller](fairygui::EventContext*) {
            onControllerChanged(controller);
        });
        m_mapControllers[controller->name] = controller;
    }
    CollectTexts(content);
    CollectButtons(content);
    // Read only here during building, so SetListClickEnable has to be called before InitComp to
    // keep the lists from being collected.
    if (m_bListClickEnable) CollectLists(content);
    CollectLoaders(content);
    CollectMovieClips(content);
    CollectInputs(content);
    CollectProgressBars(content);
    return true;
}

void UIScriptDlgWnd::SetAlignType(int32_t align) {
    m_nAlignType = align;
    RefreshPos();
}

// Sizes and places the window, then notes where the player stands. It runs again when the
// alignment changes and when the background picture's size becomes known, so it must stay
// repeatable.
void UIScriptDlgWnd::RefreshPos() {
    // A size of 0 or less means the component's own size. It is stored, so later calls reuse it.
    if (m_nWidth <= 0) m_nWidth = static_cast<int32_t>(getWidth());
    if (m_nHeight <= 0) m_nHeight = static_cast<int32_t>(getHeight());
    setSize(static_cast<float>(m_nWidth), static_cast<float>(m_nHeight));
    const ZRSettings* settings = ScriptDlgSettings();
    const int32_t cx = settings != nullptr ? settings->m_nScriptDlgContentX : 0;
    const int32_t cy = settings != nullptr ? settings->m_nScriptDlgContentY : 0;
    // Both settings at 0 leave the content where it is. Otherwise (10, 20) puts it at (27, 18),
    // and (0, 5) at (17, 3).
    if (cx != 0 || cy != 0) {
        m_fOriginX = static_cast<float>(DlgSum(cx, 17));
        m_fOriginY = static_cast<float>(DlgSum(cy, -2));
        if (m_pContentArea != nullptr) m_pContentArea->setPosition(m_fOriginX, m_fOriginY);
    }
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    const float W = root != nullptr ? root->getWidth() : 0, H = root != nullptr ? root->getHeight() : 0;
    const float w = static_cast<float>(m_nWidth), h = static_cast<float>(m_nHeight);
    // With a root 1000 wide and a window 400 wide, right is 600 and midX is 300. A window larger
    // than the root gives negative values.
    const int32_t right = static_cast<int32_t>(W - w), bottom = static_cast<int32_t>(H - h);
    const int32_t midX = static_cast<int32_t>((W - w) / 2), midY = static_cast<int32_t>((H - h) / 2);
    // The top left corner is the start, and each case replaces only the axes it aligns: case 3
    // gives x = midX and keeps y = -3. Value 0 and unknown values stay at the corner.
    int32_t x = -2, y = -3;
    switch (m_nAlignType) {
        case 1: y = midY; break;
        case 2: y = bottom; break;
        case 3: x = midX; break;
        case 4: x = midX, y = midY; break;
        case 5: x = midX, y = bottom; break;
        case 6:
        case 7: x = right; break;
        case 8: x = right, y = midY; break;
        case 9: x = right, y = bottom; break;
        // Alignment 10 fills the whole root and drops the offsets, so nothing shifts the window
        // from the corner.
        case 10:
            m_nOffsetX = m_nOffsetY = 0;
            setSize(W, H);
            break;
        default: break;
    }
    x = DlgSum(x, m_nOffsetX);
    y = DlgSum(y, m_nOffsetY);
    // Below the title bar the borderless window draws itself.
    const int32_t t = GetScreenTopOffset();
    setPosition(static_cast<float>(x), static_cast<float>(DlgSum(y, t)));
    // The full-size window starts t lower, so it is made t shorter to end where it did before.
    if (m_nAlignType == 10 && t != 0) setSize(W, H - static_cast<float>(t));
    // Update compares against this map and cell to decide whether the player has left. Without it
    // the stored map names are empty and would not match a real map, so placement must come before
    // the first Update. Each new placement also moves the anchor to the player's current cell.
    if (g_pLocalPlayer != nullptr) {
        if (ZRMap* map = DlgMap()) {
            m_strMapName = map->GetMapId();
            m_strMapTitle = map->GetMapName();
        }
        m_nAnchorX = g_pLocalPlayer->m_nCellX;
        m_nAnchorY = g_pLocalPlayer->m_nCellY;
    }
    // Keep clear of the hero portrait.
    ZRBlock* blocks = ZRBlock::GetInstance();
    const std::vector<fairygui::GObject*>* portrait = blocks != nullptr ? blocks->GetBlockAllObj(kPortraitBlock) : nullptr;
    if (portrait == nullptr || portrait->empty() || !portrait->front()->isVisible()) return;
    UIMainModule* main = UIMainModule::GetInstance();
    fairygui::GObject* label = nullptr;
    if (main == nullptr || main->GetRoot() == nullptr ||
        !ZRBlock::GetChild(main->GetRoot(), label, kPortraitBlock, false) || label == nullptr)
        return;
    const int32_t labelRight = static_cast<int32_t>(label->getX() + label->getWidth());
    const int32_t labelBottom = static_cast<int32_t>(label->getY() + label->getHeight());
    // Only the window's top left corner is tested. With a label ending at x 200 and y 100, a
    // window at (-2, -3) moves to (210, -3); its height on the screen does not change.
    if (getX() < labelRight && getY() < labelBottom) setPosition(static_cast<float>(labelRight + 10), getY());
}

// ---------------------------------------------------------------- frame

void UIScriptDlgWnd::Update(float) {
    // A detached window does no frame work and cannot ask for a close a second time.
    if (getParent() == nullptr) return;
    // Mode 2 stays open wherever the player goes. Other modes close on a change of map, and mode 0
    // also closes when the player walks too far from the anchor.
    if (m_nMode != 2) {
        bool close = false;
        if (ZRMap* map = DlgMap()) close = map->GetMapId() != m_strMapName || map->GetMapName() != m_strMapTitle;
        // Each axis is tested separately: from anchor 100, cell 114 keeps the dialog and 115
        // closes it. The subtraction is done in 64 bits so that extreme cells cannot overflow.
        if (!close && m_nMode == 0 && g_pLocalPlayer != nullptr)
            close = std::abs(int64_t(m_nAnchorX) - g_pLocalPlayer->m_nCellX) > kDlgReachCells ||
                    std::abs(int64_t(m_nAnchorY) - g_pLocalPlayer->m_nCellY) > kDlgReachCells;
        if (close) {
            // The request may drop the last outside reference.
            retain();
            RequestClose();
            // RequestClose normally detaches the window already; this covers the case where it
            // still has a parent.
            if (getParent() != nullptr) hideImmediately();
            // This release may destroy the dialog, so no member may be touched after it, and the
            // frame ends here.
            release();
            return;
        }
    }
    // One reading serves all steps, so everything drawn in a frame agrees on the time.
    const uint32_t now = FrameNow();
    UpdatePreviewsEarly(now);
    bool linkHovered = false;
    bool tipShown = UpdateLinkHover(&linkHovered);
    // The texts take touches only while a link is under the pointer and no modal box is open;
    // otherwise touches go through to what lies beneath.
    const bool touchable = linkHovered && g_nModalBoxCount == 0;
    for (auto& [name, rich] : m_mapRichTexts) rich->setTouchable(touchable);
    if (m_pContentArea != nullptr) m_pContentArea->setTouchable(touchable);
    // The order matters: DrawBackground clears the node that the pictures are then drawn on. The
    // update call stands left of the || so that it runs even when a tip is already shown.
    if (m_pDrawGraph != nullptr) {
        DrawBackground(now);
        tipShown = UpdateDrawInfos(now) || tipShown;
    }
    UpdateUrlImages();
    for (auto* table : {&m_mapShowItems, &m_mapItemBoxes})
        for (auto& [name, slot] : *table) slot->RefreshView();
    tipShown = UpdateImageButtons(now) || tipShown;
    // The tip text is shared through the main module, so it is hidden only when no step of this
    // frame showed one.
    if (!tipShown)
        if (UIMainModule* main = UIMainModule::GetInstance(); main != nullptr && main->m_tipsText)
            main->m_tipsText->Hide();
    UpdateCountdowns(now);
    UpdatePreviewsLate(now);
    // Cleared last, so that every step above still sees a touch that ended since the previous
    // frame.
    m_bTouchEnded = false;
}

void UIScriptDlgWnd::DrawBackground(uint32_t now) {
    cocos2d::Node* node = m_pDrawGraph->displayObject();
    if (node == nullptr) return;
    if (auto* draw = dynamic_cast<cocos2d::DrawNode*>(node)) draw->clear();
    // Image-button nodes (tag 1133) stay; everything else is drawn again.
    std::vector<cocos2d::Node*> drop;
    // Collected first and removed afterwards, because removing a child changes the list being
    // walked.
    for (cocos2d::Node* child : node->getChildren())
        if (child->getTag() != ZRUIButton::kNodeTag) drop.push_back(child);
    for (cocos2d::Node* child : drop) child->removeFromParent();
    // Without a merchant record the node stays cleared, and no close buttons are placed.
    if (m_merchantData.present == 0) return;
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    ZRImagePkg* pkg = res != nullptr ? res->GetImagePkg(m_merchantData.imagePackage, 1) : nullptr;
    ZRImage* image = pkg != nullptr ? pkg->GetImage(m_merchantData.imageIndex) : nullptr;
    // A picture that is not available yet is simply tried again next frame; the close buttons are
    // placed either way.
    if (image != nullptr && image->m_texture != nullptr) {
        // A width of 0 means the size was not taken yet. The first frame with the picture hides
        // the frame's own background, gives the window the picture's size and places it again,
        // since alignment depends on the size.
        if (m_merchantData.bgWidth == 0) {
            if (m_pFrame != nullptr)
                if (auto* frame = dynamic_cast<fairygui::GComponent*>(m_pFrame))
                    if (fairygui::GObject* bg = frame->getChild("BG")) bg->setVisible(false);
            m_merchantData.bgWidth = m_nWidth = image->m_width;
            m_merchantData.bgHeight = m_nHeight = image->m_height;
            RefreshPos();
        }
        node->removeChildByTag(kDlgBackgroundTag);
        image->m_lastUse = now;
        if (cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture)) {
            // The node's y axis points up, so the sprite hangs by its top left corner from y =
            // bgHeight and fills down to 0. The local order of -1 keeps it behind the other
            // drawings.
            sprite->setAnchorPoint(cocos2d::Vec2(0, 1));
            sprite->setPosition(cocos2d::Vec2(0, static_cast<float>(m_merchantData.bgHeight)));
            sprite->setTag(kDlgBackgroundTag);
            sprite->setLocalZOrder(-1);
            node->addChild(sprite);
        }
    }
    PlaceCloseButtons();
}

// ---------------------------------------------------------------- open, hide, close

void UIScriptDlgWnd::OnOpen() {
    if (m_strName == "Resurrection") GetMainScreenHost().SetIsResurrection(true);
}

void UIScriptDlgWnd::OnHide() {
    // Script notifications stay off (m_bScriptNotify is never set). Icons the
    // scripts were still waiting to draw belong to the page that just went.
    if (UIMainModule::GetInstance() == nullptr || g_pEngine == nullptr) return;
    if (ZRScript* script = g_pEngine->getScript()) script->_clear_vec_cache();
}

void UIScriptDlgWnd::StopSchedulers() {
    // Stops every timer of this dialog but keeps the scheduler reference, which the destructor
    // gives back.
    if (m_pScheduler != nullptr) m_pScheduler->unscheduleAllForTarget(this);
}

void UIScriptDlgWnd::Close() {
    cocos2d::log("%s(%d): ZR>>SCRIPT>> 脚本(%s) [ %s 关闭]", "Classes/GUI/Windows/UIScriptDlg", __LINE__,
                 std::to_string(m_nDlgId).c_str(), m_strName.c_str());
    HideItemSlotTips();
    // Hiding or detaching may drop the last outside reference, and OnHide still has to run on a
    // living object.
    retain();
    if (getParent() != nullptr) hideImmediately();
    removeFromParent();
    OnHide();
    release();
}

void UIScriptDlgWnd::RequestClose() {
    // Box items are asked back before the close message goes out, while the server still knows the
    // dialog as open.
    ReturnItemBoxItem(true);
    CMSG_CLIENT_SCRIPTDLG_CLOSE body;
    body.m_nDlgId = m_nDlgId;
    SendGameMessage(1603001, nullptr, &body);
    // The window may lose its last outside reference when it is detached, so it holds itself until
    // the method ends. A caller that goes on using the dialog needs its own reference, as Update
    // takes.
    retain();
    removeFromParent();
    if (ZRBlock* blocks = ZRBlock::GetInstance()) blocks->ShowWindow(kStorageBlock, 0, std::string());
    if (UIMainModule* main = UIMainModule::GetInstance(); main != nullptr && main->m_tipsText) main->m_tipsText->Hide();
    release();
}
