/*
 * Copies the display groups of a loaded setup into one new record for the player actor. Switches
 * become 0 or 1, label offsets become whole pixels, and members without a source in the setup keep
 * their defaults.
 */
#include "settings/HumanDisplaySettings.h"

#include <cmath>

#include "settings/SetupJsonConfig.h"

namespace {
// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. NaN and infinity give 0, as they
// have no integer value to convert to.
int32_t Pixels(float v) { return std::isfinite(v) ? static_cast<int32_t>(std::lround(v)) : 0; }
}  // namespace

HumanDisplaySettings HumanDisplayFromSetup(const SetupJsonConfig& setup) {
    HumanDisplaySettings d;
    const auto& skill = setup.skill;
    d.m_nRushFramesPerCell = skill.rush_frm_change;
    d.m_bRushAfterimage = skill.rush_show_afterimage ? 1 : 0;
    // The shield-bubble family: the state effect and its neighbours 901-903.
    d.m_nStatusEffectId = setup.effect.bubble_id;

    const auto& simple = setup.simple_show;
    d.m_SimpleLooks[0] = {simple.zhan, simple.zhan_weapon};
    d.m_SimpleLooks[1] = {simple.fa, simple.fa_weapon};
    d.m_SimpleLooks[2] = {simple.dao, simple.dao_weapon};
    d.m_bSimpleLookForce = simple.must_buyi ? 1 : 0;
    // Any mode other than 0 switches this on, negative values included.
    d.m_bSimpleLookFallback = simple.mode != 0 ? 1 : 0;

    const auto& scene = setup.scene;
    d.m_nNameLabelOffsetY = Pixels(scene.y_name_player);
    d.m_nTitleImageOffsetY = Pixels(scene.title_offset);
    d.m_nHealthNumberOffsetY = Pixels(scene.y_hp_txt);
    d.m_SpecialTitles = scene.name_force_show;
    d.m_nSpecialTitleEffect = scene.name_force_show_effect;
    d.m_strValuedPattern1 = scene.desc_kill;
    d.m_bValuedLine1 = scene.show_kill_count ? 1 : 0;
    d.m_strValuedPattern2 = scene.desc_death;
    d.m_bValuedLine2 = scene.show_death_count ? 1 : 0;
    d.m_bHonourLines = scene.show_special_title ? 1 : 0;
    // The position in this list is the index into m_HonourTexts, so the order must stay.
    d.m_HonourTexts = {scene.desc_hljs, scene.desc_tssl, scene.desc_hlzs};
    d.m_strGuildPattern = scene.guild_title;
    d.m_bGuildPattern = scene.show_guild_title ? 1 : 0;
    d.m_bGreenPoint = scene.show_green_point ? 1 : 0;
    d.m_nHeroAuraMode = scene.hero_arrow;
    d.m_nHeroAuraEffect = scene.hero_arrow_effect;

    const auto& names = setup.name_color;
    // Source and target names differ here: `attack` fills the gray colour and `pk2` the red one.
    d.m_nColorNormal = names.war;
    d.m_nColorGray = names.attack;
    d.m_nColorPk1 = names.pk1;
    d.m_nColorEnemyGuild = names.war_enemy;
    d.m_nColorOwnGuild = names.war_friend;
    d.m_nColorRed = names.pk2;
    return d;
}
