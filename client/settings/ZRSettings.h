#pragma once
// The settings service: owns the client's configuration records (SetupOld.json,
// Setup.json, launch parameters, login selection, ClientSetup.ini, hang-up
// settings), sets up the folders, reads the launch configuration, builds the
// window title and checks service URLs.
//
// The records are filled on loader threads while the engine's loader-busy flag
// is held and read on the main thread only after that flag is seen clear (the
// atomic flag orders the writes before the reads).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ZRService.h"
#include "settings/ApiUrlList.h"
#include "settings/ApiUrl.h"
#include "settings/ClientSetupTable.h"
#include "settings/HangUpSettings.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/LaunchParameters.h"
#include "settings/RememberedLogin.h"
#include "settings/SetupJsonConfig.h"
#include "settings/SetupOldConfig.h"
#include "settings/ZRServer.h"

// The launcher's field scanner (blanks / tabs, double-quoted fields). Clears out.
void SplitCommandLine(const std::string& text, std::vector<std::string>& out);

// Sets up the live-stream link when the program is started as a live-stream game.
// True when there is nothing to do or the link is up; false after a message box.
// Replaceable so the link can be provided by its own module.
extern bool (*g_pfnConnectLiveStreamIpc)(const std::string& commandLineUtf8);

// Host pins: a host the client has chosen an address for is reached at that
// address while its name stays in the URL (so TLS still checks the name). The
// engine's HTTP client keeps them and hands them to libcurl.
void PinHostAddress(const std::string& host, const std::string& address);
void ClearHostPins();
// "host:port:address" entries for the host (empty when it has no pin).
std::vector<std::string> HostPinResolveEntries(const std::string& host, int port);
std::optional<std::string> GetHostPin(const std::string& host);

class ZRSettings : public ZRService {
public:
    // What the settings ask of the layers above go through ZRSettingsHost.

    explicit ZRSettings(ZRService* parent = nullptr);
    ~ZRSettings() override;

    void configFileQuery(int mode, std::vector<std::string>& names) override;
    bool configFileLoad(int mode, std::vector<std::string>& names) override;

    // ---- command line ----
    // Parses the launcher's command line (without the program name). False means
    // the start must be abandoned; the player has been told in a message box.
    bool ParseCommandLine(const std::u16string& commandLine);
    void ParseLaunchParams(const std::string& field);
    bool CheckResourceRoot();
    void ApplyLaunchIntent(const std::string& intent);

    // ---- folders ----
    bool SetupWritableFolder();
    bool CheckDirectories();

    // ---- launch configuration ----
    bool LoadLaunchConfig();
    // The chosen entry of the server list, or none.
    ServerEntry* PickServer();
    bool RewriteUrlHost(const ApiUrl& parts, std::string& outUrl);
    bool CheckUrl(std::string& url);
    static bool VerifyServer(const ApiUrl& parts);

    // ---- configuration files ----
    bool LoadSetupJson();
    bool LoadSetupOld();
    bool LoadDefaultHotkeys();

    void GetWindowTitle(std::string& out, const std::string& suffix);

    LaunchParameters& GetLaunchParameters() { return m_launchParams; }
    const LaunchParameters& GetLaunchParameters() const { return m_launchParams; }

