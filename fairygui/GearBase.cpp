/*
 * Loads per-page property values from package data, writes the selected page's value into the
 * owner, and records the owner's present state back into the page storage. setup binds the
 * controller, lets init take the owner's current state as the fallback, then fills the storage;
 * init has to come first because it clears that storage. Position, size, look and colour can
 * tween: they share GearTweenSettings, finish a running tween before starting another, and end in
 * onTweenComplete. Property writes sit inside a GearLockScope. The two display gears write no
 * property and just keep a visibility count that others query.
 */
#include "fairygui/GearBase.h"

#include "engine/CCLog.h"
#include "engine/CCValue.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GController.h"
#include "fairygui/GObject.h"
#include "fairygui/GTween.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {

// Sets the owner's properties without recording them back into gears.
class GearLockScope {
public:
    // The destructor passes false rather than the earlier state, so scopes on one owner must not
    // be nested: the inner one would end the lock while the outer is still writing.
    explicit GearLockScope(GObject* owner) : _owner(owner) { _owner->setGearLocked(true); }
    ~GearLockScope() { _owner->setGearLocked(false); }
    GearLockScope(const GearLockScope&) = delete;
    GearLockScope& operator=(const GearLockScope&) = delete;

private:
    GObject* _owner;
};

// Packs the channels as 0xRRGGBB and drops alpha, so two colours that differ in alpha alone
// compare equal: (255, 128, 0, any alpha) gives 0xFF8000.
uint32_t rgbOf(const cocos2d::Color4B& c) {
    return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
}

// The inverse of rgbOf with alpha fixed at 255: 0xFF8000 becomes (255, 128, 0, 255).
cocos2d::Color4B colorOf(uint32_t rgb) {
    return {static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
            static_cast<uint8_t>(rgb & 0xFF), 255};
}

// A null property reads as 0 (black). The mask removes the top eight bits, so the result can be
// compared directly with the stored 0xRRGGBB values.
uint32_t propColor(GObject* owner, ObjectPropertyId id) {
    const cocos2d::Value v = owner->getProp(id);
    return v.isNull() ? 0u : (v.asUnsignedInt() & 0xFFFFFFu);
}

// Returns a reference into the map or to the fallback itself, so the fallback must outlive the
// result (callers pass the member defaultValue, never a temporary). Callers that go on to run
// setters or callbacks copy the value first, since a change of the storage could invalidate it.
template <typename Map, typename V>
const V& pageValue(const Map& storage, const std::string& pageId, const V& fallback) {
    auto it = storage.find(pageId);
    return it != storage.end() ? it->second : fallback;
}

}  // namespace

// ---------------------------------------------------------------- base

GearBase* GearBase::create(GObject* owner, int index) {
    // The slot number fixes the gear kind, and the checkGearController calls below use the same
    // numbers: 0 for display, 1 for position. The caller receives an object allocated with new.
    switch (index) {
        case 0: return new GearDisplay(owner);
        case 1: return new GearXY(owner);
        case 2: return new GearSize(owner);
        case 3: return new GearLook(owner);
        case 4: return new GearColor(owner);
        case 5: return new GearAnimation(owner);
        case 6: return new GearText(owner);
        case 7: return new GearIcon(owner);
        case 8: return new GearDisplay2(owner);
        case 9: return new GearFontSize(owner);
        default: return nullptr;
    }
}

GearBase::GearBase(GObject* ownerObject) : owner(ownerObject) {}

// The tween goes first: its callbacks capture this gear, and killTween still needs the settings
// that are deleted next.
GearBase::~GearBase() {
    killTween();
    delete tweenConfig;
    tweenConfig = nullptr;
}

// The search by target works because the tweening gears pass themselves to setTargetObject when
// they start a tween.
void GearBase::killTween() {
    if (tweenConfig != nullptr && tweenConfig->tweener != nullptr) {
        // Found through the running list: after a reset of the tween engine the
        // remembered pointer may name a recycled or freed tweener.
        TweenFactory::kill(this, TweenProperty::None, false);
        tweenConfig->tweener = nullptr;
    }
}

