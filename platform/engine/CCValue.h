#pragma once
// A tagged value: byte, int, unsigned, float, double, bool, string, vector,
// string-keyed map or int-keyed map.
//
// Conversion rules of the as*() accessors:
//   asByte / asInt / asUnsignedInt
//     integer types: the value converted (two's complement, low bits kept)
//     FLOAT, DOUBLE: truncated toward zero; NaN gives 0; out-of-range values
//                    saturate
//     BOOLEAN:      1 / 0
//     STRING:       atoi rules (leading blanks, optional sign, digits; "" or
//                   text without a number gives 0); asUnsignedInt parses with
//                   strtoul; asByte keeps the low 8 bits of the atoi result
//     other:        0
//   asFloat / asDouble
//     number types: the value converted; BOOLEAN: 1 / 0; STRING: atof rules
//     other:        0
//   asBool
//     number types: value != 0
//     STRING:       false for "", "0" and "false"; every other text is true
//     other:        false
//   asString
//     BYTE, INTEGER: "%d"; UNSIGNED: "%u"
//     FLOAT, DOUBLE: the shortest text that reads back to the same value
//                    (like "%g": "1.5", "0.1", "100", "1e+20")
//     BOOLEAN:       "true" / "false"
//     STRING:        the text
//     other:         ""
//   asValueVector / asValueMap / asIntKeyMap
//     const: the container, or an empty one for other types;
//     non-const: a value of another type is first replaced by an empty
//     container of the asked type (so v.asValueMap()["k"] = ... works).
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
public:
    enum class Type { NONE = 0, BYTE, INTEGER, UNSIGNED, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    // Inline: every event carries an empty value that is made and dropped
    // around each dispatch.
    Value() : _type(Type::NONE) { _field.doubleVal = 0; }  // all field bytes zero
    explicit Value(unsigned char v);
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);  // nullptr gives ""
    explicit Value(const std::string& v);
    explicit Value(std::string&& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value() {
        if (_type >= Type::STRING) clear();  // only these own memory
    }

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char v);
    Value& operator=(int v);
    Value& operator=(unsigned int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    Value& operator=(const char* v);
    Value& operator=(const std::string& v);
    Value& operator=(std::string&& v);
    Value& operator=(const ValueVector& v);
    Value& operator=(ValueVector&& v);
    Value& operator=(const ValueMap& v);
    Value& operator=(ValueMap&& v);
    Value& operator=(const ValueMapIntKey& v);
    Value& operator=(ValueMapIntKey&& v);

    // Same type and equal contents (floats compared exactly).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    bool isNull() const { return _type == Type::NONE; }
    Type getType() const { return _type; }

    void clear();

private:
    void reset(Type type);

    union {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field;
    Type _type;
};

}  // namespace cocos2d
