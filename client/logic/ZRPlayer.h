#pragma once
// The character service behind the character and hero panels: what the client
// knows of the player, the hero and the viewed player, handed to the scripts
// as plain values and compact JSON texts (keys in byte order); the per-frame
// redraw of the status and attribute blocks; the title and hero-skill requests.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ZRService.h"
#include "core/ZRStringHelper.h"  // GetJobName, GetJobGenderLabel
#include "messages/MsgCharacter.h"
#include "messages/MsgPlayerInfo.h"

struct MagicInfo;
struct PlayerAbility;
class CMSG_MS_SERVERCONFIG1;
namespace fairygui {
class GButton;
}

// The viewed player's state as the server last sent it (1703140): the texts
// are GB18030 as they came.
struct ViewedPlayerState {
    uint8_t m_byNameColor = 255;
    std::string m_strName;
    std::string m_strGuildName;
    std::string m_strGuildRank;
    uint16_t m_wTitleInUse = 0;
    std::array<TitleEntry, 30> m_titles{};
    int32_t m_nLevel = 0;
    int32_t m_nCurExp = 0;
    int32_t m_nMaxExp = 0;
    std::vector<std::pair<uint8_t, int64_t>> m_vecOpenFlags;
    // Job code as for the player (99: none yet); the suit texts of an
    // inspected player's item tips use it.
    int32_t m_nJob = 99;
    // The look as the record carries it: the figure look (m_wValue7) and the
    // sex (m_byValue10) the character views draw with.
    ActorFeature m_feature;
};
extern ViewedPlayerState g_ViewedPlayer;

// The last sub-ability messages of the player (1703141) and the hero (1703197).
extern CMSG_MS_SUBABILITY g_PlayerSubAbility;
extern CMSG_MS_SUBABILITY g_HeroSubAbility;

// The server's main configuration (1703250) as the character panels obey it:
// the engine's game type (its first i32), the hero protection switch (the
// byte after the eleven currency names) and the zodiac button switch (byte 64
// of the settings block). The jewellery switch has no source and stays.
void ApplyCharacterPanelSwitches(const CMSG_MS_SERVERCONFIG1& config);

// Splits at every backslash: first = the first piece, rest = the others each
// followed by a backslash, one trailing backslash removed. An empty text
// leaves first and empties rest.
void SplitRankText(const std::string& text, std::string& first, std::string& rest);

class ZRPlayer : public ZRService {
public:
    ZRPlayer();
    ~ZRPlayer() override;
    void OnSceneEnter(ZRSceneObject* scene) override;

    // ---- windows ----
    void ShowMyInfoWnd();
    void ShowHeroInfoWnd();
    void ShowZodiac();

    // ---- hero ----
    bool IsMyHeroExist();
    std::string GetMyHeroName();
    uint8_t GetMyHeroNameColor();
    int32_t GetMyHeroLevel();
    double GetMyHeroHp();
    double GetMyHeroHpMax();
    double GetMyHeroMp();
    double GetMyHeroMpMax();
    double GetMyHeroExp();
    double GetMyHeroExpMax();
    double GetMyHeroLoyaly();
    int32_t GetMyHeroGender();
    int32_t GetMyHeroJob();
    int32_t GetMyHeroEnergy();
    int32_t GetMyHeroEnergyMax();

    // ---- player ----
    std::string GetPlayerShowName();
    int32_t GetPlayerGender();
    int32_t GetPlayerJob();
    std::string GetGuid();
    std::string GetMyGuildName();
    std::string GetMyGuildRankName();

    // ---- viewed player ----
    std::string GetOtherPlayerName();
    uint8_t GetOtherPlayerNameColor();
    std::string GetOtherPlayerGuildName();
    std::string GetOtherPlayerGuildRank();
    std::string GetOtherPlayerData();

    uint8_t GetNameColor(int32_t type);

