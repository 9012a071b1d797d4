#include "fairygui/GObject.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>

#include "engine/CCLog.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/FUILabel.h"
#include "fairygui/FUISprite.h"
#include "fairygui/GComponent.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/GGroup.h"
#include "fairygui/GImage.h"
#include "fairygui/GLoader.h"
#include "fairygui/GObjectMove.h"
#include "fairygui/GTextField.h"
#include "fairygui/GearBase.h"
#include "fairygui/PackageItem.h"
#include "fairygui/PartLink.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {

// uid -> object, for the objects that some WeakPtr names.
std::unordered_map<uint64_t, GObject*>& UIObjectRegistry() {
    static std::unordered_map<uint64_t, GObject*> registry;
    return registry;
}

// The last uid resolved: a uid names one object for good, so the answer holds
// until an entry leaves the registry (only through EraseFromRegistry, which
// counts). Many weak pointers name one object (relations name the parent).
struct ResolvedUid {
    uint64_t id = 0;
    GObject* object = nullptr;
    uint64_t erasures = 0;
};
uint64_t g_registryErasures = 0;
ResolvedUid g_lastResolved;

void EraseFromRegistry(std::unordered_map<uint64_t, GObject*>::iterator it) {
    ++g_registryErasures;
    UIObjectRegistry().erase(it);
}

const std::string kEmptyString;

}  // namespace

uint64_t GObject::s_nextUid = 1;
GObject* GObject::s_draggingObject = nullptr;