// The defaults do nothing, so a gear overrides just what applies to it: display gears have no
// value to capture, and position and size alone react to shifts from relations.
void GearBase::updateFromRelations(float, float) {}
void GearBase::apply() {}
void GearBase::captureCurrent() {}
void GearBase::storePageValue(const std::string&, ByteBuffer*) {}
void GearBase::init() {}

// Fresh settings start with tween on and a duration of 0.3, so creating them is enough to make
// later page changes animate. The gear owns them until its destructor.
GearTweenSettings* GearBase::ensureTweenConfig() {
    if (tweenConfig == nullptr) tweenConfig = new GearTweenSettings();
    return tweenConfig;
}

// A true result also guarantees that tweenConfig is not null; the apply methods use it without a
// further check after this test.
bool GearBase::shouldTween() const {
    return tweenConfig != nullptr && tweenConfig->tween && UIPackage::constructingDepth == 0;
}

// setup never stores a record under the empty id, so a gear without a controller normally falls
// back to defaultValue in apply.
std::string GearBase::selectedPageId() const {
    GController* c = controller.ptr();
    return c != nullptr ? c->getSelectedPageId() : std::string();
}

// Runs when a tween ends by itself and also inside apply, when kill(true) finishes an old tween to
// make room for a new one.
void GearBase::onTweenComplete() {
    if (tweenConfig == nullptr) return;
    // Token 0 means that no display lock is held; clearing it after the release keeps the same
    // lock from being released twice.
    if (tweenConfig->lockToken != 0) {
        owner->releaseDisplayLock(tweenConfig->lockToken);
        tweenConfig->lockToken = 0;
    }
    // Cleared before the event goes out, so a listener that causes another apply finds no running
    // tween and can start a fresh one.
    tweenConfig->tweener = nullptr;
    owner->dispatchEvent(UIEventType::GearStopped);
}

// The fields are read in sequence, so the order of reads here is the layout of the block. The
// owner must already have its parent, because the controller is looked up by index in it.
void GearBase::setup(ByteBuffer* buffer) {
    const int controllerIndex = buffer->readInt16();
    GComponent* parent = owner->getParent();
    // Unbinds first, so a parent that is not a live component leaves the gear without a controller
    // rather than with an earlier one.
    controller = nullptr;
    if (IsLiveComponent(parent)) controller = parent->getControllerAt(controllerIndex);
    // Must come after the owner's own properties are set and before any page is stored: it
    // captures the fallback and empties the storage.
    init();

    // Counts pages for both forms below, and is handed to readExtra, whose position data repeats
    // the loop with the same count.
    const int n = buffer->readInt16();
    if (isDisplayGear()) {
        std::vector<std::string> list;
        if (n > 0) buffer->readStrRefList(list, n);
        // The two display classes are unrelated, so at most one of the casts succeeds and the list
        // is moved once.
        if (auto* d = dynamic_cast<GearDisplay*>(this)) d->pages = std::move(list);
        if (auto* d2 = dynamic_cast<GearDisplay2*>(this)) d2->pages = std::move(list);
    } else {
        // A failed buffer ends the loop early, so a damaged count does not keep storing records.
        for (int i = 0; i < n && !buffer->failed(); ++i) {
            const std::string pageId = buffer->readStrRef();
            if (pageId.empty()) continue;  // carries no record
            storePageValue(pageId, buffer);
        }
        // The empty id tells storePageValue to fill defaultValue. Without this record the fallback
        // stays what init read from the owner.
        if (buffer->readFlag()) storePageValue(std::string(), buffer);
    }

    // Without this flag no settings are created here, and page changes take effect at once.
    if (buffer->readFlag()) {
        GearTweenSettings* config = ensureTweenConfig();
        config->tween = true;
        config->easeType = static_cast<EaseKind>(buffer->readUint8());
        config->duration = buffer->readFloat32();
        config->delay = buffer->readFloat32();
    }

    if (buffer->version >= 2) readExtra(buffer, n);
}

