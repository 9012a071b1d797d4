#include "engine/EventToLuaTrans.h"

#include <nlohmann/json.hpp>

#include "engine/CCRef.h"

// ---------------------------------------------------------------- local

local::local(const char* text) : _kind(text != nullptr ? Kind::Text : Kind::Null), _text(text != nullptr ? text : "") {}
local::local(const std::string& text) : _kind(Kind::Text), _text(text) {}
local::local(bool v) : _kind(Kind::Bool), _bool(v) {}
local::local(int64_t v) : _kind(Kind::Int), _int(v) {}
local::local(double v) : _kind(Kind::Number), _number(v) {}

local::local(const local& other) { copyFrom(other); }

local::local(local&& other) noexcept
    : _kind(other._kind),
      _bool(other._bool),
      _int(other._int),
      _number(other._number),
      _text(std::move(other._text)),
      _object(other._object),
      _array(std::move(other._array)),
      _map(std::move(other._map)) {
    other._kind = Kind::Null;
    other._object = nullptr;
}

local& local::operator=(const local& other) {
    if (this != &other) {
        local copy(other);
        *this = std::move(copy);
    }
    return *this;
}

local& local::operator=(local&& other) noexcept {
    if (this == &other) return *this;
    clear();
    _kind = other._kind;
    _bool = other._bool;
    _int = other._int;
    _number = other._number;
    _text = std::move(other._text);
    _object = other._object;
    _array = std::move(other._array);
    _map = std::move(other._map);
    other._kind = Kind::Null;
    other._object = nullptr;
    return *this;
}

local::~local() { clear(); }

void local::clear() {
    if (_object != nullptr) _object->release();
    _object = nullptr;
    _array.reset();
    _map.reset();
    _text.clear();
    _kind = Kind::Null;
}

void local::copyFrom(const local& other) {
    _kind = other._kind;
    _bool = other._bool;
    _int = other._int;
    _number = other._number;
    _text = other._text;
    _object = other._object;
    if (_object != nullptr) _object->retain();
    if (other._array) _array = std::make_unique<std::vector<local>>(*other._array);
    if (other._map) _map = std::make_unique<std::map<std::string, local>>(*other._map);
}

local local::makeObject(cocos2d::Ref* object) {
    local v;
    if (object == nullptr) return v;
    v._kind = Kind::Object;
    v._object = object;
    object->retain();
    return v;
}

local local::makeArray() {
    local v;
    v._kind = Kind::Array;
    v._array = std::make_unique<std::vector<local>>();
    return v;
}

local local::makeMap() {
    local v;
    v._kind = Kind::Map;
    v._map = std::make_unique<std::map<std::string, local>>();
    return v;
}

namespace {

local FromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return local(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return local(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(INT64_MAX)) return local(static_cast<double>(u));
            return local(static_cast<int64_t>(u));
        }
        case nlohmann::json::value_t::number_float: return local(j.get<double>());
        case nlohmann::json::value_t::string: return local(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            local out = local::makeArray();
            for (const auto& item : j) out.push(FromJson(item));
            return out;
        }
        case nlohmann::json::value_t::object: {
            local out = local::makeMap();
            for (auto it = j.begin(); it != j.end(); ++it) out.set(it.key(), FromJson(it.value()));
            return out;
        }
        default: return local();
    }
}

const local& NullLocal() {
    static const local kNull;
    return kNull;
}

}  // namespace

local local::jsonTolocal(const std::string& json) {
    if (json.empty()) return local();
    // Deeply nested text would recurse without bound: the parser's own depth
    // check is not enough for the conversion, so refuse beyond 256 levels.
    int depth = 0;
    const nlohmann::json::parser_callback_t limit = [&depth](int, nlohmann::json::parse_event_t event,
                                                               nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start) {
            if (++depth > 256) throw std::runtime_error("too deep");
        } else if (event == nlohmann::json::parse_event_t::object_end ||
                   event == nlohmann::json::parse_event_t::array_end) {
            --depth;
        }
        return true;
    };
    try {
        const nlohmann::json j = nlohmann::json::parse(json, limit);
        return FromJson(j);
    } catch (const std::exception&) {
        return local();
    }
}

bool local::asBool() const {
    switch (_kind) {
        case Kind::Bool: return _bool;
        case Kind::Int: return _int != 0;
        case Kind::Number: return _number != 0.0;
        default: return false;
    }
}

int64_t local::asInt() const {
    switch (_kind) {
        case Kind::Bool: return _bool ? 1 : 0;
        case Kind::Int: return _int;
        case Kind::Number: return static_cast<int64_t>(_number);
        default: return 0;
    }
}

double local::asNumber() const {
    switch (_kind) {
        case Kind::Bool: return _bool ? 1.0 : 0.0;
        case Kind::Int: return static_cast<double>(_int);
        case Kind::Number: return _number;
        default: return 0.0;
    }
}

const std::string& local::asText() const {
    static const std::string kEmpty;
    return _kind == Kind::Text ? _text : kEmpty;
}

size_t local::size() const {
    if (_kind == Kind::Array) return _array->size();
    if (_kind == Kind::Map) return _map->size();
    return 0;
}

const local& local::at(size_t index) const {
    if (_kind != Kind::Array || index >= _array->size()) return NullLocal();
    return (*_array)[index];
}

void local::push(const local& value) {
    if (_kind != Kind::Array) {
        clear();
        _kind = Kind::Array;
        _array = std::make_unique<std::vector<local>>();
    }
    _array->push_back(value);
}

bool local::has(const std::string& key) const { return _kind == Kind::Map && _map->count(key) != 0; }

const local& local::get(const std::string& key) const {
    if (_kind != Kind::Map) return NullLocal();
    auto it = _map->find(key);
    return it != _map->end() ? it->second : NullLocal();
}

void local::set(const std::string& key, const local& value) {
    if (_kind != Kind::Map) {
        clear();
        _kind = Kind::Map;
        _map = std::make_unique<std::map<std::string, local>>();
    }
    (*_map)[key] = value;
}

const std::map<std::string, local>* local::entries() const { return _kind == Kind::Map ? _map.get() : nullptr; }

// ---------------------------------------------------------------- EventToLuaTrans

EventToLuaTrans* EventToLuaTrans::getInstance() {
    static EventToLuaTrans instance;
    return &instance;
}

void EventToLuaTrans::dispatchEvent(const std::string& key, const local& value) {
    if (_proxy != nullptr) _proxy->dispatchEvent(key, value);
}

void EventToLuaTrans::removeEvent(const std::string& key) {
    if (_proxy != nullptr) _proxy->removeEvent(key);
}
