// A component that lives directly under the root and is shown, hidden,
// brought to the front and dragged as a unit. Its look is a content pane from
// a package; the pane's "frame" child names the close button, the drag area
// and the content area.
#pragma once

#include <functional>
#include <vector>

#include "fairygui/GComponent.h"
#include "fairygui/WeakPtr.h"

namespace fairygui {

// Something a window needs loaded before it initialises.
class IUISource : public cocos2d::Ref {
public:
    virtual bool isLoaded() const = 0;
    // Loads and calls back on the main thread when done.
    virtual void load(const std::function<void()>& callback) = 0;
};

class Window;
// Run whenever a window is shown; installed by the client's UI block service.
using WindowShownCallback = std::function<void(Window*)>;

class Window : public GComponent {
public:
    static Window* create();

    Window();
    ~Window() override;

    static void setWindowShownCallback(const WindowShownCallback& callback) { s_windowShownCallback = callback; }
    static const WindowShownCallback& getWindowShownCallback() { return s_windowShownCallback; }

    void setContentPane(GComponent* value);
    GComponent* getContentPane() const { return _contentPane; }
    GComponent* getFrame() const { return _frame; }
    GObject* getCloseButton() const { return _closeButton; }
    void setCloseButton(GObject* value);
    GObject* getDragArea() const { return _dragArea; }
    void setDragArea(GObject* value);
    GObject* getContentArea() const { return _contentArea.ptr(); }
    void setContentArea(GObject* value) { _contentArea = value; }
    GObject* getModalWaitingPane() const { return _modalWaitPane; }

    void show();
    void hide();
    void hideImmediately();
    void toggleShow();
    void toggleStatus();
    bool isShowing() const { return _parent != nullptr; }
    bool isTop() const;
    void bringToFront();
    bool isModal() const { return _modal; }
    void setModal(bool value) { _modal = value; }
    bool isBringToFrontOnClick() const { return _bringToFontOnClick; }
    void setBringToFrontOnClick(bool value) { _bringToFontOnClick = value; }

    void showModalWait(int requestingCmd = 0);
    bool closeModalWait(int requestingCmd = 0);
    int getRequestingCmd() const { return _requestingCmd; }

    void initWindow();
    bool isInited() const { return _inited; }
    void addUISource(IUISource* source);

    bool getCanAutoClose() const { return _canAutoClose; }
    void setCanAutoClose(bool value) { _canAutoClose = value; }
    bool getCanEscClose() const { return _canEscClose; }
    void setCanEscClose(bool value) { _canEscClose = value; }

    virtual bool queryHook(void* a, void* b);
    // Per-frame hook with the frame's time step.
    virtual void Update(float dt);
    // The show hook (notifies onShown) and the hide animation (removes the window).
    virtual void playShowEffect();
    virtual void playHideEffect();

protected:
    void handleInit() override;
    void onEnter() override;
    void onExit() override;
    virtual void onInit();
    virtual void onShown();
    virtual void onHide();

private:
    friend class GRoot;
    void finishInit();
    void onSourcesLoaded();

    GComponent* _contentPane = nullptr;
    int _requestingCmd = 0;
    GComponent* _frame = nullptr;
    GObject* _modalWaitPane = nullptr;
    GObject* _closeButton = nullptr;
    GObject* _dragArea = nullptr;
    // Not referenced: weak, so an area destroyed with its pane reads as none.
    WeakPtr _contentArea;
    bool _modal = false;
    bool _bringToFontOnClick = true;
    std::vector<IUISource*> _uiSources;
    bool _inited = false;
    bool _loading = false;
    bool _canAutoClose = true;
    bool _canEscClose = true;

    static WindowShownCallback s_windowShownCallback;
};

}  // namespace fairygui
