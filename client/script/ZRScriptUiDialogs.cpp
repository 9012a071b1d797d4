// Script methods of the interface side: message and input boxes, the chat
// input and quick commands, script dialogs and server script calls, the main
// screen's button column and the dice window.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/UIMessageBoxWnd.h"

#include "core/ZRLiveSerial.h"
#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRJson.h"
#include "core/ZRSceneObject.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCSprite.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/UIEventType.h"
#include "messages/MsgUI.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "script/EventToLua.h"
#include "script/ZRScript.h"
#include "script/ZRScriptDice.h"
#include "settings/ZRSettings.h"

// Passes interface requests from scripts on to the script host, the script blocks or the client
// socket, and runs the dice animation. The dice code shares g_DiceState: UpdateDice stores the
// dice positions in it, calls ShowDice to advance the animation, then draws the face that each
// record now holds. ShowDice works from elapsed time and moves a die by at most one step per call,
// so it has to be called repeatedly until it closes the window. The quick command window has one
// visibility flag, shared by ChatCmdShow and the click handlers that CreateClickEvent installs.
DiceState g_DiceState;
cocos2d::Color3B g_ImageTintColor{255, 255, 255};

namespace {

constexpr const char kUi1ChatCmdBlock[] = "主界面/聊天命令窗口";
constexpr const char kUi1DiceWindow[] = "骰子";

bool Ui1SceneRunning() { return g_pEngine != nullptr && g_pEngine->getCurrentScene() != nullptr; }

// Writes the colour in the order red, green, blue, alpha. Just the low byte of the index counts,
// so 300 selects entry 44 and no index can leave the 256 colours.
void Ui1PaletteBytes(uint32_t index, uint8_t out[4]) {
    const cocos2d::Color4B c = ZRColor::PaletteToColor4B(index & 0xFF);
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

void Ui1CloseDiceWindow() {
    if (ZRScriptBlocks* blocks = ZRScript::GetBlocks()) blocks->ShowBlockWindowForScript(kUi1DiceWindow, 0, std::string());
}

}  // namespace

// ---- message and input boxes ----

// The title and the flag are part of the script interface but not shown.
void ZRScript::MsgBox(const std::string& /*title*/, const std::string& text, const std::string& okFunc,
                      const std::string& cancelFunc, bool /*flag*/) {
    // The open box is closed before the text is checked, so a call with empty text serves to
    // dismiss a box without opening another.
    UIMessageBoxWnd::CloseCurrent();
    if (!Ui1SceneRunning() || text.empty()) return;
    // One callback name is enough for two buttons. The button without a name then keeps whatever
    // the new box has by default, because empty names are not copied into it below.
    const bool twoButtons = !okFunc.empty() || !cancelFunc.empty();
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(
        text, twoButtons ? UIMessageBoxWnd::kTypeOkCancel : UIMessageBoxWnd::kTypeOk);
    if (box == nullptr) return;
    // Reached only once the new box exists, so a call that opens nothing leaves the key state as
    // it was.
    if (ZRScriptHost* host = GetHost()) host->ClearPressedKeys();
    if (!okFunc.empty()) box->m_strOkLuaFunc = okFunc;
    if (!cancelFunc.empty()) box->m_strCancelLuaFunc = cancelFunc;
}

// With bridge set, okFunc and cancelFunc are event names dispatched through EventToLua; otherwise
// they are names of Lua functions called directly. The typed text goes along with OK, while cancel
// passes no argument.
void ZRScript::InputBox(const std::string& text, int32_t type, const std::string& okFunc,
                        const std::string& cancelFunc, bool bridge) {
    ZRScriptHost* host = GetHost();
    UIInputBoxWnd* box = host != nullptr ? host->ShowInputBox(text, type) : nullptr;
    if (box == nullptr) return;
    // The callbacks live in the box, so the box exists whenever they run.
    box->m_okCallback = [box, okFunc, bridge] {
        // An empty name is tested when the button is pressed, so the box still opens and works
        // without a handler.
        if (okFunc.empty()) return;
        const std::string typed = box->GetInputText();
        if (bridge)
            EventToLua::getInstance()->dispatchEvent(okFunc, local(typed));
        else
            callLuaFunctionWithString(okFunc, typed);
    };
    box->m_cancelCallback = [cancelFunc, bridge] {
        if (cancelFunc.empty()) return;
        if (bridge)
            EventToLua::getInstance()->dispatchEvent(cancelFunc);
        else
            callLuaFunctionNoArgs(cancelFunc);
    };
    // A bridged box takes its two event names with it when it goes.
    box->m_strOkEventKey = bridge ? okFunc : std::string();
    box->m_strCancelEventKey = bridge ? cancelFunc : std::string();
}

// ---- chat input, quick commands, local commands ----

void ZRScript::AutoSpeakEvent() {
    if (ZRScriptHost* host = GetHost()) host->ToggleAutoSpeak();
}

std::string ZRScript::SetChatCmd() {
    nlohmann::json list;  // stays null without commands
    // The first push_back turns the null value into an array, so two commands give an array of two
    // strings in the host's order.
    if (ZRScriptHost* host = GetHost())
        for (const std::string& entry : host->QuickCommands()) list.push_back(entry);
    return JsonDumpText(list);
}

void ZRScript::ChatCmdShow() {
    // The flag flips even when there are no blocks to show it on. It records what was last asked
    // for, not what is on screen.
    m_bChatCmdShown = !m_bChatCmdShown;
    if (ZRScriptBlocks* blocks = GetBlocks()) blocks->SetBlockAllObjVisibleForScript(kUi1ChatCmdBlock, m_bChatCmdShown);
}

// Binds a quick command button: a click hides the command window and puts the command into the
// chat input without sending it.
void ZRScript::CreateClickEvent(fairygui::GButton* button, const std::string& command) {
    if (button == nullptr) return;
    std::string line = command;
    // The trailing space lets the player type an argument straight away: "@go" becomes "@go ",
    // while "@go " and an empty command stay as they are.
    if (!line.empty() && line.back() != ' ') line.push_back(' ');
    // The button can outlive this script object, so the listener keeps a handle and looks the
    // object up at each click instead of capturing this.
    const ZRLiveSerial<ZRScript>::Handle alive = ZRLiveSerial<ZRScript>::Of(this);
    // One command per button however often (and by whichever script object)
    // it is bound: the binding replaces the one made before.
    static const char kClickOwner = 0;
    button->addScriptEventListener(
        fairygui::UIEventType::Click,
        [alive, line](fairygui::EventContext*) {
            ZRScript* self = ZRLiveSerial<ZRScript>::Find(alive);
            if (self == nullptr) return;
            // The flag must follow the window here. If it stayed true, the next ChatCmdShow would
            // flip it to false and hide a window that is already hidden.
            self->m_bChatCmdShown = false;
            if (ZRScriptBlocks* blocks = GetBlocks()) blocks->SetBlockAllObjVisibleForScript(kUi1ChatCmdBlock, false);
            self->SetChatInput(line);
        },
        fairygui::EventTag(&kClickOwner));
}

void ZRScript::SetChatInput(const std::string& text) {
    if (ZRScriptHost* host = GetHost()) host->SetChatInput(text);
}

// Adds a line to the local chat display through the host; nothing is sent from here. Both colours
// are palette indices, and an empty text is dropped even if secondText has content.
void ZRScript::SendChatMsg(const std::string& text, uint32_t first, uint32_t second, bool flag,
                           const std::string& secondText) {
    ZRScriptHost* host = GetHost();
    if (host == nullptr || text.empty()) return;
    uint8_t firstColour[4];
    uint8_t secondColour[4];
    Ui1PaletteBytes(first, firstColour);
    Ui1PaletteBytes(second, secondColour);
    host->AddChatLine(text, firstColour, secondColour, flag, secondText);
}

void ZRScript::ProcessLocalCommand(const std::string& text) {
    if (ZRScriptHost* host = GetHost()) host->ProcessMoveToLink(text);
}

// ---- script dialogs and server script calls ----

namespace {
// A non-null result proves that the host exists, which is why the callers by name use GetHost()
// without testing it again. An empty name finds nothing.
cocos2d::Ref* Ui1ScriptDlgByName(const std::string& name) {
    ZRScriptHost* host = ZRScript::GetHost();
    return host != nullptr && !name.empty() ? host->FindScriptDlgByName(name) : nullptr;
}
}  // namespace

void ZRScript::SendScriptDlgMsg(const std::string& name, const std::string& text) {
    if (cocos2d::Ref* dlg = Ui1ScriptDlgByName(name)) GetHost()->ScriptDlgSendMsg(dlg, text);
}

void ZRScript::SendScriptDlgMsgByGuid(const std::string& id, const std::string& text) {
    if (cocos2d::Ref* dlg = GetScriptDlgById(id)) GetHost()->ScriptDlgSendMsg(dlg, text);
}

void ZRScript::SetScriptDlgInterval(const std::string& name, int32_t ms) {
    if (cocos2d::Ref* dlg = Ui1ScriptDlgByName(name)) GetHost()->ScriptDlgSetInterval(dlg, ms);
}

void ZRScript::SetScriptDlgIntervalWithGuid(const std::string& id, int32_t ms) {
    if (cocos2d::Ref* dlg = GetScriptDlgById(id)) GetHost()->ScriptDlgSetInterval(dlg, ms);
}

void ZRScript::ClearScriptDlgInterval(const std::string& name) {
    if (cocos2d::Ref* dlg = Ui1ScriptDlgByName(name)) GetHost()->ScriptDlgClearInterval(dlg);
}

void ZRScript::ClearScriptDlgIntervalWithGuid(const std::string& id) {
    if (cocos2d::Ref* dlg = GetScriptDlgById(id)) GetHost()->ScriptDlgClearInterval(dlg);
}

void ZRScript::SetScriptDlgDrawImageUrl(const std::string& name, fairygui::GGraph* graph, const std::string& url,
                                        float a, float b) {
    if (cocos2d::Ref* dlg = Ui1ScriptDlgByName(name)) GetHost()->ScriptDlgDrawImageUrl(dlg, graph, url, a, b);
}

// Sends the same message as CallServerBtn, but straight through the client's socket instead of the
// host. Without a client or a socket the call is dropped silently.
void ZRScript::CallSvrScript(int32_t button, const std::string& param) {
    CMSG_CLIENT_CUSTOMBTN body;
    body.m_nButton = button;
    // The list holds exactly one parameter, also when the text is empty, and it is converted from
    // UTF-8 to GBK for the server.
    body.m_vecParams = {Utf8ToGbk(param)};
    ZRClient* client = g_pEngine != nullptr ? g_pEngine->getClient() : nullptr;
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    const uint64_t objectId = 0;
    client->m_pClientSocket->SendMessage(1602173, &objectId, &body);
}

// ---- main-screen button column ----

void ZRScript::InitBtnPos() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    // Stands in when there are no settings, so the rows below read the default switches instead of
    // a null pointer.
    const ClientSetupTable none;
    const ClientSetupTable& s = settings != nullptr ? settings->m_clientSetup : none;
    struct Row {
        bool on;
        const char* option;
    };
    // The order of the rows is the order of the buttons down the screen. A row that is switched
    // off takes no slot, and its option is not written, so an earlier value stays in place.
    const Row upper[] = {
        {s.ShowMapButton, "LUA-地图按钮位置"},   {s.TradeButton, "LUA-面对面交易按钮位置"},
        {s.GuildButton, "LUA-行会按钮位置"},     {s.TeamButton, "LUA-组队按钮位置"},
        {s.FriendButton, "LUA-好友按钮位置"},    {s.WhisperButton, "LUA-聊天记录按钮位置"},
        {s.RankButton, "LUA-排行榜按钮位置"},    {s.MailButton, "LUA-邮件按钮位置"},
        {s.UserShopButton, "LUA-摆摊按钮位置"},  {s.AuctionButton, "LUA-拍卖行按钮位置"},
        {true, "LUA-属性加点按钮位置"},
    };
    int32_t y = 205;
    for (const Row& row : upper) {
        if (!row.on) continue;
        Vs_SetInt(row.option, y, 0);
        // The step is taken only for rows that are on. With map and trade on, guild off and team
        // on, the positions are 205, 241 and 277.
        y += 36;
    }
    const Row lower[] = {
        {s.DBotFuncs0, "LUA-拒绝公聊按钮位置"},     {s.DBotFuncs1, "LUA-拒绝喊话按钮位置"},
        {s.DBotFuncs2, "LUA-拒绝私聊按钮位置"},     {s.DBotFuncs3, "LUA-拒绝行会聊天按钮位置"},
        {s.DBotFuncs4, "LUA-自动喊话按钮位置"},     {s.DBotFuncs5, "LUA-聊天命令按钮位置"},
    };
    const double height = cocos2d::Director::getInstance()->getWinSize().height;
    // The lower group hangs from the bottom edge: a height of 768 starts it at 638, and with all
    // six rows on the last one lands at 738. The clamp keeps the value within the range of int32_t
    // before the cast.
    y = static_cast<int32_t>(std::clamp(height - 130.0, -1.0e9, 1.0e9));
    for (const Row& row : lower) {
        if (!row.on) continue;
        Vs_SetInt(row.option, y, 0);
        y += 20;
    }
}