// ---------------------------------------------------------------- display

void GearDisplay::apply() {
    // A new token makes locks taken before this apply stale, which is needed because visibleCount
    // is recomputed below. Say a lock was taken with token 5 and apply moves to 6 with a count of
    // 1: unlockDisplay(5) is then ignored instead of lowering the count to 0 and hiding the
    // object.
    ++lockToken;
    // On wrap-around the token skips 0, which GearTweenSettings uses for "no lock".
    if (lockToken == 0) lockToken = 1;
    const std::string page = selectedPageId();
    // An empty page list counts as visible on every page.
    visibleCount = (pages.empty() || std::find(pages.begin(), pages.end(), page) != pages.end()) ? 1 : 0;
}

// Raises the count so that connected() stays true on a hidden page until the unlock: 0 becomes 1.
// The caller must hand the returned token back to unlockDisplay.
uint32_t GearDisplay::lockDisplay() {
    ++visibleCount;
    return lockToken;
}

void GearDisplay::unlockDisplay(uint32_t token) {
    if (token == lockToken) --visibleCount;
}

// An unbound gear never hides its owner, whatever the count says.
bool GearDisplay::connected() const { return controller == nullptr || visibleCount > 0; }

// Unlike GearDisplay this gear has no tokens or locks, so the count is simply 1 or 0.
void GearDisplay2::apply() {
    if (controller == nullptr || pages.empty()) {
        visibleCount = 1;
        return;
    }
    const std::string page = selectedPageId();
    visibleCount = std::find(pages.begin(), pages.end(), page) != pages.end() ? 1 : 0;
}

// Combines this gear's own visibility with the state passed in: condition 0 needs both, any other
// value needs one. With the own page visible and connected false, condition 0 gives false and
// condition 1 gives true.
bool GearDisplay2::evaluate(bool connected) const {
    const bool v = controller == nullptr || visibleCount > 0;
    return condition == 0 ? (v && connected) : (v || connected);
}

void GearDisplay2::readExtra(ByteBuffer* buffer, int) { condition = buffer->readUint8(); }

// ---------------------------------------------------------------- position

void GearXY::init() {
    // Keeps the position both in units and as a share of the parent's size: x 50 in a parent 200
    // wide gives px 0.25. A missing parent or a zero dimension gives a share of 0 instead of a
    // division by zero.
    defaultValue.x = owner->getX();
    defaultValue.y = owner->getY();
    GComponent* parent = owner->getParent();
    const float pw = parent != nullptr ? parent->getWidth() : 0;
    const float ph = parent != nullptr ? parent->getHeight() : 0;
    defaultValue.px = pw != 0 ? owner->getX() / pw : 0;
    defaultValue.py = ph != 0 ? owner->getY() / ph : 0;
    storage.clear();
}

// The data holds whole numbers here. px and py stay 0, in the default value as well, until
// readExtra supplies them.
void GearXY::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    Value v;
    v.x = static_cast<float>(buffer->readInt32());
    v.y = static_cast<float>(buffer->readInt32());
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

// Switches the gear to shares of the parent's size and adds them to the records that
// storePageValue made. The page ids are read again, and an id not stored before gets a new record
// with x and y at 0.
void GearXY::readExtra(ByteBuffer* buffer, int pageCount) {
    if (!buffer->readFlag()) return;
    percentPositions = true;
    for (int i = 0; i < pageCount && !buffer->failed(); ++i) {
        const std::string pageId = buffer->readStrRef();
        if (pageId.empty()) continue;
        Value& v = storage[pageId];
        v.px = buffer->readFloat32();
        v.py = buffer->readFloat32();
    }
    if (buffer->readFlag()) {
        defaultValue.px = buffer->readFloat32();
        defaultValue.py = buffer->readFloat32();
    }
}