GObject* GObject::create() {
    GObject* obj = new GObject();
    obj->setTypeName("GObject");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

namespace {
// Every object's address while it lives. Never freed: objects still alive at the
// program's end may leave after the statics.
std::unordered_set<const GObject*>& LiveObjects() {
    static auto* objects = new std::unordered_set<const GObject*>();
    return *objects;
}
}  // namespace

bool FindLiveObject(const GObject* object) { return object != nullptr && LiveObjects().count(object) != 0; }

GObject::GObject() {
    LiveObjects().insert(this);
    _uid = s_nextUid++;
    id = std::to_string(_uid);
    ++cocos2d::Ref::__globalUICount;
}

GObject::~GObject() {
    LiveObjects().erase(this);
    --cocos2d::Ref::__globalUICount;
    releaseLuaBridge();
    // A parent holds a reference, so an object being destroyed normally has
    // none; one that still names a parent only forgets it.
    if (_parent != nullptr && FindLiveComponent(_parent)) _parent->forgetChild(this);
    _parent = nullptr;
    if (_displayObject != nullptr) {
        // The node may outlive us (someone else may hold it): unbind first.
        _displayObject->setOnEnterCallback(nullptr);
        _displayObject->setOnExitCallback(nullptr);
        if (auto* container = dynamic_cast<FUIContainer*>(_displayObject)) {
            if (container->gOwner == this) container->gOwner = nullptr;
        }
        _displayObject->removeFromParent();
        _displayObject->release();
        _displayObject = nullptr;
        // A plain move places the node without asking whether there is one.
        _plainMove = false;
    }
    for (GearBase*& gear : _gears) {
        delete gear;
        gear = nullptr;
    }
    delete _dragBounds;
    _dragBounds = nullptr;
    if (_weakPtrRef > 0) {
        auto& registry = UIObjectRegistry();
        if (auto it = registry.find(_uid); it != registry.end()) EraseFromRegistry(it);
    }
    if (s_draggingObject == this) s_draggingObject = nullptr;
    HoldItem(_packageItem, nullptr);
}

void GObject::setPackageItem(PackageItem* item) { HoldItem(_packageItem, item); }

namespace {

// The class that declares the setPosition(const Vec2&) that T has.
template <class C>
C* PositionSetterOwner(void (C::*)(const cocos2d::Vec2&));
template <class T>
constexpr bool kKeepsNodePositionSetter =
    std::is_same_v<decltype(PositionSetterOwner(&T::setPosition)), cocos2d::Node*>;

// Whether the node's class is exactly one of the given display classes, each
// checked here to keep the engine node's own position setter (a subclass of
// one may override it: it is not one of them).
template <class... T>
bool IsExactly(const cocos2d::Node& node) {
    static_assert((kKeepsNodePositionSetter<T> && ...), "a move would skip an overriding position setter");
    const std::type_info& type = typeid(node);
    return ((type == typeid(T)) || ...);
}

}  // namespace

// The class that declares the onPositionUpdated that T has (a member of
// GObject: the hook is protected).
template <class C>
C* GObject::PlacementOwner(void (C::*)()) {
    return nullptr;
}

template <class T>
constexpr bool GObject::keepsBasePlacement() {
    return std::is_same_v<decltype(PlacementOwner(&T::onPositionUpdated)), GObject*>;
}

// Whether this object's class is exactly one of the given classes, each
// checked here to keep the base class's placement (a subclass of one may
// override it: it is not one of them). A class left out only moves slower.
template <class... T>
bool GObject::isExactlyPlainlyPlaced() const {
    static_assert((keepsBasePlacement<T>() && ...), "a move would skip an overriding placement");
    const std::type_info& type = typeid(*this);
    return ((type == typeid(T)) || ...);
}

namespace {

struct OwnPositionSetter : cocos2d::Node {
    void setPosition(const cocos2d::Vec2& position) override { cocos2d::Node::setPosition(position); }
};
static_assert(!kKeepsNodePositionSetter<OwnPositionSetter>);

}  // namespace

bool GObject::init() {
    handleInit();
    _plainMove = _displayObject != nullptr &&
                 isExactlyPlainlyPlaced<GObject, GImage, GGraph, GTextField, GLoader, GComponent, GButton>() &&
                 IsExactly<cocos2d::Node, FUIContainer, FUISprite, FUILabel>(*_displayObject);
    if (_displayObject != nullptr) {
        _displayObject->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        _displayObject->setCascadeOpacityEnabled(true);
        _displayObject->setOnEnterCallback([this]() { onEnter(); });
        _displayObject->setOnExitCallback([this]() { onExit(); });
    }
    // A class whose display node could not be made (a full sprite pool) fails.
    return _displayObject != nullptr;
}

void GObject::handleInit() {
    _displayObject = cocos2d::Node::create();
    _displayObject->retain();
    _displayObject->setTypeName(getTypeName());
}

// ---------------------------------------------------------------- geometry

void GObject::setPosition(float xv, float yv) { moveTo(xv, yv); }

void GObject::afterMove(float dx, float dy) {
    if (s_draggingObject == this && !s_updateInDragging)
        s_globalRect = localToGlobal(cocos2d::Rect(0.0f, 0.0f, _size.width, _size.height));
    if (_isGroup) static_cast<GGroup*>(this)->moveChildren(dx, dy);
    // An empty slot stores nothing (a list's items move on every refill).
    if (_gears[1] != nullptr) updateGear(1);
    if (_parent != nullptr && !_parent->isListContainer()) {
        _parent->setBoundsChangedFlag();
        if (_group != nullptr) _group->setBoundsChangedFlag(true);
        dispatchEvent(UIEventType::PositionChange);
    }
}

float GObject::getXMin() const { return _pivotAsAnchor ? _position.x - _size.width * _pivot.x : _position.x; }

void GObject::setXMin(float value) {
    if (_pivotAsAnchor) {
        setPosition(value + _size.width * _pivot.x, _position.y);
    } else {
        setPosition(value, _position.y);
    }
}

float GObject::getYMin() const { return _pivotAsAnchor ? _position.y - _size.height * _pivot.y : _position.y; }

void GObject::setYMin(float value) {
    if (_pivotAsAnchor) {
        setPosition(_position.x, value + _size.height * _pivot.y);
    } else {
        setPosition(_position.x, value);
    }
}

void GObject::setSize(float wv, float hv, bool ignorePivot) {
    if (_rawSize.width == wv && _rawSize.height == hv) return;
    _rawSize.width = wv;
    _rawSize.height = hv;
    if (wv < minSize.width) {
        wv = minSize.width;
    } else if (maxSize.width > 0 && wv > maxSize.width) {
        wv = maxSize.width;
    }
    if (hv < minSize.height) {
        hv = minSize.height;
    } else if (maxSize.height > 0 && hv > maxSize.height) {
        hv = maxSize.height;
    }
    const float dWidth = wv - _size.width;
    const float dHeight = hv - _size.height;
    _size.width = wv;
    _size.height = hv;
    onSizeUpdated();
    noteHitStateChanged();
    if ((_pivot.x == 0 && _pivot.y == 0) || _pivotAsAnchor || ignorePivot) {
        onPositionUpdated();
    } else {
        setPosition(_position.x - _pivot.x * dWidth, _position.y - _pivot.y * dHeight);
    }
    if (_isGroup) static_cast<GGroup*>(this)->resizeChildren(dWidth, dHeight);
    updateGear(2);
    if (_parent != nullptr) {
        _relations.followOwnSize(dWidth, dHeight, _pivotAsAnchor || !ignorePivot);
        _parent->setBoundsChangedFlag();
        if (_group != nullptr) _group->setBoundsChangedFlag(false);
    }
    dispatchEvent(UIEventType::SizeChange);
}

void GObject::setPivot(float xv, float yv, bool asAnchor) {
    if (_pivot.x == xv && _pivot.y == yv && _pivotAsAnchor == asAnchor) return;
    _pivot.x = xv;
    _pivot.y = yv;
    _pivotAsAnchor = asAnchor;
    if (_displayObject != nullptr) _displayObject->setAnchorPoint(cocos2d::Vec2(_pivot.x, 1.0f - _pivot.y));
    onPositionUpdated();
}

void GObject::setScale(float xv, float yv) {
    if (_scale.x == xv && _scale.y == yv) return;
    _scale.x = xv;
    _scale.y = yv;
    onScaleUpdated();
    updateGear(2);
}

float GObject::getSkewX() const { return _displayObject != nullptr ? _displayObject->getRotationSkewX() : 0.0f; }
void GObject::setSkewX(float value) {
    if (_displayObject != nullptr) _displayObject->setRotationSkewX(value);
}
float GObject::getSkewY() const { return _displayObject != nullptr ? _displayObject->getRotationSkewY() : 0.0f; }
void GObject::setSkewY(float value) {
    if (_displayObject != nullptr) _displayObject->setRotationSkewY(value);
}

void GObject::setRotation(float value) {
    if (_rotation == value) return;
    _rotation = value;
    if (_displayObject != nullptr) _displayObject->setRotation(_rotation);
    updateGear(3);
}

void GObject::setAlpha(float value) {
    if (_alpha == value) return;
    _alpha = value;
    onAlphaUpdated();
    updateGear(3);
}

void GObject::setGrayed(bool value) {
    // The own flag may differ while the effective one (through the parent) does not.
    if (_grayed == value && _finalGrayed == value) return;
    _grayed = value;
    onGrayedUpdated();
    updateGear(3);
}

void GObject::setVisible(bool value) {
    if (_visible == value) return;
    _visible = value;
    onVisibleUpdated();
    if (_parent != nullptr) _parent->setBoundsChangedFlag();
    if (_group != nullptr && _group->isExcludeInvisibles()) _group->setBoundsChangedFlag(false);
}

// Both walk the group chain in a loop: a chain through other components is not
// bounded by the nesting limit, which counts the members in the same component.
bool GObject::internalVisible() const {
    for (const GObject* o = this; o != nullptr; o = o->_group)
        if (!o->_internalVisible) return false;
    return true;
}

bool GObject::effectiveShown() const {
    for (const GObject* o = this; o != nullptr; o = o->_group)
        if (!o->_visible) return false;
    return true;
}

namespace {

// True when `obj` is `group` or one of the groups it belongs to: joining would
// make a loop of groups.
bool GroupChainHas(const GGroup* group, const GObject* obj) {
    for (const GObject* g = group; g != nullptr; g = g->getGroup())
        if (g == obj) return true;
    return false;
}

// How many groups the deepest object would sit in once `obj` joins `group`:
// the groups from `group` outward, plus the levels of the members nested in
// `obj` among its siblings (members move, size and show through their own
// component). Counted in loops, each walk stopping past the limit.
int NestingAfterJoin(const GGroup* group, const GObject* obj) {
    int outward = 0;
    for (const GObject* g = group; g != nullptr && outward <= GGroup::kMaxNesting; g = g->getGroup()) ++outward;
    int inward = 0;
    const GComponent* parent = obj->getParent();
    if (outward <= GGroup::kMaxNesting && dynamic_cast<const GGroup*>(obj) != nullptr) {
        for (const GObject* sibling : parent->getChildren()) {
            int levels = 0;
            for (const GObject* g = sibling->getGroup(); g != nullptr && levels <= GGroup::kMaxNesting; g = g->getGroup()) {
                ++levels;
                if (g == obj) {
                    inward = std::max(inward, levels);
                    break;
                }
            }
        }
    }
    return outward + inward;
}

// Whether `obj` may join `group`: no loop of groups and no chain deeper than
// the limit; a refused deep join is logged. Only a group of the object's own
// component is joined: the component clears a member's link when either of
// them leaves it, so no member keeps a group that went away, and the members
// nested in a joining group can be counted.
bool MayJoinGroup(const GGroup* group, const GObject* obj) {
    if (group == nullptr) return true;
    if (GroupChainHas(group, obj)) return false;
    if (!IsLiveComponent(obj->getParent()) || group->getParent() != obj->getParent()) {
        cocos2d::log("GObject: only a group of the object's own component is joined");
        return false;
    }
    if (NestingAfterJoin(group, obj) <= GGroup::kMaxNesting) return true;
    cocos2d::log("GObject: groups nested deeper than %d are not joined", GGroup::kMaxNesting);
    return false;
}

}  // namespace

void GObject::setGroup(GGroup* group) {
    if (_group == group) return;
    if (!MayJoinGroup(group, this)) return;
    if (_group != nullptr) _group->setBoundsChangedFlag(false);
    _group = group;
    if (_group != nullptr) _group->setBoundsChangedFlag(false);
    onVisibleUpdated();
    if (_parent != nullptr) _parent->childStateChanged(this);
}

void GObject::setPixelSnapping(bool value) {
    if (_pixelSnapping == value) return;
    _pixelSnapping = value;
    onPositionUpdated();
}

void GObject::setSortingOrder(int value) {
    if (value < 0) value = 0;
    if (_sortingOrder == value) return;
    const int old = _sortingOrder;
    _sortingOrder = value;
    if (_parent != nullptr) {
        if (!IsLiveComponent(_parent)) return;
        _parent->childSortingOrderChanged(this, old, value);
    }
}

void GObject::prefetchForRelations() const {
    // The dispatch (vtable, listeners), the flags and display object, the
    // geometry and size limits, group, gears, and the relation set.
    __builtin_prefetch(this);
    __builtin_prefetch(&_parent);
    __builtin_prefetch(&_position);
    __builtin_prefetch(&_rawSize);
    __builtin_prefetch(&minSize);
    __builtin_prefetch(&maxSize);
    __builtin_prefetch(&_group);
    __builtin_prefetch(&_gears);
    __builtin_prefetch(&_relations);
}

void GObject::prefetchDisplayForRelations() const {
    if (_displayObject != nullptr) _displayObject->prefetchLines();
}

void GObject::addRelation(GObject* target, RelationKind type, bool usePercent) {
    _relations.add(target, type, usePercent);
}

void GObject::removeRelation(GObject* target, RelationKind type) { _relations.remove(target, type); }

// ---------------------------------------------------------------- display node

void GObject::onPositionUpdated() { placeDisplayObject(); }

const cocos2d::Node* GObject::bottomLeftBase() const {
    if (cocos2d::Node* parentNode = _displayObject->getParent()) return parentNode;
    if (_parent != nullptr) return _parent->displayObject();
    return nullptr;
}

void GObject::onSizeUpdated() {
    if (_displayObject == nullptr) return;
    if (_sizeImplType == 0 || sourceSize.width == 0 || sourceSize.height == 0) {
        _displayObject->setContentSize(_size);
    } else {
        _displayObject->setScale(_scale.x * _size.width / sourceSize.width,
                                 _scale.y * _size.height / sourceSize.height);
    }
}

void GObject::onScaleUpdated() {
    if (_displayObject == nullptr) return;
    if (_sizeImplType == 0 || sourceSize.width == 0 || sourceSize.height == 0) {
        _displayObject->setScale(_scale.x, _scale.y);
    } else {
        _displayObject->setScale(_scale.x * _size.width / sourceSize.width,
                                 _scale.y * _size.height / sourceSize.height);
    }
}

void GObject::onGrayedUpdated() { _finalGrayed = _grayed || (_parent != nullptr && _parent->_finalGrayed); }

void GObject::onAlphaUpdated() {
    if (_displayObject == nullptr) return;
    // Package data and scripts may give any number: the node's opacity is 0 to 255.
    const float alpha = _alpha > 0.0f ? std::min(_alpha, 1.0f) : 0.0f;
    _displayObject->setOpacity(static_cast<uint8_t>(alpha * 255.0f));
}

void GObject::onVisibleUpdated() {
    if (_displayObject != nullptr) _displayObject->setVisible(effectiveShown());
}

void GObject::onEnter() {
    dispatchEvent(UIEventType::Enter);
    sendLuaEvent("onEnter");
}

void GObject::onExit() {
    dispatchEvent(UIEventType::Exit);
    sendLuaEvent("onExit");
}

// ---------------------------------------------------------------- tree

GObject* GObject::findParent() const {
    if (_parent != nullptr) return _parent;
    cocos2d::Node* node = _displayObject != nullptr ? _displayObject->getParent() : nullptr;
    for (; node != nullptr; node = node->getParent()) {
        if (auto* container = dynamic_cast<FUIContainer*>(node)) {
            if (container->gOwner != nullptr) return container->gOwner;
        }
    }
    return nullptr;
}

bool GObject::onStage() const { return _displayObject != nullptr && _displayObject->isRunning(); }

void GObject::removeFromParent() {
    if (_parent == nullptr) return;
    try {
        _parent->removeChild(this);
    } catch (const std::exception&) {
        // Never escapes: callers remove objects from destructors and callbacks.
    }
}

std::string GObject::getResourceURL() const {
    if (_packageItem == nullptr || _packageItem->owner == nullptr) return std::string();
    return UIPackage::URL_PREFIX + _packageItem->owner->getId() + _packageItem->id;
}

GObject* GObject::hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* /*camera*/) {
    if (_touchDisabled || !_touchable || _displayObject == nullptr || !_displayObject->isVisible() ||
        _displayObject->getParent() == nullptr) {
        return nullptr;
    }
    const cocos2d::Vec2 pt = _displayObject->convertToNodeSpace(worldPoint);
    if (cocos2d::Rect(0.0f, 0.0f, _size.width, _size.height).containsPoint(pt)) return this;
    return nullptr;
}