// ---- dice ----

int32_t DiceFaceImageId(int32_t face) {
    if (face == 7) return 383;
    return std::min(375 + std::clamp(face, -375, 11), 386);
}

// The product count x 33 is halved as an integer.
int32_t DiceX(float width, int32_t count, int32_t index) {
    return static_cast<int32_t>(width * 0.5f + 6.0f - static_cast<float>((count * 33) / 2) + 33.0f * index);
}

int32_t DiceY(float height) { return static_cast<int32_t>(height * 0.5f - 14.0f); }

// Advances the roll by the time passed and closes the window when it is over. A single die has a
// fixed roll of 20 steps; several dice take their own step counts from the records.
void ZRScript::ShowDice() {
    DiceState& state = g_DiceState;
    if (state.count <= 0) {
        Ui1CloseDiceWindow();
        return;
    }
    const uint32_t now = ZRSceneTimeMs();
    // Unsigned subtraction gives the right interval even when the millisecond clock wraps around.
    // The start time is stored signed, and the cast back restores the same bits.
    auto since = [now](const DiceRecord& die) { return now - static_cast<uint32_t>(die.start); };
    if (state.count == 1) {
        DiceRecord& die = state.dice[0];
        if (die.step < 20) {
            if (since(die) > 100) {
                // The step is read before it is incremented, so steps 0 to 4 show 8, 5 to 9 show
                // 9, 10 to 14 show 10 and 15 to 19 show 11.
                die.rolling = die.step / 5 + 8;
                die.start = static_cast<int32_t>(now);
                ++die.step;
            }
            return;
        }
        die.rolling = die.face;
        // The start time still holds the moment of the last step, so the 1500 ms of showing the
        // result count from there.
        if (since(die) > 1500) Ui1CloseDiceWindow();
        return;
    }
    // The records hold at most ten dice, whatever the count says.
    const size_t count = std::min(static_cast<size_t>(state.count), state.dice.size());
    // Stays true only if each die has finished its steps and has then rested for 2000 ms, so the
    // slowest die decides when the window closes.
    bool over = true;
    for (size_t i = 0; i < count; ++i) {
        DiceRecord& die = state.dice[i];
        if (die.step < die.steps) {
            over = false;
            if (since(die) > 100) {
                // Steps 20 to 24 tumble through random real faces. From step 25 on the formula
                // gives 13 or more, which DiceFaceImageId limits to image 386.
                die.rolling = die.step >= 20 && die.step <= 24 ? RandomInt(1, 6) : die.step / 5 + 8;
                die.start = static_cast<int32_t>(now);
                ++die.step;
            }
            continue;
        }
        die.rolling = die.face;
        if (since(die) < 2000) over = false;
    }
    if (over) Ui1CloseDiceWindow();
}

