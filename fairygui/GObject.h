// The base of every UI element: one engine display node, geometry in the
// toolkit's top-down coordinates, visibility, sorting order and the place in
// the parent component. Every object has a 64-bit uid that WeakPtr resolves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/CCGeometry.h"
#include "engine/CCNode.h"
#include "engine/CCValue.h"
#include "engine/CCLocal.h"
#include "fairygui/LuaBridge.h"
#include "fairygui/Relations.h"
#include "fairygui/UIEventDispatcher.h"
#include "fairygui/WeakPtr.h"

namespace cocos2d {
class Camera;
class SpriteFrame;
}  // namespace cocos2d

namespace fairygui {

class ByteBuffer;
class PackageItem;
class GComponent;
class GController;
class GGroup;
class GearBase;
class InputProcessor;
class GRoot;
class GTreeNode;

// Property ids of getProp / setProp.
enum class ObjectPropertyId : int32_t {
    TEXT = 0,
    ICON = 1,
    COLOR = 2,
    OUTLINE_COLOR = 3,
    PLAYING = 4,
    FRAME = 5,
    DELTA_TIME = 6,
    TIME_SCALE = 7,
    FONT_SIZE = 8,
    SELECTED = 9,
};

class GObject : public UIEventDispatcher {
public:
    static constexpr int GEAR_SLOTS = 10;

    static GObject* create();

    GObject();
    ~GObject() override;

    // Creates the display node (handleInit) and binds it; false without one.
    bool init();

    // ----- identity -----
    const std::string& getId() const { return id; }
    uint64_t getUid() const { return _uid; }
    std::string id;
    std::string name;
    cocos2d::Size sourceSize;
    cocos2d::Size initSize;
    cocos2d::Size minSize;
    cocos2d::Size maxSize;

    // ----- geometry (top-down: y grows downwards) -----
    float getX() const { return _position.x; }
    void setX(float value) { setPosition(value, _position.y); }
    float getY() const { return _position.y; }
    void setY(float value) { setPosition(_position.x, value); }
    const cocos2d::Vec2& getPosition() const { return _position; }
    void setPosition(float xv, float yv);
    // setPosition, inline for passes that move many objects (GObjectMove.h).
    inline void moveTo(float xv, float yv);
    float getXMin() const;
    void setXMin(float value);
    float getYMin() const;
    void setYMin(float value);

    float getWidth() const { return _size.width; }
    void setWidth(float value) { setSize(value, _rawSize.height); }
    float getHeight() const { return _size.height; }
    void setHeight(float value) { setSize(_rawSize.width, value); }
    const cocos2d::Size& getSize() const { return _size; }
    const cocos2d::Size& getRawSize() const { return _rawSize; }
    void setSize(float wv, float hv, bool ignorePivot = false);

    const cocos2d::Vec2& getPivot() const { return _pivot; }
    void setPivot(float xv, float yv, bool asAnchor = false);
    bool isPivotAsAnchor() const { return _pivotAsAnchor; }

    float getScaleX() const { return _scale.x; }
    void setScaleX(float value) { setScale(value, _scale.y); }
    float getScaleY() const { return _scale.y; }
    void setScaleY(float value) { setScale(_scale.x, value); }
    const cocos2d::Vec2& getScale() const { return _scale; }
    void setScale(float xv, float yv);

    float getSkewX() const;
    void setSkewX(float value);
    float getSkewY() const;
    void setSkewY(float value);

    float getRotation() const { return _rotation; }
    void setRotation(float value);

    float getAlpha() const { return _alpha; }
    void setAlpha(float value);

    bool isGrayed() const { return _grayed; }
    bool isEffectiveGrayed() const { return _finalGrayed; }
    void setGrayed(bool value);

    bool isVisible() const { return _visible; }
    void setVisible(bool value);

    bool isTouchable() const { return _touchable; }
    void setTouchable(bool value) {
        _touchable = value;
        noteHitStateChanged();
    }

    bool isPixelSnapping() const { return _pixelSnapping; }
    void setPixelSnapping(bool value);

    int getSortingOrder() const { return _sortingOrder; }
    void setSortingOrder(int value);

    const std::string& getTooltips() const { return _tooltips; }
    const cocos2d::Value& getCustomData() const { return _customData; }
    void setCustomData(const cocos2d::Value& value) { _customData = value; }

    bool isDraggable() const { return _draggable; }

