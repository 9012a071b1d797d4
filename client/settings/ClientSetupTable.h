#pragma once
// The setting-value table: the operator's feature switches of "Config/ClientSetup.ini"
// (sections Setup and Settings). One record lives in the settings service; it is
// filled on the table-loader thread and read in place on the main thread, so it
// stays a plain record. Each field is named after the key that fills it; a reload
// overlays the keys present and leaves the others as they were.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct ClientSetupTable {
    // ---- section Setup: 21 flags, default false ----
    bool RankButton = false;
    bool WhisperButton = false;
    bool FriendButton = false;
    bool OpenShopButton = false;
    bool MissionButton = false;
    bool UserShopButton = false;
    bool OpenHeroButton = false;
    bool ShowMapButton = false;
    bool TradeButton = false;
    bool GuildButton = false;
    bool TeamButton = false;
    bool MailButton = false;
    bool AuctionButton = false;
    bool DBotFuncs0 = false;
    bool DBotFuncs1 = false;
    bool DBotFuncs2 = false;
    bool DBotFuncs3 = false;
    bool DBotFuncs4 = false;
    bool DBotFuncs5 = false;
    bool GuajiButton = false;
    bool NegateAutoPickUp = false;

    // ---- further keys of section Setup ----
    std::string AutoPickUpMap;      // map names separated by '|'
    std::string NoAutoPickUpItem;   // item names separated by ','
    bool StartGameAuxiliary = false;
    bool CanOpenGameConfigDlg = false;
    bool NotCanUseClientConfig = false;
    int32_t rainType = 0;
    uint8_t rainColor = 0;
    bool RainEnable = false;
    int32_t MapChanges = 0;
    bool Battle = false;
    bool Touring = false;
    bool NoSmartPickUp = false;
    bool NoCounterattack = false;
    std::array<int32_t, 10> ClientConfigTabSheetVisible{};  // keys ClientConfigTabSheetVisible0..9
    int32_t AutoPickupTime = 0;
    bool ShowGreenHintStyle = false;
    bool ShowHintWindowFrame = false;
    bool ShowHintWindowLine = false;
    uint8_t HintWindowbackgroundColor = 0;   // palette index
    float HintWindowbackgroundAlpha = 0.0f;  // file value 0..255 divided by 255
    bool ShowItemValue = false;
    bool SuspensionShowItemPosition = false;
    bool ShowItemNeed = false;
    bool ShowMoveItemMakeIndex = false;
    bool MonStruckShowNumber = false;
    bool HumStruckShowNumber = false;
    bool CloseBookProtect = false;
    bool CloseLogoutProtect = false;
    bool ShowBagGameGold = false;
    int32_t ShowBagGameGoldX = 0;
    int32_t ShowBagGameGoldY = 0;
    bool GetExpMsgAddChatBoardMsg = false;
    bool GetExpMsgAddLBMsg = false;
    bool UseFindPath = false;
    bool MapShowPlayer = true;
    bool MapShowSNpc = true;
    bool MapShowAttackNpc = true;

    // ---- section Settings: 59 flags, default true ----
    bool ShowName = true;
    bool ShowFullName = true;
    bool ShowTitle = true;
    bool ShowMonsterName = true;
    bool Persistent = true;
    bool ExpFilter = true;
    bool ShowLevel = true;
    bool ShowCamp = true;
    bool OldMoveMode = true;
    bool ItemTips = true;
    bool ItemFilter = true;
    bool HideWing = true;
    bool HideCorpse = true;
    bool TaiShan = true;
    bool AutoRepair = true;
    bool NoShift = true;
    bool Shake = true;
    bool Bleed = true;
    bool NumberBleed = true;
    bool Sound = true;
    bool EquipArrow = true;
    bool FengHao = true;
    bool EquipCmp = true;
    bool ShowFoot = true;
    bool ShowSimpleMonster = true;
    bool ShowSimplePlayer = true;
    bool HideWeaponEffec = true;
    bool HideOtherEffect = true;
    bool ShowSimpleFireWall = true;
    bool ShowSimpleIce = true;
    bool SlaveFollowAttack = true;
    bool ShowHeroDigit = true;
    bool AutoPractice = true;
    bool AutoCallHero = true;
    bool RightMouse = true;
    bool DDCS = true;
    bool ZNBY = true;
    bool AutoLH = true;
    bool ZRJF = true;
    bool AutoLT = true;
    bool GWCS = true;
    bool ZWCS = true;
    bool AutoDKZ = true;
    bool AutoKTZ = true;
    bool AutoDun = true;
    bool AttackDun = true;
    bool LockBLHY = true;
    bool LockJGDY = true;
    bool LockBPX = true;
    bool LockLXHY = true;
    bool AutoHide = true;
    bool DFQH = true;
    bool RedGreen = true;
    bool HeroLJBDG = true;
    bool AutoHeji = true;
    bool AutoPickUp = true;
    bool AllPickUp = true;
    bool AutoNotice = true;
    bool MagicLock = true;
};

// Minimum milliseconds between two automatic pick-up attempts. Starts at 250 and
// follows the AutoPickupTime key only when a loaded file holds that key. Main
// thread only: set where a loaded record goes in place (InstallClientSetup).
extern int32_t AutoPickupInterval;

// Overlays the record with the keys present in the INI text; absent sections
// and keys leave their fields as they were. The text is taken exactly as the
// bytes of the file. Returns AutoPickupTime when the text holds that key, for
// InstallClientSetup (the reader may run on the table-loader thread).
std::optional<int32_t> ApplyClientSetupIni(ClientSetupTable& table, const std::string& iniText);

// "Config/ClientSetup.ini" (plain, else its packed sibling) into the record,
// and the file's AutoPickupTime into `autoPickupTime` when it holds the key.
// False when the file yields no bytes; the record is then unchanged. This is the
// body of ZRSettings::LoadClientSetupIni.
bool LoadClientSetupIniInto(ClientSetupTable& table, std::optional<int32_t>& autoPickupTime);

// On the main thread: a loaded record goes in place, and with it the pick-up
// interval when its file held AutoPickupTime (else the interval keeps its value).
void InstallClientSetup(ClientSetupTable& installed, const ClientSetupTable& loaded,
                        std::optional<int32_t> autoPickupTime);
