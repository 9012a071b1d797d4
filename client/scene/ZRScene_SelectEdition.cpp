/*
 * Builds the server selection scene: it wires the login, server list, announcement, age tips,
 * agreement and privacy panels, then restores the remembered server. Clicks on a zone row refill
 * the server rows, and a click on a server row or the shortcut button stores the pick in
 * m_pChosenServer and repaints both server buttons. Enter is gated by the agreement checkbox and a
 * usable address; after that it copies host and port into the launch parameters and changes to the
 * login scene. Panels are looked up before lists are filled or the remembered server is drawn,
 * because those steps use the widget pointers found there.
 */
#include "scene/ZRScene_SelectEdition.h"
#include "core/ZREngineServices.h"

#include <new>

#include "core/UIMessageBoxWnd.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "engine/CCApplication.h"
#include "engine/CCValue.h"
#include "fairygui/EventContext.h"
#include "fairygui/GButton.h"
#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/UIEventType.h"
#include "gui/UIMainModule.h"
#include "os/Socket.h"
#include "scene/ZRSceneIO.h"
#include "scene/ZRScene_Login.h"
#include "settings/RememberedLogin.h"
#include "settings/ZRServer.h"
#include "settings/ZRSettings.h"

namespace {

using zrsvc::Settings;

// Yields nullptr for a null parent, an unknown child name or a child of another type, so lookups
// can be chained through a panel that the layout lacks.
template <class T>
T* ChildAs(fairygui::GComponent* parent, const char* name) {
    return parent != nullptr ? dynamic_cast<T*>(parent->getChild(name)) : nullptr;
}

void Show(fairygui::GObject* object, bool visible) {
    if (object != nullptr) object->setVisible(visible);
}

void Quit() {
    if (g_pEngine != nullptr) g_pEngine->exitApp(false);
}

}  // namespace

// Statuses of 1 and below, including 0 and negatives, give grey, exactly 2 gives green, and 3 or
// more gives red. The strings double as child names in showServerEntry, so changing one here means
// changing it there and in the layout.
const char* ServerStatusMark(int32_t status) {
    if (status <= 1) return "grey";
    if (status == 2) return "green";
    return "red";
}

// An entry matching both id and name wins; otherwise the id alone decides, which still finds a
// server that has been renamed. byName may be null. It is cleared first, so it reads true only
// when the name matched too.
GameServer* FindRememberedServer(ZRServer& servers, int32_t id, const std::string& name, bool* byName) {
    if (byName != nullptr) *byName = false;
    if (GameServer* entry = servers.FindGame(id, name)) {
        if (byName != nullptr) *byName = true;
        return entry;
    }
    int32_t zone = 0;
    return servers.FindGameById(id, &zone);
}

ZRScene_SelectEdition* ZRScene_SelectEdition::create() {
    return createScene(new (std::nothrow) ZRScene_SelectEdition(), "选择服务器-电脑端", "LoginUI/");
}

// The object expression is evaluated twice, once for the null test and once for the call, so it
// must be free of side effects. A body may hold commas only inside parentheses, since the
// preprocessor would otherwise split it into extra arguments. Handlers capture this and read
// members at click time, which lets a panel refer to another one that is looked up later.
#define ZR_ON_CLICK(object, body)                                                                              \
    do {                                                                                                       \
        if ((object) != nullptr)                                                                               \
            (object)->addEventListener(                                                                        \
                fairygui::UIEventType::Click, [this](fairygui::EventContext* context) { (void)context, (void)this; body; }, \
                fairygui::EventTag(this));                                                                     \
    } while (0)

// The panel setup must run first: the checkbox lookup needs m_pLoginPanel, and the zone and server
// lists need the pointers from initServerListPanel. Without settings the panels are still wired,
// but lists and remembered server stay unfilled.
void ZRScene_SelectEdition::onEnterTransitionDidFinish() {
    ZRSceneObject::onEnterTransitionDidFinish();
    initServerListPanel();
    initLoginPanel();
    initAnnouncementPanel();
    initAgeTipsPanel();
    initAgreementPanel();
    initPrivacyPanel();
    ZRSettings* settings = Settings();
    if (settings == nullptr) return;
    if (auto* check = ChildAs<fairygui::GButton>(m_pLoginPanel, "chkAgreementAccept")) {
        check->setSelected(settings->m_loginSelection.agreementAccepted != 0);
        ZR_ON_CLICK(check, onAgreementCheckClick());
    }
    fillZoneList();
    // Only highlights the first row; fillZoneList has already listed the servers of zone 0.
    if (!settings->m_server.m_edition.warZones.empty() && m_pZoneList != nullptr) m_pZoneList->addSelection(0);

    const int32_t lastId = settings->m_loginSelection.selectionNumber;
    const std::string& lastName = settings->m_loginSelection.serverText;
    bool byName = false;
    GameServer* entry = FindRememberedServer(settings->m_server, lastId, lastName, &byName);
    if (entry == nullptr) return;
    m_pChosenServer = entry;
    showServerEntry(m_pChosenServerButton, entry);
    if (m_pServerButton != nullptr) {
        m_pServerButton->setTag(lastId);
        // The name is stored only when it matched. After a match by id alone the button carries no
        // stale name, so onServerClick finds an empty text and searches by id as well.
        if (byName) m_pServerButton->setCustomData(cocos2d::Value(lastName));
    }
    showServerEntry(m_pServerButton, entry);
}

