/*
 * Runs the role choice between the login and the game: it connects to the gateway or takes over
 * the open connection, asks for the account's roles, and lets the player pick, create, delete or
 * restore one. Clicks on named modules send requests, and numbered replies come back to handlers
 * of the scene. The list reply fills the role slots, their count and the selection, which steer
 * the animations and the start. Meanwhile a detached thread loads the game tables; its state and
 * error live in ZRGameEntryHost, since it may outlive the scene. The game scene opens only after
 * the start reply.
 */
#include "scene/ZRScene_SelectPlayer.h"
#include "core/ZREngineServices.h"

#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRLog.h"
#include "core/ZRMisc.h"
#include "core/ZRStringHelper.h"
#include "core/ZRText.h"
#include "engine/CCDirector.h"
#include "engine/CCLog.h"
#include "engine/CCValue.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GLabel.h"
#include "fairygui/GList.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GTextField.h"
#include "fairygui/InputEvent.h"
#include "fairygui/Transition.h"
#include "fairygui/UIEventType.h"
#include "gui/UIMainModule.h"
#include "ui/ZRBlock.h"
#include "ui/ZRDialog.h"
#include "messages/MsgSession.h"
#include "net/CTCPClientSocket.h"
#include "net/ZRClient.h"
#include "net/ZRCloudTcp.h"
#include "os/Clock.h"
#include "res/ZRRes.h"
#include "res/ZRShader.h"
#include "scene/RoleTexts.h"
#include "scene/ZRGameEntryHost.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Game.h"
#include "scene/ZRScene_Login.h"
#include "scene/ZRScene_SelectEdition.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"

namespace {

const char* const kSelectLogSource = "Classes/ZR/Scene/ZRScene_SelectPlayer";

// Module names.
const char* const kMainPanel = "选人界面/主面板";
const char* const kCreatePanel = "选人界面/创建面板";
const char* const kStartButton = "选人界面/开始";
const char* const kNameInput = "选人界面/创建面板-角色名";
const char* const kRestoreList = "选人界面/恢复面板-角色列表";
const char* const kEntranceAnim = "选人界面/动画/出场动画";
const char* const kRestorePanel = "选人界面/恢复面板";
const char* const kEntranceEffect = "选人界面/动画/出场特效";
// The index is the slot number; OnSelectRoleClick compares the sender's module with these two
// names to find the slot.
const char* const kSelectRole[2] = {"选人界面/选择角色0", "选人界面/选择角色1"};
const char* const kCreateRole = "选人界面/创建角色";
const char* const kDeleteRole = "选人界面/删除角色";
const char* const kRestoreRole = "选人界面/恢复角色";
const char* const kQuit = "选人界面/退出";
const char* const kRandomName = "选人界面/创建面板-随机";
// The index is the job number that goes into the creation request, so the order must not change: 0
// is 战士, 1 is 法师, 2 is 道士.
const char* const kJobButtons[3] = {"选人界面/创建面板-战士", "选人界面/创建面板-法师", "选人界面/创建面板-道士"};
// Indexed by the sex number in the same way: 0 is 男, 1 is 女.
const char* const kSexButtons[2] = {"选人界面/创建面板-男", "选人界面/创建面板-女"};
const char* const kSubmit = "选人界面/创建面板-提交";
const char* const kCreateClose = "选人界面/创建面板-关闭";
const char* const kRestoreConfirm = "选人界面/恢复面板-恢复";
// The buttons disabled while the creation panel is open, in this order.
const char* const kPanelLocked[5] = {"选人界面/选择角色0", "选人界面/选择角色1", "选人界面/创建角色",
                                     "选人界面/删除角色", "选人界面/退出"};

using zrsvc::Settings;
using zrsvc::Block;
using zrsvc::Client;

// Without settings the account is an empty text, so callers need no check of their own.
std::string Account() {
    ZRSettings* s = Settings();
    return s != nullptr ? s->m_loginSelection.currentAccount : std::string();
}

std::string HolderName(int32_t slot) { return "选人界面/角色" + std::to_string(slot) + "动画"; }
// For "战士男" and "站立" this gives "选人界面/动画/战士男-站立". The same function builds the names for
// registration and for lookup, so both sides stay in step.
std::string ClipName(const std::string& jobSex, const char* pose) {
    return "选人界面/动画/" + jobSex + "-" + pose;
}

// An OK (10) or OK-and-Cancel (11) box; the confirm action runs on OK.
void ShowBox(const std::string& text, int32_t type, std::function<void()> onOk = nullptr) {
    UIMessageBoxWnd* box = ZRDialog::ShowMessageBox(text, type);
    // Set only when an action was passed, so a plain notice keeps whatever callback the box came
    // with.
    if (box != nullptr && onOk) box->m_okCallback = std::move(onOk);
}

// Sends straight on the socket with the object id 0, beside the SendDataSafe way that SendSafe
// takes. The body may be null for a message without content, as with 501010. Without a client or a
// socket nothing is sent and the caller is not told.
void SendOnSocket(int32_t id, const CMsgBody* body) {
    ZRClient* client = Client();
    if (client == nullptr || client->m_pClientSocket == nullptr) return;
    const uint64_t objectId = 0;
    client->m_pClientSocket->SendMessage(id, &objectId, body);
}

void SendSafe(CBaseMessage& msg) {
    if (ZRClient* client = Client()) client->SendDataSafe(&msg);
}

// The module name of the object that raised an event.
std::string SenderModule(fairygui::EventContext* context) {
    // The empty text matches none of the module names, so the slot, job and sex handlers ignore a
    // click without a usable sender.
    if (context == nullptr) return {};
    auto* sender = dynamic_cast<fairygui::GObject*>(context->getSender());
    return sender != nullptr ? sender->getFunctionName() : std::string();
}

// Accepts null, so the result of a cast or of FindClip can be passed in unchecked; PlayClip does
// the same.
void StopAndHide(fairygui::GMovieClip* clip) {
    if (clip == nullptr) return;
    if (clip->isPlaying()) clip->setPlaying(false);
    if (clip->isVisible()) clip->setVisible(false);
}

void PlayClip(fairygui::GMovieClip* clip, int times, std::function<void()> done = nullptr) {
    if (clip == nullptr) return;
    // In fairygui an end of -1 stands for the last frame, and 0 times means repeating without end.
    // The standing poses therefore pass 0 and the one-shot clips 1. The done callback belongs to a
    // counted run; an endless one does not reach it.
    clip->setPlaySettings(0, -1, times, -1, std::move(done));
    clip->setPlaying(true);
    clip->setVisible(true);
}

void SetEnabled(const char* module, bool enabled) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjEnabled(module, enabled);
}

void SetVisible(const char* module, bool visible) {
    if (ZRBlock* block = Block()) block->SetBlockAllObjVisible(module, visible);
}

// The game-table loader of the run; the hub above the scenes provides it.
ZRGameEntryHost* EntryHost() { return ZRGameEntryHost::Installed(); }

}  // namespace

// Wants the name, the job and the sex together; a slot reacts to a click only then.
bool tagSelectRoleInfo::HasRole() const {
    return !name.empty() && job != ZRScene_SelectPlayer::kNotSet && sex != ZRScene_SelectPlayer::kNotSet;
}

