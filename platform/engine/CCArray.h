#pragma once
// Reference-counted boxes and a retaining list, the engine's containers of
// results handed back from scripts.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/CCRef.h"

namespace cocos2d {

class __Bool : public Ref {
public:
    explicit __Bool(bool v) : _value(v) {}
    static __Bool* create(bool v) { return static_cast<__Bool*>((new __Bool(v))->autorelease()); }
    bool getValue() const { return _value; }

private:
    bool _value;
};

class __Integer : public Ref {
public:
    explicit __Integer(int v) : _value(v) {}
    static __Integer* create(int v) { return static_cast<__Integer*>((new __Integer(v))->autorelease()); }
    int getValue() const { return _value; }

private:
    int _value;
};

class __Double : public Ref {
public:
    explicit __Double(double v) : _value(v) {}
    static __Double* create(double v) { return static_cast<__Double*>((new __Double(v))->autorelease()); }
    double getValue() const { return _value; }

private:
    double _value;
};

class __String : public Ref {
public:
    explicit __String(std::string s) : _string(std::move(s)) {}
    static __String* create(const std::string& s) { return static_cast<__String*>((new __String(s))->autorelease()); }
    const char* getCString() const { return _string.c_str(); }
    const std::string& getString() const { return _string; }

private:
    std::string _string;
};

// Retains what it holds; a null element is kept as null.
class __Array : public Ref {
public:
    __Array() = default;
    ~__Array() override {
        for (Ref* r : _data) CC_SAFE_RELEASE(r);
    }
    static __Array* create() { return static_cast<__Array*>((new __Array())->autorelease()); }
    void addObject(Ref* object) {
        CC_SAFE_RETAIN(object);
        _data.push_back(object);
    }
    ssize_t count() const { return static_cast<ssize_t>(_data.size()); }
    Ref* getObjectAtIndex(ssize_t i) const { return _data.at(static_cast<size_t>(i)); }

private:
    std::vector<Ref*> _data;
};

// Text keys to retained objects (the script state a layer keeps as its user
// object). Setting a key releases what it held before.
class __Dictionary : public Ref {
public:
    static __Dictionary* create() { return static_cast<__Dictionary*>((new __Dictionary())->autorelease()); }
    ~__Dictionary() override {
        for (auto& e : _entries) e.second->release();
    }
    void setObject(Ref* object, const std::string& key) {
        if (object == nullptr) return;
        object->retain();
        for (auto& e : _entries) {
            if (e.first == key) {
                e.second->release();
                e.second = object;
                return;
            }
        }
        _entries.emplace_back(key, object);
    }
    Ref* objectForKey(const std::string& key) const {
        for (const auto& e : _entries)
            if (e.first == key) return e.second;
        return nullptr;
    }
    void removeObjectForKey(const std::string& key) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->first == key) {
                Ref* old = it->second;
                _entries.erase(it);
                old->release();
                return;
            }
        }
    }
    size_t count() const { return _entries.size(); }

private:
    std::vector<std::pair<std::string, Ref*>> _entries;
};

}  // namespace cocos2d
