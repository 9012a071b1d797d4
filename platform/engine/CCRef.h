#pragma once
// Reference-counted base of engine objects. Counting is not atomic: objects
// are owned by the main thread.
#include <string>

#include <atomic>
#include <string>

namespace cocos2d {

class Ref {
public:
    // Adds one owner.
    void retain();
    // Drops one owner; the object is destroyed when the count reaches zero.
    // Inside another object's destruction on the same thread, it is destroyed
    // right after that one instead of inside it: destruction never nests.
    void release();
    // Hands one owner to the current autorelease pool (released when the pool
    // is drained, once per frame by the Director). Returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }
    // A name for diagnostics (which texture or program an object is).
    void setObjectName(const std::string& name) { _objectName = name; }
    const std::string& getObjectName() const { return _objectName; }

    // The class name creators give an object ("GObject", "FUIContainer", ...),
    // so logs and scripts can tell objects apart; empty by default.
    void setTypeName(const std::string& name) { _typeName = name; }
    const std::string& getTypeName() const { return _typeName; }

    // Live UI objects of the toolkit: every UI object moves it by one on
    // construction and destruction. Objects live on the main thread, but the
    // count may be read from anywhere.
    static std::atomic<int> __globalUICount;
    static int getTotalUICount() { return __globalUICount.load(); }
    // Engine objects alive now (made and not yet destroyed), program-wide.
    static unsigned int getTotalRefCount();

    virtual ~Ref();

    // Unique id of the object, from one counter starting at 1: scripts know the
    // object by it.
    unsigned int _ID;
    // The id under which scripts hold the object; 0 while it never crossed to
    // a script. A destroyed object with a non-zero slot is removed from the
    // current script engine.
    int _luaID;

protected:
    Ref();
    // A copy is a new object with its own single owner.
    Ref(const Ref&);
    Ref& operator=(const Ref&) { return *this; }
    // Frees the object once its last owner went (a class kept in a pool of
    // its own gives the memory back there).
    virtual void destroy();

    unsigned int _referenceCount;
    // Its count reached zero inside another object's destruction: it is
    // destroyed right after that one (see release).
    bool _waitingForDestruction = false;
    Ref* _nextWaiting = nullptr;
    std::string _typeName;
    std::string _objectName;
};

}  // namespace cocos2d

#define CC_SAFE_RETAIN(p) \
    do {                  \
        if (p) (p)->retain(); \
    } while (0)
#define CC_SAFE_RELEASE(p) \
    do {                   \
        if (p) (p)->release(); \
    } while (0)
#define CC_SAFE_RELEASE_NULL(p) \
    do {                        \
        if (p) {                \
            (p)->release();     \
            (p) = nullptr;      \
        }                       \
    } while (0)
#define CC_SAFE_DELETE(p) \
    do {                  \
        delete (p);       \
        (p) = nullptr;    \
    } while (0)
