// Over a player's head: the name label with titles and honour lines, its
// colour rules, the health number, MP bar, stall sign, progress bar,
// internal-power bar, green point and hero aura.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/ZRColor.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "engine/CCDirector.h"
#include "messages/MessageHelpers.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRResPools.h"
#include "res/ZRSpritePlacement.h"
#include "settings/HumanDisplaySettings.h"
#include "settings/ValueSystem.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATHuman_PlayerDetail.h"
#include "world/ZRActorOverhead.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

using namespace humandetail;

namespace {

// Relation colour 1..7 → palette entry.
constexpr uint8_t kRelationPalette[8] = {0, 249, 70, 251, 250, 254, 252, 253};

// ComputeNameColor casts a found actor to ZRATHuman_Player on the strength of this kind check
// alone, so it has to come before that cast. A null actor gives false.
bool IsHuman(const ZRActorObject* actor) { return actor && actor->m_nKind == ZRActorObject::kKindHuman; }

// The display-name override: at most its 40 bytes up to the first zero,
// from GB18030, never invalid UTF-8.
std::string DisplayNameOverride(const ActorFeature& feature) {
    // The name may fill the whole field without a closing zero, so the scan is bounded by
    // kNameSize. A zero in the first byte means there is no override.
    const size_t length = strnlen(feature.m_szText, ActorFeature::kNameSize);
    if (length == 0) return {};
    return ScrubUtf8(GbkToUtf8(std::string(feature.m_szText, length)));
}

// Drops leading newlines and a newline directly after another; returns
// how many newlines are left.
int32_t CleanNewlines(std::string& text) {
    // A single trailing newline is kept and counted: "\n\nA\n\nB\n" becomes "A\nB\n" and the
    // result is 2. UpdateNameLabel uses the count to shift the label.
    std::string out;
    out.reserve(text.size());
    int32_t count = 0;
    for (char c : text) {
        if (c == '\n' && (out.empty() || out.back() == '\n')) continue;
        if (c == '\n') ++count;
        out.push_back(c);
    }
    text.swap(out);
    return count;
}

std::string TrimNewlines(const std::string& text) {
    // The text left over is the half-open range [a, b). A text of newlines only ends with a == b
    // and gives an empty string; newlines between other characters stay.
    size_t a = 0, b = text.size();
    while (a < b && text[a] == '\n') ++a;
    while (b > a && text[b - 1] == '\n') --b;
    return text.substr(a, b - a);
}

}  // namespace

// Each part that is present brings its own line end, so a missing part leaves no blank line.
// Backslashes count as line breaks and are turned into newlines only at the very end, over the
// joined text.
std::string ZRATHuman_Player::BuildInfoLines() const {
    std::string text;
    // A top text that is just the bare placeholder, with or without a backslash, counts as empty
    // and makes no line.
    if (!m_strTopText.empty() && m_strTopText != "%s" && m_strTopText != "%s\\") {
        // Runs of two or more backslashes become one, in one pass.
        std::string top;
        top.reserve(m_strTopText.size());
        for (char c : m_strTopText)
            if (!(c == '\\' && !top.empty() && top.back() == '\\')) top.push_back(c);
        text += top;
        // A closing backslash already becomes a newline in the final replace, so adding one here
        // as well would leave a blank line. "A\\\\B" collapses to "A\\B", gets a newline and ends
        // up as the two lines A and B.
        if (text.empty() || text.back() != '\\') text += '\n';
    }
    if (!m_strExtraLine.empty()) text += m_strExtraLine + "\n";
    if (!m_strGuildName.empty()) {
        // The castle title appears only in brackets in front of a guild name; without a guild it
        // is not shown at all.
        const std::string r1 = m_strCastleTitle.empty() ? std::string() : "(" + m_strCastleTitle + ")";
        const HumanDisplaySettings& display = Display();
        if (display.m_bGuildPattern)
            text += r1 + m_strGuildName + FormatGuarded(display.m_strGuildPattern, m_strGuildExtra) + "\n";
        else
            text += r1 + m_strGuildName + "\n";
    }
    // For a hero, m_strMaster is the name ComputeNameColor follows to find a guild, so no master
    // or pupil line is made from it.
    if (!m_strMaster.empty() && !m_bHero) text += m_strMaster + (m_bIsMaster ? "的师傅" : "的徒弟") + "\n";
    if (!m_strSpouse.empty()) {
        if (m_nSex == 1)
            text += m_strSpouse + "的老婆";
        else if (m_nSex == 0)
            text += m_strSpouse + "的老公";
        else
            text += m_strSpouse;
        text += "\n";
    }
    // This covers the whole text, so a backslash inside a guild, spouse or extra line breaks the
    // line there too.
    std::replace(text.begin(), text.end(), '\\', '\n');
    return text;
}

