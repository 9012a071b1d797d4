#pragma once
// Reference-counted boxes and a retaining list, the engine's containers of
// results handed back from scripts.
#include <sys/types.h>

#include <string>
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

}  // namespace cocos2d
