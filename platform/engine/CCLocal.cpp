/*
 * Implements the dynamic value as a kind tag plus a field per kind. Container calls check the tag
 * before touching storage, so a call on the wrong kind gives a null or empty answer or does
 * nothing. makeObject and makeArray allocate the storage that later copies share, and dump walks a
 * value recursively into one string.
 */
#include "engine/CCLocal.h"

#include <cstdio>

namespace {
const local& nullValue() {
    // A static instance lets at() return a reference that stays valid after the call.
    static const local value;
    return value;
}
const local::Members& noMembers() {
    static const local::Members members;
    return members;
}
const local::Elements& noElements() {
    static const local::Elements elements;
    return elements;
}
void dumpInto(const local& v, std::string& out, int depth) {
    // Cycles are possible (containers share storage), so the dump stops deep down.
    if (depth > 16) {
        // Depths 0 to 16 are written and a value at depth 17 becomes dots, so an array that holds
        // itself still ends.
        out += "...";
        return;
    }
    switch (v.kind()) {
    case local::Null: out += "null"; break;
    case local::Integer: out += std::to_string(v.asInt()); break;
    case local::Double: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", v.asDouble());
        out += buf;
        break;
    }
    case local::String: out += '"' + v.asString() + '"'; break;
    case local::Bool: out += v.asBool() ? "true" : "false"; break;
    case local::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : v.members()) {
            if (!first) out += ',';
            first = false;
            out += '"' + key + "\":";
            dumpInto(member, out, depth + 1);
        }
        out += '}';
        break;
    }
    case local::Array: {
        out += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            dumpInto(v.at(i), out, depth + 1);
        }
        out += ']';
        break;
    }
    }
}
}  // namespace

local local::makeObject() {
    local v;
    v._kind = Object;
    v._members = std::make_shared<Members>();
    return v;
}

local local::makeArray() {
    local v;
    v._kind = Array;
    v._elements = std::make_shared<Elements>();
    return v;
}

int64_t local::asInt() const {
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. Kinds without a number fall
    // through to _int, which is still 0.
    if (_kind == Double) return static_cast<int64_t>(_double);
    if (_kind == Bool) return _bool ? 1 : 0;
    return _int;
}

double local::asDouble() const {
    if (_kind == Integer) return static_cast<double>(_int);
    return _double;
}

void local::set(const std::string& key, const local& value) {
    if (_kind != Object) return;
    for (auto& member : *_members) {
        if (member.first == key) {
            member.second = value;
            return;
        }
    }
    // Appending may reallocate the vector, so a pointer from find() must not be kept across a
    // set() that adds a key.
    _members->emplace_back(key, value);
}

const local* local::find(const std::string& key) const {
    if (_kind != Object) return nullptr;
    for (const auto& member : *_members)
        if (member.first == key) return &member.second;
    return nullptr;
}

const local::Members& local::members() const { return _kind == Object ? *_members : noMembers(); }

void local::push(const local& value) {
    if (_kind == Array) _elements->push_back(value);
}

const local::Elements& local::elements() const { return _kind == Array ? *_elements : noElements(); }

size_t local::size() const {
    if (_kind == Array) return _elements->size();
    if (_kind == Object) return _members->size();
    return 0;
}

const local& local::at(size_t index) const {
    // The kind is tested first because _elements is null unless the value is an array.
    if (_kind != Array || index >= _elements->size()) return nullValue();
    return (*_elements)[index];
}

const void* local::storage() const {
    if (_kind == Object) return _members.get();
    if (_kind == Array) return _elements.get();
    return nullptr;
}

std::string local::dump() const {
    std::string out;
    dumpInto(*this, out, 0);
    return out;
}
