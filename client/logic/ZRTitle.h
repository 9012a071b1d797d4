#pragma once
// Titles: the title table ("Config/Title.xml", then the optional
// "Config/TitleOther.xml" overriding it), the titles the player and the hero
// own as the server last sent them, and the shared default title icon.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/ZRService.h"
#include "core/ZRStagedTable.h"
#include "messages/MsgPlayerInfo.h"

namespace cocos2d {
class SpriteFrame;
}

struct TitleConfig {
    int32_t m_nId = 0;
    bool m_bText = false;
    std::string m_strShowPkg;
    int32_t m_nShowStart = 0;
    int32_t m_nShowCount = 0;
    int32_t m_nShowSpeed = 0;
    int16_t m_nShowOffX = 0;
    int16_t m_nShowOffY = 0;
    bool m_bShowBlend = false;
    float m_fShowScale = 1.0f;
    std::string m_strIconPkg;
    int32_t m_nIconIndex = 0;
    std::string m_strLargeIconPkg;
    int32_t m_nLargeIconIndex = 0;
    // Run time: the animation's last step and frame, shared by every actor
    // that shows the title.
    uint32_t m_dwAnimTime = 0;
    int32_t m_nAnimFrame = 0;

    // One frame step when more than 250 ms have passed since the last (unsigned
    // difference), wrapping to 0 at the show count; the frame to draw.
    int32_t StepAnimation(uint32_t now);
};

class ZRTitle : public ZRService {
public:
    ZRTitle();
    ~ZRTitle() override;
    // The one service of the running program (the last one built).
    static ZRTitle* GetInstance();

    void configFileQuery(int mode, std::vector<std::string>& names) override;

    // Empties the table, then reads both files; false when "Config/Title.xml"
    // cannot be read (the table then stays empty).
    bool LoadTitleConfig();
    bool LoadTitleFile(const std::string& name);
    // The same from bytes already read (the loader and the fuzz target).
    bool LoadTitleBytes(const char* data, size_t size);
    // Both files read into a table of its own (the game-table loader's
    // thread); the returned step replaces the table with it.
    StagedTable ReadTitleConfigAside() const;
    using TitleTable = std::unordered_map<int32_t, TitleConfig>;
    static bool ParseTitleBytes(const char* data, size_t size, TitleTable& titles);
    TitleConfig* FindTitle(int32_t id);
    // "Image/Txt/TitleDefaultIcon.png" as a retained frame; null (and tried
    // again next time) while the texture cannot be loaded.
    cocos2d::SpriteFrame* GetDefaultIcon();

    std::string m_strTitleFile;
    std::string m_strOtherFile;
    std::unordered_map<int32_t, TitleConfig> m_mapTitles;
    static constexpr size_t kTitleSlots = 30;
    // The owned titles of the player and of the hero.
    std::array<TitleEntry, kTitleSlots> m_playerTitles{};
    std::array<TitleEntry, kTitleSlots> m_heroTitles{};
    // The entry count of the last own-titles message.
    int32_t m_nOwnedTitles = 0;

private:
    cocos2d::SpriteFrame* m_pDefaultIcon = nullptr;
};
