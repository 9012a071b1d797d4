/*
 * Runs a menu: lays out its children around its own origin and turns one touch at a time into a
 * highlight and a click. A touch landing on an item moves the state from WAITING to
 * TRACKING_TOUCH; the highlighted item is then held, retained, in _selectedItem and changes as the
 * finger moves. Lifting the finger returns to WAITING and activates that item, which runs its
 * callback and then informs the script engine. A cancelled touch or leaving the stage drops the
 * highlight without a click.
 */
#include "engine/CCMenu.h"

#include <algorithm>

#include "engine/CCDirector.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCScriptSupport.h"
#include "engine/CCTouch.h"

namespace cocos2d {

// ---------------------------------------------------------------- menu item

MenuItem* MenuItem::create() { return create(Callback()); }

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    // The align functions place an item's centre, so they count on this anchor.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate() {
    if (!_enabled) return;
    // The callback or the script may drop the last other reference.
    retain();
    if (_callback) {
        // The call may replace _callback; the copy keeps the running function alive.
        Callback callback = _callback;
        callback(this);
    }
    if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine()) {
        BasicScriptData data(this);
        ScriptEvent event(kMenuClickedEvent, &data);
        engine->dispatchScriptEvent(event);
    }
    release();
}

Rect MenuItem::rect() const {
    return Rect(_position.x - _contentSize.width * _anchorPoint.x, _position.y - _contentSize.height * _anchorPoint.y,
                _contentSize.width, _contentSize.height);
}

// --------------------------------------------------------------------- menu

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

Menu::~Menu() {
    CC_SAFE_RELEASE(_selectedItem);
    CC_SAFE_RELEASE(_touchListener);
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    const Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2(win.width / 2, win.height / 2));
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z; later items get a higher one and so lie
        // on top.
        if (item == nullptr) continue;
        addChild(item, z++);
    }
    setSelectedItem(nullptr);
    _state = State::WAITING;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    // A repeated init must not register a second listener. The retain below is given back in the
    // destructor.
    if (_touchListener == nullptr) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->retain();
        _touchListener->setSwallowTouches(true);
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        if (EventDispatcher* dispatcher = getEventDispatcher())
            dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    }
    return true;
}

void Menu::setSelectedItem(MenuItem* item) {
    if (item == _selectedItem) return;
    // The new item is retained first, since releasing the old one could otherwise free it too.
    CC_SAFE_RETAIN(item);
    CC_SAFE_RELEASE(_selectedItem);
    _selectedItem = item;
}

void Menu::alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    if (items.empty()) return;
    // Starting at minus one padding leaves gaps between items but none after the last. Widths 40
    // and 60 with padding 5 make 105, so x starts at -52.5 and the centres land on -32.5 and 22.5.
    float width = -padding;
    for (const Node* item : items) width += item->getContentSize().width * item->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* item : items) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + w / 2.0f, 0.0f));
        x += w + padding;
    }
}

void Menu::alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    if (items.empty()) return;
    float height = -padding;
    for (const Node* item : items) height += item->getContentSize().height * item->getScaleY() + padding;
    // Works from the top down, as y points up: the first child is uppermost.
    float y = height / 2.0f;
    for (Node* item : items) {
        const float h = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0.0f, y - h / 2.0f));
        y -= h + padding;
    }
}

// Despite the name, counts holds the number of items per row, top row first. One pass finds the
// tallest item of a row, the next places them; items past the sum of counts stay where they are.
void Menu::alignItemsInColumnsWithArray(const std::vector<int>& counts) {
    const std::vector<Node*>& items = getChildren();
    std::vector<float> heights;
    size_t next = 0;
    for (int n : counts) {
        float h = 0.0f;
        for (int k = 0; k < n && next + static_cast<size_t>(k) < items.size(); ++k)
            h = std::max(h, items[next + static_cast<size_t>(k)]->getContentSize().height * items[next + static_cast<size_t>(k)]->getScaleY());
        heights.push_back(h);
        next += static_cast<size_t>(std::max(n, 0));
    }
    float total = heights.empty() ? 0.0f : -kDefaultPadding;
    for (float h : heights) total += h + kDefaultPadding;
    const float width = getContentSize().width;
    float y = total / 2.0f;
    next = 0;
    for (size_t row = 0; row < counts.size() && next < items.size(); ++row) {
        const int n = counts[row];
        // n items split the width into n + 1 equal parts: with width 300 and two items, x is 100 -
        // 150 = -50 and 200 - 150 = 50.
        for (int k = 0; k < n && next < items.size(); ++k, ++next)
            items[next]->setPosition(Vec2(width / (static_cast<float>(n) + 1.0f) * static_cast<float>(k + 1) - width / 2.0f,
                                          y - heights[row] / 2.0f));
        y -= heights[row] + kDefaultPadding;
    }
}