    // ----- relations -----
    Relations* relations() { return &_relations; }
    // Asks for this object's lines that following a relation reads and
    // writes (addresses only: nothing is read).
    void prefetchForRelations() const;
    // The same for its display node's lines; reads the node pointer, so ask
    // once this object's lines are on their way.
    void prefetchDisplayForRelations() const;
    void addRelation(GObject* target, RelationKind type, bool usePercent = false);
    void removeRelation(GObject* target, RelationKind type);

    // ----- tree -----
    GComponent* getParent() const { return _parent; }
    // The tree node whose row this object is, while it is a tree cell.
    GTreeNode* treeNode() const { return _treeNode; }
    void setTreeNode(GTreeNode* node) { _treeNode = node; }
    // The parent; without one, the owner of the nearest display ancestor that
    // is a component's container; else null.
    GObject* findParent() const;
    cocos2d::Node* displayObject() const { return _displayObject; }
    bool onStage() const;
    void removeFromParent();
    // Visible as far as the display gears say, here and in every enclosing group.
    bool internalVisible() const;
    bool effectiveVisible() const { return internalVisible(); }
    // Shown by its own flag, here and in every enclosing group.
    bool effectiveShown() const;

    // ----- group -----
    GGroup* getGroup() const { return _group; }
    void setGroup(GGroup* group);
    // Share of the group's main-axis size (group layouts).
    float sizePercentInGroup = 0;

    // Resource URL of the package item: empty for objects built by code.
    std::string getResourceURL() const;

    // ----- gears -----
    // The gear in a slot, created by the gear factory on first access; null
    // for a slot outside 0..9.
    GearBase* getGear(int index);
    GearBase* getGearAt(int index) const;
    // A relation moved (gear 1) or resized (gear 2) the object: the gear
    // shifts its stored values.
    void updateGearFromRelations(int index, float dx, float dy);
    // Keeps the object shown while a tween runs even if its display gear's
    // page hides it; 0 without a bound display gear.
    uint32_t addDisplayLock();
    void releaseDisplayLock(uint32_t token);
    // Visibility by the display gears (slot 0, combined with slot 8).
    void evaluateDisplayGears();
    // True when the slot holds a gear driven by that controller.
    bool checkGearController(int index, GController* controller) const;
    // Takes ownership of a gear for a slot (replacing and freeing an old one).
    void setGear(int index, GearBase* gear);
    bool isUnderConstruct() const { return _underConstruct; }
    void setUnderConstruct(bool value) { _underConstruct = value; }
    bool isGearLocked() const { return _gearLocked; }
    void setGearLocked(bool value) { _gearLocked = value; }

    // ----- overridable behaviour -----
    virtual const std::string& getText() const;
    virtual void setText(const std::string& text);
    virtual void setTextColor(int a, int r, int g, int b);
    virtual const std::string& getIcon() const;
    virtual void setIcon(const std::string& text);
    virtual cocos2d::SpriteFrame* getSpriteFrameIcon() const;
    virtual void setSpriteFrameIcon(cocos2d::SpriteFrame* frame);
    virtual cocos2d::Value getProp(ObjectPropertyId propId);
    virtual void setProp(ObjectPropertyId propId, const cocos2d::Value& value);
    virtual void constructFromResource();
    // worldPoint: engine (y up) coordinates.
    virtual GObject* hitTest(const cocos2d::Vec2& worldPoint, const cocos2d::Camera* camera);
    // True for every class that overrides hitTest: the parent's hit test then
    // asks it, where it answers for a plain object from what it kept.
    virtual bool hasOwnHitTest() const { return false; }
    // Every gear driven by the controller applies its value for the selected page.
    virtual void onControllerUpdated(GController* controller);
    bool isHandlingController() const { return _handlingController; }

    // ----- package data -----
    // The item the object was made from, or null. Held: the object may
    // outlive the item's package (the item then names no package).
    PackageItem* getPackageItem() const { return _packageItem; }
    void setPackageItem(PackageItem* item);
    // The object's first block of its entry in the parent's component data.
    virtual void loadSetup(ByteBuffer* buffer, int entryStart);
    // Tooltips, group and gears (after every sibling exists).
    virtual void loadLateSetup(ByteBuffer* buffer, int entryStart);
    // Script strings of the package data: the block's function name and custom Lua.
    const std::string& getFunctionName() const { return _functionName; }
    void setFunctionName(const std::string& value) { _functionName = value; }
    const std::string& getCustomLua() const { return _customLua; }

