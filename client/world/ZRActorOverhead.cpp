/*
 * Draws what surrounds an actor's body: floating hit numbers, health bar, camp label, chat bubble,
 * marker, status frames and ornaments, plus the body sprites themselves. Drawing routines take the
 * frame time and target nodes from their caller and rebuild the display from actor fields, so
 * switching an option or changing a field shows at the next call. Gameplay data comes through one
 * installed services pointer, which is null-checked before use. Labels and bars persist on the
 * actor between calls and are moved between nodes, while frame sprites are fetched from their
 * images each time. RemoveOverhead undoes what DrawOverhead attached.
 */
#include "world/ZRActorOverhead.h"
#include "world/ZRActorBits.h"
#include "settings/ValueOptions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "core/ZRColor.h"
#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRLog.h"
#include "core/ZRText.h"
#include "engine/CCActionInterval.h"
#include "engine/CCAction.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ValueSystem.h"
#include "settings/ZRSettings.h"
#include "world/AnimSlot.h"
#include "world/ZRATMonster.h"
#include "world/ZRActor.h"
#include "world/ZRActorObject.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

namespace {
// Not owned: nothing here deletes the object, so it must outlive its installation or be replaced
// by null first.
IOverheadServices* g_pOverheadServices = nullptr;
}

void SetOverheadServices(IOverheadServices* services) { g_pOverheadServices = services; }
IOverheadServices* GetOverheadServices() { return g_pOverheadServices; }

// ---------------------------------------------------------------- helpers

namespace {

constexpr uint32_t kStateGlow = 0x4000;
using namespace actorbits;
// Local z orders rank only children of the same node. In the overhead parent the camp label (3)
// lies under the bar holder (0x100000) and the chat bubble (0x500001) above it; the number and cut
// picture values count in the floating layer instead.
constexpr int32_t kBarHolderZ = 0x100000;
constexpr int32_t kCampLabelZ = 3;
constexpr int32_t kChatLabelZ = 0x500001;
constexpr uint32_t kChatShowMs = 5000;
constexpr float kChatWidth = 210.0f;
constexpr int32_t kMarkerZ = 0x600000;
constexpr int32_t kStatusBlendZ = 0x2000000;
constexpr int32_t kStageBuff = 8;
constexpr size_t kMaxFloatingItems = 2000;
constexpr int32_t kNumberZ = 0x100000;
constexpr int32_t kCutPictureZ = 0x200000;
constexpr uint32_t kStackWindowMs = 200;
constexpr int32_t kOrnamentSlots = 10;
const cocos2d::Color4B kWhite4{255, 255, 255, 255};
const cocos2d::Color4B kRed4{220, 0, 0, 255};

ZRRes* OverheadRes() { return ZRActorObject::ServiceRes(); }
ZRSettings* OverheadSettings() { return ZRActorObject::ServiceSettings(); }

using zrsvc::OptionOn;

int32_t OptionInt(const char* name) {
    ValueSystem* values = ValueSystem::GetInstance();
    return values ? values->GetInt(name) : 0;
}

// Passing false keeps the node's running actions, so it can be attached again later. The parent's
// reference is dropped here, so a node that is to be reused needs another owner. The caller's
// pointer is left unchanged.
void Detach(cocos2d::Node* node) {
    if (node) node->removeFromParentAndCleanup(false);
}

// Adds `node` to `parent` with z when it has another parent; true when added.
bool AdoptInto(cocos2d::Node* parent, cocos2d::Node* node, int32_t z) {
    // A node already in `parent` returns false with its z untouched; a caller whose z can change
    // has to set it separately, as the health bar does.
    if (!parent || !node || node->getParent() == parent) return false;
    // The engine refuses to add a child that still has a parent, so the old link goes first.
    node->removeFromParentAndCleanup(false);
    parent->addChild(node, z);
    return true;
}

int32_t TextureSortKey(const ZRImage* image) {
    return image && image->m_texture ? static_cast<int32_t>(image->m_texture->getName()) : 0;
}

ZRImage* StageImage(const AnimationConfig& stage, int32_t frame) {
    ZRRes* res = OverheadRes();
    ZRImagePkg* pkg = res && !stage.pkg.empty() ? res->GetImagePkg(stage.pkg, 0) : nullptr;
    return pkg ? pkg->GetImage(stage.start + frame) : nullptr;
}

// The result is not capped: 50 of 200 gives "25.00%", and 150 of 100 gives "150.00%", whereas the
// health bar stops at 100.
std::string PercentText(double value, double max) {
    // A maximum of 0 shows full (as the bar does) instead of "inf%".
    const double percent = max > 0.0 ? value / max * 100.0 : 100.0;
    return fmt::format("{:.2f}%", percent);
}

}  // namespace

