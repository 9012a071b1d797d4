/*
 * Implements a value that holds one of several types, told apart by a type tag. Numbers and bools
 * sit directly in the field, while strings and containers are heap objects that the value owns
 * through a pointer. The constructors start from an empty value and hand over to the matching
 * assignment, so ownership is handled in the assignments, the move constructor, clear() and
 * reset(). The getters convert between types and fall back to zero, false or empty.
 */
#include "engine/CCValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace cocos2d {

const Value Value::Null;

namespace {

// The const container getters return references, so a value of another type needs an object that
// outlives the call to refer to.
const ValueVector s_emptyVector;
const ValueMap s_emptyMap;
const ValueMapIntKey s_emptyIntKeyMap;

// Saturating float -> integer conversion (a plain cast of NaN or an
// out-of-range value is undefined).
template <typename I>
I saturate(double v) {
    // NaN gives 0, and values beyond the range stop at its ends: 300.0 becomes 255 as a byte and
    // -5.0 becomes 0. Values inside lose their fraction, so 3.9 becomes 3.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (v >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}

// atoi: glibc reads with strtol and keeps the low bits.
int atoiRule(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }

// to_chars without a format writes the shortest text that reads back as the same F. Keeping F
// matters: 0.1f gives "0.1", while the same number widened to double would need many more digits.
// The buffer gets no terminating NUL, so the end comes from res.ptr.
template <typename F>
std::string shortest(F v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

// Delegating to Value() first gives the assignment a valid empty value to clear; without it
// clear() would act on an unset type and pointer.
Value::Value(unsigned char v) : Value() { *this = v; }
Value::Value(int v) : Value() { *this = v; }
Value::Value(unsigned int v) : Value() { *this = v; }
Value::Value(float v) : Value() { *this = v; }
Value::Value(double v) : Value() { *this = v; }
Value::Value(bool v) : Value() { *this = v; }
Value::Value(const char* v) : Value() { *this = v; }
Value::Value(const std::string& v) : Value() { *this = v; }
Value::Value(std::string&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueVector& v) : Value() { *this = v; }
Value::Value(ValueVector&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMap& v) : Value() { *this = v; }
Value::Value(ValueMap&& v) : Value() { *this = std::move(v); }
Value::Value(const ValueMapIntKey& v) : Value() { *this = v; }
Value::Value(ValueMapIntKey&& v) : Value() { *this = std::move(v); }

Value::Value(const Value& other) : Value() { *this = other; }

// Takes over the pointer and leaves other as NONE, so the heap object keeps a single owner and is
// deleted once.
Value::Value(Value&& other) noexcept : _field(other._field), _type(other._type) {
    other._type = Type::NONE;
    std::memset(&other._field, 0, sizeof other._field);
}

// Frees what the value owns and leaves it NONE with a zeroed field, so calling it again does
// nothing. References obtained earlier from the container getters end here.
void Value::clear() {
    // The inline constructor zeroes the field through its double; the inline
    // destructor calls this for the types from STRING on only.
    static_assert(sizeof _field == sizeof(double));
    static_assert(Type::STRING < Type::VECTOR && Type::VECTOR < Type::MAP && Type::MAP < Type::INT_KEY_MAP &&
                  Type::BOOLEAN < Type::STRING);
    switch (_type) {
        case Type::STRING: delete _field.strVal; break;
        case Type::VECTOR: delete _field.vectorVal; break;
        case Type::MAP: delete _field.mapVal; break;
        case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
        default: break;
    }
    _type = Type::NONE;
    std::memset(&_field, 0, sizeof _field);
}

// Makes this an empty value of the given type.
void Value::reset(Type type) {
    clear();
    switch (type) {
        case Type::STRING: _field.strVal = new std::string(); break;
        case Type::VECTOR: _field.vectorVal = new ValueVector(); break;
        case Type::MAP: _field.mapVal = new ValueMap(); break;
        case Type::INT_KEY_MAP: _field.intKeyMapVal = new ValueMapIntKey(); break;
        default: break;
    }
    // Set only after the allocation: if new throws, the value stays a valid NONE instead of a tag
    // with a null pointer.
    _type = type;
}

// Copies are deep: strings and containers go through their own assignments, which allocate a new
// object. Copying the field as the default branch does would give two values the same pointer, so
// a new heap type needs a case here.
Value& Value::operator=(const Value& other) {
    if (this == &other) return *this;
    switch (other._type) {
        case Type::STRING: *this = *other._field.strVal; break;
        case Type::VECTOR: *this = *other._field.vectorVal; break;
        case Type::MAP: *this = *other._field.mapVal; break;
        case Type::INT_KEY_MAP: *this = *other._field.intKeyMapVal; break;
        default: {
            // other may live inside this value: read it before clearing.
            const auto field = other._field;
            const Type type = other._type;
            clear();
            _field = field;
            _type = type;
            break;
        }
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) return *this;
    // Detach other first: it may live inside this value.
    const auto field = other._field;
    const Type type = other._type;
    other._type = Type::NONE;
    std::memset(&other._field, 0, sizeof other._field);
    // If other was an element of this value's container, it is destroyed here. It is already NONE,
    // so its destruction does not free the object that the local field now carries.
    clear();
    _field = field;
    _type = type;
    return *this;
}

// The scalar assignments take their argument by value, so reset() cannot disturb it even when it
// was read from this same value.
Value& Value::operator=(unsigned char v) { reset(Type::BYTE); _field.byteVal = v; return *this; }
Value& Value::operator=(int v) { reset(Type::INTEGER); _field.intVal = v; return *this; }
Value& Value::operator=(unsigned int v) { reset(Type::UNSIGNED); _field.unsignedVal = v; return *this; }
Value& Value::operator=(float v) { reset(Type::FLOAT); _field.floatVal = v; return *this; }
Value& Value::operator=(double v) { reset(Type::DOUBLE); _field.doubleVal = v; return *this; }
Value& Value::operator=(bool v) { reset(Type::BOOLEAN); _field.boolVal = v; return *this; }
// A null pointer gives an empty text of type STRING, not a NONE value.
Value& Value::operator=(const char* v) { return *this = std::string(v != nullptr ? v : ""); }

// Container assignments build the new contents before dropping the old ones,
// so assigning a value's own child (v = v.asValueVector()[0]) stays valid.
Value& Value::operator=(const std::string& v) {
    auto* p = new std::string(v);
    clear();
    _field.strVal = p;
    _type = Type::STRING;
    return *this;
}
Value& Value::operator=(std::string&& v) {
    // The contents move out before clear(), as v may be this value's own string or lie inside its
    // container.
    auto* p = new std::string(std::move(v));
    clear();
    _field.strVal = p;
    _type = Type::STRING;
    return *this;
}
Value& Value::operator=(const ValueVector& v) {
    auto* p = new ValueVector(v);
    clear();
    _field.vectorVal = p;
    _type = Type::VECTOR;
    return *this;
}
Value& Value::operator=(ValueVector&& v) {
    auto* p = new ValueVector(std::move(v));
    clear();
    _field.vectorVal = p;
    _type = Type::VECTOR;
    return *this;
}
Value& Value::operator=(const ValueMap& v) {
    auto* p = new ValueMap(v);
    clear();
    _field.mapVal = p;
    _type = Type::MAP;
    return *this;
}
Value& Value::operator=(ValueMap&& v) {
    auto* p = new ValueMap(std::move(v));
    clear();
    _field.mapVal = p;
    _type = Type::MAP;
    return *this;
}
Value& Value::operator=(const ValueMapIntKey& v) {
    auto* p = new ValueMapIntKey(v);
    clear();
    _field.intKeyMapVal = p;
    _type = Type::INT_KEY_MAP;
    return *this;
}
Value& Value::operator=(ValueMapIntKey&& v) {
    auto* p = new ValueMapIntKey(std::move(v));
    clear();
    _field.intKeyMapVal = p;
    _type = Type::INT_KEY_MAP;
    return *this;
}

// The types must match, so the int 1 and the double 1.0 are unequal. Containers compare element by
// element, coming back to this operator for nested values. The identity check makes a value
// holding NaN equal to itself, though not to a copy of itself.
bool Value::operator==(const Value& other) const {
    if (this == &other) return true;
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BYTE: return _field.byteVal == other._field.byteVal;
        case Type::INTEGER: return _field.intVal == other._field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal == other._field.unsignedVal;
        case Type::FLOAT: return _field.floatVal == other._field.floatVal;
        case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
        case Type::STRING: return *_field.strVal == *other._field.strVal;
        case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
        case Type::MAP: return *_field.mapVal == *other._field.mapVal;
        case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *other._field.intKeyMapVal;
    }
    return false;
}

// Floating values saturate, but an unsigned one keeps its bits: 4294967295 becomes -1. Text is
// read up to the first character that is not part of a number, so "42abc" gives 42 and "abc" gives
// 0. NONE and containers give 0.
int Value::asInt() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return static_cast<int>(_field.unsignedVal);
        case Type::FLOAT: return saturate<int>(_field.floatVal);
        case Type::DOUBLE: return saturate<int>(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
        case Type::STRING: return atoiRule(*_field.strVal);
        default: return 0;
    }
}

// Floating values are handled here so that they saturate at the byte range. The rest go through
// asInt() and keep the low eight bits: the double 300.0 gives 255, but the int 300 gives 44.
unsigned char Value::asByte() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::FLOAT: return saturate<unsigned char>(_field.floatVal);
        case Type::DOUBLE: return saturate<unsigned char>(_field.doubleVal);
        default: return static_cast<unsigned char>(asInt());
    }
}

