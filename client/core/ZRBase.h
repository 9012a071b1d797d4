#pragma once
// The first core service: window-move state, system information and the two
// cipher tables; the system-command filter of the main window, the plain file
// writer for downloads and the recharge page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>


#include "core/ZRService.h"
#include "core/ZRSystemInfo.h"
#include "engine/CCInputEvent.h"

// Window messages and system commands the filter looks at (Windows numbers).
enum : uint32_t { ZR_WM_NCRBUTTONDOWN = 0x00A4, ZR_WM_SYSCOMMAND = 0x0112 };
enum : uint32_t {
    ZR_SC_SIZE = 0xF000,
    ZR_SC_MOVE = 0xF010,
    ZR_SC_MAXIMIZE = 0xF030,
    ZR_SC_CLOSE = 0xF060,
    ZR_SC_MOUSEMENU = 0xF090,
    ZR_SC_KEYMENU = 0xF100,
};
// The hit-test code of a caption, carried in the low bits of a move command.
constexpr uint32_t kHitCaption = 2;

struct ZRPoint {
    int32_t x = 0;
    int32_t y = 0;
};
struct ZRRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What the window code needs of the desktop; the engine's by default, replaceable in tests.
struct ZRWindowOps {
    virtual ~ZRWindowOps() = default;
    virtual ZRPoint cursorPos() = 0;          // screen coordinates
    virtual bool leftButtonDown() = 0;
    virtual ZRRect windowRect(void* window) = 0;
    virtual void moveWindow(void* window, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual void restoreWindow(void* window) = 0;
};

class ZRDevice : public ZRObject {
public:
    ~ZRDevice() override = default;

    void* m_hWindow = nullptr;
    bool m_bDragging = false;
    ZRPoint m_ptCursorAtRequest;
    ZRRect m_rcWindowAtRequest;
    ZRPoint m_ptLastApplied{-123, 0};
};

// The previous window procedure (one main window): returns what it returns.
using ZRWndProc = intptr_t (*)(void* window, uint32_t msg, uintptr_t wParam, intptr_t lParam);
extern ZRWndProc g_pfnPrevWndProc;

// Returns 1 when the message is swallowed, else the previous procedure's result.
intptr_t SysCommandFilterProc(void* window, uint32_t msg, uintptr_t wParam, intptr_t lParam);

class ZRBase : public ZRService {
public:
    ZRBase();
    ~ZRBase() override;

    ZRDevice& GetDevice() { return m_device; }
    SystemInfo& GetSystemInfo() { return m_systemInfo; }
    const uint32_t* GetFileCipherTable() const { return m_pFileCipherTable.get(); }
    const uint32_t* GetValueCipherTable() const { return m_pValueCipherTable.get(); }

    // Installs the filter on the main window (stores the handle in the device).
    void InstallSysCommandFilter(void* window);
    // The window side of the filter: true when the event must be dropped. Alt+F4
    // becomes a keyboard close (refused), the close box a mouse close (allowed),
    // maximising is undone when the resolution is fixed (index 0).
    bool FilterInputEvent(const cocos2d::InputEvent& event);
    // A move of the window by the client-drawn title bar (the system's move request).
    void BeginWindowMove();
    // Per-frame window-drag step (the application's frame hook).
    void WindowDragStep();

    // Test seam: the desktop operations (nullptr restores the real desktop).
    static void SetWindowOps(ZRWindowOps* ops);
    static ZRWindowOps& WindowOps();

    // The borderless window's title bar: width of its button area (pixels, kept
    // out of the drag area at the right end) and its height.
    int32_t m_nTitleBarButtonWidth = 0;
    int32_t m_nTitleBarHeight = 0;

private:
    // Inside the drawn title bar, left of its buttons (window pixels in).
    bool IsOnTitleBarDragArea(int32_t windowX, int32_t windowY) const;

    ZRDevice m_device;
    SystemInfo m_systemInfo;
    std::unique_ptr<uint32_t[]> m_pFileCipherTable;
    std::unique_ptr<uint32_t[]> m_pValueCipherTable;
    bool m_bDropWindowClose = false;  // after a refused Alt+F4
    bool m_bDropQuit = false;
};

// Writes the bytes as they are; logs and returns false on failure.
bool SaveFileBytes(const std::vector<uint8_t>& bytes, const std::string& path);

// ---- recharge page ----
struct RechargeContext {
    std::string pageAddress;   // third text of the first usable address-list entry
    std::string account1;      // settings' first account text
    std::string account2;      // second account text (used when the first is empty)
    int32_t serverId = 0;      // selected server id
    std::string playerName;    // chosen character's name
};
// Where the recharge page's values come from (the settings' address list and
// login record). The core block installs one at start-up; none: no page.
class RechargeSource {
public:
    virtual ~RechargeSource() = default;
    // False when no usable address entry exists.
    virtual bool GetRechargeContext(RechargeContext& ctx) = 0;
};
void SetRechargeSource(RechargeSource* source);
RechargeSource* GetRechargeSource();

std::string Base64Encode(const std::string& bytes);
// RFC 3986 percent-encoding of a query value (unreserved characters kept).
std::string PercentEncode(const std::string& value);
// The page address with account, server id and Base64 player name appended as
// percent-encoded query values; no trailing separator.
std::string BuildRechargeUrl(const RechargeContext& ctx);
// Opens the page (http / https only, no shell).
void OpenRechargePage();