void ZRScene_SelectEdition::initServerListPanel() {
    fairygui::GComponent* main = GetMainComponent();
    m_pServerListPanel = ChildAs<fairygui::GComponent>(main, "Lab_ServerList");
    Show(m_pServerListPanel, false);
    m_pZoneList = ChildAs<fairygui::GList>(m_pServerListPanel, "list_2");
    m_pServerList = ChildAs<fairygui::GList>(m_pServerListPanel, "list_1");
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pServerListPanel, "btnClose"), {
        Show(m_pServerListPanel, false);
        Show(m_pLoginPanel, true);
    });
    m_pServerButton = ChildAs<fairygui::GButton>(m_pServerListPanel, "Btn_1");
    // The shortcut button goes through the same handler as the list rows, which is why it must
    // carry a tag and custom data in the same form as a row.
    ZR_ON_CLICK(m_pServerButton, onServerClick(m_pServerButton));
}

void ZRScene_SelectEdition::initLoginPanel() {
    m_pLoginPanel = ChildAs<fairygui::GComponent>(GetMainComponent(), "Lar_login");
    if (auto* announcement = ChildAs<fairygui::GObject>(m_pLoginPanel, "Btn_announcement")) {
        ZR_ON_CLICK(announcement, onAnnouncementClick());
        announcement->setVisible(false);
    }
    Show(ChildAs<fairygui::GObject>(m_pLoginPanel, "Btn_repair"), false);
    Show(ChildAs<fairygui::GObject>(m_pLoginPanel, "Btn_agreement"), false);
    m_pSwitchButton = ChildAs<fairygui::GButton>(m_pLoginPanel, "Btn_handoff");
    Show(m_pSwitchButton, false);
    Show(ChildAs<fairygui::GObject>(m_pLoginPanel, "Btn_logout"), false);
    m_pChosenServerButton = ChildAs<fairygui::GButton>(m_pLoginPanel, "Btn_DistrictService");
    if (m_pChosenServerButton != nullptr) m_pChosenServerButton->setText("");
    ZR_ON_CLICK(m_pChosenServerButton, onChooseServerClick());
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pLoginPanel, "Btn_Choose"), onChooseServerClick());
    m_pEnterButton = ChildAs<fairygui::GButton>(m_pLoginPanel, "Btn_Enter");
    ZR_ON_CLICK(m_pEnterButton, onEnterClick());
    // The order must match the urls table in onLinkClick, because position is the only link
    // between them. For example, urlChildrenPrivacy is at index 2, gets tag 102, and is opened as
    // urls[102 - 100].
    static const char* const kLinks[] = {"urlUserRegister", "urlUserPrivacy", "urlChildrenPrivacy",
                                         "urlTh3rdInformation"};
    for (int i = 0; i < 4; ++i) {
        fairygui::GObject* link = ChildAs<fairygui::GObject>(m_pLoginPanel, kLinks[i]);
        if (link == nullptr) continue;
        const int32_t tag = 100 + i;
        link->setTag(tag);
        link->addEventListener(
            fairygui::UIEventType::Click, [this, tag](fairygui::EventContext*) { onLinkClick(tag); },
            fairygui::EventTag(this));
    }
    const ZRSceneIO& io = ZRSceneIO::Get();
    // Both pointers are tested before they are read. The switch button, hidden above, reappears
    // only for platform code 3 with a nonzero flag.
    if (io.platformCode != nullptr && io.platformFlag != nullptr && *io.platformCode == 3 && *io.platformFlag != 0) {
        Show(m_pSwitchButton, true);
        ZR_ON_CLICK(m_pSwitchButton, {
            uint32_t* stamp = ZRSceneIO::Get().platformTime;
            const uint32_t now = GetElapsedMs();
            // Compared as an elapsed difference so that a stamp near the
            // 32-bit wrap still ages out.
            if (stamp != nullptr && now - *stamp > static_cast<uint32_t>(kSwitchIntervalMs)) *stamp = now;
        });
    }
}

