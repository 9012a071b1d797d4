// The engine's dynamic value, handed to scripts with event-bridge calls: null,
// bool, integer, number, text, an engine object, a list or a map of values.
// JSON text converts into it; the JSON parser stays inside the engine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {
class Ref;
}

class local {
public:
    enum class Kind { Null, Bool, Int, Number, Text, Object, Array, Map };

    local() = default;
    local(const char* text);  // NOLINT: made from a C string as the callers write it
    explicit local(const std::string& text);
    explicit local(bool v);
    explicit local(int64_t v);
    explicit local(double v);
    local(const local& other);
    local(local&& other) noexcept;
    local& operator=(const local& other);
    local& operator=(local&& other) noexcept;
    ~local();

    // An engine object (retained while the value lives).
    static local makeObject(cocos2d::Ref* object);
    static local makeArray();
    static local makeMap();
    // The value of a JSON text; an empty or malformed text gives the null value.
    static local jsonTolocal(const std::string& json);

    Kind kind() const { return _kind; }
    bool isNull() const { return _kind == Kind::Null; }
    bool asBool() const;
    int64_t asInt() const;
    double asNumber() const;
    // Text of a text value, else empty.
    const std::string& asText() const;
    cocos2d::Ref* asObject() const { return _kind == Kind::Object ? _object : nullptr; }

    // Lists.
    size_t size() const;
    const local& at(size_t index) const;  // the null value when out of range
    void push(const local& value);
    // Maps.
    bool has(const std::string& key) const;
    const local& get(const std::string& key) const;  // the null value when absent
    void set(const std::string& key, const local& value);
    const std::map<std::string, local>* entries() const;

private:
    void clear();
    void copyFrom(const local& other);

    Kind _kind = Kind::Null;
    bool _bool = false;
    int64_t _int = 0;
    double _number = 0.0;
    std::string _text;
    cocos2d::Ref* _object = nullptr;
    std::unique_ptr<std::vector<local>> _array;
    std::unique_ptr<std::map<std::string, local>> _map;
};
