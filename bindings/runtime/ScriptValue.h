#pragma once
// The tagged value native code builds to hand structured data to scripts:
// int 0, float 1, boolean 2, string 3, dict 4, array 5, object 6 (a Ref pushed
// under a script type name). A value owns its string, dict, array and type
// name; an object value holds one reference to its object.
#include <list>
#include <map>
#include <string>

namespace cocos2d {
class Ref;
}

class ScriptValue;
using ScriptValueDict = std::map<std::string, ScriptValue>;
using ScriptValueArray = std::list<ScriptValue>;

class ScriptValue {
public:
    enum Kind { kInt = 0, kFloat = 1, kBool = 2, kString = 3, kDict = 4, kArray = 5, kObject = 6 };

    ScriptValue() = default;
    ScriptValue(const ScriptValue& other) { CopyFrom(other); }
    ScriptValue& operator=(const ScriptValue& other);
    ~ScriptValue() { clear(); }

    static ScriptValue MakeInt(int v);
    static ScriptValue MakeFloat(float v);
    static ScriptValue MakeBool(bool v);
    // A copy of the text; null gives the empty text.
    static ScriptValue MakeString(const char* text);
    static ScriptValue MakeDict(const ScriptValueDict& dict);
    static ScriptValue MakeArray(const ScriptValueArray& array);
    // Retains the object once; null object gives an object value holding null.
    static ScriptValue MakeObject(cocos2d::Ref* object, const char* typeName);

    // Copies payload and kind; strings, dicts, arrays and the type name deeply;
    // an object gets one more reference.
    void CopyFrom(const ScriptValue& other);

    int kind() const { return _kind; }
    int intValue() const { return _kind == kInt ? _u.i : 0; }
    float floatValue() const { return _kind == kFloat ? _u.f : 0.0f; }
    bool boolValue() const { return _kind == kBool ? _u.b : false; }
    const std::string* stringValue() const { return _kind == kString ? _u.s : nullptr; }
    const ScriptValueDict* dictValue() const { return _kind == kDict ? _u.d : nullptr; }
    const ScriptValueArray* arrayValue() const { return _kind == kArray ? _u.a : nullptr; }
    cocos2d::Ref* objectValue() const { return _kind == kObject ? _u.o : nullptr; }
    const std::string* objectTypeName() const { return _kind == kObject ? _typeName : nullptr; }

private:
    void clear();

    union {
        int i;
        float f;
        bool b;
        std::string* s;
        ScriptValueDict* d;
        ScriptValueArray* a;
        cocos2d::Ref* o;
    } _u{0};
    int _kind = kInt;
    std::string* _typeName = nullptr;
};