// The rules run from strongest to weakest and the first match returns: enemy name, PK level 2, war
// area, guild war list, the other PK levels and the gray name, flashing, then the actor's own
// m_nNameColor. Moving a test changes which colour wins. The result is a palette index that
// UpdateNameLabel narrows to a byte.
int32_t ZRATHuman_Player::ComputeNameColor() {
    const HumanDisplaySettings& display = Display();
    IHumanServices& services = Services();
    if (display.m_bEnemyColour && Option("CXX-RAIN-开启仇人变色") && services.IsEnemyName(m_strName))
        return display.m_nColorRed;
    // Exactly level 2 beats the war and guild colours. A level of 3 is only turned red further
    // down, so inside a war area it still gets the guild colour.
    if (m_nPkLevel == 2) return display.m_nColorRed;
    std::string guild = m_strGuildName;
    if (m_bHero) {
        IWorldHost* host = GetWorldHost();
        std::string master = m_strMaster;
        const ZRATHuman_Player* last = nullptr;
        int steps = 0;
        // A hero takes its guild from the end of the chain of master names. If its master is A,
        // and A's master is B who has none, two steps are taken and B's guild counts. The walk
        // also ends when a name is not found among the actors or is not a human, keeping the last
        // human reached. The step limit stops names that point at each other from looping forever.
        while (host && steps < 6) {
            ZRActorObject* found = nullptr;
            for (ZRActorObject* actor : host->GetActors())
                if (actor && actor != this && actor->m_strName == master) {
                    found = actor;
                    break;
                }
            if (!IsHuman(found)) break;
            last = static_cast<const ZRATHuman_Player*>(found);
            ++steps;
            if (last->m_strMaster.empty()) break;
            master = last->m_strMaster;
        }
        // A walk that used all six steps never reached an end, so its result is dropped and the
        // hero keeps its own m_strGuildName.
        if (last && steps <= 5) guild = last->m_strGuildName;
    }
    const GuildView view = services.GetGuildView();
    const bool localHasGuild = !view.localGuild.empty();
    if (view.warOn && services.IsInWarArea(view.currentMap, m_nCellX, m_nCellY)) {
        if (localHasGuild && !guild.empty())
            return guild == view.localGuild || services.IsAlliance(guild) ? display.m_nColorOwnGuild
                                                                         : display.m_nColorEnemyGuild;
        // Inside a war area with either side lacking a guild, the normal colour is final; the PK,
        // gray and flash rules below are not reached.
        return display.m_nColorNormal;
    }
    // Outside the war area a guild that is neither own, allied nor on the war list falls through
    // to the personal rules below.
    if (localHasGuild && !view.warList.empty()) {
        if (guild == view.localGuild || services.IsAlliance(guild)) return display.m_nColorOwnGuild;
        if (std::find(view.warList.begin(), view.warList.end(), guild) != view.warList.end())
            return display.m_nColorEnemyGuild;
    }
    if (m_nPkLevel >= 2) return display.m_nColorRed;
    if (m_bGrayName) return display.m_nColorGray;
    if (m_nPkLevel == 1) return display.m_nColorPk1;
    // Levels of 1, 2 and above have returned by now, so only a negative level gets here.
    if (m_nPkLevel != 0) return display.m_nColorRed;
    if (m_bFlashName == 1) return FlashColorIndex(1);
    if (m_bFlashName != 0) return 255;
    return m_nNameColor;
}

