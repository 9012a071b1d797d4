// The hand-written resource and drawing methods: file contents as Lua
// strings (through the rule for script file access), point lists for the
// drawing node, texture parameters, TMX tiles with flags, and accessors that
// answer several values or a list.
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "bindings/CcManualMethods.h"
#include "bindings/CcManualSupport.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCActionInterval.h"
#include "engine/CCDrawNode.h"
#include "engine/CCFileUtils.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteBatchNode.h"
#include "engine/CCTMXTiledMap.h"
#include "engine/CCTexture2D.h"
#include "engine/CCUserDefault.h"

using namespace cocos2d;
namespace zrmanual {

// Point lists and tile arrays beyond this many entries are refused.
constexpr int kResourcesMaxCount = 65536;

// A number toward zero through 64 bits, kept as its low 32 bits.
uint32_t ResourcesUnsigned(double v) {
    // The range test comes before the cast because converting a double outside the int64 range is
    // undefined in C++. NaN fails both comparisons and gives 0, as do values of 9.2e18 and beyond.
    // Examples: 2.9 gives 2, 4294967297 gives 1, and -1 gives 4294967295.
    const int64_t i = (v > -9.2e18 && v < 9.2e18) ? static_cast<int64_t>(v) : 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(i));
}

// Shared body of the two file methods. It checks for one argument of string type, resolves the
// name and reads the file from the resolved path. With whole set, the bytes come back unchanged;
// otherwise they are cut like a C string. A number is refused, because lua_type does not count it
// as a string.
int ResourcesReadFile(lua_State* L, const char* fullName, bool whole) {
    if (ManualArgc(L) != 1 || lua_type(L, 2) != LUA_TSTRING)
        return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), 1);
    const std::string name = ManualString(L, 2);
    FileUtils* files = FileUtils::getInstance();
    // Scripts read only what the file rule allows (held where the name resolves).
    const std::string full = files->fullPathForFilename(name);
    // A name that does not resolve gives the script nil and no error, so scripts can test the
    // result.
    if (full.empty()) {
        lua_pushnil(L);
        return 1;
    }
    // Reads by the resolved path, not the name the script gave, so the file read is the one the
    // lookup approved.
    Data data = files->getDataFromFile(full);
    // Null data can mean an empty file or a failed read. Only the text form tells them apart, by
    // asking for the file size; the data form answers nil for both.
    if (data.isNull()) {
        // Empty bytes read as null data; the text of an empty file is "".
        if (!whole && files->getFileSize(full) == 0)
            lua_pushstring(L, "");
        else
            lua_pushnil(L);
        return 1;
    }
    // Points into the buffer held by data, so it is valid only while that local exists. Lua copies
    // the bytes when the string is pushed, before the method returns.
    const char* bytes = reinterpret_cast<const char*>(data.getBytes());
    size_t size = static_cast<size_t>(data.getSize());
    // The text form ends at the first zero byte.
    if (!whole)
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] == '\0') {
                // For the bytes a, b, 0, c the text form shortens size from 4 to 2 and returns
                // "ab", while the data form keeps the four bytes.
                size = i;
                break;
            }
    // The length is passed explicitly, so zero bytes inside the data form do not end the Lua
    // string.
    lua_pushlstring(L, bytes, size);
    return 1;
}

// Passing false selects the text form: cut at a zero byte, with "" for an empty file.
ZR_MANUAL(FileUtilsGetString, "cc.FileUtils:getStringFromFile", "lua_cocos2dx_FileUtils_getStringFromFile") {
    return ResourcesReadFile(L, "cc.FileUtils:getStringFromFile", false);
}
// Passing true keeps embedded zero bytes, which binary files need.
ZR_MANUAL(FileUtilsGetData, "cc.FileUtils:getDataFromFile", "lua_cocos2dx_FileUtils_getDataFromFile") {
    return ResourcesReadFile(L, "cc.FileUtils:getDataFromFile", true);
}

// No receiver is converted with ManualSelf as in the drawing methods, because the shared instance
// is what this call hands out.
ZR_MANUAL(UserDefaultGetInstance, "cc.UserDefault:getInstance", "lua_cocos2dx_UserDefault_getInstance") {
    if (ManualArgc(L) != 0) return ManualRaise(L, kManualCountText, "cc.UserDefault:getInstance", ManualArgc(L), 0);
    BindPushPlain(L, UserDefault::getInstance(), typeid(UserDefault).name(), "cc.UserDefault");
    return 1;
}

