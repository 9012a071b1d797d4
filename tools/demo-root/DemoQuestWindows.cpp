// The quest window and the bonus-point window of the demo.
#include "DemoQuestShopWindows.h"

namespace demoroot {

namespace {

// Nine "+" buttons, one per bonus kind in the order the service numbers them
// (kind 0 is attack, the record's third place).
constexpr const char* kAbilityKinds[9] = {"攻", "魔", "道", "防", "魔防", "血", "蓝", "准", "敏"};

// The module string of each object ties it to its behaviour: QuestModuleHandlers and the Lua text
// look objects up by that same string. A module renamed here must be renamed there too, or it
// loses its handler.
KitPackage MakeQuestWindows() {
    KitPackage p;
    p.path = "GameUI/演示任务";
    p.id = "zrsc0066";
    p.name = "演示任务";
    KitWindow quest;
    quest.window = "任务";
    quest.module = "任务/任务窗口";
    quest.component = "任务";
    quest.width = 360;
    quest.height = 200;
    // The last four numbers are x, y, width and height. The two texts start empty and are filled
    // by zrDemoQuestRefresh.
    quest.objects = {{KitObject::Text, "任务名", "任务/任务名", "", 16, 30, 320, 24},
                     {KitObject::Text, "状态", "任务/任务状态", "", 16, 60, 320, 24},
                     {KitObject::Button, "接受", "任务/接受任务", "接受", 140, 150, 80, 30}};
    KitWindow ability;
    ability.window = "属性加点";
    ability.module = "属性加点/属性加点窗口";
    ability.component = "属性加点";
    ability.width = 420;
    ability.height = 200;
    ability.objects = {{KitObject::Text, "点数", "属性加点/剩余点数", "", 10, 30, 400, 24},
                       {KitObject::Text, "进度", "属性加点/加点进度", "", 10, 60, 400, 48}};
    // All nine buttons share one module, so a click tells them apart by x, which zrDemoSlotIndex
    // turns back into the kind. Button 4 stands at 10 + 44 * 4 = 186, and (186 - 10) / 44 + 0.5
    // rounds down to 4. A new origin or spacing must be changed in both places.
    for (int i = 0; i < 9; ++i)
        ability.objects.push_back(
            {KitObject::Button, std::string("加") + kAbilityKinds[i], "属性加点/加点", kAbilityKinds[i], 10 + 44 * i, 115, 40, 30});
    ability.objects.push_back({KitObject::Button, "确定", "属性加点/加点确定", "确定", 110, 160, 80, 30});
    ability.objects.push_back({KitObject::Button, "重置", "属性加点/加点重置", "重置", 230, 160, 80, 30});
    p.windows = {quest, ability};
    return p;
}

}  // namespace

const KitPackage& questWindowsPackage() {
    // Built on the first call and kept from then on, so callers may hold the reference or its
    // address.
    static const KitPackage package = MakeQuestWindows();
    return package;
}

// The functions are global so that the modules' own scripts can call them. OnQuestOpen stores the
// id first, because the refresh and the accept button read it, and refreshes after ShowWindow,
// since zrDemoSetText drops the text of a module with no object registered. A state outside the
// table is shown as it is: 1 gives 可完成, 7 gives 7.
std::string questWindowsManagerScript() {
    return R"LUA(
-- The demo windows keep their text objects here by module, so a window's
-- update can write them.
g_DemoTexts = g_DemoTexts or {}
function zrDemoKeepText(module, obj) g_DemoTexts[module] = obj end
function zrDemoSetText(module, text)
    local obj = g_DemoTexts[module]
    if obj ~= nil then obj:setText(text) end
end
function zrDemoGetText(module)
    local obj = g_DemoTexts[module]
    if obj == nil then return "" end
    return obj:getText()
end
-- A slot or kind button's place in its row (buttons 44 apart from x = 10).
function zrDemoSlotIndex(obj) return math.floor((obj:getX() - 10) / 44 + 0.5) end

-- The quest service opens a quest: the window shows its name and state.
local questStates = {[0] = "可接受", [1] = "可完成", [2] = "进行中"}
function zrDemoQuestRefresh()
    local id = g_DemoQuestId
    if id == nil then return end
    local detail = ZRTask:GetQuestDetail(id)
    local name = string.match(detail, '"name":"(.-)"') or ""
    local state = ZRTask:GetQuestState(id)
    zrDemoSetText("任务/任务名", name)
    zrDemoSetText("任务/任务状态", questStates[state] or tostring(state))
end
function OnQuestOpen(id)
    g_DemoQuestId = id
    ZRScript:ShowWindow("任务", 1)
    zrDemoQuestRefresh()
    print("任务窗口 " .. tostring(id) .. " " .. zrDemoGetText("任务/任务名"))
end

-- The bonus points: the window, one point more for a kind, the request.
function zrDemoShowAbility() ZRScript:ShowWindow("属性加点", 1) end
function zrDemoAbilityAdd(kind, n)
    local ok = ZRAdjustAbility:GetPointInc(kind, n)
    ZRAdjustAbility:UpdateToUI(false)
    return ok
end
)LUA";
}

