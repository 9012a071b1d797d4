// The hand-written creators of module "cc": composite actions from lists,
// layer multiplexers, menu items and TTF labels from argument lists, sprites,
// and the Lua-owned value objects (polygon data, property sets).
#include <string>
#include <utility>
#include <vector>

#include "bindings/CcManualMethods.h"
#include "bindings/CcManualSupport.h"
#include "bindings/runtime/LuaBasicConversions.h"
#include "engine/CCActionInterval.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLabel.h"
#include "engine/CCLayer.h"
#include "engine/CCLog.h"
#include "engine/CCMenuItem.h"
#include "engine/CCProperties.h"
#include "engine/CCSprite.h"
#include "engine/CCSpriteBatchNode.h"

using namespace cocos2d;
namespace zrmanual {

// Actions from one table t[1..#t] or from the arguments; anything that is not
// a live action is skipped like nil.
void CreatorActions(lua_State* L, std::vector<FiniteTimeAction*>* out) {
    // A lone table is read as the list itself, by raw access from 1 to its length, so metamethods
    // play no part. The length of a Lua table with nil holes is not well defined, so scripts
    // should pass lists without gaps.
    if (ManualArgc(L) == 1 && lua_istable(L, 2)) {
        const int n = static_cast<int>(lua_objlen(L, 2));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, 2, i);
            if (auto* a = dynamic_cast<FiniteTimeAction*>(toluafix_to_object(L, -1))) out->push_back(a);
            // Each pass pops the element it pushed, so the Lua stack neither grows with a long
            // list nor shifts what -1 means on the next pass.
            lua_pop(L, 1);
        }
        // Leaving here keeps the table from being looked at again as if it were an action
        // argument.
        return;
    }
    // The bound is the stack top, not the first nil, so create(a, nil, b) yields a and b, in that
    // order. Index 1 is the class table the method was called on.
    for (int lo = 2; lo <= lua_gettop(L); ++lo)
        if (auto* a = dynamic_cast<FiniteTimeAction*>(toluafix_to_object(L, lo))) out->push_back(a);
}

// The count test looks at arguments, not at usable actions: create() is refused, while create(nil)
// or create({}) passes and hands the engine an empty vector.
ZR_MANUAL(SequenceCreate, "cc.Sequence:create", "tolua_cocos2d_Sequence_create") {
    if (ManualArgc(L) < 1) return ManualRaise(L, kManualCountText, "cc.Sequence:create", ManualArgc(L), 1);
    std::vector<FiniteTimeAction*> actions;
    CreatorActions(L, &actions);
    BindPushRef(L, Sequence::create(actions), "cc.Sequence");
    return 1;
}

// Reads its arguments exactly as SequenceCreate does; the engine class and the type name given to
// Lua are what differ.
ZR_MANUAL(SpawnCreate, "cc.Spawn:create", "tolua_cocos2d_Spawn_create") {
    if (ManualArgc(L) < 1) return ManualRaise(L, kManualCountText, "cc.Spawn:create", ManualArgc(L), 1);
    std::vector<FiniteTimeAction*> actions;
    CreatorActions(L, &actions);
    BindPushRef(L, Spawn::create(actions), "cc.Spawn");
    return 1;
}

// Points beyond this many are refused with the method's count error.
constexpr int kCreatorMaxPoints = 65536;

// The point list at lo: false when it is not a list of points.
bool CreatorPoints(lua_State* L, int lo, std::vector<Vec2>* out) {
    // The converter allocates the array and leaves it to this function to free. Copying into the
    // vector first lets callers return early without having to release anything. An empty list may
    // leave the pointer null: out is then untouched and the result is still true, so callers check
    // the size themselves.
    Vec2* array = nullptr;
    int count = 0;
    if (!LuaArgToVec2Array(L, lo, &array, &count, "points")) return false;
    if (array != nullptr) out->assign(array, array + count);
    delete[] array;
    return true;
}

