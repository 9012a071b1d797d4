// Objects kept for reuse, keyed by the resource URL they were made from.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace fairygui {

class GObject;

class GObjectPool {
public:
    // Most objects kept per URL once an object has been taken out.
    static constexpr size_t MAX_PER_URL = 32;

    GObjectPool() = default;
    ~GObjectPool();
    GObjectPool(const GObjectPool&) = delete;
    GObjectPool& operator=(const GObjectPool&) = delete;

    // A pooled object (autoreleased) or a new one from the package; null when
    // the URL normalizes to nothing or names no resource.
    GObject* getObject(const std::string& url);
    // Keeps one reference; the key is the object's own resource URL.
    void returnObject(GObject* obj);
    // Releases every pooled object.
    void clear();

    size_t count(const std::string& url) const;
    size_t totalCount() const;

private:
    void trim();

    std::unordered_map<std::string, std::vector<GObject*>> _pool;
};

}  // namespace fairygui
