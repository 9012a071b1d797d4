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
    __String() = default;
    explicit __String(std::string s) : _string(std::move(s)) {}
    static __String* create(const std::string& s) { return static_cast<__String*>((new __String(s))->autorelease()); }
    // The first `length` bytes of data (null or a negative length: empty).
    static __String* createWithData(const unsigned char* data, int length);
    // The whole file's text; null when it cannot be read.
    static __String* createWithContentsOfFile(const std::string& filename);
    const char* getCString() const { return _string.c_str(); }
    const std::string& getString() const { return _string; }
    // Leading number of the text, as the C library reads it (0 for none).
    int intValue() const;
    unsigned int uintValue() const;
    float floatValue() const;
    double doubleValue() const;
    // True for "true", "yes" and texts starting with a digit other than 0.
    bool boolValue() const;
    unsigned int length() const { return static_cast<unsigned int>(_string.size()); }
    // strcmp of the two texts.
    int compare(const char* text) const;
    // Another string of the same text.
    virtual bool isEqual(const Ref* object) const;

private:
    std::string _string;
};

// Retains what it holds; a null element is kept as null. Indices are
// 0-based; an index outside 0 .. count - 1 is refused with a log line.
class __Array : public Ref {
public:
    __Array() = default;
    ~__Array() override {
        for (Ref* r : _data) CC_SAFE_RELEASE(r);
    }
    static __Array* create() { return static_cast<__Array*>((new __Array())->autorelease()); }
    static __Array* createWithObject(Ref* object);
    // A shallow copy (the elements retained once more).
    static __Array* createWithArray(__Array* other);
    // Capacities beyond kMaxCapacity are clamped.
    static __Array* createWithCapacity(ssize_t capacity);
    // A property list whose root is an array: strings and numbers become
    // __String, arrays __Array, dictionaries __Dictionary. Null when the file
    // does not read.
    static __Array* createWithContentsOfFile(const std::string& fileName);

    static constexpr ssize_t kMaxCapacity = 1 << 20;

    void addObject(Ref* object) {
        CC_SAFE_RETAIN(object);
        _data.push_back(object);
    }
    ssize_t count() const { return static_cast<ssize_t>(_data.size()); }
    ssize_t capacity() const { return static_cast<ssize_t>(_data.capacity()); }
    // Null for an index outside the array (logged).
    Ref* getObjectAtIndex(ssize_t i) const;
    // -1 (CC_INVALID_INDEX) when absent.
    ssize_t getIndexOfObject(Ref* object) const;
    Ref* getLastObject() const { return _data.empty() ? nullptr : _data.back(); }
    Ref* getRandomObject() const;
    bool containsObject(Ref* object) const { return getIndexOfObject(object) >= 0; }
    bool isEqualToArray(__Array* other) const;
    void addObjectsFromArray(__Array* other);
    void insertObject(Ref* object, ssize_t index);
    void setObject(Ref* object, ssize_t index);
    void removeLastObject(bool releaseObj = true);
    void removeObject(Ref* object, bool releaseObj = true);
    void removeObjectAtIndex(ssize_t index, bool releaseObj = true);
    void removeObjectsInArray(__Array* other);
    void removeAllObjects();
    void fastRemoveObject(Ref* object);
    void fastRemoveObjectAtIndex(ssize_t index);
    void exchangeObject(Ref* object1, Ref* object2);
    void exchangeObjectAtIndex(ssize_t index1, ssize_t index2);
    void replaceObjectAtIndex(ssize_t index, Ref* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint() { _data.shrink_to_fit(); }
    const std::vector<Ref*>& data() const { return _data; }

private:
    // True for 0 .. count - 1 (inclusive of count when `end` is set).
    bool indexFits(ssize_t index, const char* what, bool end = false) const;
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
