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

// Where a module's object lives: on the main screen the demo's packages draw,
// in a window the demo does not have (its script still answers), or in the
// demo's own windows of this file (their kit writes the module's script).
enum class ModulePlace { kScreen, kScriptOnly, kOwnWindow };

struct MainScreenModule {
    std::string module;
    ModulePlace place;
    std::string handlers;  // the block's members, empty for none
};

// The one list of the main screen's modules: the script-only ones first, in
// the order their scripts are written.
const std::vector<MainScreenModule>& MainScreenModules() {
    const std::string nothingToDraw = "    UpdateCxx = function(obj) end,\n";
    const std::string heroShown = "    UpdateCxx = function(obj) obj:setVisible(ZRPlayer:IsMyHeroExist()) end,\n";
    const std::string keepText = "    Init = function(obj) zrDemoKeepText(name, obj) end,\n";
    static const std::vector<MainScreenModule> modules = {
        {"F12设置/F12保护英雄按钮", ModulePlace::kScriptOnly,
         "    UpdateCxx = function(obj) obj:setVisible(ZRPlayer:IsConfigShowProtectionHero()) end,\n"},
        // The zodiac box button follows the zodiac switch.
        {"生肖盒/生肖盒按钮", ModulePlace::kScriptOnly,
         "    UpdateCxx = function(obj) obj:setVisible(ZRPlayer:IsZodiacOpen(0)) end,\n"},
        // Modules the client updates whose objects the demo's packages do not
        // have (the script dialogs' panels and shop text, the hero's portrait,
        // the zodiac box and guild windows' pages): they answer, with nothing to draw.
        {"脚本对话框/商店物品描述", ModulePlace::kScriptOnly, nothingToDraw},
        {"生肖盒/生肖盒窗口", ModulePlace::kScriptOnly, nothingToDraw},
        {"行会/行会副本", ModulePlace::kScriptOnly, nothingToDraw},
        {"行会/行会建设", ModulePlace::kScriptOnly, nothingToDraw},
        {"行会/行会神力", ModulePlace::kScriptOnly, nothingToDraw},
        {"脚本对话框/Normal", ModulePlace::kScriptOnly, ""},
        {"脚本对话框/ShopSell", ModulePlace::kScriptOnly, ""},
        {"英雄头像/头像", ModulePlace::kScriptOnly, ""},
        // The scripts' own window of scenario "fairygui".
        {"绑定演示/窗口", ModulePlace::kScriptOnly, ""},
        // The main screen's pet-shop window the scripts fill (its own module).
        {"宠物商店/宠物商店窗口", ModulePlace::kScriptOnly, ""},
        // The quick bar's cells are the bag's first cells: they take their bag
        // slots when the main screen is built and again once the server sized
        // the bag (the client updates the module then).
        {kQuickBarModule, ModulePlace::kScreen,
         "    Init = function(obj) zrDemoQuickBarCells(obj) end,\n"
         "    UpdateCxx = function(obj) zrDemoQuickBarCells(obj) end,\n"},
        {"主界面/经验进度条", ModulePlace::kScreen, BarHandlers("经验")},
        {"主界面/负重进度条", ModulePlace::kScreen, BarHandlers("背包重量")},
        {"主界面/等级文本", ModulePlace::kScreen,
         "    UpdateCxx = function(obj) obj:setText(\"Lv.\" .. tostring(ZRScript:GetMyLevel())) end,\n"},
        // The hero's controls show while a hero is out; the call button always.
        {"主界面/英雄按钮", ModulePlace::kScreen, heroShown},
        {"主界面/英雄背包按钮", ModulePlace::kScreen, heroShown},
        {"主界面/合击进度条", ModulePlace::kScreen, heroShown},
        {"主界面/英雄召唤按钮", ModulePlace::kScreen, "    UpdateCxx = function(obj) obj:setVisible(true) end,\n"},
        {"主界面/组队按钮", ModulePlace::kScreen,
         "    UpdateCxx = function(obj)\n"
         "        if ZRTeam:HaveTeam() then obj:setText(\"队伍\") else obj:setText(\"组队\") end\n"
         "    end,\n"
         "    Click = function(obj) ZRScript:ShowWindow(\"组队\", 1) end,\n"},
        // The bonus-point button: shown by the client while points are left.
        {"主界面/属性加点按钮", ModulePlace::kScreen, "    Click = function(obj) zrDemoShowAbility() end,\n"},
        {"主界面/聊天背景", ModulePlace::kScreen, ""},
        {"主界面/聊天左侧背景", ModulePlace::kScreen, ""},
        {"主界面/聊天右侧背景", ModulePlace::kScreen, ""},
        {"宝箱/宝箱窗口", ModulePlace::kOwnWindow,
         "    Custom = function(obj, event, param)\n"
         "        if event == \"onShow\" then zrDemoPlaceWindow(obj) end\n"
         "        if event == \"SetRareBoxVisible\" then\n"
         "            if param == \"true\" then zrDemoSetText(\"宝箱/提示\", \"稀有宝箱\") else zrDemoSetText(\"宝箱/提示\", \"宝箱\") end\n"
         "        end\n"
         "    end,\n"},
        {"宝箱/提示", ModulePlace::kOwnWindow, keepText},
        {"摆摊/自己状态", ModulePlace::kOwnWindow, keepText},
        {"摆摊/自己窗口", ModulePlace::kOwnWindow,
         kPlaceWindow + "    UpdateCxx = function(obj) zrDemoSetText(\"摆摊/自己状态\", ZRStall:GetMyName()) end,\n"},
    };
    return modules;
}