// Scans once, copying text and replacing places. "{}:{}" with a and b gives "a:b", and "{{}}"
// gives "{}". Values left over are ignored.
std::string FormatPattern(const std::string& pattern, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t next = 0;
    // "{}" places count on; "{0}".."{9}" name their value (Setup.json's notice
    // patterns use them). One pattern uses one kind only, as the formatter's rule is.
    bool automatic = false, numbered = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The zero character stands in for the missing neighbour at the end, so a lone closing or
        // opening brace there falls through to the malformed case.
        const char d = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '{' && d == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && d == '}') {
            out += '}';
            ++i;
        } else if (c == '{' && d == '}') {
            // Mixing kinds is refused whichever comes first: "{0} {}" arrives here with `numbered`
            // set and returns the raw pattern.
            if (numbered || next >= values.size()) return pattern;
            automatic = true;
            out += values[next++];
            ++i;
        } else if (c == '{' && d >= '0' && d <= '9' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            // Only one digit is accepted; "{12}" fails the test for a brace two characters on and
            // is treated as malformed.
            const size_t index = static_cast<size_t>(d - '0');
            if (automatic || index >= values.size()) return pattern;
            numbered = true;
            out += values[index];
            i += 2;
        } else if (c == '{' || c == '}') {
            // Whatever was already gathered in `out` is dropped, so a caller gets either a fully
            // formatted text or the untouched pattern.
            return pattern;
        } else {
            out += c;
        }
    }
    return out;
}

// Negative values take the first branch and are printed in full. The unit is chosen before
// rounding, so 15000 becomes 1.5 and then "2万", while 99999999 still uses ten-thousands and gives
// "10000万".
std::string FormatBigNumber(int64_t value, bool latin) {
    if (value <= 9999) return std::to_string(value);
    const bool tenThousands = value <= 99999999;
    const double unit = tenThousands ? 10000.0 : 100000000.0;
    const long long rounded = std::llround(static_cast<double>(value) / unit);
    const char* suffix = tenThousands ? (latin ? "W" : "万") : (latin ? "Y" : "亿");
    return std::to_string(rounded) + suffix;
}

uint8_t FlashColorIndex(int32_t on) {
    static const uint8_t kCycle[7] = {9, 31, 135, 58, 151, 168, 70};
    if (on != 1) return 255;
    IOverheadServices* services = GetOverheadServices();
    const double seconds = services ? services->GetTotalSceneSeconds() : 0.0;
    // Negative time is held at 0 because a negative remainder would index before the table. At 8.7
    // seconds the whole part is 8, 8 % 7 is 1, and the result is 31.
    const int64_t whole = seconds > 0.0 ? static_cast<int64_t>(std::floor(seconds)) : 0;
    return kCycle[whole % 7];
}

// Only the signs matter, not the distance. y counts upward, so a caller whose y grows downward
// must negate it first, as IsMarkedInRange does.
const char* DirectionArrow(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return "·";
    if (dx == 0) return dy > 0 ? "↑" : "↓";
    if (dy == 0) return dx > 0 ? "→" : "←";
    if (dx > 0) return dy > 0 ? "↗" : "↘";
    return dy > 0 ? "↖" : "↙";
}

// ---------------------------------------------------------------- floating numbers

