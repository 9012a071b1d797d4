// Menus: a layer of items that a touch selects and activates. A touch that
// starts on an enabled, visible item selects it; moving over another item
// moves the selection; lifting activates the item under the touch at last.
#pragma once

#include <functional>
#include <vector>

#include "engine/CCLayer.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Event;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    static MenuItem* create();
    static MenuItem* create(const Callback& callback);
    bool initWithCallback(const Callback& callback);

    // When enabled: the callback with the item, then the scripts' click
    // handler of the item.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }
    void setCallback(const Callback& callback) { _callback = callback; }
    // The item's box in its parent's space (anchor taken off the position).
    Rect rect() const;

protected:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };
    static constexpr float kDefaultPadding = 5.0f;

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    // Centred in the window, window-sized; the items become children with
    // z-orders 0, 1, 2 ... (null entries skipped). Listens to touches.
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    // Items side by side, centred on the menu's origin, padding between.
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);
    // Items top to bottom, centred on the menu's origin, padding between.
    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    // Rows from the top: counts[i] items side by side in row i, spread evenly
    // over the menu's width; rows as tall as their tallest item, padding
    // between. Items beyond the counts stay where they are.
    void alignItemsInColumnsWithArray(const std::vector<int>& counts);
    // Columns from the left: counts[i] items in column i, spread evenly over
    // the menu's height; columns as wide as their widest item.
    void alignItemsInRowsWithArray(const std::vector<int>& counts);

    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    virtual bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }

    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

    // The touch steps (the menu's listener calls them).
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

protected:
    // The top-most enabled, visible item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch);
    void setSelectedItem(MenuItem* item);

    bool _enabled = false;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;  // retained while tracking
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace cocos2d
