// The shop and trade windows of the demo: the merchant's goods, the storage,
// the face-to-face trade, another player's stall and the exchange shop.
#include "DemoQuestShopWindows.h"

namespace demoroot {

namespace {

// A row of ten slot buttons 44 apart from x = 10.
void AddSlotRow(KitWindow& w, const std::string& name, const std::string& module, int y) {
    for (int i = 0; i < 10; ++i)
        w.objects.push_back({KitObject::Button, name + std::to_string(i), module, "", 10 + 44 * i, y, 40, 40});
}

KitWindow ShopWindow(const std::string& window, int height) {
    KitWindow w;
    w.window = window;
    w.module = window + "/" + window + "窗口";
    w.component = window;
    w.width = 460;
    w.height = height;
    return w;
}

KitPackage MakeShopWindows() {
    KitPackage p;
    p.path = "GameUI/演示商店";
    p.id = "zrsc0067";
    p.name = "演示商店";
    p.onlyScenario = kShopsScenario;
    KitWindow shop = ShopWindow("NPC商店", 240);
    shop.objects = {{KitObject::Text, "货物", "NPC商店/货物列表", "", 16, 30, 420, 120},
                    {KitObject::Text, "页码", "NPC商店/显示页码", "", 16, 160, 120, 24},
                    {KitObject::Button, "购买", "NPC商店/购买", "购买", 190, 195, 80, 30}};
    KitWindow storage = ShopWindow("仓库", 130);
    storage.objects = {{KitObject::Text, "页码", "仓库/页码", "", 16, 30, 200, 24}};
    AddSlotRow(storage, "格子", "仓库/格子", 70);
    KitWindow deal = ShopWindow("面对面交易", 260);
    deal.objects = {{KitObject::Text, "对方", "面对面交易/对方名字", "", 16, 30, 200, 24},
                    {KitObject::Text, "对方金币", "面对面交易/对方金币", "", 230, 30, 200, 24},
                    {KitObject::Text, "自己金币", "面对面交易/自己金币", "", 230, 110, 200, 24},
                    {KitObject::Button, "确定", "面对面交易/确定", "确定", 130, 220, 80, 30},
                    {KitObject::Button, "取消", "面对面交易/取消", "取消", 250, 220, 80, 30}};
    AddSlotRow(deal, "对方格子", "面对面交易/对方格子", 60);
    AddSlotRow(deal, "自己格子", "面对面交易/自己格子", 140);
    KitWindow stall = ShopWindow("摆摊-他人", 160);
    stall.objects = {{KitObject::Text, "摊位", "摆摊-他人/摊位名字", "", 16, 30, 420, 24},
                     {KitObject::Button, "购买", "摆摊-他人/购买", "购买", 190, 120, 80, 30}};
    AddSlotRow(stall, "格子", "摆摊-他人/格子", 65);
    KitWindow exchange = ShopWindow("兑换商店", 240);
    exchange.objects = {{KitObject::Text, "货物", "兑换商店/货物列表", "", 16, 30, 420, 100},
                        {KitObject::Button, "兑换", "兑换商店/兑换", "兑换", 190, 195, 80, 30}};
    AddSlotRow(exchange, "格子", "兑换商店/格子", 140);
    p.windows = {shop, storage, deal, stall, exchange};
    return p;
}

const char* const kKeepText = "    Init = function(obj) zrDemoKeepText(name, obj) end,\n";

// A text that shows a value of the option store every frame.
std::string ShowValue(const std::string& expression) {
    return "    Update = function(obj)\n"
           "        local text = " + expression + "\n"
           "        if obj:getText() ~= text then obj:setText(text) end\n"
           "    end,\n";
}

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
    if (module == "NPC商店/显示页码")
        return "    UpdateCxx = function(obj)\n"
               "        local t = ZRShop:GetPageInfo()\n"
               "        local page = string.match(t, '\"当前页\":(%d+)') or \"0\"\n"
               "        local pages = string.match(t, '\"总页数\":(%d+)') or \"0\"\n"
               "        obj:setText(page .. \"/\" .. pages)\n"
               "    end,\n";
    if (module == "NPC商店/购买") return "    Click = function(obj) zrDemoShopBuy(g_DemoShopPick or 0) end,\n";
    // ---- 仓库 ----
    if (module == "仓库/仓库窗口")
        return "    Custom = function(obj, event)\n"
               "        if event == \"UpdatePage\" or event == \"onEnter\" then ZRStorage:UpdateUIItemComp() end\n"
               "    end,\n";
    if (module == "仓库/页码")
        return ShowValue("\"第 \" .. (ZRStorage:GetCurrentPage() + 1) .. \" 页\"");
    if (module == "仓库/格子")
        return "    Init = function(obj) ZRStorage:CreateStorageUIItemComp(obj, zrDemoSlotIndex(obj), 0) end,\n";
    // ---- 面对面交易 ----
    if (module == "面对面交易/面对面交易窗口")
        return "    Custom = function(obj, event)\n"
               "        if event == \"UpdateMoney\" or event == \"onEnter\" then ZRDeal:Update() end\n"
               "    end,\n";
    if (module == "面对面交易/对方名字")
        return ShowValue("\"对方：\" .. zrDemoScript():Vs_GetString(\"TEMP-面对面交易-对方名字\")");
    if (module == "面对面交易/对方金币")
        return ShowValue("\"对方金币：\" .. zrDemoScript():Vs_GetInt(\"TEMP-面对面交易-对方输入金币\")");
    if (module == "面对面交易/自己金币")
        return ShowValue("\"自己金币：\" .. zrDemoScript():Vs_GetInt(\"TEMP-面对面交易-自己输入金币\")");
    if (module == "面对面交易/对方格子")
        return "    Init = function(obj) ZRDeal:CreateItemcomp(0, obj, zrDemoSlotIndex(obj)) end,\n";
    if (module == "面对面交易/自己格子")
        return "    Init = function(obj) ZRDeal:CreateItemcomp(1, obj, zrDemoSlotIndex(obj)) end,\n";
    if (module == "面对面交易/确定") return "    Click = function(obj) ZRDeal:SendDealOk() end,\n";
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
    if (module == "兑换商店/货物列表") return kKeepText;
    if (module == "兑换商店/格子")
        return "    Init = function(obj) ZRExchangeShop:CreateItemComp(obj, zrDemoSlotIndex(obj)) end,\n"
               "    Click = function(obj)\n"
               "        local i = zrDemoSlotIndex(obj)\n"
               "        ZRExchangeShop:onItemClick(i, i, g_DemoExchangeCount or 0, false)\n"
               "    end,\n";
    if (module == "兑换商店/兑换") return "    Click = function(obj) ZRExchangeShop:onItemExchangeClick() end,\n";
    return std::string();
}

}  // namespace

const KitPackage& shopWindowsPackage() {
    static const KitPackage package = MakeShopWindows();
    return package;
}

std::string shopWindowsManagerScript() {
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
)LUA";
}

std::string shopWindowModuleScript(const std::string& module) {
    for (const std::string& m : kitModules(shopWindowsPackage()))
        if (m == module) return kitModuleScript(shopWindowsPackage(), module, ShopModuleHandlers(module));
    return std::string();
}

bool writeTradeWindowPackages(const std::string& dir, std::string* error) {
    return writeKitPackage(dir, questWindowsPackage(), error) && writeKitPackage(dir, shopWindowsPackage(), error);
}

}  // namespace demoroot