// count points t[1..count] of the table at lo; false when one is no point.
bool ResourcesPoints(lua_State* L, int lo, int count, std::vector<Vec2>* out) {
    // lua_rawgeti needs a table at this index, so any other value is turned away first.
    if (!lua_istable(L, lo)) return false;
    // The vector gets its full size at once and is filled by index. After a false result it holds
    // only part of the points, so callers must not use it.
    out->resize(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, lo, i);
        // Lua entries run from 1 and the vector from 0, hence i - 1. A count larger than the table
        // fails here: with two points and a count of 3, t[3] is nil and the result is false.
        const bool ok = lua_istable(L, -1) && LuaArgToVec2(L, lua_gettop(L), &(*out)[static_cast<size_t>(i - 1)], "points");
        // Pops before ok is tested, so the stack is level on both ways out.
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

// Turns the count argument into 1 to 65536, or -1 when it is too large, or 0 when it is below 1 or
// no number. The limits are compared as doubles, so the cast only sees values that fit. Examples:
// 3.7 gives 3, 0.5 gives 0, 65537 gives -1, and the string "4" gives 4, since lua_isnumber accepts
// numeric strings.
int ResourcesCount(lua_State* L, int lo) {
    const double v = lua_isnumber(L, lo) ? lua_tonumber(L, lo) : 0.0;
    return v >= 1 && v <= kResourcesMaxCount ? static_cast<int>(v) : (v > kResourcesMaxCount ? -1 : 0);
}

// Stack layout: node at 1, point table at 2, count at 3, fill colour at 4, border width at 5,
// border colour at 6.
ZR_MANUAL(DrawNodeDrawPolygon, "cc.DrawNode:drawPolygon", "lua_cocos2dx_DrawNode_drawPolygon") {
    auto* node = ManualSelf<DrawNode>(L, "cc.DrawNode");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 5) return ManualRaise(L, kManualCountText, "cc.DrawNode:drawPolygon", ManualArgc(L), 5);
    const int count = ResourcesCount(L, 3);
    // Both refusals, 0 and -1, end here, before the vector exists. No object with a destructor is
    // alive yet if the raise leaves the function by a long jump.
    if (count == 0 || count < 0) return ManualRaise(L, kManualCountText, "cc.DrawNode:drawPolygon", ManualArgc(L), 5);
    std::vector<Vec2> points;
    Color4F fill, border;
    // The conversions run left to right and stop at the first failure, in which case nothing is
    // drawn and the script gets no result.
    if (!ResourcesPoints(L, 2, count, &points) || !LuaArgToColor4F(L, 4, &fill, "cc.DrawNode:drawPolygon") ||
        !LuaArgToColor4F(L, 6, &border, "cc.DrawNode:drawPolygon"))
        return 0;
    // The node receives a pointer into the local vector, so the points are valid only for the
    // duration of this call.
    node->drawPolygon(points.data(), count, fill, static_cast<float>(ManualNumber(L, 5, 0)), border);
    return 0;
}

// Takes the point table, the count and one colour. A count of 0 or -1 is reported with the same
// text as a wrong number of arguments.
ZR_MANUAL(DrawNodeDrawSolidPoly, "cc.DrawNode:drawSolidPoly", "lua_cocos2dx_DrawNode_drawSolidPoly") {
    auto* node = ManualSelf<DrawNode>(L, "cc.DrawNode");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 3)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.DrawNode:drawSolidPoly",
                           ManualArgc(L), 3);
    const int count = ResourcesCount(L, 3);
    if (count <= 0)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.DrawNode:drawSolidPoly",
                           ManualArgc(L), 3);
    std::vector<Vec2> points;
    Color4F color;
    if (!ResourcesPoints(L, 2, count, &points) || !LuaArgToColor4F(L, 4, &color, "cc.DrawNode:drawSolidPoly")) return 0;
    node->drawSolidPoly(points.data(), count, color);
    return 0;
}