void ShowFloatingDamage(ZRActorObject* actor, int64_t amount, uint64_t& attackerId, int32_t kind, int32_t extra) {
    // Amounts are negative here and are printed with their sign. The picture and the number are
    // decided separately below, so one can appear without the other.
    if (!actor || amount >= 0 || !OptionOn("CXX-基础-显示飘血")) return;
    IOverheadServices* services = GetOverheadServices();
    cocos2d::Node* layer = services ? services->GetFloatingNumberNode() : nullptr;
    // The count is tested once, before the picture and the number are added; a layer holding
    // exactly 2000 children still accepts both.
    if (!layer || static_cast<size_t>(layer->getChildrenCount()) > kMaxFloatingItems) return;
    ZRSettings* settings = OverheadSettings();
    const bool cutOn = OptionOn("CXX-RAIN-显示切割飘血");

    if (kind == 1 || (kind == 2 && cutOn)) {
        const char* file = kind == 1 ? "Image/Attack/Attack_blast.png" : "Image/Attack/Attack_cut.png";
        const float height = settings ? (kind == 1 ? settings->m_setupJson.scene.y_baoji : settings->m_setupJson.scene.y_cut) : 0.0f;
        if (cocos2d::Sprite* picture = cocos2d::Sprite::create(file)) {
            picture->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            // The picture sits 30 to the left, and the number for the same kinds is put 30 to the
            // right, which keeps them apart.
            picture->setPosition(cocos2d::Vec2(static_cast<float>(actor->m_nScreenX - 30),
                                               static_cast<float>(actor->m_nScreenY) + height));
            // The layer is the picture's only owner: a picture still up when
            // the map layer empties it goes with it.
            const std::string name = actor->m_strName + std::to_string(kind) + "pic";
            // The name joins actor name and kind, so a new blast replaces the blast picture still
            // rising, while a cut picture can stay beside it.
            if (cocos2d::Node* previous = layer->getChildByName(name)) {
                previous->stopAllActions();
                previous->removeFromParentAndCleanup(true);
            }
            picture->setName(name);
            layer->addChild(picture, kind == 1 ? 0 : kCutPictureZ);
            // Fading and rising run together for two seconds, and only then does the sequence
            // remove the picture. Removal has to come last, since it takes the picture off the
            // layer that keeps it alive.
            picture->runAction(cocos2d::Sequence::create(
                {cocos2d::Spawn::create({cocos2d::FadeOut::create(2.0f),
                                         cocos2d::MoveBy::create(2.0f, cocos2d::Vec2(0.0f, 100.0f))}),
                 cocos2d::RemoveSelf::create(true)}));
        }
    }

    // The hero id is checked against 0 so that having no hero cannot match an object whose id is
    // also 0.
    const bool own = actor->IsLocalPlayer() ||
                     (g_pHeroInfo && g_pHeroInfo->m_nHeroId != 0 &&
                      g_pHeroInfo->m_nHeroId == actor->m_nObjectId);
    // -1 means no number is shown. It stays that way without settings, or when no branch below
    // picks a colour.
    int32_t colour = -1;
    if (settings) {
        // The damage-number colours of Setup.json's "actor" group: "self_be_*"
        // are numbers over the player (or the hero), "self_attack" the player's
        // own hits on others.
        const auto& colours = settings->m_setupJson.actor;
        // The order sets the priority. Hits on the player or hero come first and ignore the cut
        // and red-number switches; on others, a cut with its switch off gets -1 and shows nothing.
        // Ordinary hits need the red-number option and are split by whether the local player dealt
        // them.
        if (own)
            colour = kind == 1 ? colours.self_be_attack_critical : colours.self_be_attack;
        else if (kind == 1)
            colour = colours.critical;
        else if (kind == 2)
            colour = cutOn ? colours.cutting : -1;
        else if (kind == 0 && extra == 1)
            colour = colours.addition;
        else if (OptionOn("CXX-RAIN-显示红字飘血"))
            colour = g_pLocalPlayer && attackerId == g_pLocalPlayer->m_nObjectId ? colours.self_attack
                                                                                   : colours.other_attack;
    }
    ZRRes* res = OverheadRes();
    if (colour < 0 || !res) return;
    cocos2d::Label* label = res->ShowFloatingNumber(own);
    if (!label) return;
    label->setColor(ZRColor::PaletteToColor3B(static_cast<uint32_t>(colour)));
    label->setString(std::to_string(amount));

    const uint32_t now = WorldFrameTime();
    // The unsigned difference stays right when the clock wraps. The window runs from the previous
    // number: hits at 1000, 1150 and 1300 with the same screen x get stacks 0, 10 and 20, and one
    // at 1500 starts again at 0. If x moved within the window, the stack is kept but not raised.
    if (now - actor->m_nLastNumberTime < kStackWindowMs) {
        if (actor->m_nScreenX == actor->m_nLastNumberX) actor->m_nNumberStack += 10;
    } else {
        actor->m_nNumberStack = 0;
    }
    // Stored after the comparison above, which needs the values of the previous number.
    actor->m_nLastNumberTime = now;
    actor->m_nLastNumberX = actor->m_nScreenX;

    const int32_t x = actor->m_nScreenX + (kind == 1 || kind == 2 ? 30 : 0);
    const int32_t y = actor->m_nScreenY + 30 + actor->m_nNumberStack;
    label->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
    label->setName(actor->m_strName + std::to_string(kind) + "num");
    AdoptInto(layer, label, kNumberZ);

    if (services && services->IsDamageLogOn()) {
        IWorldHost* host = GetWorldHost();
        const uint32_t serverTime = host ? host->GetServerTime() : 0;
        services->AddChatMessage(fmt::format("[{}] [伤害来源GUID:{}] [名字:{} 飘血值:{} 飘血类型：{}]", serverTime,
                                             attackerId, actor->m_strName, amount, kind),
                                 kWhite4, kRed4);
    }
}

// ---------------------------------------------------------------- overhead