// Turns the page's record into a target position, then jumps there or starts a tween towards it.
void GearXY::apply() {
    const Value& gv = pageValue(storage, selectedPageId(), defaultValue);
    cocos2d::Vec2 target(gv.x, gv.y);
    GComponent* parent = owner->getParent();
    // Shares are resolved against the parent's size at this moment: px 0.25 gives 50 in a width of
    // 200 and 100 in a width of 400. Without a parent the plain x and y are used.
    if (percentPositions && parent != nullptr) {
        target.x = gv.px * parent->getWidth();
        target.y = gv.py * parent->getHeight();
    }
    if (!shouldTween()) {
        GearLockScope lock(owner);
        owner->setPosition(target.x, target.y);
        return;
    }
    // A tween already heading for this target is left alone, so a repeated apply does not restart
    // it.
    if (GTweener* running = tweenConfig->tweener) {
        if (running->endValue.x == target.x && running->endValue.y == target.y) return;
        // Forgotten before the kill, because completion runs onTweenComplete and its listeners,
        // which should not meet the dying tween here. The completion also releases the old display
        // lock before a new token overwrites it below.
        tweenConfig->tweener = nullptr;
        running->kill(true);
    }
    // Read after the kill, since finishing the old tween may have moved the owner; the new one
    // starts from where it really is.
    const cocos2d::Vec2 current = owner->getPosition();
    if (current.x == target.x && current.y == target.y) return;
    // Slot 0 is the display gear. The token is kept in the settings so that onTweenComplete can
    // release the lock when the movement ends.
    if (owner->checkGearController(0, controller.ptr())) tweenConfig->lockToken = owner->addDisplayLock();
    tweenConfig->tweener = TweenFactory::to(current, target, tweenConfig->duration)
                               ->setDelay(tweenConfig->delay)
                               ->setEase(tweenConfig->easeType)
                               ->setTargetObject(this)
                               ->onUpdate([this](GTweener* t) {
                                   // Steps run long after apply has returned, so each takes the
                                   // lock itself; otherwise the positions in between would be
                                   // recorded as the page's value.
                                   GearLockScope lock(owner);
                                   owner->setPosition(t->value.x, t->value.y);
                               })
                               ->onComplete([this]() { onTweenComplete(); });
}

// Records units and shares together, so the page stays usable in either mode. Without a parent the
// shares are 0.
void GearXY::captureCurrent() {
    Value v;
    v.x = owner->getX();
    v.y = owner->getY();
    GComponent* parent = owner->getParent();
    if (parent != nullptr) {
        v.px = parent->getWidth() != 0 ? owner->getX() / parent->getWidth() : 0;
        v.py = parent->getHeight() != 0 ? owner->getY() / parent->getHeight() : 0;
    }
    storage[selectedPageId()] = v;
}

// Shifts all pages by the same amount, so their distances survive: x 10 and 200 with dx 5 become
// 15 and 205. Percent positions are skipped because their targets follow the parent's size by
// themselves.
void GearXY::updateFromRelations(float dx, float dy) {
    if (controller == nullptr || storage.empty() || percentPositions) return;
    for (auto& entry : storage) {
        entry.second.x += dx;
        entry.second.y += dy;
    }
    defaultValue.x += dx;
    defaultValue.y += dy;
    // Comes last so that the selected page ends with the owner's actual position rather than the
    // shifted record.
    captureCurrent();
}

// ---------------------------------------------------------------- size

void GearSize::init() {
    defaultValue = {owner->getWidth(), owner->getHeight(), owner->getScaleX(), owner->getScaleY()};
    storage.clear();
}

// Width and height are stored as integers, the two scales as floats; the reads must keep this
// order.
void GearSize::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    Value v;
    v.width = static_cast<float>(buffer->readInt32());
    v.height = static_cast<float>(buffer->readInt32());
    v.scaleX = buffer->readFloat32();
    v.scaleY = buffer->readFloat32();
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

