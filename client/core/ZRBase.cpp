/*
 * Decides which window commands and input events are swallowed, moves the window while its drawn
 * title bar is dragged, and opens the recharge page. Input events are turned into system commands
 * for SysCommandFilterProc, where a result of 1 means swallowed. A move command records cursor and
 * window in the device state, and WindowDragStep must then be called repeatedly until the button
 * is released. Desktop access goes through a replaceable ZRWindowOps. The rest is small helpers
 * for saving bytes and encoding text.
 */
#include "core/ZRBase.h"

#include <cstring>

#include "core/ZRCipherTables.h"
#include "core/ZRCoreHost.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCDesktop.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCFileUtils.h"
#include "engine/CCTMXXMLParser.h"
#include "engine/VirtualKeys.h"
#include "os/OpenUrl.h"

// May stay null; commands passed on then give 0, which FilterInputEvent takes as not swallowed.
ZRWndProc g_pfnPrevWndProc = nullptr;

namespace {
class DesktopWindowOps : public ZRWindowOps {
public:
    ZRPoint cursorPos() override {
        ZRPoint p;
        cocos2d::desktop::GlobalMouseState(p.x, p.y);
        return p;
    }
    bool leftButtonDown() override {
        int32_t x = 0, y = 0;
        return cocos2d::desktop::GlobalMouseState(x, y);
    }
    // The desktop call gives position and size, while ZRRect holds edges, hence the sums. A null
    // window returns the default rectangle without asking the desktop.
    ZRRect windowRect(void* window) override {
        ZRRect r;
        if (!window) return r;
        int32_t x = 0, y = 0, w = 0, h = 0;
        cocos2d::desktop::WindowRect(window, x, y, w, h);
        r.left = x;
        r.top = y;
        r.right = x + w;
        r.bottom = y + h;
        return r;
    }
    void moveWindow(void* window, int32_t x, int32_t y, int32_t w, int32_t h) override {
        cocos2d::desktop::MoveWindow(window, x, y, w, h);
    }
    void restoreWindow(void* window) override { cocos2d::desktop::RestoreWindow(window); }
};

DesktopWindowOps g_sdlOps;
// Not owned. While it is null WindowOps() falls back to g_sdlOps, so a replacement must outlive
// its use or be reset with SetWindowOps(nullptr).
ZRWindowOps* g_windowOps = nullptr;

ZRBase* CurrentBase() { return g_pEngine ? g_pEngine->getBase() : nullptr; }

intptr_t PassOn(void* window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return g_pfnPrevWndProc ? g_pfnPrevWndProc(window, msg, wParam, lParam) : 0;
}
}  // namespace

void ZRBase::SetWindowOps(ZRWindowOps* ops) { g_windowOps = ops; }
ZRWindowOps& ZRBase::WindowOps() { return g_windowOps ? *g_windowOps : g_sdlOps; }

// Gives the object its own copies of both 256-word tables, so a change to a copy leaves the
// zr_cipher data as it is.
ZRBase::ZRBase() : ZRService(nullptr) {
    m_pFileCipherTable.reset(new uint32_t[256]);
    std::memcpy(m_pFileCipherTable.get(), zr_cipher::kFileCipherData.data(), 256 * sizeof(uint32_t));
    m_pValueCipherTable.reset(new uint32_t[256]);
    std::memcpy(m_pValueCipherTable.get(), zr_cipher::kValueCipherData.data(), 256 * sizeof(uint32_t));
}

ZRBase::~ZRBase() {
    m_pValueCipherTable.reset();
    m_pFileCipherTable.reset();
}

// Returns 1 for a command that is swallowed here; the others get the result of the previous window
// procedure, or 0 without one.
intptr_t SysCommandFilterProc(void* window, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == ZR_WM_NCRBUTTONDOWN) return 1;
    if (msg != ZR_WM_SYSCOMMAND) return PassOn(window, msg, wParam, lParam);
    // The system uses the low four bits of a system command for itself, so they are masked off:
    // ZR_SC_MOVE combined with a caption hit code still matches ZR_SC_MOVE.
    const uint32_t command = static_cast<uint32_t>(wParam) & 0xFFF0u;
    switch (command) {
        case ZR_SC_MOUSEMENU:
        case ZR_SC_KEYMENU:
            return 1;
        case ZR_SC_SIZE:
        case ZR_SC_MAXIMIZE:
            // Resizing and maximizing are blocked at resolution index 0. Without an engine the
            // index is not asked for and the command is passed on.
            if (g_pEngine && ZRCoreHost::Current().ResolutionIndex() == 0) return 1;
            return PassOn(window, msg, wParam, lParam);
        case ZR_SC_MOVE:
            // Swallowed even when there is no base to start the drag.
            if (ZRBase* base = CurrentBase()) base->BeginWindowMove();
            return 1;
        case ZR_SC_CLOSE:
            // lParam 0 marks a close from the keyboard; FilterInputEvent passes 1 for the other
            // ways of closing.
            if (lParam == 0) return 1;
            return PassOn(window, msg, wParam, lParam);
        default:
            return PassOn(window, msg, wParam, lParam);
    }
}

