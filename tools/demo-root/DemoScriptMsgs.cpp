/*
 * Supplies Lua source text for the server's script messages; the C++ here only builds strings and
 * runs no Lua. One function returns the RPC handlers that writeScripts appends to Manager.lua,
 * where the RpcHandlers table must already exist when the text runs. The other returns the whole
 * file of the bag module, whose Custom handler the manager's zrTriggerCustom calls once
 * zrRegisterBlock has stored it.
 */
#include "DemoScriptMsgs.h"

namespace demoroot {

// The module script below repeats this name as a Lua literal, so both have to change together or
// the triggers miss the module.
const char* const kDemoBagModule = "背包";

std::string scriptMsgsManagerScript() {
    return R"LUA(
-- The server's script RPC "DemoHello": prints its arguments.
RpcHandlers.DemoHello = function(...)
    local parts = {}
    for i, v in ipairs({...}) do parts[i] = tostring(v) end
    print("DemoHello " .. table.concat(parts, " "))
end

-- Scenario "social": the gameplay services through their class tables. The
-- bag's main cells, the own id text and the storage page size, then the mail
-- list and a level ranking page are asked for.
RpcHandlers.DemoSocialServices = function()
    print("ZRBag:GetNumberMain " .. tostring(ZRBag:GetNumberMain()))
    print("ZRPlayer:GetGuid " .. tostring(ZRPlayer:GetGuid()))
    print("ZRStorage:GetPageCapacity " .. tostring(ZRStorage:GetPageCapacity()))
    ZRMail:RequestMailList()
    ZRRank:SendLevelRank(0, 1)
end
-- Scenario "script-api": a chat board line, the server script's call and the
-- settings service's type.
RpcHandlers.DemoScriptApi = function()
    ZRScript:SendChatMsg("脚本接口就绪")
    ZRScript:CallSvrScript(7, "绑定")
    print(tolua.type(GetZR():getLogic():getSettings()))
end
-- The server script answered with the NPC's dialog: the demo writes a line into it.
RpcHandlers.DemoScriptApiDialog = function(id)
    local dlg = ZRScript:GetScriptDlgById(id)
    if dlg ~= nil then
        dlg:SetText("Content", "脚本接口写入的一行")
        print("DemoScriptApiDialog " .. tolua.type(dlg) .. " " .. tostring(id))
    end
end
-- The mail list came: the page as the mail window's script reads it.
RpcHandlers.DemoSocialMail = function()
    print("ZRMail:GetCurPageMailInfo " .. ZRMail:GetCurPageMailInfo())
end
)LUA";
}

// An empty result tells writeScripts to ask the next provider for the module.
std::string scriptMsgsModuleScript(const std::string& module) {
    if (module != kDemoBagModule) return std::string();
    return R"LUA(-- UI module 背包: prints the custom script messages it receives
local name = "背包"
zrRegisterBlock(name, {
    Custom = function(obj, event, param, log)
        print("zrTriggerCustom " .. name .. " " .. tostring(event) .. " " .. tostring(param) .. " " .. tostring(log))
    end,
})
return name
)LUA";
}

}  // namespace demoroot
