#pragma once
// A copy of a window list whose members stay alive until the walk over it
// ends, whatever the updates or hides run meanwhile.
#include <utility>
#include <vector>

template <class T>
class RetainedCopy {
public:
    explicit RetainedCopy(std::vector<T*> items) : m_items(std::move(items)) {
        for (T* item : m_items)
            if (item != nullptr) item->retain();
    }
    ~RetainedCopy() {
        for (T* item : m_items)
            if (item != nullptr) item->release();
    }
    RetainedCopy(const RetainedCopy&) = delete;
    RetainedCopy& operator=(const RetainedCopy&) = delete;
    const std::vector<T*>& Items() const { return m_items; }

private:
    std::vector<T*> m_items;
};