void ZRActorObject::DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y) {
    // Each of the four parts decides anew whether it is visible: it then creates or moves its
    // node, and otherwise takes it down. Calling this repeatedly is therefore enough to keep the
    // display current.
    ZRSettings* settings = OverheadSettings();
    ZRRes* res = OverheadRes();
    IOverheadServices* services = GetOverheadServices();
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);

    // 1. Health bar.
    if (m_bDead || m_Ability.m_nHP <= 0) {
        // Only the parent link is cut; the pointers remain, so the bar comes back by itself once
        // the actor is alive with health again.
        Detach(m_pHpBarBack);
        Detach(m_pHpBar);
    } else if (m_pHpBarBack && m_pHpBar) {
        m_pHpBarBack->setPosition(cocos2d::Vec2(fx, fy + (settings ? settings->m_setupJson.scene.y_hp_bar : 0.0f)));
        AdoptInto(parent, m_pHpBarBack, kBarHolderZ);
        const float max = static_cast<float>(m_Ability.m_nMaxHP);
        // Health 150 of 200 gives 75. A maximum of 0 counts as full, avoiding a division by zero,
        // and health above the maximum is held at 100.
        const float percent = max > 0.0f ? static_cast<float>(m_Ability.m_nHP) / max * 100.0f : 100.0f;
        m_pHpBar->setPercent(std::min(percent, 100.0f));
        // The bar is a sibling of its background, not a child, so it does not follow it and needs
        // the position copied.
        m_pHpBar->setPosition(m_pHpBarBack->getPosition());
        // The tag holds the bar's z order. When the bar is already attached nothing is added, so
        // the order is set directly in case the tag has changed.
        if (!AdoptInto(parent, m_pHpBar, m_pHpBar->getTag()) && m_pHpBar->getParent())
            m_pHpBar->setLocalZOrder(m_pHpBar->getTag());
    }

    // 2. Camp label.
    std::string campName;
    uint8_t campColour = 0;
    // FindCamp is asked only after the id and option tests pass, and it fills the name and colour
    // used below. When any condition fails, a label still held goes back to the resources.
    if (m_nCampId != 0 && OptionOn("CXX-基础-显示阵营") && services &&
        services->FindCamp(m_nCampId, campName, campColour) && res) {
        if (!m_pCampLabel) m_pCampLabel = res->AcquireTextLabel();
        if (m_pCampLabel) {
            m_pCampLabel->setString(campName);
            m_pCampLabel->setTextColor(ZRColor::PaletteToColor4B(campColour));
            m_pCampLabel->setPosition(cocos2d::Vec2(fx, fy - 16.0f));
            AdoptInto(parent, m_pCampLabel, kCampLabelZ);
        }
    } else if (res && m_pCampLabel) {
        res->ReleaseTextLabel(m_pCampLabel);
    }

    // 3. Chat bubble.
    if (m_nChatTime != 0 && now - m_nChatTime > kChatShowMs) {
        // A time of 0 means no countdown is running. A text set at 1000 is still shown at 6000 and
        // cleared at 6001; emptying it makes the branch below release the label.
        m_nChatTime = 0;
        m_strChatText.clear();
    }
    if (!m_strChatText.empty() && res) {
        if (!m_pChatLabel) {
            m_pChatLabel = res->AcquireTextLabel();
            if (m_pChatLabel) {
                // Width, alignment, spacing and colour are applied once, when the label is
                // acquired. Later calls refresh only the text and position.
                m_pChatLabel->setWidth(kChatWidth);
                m_pChatLabel->setHorizontalAlignment(cocos2d::TextHAlignment::CENTER);
                m_pChatLabel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
                m_pChatLabel->setLineSpacing(m_pChatLabel->getSystemFontSize() / 2.0f);
                m_pChatLabel->setTextColor(m_nChatColor == 0 ? kWhite4 : ZRColor::PaletteToColor4B(m_nChatColor));
            }
        }
        if (m_pChatLabel) {
            m_pChatLabel->setString(fmt::format("{}:{}", m_strName, m_strChatText));
            m_pChatLabel->setPosition(cocos2d::Vec2(fx, fy + 50.0f));
            AdoptInto(parent, m_pChatLabel, kChatLabelZ);
        }
    } else if (res && m_pChatLabel) {
        res->ReleaseTextLabel(m_pChatLabel);
    }

    // 4. Marker.
    if (IsMarkedInRange() && settings)
        DrawMarker(now, static_cast<int32_t>(settings->m_setupJson.scene.actor_tag_tip_effect), drawNode,
                   x + settings->m_setupJson.scene.actor_tag_tip_x, y + settings->m_setupJson.scene.actor_tag_tip_y);
}

// Bars and the name label are only detached and stay with the actor, while the other labels are
// handed back to the resources. Without resources those are detached too, so nothing is left in
// the scene.
void ZRActorObject::RemoveOverhead() {
    ClearBuffIcons();
    Detach(m_pHpBarBack);
    Detach(m_pHpBar);
    Detach(m_pNameLabel);
    if (ZRRes* res = OverheadRes()) {
        res->ReleaseTextLabel(m_pExtraLabel);
        res->ReleaseTextLabel(m_pCampLabel);
        res->ReleaseTextLabel(m_pChatLabel);
    } else {
        Detach(m_pExtraLabel);
        Detach(m_pCampLabel);
        Detach(m_pChatLabel);
    }
}

