#include "engine/CCRef.h"

#include <cassert>
#include <cstdlib>

#include "engine/CCAutoreleasePool.h"
#include "engine/CCLog.h"
#include "engine/CCScriptSupport.h"

namespace cocos2d {

namespace {
unsigned int s_objectCount = 0;
// Objects are made on the main thread, but textures and sounds may be made
// by loader threads.
std::atomic<unsigned int> s_liveRefCount{0};
}

std::atomic<int> Ref::__globalUICount{0};

Ref::Ref() : _ID(++s_objectCount), _luaID(0), _referenceCount(1) { ++s_liveRefCount; }

Ref::Ref(const Ref&) : _ID(++s_objectCount), _luaID(0), _referenceCount(1) { ++s_liveRefCount; }

unsigned int Ref::getTotalRefCount() { return s_liveRefCount.load(); }

Ref::~Ref() {
    --s_liveRefCount;
    if (_luaID != 0) {
        if (ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine())
            engine->forgetObject(this);
    }
}

void Ref::retain() {
    // An object waiting for its destruction is whole: taking it back keeps it.
    if (_referenceCount == 0 && !_waitingForDestruction) {
        // Retaining an object that is being destroyed: a use-after-free in the making.
        log("Ref::retain: reference count is 0");
        std::abort();
    }
    ++_referenceCount;
}

namespace {
// Objects whose last reference went while another object's destruction ran on
// this thread, in the order they went. The outermost release destroys them one
// after the other, so a destructor that releases what it holds (a node its
// user object, a sequence its part) never nests another: chains of any length
// go in a loop instead of on the native stack. Until its turn a waiting object
// is whole and may still be reached (a widget's children by its exit events):
// one that was taken back meanwhile and is still owned at its turn lives on.
// The waiting objects are linked through themselves, so the list needs no
// memory of its own and nothing to destroy when the thread or program ends.
struct PendingDestruction {
    bool destroying;
    Ref* first;
    Ref* last;
};
thread_local PendingDestruction t_pending{false, nullptr, nullptr};
}  // namespace

void Ref::release() {
    if (_referenceCount == 0) {
        log("Ref::release: reference count is already 0");
        std::abort();
    }
    --_referenceCount;
    if (_referenceCount != 0 || _waitingForDestruction) return;
    PendingDestruction& pending = t_pending;
    if (pending.destroying) {
        _waitingForDestruction = true;
        _nextWaiting = nullptr;
        if (pending.last != nullptr)
            pending.last->_nextWaiting = this;
        else
            pending.first = this;
        pending.last = this;
        return;
    }
    pending.destroying = true;
    destroy();
    while (Ref* object = pending.first) {
        pending.first = object->_nextWaiting;
        if (pending.first == nullptr) pending.last = nullptr;
        object->_nextWaiting = nullptr;
        object->_waitingForDestruction = false;
        if (object->_referenceCount == 0) object->destroy();
    }
    pending.destroying = false;
}

void Ref::destroy() { delete this; }

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

// --- AutoreleasePool -----------------------------------------------------------

AutoreleasePool::AutoreleasePool() : AutoreleasePool("") {}

AutoreleasePool::AutoreleasePool(const std::string& name) : _name(name) {
    _managedObjectArray.reserve(150);
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    PoolManager::getInstance()->pop(this);
}

void AutoreleasePool::addObject(Ref* object) {
    if (object != nullptr) _managedObjectArray.push_back(object);
}

void AutoreleasePool::clear() {
    _isClearing = true;
    // Releasing may autorelease more objects into this pool; those wait for
    // the next clear.
    std::vector<Ref*> releasing;
    releasing.swap(_managedObjectArray);
    for (Ref* obj : releasing) obj->release();
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const {
    for (Ref* obj : _managedObjectArray)
        if (obj == object) return true;
    return false;
}

// --- PoolManager ---------------------------------------------------------------

namespace {
PoolManager* s_poolManager = nullptr;
}

PoolManager* PoolManager::getInstance() {
    if (s_poolManager == nullptr) {
        s_poolManager = new PoolManager();
        // The default pool registers itself through push().
        new AutoreleasePool("cocos2d autorelease pool");
    }
    return s_poolManager;
}

void PoolManager::destroyInstance() {
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager() { _releasePoolStack.reserve(10); }

PoolManager::~PoolManager() {
    while (!_releasePoolStack.empty()) {
        AutoreleasePool* pool = _releasePoolStack.back();
        delete pool;  // clears and pops itself
    }
}

AutoreleasePool* PoolManager::getCurrentPool() const { return _releasePoolStack.back(); }

bool PoolManager::isObjectInPools(Ref* object) const {
    for (const AutoreleasePool* pool : _releasePoolStack)
        if (pool->contains(object)) return true;
    return false;
}

void PoolManager::push(AutoreleasePool* pool) { _releasePoolStack.push_back(pool); }

void PoolManager::pop(AutoreleasePool* pool) {
    for (auto it = _releasePoolStack.end(); it != _releasePoolStack.begin();) {
        --it;
        if (*it == pool) {
            _releasePoolStack.erase(it);
            return;
        }
    }
}

}  // namespace cocos2d
