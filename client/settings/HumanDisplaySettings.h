#pragma once
// Display settings read by the player actor: simple looks, label offsets,
// honour and valued lines, name colours, the hero aura and the other
// switches of the display configuration. Defaults are the neutral ones.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SetupJsonConfig;

struct SimpleLookPair {
    int32_t dress = 0;
    int32_t weapon = 0;
};

struct HumanDisplaySettings {
    // Frames per crossed cell of a rush or push (plus 3).
    int32_t m_nRushFramesPerCell = 0;
    // A rush leaves afterimages on its odd frames.
    uint8_t m_bRushAfterimage = 0;
    // Effect drawn for the state bits 0x800 / 0x200000.
    int32_t m_nStatusEffectId = 0;
    // Simple look per class (warrior, mage, taoist) and its two flags.
    std::array<SimpleLookPair, 3> m_SimpleLooks{};
    uint8_t m_bSimpleLookForce = 0;
    uint8_t m_bSimpleLookFallback = 0;
    // The hat is drawn over a shown fashion dress.
    uint8_t m_bFashionHat = 0;
    // Label offsets (pixels, y up).
    int32_t m_nNameLabelOffsetY = 0;
    int32_t m_nTitleImageOffsetY = 0;
    int32_t m_nHealthNumberOffsetY = 0;
    // Special titles: a label text containing one of them gets the effect.
    std::vector<std::string> m_SpecialTitles;
    int32_t m_nSpecialTitleEffect = 0;
    int32_t m_nSpecialTitleX = 0;
    int32_t m_nSpecialTitleY = 0;
    // Hovered names show without the title text.
    uint8_t m_bHoverPlain = 0;
    // Two valued-line patterns ("{}" texts) with their switches.
    std::string m_strValuedPattern1;
    std::string m_strValuedPattern2;
    uint8_t m_bValuedLine1 = 0;
    uint8_t m_bValuedLine2 = 0;
    // Honour lines with three text lists indexed by level.
    uint8_t m_bHonourLines = 0;
    std::array<std::vector<std::string>, 3> m_HonourTexts;
    // Guild pattern ("{}" text) and its switch.
    std::string m_strGuildPattern;
    uint8_t m_bGuildPattern = 0;
    uint8_t m_bGreenPoint = 0;
    // Hero aura: 0 off, 1 the local player's hero, 2 every hero.
    int32_t m_nHeroAuraMode = 0;
    int32_t m_nHeroAuraEffect = 0;
    uint8_t m_bEnemyColour = 0;
    // Palette indices of the name colours.
    uint8_t m_nColorNormal = 255;
    uint8_t m_nColorGray = 248;
    uint8_t m_nColorPk1 = 251;
    uint8_t m_nColorEnemyGuild = 254;
    uint8_t m_nColorOwnGuild = 250;
    uint8_t m_nColorRed = 249;
};

// The player's display record as Setup.json gives it ("skill", "simple_show",
// "scene", "name_color" and "effect" groups). The settings service rebuilds it
// after every load of the file; the values no group carries keep their neutral
// defaults (fashion hat, hover, enemy colour, special-title offsets).
HumanDisplaySettings HumanDisplayFromSetup(const SetupJsonConfig& setup);
