#pragma once
// What the common UI layer asks of the layers above it: the main screen and the
// item services. The program fills it once at start-up; while none is installed
// (tools and tests), the operations that need it do nothing.
#include <cstdint>
#include <string>

namespace fairygui {
class GComponent;
class GObject;
}  // namespace fairygui

class CGameItem;
class ZRUIButton;

class UiHost {
public:
    virtual ~UiHost() = default;

    // ---- main screen ----
    // Forget the held keys (every opening of a modal box).
    virtual void ClearPressedKeys() = 0;
    // A Lua block window joins the main screen's window list.
    virtual void AddWindow(fairygui::GObject* window) = 0;
    // Before the scripts are loaded again: empty the window list (without
    // releasing), close every script dialog and release the closed ones.
    virtual void ReleaseMainScreenWindows() = 0;
    // The main screen's window under the mouse, or null.
    virtual fairygui::GObject* GetHoverWindow() = 0;
    // The main screen forgets a server button it remembers as hovered.
    virtual void ForgetHoverButton(const ZRUIButton* button) = 0;
    // The main screen's windows a touch button's location names: "角色",
    // "其他角色", "背包", "地图"; null when it has not been made.
    virtual fairygui::GComponent* GetMainScreenWindow(const std::string& name) = 0;

    // ---- item services ----
    // The item at (row, column) of the chat's linked-item grid, when it has a
    // named template: its name colour text.
    virtual bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) = 0;
    // The owner code of the item tip window, -1 when there is none.
    virtual int32_t GetItemTipOwnerCode() = 0;
    // Builds and shows the item's tip with the owner code and no compared items.
    virtual void ShowItemTips(const CGameItem& item, int32_t ownerCode) = 0;
    // An effect's frames: its image library, first frame, frame count, frame
    // interval (ms), offsets, scale and blend flag; from the effect service's
    // definitions (fromEffectDefinitions, ids above 0) or the equipment's icon
    // effects (ids 0 and above). False when none.
    struct EffectFrames {
        std::string imageLib;
        int32_t firstFrame = 0;
        int32_t frameCount = 0;
        int32_t frameInterval = 0;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        float scale = 1.0f;
        bool blend = false;
    };
    virtual bool FindEquipEffect(int32_t id, bool fromEffectDefinitions, EffectFrames& out) = 0;
    // Whether the equipment configuration of the id exists with its display
    // limit set.
    virtual bool IsEquipEffectDisplayLimited(int32_t id) = 0;
};

// Main thread only. Null uninstalls.
void SetUiHost(UiHost* host);
UiHost* GetUiHost();