// An entry ends up either as a bracketed line added to the text or as a sprite put into
// m_pTitleNode. UpdateNameLabel must have set that node and the anchor m_nTitleX, m_nTitleY for
// this frame first.
void ZRATHuman_Player::AppendTitleEntry(int32_t itemIndex, std::string& text) {
    if (itemIndex <= 0) return;
    IHumanServices& services = Services();
    TitleTemplate tpl;
    if (!services.GetTitleTemplate(itemIndex, tpl)) return;
    // Without a title attribute the item's name serves as the title, for example "[Name]" and a
    // newline, which puts it on a line above the player's name.
    if (!tpl.hasTitleAttr) {
        if (!tpl.name.empty()) text += "[" + tpl.name + "]\n";
        return;
    }
    // Only the low 32 bits identify the title, while the placement test further down compares the
    // full value.
    const uint32_t titleId = static_cast<uint32_t>(tpl.titleAttrValue & 0xFFFFFFFF);
    TitleRecord record;
    if (!services.FindTitle(titleId, record)) return;
    // The title's animation is the title's own: every actor showing it draws the same frame.
    const int32_t frame = services.StepTitleAnimation(titleId, SceneTime());
    ZRRes* res = Res();
    ZRImagePkg* pkg = res ? res->GetImagePkg(record.package, 1) : nullptr;
    // The sum is made in 64 bits so that a large first frame cannot overflow; it is narrowed only
    // after the check against INT32_MAX.
    const int64_t index = static_cast<int64_t>(record.firstFrame) + frame;
    ZRImage* image = pkg && index <= INT32_MAX ? pkg->GetImage(static_cast<int32_t>(index)) : nullptr;
    if (!image || !image->m_texture || !m_pTitleNode) return;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (!sprite) return;
    sprite->setScale(record.scale);
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    sprite->setColor(cocos2d::Color3B(255, 255, 255));
    if (IsLocalPlayerDead()) sprite->setGLProgram(g_programGray);
    const float width = static_cast<float>(image->m_width) * record.scale;
    const float height = static_cast<float>(image->m_height) * record.scale;
    // The anchor is the sprite's top left corner, so half the scaled width is taken off to centre
    // it. With m_nTitleX 400, no offset and a width of 80 the left edge is at 360.
    const float x = static_cast<float>(m_nTitleX + record.offsetX) - width * 0.5f;
    // Values up to 3 put the top edge at a fixed 95 above the anchor and ignore the record's
    // vertical offset and the image height. Larger values centre the image vertically on the
    // anchor plus both offsets.
    const float y = tpl.titleAttrValue <= 3
                        ? static_cast<float>(m_nTitleY + 95)
                        : static_cast<float>(m_nTitleY + record.offsetY) + height * 0.5f +
                              static_cast<float>(Display().m_nTitleImageOffsetY);
    sprite->setPosition(cocos2d::Vec2(x, y));
    // Titles that share a texture get the same z-order and so are drawn next to each other, which
    // lets the renderer batch them.
    sprite->setLocalZOrder(static_cast<int>(image->m_texture->getName() | 0x200000u));
    // The map layer empties this node every frame; the list keeps its own
    // reference so the next frame's clear never touches a freed sprite.
    sprite->retain();
    m_BuffIcons.push_back(sprite);
    m_pTitleNode->addChild(sprite);
    if (m_pChatLabel && m_pChatLabel->getParent() && std::fabs(m_pChatLabel->getPositionY() - y) <= 15.0f)
        m_pChatLabel->setPositionY(m_pChatLabel->getPositionY() + 15.0f);
}