void ZRScene_SelectEdition::initAnnouncementPanel() {
    m_pAnnouncementPanel = ChildAs<fairygui::GComponent>(GetMainComponent(), "Lar_announcement");
    Show(m_pAnnouncementPanel, false);
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pAnnouncementPanel, "closeButton"), {
        Show(m_pAnnouncementPanel, false);
        Show(m_pLoginPanel, true);
    });
}

void ZRScene_SelectEdition::initAgeTipsPanel() {
    m_pAgeTipsPanel = ChildAs<fairygui::GComponent>(GetMainComponent(), "Lar_AgeTips");
    if (m_pAgeTipsPanel == nullptr) return;
    Show(m_pAgeTipsPanel, false);
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pAgeTipsPanel, "Close"), Show(m_pAgeTipsPanel, false));
}

void ZRScene_SelectEdition::initAgreementPanel() {
    m_pAgreementPanel = ChildAs<fairygui::GComponent>(GetMainComponent(), "Lar_Agreement");
    if (m_pAgreementPanel == nullptr) return;
    Show(m_pAgreementPanel, false);
    // Close and OK both just hide the panel. Acceptance is recorded elsewhere, by ticking the
    // checkbox or agreeing in the consent box.
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pAgreementPanel, "Close"), onAgreementClose());
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pAgreementPanel, "OK"), onAgreementClose());
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pAgreementPanel, "Refuse"), Quit());
}

void ZRScene_SelectEdition::initPrivacyPanel() {
    m_pPrivacyPanel = ChildAs<fairygui::GComponent>(GetMainComponent(), "Lab_PersonalInformation");
    if (m_pPrivacyPanel == nullptr) return;
    Show(m_pPrivacyPanel, false);
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pPrivacyPanel, "n6"), onPrivacyClose());
    if (auto* tips = ChildAs<fairygui::GComponent>(m_pPrivacyPanel, "Comp_tips")) {
        fairygui::GObject* text = tips->getChild("n3");
        const char* const names[] = {"Btn_user", "Btn_privacy"};
        for (int i = 0; i < 2; ++i) {
            fairygui::GObject* button = tips->getChild(names[i]);
            if (button == nullptr) continue;
            // Tags 100 and 101 are the same values the first two login links use, so both panels
            // share onLinkClick and its url table.
            const int32_t tag = 100 + i;
            button->setTag(tag);
            button->addEventListener(
                fairygui::UIEventType::Click, [this, tag](fairygui::EventContext*) { onLinkClick(tag); },
                fairygui::EventTag(this));
            // Matches the buttons to the scale of the neighbouring text; if that text is absent
            // they keep their own scale.
            if (text != nullptr) button->setScale(text->getScaleX(), text->getScaleY());
        }
    }
    ZR_ON_CLICK(ChildAs<fairygui::GObject>(m_pPrivacyPanel, "n8"), Quit());
}

void ZRScene_SelectEdition::fillZoneList() {
    ZRSettings* settings = Settings();
    if (m_pZoneList == nullptr || settings == nullptr) return;
    // The end index -1 means up to the last child, so the list is emptied and its rows go back to
    // the pool for reuse.
    m_pZoneList->removeChildrenToPool(0, -1);
    const std::vector<WarZone>& zones = settings->m_server.m_edition.warZones;
    for (size_t i = 0; i < zones.size(); ++i) {
        fairygui::GObject* item = m_pZoneList->addItemFromPool();
        if (item == nullptr) continue;
        item->setText(zones[i].name);
        // The index is the position in warZones, not in the visible list, so it stays right even
        // if an earlier row could not be created and was skipped.
        const int32_t index = static_cast<int32_t>(i);
        item->setTag(index);
        // Pooled rows may still hold a listener from an earlier fill. Registering with the same
        // event type and tag replaces that callback instead of adding a second one, so a click
        // acts on the new index.
        item->addEventListener(
            fairygui::UIEventType::Click, [this, index](fairygui::EventContext*) { onZoneClick(index); },
            fairygui::EventTag(this));
    }
    if (!zones.empty()) {
        m_nZoneIndex = 0;
        showZoneServers(zones[0]);
    }
}

