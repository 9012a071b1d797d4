// Script API of the main screen: red points, the main tooltip window, the
// revive countdown, floating messages, script dialogs and their item boxes,
// UI lookup by path, positions as JSON texts, list sizes and loader images.
// Game-side pieces come through the script host; toolkit objects are used
// directly.
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/UIListItemCount.h"
#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRJson.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCLog.h"
#include "engine/CCMessageBox.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRoot.h"
#include "fairygui/Window.h"
#include "messages/MsgUI.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "script/ZRScript.h"
#include "settings/LaunchParameters.h"
#include "settings/ZRSettings.h"

// Gives scripts access to the main screen by checking arguments, converting text, colours and ids,
// and then calling the script host, the current scene or the FairyGUI root. Missing objects yield
// an empty text, null, false, 0 or -1, or make the call do nothing, so scripts can call early.
// Dialog ids travel as decimal text: GetOnTopDlgGuid produces it, and GetFreeItemBoxIdx and
// MoveItemToScriptDlg parse it back. The main tooltip is one host-owned window whose text,
// visibility and place are set by separate calls. The string here keeps the last window named to
// SendUpdateRedPoint.
std::string ZRScript::s_strRedPointWindow;

namespace {

// {"x":..,"y":..} with the numbers as doubles ({"x":120.0,"y":35.5}).
std::string UiScreenPositionText(float x, float y) {
    nlohmann::json object = nlohmann::json::object();
    object["x"] = static_cast<double>(x);
    object["y"] = static_cast<double>(y);
    return JsonDumpText(object);
}

ZRSettings* UiScreenSettings() { return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr; }

}  // namespace

// ---- red points ----

void ZRScript::SetBtnRedPointVisible(const std::string& path, bool visible) {
    // Searches the game scene, whereas GetObjByFullName searches the current scene. A path that
    // finds nothing, or finds something other than a button, ends the same way because the cast
    // gives null.
    ZRSceneObject* scene = g_pEngine != nullptr ? g_pEngine->getGameScene() : nullptr;
    if (scene == nullptr) return;
    auto* button = dynamic_cast<fairygui::GButton*>(scene->findUIByString(path.c_str()));
    if (button == nullptr) return;
    if (fairygui::GObject* mark = button->getChild("RedPoint")) mark->setVisible(visible);
}

void ZRScript::SendUpdateRedPoint(const std::string& window) {
    // An empty name calls the handler without an argument and leaves the remembered window
    // untouched.
    if (window.empty()) {
        callLuaFunctionNoArgs("OnRedPointDataRecv");
        return;
    }
    callLuaFunction("OnRedPointDataRecv", window);
    // Stored after the Lua call, so a handler that looks at this string still sees the window of
    // the previous update.
    s_strRedPointWindow = window;
}

// The Lua function is named after the window: "Bag" calls "BagRefreshRedPoint", and an empty name
// calls plain "RefreshRedPoint".
void ZRScript::RefreshRedPointNow(const std::string& window) { callLuaFunctionNoArgs(window + "RefreshRedPoint"); }

// ---- main screen ----

void ZRScript::SetMainTooltips(const std::string& text) {
    // The text is set whether or not the window is on screen, so a script can fill it before
    // ShowMainTooltips.
    fairygui::GComponent* window = s_pHost != nullptr ? s_pHost->MainTooltipWindow() : nullptr;
    if (window != nullptr) window->setText(text);
}

void ZRScript::ShowMainTooltips() {
    fairygui::GComponent* window = s_pHost != nullptr ? s_pHost->MainTooltipWindow() : nullptr;
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    // Adding is skipped when the window already sits on the root, so repeated calls do not change
    // its place among the root's children.
    if (window != nullptr && root != nullptr && window->getParent() != root) root->addChild(window);
}

void ZRScript::HideMainTooltips() {
    fairygui::GComponent* window = s_pHost != nullptr ? s_pHost->MainTooltipWindow() : nullptr;
    if (window != nullptr && window->getParent() != nullptr) window->removeFromParent();
}

// Kept inside the root on the right by moving left of x (not clamped at 0) and
// at the bottom by moving above y (clamped at 0).
void ZRScript::SetMainTooltipsOffset(float x, float y) {
    fairygui::GComponent* window = s_pHost != nullptr ? s_pHost->MainTooltipWindow() : nullptr;
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (window == nullptr || root == nullptr) return;
    const float w = window->getWidth(), h = window->getHeight();
    const float W = root->getWidth(), H = root->getHeight();
    // With a root width of 1000 and a window width of 200, x = 900 moves to 700, while x = 800
    // fits exactly and stays. The size is read at this moment, so set the text before the offset.
    const float px = W < x + w ? x - w : x;
    // With a root height of 700 and a window height of 100, y = 650 moves to 549, which leaves a
    // gap of 1 above the point.
    const float py = H < y + h ? std::max(0.0f, y - h - 1.0f) : y;
    window->setPosition(std::round(px), std::round(py));
}