// Shared body of the two Bezier creators; absolute picks BezierTo over BezierBy, and with it the
// type name pushed to Lua. A wrong argument count raises an error, but a bad duration, a bad list
// or fewer than three points returns no value at all.
int CreatorBezier(lua_State* L, const char* fullName, bool absolute) {
    if (ManualArgc(L) != 2) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), 2);
    double duration = 0;
    std::vector<Vec2> points;
    // The size test stands last because it means something only after the list has been read; it
    // also guards the indexing of points[0] to points[2] below.
    if (!LuaArgToNumber(L, 2, &duration, fullName) || !CreatorPoints(L, 3, &points) || points.size() < 3) return 0;
    ccBezierConfig config;
    // List order matters: the first two points are the control points and the third is the end.
    // With five points, the fourth and fifth are ignored.
    config.controlPoint_1 = points[0];
    config.controlPoint_2 = points[1];
    config.endPosition = points[2];
    const auto t = static_cast<float>(duration);
    ActionInterval* action = absolute ? static_cast<ActionInterval*>(BezierTo::create(t, config)) : BezierBy::create(t, config);
    // A null action is turned into an error here, so BindPushRef below receives a real action.
    if (action == nullptr) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), 2);
    BindPushRef(L, action, absolute ? "cc.BezierTo" : "cc.BezierBy");
    return 1;
}

ZR_MANUAL(BezierByCreate, "cc.BezierBy:create", "tolua_cocos2d_BezierBy_create") {
    return CreatorBezier(L, "cc.BezierBy:create", false);
}
ZR_MANUAL(BezierToCreate, "cc.BezierTo:create", "tolua_cocos2d_BezierTo_create") {
    return CreatorBezier(L, "cc.BezierTo:create", true);
}

// kind 0: CatmullRomBy, 1: CatmullRomTo, 2: CardinalSplineBy (with a tension).
int CreatorSpline(lua_State* L, const char* fullName, int kind) {
    // The tension is the third script argument, at stack index 4, so kind 2 expects one argument
    // more than the other two kinds.
    const int expected = kind == 2 ? 3 : 2;
    if (ManualArgc(L) != expected) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), expected);
    double duration = 0, tension = 0;
    std::vector<Vec2> points;
    if (!LuaArgToNumber(L, 2, &duration, fullName) || !CreatorPoints(L, 3, &points)) return 0;
    // Read for kind 2 alone, because the count test guarantees index 4 for that kind only. For the
    // others tension stays 0 and is not used.
    if (kind == 2 && !LuaArgToNumber(L, 4, &tension, fullName)) return 0;
    // An empty list and one above the limit both raise an error, unlike a value that is not a
    // point list, which returned no value above. Exactly 65536 points are still accepted; 65537
    // are not. The test comes before the array is created, so its size is bounded.
    if (points.empty() || points.size() > static_cast<size_t>(kCreatorMaxPoints))
        return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), expected);
    PointArray* array = PointArray::create(static_cast<ssize_t>(points.size()));
    if (array == nullptr) return 0;
    for (const Vec2& p : points) array->addControlPoint(p);
    const auto t = static_cast<float>(duration);
    ActionInterval* action = nullptr;
    // Set in the same branch as the action, so that the Lua value carries the class that was
    // really created. A new kind needs both, and its own entry in the expected count.
    const char* type = nullptr;
    if (kind == 0) {
        action = CatmullRomBy::create(t, array);
        type = "cc.CatmullRomBy";
    } else if (kind == 1) {
        action = CatmullRomTo::create(t, array);
        type = "cc.CatmullRomTo";
    } else {
        action = CardinalSplineBy::create(t, array, static_cast<float>(tension));
        type = "cc.CardinalSplineBy";
    }
    if (action == nullptr) return ManualRaise(L, kManualCountText, fullName, ManualArgc(L), expected);
    BindPushRef(L, action, type);
    return 1;
}