// The placeholders take the full script name, the number of arguments given and the number
// expected, in that order.
constexpr const char* kResourcesCountText = "%s has wrong number of arguments: %d, was expecting %d \n";

// Takes points, count, a flag and a colour. The flag follows Lua's truth rule, so only nil and
// false count as false, and the number 0 counts as true.
ZR_MANUAL(DrawNodeDrawPoly, "cc.DrawNode:drawPoly", "lua_cocos2dx_DrawNode_drawPoly") {
    auto* node = ManualSelf<DrawNode>(L, "cc.DrawNode");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 4) return ManualRaise(L, kResourcesCountText, "cc.DrawNode:drawPoly", ManualArgc(L), 4);
    const int count = ResourcesCount(L, 3);
    if (count <= 0) return ManualRaise(L, kResourcesCountText, "cc.DrawNode:drawPoly", ManualArgc(L), 4);
    std::vector<Vec2> points;
    Color4F color;
    if (!ResourcesPoints(L, 2, count, &points) || !LuaArgToColor4F(L, 5, &color, "cc.DrawNode:drawPoly")) return 0;
    node->drawPoly(points.data(), static_cast<unsigned int>(count), lua_toboolean(L, 4) != 0, color);
    return 0;
}

ZR_MANUAL(DrawNodeDrawPoints, "cc.DrawNode:drawPoints", "lua_cocos2dx_DrawNode_drawPoints") {
    auto* node = ManualSelf<DrawNode>(L, "cc.DrawNode");
    if (node == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    // The fourth argument is an optional number placed before the colour, so both 3 and 4 are
    // accepted while the message names 3.
    if (argc != 3 && argc != 4) return ManualRaise(L, kResourcesCountText, "cc.DrawNode:drawPoints", argc, 3);
    const int count = ResourcesCount(L, 3);
    if (count <= 0) return ManualRaise(L, kResourcesCountText, "cc.DrawNode:drawPoints", argc, 3);
    std::vector<Vec2> points;
    Color4F color;
    // The colour is at index 4 in the short form and at 5 in the long form, where index 4 holds
    // the number passed on below.
    if (!ResourcesPoints(L, 2, count, &points) || !LuaArgToColor4F(L, argc == 3 ? 4 : 5, &color, "cc.DrawNode:drawPoints"))
        return 0;
    if (argc == 3)
        node->drawPoints(points.data(), static_cast<unsigned int>(count), color);
    else
        node->drawPoints(points.data(), static_cast<unsigned int>(count), static_cast<float>(ManualNumber(L, 4, 0)), color);
    return 0;
}

// The spline's control points as a new point array; null when they do not
// convert or are more than the array takes.
PointArray* ResourcesSplinePoints(lua_State* L, int lo) {
    // The converter allocates this array and reports its length in count. Once conversion has
    // succeeded, this function owns the array and must free it with delete[].
    Vec2* array = nullptr;
    int count = 0;
    if (!LuaArgToVec2Array(L, lo, &array, &count, "points")) return nullptr;
    PointArray* points = nullptr;
    // The limit is checked after conversion, so a list that is too long still passes through the
    // delete[] below, with points left null.
    if (count <= kResourcesMaxCount) points = PointArray::create(count);
    if (points != nullptr)
        for (int i = 0; i < count; ++i) points->addControlPoint(array[i]);
    // The points have been added to the PointArray by now. This line is reached for accepted and
    // refused lists alike, so neither keeps the temporary array.
    delete[] array;
    return points;
}

// There is no count argument, unlike in drawPoly: the number of points comes from the table
// itself. Tension, segments and colour follow at 3, 4 and 5.
ZR_MANUAL(DrawNodeDrawCardinalSpline, "cc.DrawNode:drawCardinalSpline", "lua_cocos2dx_DrawNode_drawCardinalSpline") {
    auto* node = ManualSelf<DrawNode>(L, "cc.DrawNode");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 4) return ManualRaise(L, kResourcesCountText, "cc.DrawNode:drawCardinalSpline", ManualArgc(L), 4);
    PointArray* points = ResourcesSplinePoints(L, 2);
    // A list that cannot be used ends the call with no result and nothing drawn. The callers never
    // release the array, in line with the cocos2d rule that create returns an autoreleased object.
    if (points == nullptr) return 0;
    double tension = 0;
    uint32_t segments = 0;
    Color4F color;
    if (LuaArgToNumber(L, 3, &tension, "cc.DrawNode:drawCardinalSpline") &&
        LuaArgToUint32(L, 4, &segments, "cc.DrawNode:drawCardinalSpline") &&
        LuaArgToColor4F(L, 5, &color, "cc.DrawNode:drawCardinalSpline"))
        node->drawCardinalSpline(points, static_cast<float>(tension), segments, color);
    return 0;
}