// Three decisions steer the label: show (a name at all), full (titles and honour lines too) and
// highlighted (raised above the other overhead nodes). They are settled first, then the title
// sprites are placed, the text is put together, the colour is refreshed when needed and the label
// is attached and positioned.
void ZRATHuman_Player::UpdateNameLabel(uint32_t now, cocos2d::Node* parent, cocos2d::Node* node, int32_t x, int32_t y) {
    const HumanDisplaySettings& display = Display();
    bool show = Option("CXX-基础-玩家显示名字") && !m_bDead;
    bool full = show && Option("CXX-基础-全名显示");
    bool highlighted = false;
    bool hoverPlain = false;
    m_bSpecial = 0;
    for (const std::string& special : display.m_SpecialTitles) {
        // Empty entries are skipped because an empty string is found in every title. The first
        // match ends the loop, so at most one marker is drawn.
        if (!special.empty() && m_strTitle.find(special) != std::string::npos) {
            DrawMarker(now, display.m_nSpecialTitleEffect, node, x + display.m_nSpecialTitleX,
                       y + display.m_nSpecialTitleY);
            m_bSpecial = 1;
            break;
        }
    }
    const bool hovered = g_pMouseActor == this;
    // Hovering a living player, or a special title, forces the full label even when the name
    // options are off. A hovered dead player without a special title gets the name but neither
    // titles nor honour lines.
    if ((!m_bDead && hovered) || m_bSpecial) {
        highlighted = full = show = true;
        hoverPlain = display.m_bHoverPlain != 0;
    } else if (m_bDead && hovered) {
        highlighted = show = true;
    }
    // AppendTitleEntry adds new sprites to this list on each call, so last frame's must go first
    // or they would pile up.
    ClearBuffIcons();
    std::string titles;
    m_pTitleNode = node;
    m_nTitleX = x;
    m_nTitleY = y;
    if (!m_bDead && Option("CXX-基础-显示称号")) {
        bool hadCurrent = false;
        for (uint16_t index : m_Feature.m_vecValues) {
            if (static_cast<int32_t>(index) == m_nCurTitle) hadCurrent = true;
            AppendTitleEntry(index, titles);
        }
        // The current title is added separately only when the list did not contain it; otherwise
        // it would appear twice.
        if (!hadCurrent) AppendTitleEntry(m_nCurTitle, titles);
    }
    // The title images were already placed by the loop above, so this drops only the bracketed
    // text lines; the images show even without the full label.
    if (!full) titles.clear();

    std::string text;
    int32_t newlines = 0;
    if (show) {
        // An override replaces everything, including titles and honour lines. The relation and
        // enemy lookups further down still go by m_strName.
        const std::string override = DisplayNameOverride(m_Feature);
        if (!override.empty()) {
            text = override;
        } else {
            std::string honour;
            if (full) {
                if (display.m_bValuedLine1) honour += FormatGuarded(display.m_strValuedPattern1, m_nLineValue1);
                if (display.m_bValuedLine2) honour += FormatGuarded(display.m_strValuedPattern2, m_nLineValue2);
                if (display.m_bHonourLines) {
                    static const char* const kDefaults[3] = {"火龙金身{}层", "天生神力{}层", "轮回转世{}层"};
                    const int32_t levels[3] = {m_nHonourLevel1, m_nHonourLevel2, m_nHonourLevel3};
                    for (size_t i = 0; i < 3; ++i) {
                        const int32_t level = levels[i];
                        // The level is used directly as the list index, so entry 0 is never read.
                        // With a list of four texts, level 3 takes the last one and level 4 falls
                        // back to the default pattern, giving "火龙金身4层" for the first kind.
                        if (level <= 0) continue;
                        const auto& list = display.m_HonourTexts[i];
                        if (static_cast<size_t>(level) < list.size())
                            honour += list[static_cast<size_t>(level)];
                        else
                            honour += FormatGuarded(kDefaults[i], level);
                    }
                }
            }
            // In plain hover mode only a title containing "王城" is kept; with any other title just
            // the name follows the titles and honour lines.
            const bool titleAllowed = !hoverPlain || m_strTitle.find("王城") != std::string::npos;
            if (titleAllowed && (full || Option("CXX-基础-显示封号")) && !m_strTitle.empty()) {
                // The title decides where the name goes: "A%sB" with the name Tom gives "ATomB",
                // while a title without the placeholder is simply put in front of the name.
                if (m_strTitle.find("%s") != std::string::npos)
                    text = titles + honour + StringReplaceAll(m_strTitle, "%s", m_strName);
                else
                    text = titles + honour + m_strTitle + m_strName;
            } else {
                text = titles + honour + m_strName;
            }
        }
        newlines = CleanNewlines(text);
    } else {
        text = TrimNewlines(titles);
        // This return comes before the colour step, so a pending m_bNameColorDirty stays set and
        // is handled the next time a label is shown. The label is only detached and can be
        // attached again later.
        if (text.empty()) {
            m_strLabelText.clear();
            if (m_pNameLabel) m_pNameLabel->removeFromParentAndCleanup(false);
            return;
        }
    }
    m_strLabelText = ScrubUtf8(text);
    // 0xf00000 lies above the z-orders used here for the stall sign, power bar, green point and MP
    // bar, so a highlighted name covers them.
    m_nLabelZ = highlighted ? 0xf00000 : 2;
    // The label is placed by its centre, and each newline lowers that centre by 6. With y 200, an
    // offset of 40 and three newlines the centre is at 222.
    m_nLabelAnchorY = y + display.m_nNameLabelOffsetY - 6 * newlines;
    if (m_pNameLabel && m_pNameLabel->getString() != m_strLabelText) m_pNameLabel->setString(m_strLabelText);

    // The colour is worked out only after a change or while the name flashes, because a flashing
    // colour has to be computed anew every frame.
    if (m_bNameColorDirty || m_bFlashName) {
        m_bNameColorDirty = 0;
        IHumanServices& services = Services();
        const int32_t relation = show ? services.GetRelationColor(m_strName) : 0;
        // A relation of 1 to 7 overrides every rule in ComputeNameColor; relation 2, for example,
        // gives palette entry 70. Other values leave the choice to those rules.
        const int32_t index = relation >= 1 && relation <= 7 ? kRelationPalette[relation] : ComputeNameColor();
        m_nLabelColor = static_cast<uint8_t>(index);
        if (m_pNameLabel) m_pNameLabel->setTextColor(ZRColor::PaletteToColor4B(m_nLabelColor));
        ValueSystem* values = ValueSystem::GetInstance();
        auto trigger = [&](const char* block) {
            if (!services.TriggerCustom(block, "OnUpdateTextColor"))
                cocos2d::log("【LUA ERROR】TriggerCustom 模块不存在，但尝试调用：%s %s %s", block, "OnUpdateTextColor", "");
        };
        if (IsLocalPlayer()) {
            // The value is stored before the trigger, so it already holds the new colour when the
            // callback runs.
            if (values) values->SetInt("TEMP-名字颜色", m_nLabelColor, 0);
            trigger("角色/名字");
        } else if (IsOwnHero(*this)) {
            trigger("英雄/名字");
        } else if (!m_strName.empty() && m_strName == services.GetInfoWindowPlayerName()) {
            if (values) values->SetInt("TEMP-名字颜色", m_nLabelColor, 0);
            trigger("其他角色/名字");
        }
    }
    if (!m_pNameLabel) return;
    const int z = m_nLabelZ;
    if (parent) {
        if (m_pNameLabel->getParent() != parent) {
            m_pNameLabel->removeFromParentAndCleanup(false);
            parent->addChild(m_pNameLabel, z);
        } else if (m_pNameLabel->getLocalZOrder() != z) {
            m_pNameLabel->setLocalZOrder(z);
        }
    }
    CentreNodeAt(m_pNameLabel, static_cast<float>(x), static_cast<float>(m_nLabelAnchorY));
}