// Size and scale travel in one four-channel tween: x and y carry width and height, z and w the two
// scales.
void GearSize::apply() {
    // A copy, because the kill below runs callbacks that could change the storage while the value
    // is still needed.
    const Value gv = pageValue(storage, selectedPageId(), defaultValue);
    // Slot 1 is the position gear; the answer is passed to setSize as its last argument, here and
    // again in the tween's steps.
    const bool ignorePivot = owner->checkGearController(1, controller.ptr());
    if (!shouldTween()) {
        GearLockScope lock(owner);
        owner->setSize(gv.width, gv.height, ignorePivot);
        owner->setScale(gv.scaleX, gv.scaleY);
        return;
    }
    if (GTweener* running = tweenConfig->tweener) {
        if (running->endValue.x == gv.width && running->endValue.y == gv.height &&
            running->endValue.z == gv.scaleX && running->endValue.w == gv.scaleY)
            return;
        tweenConfig->tweener = nullptr;
        running->kill(true);
    }
    // The two flags go into the tween's user data as bits: size 1, scale 2, both 3. A step then
    // writes just the part that differed at the start, so a change of scale alone leaves the size
    // untouched while it runs.
    const bool a = gv.width != owner->getWidth() || gv.height != owner->getHeight();
    const bool b = gv.scaleX != owner->getScaleX() || gv.scaleY != owner->getScaleY();
    if (!a && !b) return;
    if (owner->checkGearController(0, controller.ptr())) tweenConfig->lockToken = owner->addDisplayLock();
    const cocos2d::Vec4 from(owner->getWidth(), owner->getHeight(), owner->getScaleX(), owner->getScaleY());
    const cocos2d::Vec4 to(gv.width, gv.height, gv.scaleX, gv.scaleY);
    tweenConfig->tweener = TweenFactory::to(from, to, tweenConfig->duration)
                               ->setDelay(tweenConfig->delay)
                               ->setEase(tweenConfig->easeType)
                               ->setUserData(cocos2d::Value((a ? 1 : 0) + (b ? 2 : 0)))
                               ->setTargetObject(this)
                               ->onUpdate([this](GTweener* t) {
                                   const int flags = t->getUserData().asInt();
                                   GearLockScope lock(owner);
                                   if (flags & 1)
                                       owner->setSize(t->value.x, t->value.y, owner->checkGearController(1, controller.ptr()));
                                   if (flags & 2) owner->setScale(t->value.z, t->value.w);
                               })
                               ->onComplete([this]() { onTweenComplete(); });
}

void GearSize::captureCurrent() {
    storage[selectedPageId()] = {owner->getWidth(), owner->getHeight(), owner->getScaleX(), owner->getScaleY()};
}

// Relations change the size alone, so the stored scales stay as they are. The closing capture
// replaces the selected page's record with the owner's real state.
void GearSize::updateFromRelations(float dx, float dy) {
    if (controller == nullptr || storage.empty()) return;
    for (auto& entry : storage) {
        entry.second.width += dx;
        entry.second.height += dy;
    }
    defaultValue.width += dx;
    defaultValue.height += dy;
    captureCurrent();
}

// ---------------------------------------------------------------- look

void GearLook::init() {
    defaultValue = {owner->getAlpha(), owner->getRotation(), owner->isGrayed(), owner->isTouchable()};
    storage.clear();
}

void GearLook::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    Value v;
    v.alpha = buffer->readFloat32();
    v.rotation = buffer->readFloat32();
    v.grayed = buffer->readFlag();
    v.touchable = buffer->readFlag();
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