// The percentage option wins over the short forms, and plain numbers are used when neither short
// form is on.
std::string ZRActorObject::FormatHealthText(bool withExtra) const {
    int64_t value = m_Ability.m_nHP;
    // The addition is done in 64 bits so that two large values cannot overflow. The maximum is not
    // raised along with it, so the shown value may exceed it.
    if (withExtra && m_Feature.m_byValue22 != 0) value += m_Ability.m_nMP;
    const int64_t max = m_Ability.m_nMaxHP;
    if (OptionOn("CXX-基础-百分比显示血值"))
        return PercentText(static_cast<double>(value), static_cast<double>(max));
    const bool unitsOption = OptionOn("CXX-基础-以万、亿显示血值");
    ZRSettings* settings = OverheadSettings();
    const bool shortSwitch = settings && settings->m_setupJson.ui_main.short_number;
    if (!unitsOption && !shortSwitch) return fmt::format("{}/{}", value, max);
    // The player's own option selects 万 and 亿; the setup switch alone selects W and Y. With the
    // option on, 25000 of 120000 reads "3万/12万".
    const bool latin = !unitsOption;
    return fmt::format("{}/{}", FormatBigNumber(value, latin), FormatBigNumber(max, latin));
}

void ZRActorObject::SetChatText(uint32_t now, const std::string& text, uint8_t colour) {
    std::vector<std::string> runs;
    if (IOverheadServices* services = GetOverheadServices())
        services->GetChatTextRuns(text, runs);
    else
        runs.push_back(text);
    m_strChatText.clear();
    // Runs are joined without a separator. Each is copied because the replacement alters it: '\37'
    // is octal, character code 31, and becomes a space.
    for (std::string run : runs) {
        std::replace(run.begin(), run.end(), '\37', ' ');
        m_strChatText += run;
    }
    m_nChatTime = now;
    m_nChatColor = colour;
}

// This is more than a query: the first call that finds the actor in range also posts a chat line.
// Leaving the range rearms that notice, but the early returns for a dead, switched-off or unlisted
// actor leave the flag as it was.
bool ZRActorObject::IsMarkedInRange() {
    if (m_bDead || !OptionOn("CXX-提示-角色标记显示")) return false;
    ZRSettings* settings = OverheadSettings();
    if (!settings) return false;
    const std::string& owner = GetOwnerName();
    // An owned actor is listed as name(owner), so marking a plain name does not match someone's
    // pet of that name.
    const std::string key = owner.empty() ? m_strName : fmt::format("{}({})", m_strName, owner);
    const std::vector<std::string>& marked = settings->m_hangUp.tips_actor;
    if (std::find(marked.begin(), marked.end(), key) == marked.end())
        return false;
    // The range applies to each axis separately and so covers a square: with range 5, offsets 3
    // and -5 are inside, and with range 0 only the player's own cell is.
    const int64_t range = OptionInt("CXX-提示-角色范围");
    const int64_t px = g_pLocalPlayer ? g_pLocalPlayer->m_nCellX : 0;
    const int64_t py = g_pLocalPlayer ? g_pLocalPlayer->m_nCellY : 0;
    // Widened before subtracting, so cells far apart cannot overflow the difference or its
    // absolute value.
    const int64_t dx = static_cast<int64_t>(m_nCellX) - px;
    const int64_t dy = static_cast<int64_t>(m_nCellY) - py;
    if (!g_pLocalPlayer || std::llabs(dx) > range || std::llabs(dy) > range) {
        m_bMarkAnnounced = 0;
        return false;
    }
    if (m_bMarkAnnounced) return true;
    m_bMarkAnnounced = 1;
    // dy is negated because the arrow counts y upward. From player cell (10,10) to actor cell
    // (12,7), dx is 2 and -dy is 3, which gives "↗".
    const char* arrow = DirectionArrow(static_cast<int32_t>(dx), static_cast<int32_t>(-dy));
    const std::string line =
        FormatPattern(settings->m_setupJson.ui_main.tips_format_actor, {key, std::to_string(m_nCellX), std::to_string(m_nCellY), arrow});
    if (IOverheadServices* services = GetOverheadServices())
        services->AddChatMessage(line, ZRColor::PaletteToColor4B(settings->m_setupJson.ui_main.tips_actor_font_color),
                                 ZRColor::PaletteToColor4B(settings->m_setupJson.ui_main.tips_actor_bg_color));
    return true;
}