// Weaker than HasRole: besides the name, either the job or the sex is enough. Start and delete ask
// this one.
bool tagSelectRoleInfo::IsUsable() const {
    return !name.empty() && (job != ZRScene_SelectPlayer::kNotSet || sex != ZRScene_SelectPlayer::kNotSet);
}

ZRScene_SelectPlayer* ZRScene_SelectPlayer::create() {
    return createScene(new (std::nothrow) ZRScene_SelectPlayer(), "选择角色-电脑端", "LoginUI/");
}

ZRScene_SelectPlayer::ZRScene_SelectPlayer() : ZRSceneObject(kTypeSelectPlayer) {}

ZRScene_SelectPlayer::~ZRScene_SelectPlayer() {
    // The connection outlives the scene; it must not report to a scene that is gone.
    ZRClient* client = Client();
    // Only the scene's own registration is removed; a receiver that another object has set since
    // then must stay.
    if (client != nullptr && client->GetReceiver() == static_cast<IClientSocketProxy*>(this))
        client->SetReceiver(nullptr);
}

// ---------------------------------------------------------------------------
// registrations

void ZRScene_SelectPlayer::onBlockRegister() {
    ZRBlock* block = Block();
    if (block == nullptr) return;
    // Wraps a member function as a click callback, so the table below can name plain methods that
    // share one signature.
    auto bind = [this, block](const char* module, void (ZRScene_SelectPlayer::*handler)(fairygui::EventContext*)) {
        block->RegisterCxxClick(module, [this, handler](fairygui::EventContext* c) { (this->*handler)(c); }, this);
    };
    block->RegisterCxxClick(kMainPanel, this);
    block->RegisterCxxClick(kCreatePanel, this);
    // No handler here: PrepareScreen attaches OnStartClick to this button itself.
    block->RegisterCxxClick(kStartButton, this);
    bind(kSelectRole[0], &ZRScene_SelectPlayer::OnSelectRoleClick);
    bind(kSelectRole[1], &ZRScene_SelectPlayer::OnSelectRoleClick);
    bind(kCreateRole, &ZRScene_SelectPlayer::OnCreateRoleClick);
    bind(kDeleteRole, &ZRScene_SelectPlayer::OnDeleteRoleClick);
    bind(kRestoreRole, &ZRScene_SelectPlayer::OnRestoreRoleClick);
    bind(kQuit, &ZRScene_SelectPlayer::OnQuitClick);
    bind(kRandomName, &ZRScene_SelectPlayer::OnRandomNameClick);
    bind(kJobButtons[0], &ZRScene_SelectPlayer::OnJobClick);
    bind(kJobButtons[1], &ZRScene_SelectPlayer::OnJobClick);
    bind(kJobButtons[2], &ZRScene_SelectPlayer::OnJobClick);
    bind(kSexButtons[0], &ZRScene_SelectPlayer::OnSexClick);
    bind(kSexButtons[1], &ZRScene_SelectPlayer::OnSexClick);
    bind(kSubmit, &ZRScene_SelectPlayer::OnCreateSubmitClick);
    bind(kCreateClose, &ZRScene_SelectPlayer::OnCreateCloseClick);
    block->RegisterCxxClick(kNameInput, this);
    block->RegisterCxxClick(kRestoreList, this);
    bind(kRestoreConfirm, &ZRScene_SelectPlayer::OnRestoreConfirmClick);
    block->RegisterCxxClick(kEntranceAnim, this);
    block->RegisterCxxClick(kRestorePanel, this);
    block->RegisterCxxClick(HolderName(0), this);
    block->RegisterCxxClick(HolderName(1), this);
    // Six job-and-sex labels times three poses give 18 clip names. The poses are the ones the
    // animation methods ask for: "启用" for the still frame and the entrance, "站立" for the standing
    // loop, "禁用" for the role that loses the selection.
    for (const char* jobSex : {"道士男", "道士女", "法师男", "法师女", "战士男", "战士女"})
        for (const char* pose : {"禁用", "启用", "站立"}) block->RegisterCxxClick(ClipName(jobSex, pose), this);
    block->RegisterCxxClick(kEntranceEffect, this);
}

// ---------------------------------------------------------------------------
// life cycle

void ZRScene_SelectPlayer::onEnter() {
    ZRSceneObject::onEnter();
    PrepareScreen();
}

void ZRScene_SelectPlayer::PrepareScreen() {
    if (ZRCloudTcp* first = ZRSceneIO::Get().resource) first->SetFailureNotice(true);
    ZRGameEntryHost::RedoIncompleteLoad();
    SetVisible(kRestorePanel, false);
    // The holders of both slots are made visible here; roles are shown and hidden through the
    // clips inside them, and HideRoleAnimations below clears those.
    SetVisible(HolderName(0).c_str(), true);
    SetVisible(HolderName(1).c_str(), true);

    fairygui::GButton* start = nullptr;
    if (ZRBlock::GetChild(GetMainComponent(), start, kStartButton, true)) {
        start->addEventListener(
            fairygui::UIEventType::Click, [this](fairygui::EventContext* c) { OnStartClick(c); },
            fairygui::EventTag(this));
        if (!fairygui::FindLiveComponent(start)) {
            cocos2d::log("%s", "GUI-GComponet: 野指针！");
        } else if (fairygui::Transition* t0 = start->getTransition("t0")) {
            // The button stays disabled while the opening transition runs, and
            // OnStartTransitionEnd enables it again. If there is no "t0", this step is skipped, so
            // the button is not left waiting for an end that never comes.
            start->setEnabled(false);
            t0->play([this] { OnStartTransitionEnd(); });
        }
    }
    fairygui::GObject* panel = nullptr;
    if (ZRBlock::GetChild(GetMainComponent(), panel, kCreatePanel, true)) {
        if (panel->isVisible()) panel->setVisible(false);
        // The resting place of the creation panel. OnCreateRoleClick computes each opening
        // position from this value and not from the panel's current x, or the shifts of repeated
        // openings would add up.
        m_fCreatePanelX = panel->getX();
    }
    HideRoleAnimations(-1);
    // No role is chosen yet; SendSelectPlayer writes the name again.
    if (ZRSettings* s = Settings()) s->m_loginSelection.roleName.clear();
}

