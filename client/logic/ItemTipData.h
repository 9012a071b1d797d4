#pragma once
// The item tip record the tooltip builder fills and a tip window panel shows,
// and the window side the item service drives (the toolkit windows above the
// logic layer implement it).
#include <array>
#include <cstdint>
#include <string>

struct ItemTipData {
    uint8_t m_bySpare = 0;
    uint8_t m_byRedPoint = 0;
    int32_t m_nIconTemplateId = -1;
    int32_t m_nCompareMark = 0;
    int32_t m_nBindMark = 0;
    int32_t m_nIconEffect = -1;
    int32_t m_nSpare = 0;
    int32_t m_nStarLevel = 0;
    std::string m_strName;         // "Name"
    std::string m_strType;         // "Type"
    std::string m_strExtra;        // "Exp"
    std::string m_strLeft;         // "Attributes_Left"
    std::string m_strRight;        // "Attributes_Right"
    std::string m_strTop;          // "Attributes_Top"
    std::string m_strDescription;  // "Attributes_Description"
    std::array<int32_t, 6> m_anExtra{-1, -1, -1, -1, -1, -1};
    std::array<std::string, 6> m_astrExtra{};

    void Reset() { *this = ItemTipData{}; }
};

// One of the item service's two tip windows.
class ItemTipWindow {
public:
    virtual ~ItemTipWindow() = default;
    // The tip with up to two compare tips (null: absent), second only after first.
    virtual void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) = 0;
    // Hidden through the toolkit.
    virtual void Hide() = 0;
    // Text windows: up to three ready-made texts at (x, y) (x -1: the pointer).
    virtual void ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2,
                           int32_t tag, float x, float y) = 0;
    // Whether the window is on screen.
    virtual bool IsVisible() const = 0;
    // The per-frame redraw of animated parts.
    virtual void DrawEffects() = 0;
};