ZR_MANUAL(CatmullRomByCreate, "cc.CatmullRomBy:create", "tolua_cocos2d_CatmullRomBy_create") {
    return CreatorSpline(L, "cc.CatmullRomBy:create", 0);
}
ZR_MANUAL(CatmullRomToCreate, "cc.CatmullRomTo:create", "tolua_cocos2d_CatmullRomTo_create") {
    return CreatorSpline(L, "cc.CatmullRomTo:create", 1);
}
ZR_MANUAL(CardinalSplineByCreate, "cc.CardinalSplineBy:create", "tolua_cocos2d_CardinalSplineBy_create") {
    return CreatorSpline(L, "cc.CardinalSplineBy:create", 2);
}

// Treats arguments in three ways: values that are not userdata, nil included, are skipped;
// userdata that is not a cc.Ref raises an error; a cc.Ref that is not a layer is skipped. Layers
// keep their argument order.
ZR_MANUAL(LayerMultiplexCreate, "cc.LayerMultiplex:create", "tolua_cocos2dx_LayerMultiplex_create") {
    if (ManualArgc(L) < 1) return ManualRaise(L, kManualCountText, "cc.LayerMultiplex:create", ManualArgc(L), 1);
    std::vector<Layer*> layers;
    for (int lo = 2; lo <= lua_gettop(L); ++lo) {
        if (!lua_isuserdata(L, lo)) continue;
        tolua_Error err;
        if (!tolua_isusertype(L, lo, "cc.Ref", 0, &err)) {
            // Builds the message as luaL_error would, with the script position in front, and
            // leaves the joined string on top of the stack. Returning a code instead of calling
            // lua_error here lets the layers vector be destroyed normally, where a long jump could
            // pass over its destructor.
            luaL_where(L, 1);
            lua_pushstring(L, "error in tolua_cocos2dx_LayerMultiplex_create \n");
            lua_concat(L, 2);
            return kBindErrRaise;
        }
        // Only layers can be shown by a multiplexer; other objects are skipped.
        if (auto* layer = dynamic_cast<Layer*>(toluafix_to_object(L, lo))) layers.push_back(layer);
    }
    BindPushRef(L, LayerMultiplex::createWithArray(layers), "cc.LayerMultiplex");
    return 1;
}

ZR_MANUAL(MenuItemImageCreate, "cc.MenuItemImage:create", "tolua_cocos2d_MenuItemImage_create") {
    const int argc = ManualArgc(L);
    MenuItemImage* item = nullptr;
    if (argc == 0) {
        // Without arguments the item is built by hand in the usual create pattern: construct,
        // init, then autorelease. If init fails, the item is deleted before any pool knows of it
        // and a null pointer goes on to the push.
        item = new MenuItemImage();
        if (!item->init()) {
            delete item;
            item = nullptr;
        } else {
            item->autorelease();
        }
    } else if (argc == 2 || argc == 3) {
        // Two arguments are the normal and selected images, and a third is the disabled one. With
        // two, the disabled name is the empty string and index 4 is not read.
        item = MenuItemImage::create(ManualString(L, 2), ManualString(L, 3), argc == 3 ? ManualString(L, 4) : std::string());
    } else {
        // One argument, or more than three, ends here; the message gives 0 as the expected count.
        return ManualRaise(L, kManualCountText, "cc.MenuItemImage:create", argc, 0);
    }
    BindPushRef(L, item, "cc.MenuItemImage");
    return 1;
}

ZR_MANUAL(MenuItemLabelCreate, "cc.MenuItemLabel:create", "tolua_cocos2d_MenuItemLabel_create") {
    if (ManualArgc(L) != 1) return ManualRaise(L, kManualCountText, "cc.MenuItemLabel:create", ManualArgc(L), 1);
    // A label that is not a live node gives no item.
    auto* label = dynamic_cast<Node*>(toluafix_to_object(L, 2));
    BindPushRef(L, label != nullptr ? MenuItemLabel::create(label) : nullptr, "cc.MenuItemLabel");
    return 1;
}

