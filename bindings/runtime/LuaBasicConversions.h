#pragma once
// Moving values across the script stack. A reader takes the value at a stack
// index and fills a native value (false on a value it does not accept; it
// never logs or raises). A pusher leaves exactly one new value on the stack.
//
// Number rules (every integer reader first reads a double):
//   Int32 / Long / Ssize / int vector elements: truncated toward zero; NaN,
//     infinities and values outside [-2^31, 2^31) give -2147483648.
//   Uint32 / Uint16 / LongLong: truncated toward zero to 64 bits (NaN gives 0,
//     values beyond the 64-bit range saturate), then the low 32 / 16 / 64 bits.
//   Ushort (every unsigned-byte parameter): the Int32 rule, low 8 bits.
//   Floats of table fields: the double narrowed; beyond the float range gives
//     an infinity, NaN stays NaN.
// Tables are read with a visited set and a depth limit: a table met again
// (a cycle, or one table reached twice) or nested too deep is skipped like an
// unsupported value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CCFontTypes.h"
#include "engine/CCGLTypes.h"
#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCTypes.h"
#include "engine/CCValue.h"
#include "tolua++.h"

namespace cocos2d {
class Ref;
}

// Deepest nesting the value readers and pushers follow.
constexpr int kLuaValueMaxDepth = 64;
// Most values one read makes again for tables that it meets more than once.
constexpr size_t kLuaValueMaxCopied = 1u << 18;

bool LuaArgIsUsertype(lua_State* L, int lo, const char* type, bool allowDefault);
bool LuaArgToBoolean(lua_State* L, int lo, bool* out, const char* funcName = "");
bool LuaArgToNumber(lua_State* L, int lo, double* out, const char* funcName = "");
bool LuaArgToInt32(lua_State* L, int lo, int32_t* out, const char* funcName = "");
// As LuaArgToInt32, but only a Lua number passes (a numeric text fails), so an
// overload can leave texts to a string form.
bool LuaArgToInt32Number(lua_State* L, int lo, int32_t* out, const char* funcName = "");
bool LuaArgToLong(lua_State* L, int lo, int32_t* out, const char* funcName = "");
bool LuaArgToSsize(lua_State* L, int lo, int32_t* out, const char* funcName = "");
bool LuaArgToUint32(lua_State* L, int lo, uint32_t* out, const char* funcName = "");
bool LuaArgToUint16(lua_State* L, int lo, uint16_t* out, const char* funcName = "");
bool LuaArgToUshort(lua_State* L, int lo, uint16_t* out, const char* funcName = "");
bool LuaArgToLongLong(lua_State* L, int lo, int64_t* out, const char* funcName = "");
// A number taken as an address-sized integer (truncated toward zero, 64-bit rule).
bool LuaArgToPointerValue(lua_State* L, int lo, intptr_t* out, const char* funcName = "");
bool LuaArgToStdString(lua_State* L, int lo, std::string* out, const char* funcName = "");
bool LuaArgToVec2(lua_State* L, int lo, cocos2d::Vec2* out, const char* funcName = "");
bool LuaArgToVec3(lua_State* L, int lo, cocos2d::Vec3* out, const char* funcName = "");
bool LuaArgToVec4(lua_State* L, int lo, cocos2d::Vec4* out, const char* funcName = "");
bool LuaArgToQuaternion(lua_State* L, int lo, cocos2d::Quaternion* out, const char* funcName = "");
bool LuaArgToSize(lua_State* L, int lo, cocos2d::Size* out, const char* funcName = "");
bool LuaArgToRect(lua_State* L, int lo, cocos2d::Rect* out, const char* funcName = "");
bool LuaArgToColor3B(lua_State* L, int lo, cocos2d::Color3B* out, const char* funcName = "");
bool LuaArgToColor4B(lua_State* L, int lo, cocos2d::Color4B* out, const char* funcName = "");
bool LuaArgToColor4F(lua_State* L, int lo, cocos2d::Color4F* out, const char* funcName = "");
bool LuaArgToBlendFunc(lua_State* L, int lo, cocos2d::BlendFunc* out, const char* funcName = "");
bool LuaArgToAffineTransform(lua_State* L, int lo, cocos2d::AffineTransform* out, const char* funcName = "");
// A table of length 16 (other values are refused).
bool LuaArgToMat4(lua_State* L, int lo, cocos2d::Mat4* out, const char* funcName = "");
// *out becomes a new[] array the caller delete[]s; an empty table leaves the
// outputs untouched.
bool LuaArgToVec2Array(lua_State* L, int lo, cocos2d::Vec2** out, int* count, const char* funcName = "");
bool LuaArgToIntVector(lua_State* L, int lo, std::vector<int>* out, const char* funcName = "");
bool LuaArgToStringVector(lua_State* L, int lo, std::vector<std::string>* out, const char* funcName = "");
bool LuaArgToValue(lua_State* L, int lo, cocos2d::Value* out, const char* funcName = "");
bool LuaArgToValueMap(lua_State* L, int lo, cocos2d::ValueMap* out, const char* funcName = "");
bool LuaArgToValueMapIntKey(lua_State* L, int lo, cocos2d::ValueMapIntKey* out, const char* funcName = "");
bool LuaArgToValueVector(lua_State* L, int lo, cocos2d::ValueVector* out, const char* funcName = "");
// Arguments 2 .. count+1; false when count is 0.
bool LuaArgsToValueVector(lua_State* L, int count, cocos2d::ValueVector* out);
// A value other than a table reads as a table without keys.
bool LuaArgToFontDefinition(lua_State* L, int lo, cocos2d::FontDefinition* out, const char* funcName = "");
// customGlyphs points into a script string kept alive at least until the next
// call of this reader.
bool LuaArgToTTFConfig(lua_State* L, int lo, cocos2d::TTFConfig* out, const char* funcName = "");