const MainScreenModule* FindMainScreenModule(const std::string& module) {
    for (const MainScreenModule& entry : MainScreenModules())
        if (entry.module == module) return &entry;
    return nullptr;
}

std::string ModuleHandlers(const std::string& module) {
    if (std::string money = MoneyHandlers(module); !money.empty()) return money;
    const MainScreenModule* entry = FindMainScreenModule(module);
    return entry != nullptr ? entry->handlers : std::string();
}

// A module with its own block here (the windows' modules come with their kit).
bool IsMainScreenModule(const std::string& module) {
    if (!MoneyHandlers(module).empty()) return true;
    const MainScreenModule* entry = FindMainScreenModule(module);
    return entry != nullptr && entry->place != ModulePlace::kOwnWindow;
}

}  // namespace

const KitPackage& mainScreenWindowsPackage() {
    static const KitPackage package = MakeMainScreenWindows();
    return package;
}

std::vector<std::string> mainScreenScriptOnlyModules() {
    std::vector<std::string> modules;
    for (const MainScreenModule& entry : MainScreenModules())
        if (entry.place == ModulePlace::kScriptOnly) modules.push_back(entry.module);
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

-- The quick bar's cells "格子0" .. are the bag's cells from its first to the
-- one before the main cells start: each takes its bag slot, which shows what
-- the bag holds there (the client redraws them every frame). Before the
-- server sized the bag it has no slots to give.
function zrDemoQuickBarCells(obj)
    local bar = tolua.cast(obj, "fairygui.GComponent")
    if bar == nil or ZRBag == nil then return end
    local first = ZRBag:GetIndexStart(true)
    local last = math.min(ZRBag:GetIndexStart(false), ZRBag:GetIndexMaxAll()) - 1
    for i = first, last do
        local cell = bar:getChild("格子" .. (i - first))
        if cell ~= nil then ZRBag:CreateBagUIItemComp(cell, i, false) end
    end
    if last >= first then ZRBag:RefreshItems(true, false) end
end

-- A window the server opens comes up at the right edge above the hero's
-- buttons, clear of the player in the middle, the minimap and the corners.
function zrDemoPlaceWindow(window)
    local root = fairygui.GRoot:getInstance()
    window:setPosition(root:getWidth() - window:getWidth() - 10, root:getHeight() - window:getHeight() - 110)
end

-- The storage comes up at the top left; the client puts the bag right of it
-- at its height, and the bag's window moves under it when it would cover the
-- minimap and the buttons at the upper right (zrDemoBagClearOfUpperRight).
function zrDemoPlaceStorage(window)
    g_DemoStorageWindow = window
    window:setPosition(10, 10)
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