    // ----- root, global coordinates, dragging, tooltips -----
    // The GRoot at the top of the parent chain, else the root instance.
    GRoot* getRoot() const;
    // Global = the root's coordinates (y down).
    cocos2d::Vec2 localToGlobal(const cocos2d::Vec2& pt) const;
    cocos2d::Rect localToGlobal(const cocos2d::Rect& rect) const;
    cocos2d::Vec2 globalToLocal(const cocos2d::Vec2& pt) const;
    cocos2d::Rect globalToLocal(const cocos2d::Rect& rect) const;
    cocos2d::Rect transformRect(const cocos2d::Rect& rect, GObject* targetSpace) const;
    // Centred in the parent (the root without one); restraint keeps it centred.
    void center(bool restraint = false);
    void makeFullScreen();
    void setDraggable(bool value);
    // Global rectangle the dragged object stays inside; null clears.
    const cocos2d::Rect* getDragBounds() const { return _dragBounds; }
    void setDragBounds(const cocos2d::Rect& value);
    void startDrag(int touchId = -1);
    void stopDrag();
    void setTooltips(const std::string& value);

    // ----- script bridge -----
    // Set only while empty: the first key stays.
    void setLuaEventName(const std::string& key);
    const std::string& getLuaEventName() const { return _luaEventName; }
    void addLuaCustomEventName(const std::string& eventName, const std::string& key);
    std::string getDispatchCustomEventHandle(const std::string& eventName) const;
    // Whether a custom script event of that name is registered (no log line).
    bool hasLuaCustomEventName(const std::string& eventName) const {
        return _luaCustomEvents.find(eventName) != _luaCustomEvents.end();
    }
    void privateSetCustomEventReturnVal(const std::string& json) { _customEventReturnVal = json; }
    local getCustomEventReturnVal() const;
    // Names per bridged event type; false for an empty name or another type.
    bool setEventListenerCallName(int eventType, const std::string& name, bool lambda = false);
    const std::string& getEventListenerCallName(int eventType) const;
    bool removeEventListenerCallName(int eventType);
    bool isLambdaEventListener(int eventType) const;
    // Every listener a script asked for (named callbacks, block events) goes,
    // with the callback names; the toolkit's own listeners and other code's stay.
    void removeScriptListeners();
    bool setEventListenerCallGuid(const std::string& guid);
    const std::string& getEventListenerCallGuid() const { return _eventListenerCallGuid; }
    void RegisterBlock();
    void UnRegisterBlock();
    bool isRegisteredToBlock() const { return _registeredToBlock; }
    static void setCallBackRegisterToBlock(const BlockRegisterHook& registerHook,
                                           const BlockUnregisterHook& unregisterHook);
    static void setBlockLuaErrorHook(const BlockLuaErrorHook& hook);
    // A listener that calls the global script function with the block name and this object.
    void RegisterBlockEvent(const std::string& blockName, int eventType, const std::string& luaFunctionName);
    void setTag(int value) { _tag = value; }
    int getTag() const { return _tag; }
    void setTagString(const std::string& value) { _tagString = value; }
    const std::string& getTagString() const { return _tagString; }
    void setIsLuaNew() { _isLuaNew = true; }
    bool isLuaNew() const { return _isLuaNew; }
    void setCustomLua(const std::string& value) { _customLua = value; }
    // The object's whole address as a 64-bit number (an identity key for scripts).
    int64_t getAddressNumber() const;
    // Colour text through the toolkit's colour conversion, then setTextColor.
    void setTextColorHex(const std::string& text);
    // Sends nothing; the value is dropped and an empty value comes back.
    local DispatchUiLuaEvent(const std::string& eventName, local value);
    // The bridged event types, in slot order.
    static const std::array<int, 17>& bridgedEventTypes();

    // ----- process-wide -----
    static uint64_t getNextUid();
    // Objects registered because a WeakPtr names them.
    static size_t getRegistrySize();
    static GObject* getDraggingObject() { return s_draggingObject; }

protected:
    virtual void handleInit();
    virtual void onSizeUpdated();
    virtual void onScaleUpdated();
    virtual void onGrayedUpdated();
    virtual void onPositionUpdated();
    virtual void onAlphaUpdated();
    virtual void onVisibleUpdated();
    virtual void onEnter();
    virtual void onExit();
    // Sends the name under the Lua event key (when there is one).
    void sendLuaEvent(const char* name);
    // The size or a touch flag changed: the parent's kept hit-test data is stale.
    void noteHitStateChanged() {
        if (_displayObject != nullptr) _displayObject->childStateNoted();
    }

