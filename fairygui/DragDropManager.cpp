/*
 * Runs one icon drag at a time, from the press to the drop. begin() fills the agent, puts it on
 * the root and starts its drag; the agent's DragEnd event leads to onDragEnd(), which takes it off
 * again and looks for a receiver, while cancel() ends the drag without one. Whether the agent has
 * a parent is the state they share: with a parent, a drag is running.
 */
#include "fairygui/DragDropManager.h"

#include "fairygui/GComponent.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRoot.h"
#include "fairygui/UIObjectFactory.h"

namespace fairygui {

DragDropManager* DragDropManager::getInstance() {
    // Lives until the process ends, like its agent.
    static DragDropManager* instance = new DragDropManager();
    return instance;
}

DragDropManager::DragDropManager() {
    _agent = UIObjectFactory::newObject(UIObjectKind::LOADER);
    if (_agent == nullptr) return;
    // The manager's own reference keeps the agent alive between drags, when it has no parent; the
    // destructor gives it back.
    _agent->retain();
    _agent->setTouchable(false);  // hit tests pass through it
    _agent->setDraggable(true);
    _agent->setSize(100, 100);
    // The pivot also serves as the anchor, so the position set in begin() places the icon's centre
    // under the pointer.
    _agent->setPivot(0.5f, 0.5f, true);
    if (auto* loader = dynamic_cast<GLoader*>(_agent)) {
        loader->setAlign(1);          // centre
        loader->setVerticalAlign(1);  // middle
    }
    _agent->setSortingOrder(100004);
    _agent->addEventListener(UIEventType::DragEnd, [this](EventContext*) { onDragEnd(); });
}

DragDropManager::~DragDropManager() {
    if (_agent == nullptr) return;
    _agent->removeEventListener(UIEventType::DragEnd);  // it names this manager
    _agent->stopDrag();
    _agent->removeFromParent();
    _agent->release();
}

bool DragDropManager::isDragging() const { return _agent != nullptr && _agent->getParent() != nullptr; }

void DragDropManager::startDrag(const std::string& icon, const cocos2d::Value& sourceData, int touchPointID) {
    begin(&icon, nullptr, sourceData, touchPointID);
}

void DragDropManager::startDrag(cocos2d::SpriteFrame* icon, const cocos2d::Value& sourceData, int touchPointID) {
    begin(nullptr, icon, sourceData, touchPointID);
}

void DragDropManager::begin(const std::string* url, cocos2d::SpriteFrame* frame, const cocos2d::Value& sourceData,
                            int touchPointID) {
    GRoot* root = GRoot::getInstance();
    // A second start during a drag is ignored, and the first keeps its icon and data.
    if (_agent == nullptr || root == nullptr || _agent->getParent() != nullptr) return;
    _sourceData = sourceData;
    if (url != nullptr) {
        _agent->setIcon(*url);
    } else {
        _agent->setSpriteFrameIcon(frame);
    }
    root->addChild(_agent);
    // The agent's position is relative to the root, so the touch point is converted to the root's
    // coordinates.
    const cocos2d::Vec2 pt = root->globalToLocal(root->getTouchPosition(touchPointID));
    _agent->setPosition(pt.x, pt.y);
    _agent->startDrag(touchPointID);
}

void DragDropManager::cancel() {
    if (_agent == nullptr || _agent->getParent() == nullptr) return;
    _agent->stopDrag();
    if (GRoot* root = GRoot::getInstance()) root->removeChild(_agent);
    _sourceData = cocos2d::Value::Null;
}

void DragDropManager::onDragEnd() {
    if (_agent->getParent() == nullptr) return;  // cancelled
    GRoot* root = GRoot::getInstance();
    if (root == nullptr) return;
    // Taken off before the Drop event, so isDragging() is already false in its handler.
    root->removeChild(_agent);
    GObject* obj = root->getTouchTarget();
    // For an image inside a button inside a panel, where only the panel listens for Drop, the walk
    // passes the first two and stops at the panel.
    while (obj != nullptr) {
        if (auto* comp = dynamic_cast<GComponent*>(obj)) {
            if (comp->hasEventListener(UIEventType::Drop)) {
                comp->dispatchEvent(UIEventType::Drop, nullptr, _sourceData);
                return;
            }
        }
        obj = obj->getParent();
    }
}

}  // namespace fairygui