void ZRATHuman_Player::UpdateHealthNumber(cocos2d::Node* parent, int32_t x, int32_t y) {
    ZRRes* res = Res();
    // Hiding hands the label back to the pool and clears the pointer, so a later frame acquires a
    // fresh one and must set its colour and text again.
    auto hide = [&] {
        if (m_pHealthLabel) {
            m_pHealthLabel->removeFromParentAndCleanup(false);
            if (res) res->ReleaseTextLabel(m_pHealthLabel);
            m_pHealthLabel = nullptr;
        }
    };
    const bool anySwitch = m_bHealthNumberOn || m_bTimedHealthNumber || Services().IsGlobalHealthNumberOn();
    if (m_bDead || !Option("CXX-基础-数字显血") || !anySwitch) return hide();
    // Another player's number stays hidden while both HP and MP are full. At 99 of 100 HP it
    // appears and m_bHealthNumberShown is set, so it remains after healing back to 100. The local
    // player and actors with state bit 0x10000 skip this test.
    if (!IsLocalPlayer() && !m_bHealthNumberShown && !(m_nStateFlags & 0x10000)) {
        const PlayerAbility& a = m_Ability;
        const bool hpFull = a.m_nHP <= 0 || a.m_nHP >= a.m_nMaxHP;
        const bool mpFull = a.m_nMaxMP <= 0 || a.m_nMP >= a.m_nMaxMP;
        if (hpFull && mpFull) return hide();
    }
    m_bHealthNumberShown = 1;
    std::string text = FormatHealthText(true);
    if (Option("CXX-基础-玩家显示等级")) {
        static const char* const kClass[3] = {"Z", "F", "D"};
        // A job outside 0 to 2 gets no letter. For the local player's own hero the level comes
        // from g_pHeroInfo when that exists, not from the actor.
        const char* letter = m_nJob >= 0 && m_nJob <= 2 ? kClass[m_nJob] : "";
        const int32_t level = IsOwnHero(*this) && g_pHeroInfo ? g_pHeroInfo->m_Ability.m_nLevel : m_Ability.m_nLevel;
        text = fmt::format("{}/{}{}", text, letter, level);
    }
    if (!m_pHealthLabel) {
        if (!res) return;
        m_pHealthLabel = res->AcquireTextLabel();
        if (!m_pHealthLabel) return;
        // Pooled labels are shared with other users such as the stall sign, which sets its own
        // text colour, so the colour is set on every acquire.
        m_pHealthLabel->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
    }
    m_pHealthLabel->setString(text);
    if (parent && m_pHealthLabel->getParent() != parent) {
        m_pHealthLabel->removeFromParentAndCleanup(false);
        parent->addChild(m_pHealthLabel, 3);
    }
    CentreNodeAt(m_pHealthLabel, static_cast<float>(x), static_cast<float>(y + Display().m_nHealthNumberOffsetY));
}

