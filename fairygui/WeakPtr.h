// A weak reference to a UI object by its uid: resolves to null once the object
// is destroyed. Objects named by at least one WeakPtr sit in the registry.
#pragma once

#include <cstdint>

namespace fairygui {

class GObject;

class WeakPtr {
public:
    WeakPtr() = default;
    explicit WeakPtr(GObject* obj);
    WeakPtr(const WeakPtr& other);
    WeakPtr(WeakPtr&& other) noexcept;
    ~WeakPtr();

    WeakPtr& operator=(GObject* obj);
    WeakPtr& operator=(const WeakPtr& other);
    WeakPtr& operator=(WeakPtr&& other) noexcept;

    // The object, or null when it is gone (or none was named).
    GObject* ptr() const;
    bool onStage() const;
    uint64_t getId() const { return _id; }

    bool operator==(const GObject* obj) const;
    bool operator!=(const GObject* obj) const { return !(*this == obj); }

    void release();

private:
    void take(GObject* obj);

    uint64_t _id = 0;
};

}  // namespace fairygui
