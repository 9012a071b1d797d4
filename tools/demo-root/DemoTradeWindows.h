// The demo's market, guild and social windows: one package "演示交易" with
// the auction house ("拍卖行"), the consignment market ("寄售交易"), the mall
// ("商城"), the guild window ("行会") with its members and workshop, and the
// friends ("好友"), team ("组队"), mail ("邮件-列表", "邮件-查阅"), ranking
// ("排行榜") and chat-record ("聊天记录") windows, and the script modules
// that fill them through the game's bound services (ZRAuction, ZRTrade,
// ZRMall, ZRGuild, ZRRelation, ZRTeam, ZRMail, ZRScript). The modules
// describe their windows when they load; the server and the scripts show them
// by name (the social ones open with the social scenario's services call).
#pragma once

#include <string>
#include <vector>

namespace demoroot {

// The package: its file below the root (without ".fui") and its name.
inline constexpr const char* kTradeWindowsPath = "GameUI/演示交易";
inline constexpr const char* kTradeWindowsPackage = "演示交易";

// One window: the name the client and the scripts show it by (also its
// component), the module its window object belongs to, and where it first
// stands on the screen.
struct TradeWindow {
    std::string name;
    std::string module;
    int x = 0, y = 0;
    // Described when its module loads; the friends, ranking and chat-record
    // windows are described only when the social scenario's services call
    // comes. The team and mail windows the client updates from the log-on on.
    bool atLoad = true;
};
const std::vector<TradeWindow>& tradeWindows();

// The windows are the window kit's (DemoWindowKit.h): titled, their lists of
// the kit's rows ("icon", "名称" and "信息").

// Writes the package and the windows' script modules below dir.
// The mall's recharge and pay buttons talk to the payment stub on
// 127.0.0.1:httpPort (none when httpPort is 0).
bool writeTradeWindows(const std::string& dir, int httpPort, std::string* error);

// The Lua text of one of the windows' modules (its name below
// Data/Script/Block, without ".lua"), empty for any other name.
std::string tradeWindowModuleScript(const std::string& module, int httpPort);
// The module names, in writing order.
std::vector<std::string> tradeWindowModules();

}  // namespace demoroot