// ---------------------------------------------------------------- gears

GearBase* GObject::getGear(int index) {
    if (index < 0 || index >= GEAR_SLOTS) return nullptr;
    GearBase*& slot = _gears[static_cast<size_t>(index)];
    if (slot == nullptr) slot = GearBase::create(this, index);
    return slot;
}

void GObject::updateGearFromRelations(int index, float dx, float dy) {
    if (GearBase* gear = getGearAt(index)) gear->updateFromRelations(dx, dy);
}

uint32_t GObject::addDisplayLock() {
    auto* gear = dynamic_cast<GearDisplay*>(getGearAt(0));
    if (gear == nullptr || gear->getController() == nullptr) return 0;
    const uint32_t token = gear->lockDisplay();
    evaluateDisplayGears();
    return token;
}

void GObject::releaseDisplayLock(uint32_t token) {
    auto* gear = dynamic_cast<GearDisplay*>(getGearAt(0));
    if (gear == nullptr || gear->getController() == nullptr) return;
    gear->unlockDisplay(token);
    evaluateDisplayGears();
}

void GObject::evaluateDisplayGears() {
    if (_handlingController) return;
    applyDisplayGears();
}

void GObject::applyDisplayGears() {
    auto* gear = dynamic_cast<GearDisplay*>(getGearAt(0));
    bool connected = gear == nullptr || gear->connected();
    if (auto* gear2 = dynamic_cast<GearDisplay2*>(getGearAt(8))) connected = gear2->evaluate(connected);
    if (connected == _internalVisible) return;
    _internalVisible = connected;
    if (_parent != nullptr) _parent->childStateChanged(this);
    if (_group != nullptr && _group->isExcludeInvisibles()) _group->setBoundsChangedFlag(false);
}