void ZRBase::InstallSysCommandFilter(void* window) { m_device.m_hWindow = window; }

// Records where the cursor and the window are now. WindowDragStep computes from these two values,
// not from the previous step, so rounding or skipped steps cannot add up.
void ZRBase::BeginWindowMove() {
    ZRWindowOps& ops = WindowOps();
    m_device.m_ptCursorAtRequest = ops.cursorPos();
    m_device.m_rcWindowAtRequest = ops.windowRect(m_device.m_hWindow);
    m_device.m_bDragging = true;
}

// Returns true when the event is used up and must go no further. A refused Alt+F4 arms two flags,
// because a window close and a quit may still follow from the same key press.
bool ZRBase::FilterInputEvent(const cocos2d::InputEvent& event) {
    using Type = cocos2d::InputEvent::Type;
    void* window = m_device.m_hWindow;
    switch (event.type) {
        case Type::KeyDown:
            if (event.virtualKey == VK_F4 && (event.modifiers & cocos2d::InputEvent::kAlt)) {
                // Keyboard close (lParam 0): refused, together with the window close
                // and the quit request the system derives from it.
                if (SysCommandFilterProc(window, ZR_WM_SYSCOMMAND, ZR_SC_CLOSE, 0) == 1) {
                    m_bDropWindowClose = true;
                    m_bDropQuit = true;
                    return true;
                }
            }
            // Another key, or a mouse press below, ends the wait for those follow-up events;
            // otherwise a later, deliberate close would be dropped.
            m_bDropWindowClose = m_bDropQuit = false;
            return false;
        case Type::MouseDown:
            m_bDropWindowClose = m_bDropQuit = false;
            // A left press on the drawn title bar is the system's caption drag:
            // the move request, not a click for the screen below.
            if (event.button == cocos2d::InputEvent::kLeft && IsOnTitleBarDragArea(event.x, event.y)) {
                SysCommandFilterProc(window, ZR_WM_SYSCOMMAND, ZR_SC_MOVE | kHitCaption, 0);
                return true;
            }
            return false;
        case Type::Quit:
            // Both flags are cleared here, but a dropped window close clears only its own, so that
            // the quit which follows it is still caught.
            if (m_bDropQuit) {
                m_bDropWindowClose = m_bDropQuit = false;
                return true;
            }
            return SysCommandFilterProc(window, ZR_WM_SYSCOMMAND, ZR_SC_CLOSE, 1) == 1;
        case Type::WindowClose:
            if (m_bDropWindowClose) {
                m_bDropWindowClose = false;
                return true;
            }
            return SysCommandFilterProc(window, ZR_WM_SYSCOMMAND, ZR_SC_CLOSE, 1) == 1;
        case Type::WindowMaximized:
            if (SysCommandFilterProc(window, ZR_WM_SYSCOMMAND, ZR_SC_MAXIMIZE, 0) == 1) {
                // The event reports a window that is already maximized, so refusing it means
                // putting the window back.
                WindowOps().restoreWindow(window);
                return true;
            }
            return false;
        default:
            return false;
    }
}

// The drag area spans the bar's height from its top and the full width except the button strip at
// the right, whose presses must reach the buttons. A bar height of 0 or less turns dragging off.
bool ZRBase::IsOnTitleBarDragArea(int32_t windowX, int32_t windowY) const {
    if (m_nTitleBarHeight <= 0) return false;
    // The bar is laid out in design units; without a view they are window pixels.
    float x = static_cast<float>(windowX), y = static_cast<float>(windowY);
    float width = 0.0f;
    // hasInstance is asked first so that a mere hit test does not create the director.
    cocos2d::GLView* view = cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getOpenGLView() : nullptr;
    if (view != nullptr) {
        const cocos2d::Vec2 design = view->windowToDesign(x, y);
        x = design.x;
        y = design.y;
        width = view->getDesignResolutionSize().width;
    } else {
        const ZRRect r = WindowOps().windowRect(m_device.m_hWindow);
        width = static_cast<float>(r.right - r.left);
    }
    return y >= 0.0f && y < static_cast<float>(m_nTitleBarHeight) && x >= 0.0f &&
           x < width - static_cast<float>(m_nTitleBarButtonWidth);
}