void ZRScript::UpdateDice(fairygui::GGraph* graph) {
    DiceState& state = g_DiceState;
    if (state.count < 1 || graph == nullptr) return;
    cocos2d::DrawNode* node = graph->getShape();
    if (node == nullptr) return;
    node->clear();
    // Removes the sprites added by the previous call; without this they would pile up on the node
    // with every redraw.
    node->removeAllChildrenWithCleanup(true);
    state.drawn = 1;
    const int32_t count = std::min<int32_t>(state.count, static_cast<int32_t>(state.dice.size()));
    const cocos2d::Size size = node->getContentSize();
    for (int32_t i = 0; i < count; ++i) {
        // The positions are worked out again on each call, so the dice follow a change of the
        // graph's size.
        state.dice[static_cast<size_t>(i)].value2 = DiceX(size.width, count, i);
        state.dice[static_cast<size_t>(i)].value3 = DiceY(size.height);
    }
    // Has to run before the drawing loop, which reads the rolling value that this call may change.
    ShowDice();
    ZRRes* res = g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
    if (res == nullptr) return;
    const uint32_t now = ZRSceneTimeMs();
    for (int32_t i = 0; i < count; ++i) {
        const DiceRecord& die = state.dice[static_cast<size_t>(i)];
        ZRImage* image = res->GetImageById(DiceFaceImageId(die.rolling), 0, static_cast<int32_t>(now));
        // A missing image leaves out just this die for this call; the others are still drawn and
        // the next call tries again.
        if (image == nullptr || image->m_texture == nullptr) continue;
        image->m_lastUse = now;
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
        if (sprite == nullptr) continue;
        // Screen-like blending: the result is source * (1 - destination) + destination, so black
        // parts of the image add nothing and 0.5 over 0.5 gives 0.75.
        sprite->setBlendFunc(cocos2d::BlendFunc{0x0307 /* ONE_MINUS_DST_COLOR */, 1 /* ONE */});
        sprite->setPosition(cocos2d::Vec2(static_cast<float>(die.value2 + image->m_offsetX - 14),
                                          static_cast<float>(die.value3 + image->m_offsetY - 10)));
        // Anchors the sprite by its top-left corner, so the position above names that corner and
        // not the centre.
        sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        // Multiplies the sprite's colours by the shared tint; the initial white leaves them
        // unchanged.
        sprite->setColor(g_ImageTintColor);
        node->addChild(sprite);
    }
}
