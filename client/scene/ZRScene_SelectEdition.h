#pragma once
// The server ("edition") choice before login: war zones and their servers from
// the server list, consent to the user agreement and the privacy policy, and
// Enter, which copies the chosen server into the launch parameters and opens a
// new login scene.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRSceneObject.h"

namespace fairygui {
class GButton;
class GComponent;
class GList;
}  // namespace fairygui
struct GameServer;
struct WarZone;
class ZRServer;

// The status mark a server entry shows: "grey" up to 1, "green" at 2, "red" from 3.
const char* ServerStatusMark(int32_t status);
// The remembered server: by id and name, else the first with the id in any zone.
GameServer* FindRememberedServer(ZRServer& servers, int32_t id, const std::string& name, bool* byName);

class ZRScene_SelectEdition : public ZRSceneObject {
public:
    static constexpr int32_t kSwitchIntervalMs = 3000;
    static constexpr const char* kConsentText = "请先接受我们的用户隐私协议和用户注册协议";
    static constexpr const char* kNoServerText = "请选择您希望进入的服务器";

    static ZRScene_SelectEdition* create();

    ZRScene_SelectEdition() : ZRSceneObject(kTypeSelectEdition) {}
    ~ZRScene_SelectEdition() override = default;

    void onBlockRegister() override {}
    void onEnterTransitionDidFinish() override;

    void initServerListPanel();
    void initLoginPanel();
    void initAnnouncementPanel();
    void initAgeTipsPanel();
    void initAgreementPanel();
    void initPrivacyPanel();
    void fillZoneList();
    void showZoneServers(const WarZone& zone);
    static void showServerEntry(fairygui::GButton* button, const GameServer* server);

    void onChooseServerClick();
    void onEnterClick();
    void onAnnouncementClick();
    void onLinkClick(int32_t tag);
    void onAgreementClose();
    void onPrivacyClose();
    void onZoneClick(int32_t index);
    void onServerClick(fairygui::GObject* item);
    void onAgreementCheckClick();

    int32_t GetZoneIndex() const { return m_nZoneIndex; }
    const GameServer* GetChosenServer() const { return m_pChosenServer; }
    fairygui::GList* GetZoneList() const { return m_pZoneList; }
    fairygui::GList* GetServerList() const { return m_pServerList; }
    fairygui::GButton* GetChosenServerButton() const { return m_pChosenServerButton; }

private:
    // Removes the current box and opens one of the type; the box or null.
    static class UIMessageBoxWnd* OpenBox(const std::string& text, int32_t type);
    void askConsent(fairygui::GButton* check);
    void acceptAgreement(fairygui::GButton* check);

    fairygui::GComponent* m_pServerListPanel = nullptr;
    fairygui::GComponent* m_pLoginPanel = nullptr;
    fairygui::GComponent* m_pAnnouncementPanel = nullptr;
    fairygui::GComponent* m_pAgeTipsPanel = nullptr;
    fairygui::GComponent* m_pAgreementPanel = nullptr;
    fairygui::GComponent* m_pPrivacyPanel = nullptr;
    fairygui::GList* m_pZoneList = nullptr;
    fairygui::GList* m_pServerList = nullptr;
    fairygui::GButton* m_pChosenServerButton = nullptr;
    fairygui::GButton* m_pServerButton = nullptr;
    fairygui::GButton* m_pEnterButton = nullptr;
    fairygui::GButton* m_pSwitchButton = nullptr;
    int32_t m_nZoneIndex = -1;
    GameServer* m_pChosenServer = nullptr;
    std::vector<int32_t> m_spare;
};
