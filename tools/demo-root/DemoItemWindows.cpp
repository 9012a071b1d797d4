#include "DemoItemWindows.h"

#include <filesystem>
#include <fstream>

#include "DemoBuilders.h"
#include "DemoRoot.h"
#include "FuiPack.h"
#include "FuiTexts.h"

namespace demoroot {

namespace {

using fuipack::Child;
using fuipack::Component;
using fuipack::Package;

constexpr int kCell = 44;
// The box of the world map window's picture.
constexpr int kMapBoxWidth = 300;
constexpr int kMapBoxHeight = 196;

// The bag's currencies in the client's order (1 .. 10): the word of the
// client's label key and the key of the amount in ZRScript:GetAllKindMoney.
struct BagMoney {
    const char* word;
    const char* amountKey;
};
constexpr BagMoney kBagMoney[] = {
    {"元宝", "GameGold"},      {"金币", "Gold"},         {"金刚石", "Diamond"},         {"灵符", "Gird"},
    {"绑定金币", "GoldBang"},  {"绑定元宝", "GameGoldBang"}, {"绑定金刚石", "DiamondBang"}, {"绑定灵符", "GirdBang"},
    {"新游戏点", "GameGoldEx"}, {"荣誉值", "GameLory"}};

// A window pane under construction: its background, title (none when
// empty) and close button come first; ids are unique within the pane.
struct Pane {
    Package& p;
    std::string prefix;
    Component c;
    int next = 0;