void ZRScript::showTooltips(const std::string& text) {
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (root != nullptr && !text.empty()) root->showTooltips(text);
}

void ZRScript::SetReliveCD(int32_t seconds, int32_t total) {
    if (s_pHost != nullptr) s_pHost->SetReliveCD(seconds, total);
}

void ZRScript::ScriptOpenActivityFun(int32_t id) {
    if (s_pHost != nullptr) s_pHost->OpenActivityFun(id);
}

// Wraps the text as the single GBK parameter of the button message. An empty text is still sent as
// one empty parameter.
void ZRScript::CallServerBtn(int32_t id, const std::string& text) {
    if (s_pHost == nullptr) return;
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = id;
    body.m_vecParams.push_back(Utf8ToGbk(text));
    s_pHost->SendGameMessage(1602173, &body);
}

void ZRScript::SetChatBoxKickBackMinHeight(int32_t height) {
    if (s_pHost != nullptr) s_pHost->SetChatBoxKickBackMinHeight(height);
}

void ZRScript::AddShowMsg(int32_t a, int32_t b, const std::string& text, uint32_t fg, uint32_t bg, int32_t c,
                          int32_t d, int32_t e, int32_t f) {
    if (s_pHost == nullptr) return;
    // The mask keeps both indices inside the 256 palette entries; 511 reads entry 255. The other
    // numbers go to the host unchanged.
    s_pHost->AddShowMsg(a, b, text, ZRColorPalette[fg & 0xFFu], ZRColorPalette[bg & 0xFFu], c, d, e, f);
}

cocos2d::Ref* ZRScript::GetUIMain() { return s_pHost != nullptr ? s_pHost->MainScreen() : nullptr; }

fairygui::GComponent* ZRScript::GetCompUIMain() { return s_pHost != nullptr ? s_pHost->MainScreenRoot() : nullptr; }

// Opening a shown window shows it again (to the front); a hidden one goes on
// the root above its modal layer.
void ZRScript::OpenExchangeShop(bool open) {
    fairygui::Window* window = s_pHost != nullptr ? s_pHost->BlockWindow("兑换商店") : nullptr;
    if (window == nullptr) return;
    if (!open) {
        // A window without a parent is already closed, so closing it twice has no effect.
        if (window->getParent() != nullptr) window->hide();
        return;
    }
    fairygui::GRoot* root = fairygui::GRoot::getInstance();
    if (window->getParent() != nullptr || root == nullptr) {
        window->show();
        return;
    }
    root->addChild(window);
    // Must come after addChild, because the modal layer is placed according to the windows that
    // are on the root at that moment.
    root->adjustModalLayer();
}

std::string ZRScript::GetOnTopDlgGuid() {
    uint64_t id = 0;
    std::string name;
    // A false result from the host means there is no top dialog, so the script gets an empty text
    // and not "0".
    if (s_pHost == nullptr || !s_pHost->TopScriptDlg(id, name)) return std::string();
    return std::to_string(id);
}

// An empty result can mean either that no dialog is open or that the top one has an empty name;
// GetOnTopDlgGuid tells the two apart.
std::string ZRScript::GetOnTopDlgName() {
    uint64_t id = 0;
    std::string name;
    if (s_pHost == nullptr || !s_pHost->TopScriptDlg(id, name)) return std::string();
    return name;
}

std::string ZRScript::GetFreeItemBoxName(int32_t kind, const std::string& dialogName) {
    if (kind != 24 || s_pHost == nullptr) return std::string();
    return s_pHost->FreeItemBoxName(dialogName);
}

// A dialog id that is not a decimal number selects no dialog.
int32_t ZRScript::GetFreeItemBoxIdx(int32_t kind, const std::string& dialogId) {
    if (kind != 24 || s_pHost == nullptr) return -1;
    // The flag tells the host whether an id was given, so the 0 passed here is not mistaken for a
    // dialog whose id is 0.
    if (dialogId.empty()) return s_pHost->FreeItemBoxIdx(false, 0);
    uint64_t id = 0;
    if (!ParseDialogId(dialogId, id)) return -1;
    return s_pHost->FreeItemBoxIdx(true, id);
}

// Only mode 0 moves; an id text that is not a decimal number moves nothing.
bool ZRScript::MoveItemToScriptDlg(int32_t bagPosition, int32_t mode, const std::string& box,
                                   const std::string& dialogId, const std::string& dialogName) {
    if (mode != 0 || s_pHost == nullptr) return false;
    uint64_t id = 0;
    // An empty id is allowed and leaves id at 0, so the dialog name is then what the host has to
    // go by.
    if (!dialogId.empty() && !ParseDialogId(dialogId, id)) return false;
    return s_pHost->MoveItemToScriptDlg(bagPosition, box, id, dialogName);
}

void ZRScript::SetMapRealId2Name(int32_t id, const std::string& name) {
    if (s_pHost != nullptr) s_pHost->SetMapRealId2Name(id, name);
}