// Alpha and rotation can tween, as x and y of a two-channel tween; the grayed and touchable flags
// have no values in between.
void GearLook::apply() {
    const Value gv = pageValue(storage, selectedPageId(), defaultValue);
    if (!shouldTween()) {
        GearLockScope lock(owner);
        owner->setAlpha(gv.alpha);
        owner->setRotation(gv.rotation);
        owner->setGrayed(gv.grayed);
        owner->setTouchable(gv.touchable);
        return;
    }
    {
        // The flags are set at once, even if a running tween to the same target makes apply return
        // below. The scope closes before that tween may be killed, because its steps take the lock
        // themselves and would clear it on exit.
        GearLockScope lock(owner);
        owner->setGrayed(gv.grayed);
        owner->setTouchable(gv.touchable);
    }
    if (GTweener* running = tweenConfig->tweener) {
        if (running->endValue.x == gv.alpha && running->endValue.y == gv.rotation) return;
        tweenConfig->tweener = nullptr;
        running->kill(true);
    }
    // Bit 1 marks alpha and bit 2 rotation, so a tween of rotation alone carries 2 and its steps
    // never write alpha.
    const bool a = gv.alpha != owner->getAlpha();
    const bool b = gv.rotation != owner->getRotation();
    if (!a && !b) return;
    if (owner->checkGearController(0, controller.ptr())) tweenConfig->lockToken = owner->addDisplayLock();
    tweenConfig->tweener = TweenFactory::to(cocos2d::Vec2(owner->getAlpha(), owner->getRotation()),
                                            cocos2d::Vec2(gv.alpha, gv.rotation), tweenConfig->duration)
                               ->setDelay(tweenConfig->delay)
                               ->setEase(tweenConfig->easeType)
                               ->setUserData(cocos2d::Value((a ? 1 : 0) + (b ? 2 : 0)))
                               ->setTargetObject(this)
                               ->onUpdate([this](GTweener* t) {
                                   const int flags = t->getUserData().asInt();
                                   GearLockScope lock(owner);
                                   if (flags & 1) owner->setAlpha(t->value.x);
                                   if (flags & 2) owner->setRotation(t->value.y);
                               })
                               ->onComplete([this]() { onTweenComplete(); });
}

void GearLook::captureCurrent() {
    storage[selectedPageId()] = {owner->getAlpha(), owner->getRotation(), owner->isGrayed(), owner->isTouchable()};
}

// ---------------------------------------------------------------- colour

void GearColor::init() {
    defaultValue.color = propColor(owner, ObjectPropertyId::COLOR);
    defaultValue.outlineColor = propColor(owner, ObjectPropertyId::OUTLINE_COLOR);
    storage.clear();
}

// Alpha in the data is dropped by rgbOf; a record holds just the two packed colours.
void GearColor::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    Value v;
    v.color = rgbOf(buffer->readRgba());
    v.outlineColor = rgbOf(buffer->readRgba());
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

// Only the main colour tweens. The outline colour switches at once, before the check for a running
// tween, so it is right even when that check returns early.
void GearColor::apply() {
    const Value gv = pageValue(storage, selectedPageId(), defaultValue);
    if (!shouldTween()) {
        GearLockScope lock(owner);
        owner->setProp(ObjectPropertyId::COLOR, cocos2d::Value(gv.color));
        owner->setProp(ObjectPropertyId::OUTLINE_COLOR, cocos2d::Value(gv.outlineColor));
        return;
    }
    if (gv.outlineColor != propColor(owner, ObjectPropertyId::OUTLINE_COLOR)) {
        GearLockScope lock(owner);
        owner->setProp(ObjectPropertyId::OUTLINE_COLOR, cocos2d::Value(gv.outlineColor));
    }
    if (GTweener* running = tweenConfig->tweener) {
        // The end value is packed again before comparing, so the alpha of 255 added by colorOf
        // plays no part.
        if (rgbOf(running->endValue.getColor()) == gv.color) return;
        tweenConfig->tweener = nullptr;
        running->kill(true);
    }
    const uint32_t current = propColor(owner, ObjectPropertyId::COLOR);
    if (current == gv.color) return;
    if (owner->checkGearController(0, controller.ptr())) tweenConfig->lockToken = owner->addDisplayLock();
    tweenConfig->tweener = TweenFactory::toColor(colorOf(current), colorOf(gv.color), tweenConfig->duration)
                               ->setDelay(tweenConfig->delay)
                               ->setEase(tweenConfig->easeType)
                               ->setTargetObject(this)
                               ->onUpdate([this](GTweener* t) {
                                   GearLockScope lock(owner);
                                   // Channels are truncated on the way back to integers: a red of
                                   // 127.9 during the tween is written as 127.
                                   owner->setProp(ObjectPropertyId::COLOR, cocos2d::Value(rgbOf(t->value.getColor())));
                               })
                               ->onComplete([this]() { onTweenComplete(); });
}