    Pane(Package& package, const std::string& idPrefix, const std::string& title, int w, int h)
        : p(package), prefix(idPrefix) {
        c.width = w;
        c.height = h;
        c.opaque = false;
        c.children.push_back(fuipack::filledGraph(id(), "bg", 0, 0, w, h, {36, 40, 58, 255}));
        if (!title.empty()) text("标题", title, 10, 4, w - 60, 24, "");
        // The close button the block windows wire by its reserved name.
        c.children.push_back(fuipack::buttonChild(p.strings, "close", id(), "关闭", "X", w - 40, 0, 40, 28, "关闭按钮"));
    }
    std::string id() { return prefix + std::to_string(next++); }
    void text(const std::string& name, const std::string& value, int x, int y, int w, int h,
              const std::string& function) {
        Child t = fuipack::sizedChild(6, "", id(), name, x, y, w, h);
        t.functionName = function;
        fuipack::TextSetup setup;
        setup.color = {255, 255, 255, 255};
        setup.autoSize = 0;
        t.extra = fuipack::textBlock(p.strings, setup);
        t.late = fuipack::textLate(p.strings, value);
        c.children.push_back(t);
    }
    void cell(const std::string& name, int x, int y, const std::string& function = "") {
        c.children.push_back(fuipack::buttonChild(p.strings, "cell", id(), name, "", x, y, kCell, kCell, function));
    }
    // `count` cells named prefix0 .. in rows of `perRow`.
    void cells(const std::string& namePrefix, int count, int perRow, int x, int y) {
        for (int i = 0; i < count; ++i)
            cell(namePrefix + std::to_string(i), x + (i % perRow) * (kCell + 6), y + (i / perRow) * (kCell + 6));
    }
    void button(const std::string& name, const std::string& title, int x, int y, const std::string& function) {
        c.children.push_back(fuipack::buttonChild(p.strings, "btn", id(), name, title, x, y, 80, 28, function));
    }
    // As a label (kind 11), the pane's own text is its "title" text.
    void add(const std::string& itemId, const std::string& name, int objectKind = 9) {
        p.items.push_back(fuipack::componentItem(p.strings, itemId, name, objectKind, c));
    }
};

// The bag's money: per currency its word and the amount text the client
// refreshes through "背包/<key>" (the key is the word and "数量"), in two
// rows of five from (left, top).
constexpr int kBagMoneyColumn = 98;
constexpr int kBagMoneyRow = 24;
void addBagMoneyTexts(Pane& bag, int left, int top) {
    int row = 0;
    for (const BagMoney& m : kBagMoney) {
        const std::string key = std::string(m.word) + "数量";
        const int x = left + (row % 5) * kBagMoneyColumn, y = top + (row / 5) * kBagMoneyRow;
        bag.text(std::string(m.word) + "名称", m.word, x, y, 58, kBagMoneyRow, "");
        bag.text(key, "", x + 58, y, kBagMoneyColumn - 58, kBagMoneyRow, std::string("背包/") + key);
        ++row;
    }
}

// "角色": equipment slots in two columns of seven at the sides; between them
// the values, the state, the skill page texts, the titles, then a row of
// player skill cells and one of hero skill cells, each with its page number,
// and the hero's skill page.
void addCharacterPanel(Pane& role) {
    for (int slot = 0; slot < kItemWindowEquipSlots; ++slot)
        role.cell("装备" + std::to_string(slot), slot < 7 ? 10 : 640 - 10 - kCell, 34 + (slot % 7) * (kCell + 6));
    role.text("名字", "", 100, 4, 300, 24, "角色/名字");
    role.text("属性", "", 70, 34, 500, 60, "角色/显示属性");
    role.text("状态", "", 70, 100, 500, 60, "角色/显示状态");
    role.text("技能", "", 70, 166, 500, 60, "");
    role.text("称号", "", 70, 232, 500, 40, "角色/显示称号");
    role.text("当前称号", "", 70, 276, 500, 24, "");
    for (int i = 0; i < kItemWindowSkillCells; ++i) {
        role.cell("技能格子" + std::to_string(i), 70 + i * (kCell + 6), 306, "角色/技能格子" + std::to_string(i));
        role.cell("英雄技能格子" + std::to_string(i), 70 + i * (kCell + 6), 356, "英雄/技能格子" + std::to_string(i));
    }
    const int pageX = 70 + kItemWindowSkillCells * (kCell + 6) + 10;
    role.text("技能页码", "", pageX, 316, 80, 24, "角色/技能页码");
    role.text("英雄技能页码", "", pageX, 366, 80, 24, "英雄/技能页码");
    role.text("英雄技能", "", 70, 406, 500, 60, "");
    role.button("使用称号", "使用称号", 280, 476, "角色/使用称号");
}

std::vector<uint8_t> itemWindowPackage() {
    Package p;
    p.id = "zrsc0062";
    p.name = kItemWindowsPackage;
    p.items.push_back(fuipack::buttonItem(p.strings, "cell", "格子", kCell, kCell, fuipack::kItemCellFill, true));
    p.items.push_back(fuipack::buttonItem(p.strings, "btn", "按钮", 80, 28, {70, 110, 160, 255}));
    p.items.push_back(fuipack::buttonItem(p.strings, "close", "关闭", 40, 28, {150, 60, 60, 255}));

    // The bag, low: under the storage at the top left it leaves the player in
    // the middle in view. The grid of its main cells with the info
    // line and the money under it, the buttons in the title row.
    constexpr int kBagRows = (kItemWindowBagCells + kItemWindowBagPerRow - 1) / kItemWindowBagPerRow;
    constexpr int kBagGridRight = 10 + kItemWindowBagPerRow * (kCell + 6) - 6;
    constexpr int kBagGridBottom = 34 + kBagRows * (kCell + 6) - 6;
    static_assert(kBagGridBottom + 28 + 2 * kBagMoneyRow <= kItemWindowBagHeight &&
                  kBagGridRight + 10 <= kItemWindowBagWidth && 10 + 5 * kBagMoneyColumn <= kItemWindowBagWidth);
    Pane bag(p, "b", "背包", kItemWindowBagWidth, kItemWindowBagHeight);
    bag.cells("格子", kItemWindowBagCells, kItemWindowBagPerRow, 10, 34);
    bag.text("信息", "", 10, kBagGridBottom + 4, kBagGridRight - 10, 24, "");
    bag.button("合成", "合成", 120, 2, "背包/合成按钮");
    bag.button("英雄背包", "英雄背包", 210, 2, "背包/英雄背包按钮");
    addBagMoneyTexts(bag, 10, kBagGridBottom + 28);
    bag.add("w0", "背包");

    Pane role(p, "r", "角色", 640, 520);
    addCharacterPanel(role);
    role.add("w1", "角色");

    // The skill key window the client shows for the skill it selected.
    Pane setting(p, "s", "技能设置", 300, 170);
    setting.cell("图标", 10, 34);
    setting.text("名字", "", 64, 34, 220, 24, "");
    setting.text("自定义键", "", 64, 62, 220, 24, "");
    setting.text("键位", "", 64, 90, 220, 24, "");
    setting.button("设为第一键", "第一键", 10, 130, "技能设置/设为第一键");
    setting.button("删除自定义键", "删除键", 100, 130, "技能设置/删除自定义键");
    setting.add("w6", "技能设置");

    Pane hero(p, "h", "英雄背包", 420, 160);
    hero.cells("格子", kItemWindowHeroBagCells, 8, 10, 34);
    hero.text("信息", "", 10, 90, 400, 40, "");
    hero.add("w2", "英雄背包");

    // The service titles the popup through its pane's text.
    Pane wear(p, "a", "", 240, 150);
    wear.text("title", "", 10, 4, 180, 24, "");
    wear.cell("物品", 98, 34);
    wear.text("名称", "", 10, 82, 220, 24, "自动穿戴/穿戴物品名称");
    wear.button("使用", "使用", 80, 114, "自动穿戴/使用按钮");
    wear.add("w3", "自动穿戴", 11);

    Pane refine(p, "f", "合成", 240, 150);
    refine.cells("格子", 3, 3, 45, 34);
    refine.button("合成", "合成", 80, 100, "合成/合成按钮");
    refine.add("w4", "合成");

    Pane upgrade(p, "u", "武器升级", 420, 200);
    upgrade.cell("升级格子", 10, 34);
    upgrade.text("列表", "", 70, 34, 340, 110, "");
    upgrade.button("升级", "升级", 10, 150, "武器升级/升级按钮");
    upgrade.add("w5", "武器升级");

    // The world map: the window the map display opens in its state 2. The
    // map's picture (its loader sizes itself to the picture, the scripts
    // scale it into the box) and above it the clear graph the player's marker
    // is drawn into.
    Pane map(p, "m", "地图", kMapBoxWidth + 20, kMapBoxHeight + 44);
    Child picture = fuipack::sizedChild(4, "", map.id(), "地图展示", 10, 34, kMapBoxWidth, kMapBoxHeight);
    fuipack::LoaderSetup pictureSetup;
    pictureSetup.autoSize = true;
    picture.extra = fuipack::loaderBlock(p.strings, pictureSetup);
    map.c.children.push_back(picture);
    Child marks = fuipack::filledGraph(map.id(), "地图标记", 10, 34, kMapBoxWidth, kMapBoxHeight, {0, 0, 0, 0});
    map.c.children.push_back(marks);
    map.add("w6", "地图");
    return fuipack::writePackage(p);
}

std::string LuaString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// The handlers of each module (the Lua table given to zrRegisterBlock).
struct ModuleText {
    const char* module;
    const char* handlers;
};

const ModuleText kModules[] = {
    // The world map window: redrawn by the client while it is open.
    {"地图/地图窗口", R"LUA({
    UpdateCxx = function(win) zrDemoDrawMap(win) end,
    Custom = function(win, event)
        if event == "LoadMap" or event == "onEnter" then
            g_DemoMapPicture = nil
            zrDemoDrawMap(win)
        end
    end,
})LUA"},
    // The bag: the cells after the quick bar, filled from the bag service; the
    // info line names the items they hold. The window stays on the screen and
    // leaves the minimap and the buttons at the upper right in view.
    {"背包/背包窗口", R"LUA({
    Init = function(win) zrDemoBagCells(win) end,
    Update = function(win)
        zrDemoKeepOnScreen(win)
        zrDemoBagClearOfUpperRight(win)
    end,
    Custom = function(win, event) if event == "onEnter" then zrDemoBagNames(win) end end,
})LUA"},
    {"背包/合成按钮", R"LUA({Click = function(obj) ZRBag:SetToggleShowRefine() end})LUA"},
    {"背包/英雄背包按钮", R"LUA({Click = function(obj) ZRBag:ShowHeroBag() end})LUA"},
    // The character: worn items in the equipment slots (container 3), the
    // values, skills and titles as the character service gives them. The
    // client leaves the worn cells' redrawing to the window: each frame it
    // is up, so a change of what is worn shows at once.
    {"角色/角色窗口", R"LUA({
    Init = function(win)
        local pane = win:getContentPane()
        for slot = 0, g_DemoEquipSlots - 1 do
            local cell = pane:getChild("装备" .. slot)
            if cell ~= nil then ZRScript:CreateItemComp(cell, slot, 3) end
        end
        zrDemoCharacterTexts(pane)
    end,
    Update = function(win)
        for slot = 0, g_DemoEquipSlots - 1 do ZRScript:UpdateItemComp(slot, 3) end
    end,
    Custom = function(win, event) if event == "onEnter" then zrDemoCharacterTexts(win:getContentPane()) end end,
})LUA"},
    // The player's shown name in the colour its label is drawn in; the client
    // tells when that colour changes.
    {"角色/名字", R"LUA({
    Init = function(obj) zrDemoName(obj) end,
    Custom = function(obj, event) if event == "OnUpdateTextColor" then zrDemoName(obj) end end,
})LUA"},
    {"角色/显示属性", R"LUA({UpdateCxx = function(obj) obj:setText(zrDemoAttrText()) end})LUA"},
    {"角色/显示状态", R"LUA({UpdateCxx = function(obj) obj:setText(zrDemoStatusText()) end})LUA"},
    // Puts on the first title the player owns.
    {"角色/使用称号", R"LUA({
    Click = function(obj)
        local titles = zrDemoJson(ZRPlayer:GetTitles(0)) or {}
        local idx = type(titles[1]) == "table" and tonumber(titles[1].idx) or nil
        if idx == nil or idx == 0 then return end
        ZRPlayer:SendChangeTitle(idx, false)
        print("角色：使用称号 " .. idx)
        zrDemoTitles(obj:getParent())
    end,
})LUA"},
    // The skill key window: what the client wrote for the selected skill; a
    // key slot is chosen by writing its index before the request.
    {"技能设置/技能设置窗口", R"LUA({
    Init = function(win) zrDemoSkillSetting(win:getContentPane()) end,
    Custom = function(win, event)
        if event == "onEnter" or event == "onShow" then zrDemoSkillSetting(win:getContentPane()) end
    end,
})LUA"},
    {"技能设置/设为第一键", R"LUA({
    Click = function(obj)
        ZRScript:Vs_SetInt("TEMP-技能设置-键索引", 0)
        ZRSkillBtnSetting:SendMagicKeyChange()
    end,
})LUA"},
    {"技能设置/删除自定义键", R"LUA({Click = function(obj) ZRSkillBtnSetting:DeleteCustomKey() end})LUA"},
    {"英雄/背包窗口", R"LUA({
    Init = function(win) zrDemoHeroBagCells(win) end,
    Custom = function(win, event) if event == "onEnter" then zrDemoHeroBagNames(win) end end,
    UpdateCxx = function(win) zrDemoHeroBagNames(win) end,
})LUA"},
    // The quick-equip popup: the service shows and hides it; its frame call
    // drives the queue and the countdown.
    {"自动穿戴/自动穿戴窗口", R"LUA({
    Init = function(win) ZRNewItem:CreateUIItemComp(win:getContentPane():getChild("物品")) end,
    Update = function(win) ZRNewItem:UpdateData(0, 5) end,
    Custom = function(win, event) if event == "onExit" then ZRNewItem:OnHideClearData() end end,
})LUA"},
    {"自动穿戴/穿戴物品名称",
     R"LUA({UpdateCxx = function(obj) obj:setText(ZRScript:Vs_GetString("TEMP-自动穿戴-物品名称")) end})LUA"},
    {"自动穿戴/使用按钮", R"LUA({Click = function(obj) ZRNewItem:UseCurItem() end})LUA"},
    // Refining: three slots; closing gives their items back to the bag.
    {"合成/合成窗口", R"LUA({
    Init = function(win)
        local pane = win:getContentPane()
        for i = 0, 2 do
            local cell = pane:getChild("格子" .. i)
            if cell ~= nil then ZRRefine:CreateItemComp(cell, i) end
        end
        ZRRefine:UpdateItems()
    end,
    Update = function(win) ZRRefine:Update(0) end,
    Custom = function(win, event) if event == "onExit" then ZRRefine:ReturnItemBoxItem() end end,
})LUA"},
    {"合成/合成按钮", R"LUA({Click = function(obj) ZRRefine:doRefine() print("合成：请求") end})LUA"},
    // The weapon upgrade: the list is asked for on opening; the server's
    // answer updates this module.
    {"武器升级/武器升级窗口", R"LUA({
    Init = function(win) ZRUpgradeEquip:CreateItemComp(win:getContentPane():getChild("升级格子")) end,
    UpdateCxx = function(win)
        local list = win:getContentPane():getChild("列表")
        list:setText(zrDemoUpgradeText(ZRUpgradeEquip:GetEquipVecSize(), ZRUpgradeEquip:GetUpdateItemData(0, 9)))
    end,
    Custom = function(win, event)
        if event == "onEnter" then ZRUpgradeEquip:ShowRequestData() end
        if event == "onExit" then ZRUpgradeEquip:BackItem() end
    end,
})LUA"},
    {"武器升级/升级按钮", R"LUA({
    Click = function(obj)
        if ZRUpgradeEquip:IsBoxVaild() and ZRUpgradeEquip:IsCanSendUpgradeEquip() then ZRUpgradeEquip:SendUpgradeEquip(1) end
    end,
})LUA"},
};

