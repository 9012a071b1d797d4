#pragma once
// The map server's scripts in the demo: a click on the NPC opens a dialog
// with a button (an item taken back out of its box is refused, 1705038); the
// button asks a yield question; "TRUE" brings a centre
// message, a vibration, a sound, a custom script message and the map change.
// After the log-on the scripts send a custom message and a script RPC (the
// mail window is the social scenario's: with it open the storage list the
// demo sends on entering could not open the storage).
#include <memory>
#include <string>
#include <vector>

#include "DemoPeerSocial.h"
#include "messages/CBaseMessage.h"

namespace demopeer {

inline constexpr uint64_t kDemoDialogKey = 7001;
inline constexpr const char* kDemoDialogButton = "去演示地图2";
// The demo NPC's page in dialog markup.
inline constexpr const char* kDemoDialogPage =
    "老兵：演示地图2就在前方。\\<出售/@sell>  <ItemBox:1:0:0:0:0:36:36>\\"
    "暗号：<inputtext:1:0:0:120:20:-1:-1:255:0:16>  <countdown:10:1:251>\\<关闭/@exit>";
inline constexpr const char* kDemoYieldQuestion = "要去演示地图2吗？";

// The scenario that switches the script API's play on: on entering, the
// script RPC "DemoScriptApi" (the demo scripts chat and call the server
// script); the server script's call (1602173) is printed
// ("demo-peer: script 1602173 id=7 text=绑定") and answered with the demo NPC's
// dialog and the RPC "DemoScriptApiDialog" (the dialog's id as its text).
extern const char* const kScriptApiScenario;
std::vector<SocialMessage> ScriptApiEnterMessages();

// What the scripts keep per connection.
struct ScriptPeerState {
    bool logonSent = false;
    bool scriptApi = false;  // the script API's play answers the server script's call
};

struct ScriptReply {
    std::unique_ptr<CBaseMessage> message;
    std::string line;  // "peer 1705001"
};

struct ScriptRequestView {
    // The request is the scripts' alone (its line printed, nothing else to do).
    bool handled = false;
    std::string clientLine;  // "client 1603003 TRUE"; empty when not handled
    std::vector<ScriptReply> replies;
    // The map change of the scenario follows the replies.
    bool mapChange = false;
};

// The request (read position on its body); the read position is left anywhere.
void DescribeScriptRequest(CBaseMessage& in, ScriptPeerState& state, ScriptRequestView& out);

}  // namespace demopeer