void GearColor::captureCurrent() {
    storage[selectedPageId()] = {propColor(owner, ObjectPropertyId::COLOR),
                                 propColor(owner, ObjectPropertyId::OUTLINE_COLOR)};
}

// ---------------------------------------------------------------- animation

void GearAnimation::init() {
    defaultValue.playing = owner->getProp(ObjectPropertyId::PLAYING).asBool();
    defaultValue.frame = owner->getProp(ObjectPropertyId::FRAME).asInt();
    storage.clear();
}

void GearAnimation::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    Value v;
    v.playing = buffer->readFlag();
    v.frame = buffer->readInt32();
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

// Does not consult the tween settings: a playing flag and a frame number are written directly,
// even if the data enabled tweening.
void GearAnimation::apply() {
    const Value gv = pageValue(storage, selectedPageId(), defaultValue);
    GearLockScope lock(owner);
    owner->setProp(ObjectPropertyId::PLAYING, cocos2d::Value(gv.playing));
    owner->setProp(ObjectPropertyId::FRAME, cocos2d::Value(gv.frame));
}

void GearAnimation::captureCurrent() {
    Value v;
    v.playing = owner->getProp(ObjectPropertyId::PLAYING).asBool();
    v.frame = owner->getProp(ObjectPropertyId::FRAME).asInt();
    storage[selectedPageId()] = v;
}

// ---------------------------------------------------------------- text and icon

std::string GearText::read() const { return owner->getText(); }
void GearText::write(const std::string& value) { owner->setText(value); }
std::string GearIcon::read() const { return owner->getIcon(); }
void GearIcon::write(const std::string& value) { owner->setIcon(value); }

// Goes through the virtual read, so GearIcon reuses this and the methods below by overriding just
// read and write.
void GearText::init() {
    defaultValue = read();
    storage.clear();
}

void GearText::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    const std::string v = buffer->readStrRef();
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

void GearText::apply() {
    // A copy, so the string passed to write stays valid even if setting it leads to a change of
    // the storage.
    const std::string v = pageValue(storage, selectedPageId(), defaultValue);
    GearLockScope lock(owner);
    write(v);
}

void GearText::captureCurrent() { storage[selectedPageId()] = read(); }

// ---------------------------------------------------------------- font size

void GearFontSize::init() {
    defaultValue = owner->getProp(ObjectPropertyId::FONT_SIZE).asInt();
    storage.clear();
}

// The size is read as an integer; the empty id again selects the fallback instead of a page.
void GearFontSize::storePageValue(const std::string& pageId, ByteBuffer* buffer) {
    const int32_t v = buffer->readInt32();
    if (pageId.empty())
        defaultValue = v;
    else
        storage[pageId] = v;
}

// Switches directly, without a tween, also when tween settings exist.
void GearFontSize::apply() {
    const int32_t v = pageValue(storage, selectedPageId(), defaultValue);
    GearLockScope lock(owner);
    owner->setProp(ObjectPropertyId::FONT_SIZE, cocos2d::Value(v));
}

// Creates the selected page's record if it has none yet, so a page that used the fallback gets a
// value of its own.
void GearFontSize::captureCurrent() {
    storage[selectedPageId()] = owner->getProp(ObjectPropertyId::FONT_SIZE).asInt();
}

}  // namespace fairygui
