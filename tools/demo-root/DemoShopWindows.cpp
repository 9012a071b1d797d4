// The shop and trade windows of the demo: the merchant's goods, the storage,
// the face-to-face trade, another player's stall, the exchange shop and the
// pane of the main screen's pet-shop window.
#include "DemoQuestShopWindows.h"

namespace demoroot {

namespace {

// A row of ten item cells 44 apart from x = 10.
void AddSlotRow(KitWindow& w, const std::string& name, const std::string& module, int y) {
    // The names run from the prefix plus 0 to the prefix plus 9, while all ten cells share one
    // module, whose handler tells them apart with zrDemoSlotIndex. The last cell starts at x = 406
    // and ends at 446, inside the common window width of 460.
    for (int i = 0; i < 10; ++i)
        w.objects.push_back({KitObject::Cell, name + std::to_string(i), module, "", 10 + 44 * i, y, 40, 40});
}

// Derives the module from the window's name: "仓库" gives "仓库/仓库窗口". ShopModuleHandlers compares
// against these names letter by letter, so renaming a window means changing its handlers too.
KitWindow ShopWindow(const std::string& window, int height) {
    KitWindow w;
    w.window = window;
    w.module = window + "/" + window + "窗口";
    w.component = window;
    w.width = 460;
    w.height = height;
    return w;
}

// The module names given to the objects here are the keys ShopModuleHandlers looks up. A name that
// matches none there gets an empty handler text, with no error.
KitPackage MakeShopWindows() {
    KitPackage p;
    p.path = "GameUI/演示商店";
    p.id = "zrsc0067";
    // The pet-shop script finds and loads the package by this name and the path above, so all
    // three places have to change together.
    p.name = "演示商店";
    // Holds the package to the shops scenario; the windows that are needed at other times are
    // marked everyScenario below.
    p.onlyScenario = kShopsScenario;
    // The goods are one text field rather than cells. zrDemoShopOpen sets seven goods to a page,
    // which is what this field has to hold.
    KitWindow shop = ShopWindow("NPC商店", 240);
    shop.objects = {{KitObject::Text, "货物", "NPC商店/货物列表", "", 16, 30, 420, 120},
                    {KitObject::Text, "页码", "NPC商店/显示页码", "", 16, 160, 120, 24},
                    {KitObject::Button, "购买", "NPC商店/购买", "购买", 190, 195, 80, 30}};
    KitWindow storage = ShopWindow("仓库", 130);
    // The storage's page count arrives on every entry: the window is there
    // (made hidden on entering) whatever the scenario.
    storage.everyScenario = true;
    storage.objects = {{KitObject::Text, "页码", "仓库/页码", "", 16, 30, 200, 24}};
    // The row is added after the assignment to objects, which would throw away cells pushed
    // earlier. The same order holds for the other windows with cells.
    AddSlotRow(storage, "格子", "仓库/格子", 70);
    KitWindow deal = ShopWindow("面对面交易", 260);
    deal.objects = {{KitObject::Text, "对方", "面对面交易/对方名字", "", 16, 30, 200, 24},
                    {KitObject::Text, "对方金币", "面对面交易/对方金币", "", 230, 30, 200, 24},
                    {KitObject::Text, "自己金币", "面对面交易/自己金币", "", 230, 110, 200, 24},
                    {KitObject::Button, "确定", "面对面交易/确定", "确定", 130, 220, 80, 30},
                    {KitObject::Button, "取消", "面对面交易/取消", "取消", 250, 220, 80, 30}};
    // The two rows need modules of their own because the deal takes the side as a number: 0 for
    // the other player's cells, 1 for one's own. They cover y 60 to 100 and 140 to 180, with the
    // own gold text between them.
    AddSlotRow(deal, "对方格子", "面对面交易/对方格子", 60);
    AddSlotRow(deal, "自己格子", "面对面交易/自己格子", 140);
    KitWindow stall = ShopWindow("摆摊-他人", 160);
    // The client shows and hides it on entering too.
    stall.everyScenario = true;
    stall.objects = {{KitObject::Text, "摊位", "摆摊-他人/摊位名字", "", 16, 30, 420, 24},
                     {KitObject::Button, "购买", "摆摊-他人/购买", "购买", 190, 120, 80, 30}};
    AddSlotRow(stall, "格子", "摆摊-他人/格子", 65);
    KitWindow exchange = ShopWindow("兑换商店", 240);
    exchange.objects = {{KitObject::Text, "货物", "兑换商店/货物列表", "", 16, 30, 420, 100},
                        {KitObject::Button, "兑换", "兑换商店/兑换", "兑换", 190, 195, 80, 30}};
    // The row covers y 140 to 180, between the goods text, which ends at 130, and the button at
    // 195.
    AddSlotRow(exchange, "格子", "兑换商店/格子", 140);
    // Not a block window: the scripts put it into the main screen's own
    // pet-shop window (UIGet_PetShop) when the pet keeper opens the shop.
    KitWindow pets;
    // No module is set here: zrDemoPetShopOpen gives the main screen's window its function name
    // itself. That script creates the pane as the component "宠物商店", so the constant has to spell
    // the same name.
    pets.window = kPetShopWindow;
    pets.component = kPetShopWindow;
    pets.width = 460;
    pets.height = 300;
    // Built apart from the list because the fill colour is set as a field of its own. The pet's
    // animation is drawn into this graph's node.
    KitObject figure{KitObject::Graph, "形象", "宠物商店/形象", "", 250, 40, 190, 200};
    figure.fill = {25, 30, 40, 255};
    pets.objects = {{KitObject::Text, "宠物", "宠物商店/宠物列表", "", 16, 30, 220, 160},
                    figure,
                    {KitObject::Text, "信息", "宠物商店/宠物信息", "", 16, 200, 220, 50},
                    {KitObject::Button, "上一只", "宠物商店/上一只", "上一只", 16, 260, 70, 30},
                    {KitObject::Button, "下一只", "宠物商店/下一只", "下一只", 96, 260, 70, 30},
                    {KitObject::Button, "购买", "宠物商店/购买", "购买", 360, 260, 80, 30}};
    // The list takes copies of the windows, so any change to the locals has to come before this
    // line.
    p.windows = {shop, storage, deal, stall, exchange, pets};
    return p;
}

// For the texts that are filled from elsewhere: Init hands the object to zrDemoKeepText, and other
// handlers write to it by module name with zrDemoSetText. The exchange list and the pet's details
// work this way.
const char* const kKeepText = "    Init = function(obj) zrDemoKeepText(name, obj) end,\n";

// A text that shows a value of the option store every frame.
std::string ShowValue(const std::string& expression) {
    // The expression is pasted in as Lua source, so literal text in it needs its own quotes. It
    // must give a string: in Lua a number never equals the text read back, and setText would then
    // run every frame.
    return "    Update = function(obj)\n"
           "        local text = " + expression + "\n"
           "        if obj:getText() ~= text then obj:setText(text) end\n"
           "    end,\n";
}

// Returns the fields of a Lua table as text, each ending in a comma so that more can follow. The
// goods lists are read with string patterns, not a JSON parser: "{(.-)}" takes the shortest run
// between braces, so it suits flat objects only. A good without a name shows as empty, one without
// a price as 0.
std::string ShopModuleHandlers(const std::string& module) {
    // ---- NPC商店 ----
    if (module == "NPC商店/货物列表")
        return "    UpdateCxx = function(obj)\n"
               "        local lines = {}\n"
               "        for one in string.gmatch(ZRShop:GetGoodInfoData(), \"{(.-)}\") do\n"
               "            local goods = string.match(one, '\"货物名\":\"(.-)\"') or \"\"\n"
               "            local price = string.match(one, '\"价格\":(%-?%d+)') or \"0\"\n"
               "            lines[#lines + 1] = (#lines + 1) .. \". \" .. goods .. \"  \" .. price\n"
               "        end\n"
               "        obj:setText(table.concat(lines, \"\\n\"))\n"
               "        print(\"NPC商店 货物 \" .. table.concat(lines, \" / \"))\n"
               "    end,\n";
    // A current page of 2 and a total of 5 show as "2/5"; a number that is not found shows as 0.
    if (module == "NPC商店/显示页码")
        return "    UpdateCxx = function(obj)\n"
               "        local t = ZRShop:GetPageInfo()\n"
               "        local page = string.match(t, '\"当前页\":(%d+)') or \"0\"\n"
               "        local pages = string.match(t, '\"总页数\":(%d+)') or \"0\"\n"
               "        obj:setText(page .. \"/\" .. pages)\n"
               "    end,\n";
    // The pick is a Lua global set by zrDemoShopPick; before the first pick the button takes entry
    // 0.
    if (module == "NPC商店/购买") return "    Click = function(obj) zrDemoShopBuy(g_DemoShopPick or 0) end,\n";
    // ---- 仓库 ----
    if (module == "仓库/仓库窗口")
        return "    Custom = function(obj, event)\n"
               "        if event == \"onShow\" then zrDemoPlaceStorage(obj) end\n"
               "        if event == \"UpdatePage\" or event == \"onEnter\" then ZRStorage:UpdateUIItemComp() end\n"
               "    end,\n";
    // The storage counts its pages from 0, so page 0 shows as "第 1 页".
    if (module == "仓库/页码")
        return ShowValue("\"第 \" .. (ZRStorage:GetCurrentPage() + 1) .. \" 页\"");
    // Shared by the ten cells; each is bound to its own storage slot when it is set up.
    if (module == "仓库/格子")
        return "    Init = function(obj) ZRStorage:CreateStorageUIItemComp(obj, zrDemoSlotIndex(obj), 0) end,\n";
    // ---- 面对面交易 ----
    if (module == "面对面交易/面对面交易窗口")
        return "    Custom = function(obj, event)\n"
               "        if event == \"UpdateMoney\" or event == \"onEnter\" then ZRDeal:Update() end\n"
               "    end,\n";
    // The partner's name and both amounts are read from the option store every frame, so a change
    // shows without an event of its own.
    if (module == "面对面交易/对方名字")
        return ShowValue("\"对方：\" .. zrDemoScript():Vs_GetString(\"TEMP-面对面交易-对方名字\")");
    if (module == "面对面交易/对方金币")
        return ShowValue("\"对方金币：\" .. zrDemoScript():Vs_GetInt(\"TEMP-面对面交易-对方输入金币\")");
    if (module == "面对面交易/自己金币")
        return ShowValue("\"自己金币：\" .. zrDemoScript():Vs_GetInt(\"TEMP-面对面交易-自己输入金币\")");
    if (module == "面对面交易/对方格子")
        return "    Init = function(obj) ZRDeal:CreateItemcomp(0, obj, zrDemoSlotIndex(obj)) end,\n";
    // The 1 is one's own side; with 0 these cells would be bound to the other player's goods.
    if (module == "面对面交易/自己格子")
        return "    Init = function(obj) ZRDeal:CreateItemcomp(1, obj, zrDemoSlotIndex(obj)) end,\n";
    if (module == "面对面交易/确定") return "    Click = function(obj) ZRDeal:SendDealOk() end,\n";
    // Like the confirm button, this only passes the request on to ZRDeal; the handler does not
    // hide the window itself.
    if (module == "面对面交易/取消") return "    Click = function(obj) ZRDeal:SendCloseDeal() end,\n";
    // ---- 摆摊-他人 ----
    if (module == "摆摊-他人/摆摊-他人窗口")
        return "    Custom = function(obj, event)\n"
               "        if event == \"onEnter\" then ZRStall:UpdateOtherItemBox() end\n"
               "    end,\n";
    if (module == "摆摊-他人/摊位名字")
        return ShowValue("\"摊位：\" .. zrDemoScript():Vs_GetString(\"TEMP-摆摊-他人摊位名字\")");
    if (module == "摆摊-他人/格子")
        return "    Init = function(obj) ZRStall:CreateOtherItemBox(obj, zrDemoSlotIndex(obj)) end,\n";
    // The result is joined with "..", which in Lua takes strings and numbers but raises an error
    // on nil or a boolean.
    if (module == "摆摊-他人/购买")
        return "    Click = function(obj) print(\"摆摊-他人 购买 \" .. ZRStall:BuySelectedItem()) end,\n";
    // ---- 兑换商店 ----
    if (module == "兑换商店/兑换商店窗口")
        return "    Custom = function(obj, event)\n"
               "        if event == \"onEnter\" then ZRExchangeShop:InitShop() end\n"
               "    end,\n"
               "    UpdateCxx = function(obj)\n"
               "        local lines = {}\n"
               "        for one in string.gmatch(ZRExchangeShop:UpdateItem(1), \"{(.-)}\") do\n"
               "            local goods = string.match(one, '\"itemName\":\"(.-)\"') or \"\"\n"
               "            local desc = string.match(one, '\"Desc\":\"(.-)\"') or \"\"\n"
               "            lines[#lines + 1] = (#lines + 1) .. \". \" .. goods .. \" \" .. desc\n"
               "        end\n"
               "        g_DemoExchangeCount = #lines\n"
               "        zrDemoSetText(\"兑换商店/货物列表\", table.concat(lines, \"\\n\"))\n"
               "        ZRExchangeShop:UpdateItemComp(0)\n"
               "        print(\"兑换商店 货物 \" .. table.concat(lines, \" / \"))\n"
               "    end,\n";
    // Only kept here: the window's UpdateCxx above writes the lines into it.
    if (module == "兑换商店/货物列表") return kKeepText;
    // The click passes the cell's index and the number of goods counted in the window's last
    // UpdateCxx, or 0 before the first one.
    if (module == "兑换商店/格子")
        return "    Init = function(obj) ZRExchangeShop:CreateItemComp(obj, zrDemoSlotIndex(obj)) end,\n"
               "    Click = function(obj)\n"
               "        local i = zrDemoSlotIndex(obj)\n"
               "        ZRExchangeShop:onItemClick(i, i, g_DemoExchangeCount or 0, false)\n"
               "    end,\n";
    // Passes no index; the cell was already reported to ZRExchangeShop by its own click.
    if (module == "兑换商店/兑换") return "    Click = function(obj) ZRExchangeShop:onItemExchangeClick() end,\n";
    // ---- 宠物商店 ----
    // The pets arrive one message each and raise no event the scripts hear:
    // the list looks for new ones every frame.
    if (module == "宠物商店/宠物列表")
        return "    Update = function(obj) zrDemoPetList(obj) end,\n";
    // The selected pet's animation, drawn into the graph's own node.
    if (module == "宠物商店/形象")
        return "    Update = function(obj)\n"
               "        local s = g_DemoPetShop\n"
               "        if s == nil or s.count == 0 then return end\n"
               "        local now = zrDemoScript():GetGameTickCount()\n"
               "        ZRPetShop:RunFrame(now, s.sel)\n"
               "        ZRPetShop:DrawFrame(now, s.sel, ZRPetShop:GetDisplayObject(obj))\n"
               "    end,\n";
    // Written by zrDemoPetSelect each time the selection is shown.
    if (module == "宠物商店/宠物信息") return kKeepText;
    // The global is nil until the pet shop is first opened, hence the test. From pet 0 this passes
    // -1, which zrDemoPetSelect wraps to the last pet.
    if (module == "宠物商店/上一只")
        return "    Click = function(obj) if g_DemoPetShop ~= nil then zrDemoPetSelect(g_DemoPetShop.sel - 1) end end,\n";
    // Past the last pet the index wraps to the first: with three pets, 2 + 1 gives 0.
    if (module == "宠物商店/下一只")
        return "    Click = function(obj) if g_DemoPetShop ~= nil then zrDemoPetSelect(g_DemoPetShop.sel + 1) end end,\n";
    // No nil test is needed, as zrDemoPetBuy returns by itself when the shop was not opened or has
    // no pets yet.
    if (module == "宠物商店/购买") return "    Click = function(obj) zrDemoPetBuy() end,\n";
    // Reached by modules without behaviour of their own, such as the merchant window's
    // "NPC商店/NPC商店窗口".
    return std::string();
}

}  // namespace

// Built on the first call and shared from then on, so the package writer and the module scripts
// work from the same windows.
const KitPackage& shopWindowsPackage() {
    static const KitPackage package = MakeShopWindows();
    return package;
}

// For the merchant, the dialog is switched to shop mode first, then the options and page size are
// set before the page is reset and the goods are queried. A dialog that is not found is skipped
// and the shop opens all the same. zrDemoShopBuy selects the entry before BuyConfirm, which is
// given no index.
std::string shopWindowsManagerScript() {
    // Opening the pet shop sets count to 0, so zrDemoPetList rewrites the list once pets are
    // there. It stores the new count before calling zrDemoPetSelect, which returns at once on a
    // count of 0. Lua's % takes the sign of the divisor, so -1 with three pets selects pet 2.
    // petField finds quoted values only and, being a local, has to stand above the functions that
    // use it.
    return R"LUA(
-- The merchant's dialog came (its id as the RPC's text): the dialog becomes
-- the shop's, the goods window opens and asks for the first page.
function zrDemoShopOpen()
    -- Potions and skill books are bought from the goods list at once.
    zrDemoScript():Vs_SetBool("CXX-NPC商店-一级菜单直接购买", true)
    zrDemoScript():Vs_SetBool("CXX-NPC商店-过滤非本职业技能书", false)
    zrDemoScript():Vs_SetInt("CXX-商店货物列表-每页数量", 7)
    ZRScript:ShowWindow("NPC商店", 1)
    ZRShop:ResetPage()
    ZRShop:QueryGood()
end
RpcHandlers.DemoShop = function(id)
    local dlg = ZRScript:GetScriptDlgById(tostring(id))
    if dlg ~= nil then dlg:SetShopMode() end
    zrDemoShopOpen()
end
-- The goods entry the buy button takes (from 0), and the buy itself.
function zrDemoShopPick(index) g_DemoShopPick = index end
function zrDemoShopBuy(index)
    ZRShop:SetSelectGoodInfo(index)
    local result = ZRShop:BuyConfirm()
    print("NPC商店 购买 " .. tostring(index) .. " " .. tostring(result))
    return result
end

-- The pet keeper opens the pet shop: the main screen's own window gets the
-- shop package's pane once and shows; the pets follow from the server.
function zrDemoPetShopOpen()
    local w = UIMainModule:UIGet_PetShop()
    if w == nil then return end
    -- Its showing reaches the module of that name.
    w:setFunctionName("宠物商店/宠物商店窗口")
    if w:getContentPane() == nil then
        if fairygui.UIPackage:getByName("演示商店") == nil then fairygui.UIPackage:addPackage("GameUI/演示商店") end
        w:setContentPane(fairygui.UIPackage:createObject("演示商店", "宠物商店"))
        w:setCloseButton(w:getContentPane():getChild("关闭"))
        w:setPosition(300, 120)
    end
    g_DemoPetShop = {sel = 0, count = 0}
    ZRPetShop:InitFrame()
    w:show()
end
RpcHandlers.DemoPetShop = function() zrDemoPetShopOpen() end
local function petField(data, key) return string.match(data, '"' .. key .. '":"(.-)"') or "" end
-- The pets so far (the data of a pet past the end is empty).
function zrDemoPetCount()
    local n = 0
    while ZRPetShop:GetPetData(n) ~= "" do n = n + 1 end
    return n
end
-- New pets: the list is written again and the selection shown.
function zrDemoPetList(obj)
    local s = g_DemoPetShop
    if s == nil then return end
    local n = zrDemoPetCount()
    if n == s.count then return end
    s.count = n
    local lines = {}
    for i = 0, n - 1 do
        local data = ZRPetShop:GetPetData(i)
        lines[#lines + 1] = (i + 1) .. ". " .. petField(data, "name") .. " Lv" .. petField(data, "level") .. "  " ..
                            petField(data, "needGold")
    end
    obj:setText(table.concat(lines, "\n"))
    print("宠物商店 宠物 " .. table.concat(lines, " / "))
    zrDemoPetSelect(s.sel)
end
-- Selects a pet (wrapping round): its animation plays, its data shows.
function zrDemoPetSelect(index)
    local s = g_DemoPetShop
    if s == nil or s.count == 0 then return end
    s.sel = index % s.count
    ZRPetShop:ChangeFrame(s.sel)
    local data = ZRPetShop:GetPetData(s.sel)
    zrDemoSetText("宠物商店/宠物信息", petField(data, "name") .. "\n等级 " .. petField(data, "level") .. "  价格 " ..
                                     petField(data, "needGold"))
end
function zrDemoPetBuy()
    local s = g_DemoPetShop
    if s == nil or s.count == 0 then return end
    ZRPetShop:OnBuy(s.sel)
    print("宠物商店 购买 " .. petField(ZRPetShop:GetPetData(s.sel), "name"))
end
)LUA";
}

// Checks that the module belongs to this package before building its script; a foreign name gives
// an empty string. A module of the package without handlers still goes through kitModuleScript,
// with an empty handler text.
std::string shopWindowModuleScript(const std::string& module) {
    for (const std::string& m : kitModules(shopWindowsPackage()))
        if (m == module) return kitModuleScript(shopWindowsPackage(), module, ShopModuleHandlers(module));
    return std::string();
}

// The quest package goes first; if it fails, the shop package is not tried and error is left as
// the first call set it.
bool writeTradeWindowPackages(const std::string& dir, std::string* error) {
    return writeKitPackage(dir, questWindowsPackage(), error) && writeKitPackage(dir, shopWindowsPackage(), error);
}

}  // namespace demoroot