ZR_MANUAL(MenuItemFontCreate, "cc.MenuItemFont:create", "tolua_cocos2d_MenuItemFont_create") {
    if (ManualArgc(L) != 1) return ManualRaise(L, kManualCountText, "cc.MenuItemFont:create", ManualArgc(L), 1);
    BindPushRef(L, MenuItemFont::create(ManualString(L, 2)), "cc.MenuItemFont");
    return 1;
}

ZR_MANUAL(MenuItemSpriteCreate, "cc.MenuItemSprite:create", "tolua_cocos2d_MenuItemSprite_create") {
    const int argc = ManualArgc(L);
    if (argc != 2 && argc != 3) return ManualRaise(L, kManualCountText, "cc.MenuItemSprite:create", argc, 3);
    // Images that are not live nodes are taken as absent.
    auto* normal = dynamic_cast<Node*>(toluafix_to_object(L, 2));
    auto* selected = dynamic_cast<Node*>(toluafix_to_object(L, 3));
    // Index 4 is read only when three arguments were passed; otherwise the disabled image is null.
    // The normal and selected images may turn out null as well and are handed on like that.
    auto* disabled = argc == 3 ? dynamic_cast<Node*>(toluafix_to_object(L, 4)) : nullptr;
    BindPushRef(L, MenuItemSprite::create(normal, selected, disabled), "cc.MenuItemSprite");
    return 1;
}

ZR_MANUAL(MenuItemToggleCreate, "cc.MenuItemToggle:create", "tolua_cocos2d_MenuItemToggle_create") {
    if (ManualArgc(L) < 1) return ManualRaise(L, kManualCountText, "cc.MenuItemToggle:create", ManualArgc(L), 1);
    // The toggle starts empty and is filled in argument order, so skipped values leave no gap:
    // create(nil, a, b) puts a at index 0 and b at index 1.
    MenuItemToggle* toggle = MenuItemToggle::create();
    if (toggle == nullptr) return 0;
    // Nil and values that are not menu items are skipped.
    for (int lo = 2; lo <= lua_gettop(L); ++lo)
        if (auto* item = dynamic_cast<MenuItem*>(toluafix_to_object(L, lo))) toggle->addSubItem(item);
    // Selected after the loop, since index 0 has no item to refer to until the first one has been
    // added.
    toggle->setSelectedIndex(0);
    BindPushRef(L, toggle, "cc.MenuItemToggle");
    return 1;
}

// Maps a script number to an alignment: 1 is the centre, 2 the right, and everything else, such as
// 0 or 7, falls back to the left instead of failing.
TextHAlignment CreatorHAlign(double v) {
    const int a = ManualInt(v);
    return a == 1 ? TextHAlignment::CENTER : a == 2 ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
}
// Same scheme for the vertical direction: 1 is the centre, 2 the bottom, and any other number the
// top.
TextVAlignment CreatorVAlign(double v) {
    const int a = ManualInt(v);
    return a == 1 ? TextVAlignment::CENTER : a == 2 ? TextVAlignment::BOTTOM : TextVAlignment::TOP;
}

