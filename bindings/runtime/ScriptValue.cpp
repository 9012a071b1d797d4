/*
 * Builds, copies and frees values whose kind tag decides which union member is valid. The Make
 * functions fill in a fresh int 0 and return it by value. CopyFrom and clear switch on the same
 * tag, so a kind that owns something needs a case in both. Copying a container copies its elements
 * through CopyFrom again, so nesting is duplicated at every depth while objects stay shared.
 */
#include "bindings/runtime/ScriptValue.h"

#include "engine/CCRef.h"

ScriptValue& ScriptValue::operator=(const ScriptValue& other) {
    if (this != &other) {
        // With v = v.arrayValue()->front(), clear() deletes the list that holds other; the copy
        // outlives it.
        ScriptValue copy(other);  // other may live inside this value
        clear();
        CopyFrom(copy);
    }
    return *this;
}

ScriptValue ScriptValue::MakeInt(int v) {
    ScriptValue r;
    r._kind = kInt;
    r._u.i = v;
    return r;
}

ScriptValue ScriptValue::MakeFloat(float v) {
    ScriptValue r;
    r._kind = kFloat;
    r._u.f = v;
    return r;
}

ScriptValue ScriptValue::MakeBool(bool v) {
    ScriptValue r;
    r._kind = kBool;
    r._u.b = v;
    return r;
}

ScriptValue ScriptValue::MakeString(const char* text) {
    ScriptValue r;
    r._kind = kString;
    r._u.s = new std::string(text ? text : "");
    return r;
}

ScriptValue ScriptValue::MakeDict(const ScriptValueDict& dict) {
    ScriptValue r;
    r._kind = kDict;
    r._u.d = new ScriptValueDict(dict);
    return r;
}

ScriptValue ScriptValue::MakeArray(const ScriptValueArray& array) {
    ScriptValue r;
    r._kind = kArray;
    r._u.a = new ScriptValueArray(array);
    return r;
}

ScriptValue ScriptValue::MakeObject(cocos2d::Ref* object, const char* typeName) {
    ScriptValue r;
    r._kind = kObject;
    r._u.o = object;
    // Balanced by the release in clear().
    if (object) object->retain();
    r._typeName = new std::string(typeName ? typeName : "");
    return r;
}

// Called on an empty value (fresh, or just cleared).
void ScriptValue::CopyFrom(const ScriptValue& other) {
    // Overwrites the payload and type name pointers without freeing them, so a value that still
    // owned something would leak it.
    _kind = other._kind;
    switch (other._kind) {
        case kString:
            _u.s = new std::string(*other._u.s);
            break;
        case kDict:
            _u.d = new ScriptValueDict(*other._u.d);
            break;
        case kArray:
            _u.a = new ScriptValueArray(*other._u.a);
            break;
        case kObject:
            _u.o = other._u.o;
            if (_u.o) _u.o->retain();
            _typeName = new std::string(other._typeName ? *other._typeName : "");
            break;
        default:
            // Int, float and bool own nothing, so copying the union is enough.
            _u = other._u;
            break;
    }
}

void ScriptValue::clear() {
    switch (_kind) {
        case kString:
            delete _u.s;
            break;
        case kDict:
            delete _u.d;
            break;
        case kArray:
            delete _u.a;
            break;
        case kObject:
            if (_u.o) _u.o->release();
            delete _typeName;
            _typeName = nullptr;
            break;
        default:
            break;
    }
    // Back to int 0: a later clear(), such as the destructor's, finds nothing to free twice.
    _kind = kInt;
    _u.i = 0;
}