// Returns true only when a sprite was actually drawn; missing effects, stage, node, image or
// texture give false.
bool ZRActorObject::DrawMarker(uint32_t now, int32_t effectId, cocos2d::Node* node, int32_t x, int32_t y) {
    IActorEffects* effects = GetEffects();
    const AnimationConfig* stage = effects ? effects->FindStageConfig(effectId, kStageEvent, 0) : nullptr;
    // A stage without frames or frame time has nothing to step through.
    if (!stage || !node || stage->frame <= 0 || stage->ftime <= 0) return false;
    // The frame comes straight from the clock, so no state is kept and markers with the same stage
    // run in step. With 100 per frame and 8 frames, time 1250 gives step 12 and frame 4.
    const int32_t frame = static_cast<int32_t>((now / static_cast<uint32_t>(stage->ftime)) %
                                               static_cast<uint32_t>(stage->frame));
    ZRImage* image = StageImage(*stage, frame);
    if (!image || !image->m_texture) return false;
    cocos2d::Sprite* sprite = image->AcquireSprite(now);
    if (!sprite) return false;
    const float s = stage->scale;
    sprite->setLocalZOrder(kMarkerZ);
    if (s != 1.0f) {
        sprite->setScale(s);
        sprite->setOpacity(255);
        // Offsets are scaled with the picture and cut toward zero: an offset of 5 at scale 0.5
        // moves it by 2. The y offset is subtracted here, whereas DrawStatusEffects adds it.
        DrawSpriteIntoNode(node, x + static_cast<int32_t>(static_cast<float>(stage->ofx) * s),
                           y - static_cast<int32_t>(static_cast<float>(stage->ofy) * s), sprite, stage->blend != 0,
                           false);
    } else {
        DrawSpriteIntoNode(node, x + stage->ofx, y - stage->ofy, sprite, stage->blend != 0, false);
    }
    return true;
}

void ZRActorObject::DrawStatusEffects(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y) {
    IOverheadServices* services = GetOverheadServices();
    IActorEffects* effects = GetEffects();
    if (!services || !effects || !node) return;
    std::vector<int32_t> ids;
    for (const UserStateEntry& status : m_Statuses) {
        ids.clear();
        services->GetStatusEffectIds(status.m_wValue1, status.m_wValue2, ids);
        for (int32_t effectId : ids) {
            const AnimationConfig* stage = effects->FindStageConfig(effectId, kStageBuff, 0);
            if (!stage) continue;
            // try_emplace leaves an existing entry alone, so the frame index and last step time
            // survive between calls. The key is the status value, so all effects of one status
            // share that counter.
            auto& anim = m_StatusAnim.try_emplace(status.m_wValue1, 0, 0u).first->second;
            // At most one frame is advanced per call, so a slow frame delays the animation instead
            // of skipping pictures.
            if (static_cast<int64_t>(now - anim.second) > stage->ftime) {
                anim.second = now;
                anim.first += 1;
                // Testing with >= also brings the index back when the counter was left beyond the
                // end of a shorter stage.
                if (anim.first >= stage->frame) anim.first = 0;
            }
            ZRImage* image = StageImage(*stage, anim.first);
            if (!image || !image->m_texture) continue;
            cocos2d::Sprite* sprite = image->AcquireSprite(now);
            if (!sprite) continue;
            const int32_t px = x + stage->ofx + image->m_offsetX;
            const int32_t py = y + stage->ofy + image->m_offsetY;
            if (stage->blend) {
                // The texture name fills the low bits, so blended sprites sharing a texture sort
                // next to each other, which helps the engine batch them. Texture 5 gives
                // 0x2000005, above the plain sprites at 0.
                sprite->setLocalZOrder(TextureSortKey(image) | kStatusBlendZ);
                AddImageSpriteToNode(node, px, py, sprite, true, 0.5f);
            } else {
                sprite->setLocalZOrder(0);
                DrawSpriteIntoNode(node, px, py, sprite, false, false);
            }
        }
    }
}