// Serves two call forms: text, font file, size and up to three options (3 to 6 arguments), or a
// font config table, text and up to two options (2 to 4). Counts 3 and 4 fit both, so argument
// types decide. For ("Hi", "a.ttf", 20) the string and number tests pass and the first form runs;
// for (config, "Hi", 1) the table at index 2 fails the string test and the second form runs.
ZR_MANUAL(LabelCreateWithTTF, "cc.Label:createWithTTF", "lua_cocos2dx_Label_createWithTTF") {
    const int argc = ManualArgc(L);
    tolua_Error err;
    // The runtime's own tests: its string test lets nil through (read as an
    // empty text), its number and table tests do not.
    const bool textStyle = tolua_isusertable(L, 1, "cc.Label", 0, &err) && argc >= 3 && argc <= 6 &&
                           tolua_isstring(L, 2, 0, &err) && tolua_isstring(L, 3, 0, &err) &&
                           tolua_isnumber(L, 4, 0, &err) && (argc < 4 || tolua_istable(L, 5, 0, &err)) &&
                           (argc < 5 || tolua_isnumber(L, 6, 0, &err)) && (argc < 6 || tolua_isnumber(L, 7, 0, &err));
    if (textStyle) {
        Size dimensions = Size::ZERO;
        // Without a fourth argument the dimensions stay zero. The two alignments below fall back
        // to 0, which the helpers turn into left and top.
        if (argc >= 4) LuaArgToSize(L, 5, &dimensions, "cc.Label:createWithTTF");
        Label* label = Label::createWithTTF(ManualString(L, 2), ManualString(L, 3), static_cast<float>(ManualNumber(L, 4, 0)),
                                            dimensions, CreatorHAlign(ManualNumber(L, 6, 0)), CreatorVAlign(ManualNumber(L, 7, 0)));
        BindPushRef(L, label, "cc.Label");
        return 1;
    }
    // Reached when the text form did not match. Five or six arguments with a wrong type therefore
    // end in this count error, although that many are allowed in the text form.
    if (argc < 2 || argc > 4)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "cc.Label:createWithTTF", argc, 2);
    TTFConfig config;
    if (!LuaArgToTTFConfig(L, 2, &config, "cc.Label:createWithTTF")) return 0;
    // The string conversion: nil is the empty text, a number its text.
    std::string text;
    if (!LuaArgToStdString(L, 3, &text, "cc.Label:createWithTTF")) return 0;
    // The fallback here is 1, so a label made from a config is centred by default, while the text
    // form defaults to the left.
    const TextHAlignment align = CreatorHAlign(ManualNumber(L, 4, 1));
    const int maxLineWidth = ManualInt(ManualNumber(L, 5, 0));
    BindPushRef(L, Label::createWithTTF(config, text, align, maxLineWidth), "cc.Label");
    return 1;
}

// The polygon data at lo: a live Lua-owned cc.PolygonInfo, null for nil
// (with the null-object warning). False for anything else.
bool CreatorPolygon(lua_State* L, int lo, const char* fullName, PolygonInfo** out) {
    // One static record serves all callers, and its name is rewritten before every use so that it
    // names the method now running. Being static, it is still there after the call returns.
    static BindInfo info{"", "", 0, 0, 0};
    info.fullName = fullName;
    void* box = nullptr;
    // Nil counts as success with a null pointer, so callers must test the result and the pointer
    // separately before dereferencing.
    const bool ok = BindArgPlain(L, lo, "cc.PolygonInfo", &info, &box);
    *out = static_cast<PolygonInfo*>(box);
    return ok;
}

// Picks the engine creator by argument count first and by type second: none, a file name, polygon
// data, or a file name with a rectangle. Each accepted form ends at the shared push at the bottom,
// with sprite null if nothing was made.
ZR_MANUAL(SpriteCreate, "cc.Sprite:create", "lua_cocos2dx_Sprite_create") {
    const int argc = ManualArgc(L);
    Sprite* sprite = nullptr;
    if (argc == 0) {
        // The integer creator hands over a sprite of its own; the pool takes
        // it so that the script's value does not keep it for ever.
        sprite = Sprite::create(1010);
        if (sprite != nullptr) sprite->autorelease();
    } else if (argc == 1 && lua_isstring(L, 2)) {
        // tolua's string test: a number is a file name too.
        sprite = Sprite::create(ManualString(L, 2));
    } else if (argc == 1) {
        // The string branch above has already taken strings and numbers, so what arrives here is
        // polygon data, nil or a wrong type. A wrong type is reported with the count message even
        // though one argument is a valid count.
        PolygonInfo* polygon = nullptr;
        if (!CreatorPolygon(L, 2, "cc.Sprite:create", &polygon))
            return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d", "cc.Sprite:create", argc, 2);
        // Nil polygon data gives no sprite.
        if (polygon != nullptr) sprite = Sprite::create(*polygon);
    } else if (argc == 2) {
        Rect rect;
        // The name must be a string or a number, so nil is refused here. It is tested first, and
        // the rectangle is not converted when it fails.
        if (!lua_isstring(L, 2) || !LuaArgToRect(L, 3, &rect, "cc.Sprite:create"))
            return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d", "cc.Sprite:create", argc, 2);
        sprite = Sprite::create(ManualString(L, 2), rect);
    } else {
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d", "cc.Sprite:create", argc, 2);
    }
    BindPushRef(L, sprite, "cc.Sprite");
    return 1;
}