void ZRATHuman_Player::UpdateStallSign(cocos2d::Node* parent, int32_t x, int32_t y) {
    ZRRes* res = Res();
    // A closed stall or an empty stall name gives both nodes back to their pools and clears the
    // pointers, so the next opening builds the sign anew.
    if (!m_bStallOpen || m_Stall.name.empty()) {
        if (m_pStallLabel) {
            m_pStallLabel->removeFromParentAndCleanup(false);
            if (res) res->ReleaseTextLabel(m_pStallLabel);
        }
        if (m_pStallBack) {
            m_pStallBack->removeFromParentAndCleanup(false);
            if (res) res->ReleaseStallBag(m_pStallBack);
        }
        m_pStallLabel = nullptr;
        m_pStallBack = nullptr;
        return;
    }
    if (!m_pStallLabel && res) {
        m_pStallLabel = res->AcquireTextLabel();
        if (m_pStallLabel) {
            m_pStallLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            m_pStallLabel->setTextColor(cocos2d::Color4B(239, 165, 74, 255));
            m_pStallLabel->setString(ScrubUtf8(m_Stall.name));
            if (parent) parent->addChild(m_pStallLabel, 0x400001);
        }
    }
    // The backing takes its size from the label and so needs the label first. A text of 60 by 20
    // gets a backing of 70 by 26, drawn one z-order below it.
    if (!m_pStallBack && res && m_pStallLabel) {
        m_pStallBack = res->AcquireStallBag();
        if (m_pStallBack) {
            const cocos2d::Size size = m_pStallLabel->getContentSize();
            m_pStallBack->setContentSize(cocos2d::Size(size.width + 10.0f, size.height + 6.0f));
            if (parent) parent->addChild(m_pStallBack, 0x400000);
        }
    }
    for (cocos2d::Node* n : {static_cast<cocos2d::Node*>(m_pStallLabel), static_cast<cocos2d::Node*>(m_pStallBack)})
        if (n) n->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

// m_nProgressShown doubles as the visible flag: -1 means no bar is up, so the hide call goes out
// once and not on every idle frame.
void ZRATHuman_Player::UpdateProgressBar(uint32_t now) {
    IHumanServices& services = Services();
    // A bar that is not meant for everyone is shown only when this actor carries the local
    // player's name.
    const bool forMe = m_bProgressForAll || (g_pLocalPlayer && g_pLocalPlayer->m_strName == m_strName);
    if (m_nProgressStart == 0 || !forMe) {
        if (m_nProgressShown >= 0) services.ShowProgressBar(this, false, 0, {}, 0, 0);
        m_nProgressShown = -1;
        m_strProgressShown.clear();
        return;
    }
    const double span = static_cast<double>(m_nProgressSeconds) * 1000.0;
    // The unsigned difference stays right when the millisecond clock wraps around. After 2000 ms
    // of a 5 second bar the result is 40.
    double percent = span > 0 ? static_cast<double>(now - m_nProgressStart) / span * 100.0 : 100.0;
    // The bar is still shown at 100 in this call; clearing the start makes the next call take the
    // hiding branch.
    if (percent > 100.0) {
        percent = 100.0;
        m_nProgressStart = 0;
        m_nProgressSeconds = 0;
    }
    const int32_t whole = static_cast<int32_t>(percent);
    std::string text = m_strProgressText.empty() ? fmt::format("{}%", whole)
                                                 : StringReplaceAll(m_strProgressText, "%d", std::to_string(whole));
    int32_t cx = 0, cy = 0;
    int32_t mapHeight = 0;
    ZRMap* map = Map();
    if (map && map->IsLoaded()) {
        // The pixel shift is rounded to whole cells of 48 by 32, so a shift of 30 to the side
        // already counts as the next cell. Without a loaded map the cell and height stay 0.
        cx = m_nDrawCellX + static_cast<int32_t>(std::lround(m_nShiftX / 48.0));
        cy = m_nDrawCellY + static_cast<int32_t>(std::lround(-m_nShiftY / 32.0));
        mapHeight = static_cast<int32_t>(map->GetHeight());
    }
    WorldPoint layer;
    if (IWorldHost* host = GetWorldHost()) host->GetMapLayerPosition(layer);
    const float windowHeight = cocos2d::Director::getInstance()->getWinSize().height;
    const int32_t sx = cx * 48 + static_cast<int32_t>(layer.x);
    // Rows count downwards while layer positions count upwards, so the row is flipped first and
    // the result is then measured from the top of the window. With 100 rows, cy 40, layer.y -1500
    // and a window height of 640, it is 640 - (1888 - 1500) - 90 = 162.
    const int32_t sy = static_cast<int32_t>(windowHeight - ((mapHeight - cy - 1) * 32 + layer.y) - 90);
    m_nProgressShown = whole;
    m_strProgressShown = ScrubUtf8(text);
    services.ShowProgressBar(this, true, whole, m_strProgressShown, sx, sy);
}

void ZRATHuman_Player::UpdateInternalPowerBar(cocos2d::Node* parent) {
    IHumanServices& services = Services();
    // A power of 0 still shows an empty bar; only a negative value hides it. When hidden, both
    // sprites are just detached and keep their pointers for the next time.
    const bool shown = m_nInternalPower >= 0 && m_nSeriesEnergy >= 1 && m_nSeriesEnergy <= 255 && !services.IsHeroEnabled();
    if (!shown || !parent) {
        for (cocos2d::Sprite* s : {m_pPowerBack, m_pPowerBar})
            if (s) s->removeFromParentAndCleanup(false);
        return;
    }
    const int32_t max = services.GetInternalPowerMax(m_nSeriesEnergy);
    // The test for a maximum of 0 prevents a division by zero. A power of 50 out of 200 gives 25,
    // which becomes a horizontal scale of 0.25.
    const float percent =
        m_nInternalPower == 0 || max == 0 ? 0.0f : static_cast<float>(m_nInternalPower) / static_cast<float>(max) * 100.0f;
    const float x = static_cast<float>(m_nScreenX);
    const float y = static_cast<float>(m_nScreenY + 20);
    if (!m_pPowerBack) {
        if (ZRRes* res = Res()) {
            m_pPowerBack = res->AcquireBarBackground();
        }
    }
    if (!m_pPowerBar) m_pPowerBar = LoadRetainedSprite("Image/Bar/bar_box_yellow.png");
    m_fPowerPercent = percent;
    if (m_pPowerBack) {
        m_pPowerBack->setPosition(cocos2d::Vec2(x, y));
        if (m_pPowerBack->getParent() != parent) {
            m_pPowerBack->removeFromParentAndCleanup(false);
            parent->addChild(m_pPowerBack, 0x600000);
        }
    }
    if (m_pPowerBar) {
        m_pPowerBar->setPosition(cocos2d::Vec2(x, y));
        // The clamp keeps the bar inside its box when the power exceeds the maximum;
        // m_fPowerPercent keeps the unclamped value.
        m_pPowerBar->setScaleX(std::clamp(percent, 0.0f, 100.0f) / 100.0f);
        if (m_pPowerBar->getParent() != parent) {
            m_pPowerBar->removeFromParentAndCleanup(false);
            parent->addChild(m_pPowerBar, 0x600001);
        }
    }
}

void ZRATHuman_Player::DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x,
                                    int32_t y) {
    ZRActorObject::DrawOverhead(now, parent, drawNode, x, y);
    UpdateNameLabel(now, parent, drawNode, x, y);
    UpdateHealthNumber(parent, x, y);
    const HumanDisplaySettings& display = Display();
    // Mode 0 draws no aura, mode 1 only that of the local player's own hero, and any other mode
    // that of every hero.
    if (display.m_nHeroAuraMode != 0 && m_bHero && (display.m_nHeroAuraMode != 1 || IsOwnHero(*this))) {
        LayerImage aura;
        // The aura moves on one frame every 200 ms of scene time, so at 1000 ms step 5 is asked
        // for. Since the step comes from the shared clock, all auras run in time with each other.
        if (Services().GetEventImage(display.m_nHeroAuraEffect, static_cast<int32_t>(SceneTime() / 200u), aura) &&
            aura.image && aura.image->m_texture && drawNode)
            if (cocos2d::Sprite* sprite = aura.image->AcquireSprite(now)) {
                DrawSpriteIntoNode(drawNode, x + aura.x, y + aura.y, sprite, aura.blend, false);
                sprite->setLocalZOrder(0x600000);
            }
    }
    UpdateStallSign(parent, x, y);
    UpdateProgressBar(now);
    UpdateInternalPowerBar(parent);
    if (display.m_bGreenPoint && parent) {
        if (m_bGreenPoint && !m_bDead) {
            if (!m_pGreenPoint) {
                m_pGreenPoint = LoadRetainedSprite("Image/Bar/PointGreen.png");
                // The sprite is loaded once and kept while detached, so the scale needs setting
                // only here.
                if (m_pGreenPoint) m_pGreenPoint->setScale(0.6f);
            }
            if (m_pGreenPoint) {
                m_pGreenPoint->setPosition(cocos2d::Vec2(static_cast<float>(x - 20), static_cast<float>(y + 20)));
                if (m_pGreenPoint->getParent() != parent) parent->addChild(m_pGreenPoint, 0x100005);
            }
        } else if (m_pGreenPoint) {
            m_pGreenPoint->removeFromParentAndCleanup(false);
        }
    }
    ZRRes* res = Res();
    // Maximum and current MP both at 0 means there is no mana to show, so the bar goes back to the
    // pool, as it does for a dead player.
    if (m_Ability.m_nMaxMP == 0 && m_Ability.m_nMP == 0) {
        if (m_pMpBar) {
            m_pMpBar->removeFromParentAndCleanup(false);
            if (res) res->ReleaseBloodBar(m_pMpBar);
            m_pMpBar = nullptr;
        }
    } else if (m_bDead) {
        if (m_pMpBar) {
            m_pMpBar->removeFromParentAndCleanup(false);
            if (res) res->ReleaseBloodBar(m_pMpBar);
            m_pMpBar = nullptr;
        }
    } else {
        // A maximum of 0 or less with MP present counts as full, which avoids dividing by zero. An
        // MP of 30 out of 120 gives 25 percent, and anything over the maximum is capped at 100.
        double percent = m_Ability.m_nMaxMP <= 0
                             ? 100.0
                             : static_cast<double>(m_Ability.m_nMP) / static_cast<double>(m_Ability.m_nMaxMP) * 100.0;
        percent = std::min(percent, 100.0);
        if (!m_pMpBar && res) m_pMpBar = res->AcquireBloodBar(ZRResPools::kBarMana);
        if (m_pMpBar) {
            // The MP bar copies the HP bar's position each frame and so follows it; without an HP
            // bar it keeps the position it had.
            if (m_pHpBar) m_pMpBar->setPosition(m_pHpBar->getPosition());
            m_pMpBar->setPercent(static_cast<float>(percent));
            if (parent && m_pMpBar->getParent() != parent) {
                m_pMpBar->removeFromParentAndCleanup(false);
                parent->addChild(m_pMpBar, 0x100004);
            }
        }
    }
}