void ZRScene_SelectPlayer::RegisterReplyHandlers() {
    using Handler = void (ZRScene_SelectPlayer::*)(CBaseMessage&, tagMsgStatus&);
    // The table is shared by all objects of the class, so it holds member pointers only, and each
    // object binds its own this when it registers. A null handler marks a reply that is accepted
    // without effect.
    static const struct {
        int32_t id;
        Handler handler;
    } kReplies[] = {
        {601001, &ZRScene_SelectPlayer::onMsgAllowJob},
        {601002, &ZRScene_SelectPlayer::onMsgQueryPlayer},
        {601003, &ZRScene_SelectPlayer::onMsgQueryPlayerFail},
        {601004, &ZRScene_SelectPlayer::onMsgNewPlayerSuccess},
        {601005, &ZRScene_SelectPlayer::onMsgNewPlayerFail},
        {601006, &ZRScene_SelectPlayer::onMsgDelPlayerSuccess},
        {601007, &ZRScene_SelectPlayer::onMsgDelPlayerFail},
        {601008, &ZRScene_SelectPlayer::onMsgStartPlay},
        {601009, &ZRScene_SelectPlayer::onMsgStartFail},
        {601010, &ZRScene_SelectPlayer::onMsgQueryDelPlayer},
        {601011, &ZRScene_SelectPlayer::onMsgGetBackDelPlayer},
        {601012, &ZRScene_SelectPlayer::onMsgVersionFail},
        {601013, &ZRScene_SelectPlayer::onMsgOutOfConnection},
        {601014, nullptr},
        {601015, nullptr},
        {601016, nullptr},
        {601017, &ZRScene_SelectPlayer::onMsgCancelRoleTrade},
        {601019, &ZRScene_SelectPlayer::onMsgSessionId},
    };
    for (const auto& r : kReplies) {
        if (r.handler == nullptr) {
            // The wait-queue notices: received and ignored.
            RegisterHandler(r.id, [](CBaseMessage&, tagMsgStatus&) {});
            continue;
        }
        // Taken out of the table entry, so the lambda keeps the pointer by value and does not
        // refer to the loop variable.
        const Handler h = r.handler;
        RegisterHandler(r.id, [this, h](CBaseMessage& m, tagMsgStatus& s) { (this->*h)(m, s); });
    }
}

void ZRScene_SelectPlayer::onEnterTransitionDidFinish() {
    ZRSceneObject::onEnterTransitionDidFinish();
    // The handlers are in place and the queue is empty before the scene connects or becomes the
    // receiver. Otherwise a reply could arrive with no handler for it, or a message from before
    // the scene could pass for an answer to its query.
    RegisterReplyHandlers();
    ClearQueue();
    ZRClient* client = Client();
    // Two ways in. If the connection has still to be made, the method ends after Connect and the
    // role query follows from OnConnected. If it is already open, the scene takes over as its
    // receiver and asks at once.
    if (NeedConnect()) {
        ZRSettings* s = Settings();
        const std::string host = s != nullptr ? s->m_strGameGatewayHost : std::string();
        const uint16_t port = s != nullptr ? s->m_nGameGatewayPort : 0;
        cocos2d::log("%s(%d): ZR>>NETWORK>> 尝试连接游戏服务器 %s:%d", kSelectLogSource, __LINE__, host.c_str(), int(port));
        const bool ok = client != nullptr && client->Connect(this, host.c_str(), port);
        if (ok) {
            cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化游戏服务器连接成功！", kSelectLogSource, __LINE__);
        } else {
            cocos2d::log("%s(%d): ZR>>NETWORK>> 初始化游戏服务器连接失败！", kSelectLogSource, __LINE__);
            ShowBox("连接服务器失败！", UIMessageBoxWnd::kTypeOk);
        }
        return;
    }
    if (client != nullptr) client->SetReceiver(this);
    QueryPlayers();
}

void ZRScene_SelectPlayer::onExit() {
    // The receiver is given up here and not only in the destructor, because a scene object can
    // live on after it has left the stage, for as long as something retains it.
    if (ZRClient* client = Client()) {
        if (client->GetReceiver() == static_cast<IClientSocketProxy*>(this)) client->SetReceiver(nullptr);
    }
    HideRoleAnimations(-1);
    // The game-table loader is not stopped here: the ways back to the login
    // stop it themselves, and into the game it goes on, as nothing would start
    // it again there (the gateway connection is already finished).
    ZRSceneObject::onExit();
}