ZR_MANUAL(SpriteInitWithPolygon, "cc.Sprite:initWithPolygon", "lua_cocos2dx_Sprite_initWithPolygon") {
    auto* sprite = ManualSelf<Sprite>(L, "cc.Sprite");
    if (sprite == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Sprite:initWithPolygon",
                           ManualArgc(L), 1);
    // Stays null when the script passes nil. The && in the push below then stops before the
    // dereference and the script receives false, the same answer as for a failed initialisation.
    PolygonInfo* polygon = nullptr;
    if (!CreatorPolygon(L, 2, "cc.Sprite:initWithPolygon", &polygon)) return kBindErrInvalid;
    // Nil polygon data initialises nothing.
    lua_pushboolean(L, polygon != nullptr && sprite->initWithPolygon(*polygon));
    return 1;
}

ZR_MANUAL(SpriteSetPolygonInfo, "cc.Sprite:setPolygonInfo", "lua_cocos2dx_Sprite_setPolygonInfo") {
    auto* sprite = ManualSelf<Sprite>(L, "cc.Sprite");
    if (sprite == nullptr) return kBindErrInvalid;
    if (ManualArgc(L) != 1)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d \n", "cc.Sprite:setPolygonInfo",
                           ManualArgc(L), 1);
    PolygonInfo* polygon = nullptr;
    if (!CreatorPolygon(L, 2, "cc.Sprite:setPolygonInfo", &polygon)) return kBindErrInvalid;
    // Nil polygon data changes nothing.
    if (polygon != nullptr) sprite->setPolygonInfo(*polygon);
    // Cuts the stack back to the sprite at index 1 and returns it, so that script calls can be
    // chained. This happens for nil polygon data too.
    lua_settop(L, 1);
    return 1;
}

ZR_MANUAL(AutoPolygonGenerate, "cc.AutoPolygon:generatePolygon", "lua_cocos2dx_AutoPolygon_generatePolygon") {
    const int argc = ManualArgc(L);
    if (argc < 1 || argc > 4)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "cc.AutoPolygon:generatePolygon", argc, 1);
    std::string file;
    // These values stand for arguments the script leaves out: a zero rectangle, an epsilon of 2.0
    // and a threshold of 0.05.
    Rect rect = Rect::ZERO;
    double epsilon = 2.0;
    double threshold = 0.05;
    const char* name = "cc.AutoPolygon:generatePolygon";
    // Each optional argument is converted only if the count says it was passed. With two arguments
    // the file and rectangle are read, and epsilon and threshold keep their defaults. The first
    // failed conversion stops the chain.
    if (!LuaArgToStdString(L, 2, &file, name) || (argc >= 2 && !LuaArgToRect(L, 3, &rect, name)) ||
        (argc >= 3 && !LuaArgToNumber(L, 4, &epsilon, name)) || (argc >= 4 && !LuaArgToNumber(L, 5, &threshold, name)))
        return kBindErrInvalid;
    // The file goes through the engine's own resolution (and its rules).
    AutoPolygon tracer(file);
    // The result is moved to the heap because the script's value has to outlive this call.
    // BindPushOwned then makes it Lua-owned, so it must not be deleted here.
    auto* polygon = new PolygonInfo(tracer.generateTriangles(rect, static_cast<float>(epsilon), static_cast<float>(threshold)));
    BindPushOwned(L, polygon, "cc.PolygonInfo");
    return 1;
}