    // ---- switches ----
    bool IsConfigShowFashionBtn();
    bool IsConfigOtherShowFashionBtn();
    bool IsConfigShowTitleBtn();
    bool IsConfigShowProtectionHero();
    bool IsConfigShowBtn(const std::string& name);
    int32_t GetConfigVersion();
    bool GetGameTypeIsSpecial();
    // Appearance ids above 10000 are not used by this client: always false.
    bool GetAppearanceIDIsMoreThan10000() const { return false; }

    // Gives the button the click listener sending the player configuration;
    // a button bound again keeps one such listener (one request per click).
    void FashionBtnClickEvent(fairygui::GButton* button, bool isHero);
    // At most every 500 ms: the dirty panels' status and attribute blocks.
    void UpdateDirtyPanels();
    void UpdateDirtyPanels(uint32_t now);

    // ---- attributes ----
    std::string GetAttr(int32_t type = 0);
    std::string GetStatus(int32_t type = 0);
    std::string GetValueByName(const std::string& name, int32_t type = 0);
    std::string GetSubability(int32_t which = 0);
    bool IsZodiacOpen(int32_t type);

    // ---- skills and titles ----
    const std::string& GetMagics(int32_t page, int32_t perPage = 5, int32_t type = 0);
    int32_t GetMagicTotalCnt(int32_t type = 0);
    // The compact description of non-null entry n (counted from 0) of the
    // player's (type 0) or the hero's (type 2) skill list; empty when none.
    std::string GetMagicJsonAt(int32_t type, int64_t n);
    // Non-null entry n (counted from 0) of that list, or null.
    static const MagicInfo* GetMagicAt(int32_t type, int64_t n);
    // The tip of a skill icon: the name shown at the record's level, the level
    // and the description (left out when it is not UTF-8 after conversion), as
    // tip markup with the server's texts escaped.
    static std::string BuildSkillTipText(const MagicInfo& record);
    void SetHeroMagicOpenStatus(int32_t skillId, bool flag);
    std::string GetTitles(int32_t type = 0);
    std::string GetUseTitle(int32_t type = 0);
    int32_t GetTitleTotalCnt(int32_t which = 0);
    bool IsTitleValid(int32_t titleId);
    void SendChangeTitle(int32_t titleId, bool isHero = false);

    // A new viewed-player state (1703140) replaces the last one whole: texts,
    // titles, figures, open flags and worn items (slot map and the 87-slot
    // array); the viewed title count becomes its number of non-empty titles.
    void SetViewedPlayerState(const UserStateInfo& info);

    // The own-title count is the title service's (written by the title list
    // handler); the viewed player's is kept here.
    int32_t m_nViewedTitleCount = 0;
    int64_t m_nCreditPoint = 0;  // prestige ("声望")
    std::string m_strSkillList = "{}";
    uint32_t m_dwLastPanelRefresh = 0;
    uint8_t m_bAttrDirty = 0;      // the player's panel shows new values at its next refresh
    uint8_t m_bHeroAttrDirty = 0;  // the same for the hero's panel
    // The player's (or the hero's) panels show new values at their next refresh.
    void MarkAttrDirty(bool hero) { (hero ? m_bHeroAttrDirty : m_bAttrDirty) = 1; }

    // ---- merchant data (one JSON file per role in the writable folder) ----
    // Entries after the load (0 when the file cannot be read); the old role's
    // entries are saved first when the role changed.
    int32_t LoadMerchantBackendData();
    // The entries from the file's bytes (named `name` in the log lines): the
    // loader's second half and the fuzz target's entry; 0 on a parse failure.
    int32_t ReadMerchantBackendData(const std::string& name, const char* data, size_t size);
    void SaveMerchantBackendData();
    // Appends a non-empty entry that is valid JSON; the number of entries.
    int32_t AddMerchantBackendData(const std::string& text);
    std::string GetMerchantBackendData(int32_t index) const;
    // The file's text for the entries.
    static std::string BuildMerchantFileText(const std::vector<std::string>& entries);
    // The per-role file key (set by the program: the role id in decimal).
    static std::string (*s_merchantFileKey)();
    std::vector<std::string> m_vecMerchantEntries;
    std::string m_strMerchantFile;
};
