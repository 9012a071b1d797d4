#include "fairygui/GObjectPool.h"

#include "fairygui/GObject.h"
#include "fairygui/ScriptGone.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

GObjectPool::~GObjectPool() {
    // A list's pool handed to a script ends with the list.
    NotifyScriptGone(this);
    clear();
}

void GObjectPool::clear() {
    // Moved out first: a released object's destructor may reach this pool.
    auto pool = std::move(_pool);
    _pool.clear();
    for (auto& entry : pool) {
        for (GObject* obj : entry.second) obj->release();
    }
}

GObject* GObjectPool::getObject(const std::string& url) {
    const std::string key = UIPackage::normalizeURL(url);
    if (key.empty()) return nullptr;
    auto it = _pool.find(key);
    if (it == _pool.end() || it->second.empty()) return UIPackage::createObjectFromURL(key);

    GObject* obj = it->second.back();
    obj->retain();
    it->second.pop_back();
    obj->release();
    obj->autorelease();
    // Only a take trims: a list that shrinks keeps everything until it reuses.
    trim();
    return obj;
}

void GObjectPool::trim() {
    for (auto& entry : _pool) {
        auto& objects = entry.second;
        while (objects.size() > MAX_PER_URL) {
            GObject* obj = objects.back();
            objects.pop_back();
            obj->release();
        }
    }
}

void GObjectPool::returnObject(GObject* obj) {
    if (obj == nullptr) return;
    obj->retain();
    _pool[obj->getResourceURL()].push_back(obj);
}

size_t GObjectPool::count(const std::string& url) const {
    auto it = _pool.find(url);
    return it == _pool.end() ? 0 : it->second.size();
}

size_t GObjectPool::totalCount() const {
    size_t total = 0;
    for (const auto& entry : _pool) total += entry.second.size();
    return total;
}

}  // namespace fairygui
