#pragma once
// The role selection (type 5, package "选择角色-电脑端" in "LoginUI/"): it opens
// or takes over the game connection, lists the account's (at most two) roles,
// creates, deletes and restores roles, plays the role animations, loads the game
// tables on a worker thread and hands the open connection to the game scene.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ZRSceneObject.h"
#include "net/ZRMsgDispatcher.h"

class ZRGameEntryHost;
class CBaseMessage;
class ZRClient;
namespace fairygui {
class GComponent;
class GMovieClip;
}  // namespace fairygui

// One role slot; an empty name means no role.
struct tagSelectRoleInfo {
    std::string name;
    int32_t job = -9999999;
    int32_t listByte = -1;  // the byte after the job in the list; kept, not used
    int32_t level = -1;
    int32_t sex = -9999999;
    uint8_t frozen = 0;     // on consignment
    uint64_t roleId = 0;

    // Name set and job and sex set.
    bool HasRole() const;
    // Name set and job or sex set (what start and delete accept).
    bool IsUsable() const;
};

// One entry of the restore list.
struct tagDeletedRoleInfo {
    std::string name;
    std::string levelText;
    int32_t job = 0;
    int32_t sex = 0;
};

class ZRScene_SelectPlayer : public ZRSceneObject, public ZRMsgDispatcher {
public:
    static constexpr int32_t kNotSet = -9999999;
    static constexpr int32_t kNewPlayerConstant = 9000;
    static constexpr int32_t kServerClockLead = 48;
    static constexpr int32_t kLoaderPollMs = 166;
    static constexpr float kEnterGameDelay = 0.01f;
    static constexpr int32_t kKeyEscape = 6;
    static constexpr int32_t kKeyEnter = 164;
    static constexpr int32_t kSwitchSound = 101;
    static constexpr const char* kMusic = "Setup/Snd/sellect-loop2.mp3";

    static ZRScene_SelectPlayer* create();

    ZRScene_SelectPlayer();
    ~ZRScene_SelectPlayer() override;

    // ---- scene slots ----
    void onBlockRegister() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onUpdate(float dt) override;
    void onKeyUp(fairygui::EventContext* context) override;

    // ---- connection (listener slots) ----
    void OnConnected() override;
    void OnDisconnected(uint8_t reason) override;
    bool NeedConnect() const;
    void SendConnect();
    void QueryPlayers();
    void OnQuitClick(fairygui::EventContext* context);
    void ReturnToLoginScene();

    // ---- replies ----
    void onMsgAllowJob(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgQueryPlayer(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgQueryPlayerFail(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgNewPlayerSuccess(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgNewPlayerFail(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgDelPlayerSuccess(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgDelPlayerFail(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgStartPlay(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgStartFail(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgQueryDelPlayer(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgGetBackDelPlayer(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgVersionFail(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgOutOfConnection(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgCancelRoleTrade(CBaseMessage& msg, tagMsgStatus& status);
    void onMsgSessionId(CBaseMessage& msg, tagMsgStatus& status);

    // ---- role list ----
    void LoadRoleList(CBaseMessage& msg);
    void OnSelectRoleClick(fairygui::EventContext* context);

    // ---- creating, deleting, restoring ----
    void OnCreateRoleClick(fairygui::EventContext* context);
    void OnRandomNameClick(fairygui::EventContext* context);
    void OnJobClick(fairygui::EventContext* context);
    void OnSexClick(fairygui::EventContext* context);
    void OnCreateSubmitClick(fairygui::EventContext* context);
    void OnCreateCloseClick(fairygui::EventContext* context);
    void SendNewPlayer(const std::string& account, const std::string& name, int32_t constant, int32_t job,
                       int32_t sex);
    void OnDeleteRoleClick(fairygui::EventContext* context);
    void OnRestoreRoleClick(fairygui::EventContext* context);
    void OnRestoreConfirmClick(fairygui::EventContext* context);

    // ---- animations ----
    void HideRoleAnimations(int32_t slot);
    void ShowRoleEnabledFrame(int32_t slot);
    void ShowRoleAnimations();
    void PreviewNewRole(int32_t job, int32_t sex);
    void PlaySelectAnimation();
    void FinishSelectAnimation(fairygui::GMovieClip* effect, fairygui::GMovieClip* enabled,
                               fairygui::GMovieClip* standing);

    // ---- entering the game ----
    void OnStartClick(fairygui::EventContext* context);
    void OnStartTransitionEnd();
    void SendSelectPlayer(const std::string& name, uint64_t id);
    void EnterGameScene(float dt);
    // The loader thread's body.
    static void LoadGameTablesThread();
    // Marks the loader running and starts its thread detached through `start`
    // (empty: a std::thread). When the thread cannot start, the loader ends at
    // once with kLoaderStartFailed as its error text, so a later leave does not
    // wait for it. False then.
    static bool StartGameTableLoader(ZRGameEntryHost& host,
                                     const std::function<void(void (*)())>& start = nullptr);
    static constexpr const char* kLoaderStartFailed = "加载线程启动失败！";

    // Registers the 18 reply handlers on the scene's own dispatcher, in order.
    void RegisterReplyHandlers();

    // ---- state ----
    int32_t GetRoleCount() const { return m_nRoleCount; }
    const tagSelectRoleInfo& GetRole(int32_t slot) const { return m_Roles[slot == 1 ? 1 : 0]; }
    int32_t GetSelected() const { return m_nSelected; }
    const std::string& GetNewRoleName() const { return m_strNewRoleName; }
    int32_t GetNewJob() const { return m_nNewJob; }
    int32_t GetNewSex() const { return m_nNewSex; }
    int32_t GetDefaultJob() const { return m_nDefaultJob; }
    bool IsStartPending() const { return m_bStartPending; }
    float GetCreatePanelX() const { return m_fCreatePanelX; }
    const std::vector<tagDeletedRoleInfo>& GetDeletedRoles() const { return m_vecDeletedRoles; }

protected:
    // Steps 2 to 7 of entering, after the base has built the main component.
    void PrepareScreen();

private:
    // The holder of a slot's clips; null (logged) when missing or dangling.
    fairygui::GComponent* FindHolder(int32_t slot);
    fairygui::GMovieClip* FindClip(fairygui::GComponent* holder, const std::string& module);
    void TriggerSlot(int32_t slot, const std::string& name, const std::string& level, const std::string& job);

    int32_t m_nRoleCount = -1;
    tagSelectRoleInfo m_Roles[2];
    int32_t m_nSelected = -1;
    std::string m_strNewRoleName;
    int32_t m_nNewJob = kNotSet;
    int32_t m_nNewSex = kNotSet;
    int32_t m_nDefaultJob = 0;
    bool m_bStartPending = false;
    float m_fCreatePanelX = 0.0f;
    std::vector<tagDeletedRoleInfo> m_vecDeletedRoles;
};
