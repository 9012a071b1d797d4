/*
 * Builds the demo's trade and social windows and writes them to disk as one window-kit package
 * plus a set of Lua modules. Two tables drive the work: tradeWindows() gives a window its module
 * and screen place, and the package layout takes the modules from there. Apart from "演示交易", the
 * modules are thin forwarders: they remember their window object and pass the call on to
 * g_DemoTrade.handlers. The "演示交易" script fills that table with functions that ask a service for
 * data, cut rows out of its JSON text and write them into the window's children. Child names
 * therefore tie the C++ layout to the Lua text.
 */
#include "DemoTradeWindows.h"

#include <filesystem>

#include "DemoRoot.h"
#include "DemoWindowKit.h"
#include "settings/ApiUrl.h"

namespace demoroot {

namespace {

constexpr const char* kTradePackageId = "zrsc0070";

// A text without a module, such as "页码", is written through its window: setText in the script
// finds it by name. Give a module where the client's own calls for that one object should reach a
// handler.
KitObject TradeText(const std::string& name, int x, int y, int w, int h, const std::string& module = std::string(),
                    bool multiLine = false) {
    // The initialiser goes by position: kind, name, module, title, then the rectangle. The
    // parameters here stand in another order, so a new field in KitObject must be checked against
    // the four helpers.
    KitObject o{KitObject::Text, name, module, "", x, y, w, h};
    // The parameter asks for many lines and the kit's flag for a single one, hence the negation.
    // The guild notice, the mail text and the chat content pass true.
    o.singleLine = !multiLine;
    return o;
}

// name is what the script and the module refer to, title is the caption on the button. They may
// differ: "支付" shows "扫码支付" and "回邮件" shows "回复".
KitObject TradeButton(const std::string& name, const std::string& title, int x, int y, int w, int h,
                      const std::string& module) {
    return {KitObject::Button, name, module, title, x, y, w, h};
}

// Gives the list its frame and module but no rows. The script's fill() empties the list into its
// pool, takes a row from there for each line and writes the row's children "名称" and "信息".
KitObject TradeList(const std::string& name, int x, int y, int w, int h, const std::string& module) {
    return {KitObject::List, name, module, "", x, y, w, h};
}

// A plain filled rectangle. The mall uses it for "二维码", a white square of 120 by 120 that
// zrDemoMallPayQR hands to ZRMall:SendQR as the holder the code is drawn in.
KitObject TradeGraph(const std::string& name, int x, int y, int w, int h, const fuipack::Rgba& fill) {
    KitObject o{KitObject::Graph, name, "", "", x, y, w, h};
    o.fill = fill;
    return o;
}

// A titled window of the package, its module from the window list.
KitWindow TradeKitWindow(const std::string& name, int w, int h, std::vector<KitObject> objects) {
    KitWindow window;
    window.window = name;
    // Window, component and title share one name. The scripts count on this: they pass the
    // window's name to SetWindowInfo twice, as the window and as the component.
    window.component = name;
    window.title = name;
    window.width = w;
    window.height = h;
    window.objects = std::move(objects);
    // The match is by exact name, so a window laid out below needs a row in tradeWindows().
    // Without one its module keeps the default and no window module is tied to it. "邮件-查阅", for
    // example, finds "邮件/查阅".
    for (const TradeWindow& t : tradeWindows())
        if (t.name == name) window.module = t.module;
    return window;
}

// Lays out the whole package and returns it by value. TradeKitWindow reads tradeWindows() on the
// way, which works at any time because that table is made on its first call.
KitPackage MakeTradePackage() {
    KitPackage p;
    p.path = kTradeWindowsPath;
    p.id = kTradePackageId;
    p.name = kTradeWindowsPackage;
    p.textSize = 12;
    p.background = {35, 45, 60, 255};
    // Places are relative to the window: a list at x 20 with width 440 ends at 460, which leaves
    // 20 free in a window 480 wide. The Lua text finds the children by the names given here, so
    // renaming one means changing both sides. Mind the module names: "商城/商城窗口" and "排行榜/排行榜窗口"
    // belong to lists, while the windows themselves use "商城/窗口" and "排行榜/窗口".
    p.windows = {
        TradeKitWindow("拍卖行", 480, 340,
                       {TradeList("商品列表", 20, 40, 440, 200, "拍卖行/商品列表"), TradeText("页码", 20, 250, 200, 24),
                        TradeText("提示", 20, 276, 440, 24),
                        TradeText("操作商品名称", 20, 304, 160, 24, "拍卖行/操作商品名称"),
                        TradeText("上架商品提示", 190, 304, 160, 24, "拍卖行/上架商品提示"),
                        TradeButton("竞拍", "竞拍", 360, 300, 100, 30, "拍卖行/竞拍")}),
        TradeKitWindow("寄售交易", 480, 300,
                       {TradeList("订单列表", 20, 40, 440, 180, "寄售交易/订单列表"), TradeText("页码", 20, 230, 200, 24),
                        TradeButton("刷新", "刷新", 360, 260, 100, 30, "寄售交易/刷新")}),
        TradeKitWindow("商城", 480, 560,
                       {TradeList("商品列表", 20, 40, 440, 300, "商城/商城窗口"), TradeText("页码", 20, 346, 120, 24),
                        TradeButton("上一页", "上一页", 150, 344, 80, 28, "商城/上一页"),
                        TradeButton("下一页", "下一页", 240, 344, 80, 28, "商城/下一页"),
                        TradeText("特惠", 20, 378, 100, 24), TradeList("特惠列表", 20, 404, 300, 62, ""),
                        TradeText("充值信息", 20, 472, 300, 24), TradeButton("充值", "充值", 20, 510, 100, 30, "商城/充值"),
                        TradeButton("支付", "扫码支付", 130, 510, 100, 30, "商城/支付"),
                        TradeGraph("二维码", 340, 404, 120, 120, {255, 255, 255, 255})}),
        TradeKitWindow("行会", 480, 480,
                       {TradeText("行会名", 20, 40, 440, 24, "行会/行会管理"), TradeText("公告", 20, 68, 440, 60, "行会/公告", true),
                        TradeText("成员", 20, 134, 200, 24), TradeList("成员列表", 20, 160, 440, 130, "行会/成员列表"),
                        TradeText("制作", 20, 296, 200, 24), TradeList("制作列表", 20, 322, 440, 100, "行会/行会制作")}),
        TradeKitWindow("好友", 480, 330,
                       {TradeText("好友", 20, 36, 200, 24), TradeList("好友列表", 20, 60, 440, 90, "好友/好友列表"),
                        TradeText("标记", 20, 156, 200, 24), TradeList("标记列表", 20, 180, 440, 60, "好友/标记列表"),
                        TradeText("黑名单", 20, 246, 200, 24),
                        TradeList("黑名单列表", 20, 270, 440, 50, "好友/黑名单列表")}),
        TradeKitWindow("组队", 480, 200, {TradeText("队长", 20, 40, 440, 24), TradeList("队员列表", 20, 68, 440, 120, "")}),
        TradeKitWindow("邮件-列表", 480, 200,
                       {TradeList("列表信息", 20, 40, 440, 120, "邮件/列表信息"), TradeText("页码", 20, 166, 200, 24)}),
        TradeKitWindow("邮件-查阅", 480, 200,
                       {TradeText("发件人", 20, 40, 440, 24), TradeText("邮件标题", 20, 66, 440, 24),
                        TradeText("内容", 20, 92, 440, 60, "", true),
                        TradeButton("回邮件", "回复", 260, 160, 90, 30, "邮件/回邮件"),
                        TradeButton("写邮件", "写邮件", 360, 160, 90, 30, "邮件/写邮件")}),
        TradeKitWindow("排行榜", 480, 240, {TradeList("排行", 20, 40, 440, 190, "排行榜/排行榜窗口")}),
        TradeKitWindow("聊天记录", 480, 200, {TradeText("聊天内容", 20, 40, 440, 150, "聊天记录/聊天内容", true)}),
    };
    return p;
}

// The module list and the file writer share this one package, so the scripts match the layout. It
// is kept after the first call because tradeWindowModuleScript asks for the module list again for
// nearly every module it builds.
const KitPackage& TradePackage() {
    static const KitPackage package = MakeTradePackage();
    return package;
}

// The helpers and the windows' functions, in the module "演示交易" (the
// other modules forward to them when called, so the load order is free).
std::string tradeLogicScript(int httpPort) {
    // The recharge address carries the signing salt after '#', as the mall's
    // scripts do: the client digests it and cuts it off before sending.
    const std::string stub = httpPort > 0 ? "http://127.0.0.1:" + std::to_string(httpPort) : std::string();
    // Values known on the C++ side enter the script as locals at its top, written as Lua literals
    // by kitLua. With a port of 0 or less kPayStub is an empty string, and the recharge and pay
    // functions then return without sending.
    std::string text = "-- The demo's market and guild windows (package " + std::string(kTradeWindowsPackage) +
                       ").\nlocal name = \"演示交易\"\n"
                       "local kPackage = " + kitLua(kTradeWindowsPath) + "\n"
                       "local kPayStub = " + kitLua(stub) + "\n"
                       "local kSalt = " + kitLua(GetHttpServiceSecrets().signingSalt) + "\n"
                       "local kPackageName = " + kitLua(kTradeWindowsPackage) + "\n";
    // The windows described only on demand: {window, module}.
    text += "local kSocialWindows = {";
    // Picks the rows whose last value is false: "好友", "排行榜" and "聊天记录". Each becomes a pair of
    // window and module, which zrDemoSocialWindows reads as w[1] and w[2]. The comma left after
    // the last pair is valid in a Lua table.
    for (const TradeWindow& w : tradeWindows())
        if (!w.atLoad) text += "{" + kitLua(w.name) + ", " + kitLua(w.module) + "}, ";
    text += "}\n";
    // The raw string takes no C++ values, so it reads the locals written above. Handlers pass
    // their list as obj; without one, a fill function looks it up through child(). That gives nil
    // until the window is remembered, and fill and setText then do nothing. field, number and rows
    // match patterns in the JSON text and expect no blanks around the colon. A missing number
    // reads as 0, so a relation without a type counts as a friend. rows with an empty key takes
    // the outermost array: [{"a":1},{"a":2}] gives two texts.
    text += R"LUA(
g_DemoTrade = g_DemoTrade or {}
local T = g_DemoTrade

-- A text member of a JSON object text ("" when absent), a number member.
local function field(json, key)
    return string.match(json, '"' .. key .. '":"(.-)"') or ""
end
local function number(json, key)
    return tonumber(string.match(json, '"' .. key .. '":(%-?%d+)')) or 0
end
-- The objects of the JSON array `key`, as texts.
local function rows(json, key)
    local out = {}
    local at = key == "" and 1 or string.find(json, '"' .. key .. '":[', 1, true)
    if at == nil then return out end
    local array = string.match(json, "%b[]", at)
    if array == nil then return out end
    for row in string.gmatch(array, "%b{}") do out[#out + 1] = row end
    return out
end
T.field, T.number, T.rows = field, number, rows

-- The child of the shown window's pane, nil while the window is not made.
-- (Each window is remembered when it shows: its module's "onEnter". The
-- scripts load again after the windows were released: none is kept.)
T.windows = {}
local function child(window, childName)
    local w = T.windows[window]
    if w == nil then return nil end
    local pane = w.getContentPane ~= nil and w:getContentPane() or w
    return pane ~= nil and pane:getChild(childName) or nil
end
local function setText(window, childName, value)
    local c = child(window, childName)
    if c ~= nil then c:setText(value) end
end
-- Fills a list with rows {name, info}; `icon(row, i)` (0-based) may set a row's icon.
local function fill(list, lines, icon)
    if list == nil then return end
    list:removeChildrenToPool()
    for i, line in ipairs(lines) do
        local row = list:addItemFromPool()
        row:getChild("名称"):setText(line[1])
        row:getChild("信息"):setText(line[2])
        if icon ~= nil then icon(row, i - 1) end
    end
end

-- ---- auction house -------------------------------------------------------------
-- Browse kind 1 from the first page.
function zrDemoAuctionQuery()
    ZRAuction:SetRemindType(0, 0)
    ZRAuction:ResetPage()
    ZRAuction:QueryItem("")
end
function zrDemoAuctionFill(list)
    local lines = {}
    for i = 0, ZRAuction:GetItemCount() - 1 do
        local info = ZRAuction:GetItemInfo(i)
        local bidder = field(info, "竞价玩家")
        if bidder == "" then bidder = "无人出价" end
        lines[#lines + 1] = {field(info, "商品名称"),
                             string.format("剩余 %s  %s (%s)", field(info, "剩余时间"), field(info, "当前竞价"), bidder)}
    end
    fill(list or child("拍卖行", "商品列表"), lines)
    local page = ZRAuction:GetPageInfo()
    setText("拍卖行", "页码", string.format("第 %s/%s 页", field(page, "当前页"), field(page, "总页数")))
    print(string.format("拍卖行：%d 件", #lines))
end
-- Bids the current price of the first item nobody bid on yet.
function zrDemoAuctionBid()
    for i = 0, ZRAuction:GetItemCount() - 1 do
        local info = ZRAuction:GetItemInfo(i)
        if field(info, "竞价玩家") == "" then
            local result = ZRAuction:BiddingItem(i, tonumber(field(info, "当前竞价")) or 0)
            setText("拍卖行", "提示", string.format("竞拍 %s：%d", field(info, "商品名称"), result))
            return result
        end
    end
    setText("拍卖行", "提示", "没有可竞拍的物品")
    return -1
end

-- ---- consignment market --------------------------------------------------------
function zrDemoTradeQuery()
    ZRTrade:ResetInfoPage()
    ZRTrade:QueryBuyList()
end
-- The client's call when a list page came (list kind, result).
function TradeOrderShowUpdateData(kind, result)
    local info = ZRTrade:GetOrderInfo()
    local lines = {}
    for _, row in ipairs(rows(info, "订单数据")) do
        lines[#lines + 1] = {string.format("%s Lv%d", field(row, "卖家名"), number(row, "卖家等级")),
                             field(row, "货币数") .. field(row, "货币名称")}
    end
    fill(child("寄售交易", "订单列表"), lines)
    setText("寄售交易", "页码", string.format("第 %d/%d 页", number(info, "当前页"), number(info, "总页数")))
    print(string.format("寄售交易：%d 单", #lines))
end

-- ---- mall ----------------------------------------------------------------------
function zrDemoMallOpen()
    ZRScript:ShowWindow("商城", 1)
end
function zrDemoMallFill(list)
    local page = ZRMall:GetCurPage()
    if page < 1 then page = 1 end
    local json = ZRMall:GetUpdateItemDataByPage(page)
    local function goods(key)
        local lines = {}
        for _, row in ipairs(rows(json, key)) do
            lines[#lines + 1] = {field(row, "szItemName"), string.format("%s x%s", field(row, "szItemPrice"), field(row, "szItemCount"))}
        end
        return lines
    end
    local function icons(key)
        local all = rows(json, key)
        return function(row, i) ZRMall:SetButtonIcon(row, number(all[i + 1], "nImgId")) end
    end
    fill(list or child("商城", "商品列表"), goods("itemData"), icons("itemData"))
    fill(child("商城", "特惠列表"), goods("arrQZItemData"), icons("arrQZItemData"))
    setText("商城", "页码", field(json, "page"))
end
function zrDemoMallNext() ZRMall:NextPage() end
function zrDemoMallLast() ZRMall:LastPage() end
-- The recharge information, signed.
function zrDemoMallRecharge()
    if kPayStub ~= "" then ZRMall:SendRecharge(kPayStub .. "/recharge?Account=demo#" .. kSalt) end
end
-- The QR pay order (its page opens in the browser) and the QR code, drawn in the window.
function zrDemoMallPayQR()
    if kPayStub == "" then return end
    ZRMall:SendPayQR(kPayStub .. "/pay_qr?from=mall", 600)
    local holder = child("商城", "二维码")
    if holder ~= nil then ZRMall:SendQR(kPayStub .. "/qr", 1, 600, holder, 10, 10, 1.0) end
end
-- The client's call with the recharge information.
function UpdateMallRechrg(json)
    setText("商城", "充值信息", string.format("%s 充值比例 1:%d", field(json, "ServerName"), number(json, "ConversionRatio")))
end

-- ---- guild ---------------------------------------------------------------------
-- On opening the guild home is asked for; once it came (its level decides the
-- workshop the client then asks for), the first member page.
function zrDemoGuildOpen()
    T.guildMembersAsked = false
    T.guildOnline = nil
    ZRGuild:SendGuildBase()
end
function zrDemoGuildBase()
    if not T.guildMembersAsked then
        T.guildMembersAsked = true
        ZRGuild:SendMember(0, -1, 0)
    end
    zrDemoGuildNotice()
end
function zrDemoGuildNotice()
    local base = ZRScript:Vs_GetString("TEMP-行会基础信息")
    -- The home's count until the member list came, then the members online.
    local online = T.guildOnline or number(base, "onlineCnt")
    setText("行会", "行会名", string.format("%s  在线 %d", field(base, "szName"), online))
    local notice = field(base, "szNotice"):gsub("\\r\\n", "\n"):gsub("\\[rn]", "\n")
    setText("行会", "公告", notice)
end
function zrDemoGuildMembers(list)
    local lines = {}
    T.guildOnline = 0
    for _, row in ipairs(rows(ZRScript:Vs_GetString("TEMP-行会成员列表"), "")) do
        if string.find(row, '"bOnline":true', 1, true) then T.guildOnline = T.guildOnline + 1 end
        lines[#lines + 1] = {field(row, "szPlayerName"), string.format("%s %s %s", field(row, "szPlayerTitle"),
                                                                          field(row, "eJob"), field(row, "eGender"))}
    end
    fill(list or child("行会", "成员列表"), lines)
    setText("行会", "成员", string.format("成员 %d", #lines))
    zrDemoGuildNotice()
end
function zrDemoGuildWorkshop(list)
    local lines = {}
    for _, row in ipairs(rows(ZRScript:Vs_GetString("TEMP-行会制作信息"), "")) do
        local parts = {}
        for _, m in ipairs(rows(row, "material")) do parts[#parts + 1] = field(m, "Name") .. " x" .. number(m, "Count") end
        lines[#lines + 1] = {field(row, "itemName"), table.concat(parts, "，")}
    end
    fill(list or child("行会", "制作列表"), lines, function(row, i) ZRGuild:SetMakeItemIcon(row, i) end)
    setText("行会", "制作", string.format("制作 %d", #lines))
end

-- ---- social ----------------------------------------------------------------------
-- The relation lists by kind: 0 friends, 1 black list, 2 marked.
function zrDemoRelationFill(kind, list)
    local lines = {}
    for _, row in ipairs(rows(ZRRelation:GetAllData(), "")) do
        if number(row, "type") == kind then
            lines[#lines + 1] = {field(row, "name"), string.format("Lv%s %s %s", field(row, "level"), field(row, "job"),
                                                                   string.find(row, '"onLine":true', 1, true) and "在线" or "离线")}
        end
    end
    local names = {[0] = "好友列表", [1] = "黑名单列表", [2] = "标记列表"}
    fill(list or child("好友", names[kind]), lines)
end
function zrDemoTeamFill()
    local lines = {}
    for _, row in ipairs(rows(ZRTeam:GetAllMemberData(), "")) do
        lines[#lines + 1] = {field(row, "name"), string.format("Lv%s %s %s", field(row, "level"), field(row, "job"), field(row, "map"))}
    end
    fill(child("组队", "队员列表"), lines)
    setText("组队", "队长", "队长 " .. ZRScript:Vs_GetString("TEMP-组队-队长名字"))
end
function zrDemoMailFill(list)
    local lines = {}
    for _, row in ipairs(rows(ZRMail:GetCurPageMailInfo(), "")) do
        lines[#lines + 1] = {field(row, "标题"), string.format("%s %s", field(row, "发件人"), number(row, "状态") == 0 and "未读" or "已读")}
    end
    fill(list or child("邮件-列表", "列表信息"), lines)
    local page = ZRMail:GetPageInfo()
    setText("邮件-列表", "页码", string.format("第 %s/%s 页", field(page, "当前页"), field(page, "总页数")))
end
-- The mail being read.
function zrDemoMailRead()
    local mail = ZRMail:GetReadMailInfo()
    setText("邮件-查阅", "发件人", "发件人 " .. field(mail, "发件人"))
    setText("邮件-查阅", "邮件标题", field(mail, "标题"))
    setText("邮件-查阅", "内容", field(mail, "内容"))
end
function zrDemoRankFill(list)
    local lines = {}
    for _, row in ipairs(rows(ZRScript:Vs_GetString("TEMP-刷新个人排行内容"), "")) do
        if field(row, "szPlayerName") ~= "" then
            lines[#lines + 1] = {string.format("%d. %s", number(row, "nIndex"), field(row, "szPlayerName")),
                                 string.format("Lv%d", number(row, "nLevel"))}
        end
    end
    fill(list or child("排行榜", "排行"), lines)
end
-- The chat record: the last eight lines (on opening, the last line so far).
function zrDemoChatRecord(obj)
    T.chatLines = T.chatLines or {}
    local line = ZRScript:Vs_GetString("LUA-聊天内容单条")
    if line ~= "" and (obj ~= nil or #T.chatLines == 0) then table.insert(T.chatLines, line) end
    while #T.chatLines > 8 do table.remove(T.chatLines, 1) end
    setText("聊天记录", "聊天内容", table.concat(T.chatLines, "\n"))
end
-- Scenario "social": the windows are described and open once the server's
-- services call came.
function zrDemoSocialWindows()
    for _, w in ipairs(kSocialWindows) do ZRScript:SetWindowInfo(w[2], w[1], kPackageName, w[1]) end
    for _, window in ipairs({"好友", "组队", "邮件-列表", "排行榜", "聊天记录"}) do ZRScript:ShowWindow(window, 1) end
end
local socialServices = RpcHandlers.DemoSocialServices
RpcHandlers.DemoSocialServices = function(...)
    if socialServices ~= nil then socialServices(...) end
    zrDemoSocialWindows()
end

-- The modules' handlers, looked up when they are called.
T.handlers = {
    ["拍卖行/窗口"] = {Custom = function(obj, event) if event == "onEnter" then zrDemoAuctionQuery() end end},
    ["拍卖行/商品列表"] = {UpdateCxx = function(obj) zrDemoAuctionFill(obj) end},
    ["拍卖行/竞拍"] = {Click = function(obj) zrDemoAuctionBid() end},
    -- The item in the sell slot, and whether it may not be put up.
    ["拍卖行/操作商品名称"] = {UpdateCxx = function(obj) obj:setText(ZRScript:Vs_GetString("TEMP-拍卖行-操作商品名称")) end},
    ["拍卖行/上架商品提示"] = {UpdateCxx = function(obj)
        obj:setText(ZRScript:Vs_GetBool("TEMP-拍卖行-上架错误提示") and "该物品不可上架" or "")
    end},
    ["寄售交易/窗口"] = {Custom = function(obj, event) if event == "onEnter" then zrDemoTradeQuery() end end},
    ["寄售交易/订单列表"] = {},
    ["寄售交易/刷新"] = {Click = function(obj) zrDemoTradeQuery() end},
    ["商城/窗口"] = {Custom = function(obj, event) if event == "onEnter" then ZRMall:SendGetMallItem() zrDemoMallFill() end end},
    ["商城/商城窗口"] = {UpdateCxx = function(obj) zrDemoMallFill(obj) end},
    ["商城/上一页"] = {Click = function(obj) zrDemoMallLast() end},
    ["商城/下一页"] = {Click = function(obj) zrDemoMallNext() end},
    ["商城/充值"] = {Click = function(obj) zrDemoMallRecharge() end},
    ["商城/支付"] = {Click = function(obj) zrDemoMallPayQR() end},
    ["行会/行会窗口"] = {Custom = function(obj, event) if event == "onEnter" then zrDemoGuildOpen() end end,
                         UpdateCxx = function(obj) zrDemoGuildBase() end},
    -- The guild's title line (name, members online) follows the service's title updates.
    ["行会/行会管理"] = {Custom = function(obj, event) if event == "UpdateTitle" then zrDemoGuildNotice() end end},
    ["行会/公告"] = {UpdateCxx = function(obj) zrDemoGuildNotice() end},
    ["行会/成员列表"] = {UpdateCxx = function(obj) zrDemoGuildMembers(obj) end},
    ["行会/行会制作"] = {UpdateCxx = function(obj) zrDemoGuildWorkshop(obj) end},
    ["好友/窗口"] = {Custom = function(obj, event)
        if event ~= "onEnter" then return end
        for kind = 0, 2 do zrDemoRelationFill(kind) end
    end},
    ["好友/好友列表"] = {UpdateCxx = function(obj) zrDemoRelationFill(0, obj) end},
    ["好友/黑名单列表"] = {UpdateCxx = function(obj) zrDemoRelationFill(1, obj) end},
    ["好友/标记列表"] = {UpdateCxx = function(obj) zrDemoRelationFill(2, obj) end},
    ["组队/窗口"] = {UpdateCxx = function(obj) zrDemoTeamFill() end,
                     Custom = function(obj, event) if event == "onEnter" then zrDemoTeamFill() end end},
    ["邮件/窗口"] = {Custom = function(obj, event) if event == "onEnter" then zrDemoMailFill() end end},
    ["邮件/列表信息"] = {UpdateCxx = function(obj) zrDemoMailFill(obj) end},
    ["邮件/查阅"] = {UpdateCxx = function(obj) zrDemoMailRead() end,
                     Custom = function(obj, event) if event == "onEnter" then zrDemoMailRead() end end},
    ["主界面/商城按钮"] = {UpdateCxx = function(obj) obj:setVisible(ZRScript:Vs_GetBool("TEMP-商城按钮显示")) end,
                          Click = function(obj) zrDemoMallOpen() end},
    ["主界面/新邮件按钮"] = {Click = function(obj) ZRScript:ShowWindow("邮件-列表", 1) end},
    -- The window may open before the page it asked for came; the page's arrival fills it then.
    ["排行榜/窗口"] = {Custom = function(obj, event)
        if event == "onEnter" and ZRScript:Vs_HasValue("TEMP-刷新个人排行内容") then zrDemoRankFill() end
    end},
    ["排行榜/排行榜窗口"] = {UpdateCxx = function(obj) zrDemoRankFill(obj) end},
    ["聊天记录/窗口"] = {Custom = function(obj, event) if event == "onEnter" then zrDemoChatRecord(nil) end end},
    ["聊天记录/聊天内容"] = {UpdateCxx = function(obj) zrDemoChatRecord(obj) end},
}
zrRegisterBlock(name, {})
return name
)LUA";
    // The script ends by registering an empty handler table, because no window or object of the
    // package carries the module "演示交易". It is loaded for what it defines: g_DemoTrade and the
    // global functions. TradeOrderShowUpdateData and UpdateMallRechrg are called by the client, so
    // they must stay global under these names.
    return text;
}

}  // namespace

// The one table that the package, the forwarder scripts and the logic script all read. It lives in
// a static, so the references and pointers callers take from it stay valid.
const std::vector<TradeWindow>& tradeWindows() {
    // A row holds window name, module, x, y and, where it differs from true, atLoad. The names
    // must equal those in MakeTradePackage. No module appears twice, which lets a script be
    // matched to its window by module alone. The two mail windows share the place 10, 390, so one
    // opens over the other.
    static const std::vector<TradeWindow> kWindows = {
        {"拍卖行", "拍卖行/窗口", 30, 60},  {"寄售交易", "寄售交易/窗口", 30, 410}, {"商城", "商城/窗口", 540, 60},
        {"行会", "行会/行会窗口", 540, 100},    {"好友", "好友/窗口", 10, 50, false},
        {"组队", "组队/窗口", 500, 50},  {"邮件-列表", "邮件/窗口", 10, 390},
        {"邮件-查阅", "邮件/查阅", 10, 390}, {"排行榜", "排行榜/窗口", 500, 260, false},
        {"聊天记录", "聊天记录/窗口", 500, 510, false}};
    return kWindows;
}

// This list decides which files are written and also which names tradeWindowModuleScript accepts.
// A handler added to T.handlers for an object outside the package has no forwarder until its
// module is added here.
std::vector<std::string> tradeWindowModules() {
    // The shared functions, the windows' and objects' modules, and the two
    // main-screen buttons whose handlers live here.
    std::vector<std::string> out = {"演示交易"};
    // Taken from the package rather than typed again, so an object given a module in the layout
    // gets its script file without a change here.
    for (const std::string& m : kitModules(TradePackage())) out.push_back(m);
    // These two buttons are not in this package, so kitModules cannot find them. Their handlers
    // show or hide the mall button, open the mall and open the mail list.
    out.push_back("主界面/新邮件按钮");
    out.push_back("主界面/商城按钮");
    return out;
}

// Three kinds of text come out of here. "演示交易" gives the shared logic, a window's module gives a
// forwarder that also remembers, places and describes the window, and the remaining modules, such
// as "拍卖行/竞拍", give a bare forwarder. The port matters for the shared logic alone.
std::string tradeWindowModuleScript(const std::string& module, int httpPort) {
    if (module == "演示交易") return tradeLogicScript(httpPort);
    const std::vector<std::string> all = tradeWindowModules();
    // A name outside the list gets an empty text instead of a forwarder, so a misspelt module
    // shows up as a missing script and not as one whose calls quietly go nowhere.
    bool known = false;
    for (const std::string& m : all) known = known || m == module;
    if (!known) return std::string();
    // Stays null for the modules of lists, texts and buttons; the code below tells the two kinds
    // of forwarder apart by it. The pointer goes into the static table and so outlives this call.
    const TradeWindow* window = nullptr;
    for (const TradeWindow& w : tradeWindows())
        if (w.module == module) window = &w;
    // The local name is used three times in the script: as the key into g_DemoTrade.handlers, for
    // zrRegisterBlock, and, in a window's module, as the first argument of SetWindowInfo.
    std::string text = "-- UI module " + module + " (the demo's market and guild windows)\nlocal name = " +
                       kitLua(module) + "\n";
    // Every kind of call is forwarded: the handler table may load after this module.
    text += "local function call(which, ...)\n"
            "    local h = g_DemoTrade ~= nil and g_DemoTrade.handlers[name] or nil\n"
            "    if h ~= nil and h[which] ~= nil then h[which](...) end\n"
            "end\n";
    // A nil or 0 object is ignored, and so is the one already stored. The position is therefore
    // set once per window object: the auction house goes to 30, 60 when first heard of, and later
    // updates do not pull it back if it was moved. A newly made window is a different object and
    // is placed again.
    if (window != nullptr) {
        // The window object is remembered whenever its module hears of it
        // (its children are reached through it).
        text += "local function remember(obj)\n"
                "    g_DemoTrade = g_DemoTrade or {}\n"
                "    g_DemoTrade.windows = g_DemoTrade.windows or {}\n"
                "    if obj == nil or obj == 0 or g_DemoTrade.windows[" + kitLua(window->name) + "] == obj then return end\n"
                "    g_DemoTrade.windows[" + kitLua(window->name) + "] = obj\n"
                "    obj:setPosition(" + std::to_string(window->x) + ", " + std::to_string(window->y) + ")\n"
                "end\n";
    } else {
        // An empty function with the same name lets the handler table below call remember(obj) in
        // both kinds of module.
        text += "local function remember(obj) end\n";
    }
    // remember must run before call. On "onEnter" the friends handler fills its lists through
    // child(), which finds nothing while the window object is not stored. Click does not store its
    // object, as the window has been heard of by way of the other two. The arguments are passed on
    // unchanged, so a handler sees what the client sent.
    text += "zrRegisterBlock(name, {\n"
            "    Click = function(obj) call(\"Click\", obj) end,\n"
            "    UpdateCxx = function(obj) remember(obj) call(\"UpdateCxx\", obj) end,\n"
            "    Custom = function(obj, event, param, log) remember(obj) call(\"Custom\", obj, event, param, log) end,\n";
    // The bare forwarder ends here: its table is closed without WindowInfo, and no window is
    // described for it.
    if (window == nullptr) return text + "})\nreturn name\n";
    // The window is described when the module loads; its package is added
    // when the window is first made.
    text += "    WindowInfo = function() fairygui.UIPackage:addPackage(" + kitLua(kTradeWindowsPath) + ") end,\n";
    // The table is closed first, so the handlers are registered by the time the window is
    // described.
    text += "})\n";
    // For "组队" this adds a SetWindowInfo call with the module, "组队", the package "演示交易" and "组队"
    // again as the component. For "好友" it adds nothing; zrDemoSocialWindows makes the same call
    // later, with the arguments in the same order.
    if (window->atLoad)
        text += "ZRScript:SetWindowInfo(name, " + kitLua(window->name) + ", " + kitLua(kTradeWindowsPackage) +
                ", " + kitLua(window->name) + ")\n";
    return text + "return name\n";
}

// Writes the package first, then the scripts one by one. It returns false at the first failure and
// leaves what was written up to then in place, so a failed run can leave a partial set of files.
// The message comes from the writing helper through error.
bool writeTradeWindows(const std::string& dir, int httpPort, std::string* error) {
    const std::filesystem::path root(dir);
    // Binds error once, so the loop below passes just a path and its bytes.
    auto write = [&](const std::filesystem::path& path, const std::string& bytes) {
        return writeRootFile(path, bytes, error);
    };
    if (!writeKitPackage(dir, TradePackage(), error)) return false;
    // A slash in a module name becomes a directory: "拍卖行/竞拍" goes to Data/Script/Block/拍卖行/竞拍.lua.
    // The names come from the same list the script builder checks against, so none of these files
    // is written empty for an unknown name.
    for (const std::string& module : tradeWindowModules())
        if (!write(root / "Data/Script/Block" / (module + ".lua"), tradeWindowModuleScript(module, httpPort))) return false;
    return true;
}

}  // namespace demoroot
