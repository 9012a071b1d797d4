#pragma once
// Autorelease pools: an object added to a pool is released once when the pool
// is cleared. PoolManager keeps a stack of pools; the Director clears the
// current one once per frame. Main thread only.
#include <string>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d {

class AutoreleasePool {
public:
    // A new pool becomes the current pool until it is destroyed.
    AutoreleasePool();
    explicit AutoreleasePool(const std::string& name);
    ~AutoreleasePool();  // clears, then stops being current

    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object once. Objects autoreleased while clearing land in
    // the pool again and are released by the next clear.
    void clear();
    bool contains(Ref* object) const;
    bool isClearing() const { return _isClearing; }
    size_t getObjectCount() const { return _managedObjectArray.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<Ref*> _managedObjectArray;
    std::string _name;
    bool _isClearing = false;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const;
    bool isObjectInPools(Ref* object) const;

private:
    friend class AutoreleasePool;
    PoolManager();
    ~PoolManager();
    void push(AutoreleasePool* pool);
    void pop(AutoreleasePool* pool);

    std::vector<AutoreleasePool*> _releasePoolStack;
};

}  // namespace cocos2d