// Rebuilds the server rows for one zone. A row keeps the server's name as custom data and its id
// as tag rather than a pointer, and onServerClick looks the entry up again from those two values.
void ZRScene_SelectEdition::showZoneServers(const WarZone& zone) {
    if (m_pServerList == nullptr) return;
    m_pServerList->removeChildrenToPool(0, -1);
    for (const GameServer& server : zone.games) {
        auto* item = dynamic_cast<fairygui::GButton*>(m_pServerList->addItemFromPool());
        if (item == nullptr) continue;
        item->setCustomData(cocos2d::Value(server.name));
        item->setTag(server.id);
        item->addEventListener(
            fairygui::UIEventType::Click, [this, item](fairygui::EventContext*) { onServerClick(item); },
            fairygui::EventTag(this));
        showServerEntry(item, &server);
    }
}

// Sets tag, caption and status mark, but leaves custom data alone; callers that need the name
// lookup must set it themselves.
void ZRScene_SelectEdition::showServerEntry(fairygui::GButton* button, const GameServer* server) {
    if (button == nullptr || server == nullptr) return;
    button->setTag(server->id);
    button->setText(server->name);  // shown as text only
    // Rows are reused, so a mark from an earlier server may still be visible. Hiding the three
    // first leaves just the one for the current status.
    for (const char* mark : {"grey", "green", "red"}) Show(button->getChild(mark), false);
    Show(button->getChild(ServerStatusMark(server->status)), true);
}

void ZRScene_SelectEdition::onZoneClick(int32_t index) {
    ZRSettings* settings = Settings();
    if (settings == nullptr) return;
    const std::vector<WarZone>& zones = settings->m_server.m_edition.warZones;
    // The index was captured when the row was built, so it is checked against the zone list as it
    // is now before use.
    if (index >= 0 && index < static_cast<int32_t>(zones.size())) showZoneServers(zones[static_cast<size_t>(index)]);
}

// Handles rows and the shortcut button alike. With a stored name, id and name must both match and
// there is no fallback to the id; with an empty name the id alone is used. If nothing is found,
// the previous choice and the open panel stay as they were.
void ZRScene_SelectEdition::onServerClick(fairygui::GObject* item) {
    ZRSettings* settings = Settings();
    if (settings == nullptr || item == nullptr) return;
    // A copy is needed because item can be m_pServerButton itself, whose custom data is
    // overwritten below.
    const std::string text = item->getCustomData().asString();
    const int32_t tag = item->getTag();
    int32_t zone = 0;
    GameServer* entry =
        !text.empty() ? settings->m_server.FindGame(tag, text) : settings->m_server.FindGameById(tag, &zone);
    if (entry == nullptr) return;
    // Only the pointer is kept, and onEnterClick reads through it later, so the entry must outlive
    // this choice.
    m_pChosenServer = entry;
    showServerEntry(m_pChosenServerButton, entry);
    if (m_pServerButton != nullptr) {
        m_pServerButton->setTag(entry->id);
        m_pServerButton->setCustomData(cocos2d::Value(text));
    }
    showServerEntry(m_pServerButton, entry);
    Show(m_pServerListPanel, false);
    Show(m_pLoginPanel, true);
}

void ZRScene_SelectEdition::onChooseServerClick() {
    Show(m_pServerListPanel, true);
    Show(m_pLoginPanel, false);
}

void ZRScene_SelectEdition::onAnnouncementClick() {
    Show(m_pAnnouncementPanel, true);
    Show(m_pLoginPanel, false);
    Show(m_pServerList, false);
}

void ZRScene_SelectEdition::onAgreementClose() { Show(m_pAgreementPanel, false); }
void ZRScene_SelectEdition::onPrivacyClose() { Show(m_pPrivacyPanel, false); }

// Serves the login links (tags 100 to 103) and the two privacy buttons (100 and 101). The image in
// the agreement panel is updated before the range check and ends up visible only for tag 101.
void ZRScene_SelectEdition::onLinkClick(int32_t tag) {
    if (m_pAgreementPanel != nullptr) {
        fairygui::GObject* image = m_pAgreementPanel->getChild("n6");
        Show(image, false);
        if (tag == 101) Show(image, true);
    }
    ZRSettings* settings = Settings();
    // This range is what keeps tag - 100 within the four entries of urls.
    if (settings == nullptr || tag < 100 || tag > 103) return;
    const LaunchParameters& lp = settings->GetLaunchParameters();
    const std::string* const urls[] = {&lp.urlUserRegister, &lp.urlUserPrivacy, &lp.urlChildrenPrivacy,
                                       &lp.urlTh3rdInformation};
    const std::string& url = *urls[tag - 100];
    if (!url.empty()) cocos2d::Application::openURL(url);  // http(s) only, no shell
}