unsigned int Value::asUnsignedInt() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return static_cast<unsigned int>(_field.intVal);
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::FLOAT: return saturate<unsigned int>(_field.floatVal);
        case Type::DOUBLE: return saturate<unsigned int>(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? 1u : 0u;
        case Type::STRING: return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
        default: return 0;
    }
}

// The integer types and float fit a double exactly, so nothing is lost here. Text without a
// leading number gives 0.0.
double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::FLOAT: return _field.floatVal;
        case Type::DOUBLE: return _field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING: return std::atof(_field.strVal->c_str());
        default: return 0.0;
    }
}

// A float is returned as stored; the other types go through double and are rounded to the nearest
// float.
float Value::asFloat() const {
    if (_type == Type::FLOAT) return _field.floatVal;
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal != 0;
        case Type::INTEGER: return _field.intVal != 0;
        case Type::UNSIGNED: return _field.unsignedVal != 0;
        case Type::FLOAT: return _field.floatVal != 0.f;
        case Type::DOUBLE: return _field.doubleVal != 0.0;
        case Type::BOOLEAN: return _field.boolVal;
        case Type::STRING: {
            const std::string& s = *_field.strVal;
            // Only these three texts are false, compared exactly: "0.0", "False" and a single
            // space are true. This differs from asInt(), which gives 0 for "true".
            return !(s.empty() || s == "0" || s == "false");
        }
        default: return false;
    }
}

