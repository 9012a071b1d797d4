#pragma once
// A tree of namespaces read from the engine's properties text (materials and
// other descriptions):
//
//   // line comment            /* block comment */
//   material base              <- namespace name, optional id
//   {
//       $tint = 1, 0, 0, 1      <- a variable ($ + name) of this namespace
//       colour = $tint          <- a value naming a variable reads its value
//       depth = 2.5
//       technique
//       {
//           pass first { blend = true }
//       }
//   }
//   material red : base { ... } <- ": id" inherits the properties and
//                                  namespaces it lacks from the namespace
//                                  with that id (anywhere in the text)
//
// Properties are "name = value" (or "name value"), one per line, the value
// running to the end of the line. Variables are looked up in the namespace
// and then its enclosing ones. Texts over 4 MiB, nesting deeper than 32 and
// more than 65536 namespaces are refused (null result, one log line).
//
// Getters take a property name; a null name means the property the walk
// (getNextProperty) stands on. Typed getters and parsers accept a null output:
// they then only answer whether the value exists and parses.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"

namespace cocos2d {

class Properties {
public:
    enum class Type { NONE, STRING, NUMBER, VECTOR2, VECTOR3, VECTOR4, MATRIX };

    // "file[#namespace/namespace...]": the file through FileUtils; with a
    // fragment the namespace reached by those ids (or names). The caller owns
    // the result; null when the file or the namespace is missing or refused.
    static Properties* createNonRefCounted(const std::string& url);
    // The whole text as an unnamed root holding its top-level namespaces.
    static Properties* createFromText(const char* text, size_t size);

    ~Properties();
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // The walk: names of the properties, then nullptr; namespaces likewise.
    const char* getNextProperty();
    Properties* getNextNamespace();
    void rewind();

    // The direct or (recurse) nested namespace with that id, or with that
    // name when searchNames; null when none.
    Properties* getNamespace(const char* id, bool searchNames = false, bool recurse = true) const;
    const char* getNamespace() const { return _namespace.c_str(); }
    // nullptr when the namespace has no id.
    const char* getId() const { return _id.empty() ? nullptr : _id.c_str(); }

    bool exists(const char* name) const;
    Type getType(const char* name = nullptr) const;
    // defaultValue when missing (a variable that is not set counts as missing).
    const char* getString(const char* name = nullptr, const char* defaultValue = nullptr) const;
    // False when there is no such property.
    bool setString(const char* name, const char* value);
    // "true" is true; a missing property gives defaultValue.
    bool getBool(const char* name = nullptr, bool defaultValue = false) const;
    // 0 when missing or not a number.
    int getInt(const char* name = nullptr) const;
    float getFloat(const char* name = nullptr) const;
    long getLong(const char* name = nullptr) const;
    bool getMat4(const char* name, Mat4* out) const;
    bool getVec2(const char* name, Vec2* out) const;
    bool getVec3(const char* name, Vec3* out) const;
    bool getVec4(const char* name, Vec4* out) const;
    // "x, y, z, degrees".
    bool getQuaternionFromAxisAngle(const char* name, Quaternion* out) const;
    // "#rrggbb" or "#rrggbbaa".
    bool getColor(const char* name, Vec3* out) const;
    bool getColor(const char* name, Vec4* out) const;
    // The value as a file found through FileUtils (absolute, next to the
    // properties file, or on the search paths); false when not found.
    bool getPath(const char* name, std::string* path) const;

    const char* getVariable(const char* name, const char* defaultValue = nullptr) const;
    void setVariable(const char* name, const char* value);

    static bool parseVec2(const char* str, Vec2* out);
    static bool parseVec3(const char* str, Vec3* out);
    static bool parseVec4(const char* str, Vec4* out);
    static bool parseAxisAngle(const char* str, Quaternion* out);
    static bool parseColor(const char* str, Vec3* out);
    static bool parseColor(const char* str, Vec4* out);

private:
    friend class PropertiesReader;
    Properties() = default;

    const std::pair<std::string, std::string>* find(const char* name) const;
    const std::string* value(const char* name) const;

    std::string _namespace;
    std::string _id;
    std::string _parentId;
    std::string _folder;  // of the file it was read from, ends with '/'
    Properties* _parent = nullptr;  // the enclosing namespace
    std::vector<std::pair<std::string, std::string>> _properties;
    std::vector<std::pair<std::string, std::string>> _variables;
    std::vector<std::unique_ptr<Properties>> _namespaces;
    size_t _nextProperty = 0;   // index of the next property the walk returns
    size_t _nextNamespace = 0;
    bool _walking = false;      // a property was returned: it is the current one
};

}  // namespace cocos2d