void ZRActorObject::DrawDecorations(uint32_t now, cocos2d::Node* first, cocos2d::Node* second, int32_t x, int32_t y) {
    // These switches and the dead test govern the ornaments only; the effect lists further down
    // are processed either way.
    const bool shown = !m_bDead && !OptionOn("CXX-RAIN-隐藏顶戴花翎") && !OptionOn("CXX-基础-隐藏其他效果");
    if (shown) {
        ZRRes* res = OverheadRes();
        // The owner must be non-empty, otherwise an unowned monster would match a player whose
        // name is still empty.
        const bool ownPet = m_nKind == kKindMonster && g_pLocalPlayer && !GetOwnerName().empty() &&
                            GetOwnerName() == g_pLocalPlayer->m_strName;
        for (const ActorFeatureEntry& ornament : m_Feature.m_vecEntries) {
            // A negative slot would index before the slot list: refused as one past its end is.
            if (ornament.m_nId < 0 || ornament.m_nId >= kOrnamentSlots) {
                ZRLOG_BARE("顶戴花翎下标越界！");
                continue;
            }
            const size_t index = static_cast<size_t>(ornament.m_nId);
            // The list grows to the highest slot used: slot 3 on an empty list creates 0 to 3.
            // Slots persist across calls, and the bound checked above limits the list to ten.
            while (m_TitleSlots.size() < index + 1) {
                m_TitleSlots.emplace_back();
                m_TitleSlots.back().Init();
            }
            AnimSlot& slot = m_TitleSlots[index];
            // The text "-1" switches a slot off, and a field value of 1 restricts the ornament to
            // the local player and their own pet. Both reset the slot rather than merely skip it.
            if (ornament.m_strText == "-1" || (ornament.m_nField4 == 1 && !IsLocalPlayer() && !ownPet)) {
                slot.Reset();
                continue;
            }
            slot.x = ornament.m_nField2;
            // The stored y is negated. The lowest 32-bit value has no positive counterpart and
            // negating it would overflow, so it becomes the largest one.
            slot.y = ornament.m_nField3 == INT32_MIN ? INT32_MAX : -ornament.m_nField3;
            const std::string number = GbkToUtf8(ornament.m_strText);
            uint32_t n = 0;
            const auto parsed = std::from_chars(number.data(), number.data() + number.size(), n);
            // The whole text must be an unsigned number: "12" names a library, while "12a", an
            // empty text or a value too large for 32 bits leaves the package empty.
            slot.package = parsed.ec == std::errc() && parsed.ptr == number.data() + number.size() && res
                               ? res->GetSkinLibraryName(n)
                               : std::string();
            slot.start = ornament.m_nField1;
            slot.count = ornament.m_nField6;
            slot.frameTime = ornament.m_nField8;
            slot.screenBlend = ornament.m_nField5 == 1;
            slot.ownSprite = false;
            slot.mapMode = false;
            slot.targetNode = ornament.m_nField7 != 0 ? first : second;
            ApplyFrameTexture(slot, now, x + m_nShiftX, y + m_nShiftY);
        }
    }
    IActorEffects* effects = GetEffects();
    if (!effects) return;
    for (const auto& [effectId, level] : m_Feature.m_vecPairs)
        effects->DrawActorEffect(now, *this, effectId, level, first, second, x + m_nShiftX, y + m_nShiftY);
    if (m_nKind == kKindMonster) {
        ZRActor* actors = g_pEngine ? g_pEngine->getActor() : nullptr;
        if (!actors) return;
        const auto& extra = actors->GetConfig().GetExtraEffects();
        // Monsters get a second list of effects from the configuration, keyed by a feature value
        // and drawn exactly like the pairs above. No entry simply means no extra effects.
        auto it = extra.find(static_cast<uint32_t>(m_Feature.m_nValue8));
        if (it == extra.end()) return;
        for (const auto& [effectId, level] : it->second)
            effects->DrawActorEffect(now, *this, effectId, level, first, second, x + m_nShiftX, y + m_nShiftY);
    }
}

// ---------------------------------------------------------------- body frames

namespace {

// The timed colour of the appearance record, or the explicit colour.
void ApplyBodyColour(const ZRActorObject& actor, cocos2d::Sprite* sprite, uint32_t colour) {
    if (!sprite) return;
    // The colour is packed as 0xRRGGBB, so 0xFF8000 becomes 255, 128, 0. Zero means none given,
    // which is why pure black cannot be requested; any other value overrides the timed colour.
    if (colour != 0) {
        sprite->setColor(cocos2d::Color3B{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                          static_cast<uint8_t>(colour)});
        return;
    }
    const uint8_t timed = actor.m_Feature.m_byValue24;
    IWorldHost* host = GetWorldHost();
    const int64_t serverTime = host ? host->GetServerTime() : 0;
    // 255 marks the absence of a timed colour, and the tail value is its end on the server clock.
    // Once that has passed, the sprite keeps the colour it was drawn with.
    if (timed != 255 && serverTime < actor.m_Feature.m_nTail) sprite->setColor(ZRColor::PaletteToColor3B(timed));
}

cocos2d::Sprite* PlacePlain(cocos2d::Node* node, cocos2d::Sprite* sprite, int32_t x, int32_t y, int32_t order) {
    sprite->setLocalZOrder(order);
    // Grey follows the death of the local player, not of the actor being drawn.
    if (IsLocalPlayerDead()) sprite->setGLProgram(g_programGray);
    sprite->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
    // This anchor makes x and y the top left corner of the picture.
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    // White clears a tint the sprite may carry from earlier use. DrawBodyFrame therefore applies
    // its own colour after this call.
    sprite->setColor(cocos2d::Color3B{255, 255, 255});
    node->addChild(sprite, order);
    return sprite;
}

// Adds a second, enlarged sprite of the same frame for a living human whose glow bit is set. It
// has half the body's opacity: 0.5 gives 0.25.
void DrawGlow(const ZRActorObject& actor, uint32_t now, cocos2d::Node* node, ZRImage* image, int32_t x, int32_t y,
              float opacity) {
    if (actor.m_nKind != ZRActorObject::kKindHuman || !(actor.m_nStateFlags & kStateGlow) || actor.m_bDead) return;
    cocos2d::Sprite* glow = image ? image->AcquireSprite(now) : nullptr;
    if (!glow) return;
    glow->setLocalZOrder(0);
    glow->setScale(1.6f);
    AddImageSpriteToNode(node, x, y, glow, false, 0.5f * std::clamp(opacity, 0.0f, 1.0f));
}

}  // namespace