GearBase* GObject::getGearAt(int index) const {
    if (index < 0 || index >= GEAR_SLOTS) return nullptr;
    return _gears[static_cast<size_t>(index)];
}

bool GObject::checkGearController(int index, GController* controller) const {
    GearBase* gear = getGearAt(index);
    return gear != nullptr && gear->controller == controller;
}

void GObject::setGear(int index, GearBase* gear) {
    if (index < 0 || index >= GEAR_SLOTS) {
        delete gear;
        return;
    }
    GearBase*& slot = _gears[static_cast<size_t>(index)];
    if (slot == gear) return;
    delete slot;
    slot = gear;
}

void GObject::onControllerUpdated(GController* controller) {
    _handlingController = true;
    for (GearBase* gear : _gears) {
        if (gear != nullptr && gear->controller == controller) gear->apply();
    }
    _handlingController = false;
    applyDisplayGears();
}

void GObject::updateGear(int index) {
    if (_underConstruct || _gearLocked) return;
    GearBase* gear = getGearAt(index);
    if (gear != nullptr && gear->getController() != nullptr) gear->captureCurrent();
}

// ---------------------------------------------------------------- overridables

const std::string& GObject::getText() const { return kEmptyString; }
void GObject::setText(const std::string&) {}
void GObject::setTextColor(int, int, int, int) {}
const std::string& GObject::getIcon() const { return kEmptyString; }
void GObject::setIcon(const std::string&) {}
cocos2d::SpriteFrame* GObject::getSpriteFrameIcon() const { return nullptr; }
void GObject::setSpriteFrameIcon(cocos2d::SpriteFrame*) {}

