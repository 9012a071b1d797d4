// The top of the UI tree: its display node sits in the running scene and
// covers the design size. It owns the input processor and keeps what lies on
// top of ordinary content in order: windows with the modal layer just below
// the topmost modal window, the modal wait pane, popups and tooltips. There is
// one root instance at a time; the game's derived root sets and clears it.
#pragma once

#include <string>
#include <vector>

#include "fairygui/GComponent.h"
#include "fairygui/WeakPtr.h"

namespace cocos2d {
class EventListenerCustom;
class Scene;
}  // namespace cocos2d

namespace fairygui {

class InputProcessor;
class Window;

enum class PopupDirection { AUTO = 0, UP = 1, DOWN = 2 };
using PopupPlacement = PopupDirection;

// The art scale level from the director's content scale factor: 3 from 3.5,
// 2 from 2.5, 1 from 1.5, else 0.
class ContentScale {
public:
    static int level;
};

class GRoot : public GComponent {
public:
    // A new root attached to the scene (autoreleased), or null when attaching fails.
    static GRoot* create(cocos2d::Scene* scene, int zOrder = 1000);
    static GRoot* getInstance() { return s_instance; }

    GRoot();
    ~GRoot() override;

    bool attachToScene(cocos2d::Scene* scene, int zOrder);

    // ----- windows -----
    void showWindow(Window* win);
    void hideWindow(Window* win);
    void hideWindowImmediately(Window* win);
    void bringToFront(Window* win);
    void closeAllExceptModals();
    void closeAllWindows();
    Window* getTopWindow() const;
    Window* getTopWindowCanEscClose() const;

    // ----- modal layer and wait pane -----
    GObject* getModalLayer();
    bool hasModalWindow() const;
    void adjustModalLayer();
    void showModalWait();
    void closeModalWait();
    GObject* getModalWaitingPane();
    bool isModalWaiting() const;

    // ----- popups -----
    void showPopup(GObject* popup);
    void showPopup(GObject* popup, GObject* target, PopupDirection dir);
    void togglePopup(GObject* popup);
    void togglePopup(GObject* popup, GObject* target, PopupDirection dir);
    void hidePopup();
    bool hidePopup(GObject* popup);
    bool hasAnyPopup() const { return !_popupStack.empty(); }
    cocos2d::Vec2 getPoupPosition(GObject* popup, GObject* target, PopupDirection dir);

    // ----- tooltips -----
    void showTooltips(const std::string& msg);
    void showTooltipsWin(GObject* tooltipWin);
    void hideTooltips();
    GObject* getTooltipWindow() const { return _tooltipWin; }

    // ----- input and coordinates -----
    InputProcessor* getInputProcessor() const { return _inputProcessor; }
    GObject* getTouchTarget() const;
    cocos2d::Vec2 getTouchPosition(int touchId) const;
    cocos2d::Vec2 worldToRoot(const cocos2d::Vec2& pt) const;
    cocos2d::Vec2 rootToWorld(const cocos2d::Vec2& pt) const;

    // ----- sound -----
    void playSound(const std::string& url, float volumeScale = 1.0f);
    static bool isSoundEnabled() { return s_soundEnabled; }
    static void setSoundEnabled(bool value) { s_soundEnabled = value; }
    static float getSoundVolumeScale() { return s_soundVolumeScale; }
    static void setSoundVolumeScale(float value) { s_soundVolumeScale = value; }

protected:
    // The game's root class makes itself the instance and clears it again;
    // the instance also plays the transitions' sounds.
    static void setInstance(GRoot* root);
    void onPositionUpdated() override;

private:
    void onStageTouch(int eventType);
    void closePopupsOutside();
    void closePopup(GObject* target);
    bool keepPopupIfAdded(GObject* popup);
    void showTooltipWindow();
    void onViewResized();
    void createModalLayer();

    cocos2d::EventListenerCustom* _windowSizeListener = nullptr;
    InputProcessor* _inputProcessor = nullptr;
    GObject* _modalLayer = nullptr;
    GObject* _modalWaitPane = nullptr;
    std::vector<WeakPtr> _popupStack;
    std::vector<WeakPtr> _justClosedPopups;
    GObject* _tooltipWin = nullptr;
    GObject* _defaultTooltipWin = nullptr;

    static GRoot* s_instance;
    static bool s_soundEnabled;
    static float s_soundVolumeScale;
};

}  // namespace fairygui
