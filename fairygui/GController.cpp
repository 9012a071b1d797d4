/*
 * Keeps a controller's selected page and carries out what follows from a page change. The setters
 * by name, id and opposite end in setSelectedIndex, which records the old and new index, has the
 * parent apply the controller and then dispatches Changed. Applying leads back to runActions,
 * where an action may play a transition or turn another controller, so changes can nest; the
 * changing flag and NestingGuard bound that. Parents and weakly held controllers are looked up
 * when needed, not kept alive. Call setParent before setup, since the initial selection depends on
 * it.
 */
#include "fairygui/GController.h"

#include <algorithm>

#include "engine/CCLog.h"
#include "engine/EventToLuaTrans.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/NestingGuard.h"
#include "fairygui/Transition.h"
#include "fairygui/UIPackage.h"
#include "fairygui/WeakControllerPtr.h"

namespace fairygui {

namespace {

const std::string kEmpty;

// Event codes with a Lua call name, in slot order.
constexpr int kCallNameCodes[9] = {UIEventType::Click,     UIEventType::Submit,   UIEventType::Changed,
                                   UIEventType::ClickLink, UIEventType::RollOver, UIEventType::RollOut,
                                   UIEventType::Scroll,    UIEventType::ScrollEnd, UIEventType::Enter};

// Every live controller by its object id (ids are never reused).
std::unordered_map<unsigned int, GController*>& LiveControllers() {
    // Never destroyed: controllers may go after static destruction began.
    static auto* live = new std::unordered_map<unsigned int, GController*>();
    return *live;
}

// A zero or negative count reads nothing and leaves a new action's list empty, which run takes as
// a match for any page.
void readPageList(ByteBuffer* buffer, std::vector<std::string>& list) {
    const int count = buffer->readInt16();
    if (count > 0) buffer->readStrRefList(list, count);
}

}  // namespace

// ---------------------------------------------------------------- actions

ControllerAction* ControllerAction::createAction(int type) {
    // The caller owns the new action: setup stores it in _actions and the controller's destructor
    // deletes it. Null makes setup pass over the record.
    switch (type) {
        case 0: return new PlayTransitionAction();
        case 1: return new ChangePageAction();
        default: return nullptr;
    }
}

void ControllerAction::run(GController* controller, const std::string& previous, const std::string& current) {
    // With an empty fromPage and toPage holding p1, a change from p0 to p1 enters, and the change
    // back to p0 leaves.
    const bool fromOk = fromPage.empty() || std::find(fromPage.begin(), fromPage.end(), previous) != fromPage.end();
    const bool toOk = toPage.empty() || std::find(toPage.begin(), toPage.end(), current) != toPage.end();
    if (fromOk && toOk) {
        enter(controller);
    } else {
        leave(controller);
    }
}

void ControllerAction::setup(ByteBuffer* buffer) {
    readPageList(buffer, fromPage);
    readPageList(buffer, toPage);
}

void PlayTransitionAction::setup(ByteBuffer* buffer) {
    ControllerAction::setup(buffer);
    transitionName = buffer->readStrRef();
    playTimes = buffer->readInt32();
    delay = buffer->readFloat32();
    stopOnExit = buffer->readFlag();
}

void PlayTransitionAction::enter(GController* controller) {
    GComponent* gcom = controller->getParent();
    if (!IsLiveComponent(gcom)) return;
    Transition* trans = gcom->getTransition(transitionName);
    if (trans == nullptr) return;
    // The remembered transition may be gone; only the owner's list is trusted.
    bool currentAlive = false;
    // Compares addresses without following the old pointer, which is dereferenced further down
    // only once it was found in the list.
    for (Transition* t : gcom->getTransitions()) currentAlive = currentAlive || t == _currentTransition;
    if (currentAlive && _currentTransition->isPlaying())
        trans->changePlayTimes(playTimes);
    else
        trans->play(playTimes, delay);
    _currentTransition = trans;
}

void PlayTransitionAction::leave(GController* controller) {
    if (!stopOnExit || _currentTransition == nullptr) return;
    GComponent* gcom = controller->getParent();
    bool currentAlive = false;
    if (gcom != nullptr && FindLiveComponent(gcom))
        for (Transition* t : gcom->getTransitions()) currentAlive = currentAlive || t == _currentTransition;
    if (currentAlive) _currentTransition->stop();
    _currentTransition = nullptr;
}

void ChangePageAction::setup(ByteBuffer* buffer) {
    ControllerAction::setup(buffer);
    objectId = buffer->readStrRef();
    controllerName = buffer->readStrRef();
    targetPage = buffer->readStrRef();
}

void ChangePageAction::enter(GController* controller) {
    if (controllerName.empty()) return;
    GComponent* gcom = controller->getParent();
    if (!objectId.empty()) {
        if (!IsLiveComponent(gcom)) return;
        gcom = dynamic_cast<GComponent*>(gcom->getChildById(objectId));
    }
    if (gcom == nullptr || !IsLiveComponent(gcom)) return;
    GController* target = gcom->getController(controllerName);
    // A target in the middle of its own change is left alone. This ends cycles: if a turns b and
    // b's action points at a, a is still changing and the chain stops.
    if (target == nullptr || target == controller || target->changing) return;
    // ~1 copies the index, ~2 copies the page name, and anything else is taken as a page id. With
    // ~1, index 2 on a target of two pages fails 2 < 2 and leaves it as it was; with ~2, a name
    // the target lacks selects its page 0.
    if (targetPage == "~1") {
        if (controller->getSelectedIndex() < target->getPageCount()) target->setSelectedIndex(controller->getSelectedIndex());
    } else if (targetPage == "~2") {
        target->setSelectedPage(controller->getSelectedPage());
    } else {
        target->setSelectedPageId(targetPage);
    }
}

// ---------------------------------------------------------------- controller

WeakControllerPtr& WeakControllerPtr::operator=(GController* controller) {
    // Keeps the id, not the pointer, with 0 for none. As ids are not reused, the id of a destroyed
    // controller finds nothing instead of a newcomer.
    _id = controller != nullptr ? controller->_ID : 0;
    return *this;
}

GController* WeakControllerPtr::ptr() const { return _id != 0 ? GController::findLive(_id) : nullptr; }

bool WeakControllerPtr::operator==(const GController* controller) const {
    // Comparing with null asks whether a live controller is behind the handle, so one whose
    // controller was destroyed equals null although its id is not 0.
    return controller != nullptr ? _id == controller->_ID : ptr() == nullptr;
}

// Selects a page while this handle reads as null, so code run by the change that looks at the
// handle finds no controller to act on. The link is put back afterwards.
void WeakControllerPtr::selectUnlinked(int index, cocos2d::Ref* owner) {
    GController* c = ptr();
    if (c == nullptr) return;
    const WeakControllerPtr held = *this;
    *this = nullptr;
    // The handle is written again after the change, so whatever holds it has to survive listeners
    // that drop references. The closing autorelease defers the matching release beyond this call.
    owner->retain();
    c->retain();
    c->setSelectedIndex(index);
    c->release();
    *this = held;
    owner->autorelease();
}

GController* GController::findLive(unsigned int id) {
    const auto& live = LiveControllers();
    auto it = live.find(id);
    return it != live.end() ? it->second : nullptr;
}

GController::GController() { LiveControllers()[_ID] = this; }

GComponent* GController::getParent() const { return static_cast<GComponent*>(_parent.ptr()); }

void GController::setParent(GComponent* value) { _parent = value; }

GController::~GController() {
    LiveControllers().erase(_ID);
    for (ControllerAction* action : _actions) delete action;
    _actions.clear();
    // The bridge would otherwise keep calling into a controller that is gone.
    std::unordered_map<int, std::string> keys;
    keys.swap(_lambdaEventListeners);
    for (const auto& entry : keys) EventToLuaTrans::getInstance()->removeEvent(entry.second);
}

void GController::setSelectedIndex(int value, bool triggerEvent) {
    if (_selectedIndex == value) return;
    // A page change runs the actions, and a change-page action turns the next
    // controller at once: the chain nests no deeper than other toolkit work.
    const NestingGuard nesting;
    // Tested before any state changes: a refused change leaves both indexes and the flag as they
    // were and dispatches nothing.
    if (!nesting.entered()) {
        cocos2d::log("GController: '%s' keeps its page: controller changes nested deeper than %d", name.c_str(),
                     NestingGuard::kMaxNesting);
        return;
    }
    _previousIndex = _selectedIndex;
    _selectedIndex = value;
    changing = true;
    retain();  // listeners and actions may drop the last owner
    // Without a parent the component's live check writes its line and nothing runs.
    if (GComponent* parent = getParent(); IsLiveComponent(parent)) parent->applyController(this);
    if (triggerEvent) dispatchEvent(UIEventType::Changed);
    changing = false;
    // May destroy this object, so no member may be touched after it; changing has to be cleared
    // first.
    release();
}

const std::string& GController::getSelectedPage() const {
    if (_selectedIndex < 0 || _selectedIndex >= getPageCount()) return kEmpty;
    return _pageNames[static_cast<size_t>(_selectedIndex)];
}

void GController::setSelectedPage(const std::string& value, bool triggerEvent) {
    auto it = std::find(_pageNames.begin(), _pageNames.end(), value);
    // An unknown name selects page 0, whereas an unknown id in setSelectedPageId changes nothing.
    const int index = it == _pageNames.end() ? 0 : static_cast<int>(it - _pageNames.begin());
    setSelectedIndex(index, triggerEvent);
}

const std::string& GController::getSelectedPageId() const { return getPageId(_selectedIndex); }

void GController::setSelectedPageId(const std::string& value, bool triggerEvent) {
    const int index = getPageIndexById(value);
    if (index != -1) setSelectedIndex(index, triggerEvent);
}

const std::string& GController::getPreviousPage() const {
    if (_previousIndex < 0 || _previousIndex >= getPageCount()) return kEmpty;
    return _pageNames[static_cast<size_t>(_previousIndex)];
}

const std::string& GController::getPreviousPageId() const { return getPageId(_previousIndex); }

bool GController::hasPage(const std::string& aName) const {
    return std::find(_pageNames.begin(), _pageNames.end(), aName) != _pageNames.end();
}

int GController::getPageIndexById(const std::string& value) const {
    auto it = std::find(_pageIds.begin(), _pageIds.end(), value);
    return it == _pageIds.end() ? -1 : static_cast<int>(it - _pageIds.begin());
}

const std::string& GController::getPageNameById(const std::string& value) const {
    const int index = getPageIndexById(value);
    // The two vectors run in parallel: an id's position is also its name's. addPage and setup keep
    // this by growing both together.
    return index == -1 ? kEmpty : _pageNames[static_cast<size_t>(index)];
}

const std::string& GController::getPageId(int index) const {
    if (index < 0 || index >= getPageCount()) return kEmpty;
    return _pageIds[static_cast<size_t>(index)];
}

void GController::setOppositePageId(const std::string& value) {
    // Any page but the first leads to page 0; the first, or an id not found (-1), leads to page 1
    // if there is one. Among three pages p2 gives 0 and p0 gives 1.
    const int index = getPageIndexById(value);
    if (index > 0) {
        setSelectedIndex(0);
    } else if (getPageCount() > 1) {
        setSelectedIndex(1);
    }
}

void GController::runActions() {
    if (_actions.empty()) return;
    // Copies, not references: an action may change the selection or the pages, and the later
    // actions must still get the pair that started the run.
    const std::string previous = getPageId(_previousIndex);
    const std::string current = getPageId(_selectedIndex);
    for (ControllerAction* action : _actions) action->run(this, previous, current);
}

void GController::addPage(const std::string& pageId, const std::string& pageName) {
    _pageIds.push_back(pageId);
    _pageNames.push_back(pageName);
}

void GController::setup(ByteBuffer* buffer) {
    // Blocks are sought relative to this position: 0 holds name and flag, 1 the pages and home
    // page, 2 the actions.
    const int start = buffer->getReadPos();
    buffer->seek(start, 0);
    name = buffer->readStrRef();
    autoRadioGroupDepth = buffer->readFlag();

    buffer->seek(start, 1);
    int count = buffer->readInt16();
    // Each page takes four bytes: never more pages than the bytes hold.
    if (count < 0) count = 0;
    // With 10 bytes left, a count of 5 becomes 2, so a bad count cannot size the vectors.
    if (count > buffer->getBytesAvailable() / 4) count = buffer->getBytesAvailable() / 4;
    _pageIds.resize(static_cast<size_t>(count));
    _pageNames.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        _pageIds[static_cast<size_t>(i)] = buffer->readStrRef();
        _pageNames[static_cast<size_t>(i)] = buffer->readStrRef();
    }

