// Script cases for the engine object, the logic hub, the small services
// (attribute points, box, chat, chat records, flag) and the scenes: each row
// is a chunk and the text its "return" gives (or "error: ...").
// GameCaseObjects builds the gameplay container, a logic hub on it and a game
// scene and pushes them as the globals the rows use: `ze` (the engine, from
// GetZR()), `zl` (the hub), `gs` (the game scene), `chat` (the chat service)
// and the helpers showMsg(), setClock(), hideRequest(). The fixture's `zs`
// (the script service) is there too.
#pragma once

#include <memory>
#include <string>

#include "client/app/ZRLogic.h"
#include "bindings/runtime/tolua_fix.h"
#include "core/ZREngine.h"
#include "lua.hpp"
#include "play/ZRProtection.h"
#include "scene/ZRScene_Game.h"
#include "script/LuaEngine.h"
#include "script/LuaStack.h"
#include "world/IHumanServices.h"

namespace gamecases {

// One row of the script table: a Lua chunk and the text it must give. Both members are plain C
// strings, so the struct stays an aggregate and a row is written as a braced pair of literals,
// whose storage lasts for the whole program and needs no owner.
struct GameBindingCase {
    // A complete chunk, compiled and run as it stands, so its value has to leave through "return".
    // Rows that provoke an error wrap the bound method in select(2, pcall(...)), which drops
    // pcall's false and returns the message. Handing the method straight to pcall also matters: an
    // error raised through luaL_error then has no Lua line as its caller, so no chunk position is
    // put in front of the text.
    const char* code;
    // Compared as text, so numbers and booleans appear as "1" or "true". White space in the error
    // texts counts as well: the static functions end in "0\n " and the methods in "0 \n". The
    // count leaves out the receiver, which is why a call such as pcall(ZREngine.GetTickCountMy),
    // with nothing on the stack, reports -1 arguments, while pcall(ze.UpdateCursor, ze, 1) reports
    // 1.
    const char* expected;
};

// Scoped setup for the rows: the constructor changes process-wide and engine state, and the
// destructor undoes it. The Lua globals it sets are not removed again, and the helper functions
// hold a raw scene pointer, so chunks that use them must run while this object is alive. The
// engine must outlive it too, since the destructor still writes to it.
class GameCaseObjects {
public:
    // Works in three stages whose order matters. First the protection global, the hub and the
    // scene are created and hung on the engine; then the objects are pushed to Lua; last the
    // helper closures are registered. The chunk that fetches `ze` and `chat` goes through the
    // bindings, so it needs both the engine's pointers and the global `zl` in place. The engine's
    // logic, scene and base pointers are overwritten without being saved, so two of these objects
    // must not share one engine at the same time.
    GameCaseObjects(cocos2d::LuaStack* stack, ZREngine* engine) : m_engine(engine) {
        // Saved before the global is replaced, because the destructor puts this exact pointer
        // back. Reading it after the assignment below would save the new object instead, and the
        // global would be left pointing at freed memory once this object is gone.
        m_previousProtection = g_pProtection;
        m_protection = std::make_unique<ZRProtection>();
        // Installed before the hub and the scene are constructed, so code that reads the global
        // from here on, including during their construction, finds this instance. The unique_ptr
        // keeps ownership and the global merely borrows the pointer.
        g_pProtection = m_protection.get();
        // The object starts with the one reference that "new" gives, and that reference belongs to
        // this class until the destructor's release(). Storing the pointer in the engine below is
        // a plain assignment and adds no reference.
        m_logic = new ZRLogic(nullptr);
        m_engine->m_pLogic = m_logic;
        m_scene = new ZRScene_Game();
        // Lets the engine's own getter lead back to the same object as `gs`: the row that compares
        // ze:getGameScene() with gs, and ze:getLogic() with zl, depends on these assignments and
        // expects "truetruetrue".
        m_engine->m_pGameScene = m_scene;
        // A core service the bindings only hand over (never read through).
        m_engine->m_pBase = reinterpret_cast<ZRBase*>(&m_baseStandIn);
        lua_State* L = stack->getLuaState();
        // The type name selects the metatable, and so the set of methods Lua sees on the value; it
        // has to match the name the bindings register for the class. The push leaves one value on
        // the Lua stack and lua_setglobal takes it off again, so the stack height is the same
        // after each such pair.
        stack->pushObject(m_scene, "ZRScene_Game");
        lua_setglobal(L, "gs");
        stack->pushObject(m_logic, "ZRLogic");
        lua_setglobal(L, "zl");
        // Runs after `zl` is set, since the chunk calls a method on it. The statements run in
        // order and errors are dropped by RunLua: if GetZR() failed, neither global would be
        // assigned, and if zl:getChat() failed, `ze` would be set but `chat` would not. Such a
        // failure shows up later, in the rows that use the names.
        RunLua(L, "ze = GetZR() chat = zl:getChat()");
        // showMsg(): "count colour colour2 time fontSize x y clear" of the
        // scene's first on-screen message ("none" without one).
        lua_pushlightuserdata(L, m_scene);
        // The lambda captures nothing, because only then does it convert to the plain function
        // pointer Lua expects. The scene therefore travels as upvalue 1: the light user data
        // pushed just before is popped from the stack into the closure. Light user data is a bare
        // pointer, so the closure does not keep the scene alive.
        lua_pushcclosure(L, [](lua_State* S) -> int {
            // The cast back from void* names the same type the pointer had when it was pushed.
            // Changing one side to a base class and not the other could give a wrong address if
            // the class has several bases.
            auto* scene = static_cast<ZRScene_Game*>(lua_touserdata(S, lua_upvalueindex(1)));
            // Guards front() below, which is undefined on an empty container. The text "none" is
            // also a result that rows look for: after the chain of ClearShowMsg calls the scene is
            // expected to hold no message.
            if (scene->m_ShowMsgs.empty()) {
                lua_pushstring(S, "none");
                return 1;
            }
            // The count covers the whole list but the details come from the first entry, so a row
            // must empty the list before adding its own message. The rows do this by type: one
            // adds type 2 after clearing types 0 and 2, the next clears 0, 1 and 2 before adding
            // type 5, and a later one clears 5. A leftover would change both the count and the
            // entry shown.
            const ShowMsgEntry& e = scene->m_ShowMsgs.front();
            // Colours print as decimal ARGB words: {r = 1, g = 2, b = 3} without alpha becomes
            // 0xFF010203, which is 4278256131, and {a = 0} becomes 0. The font size comes back as
            // a byte, so 300 is expected as 300 - 256 = 44. The cast on x keeps it a whole number,
            // since to_string on a floating value would add six decimals. The clear mark prints as
            // 0 or 1. The field order is fixed by the expected texts, so changing it here means
            // changing those rows as well.
            const std::string text = std::to_string(scene->m_ShowMsgs.size()) + " " + std::to_string(e.colour) + " " +
                                     std::to_string(e.colour2) + " " + std::to_string(e.timeMs) + " " +
                                     std::to_string(e.fontSize) + " " + std::to_string(static_cast<int>(e.x)) + " " +
                                     std::to_string(e.y) + " " + std::to_string(e.clearOnMapChange);
            // lua_pushstring makes its own copy, so the local string may go out of scope when the
            // function returns.
            lua_pushstring(S, text.c_str());
            return 1;
        }, 1);
        lua_setglobal(L, "showMsg");
        // setClock(frameMs, offsetMs): the scene's frame time and the server offset.
        lua_pushlightuserdata(L, m_scene);
        // Writes to two places with different lifetimes: the frame time lives in the scene and
        // goes away with it, while the offset is a global that outlasts the scene and is reset by
        // the destructor. Both are set on each call, and lua_tonumber gives 0 for an absent or
        // non-numeric argument, so setClock(1000) would also set the offset to 0.
        lua_pushcclosure(L, [](lua_State* S) -> int {
            auto* scene = static_cast<ZRScene_Game*>(lua_touserdata(S, lua_upvalueindex(1)));
            // Lua numbers arrive as doubles, which hold whole numbers exactly up to 2^53, so the
            // rows can pass values above 32 bits. Pass no negative frame time: converting a
            // negative double to an unsigned type is undefined in C++. Negative shifts belong in
            // the second argument.
            scene->m_nSystemTicks = static_cast<uint64_t>(lua_tonumber(S, 1));
            // Signed, so a row can move the server time back. With setClock(4294967296 + 5, -10)
            // the sum is 4294967291; its low 32 bits read as a signed number give 4294967291 -
            // 4294967296 = -5, the value that row expects from GetTimeStampServer(). With 1000 and
            // 5000 the sum is simply 6000.
            g_nServerTimeOffset = static_cast<int64_t>(lua_tonumber(S, 2));
            // Zero results, so the helper is used as a statement ahead of the call whose value the
            // row returns.
            return 0;
        }, 1);
        lua_setglobal(L, "setClock");
        // hideRequest(): "flag mode" of the scene's hide request.
        lua_pushlightuserdata(L, m_scene);
        // Reads the request without clearing it, so what a row sees is the latest SetNeedHide call
        // on this scene. The rows show the default as well: SetNeedHide() without an argument is
        // expected to give "1 7", and the following SetNeedHide(2) replaces the mode and gives "1
        // 2".
        lua_pushcclosure(L, [](lua_State* S) -> int {
            auto* scene = static_cast<ZRScene_Game*>(lua_touserdata(S, lua_upvalueindex(1)));
            // The joined string is a temporary that lives until the end of this full statement,
            // which is long enough because lua_pushstring copies it. Taking c_str() into a
            // variable first and pushing on the next line would read freed memory.
            lua_pushstring(S, (std::to_string(scene->m_bNeedHide) + " " + std::to_string(scene->m_nNeedHideFlags)).c_str());
            return 1;
        }, 1);
        lua_setglobal(L, "hideRequest");
    }
    // Undoes the constructor in an order that leaves no shared pointer to a dead object: engine
    // fields are cleared first, then the two objects are released, then the protection global is
    // put back. The new protection object itself is freed after this body ends, when the members
    // are destroyed.
    ~GameCaseObjects() {
        // Set to zero rather than to a saved value. Without this the offset from the last setClock
        // call, such as the -10 of one row, would shift the server time for whatever runs next in
        // the same process.
        g_nServerTimeOffset = 0;
        // The three engine fields become null before the releases, so code that runs while the
        // scene or the hub is being destroyed and asks the engine for them gets null instead of a
        // half-destroyed object.
        m_engine->m_pGameScene = nullptr;
        m_engine->m_pLogic = nullptr;
        m_engine->m_pBase = nullptr;
        // Gives back the reference from "new"; the object is deleted here unless something else
        // retained it. The scene goes before the hub, the reverse of their creation, so the hub
        // still exists while the scene is torn down.
        m_scene->release();
        m_logic->release();
        // Comes after the releases, so the destructors of the scene and the hub still see the
        // protection object they were built with. It also has to happen within this body, because
        // m_protection is freed right afterwards.
        g_pProtection = m_previousProtection;
    }
    // A copy would hold the same raw pointers, so two destructors would release one scene and one
    // hub twice and restore the global twice. Deleting the copy operations also stops the compiler
    // from generating moves.
    GameCaseObjects(const GameCaseObjects&) = delete;
    GameCaseObjects& operator=(const GameCaseObjects&) = delete;