cocos2d::Value GObject::getProp(ObjectPropertyId propId) {
    switch (propId) {
        case ObjectPropertyId::TEXT: return cocos2d::Value(getText());
        case ObjectPropertyId::ICON: return cocos2d::Value(getIcon());
        default: return cocos2d::Value::Null;
    }
}

void GObject::setProp(ObjectPropertyId propId, const cocos2d::Value& value) {
    switch (propId) {
        case ObjectPropertyId::TEXT: setText(value.asString()); break;
        case ObjectPropertyId::ICON: setIcon(value.asString()); break;
        default: break;
    }
}

void GObject::constructFromResource() {}

// ---------------------------------------------------------------- package data

void GObject::loadSetup(ByteBuffer* buffer, int entryStart) {
    buffer->seek(entryStart, 0);
    buffer->skip(5);
    id = buffer->readStrRef();
    name = buffer->readStrRef();
    const float fx = static_cast<float>(buffer->readInt32());
    const float fy = static_cast<float>(buffer->readInt32());
    setPosition(fx, fy);
    if (buffer->readFlag()) {
        initSize.width = static_cast<float>(buffer->readInt32());
        initSize.height = static_cast<float>(buffer->readInt32());
        setSize(initSize.width, initSize.height, true);
    }
    if (buffer->readFlag()) {
        minSize.width = static_cast<float>(buffer->readInt32());
        maxSize.width = static_cast<float>(buffer->readInt32());
        minSize.height = static_cast<float>(buffer->readInt32());
        maxSize.height = static_cast<float>(buffer->readInt32());
    }
    if (buffer->readFlag()) {
        const float sx = buffer->readFloat32();
        const float sy = buffer->readFloat32();
        setScale(sx, sy);
    }
    if (buffer->readFlag()) {
        setSkewX(buffer->readFloat32());
        setSkewY(buffer->readFloat32());
    }
    if (buffer->readFlag()) {
        const float px = buffer->readFloat32();
        const float py = buffer->readFloat32();
        setPivot(px, py, buffer->readFlag());
    }
    const float alpha = buffer->readFloat32();
    if (alpha != 1) setAlpha(alpha);
    const float rotation = buffer->readFloat32();
    if (rotation != 0) setRotation(rotation);
    if (!buffer->readFlag()) setVisible(false);
    if (!buffer->readFlag()) setTouchable(false);
    if (buffer->readFlag()) setGrayed(true);
    buffer->skip(2);  // blend mode, filter
    const std::string& data = buffer->readStrRef();
    if (!data.empty()) _customData = cocos2d::Value(data);
    const std::string& functionName = buffer->readStrRef();
    if (!functionName.empty()) _functionName = functionName;
    const std::string& customLua = buffer->readStrRef();
    if (!customLua.empty()) _customLua = customLua;
}