    int homePageIndex = 0;
    // Kind 1 gives the index itself, 2 takes the page named like the current branch, 3 the page
    // named by a variable whose key follows. Other kinds, unknown names and data below version 2
    // end at page 0.
    if (buffer->version >= 2) {
        const int kind = buffer->readUint8();
        if (kind == 1) {
            homePageIndex = buffer->readInt16();
        } else if (kind == 2 || kind == 3) {
            const std::string pageName = kind == 2 ? UIPackage::getBranch() : UIPackage::getVar(buffer->readStrRef());
            auto it = std::find(_pageNames.begin(), _pageNames.end(), pageName);
            homePageIndex = it == _pageNames.end() ? 0 : static_cast<int>(it - _pageNames.begin());
        }
    }

    if (buffer->seek(start, 2)) {
        const int actionCount = buffer->readInt16();
        for (int i = 0; i < actionCount && !buffer->failed(); ++i) {
            const int length = buffer->readUint16();
            // The length counts from the type byte. If the position after the length is 42 and the
            // length is 3, the next record starts at 45 however much setup read, so unknown types
            // are stepped over.
            const int next = buffer->getReadPos() + length;
            ControllerAction* action = ControllerAction::createAction(buffer->readUint8());
            if (action != nullptr) {
                action->setup(buffer);
                _actions.push_back(action);
            }
            buffer->setReadPos(next);
        }
    }