    // This and the next two accessors hand out borrowed pointers. They stay valid while this
    // object lives, and callers must not release or delete them.
    ZRScene_Game* scene() const { return m_scene; }
    ZRLogic* logic() const { return m_logic; }
    ZRProtection* protection() const { return m_protection.get(); }

private:
    // For setup chunks that return nothing. luaL_dostring keeps the results of a successful chunk
    // on the stack, and they are not popped here, so a chunk with a "return" would leave its
    // values behind.
    static void RunLua(lua_State* L, const char* code) {
        // A non-zero result means the chunk failed to compile or raised an error, and in both
        // cases one message lies on the stack. Popping it restores the stack height; the text is
        // discarded, so nothing is reported at this point.
        if (luaL_dostring(L, code) != 0) lua_pop(L, 1);
    }

    // Borrowed from the caller and not freed here.
    ZREngine* m_engine;
    // Holds whatever the global was before, which may be null; restoring null is as valid as
    // restoring an object.
    ZRProtection* m_previousProtection = nullptr;
    std::unique_ptr<ZRProtection> m_protection;
    // Counted by hand through release(), as is the scene below, unlike the protection object,
    // which a unique_ptr frees.
    ZRLogic* m_logic = nullptr;
    ZRScene_Game* m_scene = nullptr;
    // Only its address is used. It gives the engine a non-null base pointer that differs from the
    // engine's own address, so ze:getBase() yields a user data instead of the nil that null
    // services give. The value behind it is an int, so reading it as a ZRBase would be undefined.
    // As a member it stays valid until the destructor clears the engine's field.
    int m_baseStandIn = 0;
};

// White text on black, the notice's 3000 ms, byte 0, fully shown (type 0:
// alpha 1), kept over a map change.
inline constexpr const char* kWhiteOnBlack = "1 4294967295 4278190080 3000 0 1 0 0";

// The rows are meant for one Lua state, in this order, since some build on earlier ones: `um` and
// `dw` are globals assigned by the first row of their sections and used by the rows after it.
// Object state carries over too. In the chat records, the first insertion of 'amy' gives true and
// the duplicate false, leaving one name with no lines, hence "truefalse1amy00"; the next row
// removes 'amy' and expects 0. Put a new row after the ones that set what it reads, and check the
// rows below it when it leaves messages or records behind.
inline const GameBindingCase kGameBindingCases[] = {
    // ---- the engine object ----
    {"return ze == ZREngine and 'x' or tolua.type(ze)", "ZREngine"},
    {"local p = ze:GetCursorPos({x = 3, y = 4}) return p.x .. ' ' .. p.y", "3 4"},
    {"local p = ze:GetCursorPosition() return type(p.x)", "number"},
    {"return type(ZREngine:GetTickCountMy())", "number"},
    {"return select(2, pcall(ZREngine.GetTickCountMy))",
     "ZREngine:GetTickCountMy has wrong number of arguments: -1, was expecting 0\n "},
    {"return type(ze:GetWindowWidth()) .. type(ze:GetWindowHeight())", "numbernumber"},
    {"return select(2, pcall(ze.UpdateCursor, ze, 1))",
     "ZREngine:UpdateCursor has wrong number of arguments: 1, was expecting 0 \n"},
    {"return select(2, pcall(ze.appClearResource, ze))",
     "ZREngine:appClearResource has wrong number of arguments: 0, was expecting 2 \n"},
    {"return ze:appDidEnterBackground() == ze and ze:appWillEnterForeground() == ze", "true"},
    {"return tostring(ze:getLogic() == zl) .. tostring(ze:getScript() == zs) .. tostring(ze:getGameScene() == gs)",
     "truetruetrue"},
    // No scene yet: the launch steps run (the bare engine has no children).
    {"return tostring(ze:appDidFinishLaunch()) .. ' ' .. tostring(ze:sceneStart())", "true false"},
    {"return ze:appSceneChange(true, nil, nil) == ze", "true"},
    {"return select(2, pcall(ze.appSceneChange, ze, true, nil, 5))",
     "invalid arguments in function 'lua_ZR_ZREngine_appSceneChange'"},
    {"return ze:configFileLoad(true)", "true"},
    {"return select(2, pcall(ze.configFileLoad, ze))",
     "ZREngine:configFileLoad has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(ze.configFileLoad, ze, true, {}))",
     "invalid arguments in function 'lua_ZR_ZREngine_configFileLoad'"},
    {"local t = {'a'} return ze:configFileQuery(true, t) == ze and #t", "1"},
    {"return select(2, pcall(ze.exitApp, ze, true, 1))",
     "ZREngine:exitApp has wrong number of arguments: 2, was expecting 0 \n"},
    // Core services no module registers: a method-less user data, not the engine.
    {"local b = ze:getBase() return type(b) .. ' ' .. tostring(b ~= ze) .. ' ' .. tostring(b.getLogic)", "userdata true nil"},
    {"return ZREngine:getLogic() == zl", "true"},
    // Null core services are nil.
    {"return tostring(ze:getActor()) .. tostring(ze:getEffect()) .. tostring(ze:getEvent()) .. tostring(ze:getIO()) .. "
     "tostring(ze:getMap()) .. tostring(ze:getMisc()) .. tostring(ze:getRes()) .. tostring(ze:getScene()) .. "
     "tostring(ze:getSettings()) .. tostring(ze:getUI())",
     "nilnilnilnilnilnilnilnilnilnil"},
    {"return ze:loadCloudGame() == ze and ze:sceneChangeTo(nil) == ze and ze:sceneChangeTo(nil, 'p') == ze", "true"},
    {"return select(2, pcall(ze.sceneChangeTo, ze))",
     "ZREngine:sceneChangeTo has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(ze.appWillTerminate, ze, 1))",
     "ZREngine:appWillTerminate has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- the logic hub ----
    {"return zl:getBag() == zl:getBag() and tolua.type(zl:getBag())", "ZRBag"},
    {"return tolua.type(ZRLogic:getSettings())", "ZRSettingsF12"},
    {"return select(2, pcall(zl.getBag, zl, 1))", "ZRLogic:getBag has wrong number of arguments: 1, was expecting 0 \n"},
    {"return select(2, pcall(ZRLogic.new, ZRLogic))", "ZRLogic:ZRLogic has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(ZRLogic.new, ZRLogic, 5))", "invalid arguments in function 'lua_ZR_ZRLogic_constructor'"},
    {"return select(2, pcall(zl.LoadConfigEnterGame, zl, 1))",
     "ZRLogic:LoadConfigEnterGame has wrong number of arguments: 1, was expecting 0 \n"},
    {"return tolua.type(chat) .. ' ' .. tostring(zl:getChat() == chat)", "ZRChat true"},
    {"return tolua.type(zl:getAdjustAbility()) .. tolua.type(zl:getBox()) .. tolua.type(zl:getChatLua()) .. "
     "tolua.type(zl:getFlag())",
     "ZRAdjustAbilityZRBoxZRChatLuaZRFlag"},
    {"return tolua.type(zl:getAuction()) .. tolua.type(zl:getDeal()) .. tolua.type(zl:getExchangeShop()) .. "
     "tolua.type(zl:getGuild()) .. tolua.type(zl:getHeroBag()) .. tolua.type(zl:getMail()) .. tolua.type(zl:getMall())",
     "ZRAuctionZRDealZRExchangeShopZRGuildZRHeroBagZRMailZRMall"},
    {"return tolua.type(zl:getMapInfo()) .. tolua.type(zl:getNewItem()) .. tolua.type(zl:getPetShop()) .. "
     "tolua.type(zl:getPlayer()) .. tolua.type(zl:getRank()) .. tolua.type(zl:getRefine()) .. "
     "tolua.type(zl:getRelation())",
     "ZRMapInfoZRNewItemZRPetShopZRPlayerZRRankZRRefineZRRelation"},
    {"return tolua.type(zl:getShop()) .. tolua.type(zl:getSkillBtnSetting()) .. tolua.type(zl:getSocial()) .. "
     "tolua.type(zl:getStall()) .. tolua.type(zl:getStorage()) .. tolua.type(zl:getTask()) .. "
     "tolua.type(zl:getTeam()) .. tolua.type(zl:getTrade()) .. tolua.type(zl:getUpgradeEquip()) .. "
     "tolua.type(zl:getZodiac())",
     "ZRShopZRSkillBtnSettingZRSocialZRStallZRStorageZRTaskZRTeamZRTradeZRUpgradeEquipZRZodiac"},
    // Services no module registers: method-less user data of their own type.
    {"return tolua.type(zl:getEquip()) .. tolua.type(zl:getRedPoint()) .. tolua.type(zl:getSkill()) .. "
     "tolua.type(zl:getStringTable()) .. tostring(zl:getEquip().GetName)",
     "ZREquipZRRedPointZRSkillZRStringTablenil"},
    // ---- attribute points ----
    {"return zl:getAdjustAbility():onBackData():onHideWindow() == zl:getAdjustAbility()", "true"},
    {"return tostring(ZRAdjustAbility:GetPointInc(9, 1)) .. tostring(ZRAdjustAbility:GetPointDec(9, 1))", "falsefalse"},
    {"return select(2, pcall(ZRAdjustAbility.UpdateToUI, ZRAdjustAbility))",
     "ZRAdjustAbility:UpdateToUI has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(ZRAdjustAbility.SendAdjustBonus, ZRAdjustAbility, 1))",
     "ZRAdjustAbility:SendAdjustBonus has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- the box ----
    {"return ZRBox:BoxDrop(1, 2, 3, 4, 5, 6) == ZRBox and ZRBox:SendItemAllBagIndx() == ZRBox", "true"},
    {"return select(2, pcall(ZRBox.BoxDrop, ZRBox, 1, 2, 3, 4, 5, 'x'))",
     "invalid arguments in function 'lua_ZR_ZRBox_BoxDrop'"},
    {"return ZRBox:Reset():OnStartRandom():SendGetBoxItem(8):ShowItemInfo('x', 257, 1) == ZRBox", "true"},
    {"return ZRBox:UpdateBoxBGSprite(nil) == ZRBox", "true"},
    {"return select(2, pcall(ZRBox.UpdateBox, ZRBox, nil, nil, 1, 2))",
     "ZRBox:UpdateBox has wrong number of arguments: 4, was expecting 5 \n"},
    {"return select(2, pcall(ZRBox.Cancel, ZRBox, 1))", "ZRBox:Cancel has wrong number of arguments: 1, was expecting 0 \n"},
    {"return select(2, pcall(ZRBox.OnOpenBoxToKey, ZRBox, 1))",
     "ZRBox:OnOpenBoxToKey has wrong number of arguments: 1, was expecting 0 \n"},
    // ---- chat filters (plain user data: no class table receiver) ----
    {"chat:AddSystemFilter('bad') return tostring(chat:IsSystemFilter('a bad line')) .. "
     "tostring(chat:DelSystemFilter('bad'):IsSystemFilter('a bad line'))",
     "truefalse"},
    {"chat:AddSystemFilter('x') chat:DelSystemFilterAll() return chat:IsSystemFilter('x')", "false"},
    {"return chat:AddSecretChat('[12:00:00] line') == chat and chat:CreateClickEvent(nil, 'a b') == chat", "true"},
    {"return select(2, pcall(ZRChat.IsSystemFilter, ZRChat, 'x'))", "invalid arguments in function 'lua_ZR_ZRChat_IsSystemFilter'"},
    // ---- chat records ----
    {"local c = zl:getChatLua() c:ClearChatMsg() return tostring(c:IsInsertPrivateTargetName('amy')) .. "
     "tostring(c:IsInsertPrivateTargetName('amy')) .. c:GetPrivateMsgNums() .. c:GetFirstName() .. c:GetItemNumSize('amy') .. "
     "#c:GetRecordOfName('amy')",
     "truefalse1amy00"},
    {"local c = zl:getChatLua() c:RemoveTargetChatRecord('amy') c:RecordChat('hi') return c:GetPrivateMsgNums()", "0"},
    {"local c = zl:getChatLua() return c:AddChatBoard('a') == c and c:AddChatBoard('a', {r = 1}) == c and "
     "c:AddChatBoard('a', {}, {}) == c and c:AddChatBoard('a', {}, {}, 'b') == c and c:AddChatBoard('a', {}, {}, 'b', 3) == c",
     "true"},
    {"return select(2, pcall(ZRChatLua.AddChatBoard, ZRChatLua))",
     "ZRChatLua:AddChatBoard has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(ZRChatLua.AddChatBoard, ZRChatLua, 'a', 5))",
     "ZRChatLua:AddChatBoard has wrong number of arguments: 2, was expecting 1 \n"},
    {"return ZRChatLua:ChatClick(nil, nil) == ZRChatLua", "true"},
    {"return select(2, pcall(ZRChatLua.SendSay, ZRChatLua))", "ZRChatLua:SendSay has wrong number of arguments: 0, was expecting 1 \n"},
    // ---- the flag window ----
    {"return ZRFlag:SetFlag('amy', 257) == ZRFlag and ZRFlag:SetFlagToRelationship() == ZRFlag", "true"},
    {"return ZRFlag:luaInit(nil) == ZRFlag", "true"},
    // ---- the game scene ----
    {"gs:ClearShowMsgByType(0) gs:AddShowMsg(-1, 0, 'hi') return showMsg()", kWhiteOnBlack},
    {"gs:ClearShowMsgByType(0) gs:ClearShowMsgByType(2) gs:AddShowMsg(7, 2, 'hi', {r = 1, g = 2, b = 3}, {a = 0}, 50, 300, 4, 5, 0, true) "
     "return showMsg()",
     "1 4278256131 0 50 44 4 5 1"},
    {"gs:ClearShowMsgByType(0) gs:ClearShowMsgByType(1) "
     "gs:ClearShowMsgByType(2) gs:AddShowMsg(2, 5, 'five', {r = 255, g = 0, b = 0, a = 255}, {r = 0, g = 0, b = 255, a = 128}) "
     "return showMsg()",
     "1 4294901760 2147483903 3000 0 0 0 0"},
    {"gs:ClearShowMsgByType(5) return select(2, pcall(gs.AddShowMsg, gs, 1, 2))",
     "ZRScene_Game:AddShowMsg has wrong number of arguments: 2, was expecting 3 \n"},
    {"return select(2, pcall(gs.AddShowMsg, gs, 1, 2, 'x', {}, {}, 0, 0, 0, 0, 0, false, 1))",
     "ZRScene_Game:AddShowMsg has wrong number of arguments: 12, was expecting 3 \n"},
    {"return gs:ClearShowMsg(7):ClearShowMsgChangeMap():ClearShowMsgByType(5) == gs and showMsg()", "none"},
    {"setClock(1000, 0) local a = gs:GetTimeStampServer() local b = gs:GetTimeStampServer() setClock(1000, 5000) "
     "return a .. ' ' .. b .. ' ' .. gs:GetTimeStampServer()",
     "1000 1000 6000"},
    // The low 32 bits read as signed.
    {"setClock(2147483648, 0) return gs:GetTimeStampServer()", "-2147483648"},
    {"setClock(4294967296 + 5, -10) return gs:GetTimeStampServer()", "-5"},
    {"return gs:SetNeedHide() == gs and hideRequest()", "1 7"},
    {"gs:SetNeedHide(2) return hideRequest()", "1 2"},
    {"return gs:SetIsResurrection(true):GetIsResurrection()", "true"},
    {"return tostring(gs:GetDelay()) .. tostring(gs:isInProtectedArea()) .. tostring(gs:CloseReconnect():IsReconnect())",
     "0falsefalse"},
    {"return type(gs:GetTickCountDt()) .. type(gs:GetTimeCurrent()) .. type(gs:GetTimeDelay())", "numbernumbernumber"},
    {"return tostring(gs:FindCanAttackActor()) .. tostring(gs:FindCanAttackActor(3)) .. tostring(gs:FindActor('a')) .. "
     "tostring(gs:FindActorXY(1, 2)) .. tostring(gs:ButchAnimal(1, 2)) .. tostring(gs:GetMySelfDartCar())",
     "nilnilnilnilnilnil"},
    // No keys held and no local player: no swing, no butchering, no target.
    {"return tostring(gs:TryAttack(5)) .. tostring(gs:TryCutMeat(5)) .. tostring(gs:FindCanAttackActorByType())",
     "falsefalsenil"},
    {"return select(2, pcall(gs.TryAttack, gs))", "ZRScene_Game:TryAttack has wrong number of arguments: 0, was expecting 1 \n"},
    {"return tostring(gs:IsValidActor(nil)) .. tostring(gs:ProcessClickMagic(nil)) .. tostring(gs:ProcessClickNpc(nil))",
     "falsefalsefalse"},
    {"return select(2, pcall(gs.IsValidActor, gs, {}))", "invalid arguments in function 'lua_ZR_ZRScene_Game_IsValidActor'"},
    {"return gs:DelActor(1, nil):SetActorDrawLevel(nil, 0):RushBreakMove():CleanObjects():ClearActors() == gs", "true"},
    {"return select(2, pcall(gs.DeleteActor, gs, 1, nil))", "invalid arguments in function 'lua_ZR_ZRScene_Game_DeleteActor'"},
    {"return select(2, pcall(gs.DeleteActor, gs, 1))", "ZRScene_Game:DeleteActor has wrong number of arguments: 1, was expecting 2 \n"},
    {"return select(2, pcall(gs.FindPlayer, gs, 'x'))", "invalid arguments in function 'lua_ZR_ZRScene_Game_FindPlayer'"},
    {"return select(2, pcall(gs.NewActor, gs, nil, 1, 2, 3, nil, 4))", "invalid arguments in function 'lua_ZR_ZRScene_Game_NewActor'"},
    {"return select(2, pcall(gs.NewActor, gs, nil, 1, 2, 3, nil))",
     "ZRScene_Game:NewActor has wrong number of arguments: 5, was expecting 6 \n"},
    {"return gs:OnRecvPong(nil) == gs and gs:GetDelay() ~= nil", "true"},
    {"return gs:onHttpResult('tag', false, 'body', nil) == gs", "true"},
    {"return select(2, pcall(gs.onHttpResult, gs, 'tag', false, 'body'))",
     "ZRScene_Game:onHttpResult has wrong number of arguments: 3, was expecting 4 \n"},
    {"return ZRSceneObject.onHttpResult(gs, 'tag', true, 'body') == gs", "true"},
    {"return tostring(gs:findUIComponent('x')) .. tostring(gs:isShowUIComponent('x')) .. tostring(gs:OpenInsideUrl('x'))",
     "niltruefalse"},  // the game scene shows every component
    {"local p = {x = 1, y = 2} local found = ZRSceneObject.findUIPosition(gs, 'a.b', p) return tostring(found) .. p.x .. p.y",
     "false12"},
    {"local r = {x = 1, y = 2, width = 3, height = 4} return tostring(ZRSceneObject.findUIRect(gs, 'a', r)) .. r.width",
     "false3"},
    {"return tostring(ZRSceneObject.findUIByString(gs, 'a')) .. tostring(ZRSceneObject.findUIComponent(gs, 'a')) .. "
     "tostring(ZRSceneObject.isShowUIComponent(gs, 'a'))",
     "nilniltrue"},
    {"return type(ZRSceneObject.isVisible(gs))", "boolean"},
    {"return gs:onBlockRegister() == gs and ZRSceneObject.onBlockRegister(gs) == gs and gs:GetClearMemoryNt(5) == gs", "true"},
    {"return tolua.type(ZRScene_Game:create())", "ZRScene_Game"},
    {"return select(2, pcall(ZRScene_Game.create))", "ZRScene_Game:create has wrong number of arguments: -1, was expecting 0\n "},
    {"return select(2, pcall(gs.onUpdate, gs))", "ZRScene_Game:onUpdate has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(ZRSceneObject.onUpdate, gs))",
     "ZRSceneObject:onUpdate has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(gs.GotoExitGame, gs))", "ZRScene_Game:GotoExitGame has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(gs.moveDirFind, gs, 1, 2))",
     "ZRScene_Game:moveDirFind has wrong number of arguments: 2, was expecting 3 \n"},
    {"return select(2, pcall(gs.GetActorPickup, gs, 1))",
     "ZRScene_Game:GetActorPickup has wrong number of arguments: 1, was expecting 2 \n"},
    {"return select(2, pcall(gs.ProcessMouseClick, gs, 1))",
     "ZRScene_Game:ProcessMouseClick has wrong number of arguments: 1, was expecting 0 \n"},
    {"return select(2, pcall(gs.AppLogoutEx, gs, true, 1))",
     "ZRScene_Game:AppLogoutEx has wrong number of arguments: 2, was expecting 0 \n"},
    {"return select(2, pcall(gs.onKeyUp, gs, 5))", "invalid arguments in function 'lua_ZR_ZRScene_Game_onKeyUp'"},
    {"return select(2, pcall(ZRSceneObject.onKeyDown, gs, 5))", "invalid arguments in function 'lua_ZR_ZRSceneObject_onKeyDown'"},
    // ---- the main screen module (a bare one: no component) ----
    {"um = UIMainModule:new() return tolua.type(um)", "UIMainModule"},
    {"return tostring(um:isRefuseSystem()) .. tostring(um:setRefuseSystem(true):isRefuseSystem()) .. "
     "tostring(um:setRefuseSystem(false):isRefuseSystem())",
     "falsetruefalse"},
    {"return tostring(um:GetWaBtnVisible()) .. tostring(um:UIGet_Box())", "falsenil"},
    {"return tostring(um:GetMain()) .. tostring(um:GetMiniMap()) .. tostring(um:GetUIChatMsg()) .. tostring(um:getSysMsg1()) .. "
     "tostring(um:getSysMsg2()) .. tostring(um:getSysMsg4()) .. tostring(um:getSysMsgCenter())",
     "nilnilnilnilnilnilnil"},
    {"return um:clearAutoKeyCode():SetChatBoxKBHeight(120):SetQiyuExitVisible(true) == um", "true"},
    {"return select(2, pcall(um.Add2Glist, um, nil, 150, 'a', 'b', {}, {}))",
     "UIMainModule:Add2Glist has wrong number of arguments: 6, was expecting 7 \n"},
    {"return select(2, pcall(um.Add2Glist, um, nil, 150, 'a', 'b', 5, {}, 1))",
     "invalid arguments in function 'lua_ZR_UIMainModule_Add2Glist'"},
    {"return select(2, pcall(um.chatClickOrPushItem, um, nil, 5))",
     "UIMainModule:chatClickOrPushItem has wrong number of arguments: 2, was expecting 1 \n"},
    {"return select(2, pcall(um.GetSCriptDlgByIdAndName, um, 1, 'a'))",
     "invalid arguments in function 'lua_ZR_UIMainModule_GetSCriptDlgByIdAndName'"},
    {"return select(2, pcall(um.GetSCriptDlgByIdAndName, um, 1))",
     "UIMainModule:GetSCriptDlgByIdAndName has wrong number of arguments: 1, was expecting 2 \n"},
    {"return select(2, pcall(um.ShowStatusInfo, um, nil))", "invalid arguments in function 'lua_ZR_UIMainModule_ShowStatusInfo'"},
    {"return select(2, pcall(um.ShowTeamMemberInfo, um, nil, 1))",
     "invalid arguments in function 'lua_ZR_UIMainModule_ShowTeamMemberInfo'"},
    {"return select(2, pcall(um.RestoreMovingItem, um, 1))",
     "invalid arguments in function 'lua_ZR_UIMainModule_RestoreMovingItem'"},
    {"return select(2, pcall(um.RestoreMovingItem, um, 1, 2))",
     "UIMainModule:RestoreMovingItem has wrong number of arguments: 2, was expecting 0 \n"},
    {"return select(2, pcall(um.QuestCanAcceptTips, um, true, 1))",
     "UIMainModule:QuestCanAcceptTips has wrong number of arguments: 2, was expecting 0 \n"},
    {"return um:QuestCanAcceptTips():QuestCanAcceptTips(true):AddToWindowsMap(nil):RemoveFromWindowsMap(nil) == um", "true"},
    {"return um:AdjustObjSafePos(true):SetJiaoYiBtnVisible(true):SetWaBtnVisible(false):SetQuestPaneController(1) == um", "true"},
    {"return um:onTeamManageClick(nil):LeaderCreateOrAddTeamMember():OpenTuoJiCheck(nil) == um", "true"},
    {"return um:SetMagicFrame(nil):refreshUI_HeroBag() == um", "true"},
    {"return select(2, pcall(um.SetMagicFrame, um, 5))", "invalid arguments in function 'lua_ZR_UIMainModule_SetMagicFrame'"},
    {"return select(2, pcall(UIMainModule.create))", "UIMainModule:create has wrong number of arguments: -1, was expecting 1\n "},
    {"return tostring(UIMainModule:create(nil))", "nil"},
    {"return select(2, pcall(um.onQuickBarClick, um, 1))",
     "UIMainModule:onQuickBarClick has wrong number of arguments: 1, was expecting 2 \n"},
    {"return select(2, pcall(um.sendBagRefresh, um, true, 1))",
     "UIMainModule:sendBagRefresh has wrong number of arguments: 2, was expecting 0 \n"},
    {"return select(2, pcall(um.SetChatInput, um, 'a', 1))",
     "UIMainModule:SetChatInput has wrong number of arguments: 2, was expecting 0 \n"},
    // ---- a script dialog (bare: no content, no boxes) ----
    {"dw = UIScriptDlgWnd:new() return tolua.type(dw)", "UIScriptDlgWnd"},
    {"return tostring(dw:IsItemBoxUseful(3)) .. tostring(dw:IsItemBoxUseful('3')) .. tostring(dw:IsItemBoxUseful('box'))",
     "falsefalsefalse"},
    {"return select(2, pcall(dw.IsItemBoxUseful, dw, true))",
     "UIScriptDlgWnd:IsItemBoxUseful has wrong number of arguments: 1, was expecting 1 \n"},
    {"return dw:ReturnItemBoxItem(true):ReturnItemBoxItem('box', true) == dw", "true"},
    {"return select(2, pcall(dw.ReturnItemBoxItem, dw, 'box'))",
     "UIScriptDlgWnd:ReturnItemBoxItem has wrong number of arguments: 1, was expecting 2 \n"},
    {"return select(2, pcall(dw.UpdateParam, dw, {}))", "invalid arguments in function 'lua_ZR_UIScriptDlgWnd_UpdateParam'"},
    {"return select(2, pcall(dw.UpdateParam, dw))", "UIScriptDlgWnd:UpdateParam has wrong number of arguments: 0, was expecting 1 \n"},
    {"return select(2, pcall(dw.DrawUIEffect, dw, nil, 1, 2, 3, 4))",
     "UIScriptDlgWnd:DrawUIEffect has wrong number of arguments: 5, was expecting 6 \n"},
    {"return select(2, pcall(dw.SetLoader, dw, 'a', 'b', 1, 2, 3, 4, 5, 6, 7, 'c', 'd', 1))",
     "UIScriptDlgWnd:SetLoader has wrong number of arguments: 12, was expecting 7 \n"},
    {"return select(2, pcall(dw.SetLoader, dw, 'a', 'b', 1, 2, 3, 4, {}))",
     "invalid arguments in function 'lua_ZR_UIScriptDlgWnd_SetLoader'"},
    {"return dw:SetItemBoxItem('box', nil) == dw and dw:SetShowItem('box', nil, true) == dw", "true"},
    {"return tostring(dw:GetItemBoxItem('box')) .. tostring(dw:GetEmptyItemBox()) .. tostring(dw:GetComponent())",
     "nilnilnil"},
    {"return dw:SetDrawFashion(true):InitScript():UpdatePlayerEquip():SetListClickEnable(false) == dw", "true"},
    {"return dw:SetText('none', 'x'):SetTextColor('none', 3):SetTextRGB('none', 1, 2, 300):SetVisible('none', true) == dw",
     "true"},
    {"return dw:SetBtnTitle('none', 't'):SetBtnTitleRGB('none', 1, 2, 3):SetBtnEnabled('none', false) == dw", "true"},
    {"return type(dw:GegMerchantDataTitle()) .. type(dw:NormalOkClick('none')) .. type(dw:IsPickupImage())",
     "stringnumberboolean"},
    // ---- the script service's rows without a body of its own ----
    {"return zs:ChangeGroupModeTick() == zs and zs:ChangeGroupModeTkc(5) == zs and zs:CleanupLuaInGameScene() == zs and "
     "zs:MarkCommonLualoaded() == zs and zs:OpenSkillSetWnd(true) == zs and zs:OpenSocialWnd(1) == zs and "
     "zs:SetAutoSendSayWaitingTime(5) == zs and zs:RefreshGameScene('a', 'b') == zs",
     "true"},
    {"return tostring(zs:CheckGroupModeTkc()) .. tostring(zs:IsPCOrMobile()) .. zs:GetFashionDressID() .. "
     "tostring(zs:GetWindowByName('any')) .. tostring(zs:sceneInit(nil, 'x'))",
     "truetrue0nilfalse"},
    {"return select(2, pcall(zs.EquipItemUpdateToUI, zs, 1, nil))",
     "invalid arguments in function 'lua_ZR_ZRScript_EquipItemUpdateToUI'"},
    {"return zs:EquipItemUpdateToUI(nil, nil) == zs", "true"},
    {"return type(zs:GetGameRunTck()) .. type(ZRScript:GetGameTickCount())", "numbernumber"},
    // No own character: an empty name, and no text is the own name.
    {"return '[' .. zs:GetMyName() .. ']' .. tostring(zs:IsMyName('')) .. tostring(zs:IsMyName('a'))", "[]falsefalse"},
    {"return zs:ChatPlayer('amy') == zs and zs:HideItemInfo() == zs and zs:HideItemInfoTips() == zs", "true"},
    {"return tostring(zs:IsLockMap()) .. tostring(zs:ClearItemBox(nil) == zs)", "falsetrue"},
    {"return zs:ProcessRemoveHtml('a<b>c') .. zs:ProcessItemDesc('') .. zs:ProcessScript('x y', false) .. "
     "type(zs:ProcessTips('a'))",
     "acx`ystring"},
    {"return zs:ProcessScript('x y')", "<font>x`y</font>"},
    {"return zs:ScaleMap() == zs and zs:ShowWindow('none', 1) == zs and zs:ShowWindow('none', 1, 'p') == zs", "true"},
    {"return zs:Update(0.5) == zs and zs:_loadConstant() == zs and EIT_NORMAL", "0"},
    {"return tostring(zs:hasLuaFunction('print')) .. tostring(zs:hasLuaFunction('string')) .. "
     "tostring(zs:hasLuaFunction('noSuchName')) .. select('#', zs:hasLuaFunction('print'))",
     "truefalsefalse1"},
    {"return zs:sceneEnterFinished(nil) == zs and zs:sceneEnterFinished(gs) == zs", "true"},
    {"return select(2, pcall(zs.ExitApp, zs, 1))", "ZRScript:ExitApp has wrong number of arguments: 1, was expecting 0 \n"},
    {"return select(2, pcall(zs.appDidFinishLaunch, zs, 1))",
     "ZRScript:appDidFinishLaunch has wrong number of arguments: 1, was expecting 0 \n"},
    {"return select(2, pcall(zs.appWillTerminate, zs, 1))",
     "ZRScript:appWillTerminate has wrong number of arguments: 1, was expecting 0 \n"},
};

// Methods whose rows above only reach them with a wrong count (they need a
// running game, a map or a connection): one call each with a wrong count, so
// that every wrapper is reached.
inline const char* const kGameCountOnlyMethods[] = {
    "ZRScene_Game:AppExit",          "ZRScene_Game:CanRun",          "ZRScene_Game:CanWalk",
    "ZRScene_Game:CanWalkEx",        "ZRScene_Game:ClearActionState", "ZRScene_Game:CrashMan",
    "ZRScene_Game:CrashManEx",       "ZRScene_Game:GetAttackFocusPlayer", "ZRScene_Game:GetDropItemByMapXY",
    "ZRScene_Game:GetDropItemByScreenXY", "ZRScene_Game:GetFocusDropItem", "ZRScene_Game:GotoLoginScene",
    "ZRScene_Game:GotoSelectPlayerScene", "ZRScene_Game:OnRefresh",  "ZRScene_Game:OpenUrl",
    "ZRScene_Game:ProcessClickAutoAttack", "ZRScene_Game:ProcessClickReplaceTarget",
    "ZRScene_Game:ProcessMouseClickRight", "ZRScene_Game:ShowBaseUI", "ZRScene_Game:UpdateAutoMove",
    "ZRScene_Game:onEnter",          "ZRScene_Game:onEnterTransitionDidFinish", "ZRScene_Game:onExit",
    "ZRScene_Game:onInit",           "ZRScene_Game:onRelease",      "ZRScene_Game:reconnectServer",
    "ZRSceneObject:onEnter",         "ZRSceneObject:onEnterTransitionDidFinish", "ZRSceneObject:onExit",
    "ZRSceneObject:onFileLoad",      "ZRSceneObject:onInit",        "ZRSceneObject:onKeyUp",
    "ZRSceneObject:onRelease",       "ZRSceneObject:setVisible",
};

// The main screen's methods that act on its component, reached with a wrong
// count on the bare module `um`.
inline const char* const kMainScreenCountOnlyMethods[] = {
    "Add2Glist", "AddWindow", "ApplySafePos", "AutoSpeakEvent", "ChangeFrame", "ChatLinkClick", "ClearChatContent",
    "ClearMovingItem", "CompAttrOfChar", "CompDoubleAttrOfChar", "DrawMiniMap", "GetPosWindow", "HideAllWindow",
    "HideMovingItemUI", "InMiniMap", "InUIRange", "IsBagShow", "IsStall", "LeaderDeleteTeamMember", "LoadMiniMap",
    "MemberQuitTeam", "OnMouseDown", "OpenActivityFun", "RefreshListTeamInfo", "RefreshStatus", "ReleaseAllButton",
    "RestoreMovingItem", "SetAttackMode", "SetBagPos", "SetBagShow", "SetCharMsgColor", "SetCharMsgTop", "SetChatInput",
    "SetFrameNode", "SetHPBallShow", "SetLingshouDeadTime", "SetLingshouEnergy", "SetNumberOneNode", "SetPmpState",
    "SetQiYuText", "SetTreasureTime", "ShowHeroInfo", "ShowLianJi", "ShowMovingItemUI", "UIGet_Ability", "UIGet_Deal",
    "UIGet_Dice", "UIGet_ExchangeShop", "UIGet_Flag", "UIGet_GuideMask", "UIGet_GuildList", "UIGet_HeroBag",
    "UIGet_HeroInfoOld", "UIGet_HeroJewelry", "UIGet_HeroZodiac", "UIGet_MapInfo", "UIGet_MyGuild", "UIGet_MyInfoOld",
    "UIGet_MyJewelry", "UIGet_MyMultiBag", "UIGet_MyStorage", "UIGet_MyZodiac", "UIGet_OtherInfoOld",
    "UIGet_OtherJewelry", "UIGet_OtherZodiac", "UIGet_PetShop", "UIGet_PlayerMenu", "UIGet_Rain", "UIGet_Refine",
    "UIGet_UpgradeEquip", "UIHide", "chatClickOrPushItem", "clearMooteboKeycode", "isAutoMooteboStatus",
    "onBtnSendClick", "onCustomBtnClick", "onInputSubmit", "onQuickBarClick", "onUrlClick", "refreshUI_Bag",
    "refreshUI_HeroBag",
    "sendBagRefresh", "setMapAreaText", "update_Bonus",
};

// The dialog's methods that act on its content, reached with a wrong count
// on the bare dialog `dw`.
inline const char* const kDialogCountOnlyMethods[] = {
    "AddFashion", "ChangeFashion", "ChangeFrame", "ClearInterval", "ClearItemBoxItem", "ClearShowItem", "Close",
    "CreateButton", "CreateOkBox", "CreateText", "DeleteAllMonOrNpc", "DrawFrame", "DrawUIEffect", "DrawUIMonOrNpc",
    "DrawUIPlayer", "HttpRequest", "InitComp", "InitFashion", "MouseDown", "OnHide", "OnOpen", "OpenBag", "RecvMsg",
    "RefreshPos", "RemoveButton", "RequestClose", "RunFrame", "SendAllInputText", "SendMsg", "SendRepairItem",
    "SendSellItem", "SetAlignType", "SetBtnIcon", "SetBtnSelected", "SetBtnTitleColor", "SetBtnTitleFontSize",
    "SetControllerSelectedIndex", "SetDrawInfo", "SetFrameNode", "SetInterval", "SetItemBoxBg", "SetListSelectedIndex",
    "SetLoader", "SetNumberOneNode", "SetPos", "SetPosition", "SetProgress", "SetScriptDlgDrawImageUrl", "SetShopMode",
    "SetTextFontSize", "SetTextOutLineColor", "SetTextOutLineRGB", "ShowItemBoxBG", "onShopMsg",
};

// Builds a chunk that calls a dialog method with 13 arguments after the receiver, a count meant to
// match none of its forms. The wrapper then stops at the count and the dialog's absent content is
// not touched; SetLoader, for instance, should report 13 arguments where 7 were expected. Before
// adding a name to the list, check that the method does not accept 13 arguments, or the call would
// really run.
inline std::string DialogCountOnlyCall(const std::string& method) {
    // The lookup dw.method happens before pcall starts, so if `dw` has not been assigned yet the
    // whole chunk fails instead of returning a message. A misspelt method is different: the lookup
    // gives nil, and pcall returns the text about calling a nil value, which does not match a
    // count message.
    return "return select(2, pcall(dw." + method + ", dw, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13))";
}

// The same scheme for the main screen, with 12 arguments and the global `um`, which the row
// creating the UIMainModule must have set beforehand. For Add2Glist, which wants 7, the reported
// count is 12. The argument values carry no meaning, as the call is to be refused for its count.
inline std::string MainScreenCountOnlyCall(const std::string& method) {
    return "return select(2, pcall(um." + method + ", um, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12))";
}

// "Class:method" called on gs (scenes) with 12 arguments: the count text.
inline std::string GameCountOnlyCall(const std::string& name) {
    // Splits at the first colon. For "ZRScene_Game:CanRun" it is at index 12, so the class is the
    // first 12 characters and the method starts at 13. The name must contain a colon: without one,
    // find() gives npos, npos + 1 wraps to 0, and both halves become the whole name.
    const size_t colon = name.find(':');
    // Takes the method from the class table and not from gs, because both classes bind functions
    // of the same name. "ZRSceneObject:onEnter" thus reaches the base class's wrapper, whereas
    // gs.onEnter would find the one of ZRScene_Game. The game scene serves as receiver for both,
    // as the rows calling ZRSceneObject functions on gs also rely on.
    return "return select(2, pcall(" + name.substr(0, colon) + "." + name.substr(colon + 1) +
           ", gs, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12))";
}

}  // namespace gamecases
