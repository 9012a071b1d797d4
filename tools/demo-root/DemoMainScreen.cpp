// The main screen's script pieces of the demo and the player's own stall window.
#include "DemoMainScreen.h"

#include "DemoItemWindows.h"

namespace demoroot {

namespace {

KitPackage MakeMainScreenWindows() {
    KitPackage p;
    p.path = "GameUI/演示主界面窗口";
    p.id = "zrsc0074";
    p.name = "演示主界面窗口";
    auto window = [](const std::string& name, const std::string& module, const std::string& title,
                     std::vector<KitObject> objects) {
        KitWindow w;
        w.window = name;
        w.module = module;
        w.component = name;
        w.width = 360;
        w.height = 200;
        w.title = title;
        w.objects = std::move(objects);
        return w;
    };
    p.windows = {
        window("摆摊-自己", "摆摊/自己窗口", "我的摊位", {{KitObject::Text, "状态", "摆摊/自己状态", "", 16, 40, 328, 24}}),
        window("宝箱", "宝箱/宝箱窗口", "宝箱", {{KitObject::Text, "提示", "宝箱/提示", "", 16, 40, 328, 24}}),
    };
    return p;
}

// A module that takes the player's two values "<label>0" and "<label>1" as a
// bar's value in percent.
std::string BarHandlers(const std::string& label) {
    return "    UpdateCxx = function(obj)\n"
           "        local bar = tolua.cast(obj, \"fairygui.GProgressBar\")\n"
           "        bar:setValue(zrDemoPercent(ZRPlayer:GetValueByName(\"" + label + "0\", 0), ZRPlayer:GetValueByName(\"" +
           label + "1\", 0)))\n"
           "    end,\n";
}

// The windows come up at the right edge above the hero's buttons, clear of
// the player in the middle, the minimap and the screen's corners.
const std::string kPlaceWindow =
    "    Custom = function(obj, event) if event == \"onShow\" then zrDemoPlaceWindow(obj) end end,\n";

// The money label module of a currency word ("金币" -> "金币数量"): its amount.
std::string MoneyHandlers(const std::string& module) {
    for (const auto& [word, key] : moneyAmountKeys())
        if (module == word + "数量") return "    UpdateCxx = function(obj) zrDemoMoney(obj, \"" + key + "\") end,\n";
    return std::string();
}

std::string ModuleHandlers(const std::string& module) {
    if (std::string money = MoneyHandlers(module); !money.empty()) return money;
    if (module == "主界面/经验进度条") return BarHandlers("经验");
    if (module == "主界面/负重进度条") return BarHandlers("背包重量");
    if (module == "主界面/等级文本")
        return "    UpdateCxx = function(obj) obj:setText(\"Lv.\" .. tostring(ZRScript:GetMyLevel())) end,\n";
    // The hero's controls show while a hero is out; the call button always.
    if (module == "主界面/英雄按钮" || module == "主界面/英雄背包按钮" || module == "主界面/合击进度条")
        return "    UpdateCxx = function(obj) obj:setVisible(ZRPlayer:IsMyHeroExist()) end,\n";
    if (module == "主界面/英雄召唤按钮") return "    UpdateCxx = function(obj) obj:setVisible(true) end,\n";
    if (module == "F12设置/F12保护英雄按钮")
        return "    UpdateCxx = function(obj) obj:setVisible(ZRPlayer:IsConfigShowProtectionHero()) end,\n";
    if (module == "主界面/组队按钮")
        return "    UpdateCxx = function(obj)\n"
               "        if ZRTeam:HaveTeam() then obj:setText(\"队伍\") else obj:setText(\"组队\") end\n"
               "    end,\n"
               "    Click = function(obj) ZRScript:ShowWindow(\"组队\", 1) end,\n";
    // The bonus-point button: shown by the client while points are left.
    if (module == "主界面/属性加点按钮") return "    Click = function(obj) zrDemoShowAbility() end,\n";
    // The zodiac box button follows the zodiac switch.
    if (module == "生肖盒/生肖盒按钮")
        return "    UpdateCxx = function(obj) obj:setVisible(ZRPlayer:IsZodiacOpen(0)) end,\n";
    if (module == "主界面/聊天背景" || module == "主界面/聊天左侧背景" || module == "主界面/聊天右侧背景") return "";
    if (module == "宝箱/宝箱窗口")
        return "    Custom = function(obj, event, param)\n"
               "        if event == \"onShow\" then zrDemoPlaceWindow(obj) end\n"
               "        if event == \"SetRareBoxVisible\" then\n"
               "            if param == \"true\" then zrDemoSetText(\"宝箱/提示\", \"稀有宝箱\") else zrDemoSetText(\"宝箱/提示\", \"宝箱\") end\n"
               "        end\n"
               "    end,\n";
    if (module == "宝箱/提示") return "    Init = function(obj) zrDemoKeepText(name, obj) end,\n";
    // Modules the client updates whose objects the demo's packages do not
    // have (the script dialogs' panels and shop text, the hero's portrait,
    // the zodiac box and guild windows' pages): they answer, with nothing to draw.
    // The quick bar's cells are the bag's first cells, which the client draws
    // itself; the bar's update after a bag resize has nothing more to do here.
    for (const char* m : {"脚本对话框/商店物品描述", "生肖盒/生肖盒窗口", "行会/行会副本", "行会/行会建设", "行会/行会神力",
                          "主界面/快捷栏"})
        if (module == m) return "    UpdateCxx = function(obj) end,\n";
    if (module == "脚本对话框/Normal" || module == "脚本对话框/ShopSell" || module == "英雄头像/头像") return "";
    // The scripts' own window of scenario "fairygui".
    if (module == "绑定演示/窗口") return "";
    // The main screen's pet-shop window the scripts fill (its own module).
    if (module == "宠物商店/宠物商店窗口") return "";
    if (module == "摆摊/自己状态") return "    Init = function(obj) zrDemoKeepText(name, obj) end,\n";
    if (module == "摆摊/自己窗口")
        return kPlaceWindow + "    UpdateCxx = function(obj) zrDemoSetText(\"摆摊/自己状态\", ZRStall:GetMyName()) end,\n";
    return std::string();
}

bool IsMainScreenModule(const std::string& module) {
    if (!MoneyHandlers(module).empty()) return true;
    for (const char* m : {"主界面/属性加点按钮", "生肖盒/生肖盒按钮", "脚本对话框/商店物品描述", "生肖盒/生肖盒窗口", "主界面/快捷栏",
                          "行会/行会副本", "行会/行会建设", "行会/行会神力", "脚本对话框/Normal",
                          "脚本对话框/ShopSell", "英雄头像/头像", "绑定演示/窗口", "宠物商店/宠物商店窗口", "主界面/经验进度条", "主界面/负重进度条", "主界面/等级文本", "主界面/英雄按钮",
                          "主界面/英雄背包按钮", "主界面/合击进度条", "主界面/英雄召唤按钮", "主界面/组队按钮",
                          "主界面/聊天背景", "主界面/聊天左侧背景", "主界面/聊天右侧背景", "F12设置/F12保护英雄按钮"})
        if (module == m) return true;
    return false;
}

}  // namespace

const KitPackage& mainScreenWindowsPackage() {
    static const KitPackage package = MakeMainScreenWindows();
    return package;
}

std::vector<std::string> mainScreenScriptOnlyModules() {
    std::vector<std::string> modules = {"F12设置/F12保护英雄按钮", "生肖盒/生肖盒按钮", "脚本对话框/商店物品描述",
                                        "生肖盒/生肖盒窗口", "行会/行会副本", "行会/行会建设", "行会/行会神力",
                                        "脚本对话框/Normal", "脚本对话框/ShopSell", "英雄头像/头像",
                                        "绑定演示/窗口", "宠物商店/宠物商店窗口", "主界面/快捷栏"};
    // The currencies the main screen does not show itself (gold and ingots it does).
    for (const auto& [word, key] : moneyAmountKeys())
        if (word != "金币" && word != "元宝") modules.push_back(word + "数量");
    return modules;
}

std::string mainScreenManagerScript() {
    return R"LUA(
-- value / maximum in percent for a bar: 0 while the maximum is not known.
function zrDemoPercent(value, maximum)
    value = tonumber(value) or 0
    maximum = tonumber(maximum) or 0
    if maximum <= 0 or value <= 0 then return 0 end
    return math.min(100, value * 100 / maximum)
end

-- A window the server opens comes up at the right edge above the hero's
-- buttons, clear of the player in the middle, the minimap and the corners.
function zrDemoPlaceWindow(window)
    local root = fairygui.GRoot:getInstance()
    window:setPosition(root:getWidth() - window:getWidth() - 10, root:getHeight() - window:getHeight() - 110)
end

-- Windows the client updates before the player first opens them (the
-- storage's page count arrives on entering): made hidden on entering.
function zrDemoPrepareWindows()
    if ZRScript == nil or ZRScript.ShowWindow == nil then return end
    ZRScript:ShowWindow("仓库", 0)
end

-- The options the client reads by name, with the values a new player starts
-- from; a value kept from an earlier run stays.
local function zrDemoOption(kind, name, value)
    if ZRScript == nil or ZRScript.Vs_HasValue == nil or ZRScript:Vs_HasValue(name) then return end
    if kind == "bool" then ZRScript:Vs_SetBool(name, value) else ZRScript:Vs_SetInt(name, value) end
end
for _, name in ipairs({"LUA-拒绝公聊", "LUA-拒绝喊话", "LUA-拒绝私聊", "LUA-拒绝行会聊天"}) do
    zrDemoOption("bool", name, false)
end
for name, value in pairs({["LUA-仓库当前页"] = 0, ["LUA-仓库刷新间隔"] = 1000,
                          ["LUA-行会列表-当前页"] = 0, ["LUA-行会列表-排序类型"] = 0,
                          ["LUA-行会-行会列表当前页"] = 0, ["LUA-行会-行会列表排序类型"] = 0,
                          ["LUA-行会-成员列表当前页"] = 0, ["LUA-行会-成员列表每页数量"] = 10,
                          ["LUA-行会-申请列表当前页"] = 0, ["LUA-行会-申请列表每页数量"] = 10,
                          ["LUA-行会-申请列表职业"] = 0, ["LUA-行会-申请列表等级过滤"] = 0}) do
    zrDemoOption("int", name, value)
end
)LUA";
}

std::string mainScreenModuleScript(const std::string& module) {
    const KitPackage& windows = mainScreenWindowsPackage();
    for (const std::string& m : kitModules(windows)) {
        if (m != module) continue;
        std::string text = kitModuleScript(windows, module, ModuleHandlers(module));
        // The box's rare mark is asked of the window by its module's name.
        if (module == "宝箱/宝箱窗口")
            text.insert(text.rfind("return name"), "zrDemoScript():SetWindowInfo(name, name, " + kitLua(windows.name) +
                                                     ", \"宝箱\")\n");
        return text;
    }
    if (!IsMainScreenModule(module)) return std::string();
    return "-- UI module " + module + "\nlocal name = " + kitLua(module) + "\nzrRegisterBlock(name, {\n" +
           ModuleHandlers(module) + "})\nreturn name\n";
}

}  // namespace demoroot