    // Members, in construction order.
    SetupOldConfig m_setupOld;
    int32_t m_serverValues[5] = {-1, -1, -1, -1, -1};
    uint8_t m_byServerByte1 = 255;
    uint8_t m_byServerByte2 = 241;
    uint8_t m_byUnused = 0;
    int32_t m_nServerValue = -1;
    uint8_t m_serverFlags[4] = {0, 0, 0, 0};
    SetupJsonConfig m_setupJson;
    LaunchParameters m_launchParams;
    std::string m_strFontPath;
    LoginSelection m_loginSelection;
    ClientSetupTable m_clientSetup;
    HangUpSettings m_hangUp;
    ZRServer m_server{*this};
    std::string m_strDefaultHotkeyFile;
    ApiUrlList m_apiUrls;
    // The player's own library prefix: "myself#" in a library name becomes it + "#".
    std::string m_strOwnLibraryPrefix;
    // Entry of the effect image list that holds the UI skin; -1: none.
    int32_t m_nUiSkinIndex = -1;
    // The message and input boxes' skin picture from the server configuration:
    // image library (empty: no skin) and image index.
    std::string m_strDialogSkinLib;
    int32_t m_nDialogSkinIndex = 0;
    // Waits (ms) after the local player's back step, push and rush before the
    // next move or attack.
    int32_t m_nBackStepCooldown = 0;
    int32_t m_nPushCooldown = 0;
    int32_t m_nRushCooldown = 0;
    // Map markers are read when the configuration loads.
    bool m_bMapMarkers = true;
    // Clicks on the world map edit the auto-hunt's hunting points while the
    // window was opened for them.
    bool m_bMapHuntPoints = true;
    // Height (pixels) of the title image above an actor's anchor.
    float m_fTitleHeight = 0.0f;
    // Effect levels that effect-stage lookups skip (empty: none).
    std::vector<int32_t> m_SuppressedEffectLevels;
    // What the player actor draws and how (looks, labels, colours).
    HumanDisplaySettings m_humanDisplay;
    // ---- actor overhead display ----
    // Heights (pixels above the head anchor) of the health bar and of the
    // name, health-number and NPC-name labels.
    float m_fHpBarHeight = 0.0f;
    float m_fNameLabelHeight = 0.0f;
    float m_fHealthLabelHeight = 0.0f;
    float m_fNpcNameHeight = 0.0f;
    // The marker over marked actors: its effect ("event" stage) and offsets.
    int32_t m_nMarkerEffectId = 0;
    int32_t m_nMarkerOffsetX = 0;
    int32_t m_nMarkerOffsetY = 0;
    // Heights of the blast and cut hit pictures.
    float m_fBlastPicHeight = 0.0f;
    float m_fCutPicHeight = 0.0f;
    // Palette bytes of the damage numbers.
    uint8_t m_nAdditionColor = 255;
    uint8_t m_nBlastColor = 255;
    uint8_t m_nHealColor = 255;
    uint8_t m_nCutColor = 255;
    uint8_t m_nOwnBlastColor = 255;
    uint8_t m_nRedColor = 255;
    uint8_t m_nSelfHitColor = 255;
    uint8_t m_nOwnNormalColor = 255;
    // Health numbers in W/Y units.
    uint8_t m_bShortNumbers = 0;
    // The login notice is hidden and acknowledged at once; the no-minimap chat notice is shown.
    uint8_t m_bNoLoginNotice = 0;
    uint8_t m_bMiniMapNotice = 1;
    // The notice of an announced actor ("{}" name, x, y, arrow) and its two
    // palette bytes; the names are the hunt record's tips_actor.
    std::string m_strMarkerNotice;
    uint8_t m_nMarkerColor1 = 255;
    uint8_t m_nMarkerColor2 = 0;
    // 0 never, 1 for the current target, 2 always: the "Lv." line of names.
    int32_t m_nLevelLabelMode = 0;
    // Extra frames of a push-back move of a monster.
    int32_t m_nPushBackFrames = 0;
    // The look every monster takes with the simplified-monster option.
    int32_t m_nSimpleMonsterLook = 0;
    // NPC names with a shadow instead of an outline.
    uint8_t m_bLabelShadow = 0;
    // Palette indexes of the cycling name colour and of the monster name colours.
    std::vector<uint8_t> m_ColorCycle;
    std::vector<uint8_t> m_MonsterNameColors;
    // Game entry, from the login gateway's server-choice reply: the game gateway
    // and the login session number (ticket) it is shown.
    std::string m_strGameGatewayHost;
    uint16_t m_nGameGatewayPort = 0;
    int32_t m_nLoginSession = 0;
    // The operator's web address named by the login gateway's "not open yet" text.
    std::string m_strOperatorSite = "https://www.zrgame.cn";
    // ---- character panel switches (server configuration 1703250) ----
    // The hero protection switch (the byte after the currency names), the
    // zodiac button switch (byte 64 of the settings block) and the jewellery
    // button switch (set by nothing): 0 until the message arrives.
    uint8_t m_byHeroProtectSwitch = 0;
    uint8_t m_byZodiacBtnSwitch = 0;
    uint8_t m_byJewelleryBtnSwitch = 0;
    // The warehouse reports these two to its window script unchanged: several
    // warehouses configured, and the set-password button shown.
    uint8_t m_bManyStorages = 0;
    uint8_t m_bShowSetPassword = 0;
};
