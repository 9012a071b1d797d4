#pragma once
// The engine's dynamic value: what toolkit objects hand to the script side with
// a named event. Containers share their storage between copies, so the address
// of that storage identifies a container (a converter can spot one reached twice).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class local {
public:
    enum Kind : int { Null = 0, Integer = 1, Double = 2, String = 3, Object = 4, Array = 5, Bool = 7 };
    using Members = std::vector<std::pair<std::string, local>>;
    using Elements = std::vector<local>;

    local() = default;
    local(const char* text) : _kind(String), _text(text ? text : "") {}  // NOLINT: the engine builds values from texts
    local(const std::string& text) : _kind(String), _text(text) {}      // NOLINT
    local(int64_t v) : _kind(Integer), _int(v) {}                        // NOLINT
    local(int v) : _kind(Integer), _int(v) {}                            // NOLINT
    local(double v) : _kind(Double), _double(v) {}                       // NOLINT
    local(bool v) : _kind(Bool), _bool(v) {}                             // NOLINT

    static local makeObject();
    static local makeArray();

    Kind kind() const { return _kind; }
    bool isNull() const { return _kind == Null; }
    int64_t asInt() const;
    double asDouble() const;
    const std::string& asString() const { return _text; }
    bool asBool() const { return _bool; }

    // Object members in insertion order; setting an existing key replaces it.
    void set(const std::string& key, const local& value);
    const local* find(const std::string& key) const;
    const Members& members() const;
    // Array elements.
    void push(const local& value);
    const Elements& elements() const;
    size_t size() const;
    const local& at(size_t index) const;  // a null value past the end

    // Identity of a container's storage (null for scalars).
    const void* storage() const;

    // Readable text of the value, for diagnostics.
    std::string dump() const;

private:
    Kind _kind = Null;
    int64_t _int = 0;
    double _double = 0;
    bool _bool = false;
    std::string _text;
    std::shared_ptr<Members> _members;
    std::shared_ptr<Elements> _elements;
};