void GObject::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    buffer->seek(entryStart, 1);
    const std::string& tips = buffer->readStrRef();
    if (!tips.empty()) setTooltips(tips);
    const int groupIndex = buffer->readInt16();
    if (groupIndex >= 0) {
        GGroup* group = nullptr;
        if (IsLiveComponent(_parent)) group = dynamic_cast<GGroup*>(_parent->getChildAt(groupIndex));
        // Damaged data may name the object itself, a group inside it or a chain
        // of groups deeper than the limit.
        if (MayJoinGroup(group, this)) _group = group;
    }
    if (!buffer->seek(entryStart, 2)) return;
    const int count = buffer->readInt16();
    // A damaged gear block may over-read; its length still leads to the next.
    for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
        const int length = buffer->readUint16();
        const int next = buffer->getReadPos() + length;
        if (next > buffer->getLength()) break;
        if (GearBase* gear = getGear(buffer->readUint8())) gear->setup(buffer);
        buffer->setReadPos(next);
    }
}

// ---------------------------------------------------------------- process-wide

uint64_t GObject::getNextUid() { return s_nextUid; }

size_t GObject::getRegistrySize() { return UIObjectRegistry().size(); }

// ---------------------------------------------------------------- WeakPtr

WeakPtr::WeakPtr(GObject* obj) { take(obj); }