// What the character window shows of the script API's JSON records, as a
// player reads them: level and job, health and mana, the attack and defence
// ranges; luck, accuracy, agility and the weights; skills by name and level;
// titles by name (with the time left of a timed one).
const char* const kCharacterTextScript = R"LUA(
local function zrDemoNumber(v) return tonumber(v) or 0 end
local function zrDemoRange(low, high) return zrDemoNumber(low) .. "-" .. zrDemoNumber(high) end
function zrDemoStatusText()
    local s = zrDemoJson(ZRPlayer:GetStatus(0))
    if type(s) ~= "table" or s.wLevel == nil then return "" end
    return "等级 " .. zrDemoNumber(s.wLevel) .. "  职业 " .. tostring(s.job or "") ..
           "\n生命值 " .. zrDemoNumber(s.dwHP) .. "/" .. zrDemoNumber(s.dwMaxHP) ..
           "  魔法值 " .. zrDemoNumber(s.dwMP) .. "/" .. zrDemoNumber(s.dwMaxMP) ..
           "  经验 " .. zrDemoNumber(s.qwExp) .. "/" .. zrDemoNumber(s.qwMaxExp) ..
           "\n攻击 " .. zrDemoRange(s.nDC, s.nMaxDC) .. "  魔法 " .. zrDemoRange(s.nMC, s.nMaxMC) ..
           "  道术 " .. zrDemoRange(s.nSC, s.nMaxSC) .. "  防御 " .. zrDemoRange(s.nAC, s.nMaxAC) ..
           "  魔防 " .. zrDemoRange(s.nMAC, s.nMaxMAC)