// Any open box is closed before the scene is checked, so a nullptr result can still mean that the
// earlier box is gone. Callers must test the result before setting callbacks.
UIMessageBoxWnd* ZRScene_SelectEdition::OpenBox(const std::string& text, int32_t type) {
    UIMessageBoxWnd::CloseCurrent();
    if (g_pEngine == nullptr || g_pEngine->getCurrentScene() == nullptr) return nullptr;
    UIMessageBoxWnd* box = UIMessageBoxWnd::createByType(text, type);
    if (box != nullptr) {
        if (UIMainModule* module = UIMainModule::GetInstance()) module->ClearPressedKeys();
    }
    return box;
}

// The checkbox is ticked even without settings, but the acceptance is stored and saved only when
// they exist.
void ZRScene_SelectEdition::acceptAgreement(fairygui::GButton* check) {
    ZRSettings* settings = Settings();
    if (check != nullptr) check->setSelected(true);
    if (settings == nullptr) return;
    settings->m_loginSelection.agreementAccepted = 1;
    SaveRememberedLogin(settings->m_loginSelection);
}

// Returns at once; the answer arrives later through the callbacks. Agreeing only records consent
// and does not resume the action that asked, so after a blocked Enter the player has to press
// Enter again. Refusing quits.
void ZRScene_SelectEdition::askConsent(fairygui::GButton* check) {
    UIMessageBoxWnd* box = OpenBox(kConsentText, UIMessageBoxWnd::kTypeAgreeRefuse);
    if (box == nullptr) return;
    // The callback holds this and check as plain pointers, so both must still exist when the box
    // is answered.
    box->m_okCallback = [this, check] { acceptAgreement(check); };
    box->m_cancelCallback = [] { Quit(); };
}

void ZRScene_SelectEdition::onAgreementCheckClick() {
    auto* check = ChildAs<fairygui::GButton>(m_pLoginPanel, "chkAgreementAccept");
    if (check == nullptr) return;
    if (check->isSelected()) {
        ZRSettings* settings = Settings();
        if (settings == nullptr) return;
        settings->m_loginSelection.agreementAccepted = 1;
        SaveRememberedLogin(settings->m_loginSelection);
        return;
    }
    // Reached when the box has been unticked. The stored flag is not cleared; the player is asked
    // again, and either agrees, which ticks it once more, or quits.
    askConsent(check);
}

// Checks run in order: consent, settings, then the chosen server. Launch parameters and the
// remembered selection are written only after they have passed, so a blocked attempt changes
// neither.
void ZRScene_SelectEdition::onEnterClick() {
    auto* check = ChildAs<fairygui::GButton>(m_pLoginPanel, "chkAgreementAccept");
    if (check != nullptr && !check->isSelected()) {
        askConsent(check);
        return;
    }
    ZRSettings* settings = Settings();
    if (settings == nullptr) return;
    // The address comes from the server list: only a dotted IPv4 host and a real
    // port reach the launch parameters.
    const bool usable = m_pChosenServer != nullptr && os::ParseIPv4(m_pChosenServer->address) != os::kNoAddress &&
                        m_pChosenServer->port > 0 && m_pChosenServer->port <= 65535;
    // Logged only when a server was chosen but its address or port is unusable, such as port 0 or
    // 65536. With no choice at all, the player just gets the message box.
    if (m_pChosenServer != nullptr && !usable) ZRLOG("SCENE", "服务器地址无效: id=%d", m_pChosenServer->id);
    if (!usable) {
        OpenBox(kNoServerText, UIMessageBoxWnd::kTypeOk);
        return;
    }
    // A reference, so the host and port land directly in the shared settings and are in place
    // before the login scene is created.
    LaunchParameters& lp = settings->GetLaunchParameters();
    lp.gatewayHost = m_pChosenServer->address;
    lp.gatewayPort = m_pChosenServer->port;
    // Id and name are the two values onEnterTransitionDidFinish reads to restore the choice, so
    // they must be updated together.
    settings->m_loginSelection.selectionNumber = m_pChosenServer->id;
    settings->m_loginSelection.serverText = m_pChosenServer->name;
    settings->m_server.SelectRememberedServer();
    // If the login scene cannot be created, this scene simply stays.
    if (ZRScene_Login* next = ZRScene_Login::create()) g_pEngine->sceneChangeTo(next, nullptr);
}