WeakPtr::WeakPtr(const WeakPtr& other) { take(other.ptr()); }

WeakPtr::WeakPtr(WeakPtr&& other) noexcept : _id(other._id) { other._id = 0; }

WeakPtr::~WeakPtr() { release(); }

WeakPtr& WeakPtr::operator=(GObject* obj) {
    // The same live object again (the pointer's target on every move): no
    // registry round trip.
    if (obj != nullptr && obj->_uid == _id) return *this;
    release();
    take(obj);
    return *this;
}

WeakPtr& WeakPtr::operator=(const WeakPtr& other) {
    if (this == &other) return *this;
    GObject* obj = other.ptr();
    release();
    take(obj);
    return *this;
}

WeakPtr& WeakPtr::operator=(WeakPtr&& other) noexcept {
    if (this == &other) return *this;
    release();
    _id = other._id;
    other._id = 0;
    return *this;
}

void WeakPtr::take(GObject* obj) {
    if (obj == nullptr) {
        _id = 0;
        return;
    }
    if (obj->_weakPtrRef == 0) UIObjectRegistry()[obj->_uid] = obj;
    ++obj->_weakPtrRef;
    _id = obj->_uid;
}

GObject* WeakPtr::ptr() const {
    if (_id == 0) return nullptr;
    if (_id == g_lastResolved.id && g_lastResolved.erasures == g_registryErasures) return g_lastResolved.object;
    auto& registry = UIObjectRegistry();
    if (registry.empty()) return nullptr;
    auto it = registry.find(_id);
    if (it == registry.end()) return nullptr;
    g_lastResolved = {_id, it->second, g_registryErasures};
    return it->second;
}

bool WeakPtr::onStage() const {
    GObject* obj = ptr();
    return obj != nullptr && obj->onStage();
}

bool WeakPtr::operator==(const GObject* obj) const {
    GObject* mine = ptr();
    if (mine != nullptr) return mine == obj;
    return obj == nullptr;
}

void WeakPtr::release() {
    if (_id == 0) return;
    auto& registry = UIObjectRegistry();
    auto it = registry.find(_id);
    if (it != registry.end()) {
        GObject* obj = it->second;
        if (obj->_weakPtrRef > 0) --obj->_weakPtrRef;
        if (obj->_weakPtrRef == 0) EraseFromRegistry(it);
    }
    _id = 0;
}

// ---------------------------------------------------------------- PartLink

void PartLinkBase::link(GObject* part) {
    _part = part;
    const GComponent* parent = part != nullptr ? part->getParent() : nullptr;
    _parentUid = parent != nullptr ? parent->getUid() : 0;
}

GObject* PartLinkBase::resolve() const {
    GObject* part = _part.ptr();
    if (part == nullptr) return nullptr;
    const GComponent* parent = part->getParent();
    return parent != nullptr && parent->getUid() == _parentUid ? part : nullptr;
}

}  // namespace fairygui