    // What GObject::onPositionUpdated does: the display node placed for the
    // position (inline in GObjectMove.h).
    inline void placeDisplayObject();
    // The same for a position given (the object's own, just stored); the
    // display node is there.
    inline void placeDisplayObjectAt(float x, float y);
    // Gear rule: the gear in the slot stores the new value when the object is
    // neither being built nor driven by a gear and the gear has a controller.
    void updateGear(int index);
    // evaluateDisplayGears without the handling-controller test.
    void applyDisplayGears();

    // Everything a move reads and writes (setPosition, onPositionUpdated,
    // the gear test) fills one cache line from here, up to _gears[1]: a tween
    // pass moves many objects per frame, and with the object's first line
    // (its vtable and reference count) a move costs two lines.
    alignas(64) bool _underConstruct = false;
    bool _gearLocked = false;
    bool _alignToBL = false;
    bool _pivotAsAnchor = false;
    // _touchDisabled, _touchable and _size decide a hit: a change of any of
    // them calls noteHitStateChanged.
    bool _touchDisabled = false;

private:
    // Set by GGroup: a move carries the group's members along (no type test per move).
    bool _isGroup = false;
    bool _pixelSnapping = false;
    // Set once the node is bound when the object's class keeps the base
    // onPositionUpdated and the node's class the engine node's own position
    // setter: a move places the node inline and calls that setter directly
    // (no virtual calls; the node's first line is not read).
    bool _plainMove = false;

protected:
    cocos2d::Vec2 _position;
    cocos2d::Size _size;
    cocos2d::Vec2 _pivot;
    GComponent* _parent = nullptr;
    cocos2d::Node* _displayObject = nullptr;

private:
    std::array<GearBase*, GEAR_SLOTS> _gears{};
    GGroup* _group = nullptr;

protected:
    PackageItem* _packageItem = nullptr;
    int _sizeImplType = 0;
    cocos2d::Size _rawSize;
    cocos2d::Vec2 _scale{1.0f, 1.0f};
    float _alpha = 1.0f;
    float _rotation = 0.0f;
    bool _visible = true;
    bool _touchable = true;
    bool _grayed = false;
    bool _finalGrayed = false;

private:
    friend class GComponent;
    friend class GGroup;
    friend class ScrollPane;
    friend class WeakPtr;

    bool _internalVisible = true;
    bool _handlingController = false;
    GTreeNode* _treeNode = nullptr;
    bool _draggable = false;
    int _sortingOrder = 0;
    std::string _tooltips;
    cocos2d::Value _customData;
    cocos2d::Vec2 _dragTouchStartPos;
    cocos2d::Rect* _dragBounds = nullptr;
    bool _dragTesting = false;
    uint64_t _uid = 0;
    uint32_t _weakPtrRef = 0;
    std::string _functionName;
    std::string _customLua;
    Relations _relations{this};

    // For _plainMove: whether T keeps GObject's onPositionUpdated, and
    // whether this object is exactly one of the classes T... (GObject.cpp).
    template <class C>
    static C* PlacementOwner(void (C::*)());
    template <class T>
    static constexpr bool keepsBasePlacement();
    template <class... T>
    bool isExactlyPlainlyPlaced() const;

    // A move's steps after the placement: the dragged object's rectangle,
    // a group's members, the position gear, the parent's bounds and the event.
    void afterMove(float dx, float dy);
    // The node whose height a bottom-left aligned object adds to its node's
    // y: the node's parent, else the parent object's node (or none).
    const cocos2d::Node* bottomLeftBase() const;

    // dragging
    void initDrag();
    void dragBegin(int touchId);
    void dragEnd();
    void onTouchBegin(EventContext* context);
    void onTouchMove(EventContext* context);
    void onTouchEnd(EventContext* context);
    void onRollOver(EventContext* context);
    void onRollOut(EventContext* context);
    // script bridge: destruction steps
    void releaseLuaBridge();

    std::string _luaEventName;
    int32_t _tag = 0;
    std::string _tagString;
    bool _isLuaNew = false;
    std::unordered_map<std::string, std::string> _luaCustomEvents;
    std::array<std::string, 17> _eventListenerCallNames;
    std::string _eventListenerCallGuid;
    std::unordered_map<int32_t, std::string> _lambdaKeys;
    std::string _customEventReturnVal;
    bool _registeredToBlock = false;

    static uint64_t s_nextUid;
    static GObject* s_draggingObject;
    static cocos2d::Vec2 s_globalDragStart;
    static cocos2d::Rect s_globalRect;
    static bool s_updateInDragging;
};

// Whether a toolkit object lives at that address; the pointer is only looked up,
// never used. One hash look-up, whatever the number of objects.
bool FindLiveObject(const GObject* object);

}  // namespace fairygui