ZR_MANUAL(PropertiesCreateNonRefCounted, "cc.Properties:createNonRefCounted",
          "lua_cocos2dx_Properties_createNonRefCounted") {
    const int argc = ManualArgc(L);
    if (argc != 1)
        return ManualRaise(L, "%s has wrong number of arguments: %d, was expecting %d\n ", "cc.Properties:createNonRefCounted",
                           argc, 1);
    // The path may carry a namespace after '#'. For "ui.properties#menu" the part tested below is
    // "ui.properties"; for "#menu" it is empty and the script gets nil. Without a '#', find
    // returns npos and substr keeps the whole path.
    std::string path;
    if (!LuaArgToStdString(L, 2, &path, "cc.Properties:createNonRefCounted")) return kBindErrInvalid;
    // The file is the part before "#namespace"; scripts' reads pass the file
    // rule where the name resolves.
    if (path.substr(0, path.find('#')).empty()) {
        lua_pushnil(L);
        return 1;
    }
    Properties* properties = Properties::createNonRefCounted(path);
    if (properties == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    // The set has no reference count, so the pool cannot free it. Ownership passes to the script's
    // value, and PropertiesCollector deletes the set later.
    BindPushOwned(L, properties, "cc.Properties");
    return 1;
}

// A value of a property set a script owns, or of a namespace taken from one, is
// collected (only values registered for collection): the set goes with the last.
int PropertiesCollector(lua_State* L) {
    // While other values still use the set, the bookkeeping call gives back null, and deleting
    // null does nothing. Deleting the unwrapped pointer directly would break namespaces a script
    // still holds.
    delete static_cast<Properties*>(BindOwnedValueCollected(tolua_tousertype(L, 1, nullptr)));
    return 0;
}

// cc.PolygonInfo's two variables.
PolygonInfo* CreatorPolygonSelf(lua_State* L) { return static_cast<PolygonInfo*>(BindPlainSelf(L, "cc.PolygonInfo")); }

int PolygonGetRect(lua_State* L) {
    PolygonInfo* p = CreatorPolygonSelf(L);
    if (p == nullptr) return 0;
    PushRectToLua(L, p->getRect());
    return 1;
}
// The assigned value is at index 2. With no valid polygon data or no value, the assignment is
// silently dropped.
int PolygonSetRect(lua_State* L) {
    PolygonInfo* p = CreatorPolygonSelf(L);
    if (p == nullptr || lua_gettop(L) < 2) return 0;
    // Anything that is not a rectangle table sets the zero rectangle.
    Rect rect = Rect::ZERO;
    // Reset on failure so that nothing a failed conversion may have written to rect reaches the
    // polygon data.
    if (!LuaArgToRect(L, 2, &rect, "cc.PolygonInfo:rect")) rect = Rect::ZERO;
    p->setRect(rect);
    return 0;
}
int PolygonGetFilename(lua_State* L) {
    PolygonInfo* p = CreatorPolygonSelf(L);
    if (p == nullptr) return 0;
    BindPushString(L, p->getFilename());
    return 1;
}
int PolygonSetFilename(lua_State* L) {
    PolygonInfo* p = CreatorPolygonSelf(L);
    if (p == nullptr || lua_gettop(L) < 2) return 0;
    std::string name;
    // A value that cannot be read as text clears the name instead of keeping the old one. Nil
    // converts to the empty text, so assigning nil clears it as well.
    if (!LuaArgToStdString(L, 2, &name, "cc.PolygonInfo:filename")) name.clear();
    p->setFilename(name);
    return 0;
}

}  // namespace zrmanual