// Keeps the cursor at the same spot of the window. If the drag began with the cursor at 500, 20
// and the window at 400, 0, a cursor now at 530, 25 puts the window at 530 - 100 = 430 and 25 - 20
// = 5. The size stays that of the start.
void ZRBase::WindowDragStep() {
    if (!m_device.m_bDragging) return;
    ZRWindowOps& ops = WindowOps();
    const ZRPoint cur = ops.cursorPos();
    if (cur.x != m_device.m_ptLastApplied.x || cur.y != m_device.m_ptLastApplied.y) {
        const ZRRect& r = m_device.m_rcWindowAtRequest;
        const int32_t x = cur.x + (r.left - m_device.m_ptCursorAtRequest.x);
        const int32_t y = cur.y + (r.top - m_device.m_ptCursorAtRequest.y);
        ops.moveWindow(m_device.m_hWindow, x, y, r.right - r.left, r.bottom - r.top);
        m_device.m_ptLastApplied = cur;
    }
    // Checked after the move, so the position at release is still applied before the drag ends.
    if (!ops.leftButtonDown()) m_device.m_bDragging = false;
}

bool SaveFileBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
    if (!cocos2d::FileUtils::getInstance()->writeBytesToFile(bytes.data(), bytes.size(), path, 0644)) {
        cocos2d::log("%s(%d): ZR>>BASE>> 文件保存失败！(%s)", "Classes/ZR/Base/ZRBase", __LINE__, path.c_str());
        return false;
    }
    return true;
}

std::string Base64Encode(const std::string& bytes) { return cocos2d::EncodeBase64Text(bytes); }

std::string PercentEncode(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char would give a negative index into kHex. UTF-8
    // text is encoded byte by byte, and a space becomes %20.
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string BuildRechargeUrl(const RechargeContext& ctx) {
    std::string url = ctx.pageAddress;
    // True while the address ends in a separator that has to be removed. Page "pay" with account
    // "a b" and server 3 gives "pay?account=a%20b&serverid=3"; "pay?x=1" with no values gets its
    // added & taken off again, while "pay" alone becomes "pay?".
    bool pending = false;
    if (url.find('?') != std::string::npos) {
        url += '&';
        pending = true;
    } else {
        url += '?';
    }
    // account1 wins when both are set.
    const std::string& account = !ctx.account1.empty() ? ctx.account1 : ctx.account2;
    if (!account.empty()) {
        url += "account=" + PercentEncode(account) + "&";
        pending = true;
    }
    if (ctx.serverId > 0) {
        url += "serverid=" + std::to_string(ctx.serverId) + "&";
        pending = true;
    }
    if (!ctx.playerName.empty()) {
        const std::string encoded = Base64Encode(ctx.playerName);
        if (!encoded.empty()) {
            // Base64 can contain +, / and =, which have meanings of their own in a query, so its
            // output is percent-encoded as well.
            url += "playername=" + PercentEncode(encoded) + "&";
            pending = true;
        }
    }
    if (pending) url.pop_back();
    return url;
}

namespace {
// Not owned; the source must stay alive until it is replaced or set to null.
RechargeSource* g_pRechargeSource = nullptr;
}  // namespace

void SetRechargeSource(RechargeSource* source) { g_pRechargeSource = source; }
RechargeSource* GetRechargeSource() { return g_pRechargeSource; }

void OpenRechargePage() {
    RechargeContext ctx;
    if (!g_pRechargeSource || !g_pRechargeSource->GetRechargeContext(ctx)) return;
    if (ctx.pageAddress.empty()) return;
    // The inside page is tried first and gets the bare address; account, server and player name
    // are added only for the external one.
    if (ZRCoreHost::Current().OpenInsideUrl(ctx.pageAddress)) return;
    const std::string url = BuildRechargeUrl(ctx);
    // Only http(s), started without a shell; anything else is refused and logged.
    if (!OpenUrl(url)) ZRLOG("BASE", "充值页面地址无效");
}