// Works like drawCardinalSpline without a tension, so segments and colour move down to 3 and 4.
ZR_MANUAL(DrawNodeDrawCatmullRom, "cc.DrawNode:drawCatmullRom", "lua_cocos2dx_DrawNode_drawCatmullRom") {
    auto* node = ManualSelf<DrawNode>(L, "cc.DrawNode");
    if (node == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 3) return ManualRaise(L, kResourcesCountText, "cc.DrawNode:drawCatmullRom", ManualArgc(L), 3);
    PointArray* points = ResourcesSplinePoints(L, 2);
    if (points == nullptr) return 0;
    uint32_t segments = 0;
    Color4F color;
    if (LuaArgToUint32(L, 3, &segments, "cc.DrawNode:drawCatmullRom") &&
        LuaArgToColor4F(L, 4, &color, "cc.DrawNode:drawCatmullRom"))
        node->drawCatmullRom(points, segments, color);
    return 0;
}

ZR_MANUAL(Texture2DSetTexParameters, "cc.Texture2D:setTexParameters", "lua_cocos2dx_Texture2D_setTexParameters") {
    auto* texture = ManualSelf<Texture2D>(L, "cc.Texture2D");
    if (texture == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 4)
        return ManualRaise(L, "'setTexParameters' function of Texture2D wrong number of arguments: %d, was expecting %d\n",
                           ManualArgc(L), 4);
    // The four numbers fill TexParams in the order its fields are declared, so the script's
    // argument order must match that struct. They arrive as doubles and pass through
    // ResourcesUnsigned to become 32-bit values.
    Texture2D::TexParams params{ResourcesUnsigned(ManualNumber(L, 2, 0)), ResourcesUnsigned(ManualNumber(L, 3, 0)),
                                ResourcesUnsigned(ManualNumber(L, 4, 0)), ResourcesUnsigned(ManualNumber(L, 5, 0))};
    texture->setTexParameters(params);
    return 0;
}

// Pushes two results in both forms, the tile id and the flags, so a script can always unpack a
// pair. Without a flags argument the second one is 0.
ZR_MANUAL(TMXLayerGetTileGIDAt, "cc.TMXLayer:getTileGIDAt", "lua_cocos2dx_TMXLayer_getTileGIDAt") {
    auto* layer = ManualSelf<TMXLayer>(L, "cc.TMXLayer");
    if (layer == nullptr) return kBindErrInvalid;
    const int argc = ManualArgc(L);
    if (argc != 1 && argc != 2)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.TMXLayer:getTileGIDAt", argc, 1);
    Vec2 at;
    if (!LuaArgToVec2(L, 2, &at, "cc.TMXLayer:getTileGIDAt")) return 0;
    uint32_t flags = 0;
    if (argc == 2) {
        // Read as signed and then reinterpreted, so a flags value with the top bit set can come in
        // as the negative number this method itself returns.
        int32_t given = 0;
        if (!LuaArgToInt32(L, 3, &given, "cc.TMXLayer:getTileGIDAt")) return 0;
        flags = static_cast<uint32_t>(given);
    }
    // Outside the layer the id is 0 (the layer checks).
    const uint32_t gid = layer->getTileGIDAt(at, argc == 2 ? &flags : nullptr);
    // A double holds every 32-bit value exactly, so ids above 2147483647 reach Lua unchanged.
    lua_pushnumber(L, gid);
    // The flags go back in signed form: 0x80000000 becomes -2147483648. This mirrors the signed
    // read above, so a result can be passed in again.
    lua_pushnumber(L, argc == 2 ? static_cast<double>(static_cast<int32_t>(flags)) : 0.0);
    return 2;
}