end
function zrDemoAttrText()
    local a = zrDemoJson(ZRPlayer:GetAttr(0))
    if type(a) ~= "table" or a.dwLuck == nil then return "" end
    return "幸运 " .. zrDemoNumber(a.dwLuck) .. "  准确 " .. zrDemoNumber(a.g_nMyHitPoint) ..
           "  敏捷 " .. zrDemoNumber(a.g_nMySpeedPoint) .. "  魔法躲避 " .. zrDemoNumber(a.g_nMyAntiMagic) ..
           "\n背包负重 " .. zrDemoNumber(a.wWeight) .. "/" .. zrDemoNumber(a.wMaxWeight) ..
           "  穿戴负重 " .. zrDemoNumber(a.wWearWeight) .. "/" .. zrDemoNumber(a.wMaxWearWeight) ..
           "  腕力 " .. zrDemoNumber(a.wHandWeight) .. "/" .. zrDemoNumber(a.wMaxHandWeight)
end
-- A skill page (the JSON array of the skill records): names and levels.
function zrDemoSkillsText(json)
    local list = zrDemoJson(json)
    local names = {}
    if type(list) == "table" then
        for _, skill in ipairs(list) do
            if type(skill) == "table" and skill["显示名"] ~= nil then
                names[#names + 1] = tostring(skill["显示名"]) .. " " .. zrDemoNumber(skill["当前等级"]) .. "级"
            end
        end
    end
    if #names == 0 then return "技能：无" end
    return "技能：" .. table.concat(names, "、")
end
local function zrDemoTitleName(title)
    local name = tostring(title.szShowName or "")
    -- A title the server sent with a time lasts only so long.
    if zrDemoNumber(title.dwTime) > 0 then name = name .. "（限时）" end
    return name
end
function zrDemoTitlesText(json)
    local list = zrDemoJson(json)
    local names = {}
    if type(list) == "table" then
        for _, title in ipairs(list) do
            if type(title) == "table" and zrDemoNumber(title.idx) ~= 0 then names[#names + 1] = zrDemoTitleName(title) end
        end
    end
    if #names == 0 then return "称号：无" end
    return "称号：" .. table.concat(names, "、")
end
function zrDemoUseTitleText(json)
    local title = zrDemoJson(json)
    if type(title) ~= "table" or zrDemoNumber(title.idx) == 0 then return "当前称号：无" end
    return "当前称号：" .. zrDemoTitleName(title)
end
-- The weapon upgrade list: how many, then one line per weapon with its time.
function zrDemoUpgradeText(count, json)
    local lines = {"武器升级列表 " .. zrDemoNumber(count)}
    local list = zrDemoJson(json)
    if type(list) == "table" then
        for _, item in ipairs(list) do
            if type(item) == "table" then lines[#lines + 1] = tostring(item.name or "") .. "  " .. tostring(item.time or "") end
        end
    end
    return table.concat(lines, "\n")
end
)LUA";

// The world map window: the current map's mini-map picture scaled into the
// box, the player's marker where the minimap puts his cell (x * 48 / 32
// across, y down, in picture pixels).
std::string MapWindowScript() {
    return "\nfunction zrDemoDrawMap(win)\n"
           "    local pane = win:getContentPane()\n"
           "    local image, marks = pane:getChild(\"地图展示\"), pane:getChild(\"地图标记\")\n"
           "    if image == nil or marks == nil then return end\n"
           "    local index = ZRMapInfo:GetMiniMapIndex()\n"
           "    if g_DemoMapPicture ~= index then\n"
           "        image:setScale(1, 1)\n"
           "        local init = zrDemoJson(ZRMapInfo:GetMapInitData(image)) or {}\n"
           "        if index >= 0 and init.needRefresh ~= true and init.isReturn ~= true then g_DemoMapPicture = index end\n"
           "        local w, h = image:getWidth(), image:getHeight()\n"
           "        g_DemoMapScale = 1\n"
           "        if w > 0 and h > 0 then g_DemoMapScale = math.min(" + std::to_string(kMapBoxWidth) + " / w, " +
           std::to_string(kMapBoxHeight) + " / h) end\n"
           "        image:setScale(g_DemoMapScale, g_DemoMapScale)\n"
           "    end\n"
           "    ZRMapInfo:ClearDrawNode(marks)\n"
           "    local at = zrDemoJson(ZRMapInfo:GetMyPos())\n"
           "    if g_DemoMapPicture == nil or type(at) ~= \"table\" then return end\n"
           "    local s = g_DemoMapScale or 1\n"
           "    local x = math.floor((tonumber(at.x) or 0) * 48 / 32) * s\n"
           "    local y = marks:getHeight() - (tonumber(at.y) or 0) * s\n"
           "    ZRMapInfo:DrawDot(marks, x, y, 4, 255)\n"
           "end\n";
}

// The modules whose handlers differ only by a number or a key: the skill
// cells of the player ("角色/技能格子N", a click opens the skill's key
// window) and of the hero ("英雄/技能格子N", a click switches that hero skill), both page numbers, the title display
// and the bag's money amounts. Each shows its value when its object is made
// and again whenever the client asks.
struct BuiltModule {
    std::string module;
    std::string handlers;
};

std::string ShowOnInitAndUpdate(const std::string& call, const std::string& more = "") {
    return "{\n    Init = function(obj) " + call + " end,\n    UpdateCxx = function(obj) " + call + " end,\n" + more + "}";
}

const std::vector<BuiltModule>& builtModules() {
    static const std::vector<BuiltModule> kBuilt = [] {
        std::vector<BuiltModule> out;
        for (int i = 0; i < kItemWindowSkillCells; ++i) {
            const std::string n = std::to_string(i);
            out.push_back({"角色/技能格子" + n,
                           ShowOnInitAndUpdate("zrDemoSkillCell(obj, " + n + ", 0)",
                                               "    Click = function(obj) zrDemoOpenSkillSetting(" + n + ") end,\n")});
            out.push_back({"英雄/技能格子" + n,
                           ShowOnInitAndUpdate("zrDemoSkillCell(obj, " + n + ", 1)",
                                               "    Click = function(obj) zrDemoToggleHeroSkill(obj, " + n + ") end,\n")});
        }
        out.push_back({"角色/技能页码", ShowOnInitAndUpdate("zrDemoSkillPage(obj, 0)")});
        out.push_back({"英雄/技能页码", ShowOnInitAndUpdate("zrDemoSkillPage(obj, 2)")});
        out.push_back({"角色/显示称号", ShowOnInitAndUpdate("zrDemoTitles(obj:getParent())")});
        for (const BagMoney& m : kBagMoney)
            out.push_back({std::string("背包/") + m.word + "数量",
                           ShowOnInitAndUpdate(std::string("zrDemoMoney(obj, \"") + m.amountKey + "\")")});
        return out;
    }();
    return kBuilt;
}

std::string ModuleFile(const std::string& module, const std::string& handlers) {
    return "-- UI module " + module + "\nlocal name = " + LuaString(module) + "\nzrRegisterBlock(name, " + handlers +
           ")\nreturn name\n";
}

}  // namespace

const std::vector<ItemWindow>& itemWindows() {
    static const std::vector<ItemWindow> kWindows = {
        {"背包", "背包", "背包/背包窗口"},       {"角色", "角色", "角色/角色窗口"},
        {"英雄背包", "英雄背包", "英雄/背包窗口"}, {"自动穿戴", "自动穿戴", "自动穿戴/自动穿戴窗口"},
        {"合成", "合成", "合成/合成窗口"},       {"武器升级", "武器升级", "武器升级/武器升级窗口"},
        {"技能设置", "技能设置", "技能设置/技能设置窗口"}, {"地图", "地图", "地图/地图窗口"},
    };
    return kWindows;
}

bool writeItemWindowPackage(const std::string& dir, std::string* error) {
    const std::filesystem::path path = std::filesystem::path(dir) / (std::string(kItemWindowsPath) + ".fui");
    return writeRootFile(path, itemWindowPackage(), error) && writeTitleDefaultIcon(dir, error);
}

bool writeTitleDefaultIcon(const std::string& dir, std::string* error) {
    // A gold badge with a darker rim.
    const int size = kTitleDefaultIconSize;
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool rim = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            uint8_t* px = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            for (int i = 0; i < 3; ++i) px[i] = rim ? kTitleDefaultIconColour[i] / 2 : kTitleDefaultIconColour[i];
            px[3] = 255;
        }
    return writeRootPng(std::filesystem::path(dir) / kTitleDefaultIconPath, rgba, size, size, error);
}