// The nodes are given up in different ways: the MP bar returns to its pool, the stall sprite is
// released, and the power bar, green point and health label are only detached, so the next
// DrawOverhead can attach them again.
void ZRATHuman_Player::RemoveOverhead() {
    ZRActorObject::RemoveOverhead();
    ZRRes* res = Res();
    ReleaseStallSign(res);
    if (m_pStallSprite) {
        m_pStallSprite->removeFromParentAndCleanup(true);
        // Drops the actor's own reference, so the pointer and its key have to be reset together
        // right after.
        m_pStallSprite->release();
        m_pStallSprite = nullptr;
        m_nStallSpriteKey = -1;
    }
    for (cocos2d::Sprite* s : {m_pPowerBar, m_pPowerBack, m_pGreenPoint})
        if (s) s->removeFromParentAndCleanup(false);
    // The progress bar is shown through the services and not as a child node here, so it needs its
    // own hide call.
    if (m_nProgressShown >= 0) Services().ShowProgressBar(this, false, 0, {}, 0, 0);
    m_nProgressShown = -1;
    if (m_pHealthLabel) m_pHealthLabel->removeFromParentAndCleanup(false);
    if (m_pMpBar) {
        m_pMpBar->removeFromParentAndCleanup(false);
        if (res) res->ReleaseBloodBar(m_pMpBar);
        m_pMpBar = nullptr;
    }
}