// The same two passes turned round: counts holds the items per column, left column first. A column
// is as wide as its widest item and fills from the top; height 300 with two items gives y 50 and
// -50.
void Menu::alignItemsInRowsWithArray(const std::vector<int>& counts) {
    const std::vector<Node*>& items = getChildren();
    std::vector<float> widths;
    size_t next = 0;
    for (int n : counts) {
        float w = 0.0f;
        for (int k = 0; k < n && next + static_cast<size_t>(k) < items.size(); ++k)
            w = std::max(w, items[next + static_cast<size_t>(k)]->getContentSize().width * items[next + static_cast<size_t>(k)]->getScaleX());
        widths.push_back(w);
        next += static_cast<size_t>(std::max(n, 0));
    }
    float total = widths.empty() ? 0.0f : -kDefaultPadding;
    for (float w : widths) total += w + kDefaultPadding;
    const float height = getContentSize().height;
    float x = -total / 2.0f;
    next = 0;
    for (size_t col = 0; col < counts.size() && next < items.size(); ++col) {
        const int n = counts[col];
        for (int k = 0; k < n && next < items.size(); ++k, ++next)
            items[next]->setPosition(Vec2(x + widths[col] / 2.0f,
                                          height / 2.0f - height / (static_cast<float>(n) + 1.0f) * static_cast<float>(k + 1)));
        x += widths[col] + kDefaultPadding;
    }
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Removing the highlighted item ends the tracking, so later moves of that touch are ignored
    // and the menu keeps no reference to it.
    if (child != nullptr && child == _selectedItem) {
        setSelectedItem(nullptr);
        _state = State::WAITING;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    // Without this the state would stay on TRACKING_TOUCH, and onTouchBegan would refuse new
    // touches once the menu is back.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem != nullptr) _selectedItem->unselected();
        setSelectedItem(nullptr);
        _state = State::WAITING;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    if (touch == nullptr) return nullptr;
    const Vec2 location = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // The last drawn is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes its scale and rotation into account; the edges
        // count as inside.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while another is being tracked.
    if (_state != State::WAITING || !_visible || !_enabled) return false;
    // The menu's own flag says nothing of its ancestors, and a hidden one hides the menu.
    for (const Node* p = _parent; p != nullptr; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    MenuItem* item = getItemForTouch(touch);
    // False leaves the touch to other listeners; true claims it, and swallowing then keeps it from
    // those behind.
    if (item == nullptr) return false;
    setSelectedItem(item);
    _state = State::TRACKING_TOUCH;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    MenuItem* current = getItemForTouch(touch);
    // Off the items current is null: the highlight goes but tracking goes on, so sliding back, or
    // onto another item, selects again.
    if (current == _selectedItem) return;
    if (_selectedItem != nullptr) _selectedItem->unselected();
    setSelectedItem(current);
    if (_selectedItem != nullptr) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    _state = State::WAITING;
    MenuItem* item = _selectedItem;
    if (item == nullptr) return;
    // The menu's own reference goes with the selection, so this one carries the item through
    // activate. State and selection are reset beforehand because the callback may change or free
    // the menu; after it, no member of the menu is used.
    item->retain();
    setSelectedItem(nullptr);
    item->unselected();
    item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (_state != State::TRACKING_TOUCH) return;
    _state = State::WAITING;
    // There is no item here when the finger had slid off before the touch was cancelled.
    if (_selectedItem != nullptr) _selectedItem->unselected();
    setSelectedItem(nullptr);
}

}  // namespace cocos2d