// ---- UI lookup, lists and positions ----

fairygui::GObject* ZRScript::GetObjByFullName(const std::string& path) {
    if (path.empty() || g_pEngine == nullptr) return nullptr;
    ZRSceneObject* scene = g_pEngine->getCurrentScene();
    return scene != nullptr ? scene->findUIByString(path.c_str()) : nullptr;
}

std::string ZRScript::GetScriptPositon(const std::string& name) {
    float x = 0, y = 0;
    // Returns an empty text for an unknown dialog, which a script can tell apart from a dialog at
    // 0, 0.
    if (s_pHost == nullptr || !s_pHost->ScriptDlgPosition(name, x, y)) return std::string();
    return UiScreenPositionText(x, y);
}

// The object's position plus its parents' up to the stop component: the
// window's content pane (counted) or the main screen's root (not counted).
std::string ZRScript::GetNodeScreenCoordinates(fairygui::GObject* object, fairygui::Window* window) {
    // A null object gives the zero position, so unlike GetScriptPositon the result is valid JSON
    // in every case.
    if (object == nullptr) return UiScreenPositionText(0, 0);
    float x = object->getX(), y = object->getY();
    fairygui::GComponent* stop = nullptr;
    if (window != nullptr)
        stop = window->getContentPane();
    else if (s_pHost != nullptr)
        stop = s_pHost->MainScreenRoot();
    // Adds up plain positions and ignores any scaling of the parents. An object at (10, 20) in a
    // panel at (5, 5) on a content pane at (100, 50) gives (115, 75) with the window passed. The
    // same layout on the main screen's root gives (15, 25). If the stop component is not among the
    // parents, or there is none, the sum runs to the topmost parent.
    for (fairygui::GComponent* parent = object->getParent(); parent != nullptr; parent = parent->getParent()) {
        if (stop != nullptr && parent == stop) {
            if (window != nullptr) x += parent->getX(), y += parent->getY();
            break;
        }
        x += parent->getX();
        y += parent->getY();
    }
    return UiScreenPositionText(x, y);
}

void ZRScript::SetListSize(fairygui::GList* list, uint32_t count) {
    if (list == nullptr) return;
    // A size above the limit is refused as a whole, not cut down to it, so the list keeps its
    // present item count.
    if (count > kMaxListSize) {
        cocos2d::log("【LUA ERROR】ZRScript::SetListSize: %u 超过上限 %u，已忽略", count, kMaxListSize);
        return;
    }
    SetListItemCount(list, static_cast<int>(count));
}

void ZRScript::SetGlistSize(fairygui::GList* list, int32_t count) {
    // The sign must be checked before the cast: -1 would turn into 4294967295.
    if (count < 0) {
        cocos2d::MessageBox("ZRScript::SetGlistSize: size不能小于0！", "");
        return;
    }
    SetListSize(list, static_cast<uint32_t>(count));
}

bool ZRScript::SetLoaderSprite(fairygui::GLoader* loader, int32_t image) {
    if (loader == nullptr) return false;
    // The old picture is cleared first, so each later return of false leaves the loader empty
    // instead of showing a stale image. Passing -1 is the way to clear it on purpose.
    loader->setSpriteFrameIcon(nullptr);
    if (image == -1) return false;
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    ZRImage* found = res != nullptr ? res->GetImageById(image, 0, static_cast<int32_t>(ZRSceneTimeMs())) : nullptr;
    if (found == nullptr || found->m_texture == nullptr) return false;
    const cocos2d::Size size = found->m_texture->getContentSize();
    // The frame covers the whole texture, starting at its corner.
    cocos2d::SpriteFrame* frame =
        cocos2d::SpriteFrame::createWithTexture(found->m_texture, cocos2d::Rect(0, 0, size.width, size.height));
    if (frame == nullptr) return false;
    loader->setSpriteFrameIcon(frame);
    return true;
}

void ZRScript::HidePopup() {
    if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->hidePopup();
}

// Answers whether the FairyGUI root exists, nothing more.
bool ZRScript::GetCanGroupModeTick() { return fairygui::GRoot::getInstance() != nullptr; }

void ZRScript::SetNeedHide() {
    if (s_pHost != nullptr) s_pHost->RequestHide(7);
}

void ZRScript::SetRankToggleShow() {
    if (s_pHost != nullptr) s_pHost->ShowBlockWindow("排行榜", -1, std::string());
}

// Returns 0 when the settings are not available, so a script cannot tell that case from a
// configured version of 0.
int32_t ZRScript::GetUIVersion() {
    ZRSettings* settings = UiScreenSettings();
    return settings != nullptr ? settings->m_setupJson.setup.ui_version : 0;
}

std::string ZRScript::GetRoomCode() {
    ZRSettings* settings = UiScreenSettings();
    return settings != nullptr ? settings->GetLaunchParameters().roomCode : std::string();
}