// Exactly one path draws the body, in this order: scaled or faded, tinted, blended, plain. A tint
// mode is thus ignored as soon as scale or opacity differs from 1.
void ZRActorObject::DrawBodyFrame(uint32_t now, cocos2d::Node* node, ZRImage* image, int32_t x, int32_t y, bool blend,
                                  int32_t mode, int32_t order, float scale, float opacity, uint32_t colour) {
    if (!image || !node || IsCorpseHidden()) return;
    const bool translucent = (m_nStateFlags & kStateTranslucent) != 0;
    // Translucency forces blending on every path, but the lower alpha of 0.25 reaches only the
    // path that is neither scaled nor tinted.
    if (translucent) blend = true;
    const float alpha = translucent ? 0.25f : 0.5f;
    cocos2d::Sprite* sprite = image->AcquireSprite(now);
    if (!sprite) return;
    cocos2d::Sprite* drawn = nullptr;
    // Every path keeps the layer order, so the layers of a body stack alike
    // whether tinted, blended or plain.
    sprite->setLocalZOrder(order);
    if (scale != 1.0f || opacity != 1.0f) {
        sprite->setScale(scale);
        // Clamped before the cast, because converting a float outside the byte range is undefined.
        // An opacity of 0.5 gives 127.
        sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity * 255.0f, 0.0f, 255.0f)));
        drawn = DrawSpriteIntoNode(node, x, y, sprite, blend, false);
    } else if (mode != 0) {
        drawn = DrawTintedSpriteIntoNode(node, x, y, sprite, mode, false, blend);
    } else if (blend) {
        drawn = AddImageSpriteToNode(node, x, y, sprite, false, alpha);
    } else {
        drawn = PlacePlain(node, sprite, x, y, order);
    }
    DrawGlow(*this, now, node, image, x, y, opacity);
    // Comes last because the plain path sets white, which would wipe out a colour applied earlier.
    // A null result from a drawing helper is accepted.
    ApplyBodyColour(*this, drawn, colour);
}

// Works like DrawBodyFrame for a sprite the caller already holds, but without scale, opacity or
// body colour, and it also stops for hidden actors.
void ZRActorObject::DrawLayerFrame(cocos2d::Node* node, cocos2d::Sprite* sprite, int32_t x, int32_t y, bool blend,
                                   int32_t mode) {
    if (!sprite || !node || IsCorpseHidden() || m_bHidden) return;
    if (m_nStateFlags & kStateTranslucent) blend = true;
    if (mode != 0) {
        DrawTintedSpriteIntoNode(node, x, y, sprite, mode, false, blend);
    } else if (blend) {
        AddImageSpriteToNode(node, x, y, sprite, false, 0.5f);
    } else {
        sprite->setLocalZOrder(0);
        // `blend` is false in this branch, so the test amounts to asking whether the local player
        // is dead.
        if (IsLocalPlayerDead() != blend) sprite->setGLProgram(g_programGray);
        sprite->setPosition(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
        sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
        sprite->setColor(cocos2d::Color3B{255, 255, 255});
        node->addChild(sprite);
    }
    if (m_nKind == kKindHuman && (m_nStateFlags & kStateGlow) && !m_bDead) {
        // Only a sprite is at hand here, not its image, so the glow is a new sprite on the same
        // texture. Once added, the node keeps it alive.
        if (cocos2d::Sprite* glow = cocos2d::Sprite::createWithTexture(sprite->getTexture())) {
            glow->setScale(1.6f);
            AddImageSpriteToNode(node, x, y, glow, false, 0.5f);
        }
    }
}

// Only monsters (summoned pets) have owners; ZRATMonster answers for them.
const std::string& ZRActorObject::GetOwnerName() const {
    // A reference is returned, so the empty text must be static to outlive the call. Callers read
    // empty as having no owner.
    static const std::string kNone;
    return kNone;
}
