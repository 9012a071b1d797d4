// The ZRScript rows of the item queries, recycling and item slots, skills and
// quests, figures drawn in UI nodes, item texts and money names. Argument
// checks and error texts come from ZRScriptLuaArgs.h.
#include <array>
#include <string>
#include <vector>

#include "core/ZRColor.h"
#include "script/ZRScript.h"
#include "script/ZRScriptLuaArgs.h"

namespace {

using namespace zrscriptlua;

// Pushes by length, so bytes after an embedded zero survive and an empty string still arrives in
// Lua as a string.
void PushData2Text(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

// Reads an object argument that must pass tolua's check for the named Lua type. A mismatch clears
// *ok and gives null; a match leaves *ok as it was, so a caller can carry earlier checks through
// the same flag and test it once. tolua hands back a void*, which the static_cast turns into T
// without a further check, so the type name passed must belong to the same class as T.
template <typename T>
T* Data2Object(lua_State* L, int index, const char* type, bool* ok) {
    tolua_Error err;
    if (!tolua_isusertype(L, index, type, 0, &err)) {
        *ok = false;
        return nullptr;
    }
    return static_cast<T*>(tolua_tousertype(L, index, nullptr));
}

// Rows without arguments.
#define ZR_D2_NOARG(NAME, PUSH)                              \
    ZR_METHOD(NAME) {                                        \
        ZR_SELF(NAME)                                        \
        if (argc != 0) return wrongCount(L, #NAME, argc, 0); \
        PUSH;                                                \
    }
// Rows with one argument of a kind.
#define ZR_D2_ONE(NAME, CHECK, PUSH)                         \
    ZR_METHOD(NAME) {                                        \
        ZR_SELF(NAME)                                        \
        if (argc != 1) return wrongCount(L, #NAME, argc, 1); \
        if (!CHECK(L, 2)) return invalid(L, #NAME);          \
        PUSH;                                                \
    }
// Rows with two numbers.
#define ZR_D2_TWO_NUM(NAME, PUSH)                               \
    ZR_METHOD(NAME) {                                           \
        ZR_SELF(NAME)                                           \
        if (argc != 2) return wrongCount(L, #NAME, argc, 2);    \
        if (!isNum(L, 2) || !isNum(L, 3)) return invalid(L, #NAME); \
        PUSH;                                                   \
    }
// The four result macros are braced blocks that return from the method, so one can stand directly
// after an if, and nothing behind it runs.
#define ZR_D2_TEXT(EXPR) { PushData2Text(L, (EXPR)); return 1; }
#define ZR_D2_BOOL(EXPR) { lua_pushboolean(L, (EXPR)); return 1; }
#define ZR_D2_INT(EXPR) { lua_pushinteger(L, (EXPR)); return 1; }
// Runs the call for its effect, drops any value it yields and ends with receiver(L), the shared
// ending of rows that have no result of their own.
#define ZR_D2_BACK(EXPR) { EXPR; return receiver(L); }

// ---- equipment and item queries ----
ZR_D2_ONE(GetMyEquipDataByIdx, isNum, ZR_D2_TEXT(cobj->GetMyEquipDataByIdx(i32(L, 2))))
ZR_D2_ONE(GetIdxByEquipName, isStr, ZR_D2_INT(cobj->GetIdxByEquipName(str(L, 2))))
ZR_D2_ONE(GetMyBagItemByIndex, isNum, ZR_D2_TEXT(cobj->GetMyBagItemByIndex(i32(L, 2))))
ZR_D2_ONE(GetItemCountByName, isStr, ZR_D2_INT(cobj->GetItemCountByName(str(L, 2))))
ZR_D2_ONE(GetShowNameByName, isStr, ZR_D2_TEXT(cobj->GetShowNameByName(str(L, 2))))
ZR_D2_ONE(GetItemOverlayByName, isStr, ZR_D2_INT(cobj->GetItemOverlayByName(str(L, 2))))
ZR_D2_NOARG(GetItemCateType, ZR_D2_TEXT(cobj->GetItemCateType()))

ZR_METHOD(GetMyEquipDataByIdxNew) {
    // argc leaves out the object at Lua index 1, so argument n sits at index n + 1: two arguments
    // fill indexes 2 and 3, and the optional third is at 4.
    ZR_SELF(GetMyEquipDataByIdxNew)
    if (argc < 2 || argc > 3) return wrongCount(L, "GetMyEquipDataByIdxNew", argc, 2);
    if (!isNum(L, 2) || !isNum(L, 3) || (argc == 3 && !isNum(L, 4))) return invalid(L, "GetMyEquipDataByIdxNew");
    // An omitted third number goes on as -1, so leaving it out and passing -1 make the same call.
    ZR_D2_TEXT(cobj->GetMyEquipDataByIdxNew(i32(L, 2), i32(L, 3), argc == 3 ? i32(L, 4) : -1))
}

ZR_METHOD(GetAttrByEquipName) {
    // Picks one of two overloads by count and type together. The count test stands after both, so
    // a single argument that is not text falls through to the invalid error, while zero or three
    // arguments end in the count error.
    ZR_SELF(GetAttrByEquipName)
    if (argc == 1 && isStr(L, 2)) ZR_D2_TEXT(cobj->GetAttrByEquipName(str(L, 2)))
    if (argc == 2 && isStr(L, 2) && isNum(L, 3)) ZR_D2_TEXT(cobj->GetAttrByEquipName(str(L, 2), i32(L, 3)))
    if (argc < 1 || argc > 2) return wrongCount(L, "GetAttrByEquipName", argc, 1);
    return invalid(L, "GetAttrByEquipName");
}

ZR_METHOD(TakeOnEquip) {
    ZR_SELF(TakeOnEquip)
    if (argc != 2) return wrongCount(L, "TakeOnEquip", argc, 2);
    // The kinds are tested before anything is converted, so str and i32 read only arguments that
    // passed.
    if (!isStr(L, 2) || !isNum(L, 3)) return invalid(L, "TakeOnEquip");
    ZR_D2_BACK(cobj->TakeOnEquip(str(L, 2), i32(L, 3)))
}

// ---- recycling and item slots ----
ZR_D2_ONE(SetRecycleState, isStr, ZR_D2_BOOL(cobj->SetRecycleState(str(L, 2))))
ZR_D2_NOARG(GetRecycleState, ZR_D2_BOOL(cobj->GetRecycleState()))
ZR_D2_NOARG(ClearBagRecycle, ZR_D2_BOOL(cobj->ClearBagRecycle()))
ZR_D2_NOARG(CloseBagRecycle, ZR_D2_BOOL(cobj->CloseBagRecycle()))
ZR_D2_NOARG(GetRecycleItems, ZR_D2_TEXT(cobj->GetRecycleItems()))
ZR_D2_ONE(SetItemSelected, isStr, ZR_D2_BOOL(cobj->SetItemSelected(str(L, 2))))
ZR_D2_ONE(SetCancelItemSelected, isStr, ZR_D2_BOOL(cobj->SetCancelItemSelected(str(L, 2))))
ZR_D2_NOARG(CloseAutoRecycle, ZR_D2_BACK(cobj->CloseAutoRecycle()))
ZR_D2_ONE(SetBagItemUnLock, isStr, ZR_D2_BOOL(cobj->SetBagItemUnLock(str(L, 2))))
ZR_D2_NOARG(SortBag, ZR_D2_BACK(cobj->SortBag()))
ZR_D2_ONE(IsBagFullMy, isBool, ZR_D2_BOOL(cobj->IsBagFullMy(lua_toboolean(L, 2) != 0)))
ZR_D2_NOARG(HeroBagIsFull, ZR_D2_BOOL(cobj->HeroBagIsFull()))
ZR_D2_NOARG(HeroUseBagItem, ZR_D2_BACK(cobj->HeroUseBagItem()))
ZR_D2_TWO_NUM(UpdateItemComp, ZR_D2_BACK(cobj->UpdateItemComp(i32(L, 2), i32(L, 3))))

ZR_METHOD(SetAutoRecycleType) {
    ZR_SELF(SetAutoRecycleType)
    if (argc != 1) return wrongCount(L, "SetAutoRecycleType", argc, 1);
    // The whole list is gathered here first. If the conversion fails, the row ends with an error
    // before ZRScript has been called.
    std::vector<std::string> names;
    if (!LuaArgToStringVector(L, 2, &names)) return invalid(L, "SetAutoRecycleType");
    ZR_D2_BACK(cobj->SetAutoRecycleType(names))
}

ZR_METHOD(PlayerBagIsFull) {
    ZR_SELF(PlayerBagIsFull)
    if (argc > 1) return wrongCount(L, "PlayerBagIsFull", argc, 0);
    if (argc == 1 && !isBool(L, 2)) return invalid(L, "PlayerBagIsFull");
    // No argument counts as true: () and (true) make the same call, and only an explicit false
    // passes false.
    ZR_D2_BOOL(cobj->PlayerBagIsFull(argc == 0 || lua_toboolean(L, 2) != 0))
}

ZR_METHOD(HasValidItemAtIdx) {
    ZR_SELF(HasValidItemAtIdx)
    if (argc < 1 || argc > 2) return wrongCount(L, "HasValidItemAtIdx", argc, 1);
    if (!isNum(L, 2) || (argc == 2 && !isNum(L, 3))) return invalid(L, "HasValidItemAtIdx");
    // The optional second number becomes 0 when left out, unlike the -1 used by
    // GetMyEquipDataByIdxNew.
    ZR_D2_BOOL(cobj->HasValidItemAtIdx(i32(L, 2), argc == 2 ? i32(L, 3) : 0))
}

ZR_METHOD(CreateItemComp) {
    ZR_SELF(CreateItemComp)
    if (argc != 3) return wrongCount(L, "CreateItemComp", argc, 3);
    // Must start as true, because Data2Object only ever clears the flag.
    bool ok = true;
    auto* button = Data2Object<fairygui::GButton>(L, 2, "fairygui.GButton", &ok);
    if (!ok || !isNum(L, 3) || !isNum(L, 4)) return invalid(L, "CreateItemComp");
    ZR_D2_BACK(cobj->CreateItemComp(button, i32(L, 3), i32(L, 4)))
}

// ---- skills and quests ----
ZR_D2_ONE(IsSkillSingle, isNum, ZR_D2_BOOL(cobj->IsSkillSingle(i32(L, 2))))
ZR_D2_ONE(IsSkillGroup, isNum, ZR_D2_BOOL(cobj->IsSkillGroup(i32(L, 2))))
ZR_D2_ONE(HasSkillHero, isNum, ZR_D2_BOOL(cobj->HasSkillHero(i32(L, 2))))
ZR_D2_ONE(HasSkillPlayer, isNum, ZR_D2_BOOL(cobj->HasSkillPlayer(i32(L, 2))))
ZR_D2_TWO_NUM(GetSkillInfo, ZR_D2_TEXT(cobj->GetSkillInfo(i32(L, 2), i32(L, 3))))
ZR_D2_TWO_NUM(GetTaskAimCount, ZR_D2_TEXT(cobj->GetTaskAimCount(i32(L, 2), i32(L, 3))))

ZR_METHOD(GetMySkillAll) {
    ZR_SELF(GetMySkillAll)
    if (argc != 0) return wrongCount(L, "GetMySkillAll", argc, 0);
    const std::vector<int32_t> ids = cobj->GetMySkillAll();
    // The ids are copied element by element because the push helper is given a vector of int,
    // while ZRScript returns int32_t. The following return value of 1 relies on the helper leaving
    // exactly one value on the stack.
    PushIntVectorToLua(L, std::vector<int>(ids.begin(), ids.end()));
    return 1;
}

// The second number is accepted and not used.
ZR_METHOD(GetSkillName) {
    ZR_SELF(GetSkillName)
    if (argc < 1 || argc > 2) return wrongCount(L, "GetSkillName", argc, 1);
    // Although the second argument has no influence on the name, one of the wrong kind still makes
    // the call fail.
    if (!isNum(L, 2) || (argc == 2 && !isNum(L, 3))) return invalid(L, "GetSkillName");
    ZR_D2_TEXT(cobj->GetSkillName(i32(L, 2)))
}

// ---- figures drawn in UI nodes ----

// Numbers from `first` on, at most `limit` of them; the index after them.
template <size_t N>
int Data2Numbers(lua_State* L, int first, int last, int limit, std::array<int32_t, N>& out, size_t at = 0) {
    // Stops at the first argument that is not a number, after `limit` numbers, or past `last`,
    // whichever comes first. Callers learn how many were read from the returned index minus
    // `first`. Nothing compares `at` with N, so `at` plus `limit` must not exceed the array size;
    // the callers here use limits of 7 and 8 for eight slots and 4 for five.
    int i = first;
    for (; i <= last && i - first < limit && isNum(L, i); ++i) out[at++] = i32(L, i);
    return i;
}

// dialog, node, then 6 or 7 integers, [action text, [restart delay]].
ZR_METHOD(DrawUIPlayer) {
    // Parses with a moving index: `at` is the next unread argument and `last` the final one. The
    // smallest call has eight arguments at indexes 2 to 9, with the integers at 4 to 9; the
    // largest has eleven, with the text at 11 and the delay at 12.
    ZR_SELF(DrawUIPlayer)
    if (argc < 8 || argc > 11) return wrongCount(L, "DrawUIPlayer", argc, 8);
    bool ok = isStr(L, 2);
    auto* node = Data2Object<fairygui::GObject>(L, 3, "fairygui.GObject", &ok);
    // Zero-filled, so a seventh integer or a delay that was left out reaches the drawing as 0.
    std::array<int32_t, 8> values{};
    const int last = argc + 1;
    // The limit of 7 keeps the last slot, values[7], free for the restart delay, which comes after
    // the text and not with the other integers.
    int at = Data2Numbers(L, 4, last, 7, values);
    std::string action;
    if (at - 4 < 6) ok = false;
    if (ok && at <= last) {
        // A text is accepted only behind all seven integers. With six integers and a text, `at` is
        // 10 and 10 - 4 is 6, so the call is rejected.
        if (!isStr(L, at) || at - 4 != 7) ok = false;
        action = str(L, at++);
        if (ok && at <= last) {
            if (!isNum(L, at)) ok = false;
            values[7] = i32(L, at++);
        }
    }
    // A complete call has moved `at` one past `last`. With all eleven arguments `last` is 12, and
    // reading the text and the delay takes `at` from 11 to 13.
    if (!ok || at != last + 1) return invalid(L, "DrawUIPlayer");
    ZR_D2_BACK(cobj->DrawUIPlayer(str(L, 2), node, values, action))
}

// dialog, node, 5 to 7 integers, [number, [name]]: the numbers fill the
// drawing's eight integers in order.
ZR_METHOD(DrawUIEffect) {
    // Here the numbers are one run that may fill all eight slots, so the end of that run, and not
    // a fixed position, decides where the name is looked for.
    ZR_SELF(DrawUIEffect)
    if (argc < 7 || argc > 11) return wrongCount(L, "DrawUIEffect", argc, 7);
    bool ok = isStr(L, 2);
    auto* node = Data2Object<fairygui::GObject>(L, 3, "fairygui.GObject", &ok);
    std::array<int32_t, 8> values{};
    const int last = argc + 1;
    int at = Data2Numbers(L, 4, last, 8, values);
    std::string name;
    // Five numbers are the minimum; slots beyond those given stay 0.
    if (at - 4 < 5) ok = false;
    if (ok && at <= last) {
        // The name may follow any accepted run of five to eight numbers. With five numbers it is
        // at index 9, with eight at index 12.
        if (!isStr(L, at)) ok = false;
        name = str(L, at++);
    }
    // Catches arguments left over behind the name. Five numbers, a name and one more value make
    // argc 9 and `last` 10; `at` stops at 10 instead of 11, so the call fails.
    if (!ok || at != last + 1) return invalid(L, "DrawUIEffect");
    ZR_D2_BACK(cobj->DrawUIEffect(str(L, 2), node, values, name))
}

// dialog, node, 4 integers, [number, [name, [restart delay]]].
ZR_METHOD(DrawUIMonOrNpc) {
    // Positions are fixed here, in contrast to the two rows above: the number is at index 8, the
    // name at 9 and the delay at 10. A script that wants a delay must therefore pass the number
    // and the name as well.
    ZR_SELF(DrawUIMonOrNpc)
    if (argc < 6 || argc > 9) return wrongCount(L, "DrawUIMonOrNpc", argc, 6);
    bool ok = isStr(L, 2);
    auto* node = Data2Object<fairygui::GObject>(L, 3, "fairygui.GObject", &ok);
    std::array<int32_t, 5> values{};
    // All four integers are tested before the copy, because Data2Numbers would simply stop early
    // at a wrong one and its returned index is not looked at here.
    for (int i = 4; i <= 7; ++i) ok = ok && isNum(L, i);
    if (ok) Data2Numbers(L, 4, 7, 4, values);
    float number = 0.0f;
    std::string name;
    if (ok && argc >= 7) {
        ok = isNum(L, 8);
        // Read as a floating value, so a fraction is kept, which i32 could not do.
        number = static_cast<float>(lua_tonumber(L, 8));
    }
    if (ok && argc >= 8) {
        ok = isStr(L, 9);
        name = str(L, 9);
    }
    if (ok && argc >= 9) {
        ok = isNum(L, 10);
        // Slot 4 follows the four integers copied above and stays 0 when no delay is given.
        values[4] = i32(L, 10);
    }
    if (!ok) return invalid(L, "DrawUIMonOrNpc");
    ZR_D2_BACK(cobj->DrawUIMonOrNpc(str(L, 2), node, values, number, name))
}

ZR_METHOD(DeleteOneMonOrNpc) {
    ZR_SELF(DeleteOneMonOrNpc)
    if (argc != 2) return wrongCount(L, "DeleteOneMonOrNpc", argc, 2);
    // The flag starts with the dialog check and Data2Object can only clear it, so one test covers
    // both arguments.
    bool ok = isStr(L, 2);
    auto* node = Data2Object<fairygui::GObject>(L, 3, "fairygui.GObject", &ok);
    if (!ok) return invalid(L, "DeleteOneMonOrNpc");
    ZR_D2_BACK(cobj->DeleteOneMonOrNpc(str(L, 2), node))
}

ZR_D2_ONE(DeleteAllMonOrNpc, isStr, ZR_D2_BACK(cobj->DeleteAllMonOrNpc(str(L, 2))))

ZR_METHOD(SetFrameDrawNode) {
    ZR_SELF(SetFrameDrawNode)
    if (argc != 4) return wrongCount(L, "SetFrameDrawNode", argc, 4);
    bool ok = isStr(L, 2);
    // Asks for the graph type itself, so a plain fairygui.GObject does not pass.
    auto* graph = Data2Object<fairygui::GGraph>(L, 3, "fairygui.GGraph", &ok);
    if (!ok || !isNum(L, 4) || !isNum(L, 5)) return invalid(L, "SetFrameDrawNode");
    ZR_D2_BACK(cobj->SetFrameDrawNode(str(L, 2), graph, i32(L, 4), i32(L, 5)))
}

ZR_METHOD(SetGraphFrame) {
    ZR_SELF(SetGraphFrame)
    if (argc != 3) return wrongCount(L, "SetGraphFrame", argc, 3);
    if (!isStr(L, 2) || !isNum(L, 3) || !isNum(L, 4)) return invalid(L, "SetGraphFrame");
    // The last argument keeps its fraction, while the one before it is converted to an integer.
    ZR_D2_BACK(cobj->SetGraphFrame(str(L, 2), i32(L, 3), static_cast<float>(lua_tonumber(L, 4))))
}

// tag, graph, [integer, [integer]]: the two integers are accepted and not used.
ZR_METHOD(DrawMySelf) {
    ZR_SELF(DrawMySelf)
    if (argc < 2 || argc > 4) return wrongCount(L, "DrawMySelf", argc, 2);
    bool ok = isStr(L, 2);
    auto* graph = Data2Object<fairygui::GGraph>(L, 3, "fairygui.GGraph", &ok);
    // argc + 1 is the last Lua index. With two arguments that is 3 and the loop does not run; with
    // four it checks indexes 4 and 5.
    for (int i = 4; i <= argc + 1; ++i) ok = ok && isNum(L, i);
    if (!ok) return invalid(L, "DrawMySelf");
    ZR_D2_BACK(cobj->DrawMySelf(str(L, 2), graph))
}

ZR_METHOD(DrawVipassana) {
    ZR_SELF(DrawVipassana)
    if (argc != 3) return wrongCount(L, "DrawVipassana", argc, 3);
    bool ok = true;
    // The graph is the first argument here, at index 2, with no dialog or tag text in front of it.
    auto* graph = Data2Object<fairygui::GGraph>(L, 2, "fairygui.GGraph", &ok);
    if (!ok || !isNum(L, 3) || !isBool(L, 4)) return invalid(L, "DrawVipassana");
    ZR_D2_BACK(cobj->DrawVipassana(graph, i32(L, 3), lua_toboolean(L, 4) != 0))
}

ZR_METHOD(DrawNumberOne) {
    ZR_SELF(DrawNumberOne)
    if (argc < 3 || argc > 5) return wrongCount(L, "DrawNumberOne", argc, 3);
    bool ok = isStr(L, 2) && isStr(L, 3);
    auto* graph = Data2Object<fairygui::GGraph>(L, 4, "fairygui.GGraph", &ok);
    // Checks just the optional numbers that were passed, at indexes 5 and 6; each one left out is
    // sent as 0 in the call below.
    for (int i = 5; i <= argc + 1; ++i) ok = ok && isNum(L, i);
    if (!ok) return invalid(L, "DrawNumberOne");
    ZR_D2_BACK(cobj->DrawNumberOne(str(L, 2), str(L, 3), graph, argc >= 4 ? i32(L, 5) : 0, argc >= 5 ? i32(L, 6) : 0))
}

ZR_METHOD(AnimationEndSend) {
    ZR_SELF(AnimationEndSend)
    if (argc != 3) return wrongCount(L, "AnimationEndSend", argc, 3);
    bool ok = true;
    auto* clip = Data2Object<fairygui::GMovieClip>(L, 2, "fairygui.GMovieClip", &ok);
    if (!ok || !isStr(L, 3) || !isStr(L, 4)) return invalid(L, "AnimationEndSend");
    // Unlike the drawing rows, this one gives the script ZRScript's own answer as a boolean.
    ZR_D2_BOOL(cobj->AnimationEndSend(clip, str(L, 3), str(L, 4)))
}

// ---- item texts, colours, money names, tables and text helpers ----
ZR_D2_NOARG(GetMapPointSize, { lua_pushnumber(L, cobj->GetMapPointSize()); return 1; })
ZR_D2_TWO_NUM(GetItemExtendAttrs, ZR_D2_TEXT(cobj->GetItemExtendAttrs(i32(L, 2), i32(L, 3))))
ZR_D2_NOARG(GetGamegoldName, ZR_D2_TEXT(cobj->GetGamegoldName()))
ZR_D2_NOARG(GetGoldName, ZR_D2_TEXT(cobj->GetGoldName()))
ZR_D2_NOARG(GetDiamondName, ZR_D2_TEXT(cobj->GetDiamondName()))
ZR_D2_NOARG(GetGirdName, ZR_D2_TEXT(cobj->GetGirdName()))
ZR_D2_ONE(GetMoneyName, isNum, ZR_D2_TEXT(cobj->GetMoneyName(i32(L, 2))))
ZR_D2_ONE(FilterStr, isStr, ZR_D2_TEXT(cobj->FilterStr(str(L, 2))))
ZR_D2_ONE(Gbk_2_Utf8, isStr, ZR_D2_TEXT(ZRScript::Gbk_2_Utf8(str(L, 2))))

ZR_METHOD(GetItemHoleAttrs) {
    ZR_SELF(GetItemHoleAttrs)
    if (argc != 2) return wrongCount(L, "GetItemHoleAttrs", argc, 2);
    if (!isStr(L, 2) || !isNum(L, 3)) return invalid(L, "GetItemHoleAttrs");
    ZR_D2_TEXT(cobj->GetItemHoleAttrs(str(L, 2), i32(L, 3)))
}

ZR_METHOD(GetRGB) {
    ZR_SELF(GetRGB)
    if (argc != 1) return wrongCount(L, "GetRGB", argc, 1);
    if (!isNum(L, 2)) return invalid(L, "GetRGB");
    // Keeps the low eight bits, so the index stays within 0 to 255 and larger numbers wrap: 256
    // becomes 0 and 300 becomes 44.
    const auto index = static_cast<uint8_t>(u32(L, 2));
    PushColor3BToLua(L, ZRColor::PaletteToColor3B(index));
    return 1;
}

ZR_METHOD(SetRedPointBanAttr) {
    ZR_SELF(SetRedPointBanAttr)
    if (argc != 1) return wrongCount(L, "SetRedPointBanAttr", argc, 1);
    std::vector<int> codes;
    if (!LuaArgToIntVector(L, 2, &codes)) return invalid(L, "SetRedPointBanAttr");
    // The list helper fills a vector of int, so a new int32_t vector is built from it for the
    // call.
    ZR_D2_BACK(cobj->SetRedPointBanAttr(std::vector<int32_t>(codes.begin(), codes.end())))
}

ZR_METHOD(AddSkillToType) {
    ZR_SELF(AddSkillToType)
    if (argc != 2) return wrongCount(L, "AddSkillToType", argc, 2);
    std::vector<int> ids;
    // The list is converted before the type number is checked, but into a local vector, so a bad
    // second argument still leaves ZRScript untouched.
    if (!LuaArgToIntVector(L, 2, &ids) || !isNum(L, 3)) return invalid(L, "AddSkillToType");
    ZR_D2_BACK(cobj->AddSkillToType(std::vector<int32_t>(ids.begin(), ids.end()), i32(L, 3)))
}

ZR_METHOD(AddAvaterEffect) {
    ZR_SELF(AddAvaterEffect)
    if (argc != 3) return wrongCount(L, "AddAvaterEffect", argc, 3);
    if (!isNum(L, 2) || !isNum(L, 3) || !isNum(L, 4)) return invalid(L, "AddAvaterEffect");
    ZR_D2_BACK(cobj->AddAvaterEffect(i32(L, 2), i32(L, 3), i32(L, 4)))
}

#undef ZR_D2_NOARG
#undef ZR_D2_ONE
#undef ZR_D2_TWO_NUM
#undef ZR_D2_TEXT
#undef ZR_D2_BOOL
#undef ZR_D2_INT
#undef ZR_D2_BACK

}  // namespace

// Called inside the open "ZRScript" class module.
int RegisterZRScriptData2(lua_State* L) {
// Builds both halves from one word: the text is the name scripts use, and the pasted name is the C
// function defined above. tolua_function stores into the table on top of the Lua stack, hence the
// need for an open class module.
#define ZR_D2_REG(NAME) tolua_function(L, #NAME, lua_ZR_ZRScript_##NAME);
    // A new row must be added here too, or scripts cannot reach it, since its function is local to
    // this source. The order of the entries has no effect, and a name without a matching function
    // does not compile.
    ZR_D2_REG(GetMyEquipDataByIdx) ZR_D2_REG(GetMyEquipDataByIdxNew) ZR_D2_REG(GetAttrByEquipName)
    ZR_D2_REG(GetIdxByEquipName) ZR_D2_REG(TakeOnEquip) ZR_D2_REG(GetMyBagItemByIndex)
    ZR_D2_REG(GetItemCountByName) ZR_D2_REG(GetShowNameByName) ZR_D2_REG(GetItemOverlayByName)
    ZR_D2_REG(GetItemCateType)
    ZR_D2_REG(SetRecycleState) ZR_D2_REG(GetRecycleState) ZR_D2_REG(ClearBagRecycle) ZR_D2_REG(CloseBagRecycle)
    ZR_D2_REG(GetRecycleItems) ZR_D2_REG(SetItemSelected) ZR_D2_REG(SetCancelItemSelected)
    ZR_D2_REG(SetAutoRecycleType) ZR_D2_REG(CloseAutoRecycle) ZR_D2_REG(SetBagItemUnLock) ZR_D2_REG(SortBag)
    ZR_D2_REG(PlayerBagIsFull) ZR_D2_REG(IsBagFullMy) ZR_D2_REG(HeroBagIsFull) ZR_D2_REG(HeroUseBagItem)
    ZR_D2_REG(HasValidItemAtIdx) ZR_D2_REG(CreateItemComp) ZR_D2_REG(UpdateItemComp)
    ZR_D2_REG(IsSkillSingle) ZR_D2_REG(IsSkillGroup) ZR_D2_REG(GetMySkillAll) ZR_D2_REG(GetSkillName)
    ZR_D2_REG(GetSkillInfo) ZR_D2_REG(HasSkillHero) ZR_D2_REG(HasSkillPlayer) ZR_D2_REG(GetTaskAimCount)
    ZR_D2_REG(DrawUIPlayer) ZR_D2_REG(DrawUIEffect) ZR_D2_REG(DrawUIMonOrNpc) ZR_D2_REG(DeleteOneMonOrNpc)
    ZR_D2_REG(DeleteAllMonOrNpc) ZR_D2_REG(SetFrameDrawNode) ZR_D2_REG(SetGraphFrame) ZR_D2_REG(DrawMySelf)
    ZR_D2_REG(DrawVipassana) ZR_D2_REG(DrawNumberOne) ZR_D2_REG(AnimationEndSend)
    ZR_D2_REG(GetMapPointSize) ZR_D2_REG(GetItemExtendAttrs) ZR_D2_REG(GetItemHoleAttrs) ZR_D2_REG(GetRGB)
    ZR_D2_REG(GetGamegoldName) ZR_D2_REG(GetGoldName) ZR_D2_REG(GetDiamondName) ZR_D2_REG(GetGirdName)
    ZR_D2_REG(GetMoneyName) ZR_D2_REG(SetRedPointBanAttr) ZR_D2_REG(AddSkillToType) ZR_D2_REG(AddAvaterEffect)
    ZR_D2_REG(FilterStr) ZR_D2_REG(Gbk_2_Utf8)
#undef ZR_D2_REG
    return 0;
}