// Bools become words and not digits, so a bool turned into text and read back with asBool() keeps
// its value. NONE and containers give an empty text, the same as an empty string does.
std::string Value::asString() const {
    switch (_type) {
        case Type::BYTE: return std::to_string(static_cast<int>(_field.byteVal));
        case Type::INTEGER: return std::to_string(_field.intVal);
        case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
        case Type::FLOAT: return shortest(_field.floatVal);
        case Type::DOUBLE: return shortest(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
        case Type::STRING: return *_field.strVal;
        default: return std::string();
    }
}

// Access through a non-const value changes it: another type is dropped and replaced by an empty
// vector, which lets callers fill a fresh value directly. To look without changing, go through a
// const reference.
ValueVector& Value::asValueVector() {
    if (_type != Type::VECTOR) reset(Type::VECTOR);
    return *_field.vectorVal;
}
// Leaves the value as it is and answers a mismatch with the shared empty vector, so an empty
// result does not tell whether the value is a vector at all.
const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_field.vectorVal : s_emptyVector;
}
// Converts in place like asValueVector(); the reference is good only until the value is assigned,
// cleared or destroyed.
ValueMap& Value::asValueMap() {
    if (_type != Type::MAP) reset(Type::MAP);
    return *_field.mapVal;
}
const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? *_field.mapVal : s_emptyMap; }
// A string-keyed map counts as another type here, so asking for the int-keyed one discards its
// entries instead of converting the keys.
ValueMapIntKey& Value::asIntKeyMap() {
    if (_type != Type::INT_KEY_MAP) reset(Type::INT_KEY_MAP);
    return *_field.intKeyMapVal;
}
// A string-keyed map likewise reads as empty here, but keeps its entries.
const ValueMapIntKey& Value::asIntKeyMap() const {
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : s_emptyIntKeyMap;
}

}  // namespace cocos2d