void PushVec2ToLua(lua_State* L, const cocos2d::Vec2& v);
void PushVec3ToLua(lua_State* L, const cocos2d::Vec3& v);
void PushQuaternionToLua(lua_State* L, const cocos2d::Quaternion& v);
void PushSizeToLua(lua_State* L, const cocos2d::Size& v);
void PushRectToLua(lua_State* L, const cocos2d::Rect& v);
void PushColor3BToLua(lua_State* L, const cocos2d::Color3B& v);
void PushColor4BToLua(lua_State* L, const cocos2d::Color4B& v);
void PushColor4FToLua(lua_State* L, const cocos2d::Color4F& v);
void PushBlendFuncToLua(lua_State* L, const cocos2d::BlendFunc& v);
void PushAffineTransformToLua(lua_State* L, const cocos2d::AffineTransform& v);
void PushMat4ToLua(lua_State* L, const cocos2d::Mat4& v);
void PushUniformToLua(lua_State* L, const cocos2d::Uniform& v);
void PushVertexAttribToLua(lua_State* L, const cocos2d::VertexAttrib& v);
void PushTTFConfigToLua(lua_State* L, const cocos2d::TTFConfig& v);
void PushFontDefinitionToLua(lua_State* L, const cocos2d::FontDefinition& v);
void PushIntVectorToLua(lua_State* L, const std::vector<int>& v);
void PushStringVectorToLua(lua_State* L, const std::vector<std::string>& v);
void PushValueToLua(lua_State* L, const cocos2d::Value& v);
void PushValueVectorToLua(lua_State* L, const cocos2d::ValueVector& v);
void PushValueMapToLua(lua_State* L, const cocos2d::ValueMap& v);
void PushValueMapIntKeyToLua(lua_State* L, const cocos2d::ValueMapIntKey& v);

// Pushes the object under the type (its registered type wins), nil for null.
void PushObjectOrNil(lua_State* L, const char* type, cocos2d::Ref* object);

// The number rules above, for callers that already hold a double.
int32_t LuaNumberToInt32(double d);
int64_t LuaNumberToInt64(double d);
float LuaNumberToFloat(double d);