std::vector<std::string> itemWindowModules() {
    std::vector<std::string> out;
    for (const ModuleText& m : kModules) out.emplace_back(m.module);
    for (const BuiltModule& m : builtModules()) out.push_back(m.module);
    return out;
}

std::string itemWindowModuleScript(const std::string& module) {
    for (const ModuleText& m : kModules)
        if (module == m.module) return ModuleFile(module, m.handlers);
    for (const BuiltModule& m : builtModules())
        if (module == m.module) return ModuleFile(module, m.handlers);
    return std::string();
}

std::string itemWindowsManagerScript() {
    std::string windows;
    for (const ItemWindow& w : itemWindows())
        windows += "    {" + LuaString(w.name) + ", " + LuaString(w.module) + ", " + LuaString(w.component) + "},\n";
    return "\n-- The item and character windows of the package " + std::string(kItemWindowsPackage) +
           ": window name, module, component.\n"
           "g_DemoEquipSlots = " + std::to_string(kItemWindowEquipSlots) + "\n"
           "local kDemoItemWindows = {\n" + windows + "}\n"
           "function zrDemoDescribeItemWindows()\n"
           "    if fairygui == nil or fairygui.UIPackage == nil then return false end\n"
           "    if fairygui.UIPackage:addPackage(" + LuaString(kItemWindowsPath) + ") == nil then return false end\n"
           "    -- The skill pages' size and place, before the client's first skill list asks for them.\n"
           "    ZRScript:Vs_SetInt(\"LUA-技能每页数量\", " + std::to_string(kItemWindowSkillCells) + ")\n"
           "    ZRScript:Vs_SetInt(\"LUA-技能当前页\", 0)\n"
           "    for _, w in ipairs(kDemoItemWindows) do\n"
           "        zrDemoScript():SetWindowInfo(w[2], w[1], " + LuaString(kItemWindowsPackage) + ", w[3])\n"
           "    end\n"
           "    print(" + LuaString(kItemWindowsLine) + ")\n"
           "    return true\n"
           "end\n"
           "function zrDemoOpenItemWindow(name) ZRScript:ShowWindow(name, 1) end\n"
           "-- The bag's main cells (after the quick bar); the names of what they hold.\n"
           "function zrDemoBagCells(win)\n"
           "    local pane = win:getContentPane()\n"
           "    local start = ZRBag:GetIndexStart(false)\n"
           "    for i = 0, " + std::to_string(kItemWindowBagCells - 1) + " do\n"
           "        local cell = pane:getChild(\"格子\" .. i)\n"
           "        if cell ~= nil then ZRBag:CreateBagUIItemComp(cell, start + i, false) end\n"
           "    end\n"
           "end\n"
           "-- A shown window placed partly off the screen moves back onto it.\n"
           "function zrDemoKeepOnScreen(win)\n"
           "    if not win:isShowing() then return end\n"
           "    local root = fairygui.GRoot:getInstance()\n"
           "    local x = math.max(0, math.min(win:getX(), root:getWidth() - win:getWidth()))\n"
           "    local y = math.max(0, math.min(win:getY(), root:getHeight() - win:getHeight()))\n"
           "    if x ~= win:getX() or y ~= win:getY() then win:setPosition(x, y) end\n"
           "end\n"
           "-- The minimap and the buttons left of it stand right-anchored at the upper\n"
           "-- right (350 wide, down to 290): a bag over them moves left of them, at\n"
           "-- its height (lower, it would cover the player in the middle).\n"
           "function zrDemoBagClearOfUpperRight(win)\n"
           "    if not win:isShowing() then return end\n"
           "    local root = fairygui.GRoot:getInstance()\n"
           "    local left, bottom = root:getWidth() - 350, 290\n"
           "    if win:getX() + win:getWidth() <= left or win:getY() >= bottom then return end\n"
           "    win:setPosition(math.max(0, left - win:getWidth() - 10), win:getY())\n"
           "end\n"
           "function zrDemoBagNames(win)\n"
           "    local pane = win:getContentPane()\n"
           "    local start = ZRBag:GetIndexStart(false)\n"
           "    ZRBag:RefreshItems(true, true)\n"
           "    local names = {}\n"
           "    for i = 0, " + std::to_string(kItemWindowBagCells - 1) + " do\n"
           "        local item = ZRBag:GetUIItemNameByIndex(start + i)\n"
           "        if item ~= \"\" then names[#names + 1] = item end\n"
           "    end\n"
           "    pane:getChild(\"信息\"):setText(\"背包：\" .. table.concat(names, \"、\"))\n"
           "end\n"
           "function zrDemoHeroBagCells(win)\n"
           "    local pane = win:getContentPane()\n"
           "    for i = 0, " + std::to_string(kItemWindowHeroBagCells - 1) + " do\n"
           "        local cell = pane:getChild(\"格子\" .. i)\n"
           "        if cell ~= nil then ZRHeroBag:CreateHeroBagUIItemComp(cell, i) end\n"
           "    end\n"
           "end\n"
           "function zrDemoHeroBagNames(win)\n"
           "    ZRHeroBag:RefreshItems()\n"
           "    local names = {}\n"
           "    for i = 0, " + std::to_string(kItemWindowHeroBagCells - 1) + " do\n"
           "        local item = ZRHeroBag:GetUIItemNameByIndex(i)\n"
           "        if item ~= \"\" then names[#names + 1] = item end\n"
           "    end\n"
           "    win:getContentPane():getChild(\"信息\"):setText(\"英雄背包：\" .. table.concat(names, \"、\"))\n"
           "end\n"
           "-- The character window's texts: values, state, the first skill page and the titles.\n"
           "function zrDemoCharacterTexts(pane)\n"
           "    pane:getChild(\"属性\"):setText(zrDemoAttrText())\n"
           "    pane:getChild(\"状态\"):setText(zrDemoStatusText())\n"
           "    pane:getChild(\"技能\"):setText(zrDemoSkillsText(ZRPlayer:GetMagics(0, 5, 0)))\n"
           "    zrDemoTitles(pane)\n"
           "end\n" + std::string(kCharacterTextScript) + MapWindowScript() +
           "function zrDemoName(obj)\n"
           "    obj:setText(ZRPlayer:GetPlayerShowName())\n"
           "    obj:setColor(ZRScript:GetRGB(ZRPlayer:GetNameColor(0)))\n"
           "end\n"
           "-- The owned titles and the one in use.\n"
           "function zrDemoTitles(pane)\n"
           "    pane:getChild(\"称号\"):setText(zrDemoTitlesText(ZRPlayer:GetTitles(0)))\n"
           "    pane:getChild(\"当前称号\"):setText(zrDemoUseTitleText(ZRPlayer:GetUseTitle(0)))\n"
           "end\n"
           "-- A skill cell: the shown name and the icon of the skill at that place of the\n"
           "-- current page (owner 0 the player, 1 the hero), empty past the list.\n"
           "function zrDemoSkillCell(obj, row, owner)\n"
           "    local info = zrDemoJson(ZRScript:GetSkillInfo(row, owner)) or {}\n"
           "    obj:setText(type(info[\"显示名\"]) == \"string\" and info[\"显示名\"] or \"\")\n"
           "    local icon = tonumber(info[\"技能图标\"])\n"
           "    if icon ~= nil then ZRScript:SetShowSkill(obj, icon, 0) else obj:setIcon(\"\") end\n"
           "end\n"
           "-- A page number (type 0 the player, 2 the hero) and that owner's skill page.\n"
           "function zrDemoSkillPage(obj, type)\n"
           "    local perPage = ZRScript:Vs_GetInt(\"LUA-技能每页数量\")\n"
           "    local page = ZRScript:Vs_GetInt(\"LUA-技能当前页\")\n"
           "    local pages = math.max(1, math.ceil(ZRPlayer:GetMagicTotalCnt(type) / math.max(1, perPage)))\n"
           "    obj:setText((page + 1) .. \"/\" .. pages)\n"
           "    local list = obj:getParent():getChild(type == 0 and \"技能\" or \"英雄技能\")\n"
           "    if list ~= nil then list:setText(zrDemoSkillsText(ZRPlayer:GetMagics(page, perPage, type))) end\n"
           "end\n"
           "-- A player skill cell's click: the client selects the skill and shows its key window.\n"
           "function zrDemoOpenSkillSetting(row)\n"
           "    local id = tonumber(string.match(ZRScript:GetSkillInfo(row, 0), '\"技能ID\":(%d+)'))\n"
           "    if id ~= nil then ZRSkillBtnSetting:Open(id) end\n"
           "end\n"
           "function zrDemoSkillSetting(pane)\n"
           "    pane:getChild(\"名字\"):setText(ZRScript:Vs_GetString(\"TEMP-技能设置-名字\"))\n"
           "    pane:getChild(\"自定义键\"):setText(\"自定义键：\" .. ZRScript:Vs_GetString(\"TEMP-技能设置-自定义键名\"))\n"
           "    pane:getChild(\"键位\"):setText(\"键位：\" .. ZRScript:Vs_GetInt(\"TEMP-技能设置-键索引\"))\n"
           "    ZRSkillBtnSetting:SetIcon(pane:getChild(\"图标\"))\n"
           "end\n"
           "-- A hero skill cell's click switches that skill (its state byte) and shows the page again.\n"
           "function zrDemoToggleHeroSkill(obj, row)\n"
           "    local info = ZRScript:GetSkillInfo(row, 1)\n"
           "    local id = tonumber(string.match(info, '\"技能ID\":(%d+)'))\n"
           "    if id == nil then return end\n"
           "    local open = (tonumber(string.match(info, '\"禁用状态\":(%-?%d+)')) or 0) == 0\n"
           "    ZRPlayer:SetHeroMagicOpenStatus(id, open)\n"
           "    print(\"角色：英雄技能 \" .. id .. \" \" .. tostring(open))\n"
           "    zrDemoSkillPage(obj:getParent():getChild(\"英雄技能页码\"), 2)\n"
           "end\n"
           "-- A bag money text: the amount of that currency, grouped by thousands.\n"
           "function zrDemoMoney(obj, key)\n"
           "    local amount = string.match(ZRScript:GetAllKindMoney(), '\"' .. key .. '\":(%-?%d+)')\n"
           "    local value = tonumber(amount)\n"
           "    if value ~= nil and value >= 0 and value < 2147483648 then amount = ZRBag:InsertComma(value) end\n"
           "    obj:setText(amount or \"\")\n"
           "end\n";
}

std::vector<std::pair<std::string, std::string>> moneyAmountKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const BagMoney& m : kBagMoney) keys.emplace_back(m.word, m.amountKey);
    return keys;
}

}  // namespace demoroot