namespace {

// Gives Lua table fields, not a whole script; kitModuleScript receives them as its last argument.
// Empty means the module has no handlers of its own.
std::string QuestModuleHandlers(const std::string& module) {
    if (module == "任务/任务窗口") return "";
    // The texts register under their module name, the key zrDemoSetText looks up later. This
    // fragment does not define name, so the script around it has to.
    if (module == "任务/任务名" || module == "任务/任务状态" || module == "属性加点/剩余点数" ||
        module == "属性加点/加点进度")
        return "    Init = function(obj) zrDemoKeepText(name, obj) end,\n";
    // Until OnQuestOpen has set a quest id, a click does nothing.
    if (module == "任务/接受任务")
        return "    Click = function(obj)\n"
               "        if g_DemoQuestId == nil then return end\n"
               "        ZRTask:SendAccept(g_DemoQuestId)\n"
               "        print(\"任务窗口 接受 \" .. tostring(g_DemoQuestId))\n"
               "    end,\n";
    // Values are found by the key with both its quotes, so AC does not match inside MAC. "DC":"5"
    // becomes DC 5, and an absent key leaves its value blank.
    if (module == "属性加点/属性加点窗口")
        // The service writes the state and asks for this update; the window
        // asks for it whenever it comes up.
        return "    Custom = function(obj, event)\n"
               "        if event == \"onEnter\" then ZRAdjustAbility:UpdateToUI(true) end\n"
               "    end,\n"
               "    UpdateCxx = function(obj)\n"
               "        local t = zrDemoScript():Vs_GetString(\"TEMP-属性加点信息\")\n"
               "        zrDemoSetText(\"属性加点/剩余点数\", \"剩余点数 \" .. (string.match(t, '\"HasPoint\":\"(.-)\"') or \"\"))\n"
               "        local parts = {}\n"
               "        for _, k in ipairs({\"AC\", \"MAC\", \"DC\", \"MC\", \"SC\", \"HP\", \"MP\", \"Hit\", \"Speed\"}) do\n"
               "            parts[#parts + 1] = k .. \" \" .. (string.match(t, '\"' .. k .. '\":\"(.-)\"') or \"\")\n"
               "        end\n"
               "        zrDemoSetText(\"属性加点/加点进度\", table.concat(parts, \"  \"))\n"
               "    end,\n";
    if (module == "属性加点/加点")
        return "    Click = function(obj) zrDemoAbilityAdd(zrDemoSlotIndex(obj), 1) end,\n";
    if (module == "属性加点/加点确定")
        return "    Click = function(obj)\n"
               "        ZRAdjustAbility:SendAdjustBonus()\n"
               "        print(\"属性加点 确定 \" .. zrDemoGetText(\"属性加点/剩余点数\"))\n"
               "    end,\n";
    if (module == "属性加点/加点重置")
        return "    Click = function(obj)\n"
               "        ZRAdjustAbility:onBackData()\n"
               "        ZRAdjustAbility:UpdateToUI(false)\n"
               "    end,\n";
    return std::string();
}

}  // namespace

// A name outside this package gives an empty string. 任务/任务窗口 belongs to it, so it still goes
// through kitModuleScript, with empty handlers.
std::string questWindowModuleScript(const std::string& module) {
    for (const std::string& m : kitModules(questWindowsPackage()))
        if (m == module) return kitModuleScript(questWindowsPackage(), module, QuestModuleHandlers(module));
    return std::string();
}

}  // namespace demoroot