    // Assigned directly, so loading applies no page, runs no action and dispatches nothing, and
    // the previous index stays. Without a parent or pages there is no selection.
    _selectedIndex = (getParent() != nullptr && !_pageIds.empty()) ? homePageIndex : -1;
}

int GController::callNameSlot(int eventCode) {
    // The position in the code table is also the index into _callNames, so the table, that array
    // and this bound must keep the same length.
    for (int i = 0; i < 9; ++i) {
        if (kCallNameCodes[i] == eventCode) return i;
    }
    return -1;
}

bool GController::setEventListenerCallName(int eventCode, const std::string& funcName, bool registerLambda) {
    if (funcName.empty()) return false;
    const int slot = callNameSlot(eventCode);
    if (slot == -1) return false;
    _callNames[slot] = funcName;
    if (registerLambda) {
        auto it = _lambdaEventListeners.find(eventCode);
        // The old key is dropped before it is overwritten; afterwards nothing here would remember
        // it, and the destructor could not remove it.
        if (it != _lambdaEventListeners.end()) EventToLuaTrans::getInstance()->removeEvent(it->second);
        _lambdaEventListeners[eventCode] = funcName;
    }
    return true;
}

const std::string& GController::getEventListenerCallName(int eventCode) const {
    const int slot = callNameSlot(eventCode);
    return slot == -1 ? kEmpty : _callNames[slot];
}

bool GController::isLambdaEventListener(int eventCode) const {
    return _lambdaEventListeners.find(eventCode) != _lambdaEventListeners.end();
}

}  // namespace fairygui
