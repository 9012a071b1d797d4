#pragma once
// The settings service: owns the client's configuration records (SetupOld.json,
// Setup.json, launch parameters, login selection, ClientSetup.ini, hang-up
// settings), sets up the folders, reads the launch configuration, builds the
// window title and checks service URLs.
//
// The records are filled on loader threads while the engine's loader-busy flag
// is held and read on the main thread only after that flag is seen clear (the
// atomic flag orders the writes before the reads).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ZRStagedTable.h"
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
    // The chosen entry of the server list, or none; `port` (when given) gets
    // the port its address was checked with, 0 for an address without one.
    ServerEntry* PickServer(int64_t* port = nullptr);
    bool RewriteUrlHost(const ApiUrl& parts, std::string& outUrl);
    bool CheckUrl(std::string& url);
    static bool VerifyServer(const ApiUrl& parts);

    // ---- configuration files ----
    bool LoadSetupJson();
    // The same read into a record of its own (the game-table loader's thread),
    // the document laid over base (a copy of the record the main thread took):
    // the returned step puts the record and what follows from it in place.
    StagedTable ReadSetupJsonAside(const SetupJsonConfig& base) const;
    bool LoadSetupOld();
    bool LoadDefaultHotkeys();

    void GetWindowTitle(std::string& out, const std::string& suffix);

    LaunchParameters& GetLaunchParameters() { return m_launchParams; }
    const LaunchParameters& GetLaunchParameters() const { return m_launchParams; }

    // Members, in construction order.
    SetupOldConfig m_setupOld;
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
    // What the server configuration sets for the windows: the script dialogs'
    // default background (package, empty: none; image index), the offset of
    // their content, their close image button (library, empty: none; normal,
    // hover and pressed images; x and y offset) and the message and input
    // boxes' skin picture (library, empty: no skin; image index). The values
    // 22 and 23 of the same message are kept with them; nothing reads those.
    std::string m_strScriptDlgBgPackage;
    int32_t m_nScriptDlgBgIndex = -1;
    int32_t m_nScriptDlgContentX = 0;
    int32_t m_nScriptDlgContentY = 0;
    int32_t m_anServerValues22And23[2] = {0, 0};
    std::string m_strScriptDlgCloseLib;
    int32_t m_anScriptDlgCloseImages[3] = {-1, -1, -1};
    int32_t m_nScriptDlgCloseX = -1;
    int32_t m_nScriptDlgCloseY = -1;
    std::string m_strDialogSkinLib;
    int32_t m_nDialogSkinIndex = -1;
    // Clicks on the world map edit the auto-hunt's hunting points while the
    // window was opened for them.
    bool m_bMapHuntPoints = true;
    // What the player actor draws and how (looks, labels, colours): built from
    // Setup.json by every load (LoadSetupJson).
    HumanDisplaySettings m_humanDisplay;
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
};

// The row at that index of Setup.json's "tips_item" list (colour text, label,
// mark text, value text), null past the list or while no settings are loaded.
// The item slots take their level mark and its colour from it.
const std::array<std::string, 4>* GetItemFrameStyle(uint32_t index);

// The offset that screen anchors add below the top of the window: the height
// of the title bar the borderless window draws itself (kept by the base
// service) while the window may be resized (resolution index not 0); 0 with
// the system's frame, the fixed full-size window, or without the services.
int32_t GetScreenTopOffset();
// The game window may be resized: any resolution but the fixed one (index 0,
// whose window refuses the size and maximise commands). False without settings.
bool WindowMayBeResized();