// True only when the parameter is a JSON object whose "need_connect" is a string that matches
// "true". A JSON boolean true is not a string and gives false. The parse is told not to throw, so
// malformed text comes back as a discarded value and also means no connecting.
bool ZRScene_SelectPlayer::NeedConnect() const {
    const std::string& param = GetParam();
    if (param.empty()) return false;
    const nlohmann::json doc = nlohmann::json::parse(param, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto it = doc.find("need_connect");
    if (it == doc.end() || !it->is_string()) return false;
    const std::string value = it->get<std::string>();
    return StringEquals(value.c_str(), "true", 0, true);
}

void ZRScene_SelectPlayer::OnConnected() {
    // The queue (and the held message) is emptied before the requests go out,
    // so the gateway's first answers cannot be dropped with what an earlier
    // connection left behind.
    ZRMsgDispatcher::OnConnected();
    // A connection this scene made itself is told the account first, and the role query follows
    // it.
    if (NeedConnect()) SendConnect();
    QueryPlayers();
}

void ZRScene_SelectPlayer::OnDisconnected(uint8_t reason) {
    (void)reason;
    // The same notice for each reason. OK takes the way of the quit button, so the loader is
    // stopped there too.
    ShowBox("网络连接断开，请重新登陆！", UIMessageBoxWnd::kTypeOk, [this] { OnQuitClick(nullptr); });
}

void ZRScene_SelectPlayer::SendConnect() {
    CMSG_CLIENT_CONNECT body;
    // Texts travel as GBK while the client keeps UTF-8, so accounts and role names are converted
    // in each request that carries them, and names are converted back when a reply is read.
    body.m_strAccount = Utf8ToGbk(Account());
    body.m_byFlag = 0;
    SendOnSocket(501001, &body);
}

// The one refresh of the role list. After a creation, a deletion, a restore or a cancelled sale
// the scene asks again instead of changing m_Roles itself, so the slots show what the gateway
// holds.
void ZRScene_SelectPlayer::QueryPlayers() {
    ZRSettings* s = Settings();
    CBaseMessage msg(501003);
    msg.WriteString(Utf8ToGbk(Account()));
    msg.WriteInt32(s != nullptr ? s->m_nLoginSession : 0);
    SendSafe(msg);
}

void ZRScene_SelectPlayer::onUpdate(float dt) {
    ZRSceneObject::onUpdate(dt);
    // One time value serves the whole frame. The order is the resource connection, a finished
    // loader's tables, the gateway connection with a possible new loader, and last the scene's own
    // queued messages, whose handlers may already lead out of the scene.
    const uint32_t now = ZRSceneTimeMs();
    const ZRSceneIO& io = ZRSceneIO::Get();
    if (io.resource != nullptr) io.resource->ProcessMessages(static_cast<int32_t>(now));
    // A loader that has ended: its tables go in place now, before a new one
    // starts. The frame reads the loader's state only here.
    const bool loaderRunning = ZRGameEntryHost::SettleLoader();
    if (io.gateway != nullptr) {
        io.gateway->ProcessMessages(static_cast<int32_t>(now));
        ZRGameEntryHost* host = EntryHost();
        // One loader at a time: a second one would read into the tables the
        // first one keeps for the main thread.
        if (host != nullptr && !loaderRunning &&
            io.gateway->GetState() != ZRCloudTcp::kStateFinished && io.gateway->IsIdle()) {
            // The finished state makes this branch run once for a completed gateway transfer: in
            // the next frame the state check above fails. The abort flag is cleared before the
            // thread starts, so a stop asked of an earlier loader does not carry over to this one.
            io.gateway->SetState(ZRCloudTcp::kStateFinished);
            host->LoaderAbort().store(false);
            StartGameTableLoader(*host);
        }
    }
    ProcessMessages(static_cast<int32_t>(now));
}

bool ZRScene_SelectPlayer::StartGameTableLoader(ZRGameEntryHost& host, const std::function<void(void (*)())>& start) {
    // Running before the thread exists: a shutdown that comes first still waits for it.
    host.LoaderState().store(ZRGameEntryHost::kLoaderRunning, std::memory_order_release);
    // The old error goes before the new run, so that a text found later belongs to this loader.
    ZRGameEntryHost::ForgetLoaderError();
    host.PrepareGameTableLoad();
    try {
        // A caller may pass its own way to run the thread function. Otherwise the thread is
        // detached: nothing joins it, and whoever has to wait for it watches the loader state
        // instead.
        if (start) start(&ZRScene_SelectPlayer::LoadGameTablesThread);
        else std::thread(&ZRScene_SelectPlayer::LoadGameTablesThread).detach();
        return true;
    } catch (const std::system_error& e) {
        ZRLOG("SCENE", "加载线程启动失败: %s", e.what());
    }
    // The text is written before the state. The release store then makes it visible to a thread
    // that reads the done state with acquire order, and a failed start ends like a finished load
    // with an error, not as a loader that runs for ever.
    host.LoaderError() = kLoaderStartFailed;
    host.LoaderState().store(ZRGameEntryHost::kLoaderDone, std::memory_order_release);
    return false;
}

void ZRScene_SelectPlayer::LoadGameTablesThread() {
    // The thread takes all it needs from the host and never touches the scene object.
    ZRGameEntryHost* host = EntryHost();
    if (host == nullptr) return;
    // The loader goes on into the game scene, after this scene is gone: the
    // tables' file notices reach a scene through the main thread only.
    PostedFileLoadNotices posted;
    host->LoaderState().store(ZRGameEntryHost::kLoaderRunning, std::memory_order_release);
    // The result goes into a local first. The shared text is written only when the load is over,
    // just before the done state, and OnStartClick keeps away from it while the loader runs.
    std::string error = host->LoadGameTables();
    host->LoaderError() = std::move(error);
    // The last touch of the hub: after this a waiting shutdown may go on.
    host->LoaderState().store(ZRGameEntryHost::kLoaderDone, std::memory_order_release);
}

void ZRScene_SelectPlayer::onKeyUp(fairygui::EventContext* context) {
    // While a modal box is open the keys belong to it: the Enter that answers a box must not also
    // start the game, nor Escape open a second question.
    if (g_nModalBoxCount > 0 || context == nullptr || context->getInput() == nullptr) return;
    const int key = context->getInput()->getKeyCode();
    if (key == kKeyEscape) {
        ShowBox("确定要返回登录吗？", UIMessageBoxWnd::kTypeOkCancel, [this] { ReturnToLoginScene(); });
    } else if (key == kKeyEnter) {
        fairygui::GButton* start = nullptr;
        // Enter stands for a click on the start button, so it has to respect the button's lock:
        // fairygui's setEnabled(false) also makes an object untouchable, as during the opening
        // transition. If the button is not found, the start goes ahead.
        if (!ZRBlock::GetChild(GetMainComponent(), start, kStartButton, true) || start->isTouchable())
            OnStartClick(nullptr);
    }
}

void ZRScene_SelectPlayer::OnQuitClick(fairygui::EventContext* context) {
    (void)context;
    // Comes before both ways out, so the table loader has been stopped and waited for when the
    // application closes or the next scene opens.
    if (ZRGameEntryHost* host = EntryHost()) ZRGameEntryHost::AbortAndWait(*host, kLoaderPollMs);
    const ZRSceneIO& io = ZRSceneIO::Get();
    const int32_t code = io.platformCode != nullptr ? *io.platformCode : 0;
    const int32_t flag = io.platformFlag != nullptr ? *io.platformFlag : 0;
    // Code 3 with flag 0 closes the application instead of going back; the values count as 0 when
    // their pointers are not set. For other pairs 501010 is sent before the scene changes.
    if (code == 3 && flag == 0) {
        if (g_pEngine != nullptr) g_pEngine->exitApp(false);
        return;
    }
    SendOnSocket(501010, nullptr);
    ReturnToLoginScene();
}

void ZRScene_SelectPlayer::ReturnToLoginScene() {
    // Every way back (quit button, Escape's OK) stops the loader first: a
    // loader left running would read on beside the login's new downloads.
    if (ZRGameEntryHost* host = EntryHost()) ZRGameEntryHost::AbortAndWait(*host, kLoaderPollMs);
    const ZRSceneIO& io = ZRSceneIO::Get();
    const int32_t code = io.platformCode != nullptr ? *io.platformCode : 0;
    const int32_t flag = io.platformFlag != nullptr ? *io.platformFlag : 0;
    ZRSceneObject* next = nullptr;
    // Code and flag both non-zero lead to the server choice, all else to the login. So code 3 with
    // flag 1 opens the server choice. Code 3 with flag 0 quits in OnQuitClick, but Escape calls
    // this method directly and then gets the login scene.
    if (code != 0 && flag != 0) next = ZRScene_SelectEdition::create();
    else next = ZRScene_Login::create();
    if (next != nullptr) cocos2d::Director::getInstance()->replaceScene(next);
}

// ---------------------------------------------------------------------------
// replies

void ZRScene_SelectPlayer::onMsgQueryPlayerFail(CBaseMessage& msg, tagMsgStatus&) {
    ShowBox(QueryPlayerFailText(msg.ReadInt32()), UIMessageBoxWnd::kTypeOk);
}

// A refused start is treated like pressing the quit button.
void ZRScene_SelectPlayer::onMsgStartFail(CBaseMessage&, tagMsgStatus&) { OnQuitClick(nullptr); }

void ZRScene_SelectPlayer::onMsgVersionFail(CBaseMessage&, tagMsgStatus&) {
    ShowBox("游戏程序版本不正确，请下载最新版本游戏程序！", UIMessageBoxWnd::kTypeOk);
}

void ZRScene_SelectPlayer::onMsgOutOfConnection(CBaseMessage&, tagMsgStatus&) {
    // The action captures nothing and looks the client up when it runs, so it does not depend on
    // the scene still being there when the player presses OK.
    ShowBox("服务器连接被强行中断。连接时间可能超过限制", UIMessageBoxWnd::kTypeOk, [] {
        ZRClient* client = Client();
        if (client != nullptr && client->m_pClientSocket != nullptr) {
            SendOnSocket(501010, nullptr);
            // Closing drops what is still queued: give the soft close a moment
            // to leave first, or the gateway never hears it.
            for (int i = 0; i < 100 && client->m_pClientSocket->GetQueuedFrameCount() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // By now the wait has ended, either because the queue is empty or after 100 rounds of
            // 2 ms, about 200 ms in all.
            client->m_pClientSocket->Close(true);
        }
        if (g_pEngine != nullptr) g_pEngine->exitApp(false);
    });
}

void ZRScene_SelectPlayer::onMsgSessionId(CBaseMessage& msg, tagMsgStatus&) {
    // Read even when there are no settings to keep it: the fields are read one after the other,
    // and skipping this one would make the time below start at the wrong byte.
    const int32_t session = msg.ReadInt32();
    if (ZRSettings* s = Settings()) s->m_loginSelection.gameSession = session;
    // Taken while the message is being handled, so that it and the server time stored below mark
    // nearly the same moment.
    ServerClockBase::s_nLocalTick.store(GetTickCountMs());
    const uint64_t serverTime = msg.ReadUInt64();
    // Unsigned and defined below the lead too: a time under 48 gives 0.
    ServerClockBase::s_nServerTime.store(serverTime >= uint64_t(kServerClockLead) ? serverTime - kServerClockLead
                                                                                  : 0);
}

void ZRScene_SelectPlayer::onMsgCancelRoleTrade(CBaseMessage&, tagMsgStatus&) {
    QueryPlayers();
    ShowBox("下架成功", UIMessageBoxWnd::kTypeOk);
}

// ---------------------------------------------------------------------------
// role list

void ZRScene_SelectPlayer::TriggerSlot(int32_t slot, const std::string& name, const std::string& level,
                                       const std::string& job) {
    ZRBlock* block = Block();
    ValueSystem* vs = ValueSystem::GetInstance();
    const std::string n = std::to_string(slot);
    // All three values first: each module may read any of them.
    if (vs != nullptr) {
        vs->SetString("TEMP-名字", name, 0);
        vs->SetString("TEMP-等级", level, 0);
        vs->SetString("TEMP-职业", job, 0);
    }
    // Both slots use the same three TEMP values, so the modules of one slot are triggered before a
    // call for the other slot overwrites them. Empty texts clear the slot.
    if (block != nullptr) {
        block->TriggerUpdateCxx("选人界面/角色" + n + "名字");
        block->TriggerUpdateCxx("选人界面/角色" + n + "等级");
        block->TriggerUpdateCxx("选人界面/角色" + n + "职业");
    }
}

void ZRScene_SelectPlayer::onMsgQueryPlayer(CBaseMessage& msg, tagMsgStatus&) {
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.PlayLocalSound(kMusic, true);
    LoadRoleList(msg);
    // A pending start comes from OnStartClick with an empty list: it submitted a new role, and
    // this list should now hold it in slot 0, so the start goes on without a second click. The
    // flag is cleared only after that call. While it is set, a list that is still empty cannot
    // submit the creation again; it ends in the notice about an invalid role.
    if (m_bStartPending) {
        m_nSelected = 0;
        OnStartClick(nullptr);
        m_bStartPending = false;
    }
}

void ZRScene_SelectPlayer::LoadRoleList(CBaseMessage& msg) {
    m_nRoleCount = 0;
    const int32_t count = msg.ReadInt32();
    m_nSelected = -1;
    // There are two slots, so a count of 5 reads two entries and leaves the rest of the message
    // unread. A zero or negative count reads none, and both slots stay cleared.
    const int32_t n = count > 2 ? 2 : count;
    for (int32_t slot = 0; slot < 2; ++slot) {
        tagSelectRoleInfo& r = m_Roles[slot];
        // The freeze mark survives the reset of the slot; if the reply has an entry for the slot,
        // the new mark replaces it below.
        const uint8_t frozen = r.frozen;
        r = tagSelectRoleInfo();
        r.frozen = frozen;
        TriggerSlot(slot, {}, {}, {});
    }
    for (int32_t i = 0; i < n; ++i) {
        tagSelectRoleInfo& r = m_Roles[i];
        // The reads follow the order of the fields in the message and cannot be rearranged, even
        // for values that are only stored.
        const uint8_t isDefault = msg.ReadUInt8();
        std::string name;
        msg.ReadString(name);
        r.name = GbkToUtf8(std::move(name));
        r.job = msg.ReadInt32();
        r.listByte = msg.ReadUInt8();
        r.level = msg.ReadUInt16();
        r.sex = msg.ReadInt32();
        r.frozen = msg.ReadUInt8();
        r.roleId = msg.ReadUInt64();
        // Frozen roles are never selected. Among the others the last one marked as default wins,
        // and without a mark the first one stays. With slot 0 frozen and slot 1 free the result is
        // 1; with both frozen it stays -1.
        if (r.frozen == 0 && (isDefault != 0 || m_nSelected == -1)) m_nSelected = i;
        TriggerSlot(i, r.name, IntToString(r.level), GetJobName(r.job));
        ++m_nRoleCount;
    }
    ShowRoleAnimations();
}

void ZRScene_SelectPlayer::OnSelectRoleClick(fairygui::EventContext* context) {
    const std::string module = SenderModule(context);
    const int32_t slot = module == kSelectRole[0] ? 0 : module == kSelectRole[1] ? 1 : -1;
    if (slot == -1 || slot == m_nSelected) return;
    // Cleared before the slot is looked at, so a click on an empty or frozen slot leaves nothing
    // selected, and the start button then asks for a role. A click on the slot already selected
    // has returned above.
    m_nSelected = -1;
    const tagSelectRoleInfo& r = m_Roles[slot];
    if (!r.HasRole()) return;
    if (r.frozen == 0) {
        m_nSelected = slot;
        PlaySelectAnimation();
        return;
    }
    // Copied for the box: r refers to a slot that a new role list may rewrite while the question
    // is open.
    const uint64_t id = r.roleId;
    ShowBox("角色冻结中，是否取消寄售？", UIMessageBoxWnd::kTypeOkCancel, [id] {
        CBaseMessage out(501011);
        out.WriteUInt64(id);
        SendSafe(out);
    });
}

// ---------------------------------------------------------------------------
// creating, deleting, restoring

void ZRScene_SelectPlayer::onMsgAllowJob(CBaseMessage& msg, tagMsgStatus&) {
    // C++ evaluates a braced list from left to right, so the three reads take the bytes in job
    // order; as function arguments their order would not be fixed.
    const uint8_t allowed[3] = {msg.ReadUInt8(), msg.ReadUInt8(), msg.ReadUInt8()};
    int32_t job = kNotSet;
    for (int32_t i = 0; i < 3 && job == kNotSet; ++i)
        if (allowed[i] == 1) job = i;
    // The preselected job is the first whose byte is exactly 1, while a button shows for each
    // non-zero byte. The bytes 0, 2, 1 show jobs 1 and 2 and preselect job 2. If no byte is 1 the
    // job stays unset, and a submit is refused until one is clicked.
    m_nDefaultJob = job;
    m_nNewJob = job;
    m_nNewSex = 0;
    for (int32_t i = 0; i < 3; ++i) SetVisible(kJobButtons[i], allowed[i] != 0);
}

void ZRScene_SelectPlayer::OnCreateRoleClick(fairygui::EventContext* context) {
    (void)context;
    if (m_nRoleCount >= 2) {
        ShowBox("最多只能创建2个角色！", UIMessageBoxWnd::kTypeOk);
        return;
    }
    fairygui::GObject* panel = nullptr;
    if (ZRBlock::GetChild(GetMainComponent(), panel, kCreatePanel, true)) {
        // The layout keeps the shift in the panel's custom data. The new role is previewed in the
        // next free slot, so the panel goes the other way for each: with a resting x of 400 and a
        // shift of 100 it opens at 500 for the first role and at 300 for the second.
        const int offset = panel->getCustomData().asInt();
        const float x = m_nRoleCount == 0 ? m_fCreatePanelX + offset : m_fCreatePanelX - offset;
        panel->setPosition(x, panel->getY());
        panel->setVisible(true);
    }
    ZRBlock* block = Block();
    m_nNewJob = m_nDefaultJob;
    // The range check keeps an unset default job from indexing past the three buttons.
    if (block != nullptr && m_nNewJob >= 0 && m_nNewJob <= 2) block->SetBlockAllBtnSelected(kJobButtons[m_nNewJob], true);
    m_nNewSex = 0;
    if (block != nullptr) block->SetBlockAllBtnSelected(kSexButtons[0], true);
    // These stay locked until OnCreateCloseClick, which a successful creation also calls.
    for (const char* module : kPanelLocked) SetEnabled(module, false);
    // Only after the sex was reset above, since the host picks the name by it.
    OnRandomNameClick(nullptr);
    PreviewNewRole(m_nNewJob, m_nNewSex);
}

void ZRScene_SelectPlayer::OnRandomNameClick(fairygui::EventContext* context) {
    (void)context;
    ZRGameEntryHost* host = EntryHost();
    const std::string name = host != nullptr ? host->RandomRoleName(m_nNewSex) : std::string();
    // Without a host the name is empty and clears the input.
    if (ZRBlock* block = Block()) block->SetBlockAllObjValue(kNameInput, name);
}

void ZRScene_SelectPlayer::OnJobClick(fairygui::EventContext* context) {
    const std::string module = SenderModule(context);
    int32_t job = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (module == kJobButtons[i]) job = i;
    if (job < 0) return;
    m_nNewJob = job;
    PreviewNewRole(job, m_nNewSex);
}

void ZRScene_SelectPlayer::OnSexClick(fairygui::EventContext* context) {
    const std::string module = SenderModule(context);
    const int32_t sex = module == kSexButtons[0] ? 0 : module == kSexButtons[1] ? 1 : -1;
    if (sex < 0) return;
    // Only the preview follows the change; the name in the input stays as it is.
    m_nNewSex = sex;
    PreviewNewRole(m_nNewJob, sex);
}

void ZRScene_SelectPlayer::OnCreateCloseClick(fairygui::EventContext* context) {
    (void)context;
    SetVisible(kCreatePanel, false);
    for (const char* module : kPanelLocked) SetEnabled(module, true);
    // The preview stood in the first free slot, whose index equals the role count, so only that
    // holder is cleared and an existing role stays on screen. The test matters: HideRoleAnimations
    // takes a 2 as a call for both holders.
    if (m_nRoleCount == 0 || m_nRoleCount == 1) HideRoleAnimations(m_nRoleCount);
}

void ZRScene_SelectPlayer::OnCreateSubmitClick(fairygui::EventContext* context) {
    (void)context;
    ZRBlock* block = Block();
    m_strNewRoleName = block != nullptr ? block->GetBlockFirstObjText(kNameInput) : std::string();
    if (m_strNewRoleName.empty() || m_nNewJob == kNotSet || m_nNewSex == kNotSet) {
        ShowBox("请设置正确的新角色信息", UIMessageBoxWnd::kTypeOk);
        return;
    }
    // The length is measured in GBK bytes, the form that is sent. A two-character Chinese name
    // such as 法师 has 6 bytes in UTF-8 but counts as 4 here.
    const size_t gbkLength = Utf8ToGbk(m_strNewRoleName).size();
    // Without an engine or its filter the name counts as allowed.
    bool allowed = true;
    if (g_pEngine != nullptr && g_pEngine->getMisc() != nullptr)
        allowed = g_pEngine->getMisc()->GetFilter().IsAllowed(m_strNewRoleName.c_str());
    ZRSettings* s = Settings();
    const bool limitName = s != nullptr && s->m_setupJson.login.limit_name;
    const std::string refusal = CheckNewRoleName(m_strNewRoleName, gbkLength, allowed, limitName);
    // An empty refusal means the name passed; otherwise the text itself is shown. Nothing on the
    // panel changes when the request goes out: it closes with the success reply, and after a
    // failure the player can correct the name.
    if (!refusal.empty()) {
        ShowBox(refusal, UIMessageBoxWnd::kTypeOk);
        return;
    }
    SendNewPlayer(Account(), m_strNewRoleName, kNewPlayerConstant, m_nNewJob, m_nNewSex);
}

void ZRScene_SelectPlayer::SendNewPlayer(const std::string& account, const std::string& name, int32_t constant,
                                         int32_t job, int32_t sex) {
    CBaseMessage msg(501004);
    msg.WriteString(Utf8ToGbk(account));
    msg.WriteString(Utf8ToGbk(name));
    msg.WriteInt32(constant);
    msg.WriteInt32(job);
    msg.WriteInt32(sex);
    SendSafe(msg);
}

void ZRScene_SelectPlayer::onMsgNewPlayerSuccess(CBaseMessage&, tagMsgStatus&) {
    // Closing comes first, while the count is still the one from before the creation, so it clears
    // the slot that held the preview. The query then brings the new role in.
    OnCreateCloseClick(nullptr);
    QueryPlayers();
}

void ZRScene_SelectPlayer::onMsgNewPlayerFail(CBaseMessage& msg, tagMsgStatus&) {
    const std::string text = NewPlayerFailText(msg.ReadInt32());
    if (!text.empty()) ShowBox(text, UIMessageBoxWnd::kTypeOk);
}

void ZRScene_SelectPlayer::OnDeleteRoleClick(fairygui::EventContext* context) {
    (void)context;
    // Also keeps the index into m_Roles valid below.
    if (m_nSelected != 0 && m_nSelected != 1) {
        ShowBox("请选择一个角色", UIMessageBoxWnd::kTypeOk);
        return;
    }
    const tagSelectRoleInfo& r = m_Roles[m_nSelected];
    if (!r.IsUsable()) {
        ShowBox("选中角色无效", UIMessageBoxWnd::kTypeOk);
        return;
    }
    // The question and the request share this copy, so OK deletes the role that was named, even if
    // a new list has filled the slot with another one meanwhile.
    const std::string name = r.name;
    ShowBox(name + " 是否确认删除此游戏角色？", UIMessageBoxWnd::kTypeOkCancel, [name] {
        CBaseMessage msg(501005);
        msg.WriteString(Utf8ToGbk(name));
        SendSafe(msg);
    });
}

void ZRScene_SelectPlayer::onMsgDelPlayerSuccess(CBaseMessage&, tagMsgStatus&) { QueryPlayers(); }

void ZRScene_SelectPlayer::onMsgDelPlayerFail(CBaseMessage&, tagMsgStatus&) {
    ShowBox("删除游戏角色时出现错误！", UIMessageBoxWnd::kTypeOk);
}

void ZRScene_SelectPlayer::OnRestoreRoleClick(fairygui::EventContext* context) {
    (void)context;
    // The restore panel does not open here; onMsgQueryDelPlayer shows it when the deleted roles
    // have arrived.
    CBaseMessage msg(501008);
    SendSafe(msg);
}

void ZRScene_SelectPlayer::onMsgQueryDelPlayer(CBaseMessage& msg, tagMsgStatus&) {
    const int32_t code = msg.ReadInt32();
    if (code == -1) {
        ShowBox("服务器认证失败！", UIMessageBoxWnd::kTypeOk);
        return;
    }
    if (code != 1) {
        ShowBox("没有找到被删除的角色！", UIMessageBoxWnd::kTypeOk);
        return;
    }
    // Rows and entries are cleared together and filled in the same order, because
    // OnRestoreConfirmClick uses the selected row as an index into this vector.
    m_vecDeletedRoles.clear();
    fairygui::GList* list = nullptr;
    if (!ZRBlock::GetChild(GetMainComponent(), list, kRestoreList, true)) list = nullptr;
    if (list != nullptr) list->removeChildrenToPool(0, -1);
    const int32_t count = msg.ReadInt32();
    for (int32_t i = 0; i < count; ++i) {
        // Each entry takes at least 15 bytes (four fields and the skipped byte);
        // a count beyond what is left stops here instead of adding blank rows.
        if (msg.GetLength() - msg.GetReadPos() <= 0) break;
        tagDeletedRoleInfo entry;
        std::string name;
        msg.ReadString(name);
        entry.name = GbkToUtf8(std::move(name));
        entry.job = msg.ReadInt32();
        // Not kept, but it has to be read, or the level and the sex after it would start one byte
        // too early.
        msg.ReadUInt8();
        entry.levelText = IntToString(msg.ReadUInt16());
        entry.sex = msg.ReadInt32();
        m_vecDeletedRoles.push_back(entry);
        // Without the list object the entries are still read and stored; only the rows are left
        // out.
        if (list == nullptr) continue;
        fairygui::GObject* item = list->getFromPool(list->getDefaultItem());
        if (item == nullptr) continue;
        list->addChild(item);
        if (auto* button = dynamic_cast<fairygui::GButton*>(item)) {
            // A name from the gateway is shown as it stands, never as markup.
            fairygui::GTextField* title = button->getTextField();
            if (title != nullptr && title->isUBBEnabled()) title->setUBBEnabled(false);
            button->setTitle(entry.name);
            auto setText = [button](const char* child, const std::string& text) {
                if (auto* field = dynamic_cast<fairygui::GTextField*>(button->getChild(child))) field->setText(text);
            };
            setText("level", entry.levelText);
            setText("sex", SexText(entry.sex));
            setText("job", JobShortName(entry.job));
        }
    }
    fairygui::GObject* panel = nullptr;
    if (ZRBlock::GetChild(GetMainComponent(), panel, kRestorePanel, true) && !panel->isVisible())
        panel->setVisible(true);
}

void ZRScene_SelectPlayer::OnRestoreConfirmClick(fairygui::EventContext* context) {
    (void)context;
    fairygui::GList* list = nullptr;
    if (!ZRBlock::GetChild(GetMainComponent(), list, kRestoreList, true)) return;
    const int i = list->getSelectedIndex();
    // The selected index is -1 when no row is chosen, so the sign is tested before the conversion
    // to an unsigned size. The upper bound covers a row that has no stored entry.
    if (i >= 0 && static_cast<size_t>(i) < m_vecDeletedRoles.size()) {
        CBaseMessage msg(501009);
        msg.WriteString(Utf8ToGbk(m_vecDeletedRoles[static_cast<size_t>(i)].name));
        SendSafe(msg);
        // Hidden as soon as the request is sent; the answer then refreshes the roles or shows why
        // it failed.
        SetVisible(kRestorePanel, false);
        return;
    }
    ShowBox("请选择一个已删除角色", UIMessageBoxWnd::kTypeOk);
}

void ZRScene_SelectPlayer::onMsgGetBackDelPlayer(CBaseMessage& msg, tagMsgStatus&) {
    const int32_t code = msg.ReadInt32();
    if (code == 1) QueryPlayers();
    else if (code == 2) ShowBox("你最多只能为一个帐号设置2个角色！", UIMessageBoxWnd::kTypeOk);
    else ShowBox("角色数据读取失败，请稍候再试！", UIMessageBoxWnd::kTypeOk);
}

// ---------------------------------------------------------------------------
// animations

fairygui::GComponent* ZRScene_SelectPlayer::FindHolder(int32_t slot) {
    fairygui::GLabel* holder = nullptr;
    if (!ZRBlock::GetChild(GetMainComponent(), holder, HolderName(slot), true)) return nullptr;
    // A holder that is no longer among the live components counts as not found.
    if (!fairygui::FindLiveComponent(holder)) {
        cocos2d::log("%s", "GUI-GComponet: 野指针！");
        return nullptr;
    }
    return holder;
}

fairygui::GMovieClip* ZRScene_SelectPlayer::FindClip(fairygui::GComponent* holder, const std::string& module) {
    fairygui::GMovieClip* clip = nullptr;
    // Passes a missing holder on as a missing clip. Together with PlayClip and StopAndHide
    // accepting null, the lookups can be nested without checks between them.
    if (holder == nullptr) return nullptr;
    return ZRBlock::GetChild(holder, clip, module, true) ? clip : nullptr;
}

void ZRScene_SelectPlayer::HideRoleAnimations(int32_t slot) {
    for (int32_t s = 0; s < 2; ++s) {
        // Only 0 and 1 pick a single holder; another value, by custom -1, clears both. The loop
        // below takes each movie clip in the holder, so the entrance effect is stopped along with
        // the poses.
        if ((slot == 0 || slot == 1) && s != slot) continue;
        fairygui::GComponent* holder = FindHolder(s);
        if (holder == nullptr) continue;
        for (fairygui::GObject* child : holder->getChildren())
            StopAndHide(dynamic_cast<fairygui::GMovieClip*>(child));
    }
}

void ZRScene_SelectPlayer::ShowRoleEnabledFrame(int32_t slot) {
    fairygui::GComponent* holder = FindHolder(slot);
    // Anything but 1 reads slot 0, which keeps the index inside the array.
    const tagSelectRoleInfo& r = m_Roles[slot == 1 ? 1 : 0];
    fairygui::GMovieClip* clip = FindClip(holder, ClipName(GetJobGenderLabel(r.job, r.sex), "启用"));
    if (clip == nullptr) return;
    if (clip->isPlaying()) clip->setPlaying(false);
    // The first frame of the "启用" clip, held still, is the pose of a role that is present but not
    // selected.
    clip->setFrame(0);
    clip->setVisible(true);
}

void ZRScene_SelectPlayer::ShowRoleAnimations() {
    HideRoleAnimations(-1);
    if (m_nRoleCount < 1) {
        // An account without roles goes straight to the creation panel.
        OnCreateRoleClick(nullptr);
        return;
    }
    // Roles without a selection means that those loaded are all frozen, so they are shown as still
    // frames.
    if (m_nSelected < 0) {
        ShowRoleEnabledFrame(0);
        if (m_nRoleCount == 2) ShowRoleEnabledFrame(1);
        return;
    }
    const tagSelectRoleInfo& r = m_Roles[m_nSelected];
    PlayClip(FindClip(FindHolder(m_nSelected), ClipName(GetJobGenderLabel(r.job, r.sex), "站立")), 0);
    // The other slot: 1 - 0 gives 1, and 1 - 1 gives 0.
    if (m_nRoleCount == 2) ShowRoleEnabledFrame(1 - m_nSelected);
}

void ZRScene_SelectPlayer::PreviewNewRole(int32_t job, int32_t sex) {
    // The count is also the index of the first free slot: with one role in slot 0 the preview
    // stands in slot 1. With two roles no holder is free and nothing is shown.
    const int32_t c = m_nRoleCount;
    if (c != 0 && c != 1) return;
    HideRoleAnimations(c);
    // The old preview is already hidden, so an incomplete choice leaves the slot empty.
    if (job == kNotSet || sex == kNotSet) return;
    PlayClip(FindClip(FindHolder(c), ClipName(GetJobGenderLabel(job, sex), "站立")), 0);
}

void ZRScene_SelectPlayer::PlaySelectAnimation() {
    if (m_nRoleCount != 2 || (m_nSelected != 0 && m_nSelected != 1)) return;
    HideRoleAnimations(-1);
    if (g_pEngine != nullptr && g_pEngine->getRes() != nullptr) g_pEngine->getRes()->m_sound.PlaySoundById(kSwitchSound);
    // Both slot buttons are locked until FinishSelectAnimation, so a second click cannot start
    // another change while this one is still playing.
    SetEnabled(kSelectRole[0], false);
    SetEnabled(kSelectRole[1], false);
    const int32_t s = m_nSelected;
    const tagSelectRoleInfo& chosen = m_Roles[s];
    fairygui::GComponent* holder = FindHolder(s);
    fairygui::GMovieClip* effect = FindClip(holder, kEntranceEffect);
    PlayClip(effect, 1);
    const std::string jobSex = GetJobGenderLabel(chosen.job, chosen.sex);
    // The chosen role plays "启用" once, and the end of that run brings in the endless "站立" loop
    // through FinishSelectAnimation. The other role plays "禁用" once beside it.
    fairygui::GMovieClip* enabled = FindClip(holder, ClipName(jobSex, "启用"));
    fairygui::GMovieClip* standing = FindClip(holder, ClipName(jobSex, "站立"));
    if (enabled != nullptr)
        PlayClip(enabled, 1, [this, effect, enabled, standing] { FinishSelectAnimation(effect, enabled, standing); });
    const tagSelectRoleInfo& other = m_Roles[1 - s];
    PlayClip(FindClip(FindHolder(1 - s), ClipName(GetJobGenderLabel(other.job, other.sex), "禁用")), 1);
}

void ZRScene_SelectPlayer::FinishSelectAnimation(fairygui::GMovieClip* effect, fairygui::GMovieClip* enabled,
                                                 fairygui::GMovieClip* standing) {
    // The one-shot clips share the holder with the standing pose, so they are hidden before it
    // starts and do not overlap it.
    StopAndHide(effect);
    StopAndHide(enabled);
    PlayClip(standing, 0);
    SetEnabled(kSelectRole[0], true);
    SetEnabled(kSelectRole[1], true);
}

// ---------------------------------------------------------------------------
// entering the game

void ZRScene_SelectPlayer::OnStartTransitionEnd() { SetEnabled(kStartButton, true); }

void ZRScene_SelectPlayer::OnStartClick(fairygui::EventContext* context) {
    (void)context;
    // A press while the tables are loading does nothing, and the loader's error text is not read
    // while the thread may still write it.
    if (ZRGameEntryHost::LoaderRunning()) return;
    if (ZRGameEntryHost* host = EntryHost()) {
        if (!host->LoaderError().empty()) ShowBox(host->LoaderError(), UIMessageBoxWnd::kTypeOk);
        // Shown here: the frame that installs this loader's tables (the game
        // scene's too) does not show it again.
        ZRGameEntryHost::LoaderErrorShown();
    }
    // With an empty list, start means creating the role set up in the panel. The flag makes
    // onMsgQueryPlayer carry on with the start when the next list arrives.
    if (m_nRoleCount == 0 && !m_bStartPending) {
        m_bStartPending = true;
        OnCreateSubmitClick(nullptr);
        return;
    }
    if (m_nSelected != 0 && m_nSelected != 1) {
        ShowBox("请选择一个角色", UIMessageBoxWnd::kTypeOk);
        return;
    }
    const tagSelectRoleInfo& r = m_Roles[m_nSelected];
    if (r.IsUsable()) {
        SendSelectPlayer(r.name, r.roleId);
        return;
    }
    ShowBox("选中角色无效", UIMessageBoxWnd::kTypeOk);
}

void ZRScene_SelectPlayer::SendSelectPlayer(const std::string& name, uint64_t id) {
    CBaseMessage msg(501006);
    msg.WriteString(Utf8ToGbk(Account()));
    msg.WriteString(Utf8ToGbk(name));
    SendSafe(msg);
    ZRSettings* s = Settings();
    // The decimal form of the id serves both as the character id in the settings and as the player
    // file name: the id 42 gives "42". With port 7200 the server file name is "server_7200", and
    // without settings "server_0".
    const std::string idText = std::to_string(id);
    if (s != nullptr) {
        s->m_loginSelection.roleName = name;
        s->m_loginSelection.roleId = id;
        s->m_loginSelection.characterId = idText;
    }
    // Both names come only from the decimal id and the port number.
    const ZRSceneIO& io = ZRSceneIO::Get();
    if (io.playerFileName != nullptr) *io.playerFileName = idText;
    if (io.serverFileName != nullptr)
        *io.serverFileName = "server_" + std::to_string(s != nullptr ? s->m_nGameGatewayPort : 0);
    // Comes last, when the chosen role is in the settings and both file names are set.
    if (ZRGameEntryHost* host = EntryHost()) host->LoadConfigEnterGame();
}

void ZRScene_SelectPlayer::onMsgStartPlay(CBaseMessage&, tagMsgStatus&) {
    setVisible(false);
    CreateHighlightPrograms();
    UIMainModule::s_nReconnectStartMs = 0;
    // The game scene is not opened inside the message handler: a timer calls EnterGameScene after
    // the delay, and until then this scene stays in place, hidden.
    scheduleOnce([this](float dt) { EnterGameScene(dt); }, kEnterGameDelay, "EnterGameScene");
}

void ZRScene_SelectPlayer::EnterGameScene(float dt) {
    (void)dt;
    ZRClient* client = Client();
    if (client != nullptr && client->m_pClientSocket != nullptr && client->m_pClientSocket->GetState() == 1) {
        // The mark is only set here; a host outside the intranet leaves it as it was.
        if (IsIntranetHost(client->m_pClientSocket->GetHost()) && g_pEngine != nullptr) g_pEngine->m_bIntranet = true;
    }
    auto* game = new (std::nothrow) ZRScene_Game();
    if (game == nullptr) return;
    game->SetSceneName(ZRScene_Game::kSceneName);
    if (!game->onInit(ZRScene_Game::kSceneName, ZRScene_Game::kFolder)) {
        // A new object starts with one reference held here, so a failed onInit gives it back with
        // release(). On success autorelease() hands that reference to the pool, and the director
        // retains the scene before the pool lets go.
        game->release();
        return;
    }
    game->autorelease();
    cocos2d::Director::getInstance()->replaceScene(game);
}