ZR_MANUAL(TMXLayerSetTiles, "cc.TMXLayer:setTiles", "lua_cocos2dx_TMXLayer_setTiles") {
    auto* layer = ManualSelf<TMXLayer>(L, "cc.TMXLayer");
    if (layer == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.TMXLayer:setTiles", ManualArgc(L), 1);
    // Anything but a table ends the call without an error and without a result.
    if (!lua_istable(L, 2)) return 0;
    const size_t n = lua_objlen(L, 2);
    if (n == 0) return ManualRaise(L, "Table's len equal 0");
    // The size is limited before the vector is allocated: 4194304 entries of 4 bytes come to 16
    // MiB.
    if (n > 4194304u) return ManualRaise(L, "Allocate uint32_t array in the lua_cocos2dx_TMXLayer_setTiles failed!");
    std::vector<uint32_t> tiles(n);
    for (size_t i = 0; i < n; ++i) {
        lua_rawgeti(L, 2, static_cast<int>(i + 1));
        // An entry that is no number becomes tile 0 and the rest of the list still loads. The
        // table {5, "x", -1} gives 5, 0 and 4294967295.
        tiles[i] = lua_isnumber(L, -1) ? ResourcesUnsigned(lua_tonumber(L, -1)) : 0u;
        lua_pop(L, 1);
    }
    // The vector is given up here and must not be read afterwards.
    layer->setTiles(std::move(tiles));
    // Cuts the stack down to the layer itself, which becomes the one result and lets scripts chain
    // calls.
    lua_settop(L, 1);
    return 1;
}

ZR_MANUAL(TMXMapGetPropertiesForGID, "cc.TMXTiledMap:getPropertiesForGID", "lua_cocos2dx_TMXTiledMap_getPropertiesForGID") {
    auto* map = ManualSelf<TMXTiledMap>(L, "cc.TMXTiledMap");
    if (map == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.TMXTiledMap:getPropertiesForGID",
                           ManualArgc(L), 1);
    int32_t gid = 0;
    if (!LuaArgToInt32(L, 2, &gid, "cc.TMXTiledMap:getPropertiesForGID")) return 0;
    // The height is noted so that the lines below can tell whether the conversion pushed anything.
    // Without the nil fallback, the promised single result would be whatever argument lay on top.
    const int before = lua_gettop(L);
    PushValueToLua(L, map->getPropertiesForGID(gid));
    // A value with no script form pushes nothing: nil stands for it.
    if (lua_gettop(L) == before) lua_pushnil(L);
    return 1;
}

ZR_MANUAL(BatchGetDescendants, "cc.SpriteBatchNode:getDescendants", "lua_cocos2dx_SpriteBatchNode_getDescendants") {
    auto* batch = ManualSelf<SpriteBatchNode>(L, "cc.SpriteBatchNode");
    if (batch == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 0)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.SpriteBatchNode:getDescendants",
                           ManualArgc(L), 0);
    // No extra reference: the batch node keeps its sprites.
    const std::vector<Sprite*>& sprites = batch->getDescendants();
    // Copied into a second vector because a vector of Sprite pointers cannot be passed as a vector
    // of Ref pointers. The push then walks this copy and not the batch node's own list.
    std::vector<Ref*> refs(sprites.begin(), sprites.end());
    PushRefVectorToLua(L, refs);
    return 1;
}

// This client never runs on a 64-bit iOS device.
int ApplicationNot64Bit(lua_State* L, const char* fullName) {
    // The count is still checked, so a call with stray arguments raises an error under the
    // caller's script name. luaL_error does not return; no object that needs a destructor is alive
    // at this point.
    if (ManualArgc(L) != 0)
        return luaL_error(L, "%s has wrong number of arguments: %d, was expecting %d \n", fullName, ManualArgc(L), 0);
    lua_pushboolean(L, 0);
    return 1;
}
// The two names differ only in the text shown when the argument count is wrong.
int ApplicationIsIOS64bit(lua_State* L) { return ApplicationNot64Bit(L, "cc.Application:isIOS64bit"); }
int ApplicationIs64BitIOSDevice(lua_State* L) { return ApplicationNot64Bit(L, "cc.Application:is64BitIOSDevice"); }

}  // namespace zrmanual
