// A named state machine of a component: pages (id and name), one of them
// selected. A change makes the parent component apply the controller to its
// children, runs the controller's actions and dispatches Changed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fairygui/UIEventDispatcher.h"
#include "fairygui/WeakPtr.h"

namespace fairygui {

class ByteBuffer;
class GComponent;
class GController;
class Transition;

class ControllerAction {
public:
    virtual ~ControllerAction() = default;
    // Action types of the package data that have a class; null for others.
    static ControllerAction* createAction(int type);

    // Enters when both page lists allow the change from `previous` to `current`, else leaves.
    void run(GController* controller, const std::string& previous, const std::string& current);
    virtual void setup(ByteBuffer* buffer);

    std::vector<std::string> fromPage;
    std::vector<std::string> toPage;

protected:
    virtual void enter(GController* controller) = 0;
    virtual void leave(GController* controller) = 0;
};

class PlayTransitionAction : public ControllerAction {
public:
    void setup(ByteBuffer* buffer) override;

    std::string transitionName;
    int32_t playTimes = 1;
    float delay = 0;
    bool stopOnExit = false;

protected:
    void enter(GController* controller) override;
    void leave(GController* controller) override;

private:
    // The transition last started (not referenced).
    Transition* _currentTransition = nullptr;
};

class ChangePageAction : public ControllerAction {
public:
    void setup(ByteBuffer* buffer) override;

    std::string objectId;
    std::string controllerName;
    std::string targetPage;

protected:
    void enter(GController* controller) override;
    void leave(GController*) override {}
};

class GController : public UIEventDispatcher {
public:
    GController();
    ~GController() override;

    std::string name;
    bool changing = false;
    bool autoRadioGroupDepth = false;

    // Not owned: null once the parent is destroyed.
    GComponent* getParent() const;
    void setParent(GComponent* value);

    // The live controller of that object id, or null.
    static GController* findLive(unsigned int id);

    int getSelectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int value, bool triggerEvent = true);
    int getPrevisousIndex() const { return _previousIndex; }
    const std::string& getSelectedPage() const;
    void setSelectedPage(const std::string& value, bool triggerEvent = true);
    const std::string& getSelectedPageId() const;
    void setSelectedPageId(const std::string& value, bool triggerEvent = true);
    const std::string& getPreviousPage() const;
    const std::string& getPreviousPageId() const;
    int getPageCount() const { return static_cast<int>(_pageIds.size()); }
    bool hasPage(const std::string& aName) const;
    int getPageIndexById(const std::string& value) const;
    const std::string& getPageNameById(const std::string& value) const;
    // Empty for an index that names no page.
    const std::string& getPageId(int index) const;
    void setOppositePageId(const std::string& value);
    void runActions();

    // Reads the controller from component data.
    void setup(ByteBuffer* buffer);

    // Lua call names for the event codes that have a slot.
    bool setEventListenerCallName(int eventCode, const std::string& funcName, bool registerLambda = false);
    const std::string& getEventListenerCallName(int eventCode) const;
    bool isLambdaEventListener(int eventCode) const;

    // Pages added by code (scripts and tests build controllers this way).
    void addPage(const std::string& pageId, const std::string& pageName);

private:
    static int callNameSlot(int eventCode);

    WeakPtr _parent;
    int _selectedIndex = -1;
    int _previousIndex = -1;
    std::vector<std::string> _pageIds;
    std::vector<std::string> _pageNames;
    std::vector<ControllerAction*> _actions;
    std::string _callNames[9];
    std::unordered_map<int, std::string> _lambdaEventListeners;
};

}  // namespace fairygui
