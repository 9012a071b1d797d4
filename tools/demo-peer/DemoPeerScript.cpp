#include "DemoPeerScript.h"
#include "DemoPeerActions.h"
#include "DemoPeerTrade.h"

#include <cstring>

#include "core/ZRText.h"
#include "messages/MsgPlayerInfo.h"
#include "messages/MsgScriptDlg.h"
#include "messages/MsgSession.h"
#include "messages/MsgUI.h"

namespace demopeer {

namespace {

constexpr int32_t kClickNpc = 1602025;
constexpr int32_t kScriptReturn = 1603003;
constexpr int32_t kScriptClose = 1603001;
constexpr int32_t kScriptInput = 1603006;
constexpr int32_t kScriptPut = 1603007;
constexpr int32_t kScriptRetrieve = 1603008;
constexpr int32_t kRunLogin = 1602001;
constexpr int32_t kCustomButton = 1602173;

template <class M>
void Add(ScriptRequestView& out, int32_t id, const M& body) {
    auto message = std::make_unique<CBaseMessage>(id);
    body.Write(*message);
    out.replies.push_back({std::move(message), "peer " + std::to_string(id)});
}

void AddCustom(ScriptRequestView& out, const std::string& json) {
    CMSG_MS_SENDSCRIPTCUSTOMMSG custom;
    custom.m_strJson = Utf8ToGbk(json);
    Add(out, 1703273, custom);
}

// The script RPC: the call name, then a table {[1] = text} in the
// serializer's form (number key, string value, end byte).
void AddRpc(ScriptRequestView& out, const std::string& name, const std::string& text) {
    auto message = std::make_unique<CBaseMessage>(1705042);
    message->WriteString(name);
    message->WriteUInt8(3);
    const double key = 1.0;
    uint8_t bytes[8];
    std::memcpy(bytes, &key, sizeof bytes);
    message->WriteBytes(bytes, 8);
    message->WriteUInt8(4);
    message->WriteString(Utf8ToGbk(text));
    message->WriteUInt8(255);
    out.replies.push_back({std::move(message), "peer 1705042"});
}


// The demo NPC's dialog: the page itself (a greeting, a command link, an item
// box, an input, a 10 s countdown and the close link) and a plain button of
// the dialog package named after its command.
void AddNpcDialog(ScriptRequestView& out) {
    CMSG_MS_SCRIPTDLG_OPEN open;
    open.m_nDlgId = kDemoDialogKey;
    open.m_strKind = Utf8ToGbk("Normal");
    Add(out, 1705001, open);
    CMSG_MS_SCRIPTDLG_SETTEXT page;
    page.m_nDlgId = kDemoDialogKey;
    page.m_strCtrlName = Utf8ToGbk("Content");
    page.m_strText = Utf8ToGbk(kDemoDialogPage);
    Add(out, 1705009, page);
    CMSG_MS_SCRIPTDLG_CREATEBTN button;
    button.m_nDlgId = kDemoDialogKey;
    button.m_strCtrlName = Utf8ToGbk("按钮");
    button.m_strTextA = Utf8ToGbk(kDemoDialogButton);
    button.m_nX = 120;
    button.m_nY = 150;
    Add(out, 1705015, button);
}

// The merchant's dialog names the merchant, so the shop the scripts open from
// it is the merchant's; the RPC "DemoShop" tells the demo scripts its id.
void AddShopDialog(ScriptRequestView& out) {
    CMSG_MS_SCRIPTDLG_OPEN open;
    open.m_nDlgId = kDemoShopDialogKey;
    open.m_strKind = Utf8ToGbk("Normal");
    open.m_strText = Utf8ToGbk("{\"npc_id\":\"" + std::to_string(kDemoMerchant) + "\",\"title\":\"演示商人\"}");
    Add(out, 1705001, open);
    CMSG_MS_SCRIPTDLG_SETTEXT page;
    page.m_nDlgId = kDemoShopDialogKey;
    page.m_strCtrlName = Utf8ToGbk("Content");
    page.m_strText = Utf8ToGbk("演示商人：看看我的货物吧。");
    Add(out, 1705009, page);
    AddRpc(out, "DemoShop", std::to_string(kDemoShopDialogKey));
}

}  // namespace

const char* const kScriptApiScenario = "script-api";

std::vector<SocialMessage> ScriptApiEnterMessages() {
    // The script RPC "DemoScriptApi" without arguments (the empty table's end byte).
    CBaseMessage message(1705042);
    message.WriteString("DemoScriptApi");
    message.WriteUInt8(255);
    SocialMessage m;
    m.dueMs = 3000;
    m.bytes.assign(message.GetData(), message.GetData() + message.GetLength());
    m.line = "peer 1705042 DemoScriptApi";
    return {m};
}

void DescribeScriptRequest(CBaseMessage& in, ScriptPeerState& state, ScriptRequestView& out) {
    const int32_t id = in.GetId();
    if (id == kRunLogin) {
        // Not the scripts' alone: the action rules print and answer it.
        if (state.logonSent) return;
        state.logonSent = true;
        AddCustom(out, R"({"block_name":"背包","fun_name":"DemoShow","data":{"n":[1, 2]}})");
        AddRpc(out, "DemoHello", "演示");
        return;
    }
    if (id == kClickNpc) {
        // The stall seller's sign and the exchange keeper are the shops' (DemoPeerTrade.h).
        if (in.GetObjectId() == kDemoStallSeller || in.GetObjectId() == kDemoExchangeKeeper ||
            in.GetObjectId() == kDemoPetKeeper)
            return;
        out.handled = true;
        out.clientLine = "client " + std::to_string(id);
        if (in.GetObjectId() == kDemoMerchant)
            AddShopDialog(out);
        else
            AddNpcDialog(out);
        return;
    }
    if (id == kCustomButton && state.scriptApi) {
        // The server script's call of the script API's play: printed with its
        // button id and first text, answered with the NPC's dialog, into which
        // the demo scripts then write (RpcHandlers.DemoScriptApiDialog).
        CMSG_CLIENT_CUSTOMBTN call;
        call.Read(in);
        out.handled = true;
        out.clientLine = "demo-peer: script " + std::to_string(id) + " id=" + std::to_string(call.m_nButton) +
                         " text=" + OneLine(call.m_vecParams.empty() ? std::string() : GbkToUtf8(call.m_vecParams.front()));
        AddNpcDialog(out);
        AddRpc(out, "DemoScriptApiDialog", std::to_string(kDemoDialogKey));
        return;
    }
    if (id == kCustomButton) {
        // A pet of the pet keeper bought: printed with the value and the pet's name.
        CMSG_CLIENT_CUSTOMBTN call;
        call.Read(in);
        const std::string name = call.m_vecParams.empty() ? std::string() : GbkToUtf8(call.m_vecParams.front());
        for (const DemoPet& pet : kDemoPets) {
            if (name != pet.name) continue;
            out.handled = true;
            out.clientLine = "client " + std::to_string(id) + " " + std::to_string(call.m_nButton) + " " + name;
        }
        return;
    }
    // The dialog's other replies are printed; the close ends the dialog.
    if (id == kScriptClose || id == kScriptInput || id == kScriptPut || id == kScriptRetrieve) {
        out.handled = true;
        out.clientLine = "client " + std::to_string(id);
        if (id == kScriptClose) {
            CMSG_CLIENT_SCRIPTDLG_CLOSE request;
            request.Read(in);
            CMSG_MS_SCRIPTDLG_CLOSE close;
            close.m_nDlgId = request.m_nDlgId;
            Add(out, 1705002, close);
        }
        if (id == kScriptRetrieve) {
            // The demo scripts keep what lies in their boxes: every take-back
            // is refused, the item named in the answer's fifth list.
            CMSG_CLIENT_SCRIPTDLG_RETRIEVEITEM request;
            request.Read(in);
            CMSG_MS_UNIVERSAL refused;
            refused.m_vecU64b.push_back(request.m_nItemId);
            Add(out, 1705038, refused);
        }
        return;
    }
    if (id != kScriptReturn) return;
    CMSG_CLIENT_SCRIPTDLG_RETURN answer;
    answer.Read(in);
    const std::string command = GbkToUtf8(answer.m_strCommand);
    out.handled = true;
    out.clientLine = "client " + std::to_string(id) + " " + OneLine(command) + " key=" +
                     std::to_string(answer.m_nDialogId) + " kind=" + std::to_string(answer.m_nNumber) +
                     " flag=" + std::to_string(answer.m_byFlag);
    if (answer.m_nDialogId != kDemoDialogKey) return;
    if (command == "@sell") {
        // The merchant's sell window, under the same dialog id.
        CMSG_MS_SCRIPTDLG_OPEN sell;
        sell.m_nDlgId = kDemoDialogKey;
        sell.m_strKind = Utf8ToGbk("ShopSell");
        Add(out, 1705001, sell);
    } else if (command == kDemoDialogButton) {
        CMSG_MS_SCRIPTDLG_CLOSE close;
        close.m_nDlgId = kDemoDialogKey;
        Add(out, 1705002, close);
        CMSG_MS_SCRIPTDLG_YIELDMSGBOX yield;
        yield.m_nDlgId = kDemoDialogKey;
        yield.m_strCtrlName = Utf8ToGbk(kDemoYieldQuestion);
        yield.m_nValue = 11;
        yield.m_byFlag = 1;
        Add(out, 1705039, yield);
    } else if (command == "TRUE") {
        CMSG_MS_MSG_DELAY centre;
        centre.m_byKind = 1;
        centre.m_byColor1 = 251;
        centre.m_byColor2 = 0;
        centre.m_nValue3 = 2;
        centre.m_strText = Utf8ToGbk("前往演示地图2||请稍候");
        Add(out, 1705044, centre);
        CMSG_MS_UI_SCENEVIBRATION vibration;
        vibration.m_nCount = 2;
        vibration.m_nStrength = 4;
        vibration.m_nCheck = 1;
        Add(out, 1711002, vibration);
        CMSG_MS_UNIVERSAL sound;
        sound.m_vecStrings.push_back(Utf8ToGbk("Wav\\demo-go.wav"));
        sound.m_vecI32 = {0, 1};
        Add(out, 1703342, sound);
        AddCustom(out, R"({"block_name":"背包","fun_name":"DemoGo","data":{"n":[1,2]}})");
        out.mapChange = true;
    }
}

}  // namespace demopeer
