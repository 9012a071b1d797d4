/*
 * Draws equipped characters from item looks and runs small animated previews of humans, monsters
 * and effects inside FairyGUI windows. Figure drawing keeps no state: it clears a node and refills
 * it part by part through the installed services. Previews do keep state: the human and monster
 * ones copy their look records at setup, Update moves on when the next frame is due, and a redraw
 * replaces the old sprites. The services, preview configuration and effect source are borrowed
 * file-wide pointers, so whoever installs one has to clear it before that object dies.
 */
#include "world/ZRAvatar.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "core/ZREngine.h"
#include "engine/CCNode.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "fairygui/GObject.h"
#include "messages/CGameItem.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRActor.h"
#include "world/ZRWorldHost.h"

namespace {
IAvatarServices* g_pAvatarServices = nullptr;
IEffectPreviewSource* g_pEffectSource = nullptr;
// Screen blending: one minus destination colour, one.
const cocos2d::BlendFunc kAvatarScreenBlend{0x0307, 1};
// When set, it replaces both the package lookup and the item library lookup, so images can be
// served without an engine.
ZRAvatar::ImageSource g_imageSource;

ZRImage* DefaultImage(const std::string& library, int32_t index) {
    ZRRes* res = g_pEngine ? g_pEngine->getRes() : nullptr;
    if (!res || index < 0) return nullptr;
    ZRImagePkg* pkg = res->GetImagePkg(library, 0);
    return pkg ? pkg->GetImage(index) : nullptr;
}

// An installed source sees item libraries under a made-up name, "#items2" for library 2. Otherwise
// the number indexes the engine's package list, and one outside the list gives null.
ZRImage* ItemImage(int32_t library, int32_t index) {
    if (g_imageSource) return g_imageSource("#items" + std::to_string(library), index);
    ZRRes* res = g_pEngine ? g_pEngine->getRes() : nullptr;
    if (!res) return nullptr;
    const auto& pkgs = res->GetItemPkgs();
    if (library < 0 || static_cast<size_t>(library) >= pkgs.size() || !pkgs[static_cast<size_t>(library)])
        return nullptr;
    return pkgs[static_cast<size_t>(library)]->GetImage(index);
}

// The game tick when a game scene exists, else 0.
uint32_t GameTick() {
    IWorldHost* host = GetWorldHost();
    return host ? host->GetFrameTime() : 0;
}

ZRActorConfig* ActorConfig() {
    ZRActor* actor = g_pEngine ? g_pEngine->getActor() : nullptr;
    return actor ? &actor->GetConfig() : nullptr;
}

ZRActorConfig* g_pPreviewConfig = nullptr;
ZRActorConfig* PreviewConfig() { return g_pPreviewConfig ? g_pPreviewConfig : ActorConfig(); }

// The smallest int32 has no positive counterpart and std::abs on it is undefined, so it becomes
// the largest value instead.
int32_t AbsDelay(int32_t delay) {
    if (delay == std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::max();
    return std::abs(delay);
}

// The sum is made in 64 bits so it cannot wrap: start 4294967290 plus delay 10 gives 4294967300,
// not 4, which would be due at once. The delay must not be negative, hence AbsDelay in the
// callers.
bool Due(uint32_t now, uint32_t start, int32_t delay) {
    return static_cast<uint64_t>(now) >= static_cast<uint64_t>(start) + static_cast<uint32_t>(delay);
}

// A sprite of the image's texture, anchored top-left, added to the node.
cocos2d::Sprite* AddImageSprite(cocos2d::Node* node, ZRImage* image, uint32_t now, float x, float y, int32_t z,
                                float scale) {
    if (!node || !image || !image->m_texture) return nullptr;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (!sprite) return nullptr;
    image->m_lastUse = now;
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    sprite->setPosition(cocos2d::Vec2(x, y));
    sprite->setScale(scale);
    node->addChild(sprite, z);
    return sprite;
}

// The release pairs with the retain in Keep. That reference keeps the sprite alive after its
// window node is gone, so it can still be removed here.
void Remove(cocos2d::Sprite*& sprite) {
    if (!sprite) return;
    sprite->removeFromParentAndCleanup(true);
    sprite->release();
    sprite = nullptr;
}

// Overwrites the slot without releasing what it held, so callers empty it with Remove first. A
// null sprite just leaves the slot empty.
void Keep(cocos2d::Sprite*& slot, cocos2d::Sprite* sprite) {
    slot = sprite;
    if (slot) slot->retain();
}
}  // namespace

ZRAvatar::ZRAvatar(ZRService* parent) : ZRService(parent) {}
ZRAvatar::~ZRAvatar() = default;

void ZRAvatar::SetServices(IAvatarServices* services) { g_pAvatarServices = services; }
IAvatarServices* ZRAvatar::GetServices() { return g_pAvatarServices; }
void ZRAvatar::SetActorConfig(ZRActorConfig* config) { g_pPreviewConfig = config; }
void ZRAvatar::SetImageSource(ImageSource source) { g_imageSource = std::move(source); }

ZRImage* ZRAvatar::FindImage(const std::string& library, int32_t index) {
    return g_imageSource ? g_imageSource(library, index) : DefaultImage(library, index);
}

// Values follow the field order of AvatarSlots, so the helmet is slot 20 for fashion and slot 4
// otherwise.
AvatarSlots GetAvatarSlots(bool fashion) {
    return fashion ? AvatarSlots{17, 18, 51, 48, 20} : AvatarSlots{0, 1, 16, 13, 4};
}

void ZRAvatar::DrawAvatar(uint32_t now, cocos2d::Node* node, int32_t baseLook, int32_t sex,
                          const CGameItem* equipment, size_t count, bool fashion, int32_t extra) {
    // Tested before the node is cleared, so a call with bad arguments leaves the previous figure
    // standing.
    if (!node || !equipment || (sex != 0 && sex != 1)) return;
    node->removeAllChildrenWithCleanup(true);
    const AvatarSlots s = GetAvatarSlots(fashion);
    // Static, because the lambda below returns references and a slot beyond the array needs an
    // empty item to refer to.
    static const CGameItem kNone;
    auto item = [&](int32_t slot) -> const CGameItem& {
        return slot >= 0 && static_cast<size_t>(slot) < count ? equipment[slot] : kNone;
    };
    DrawAvatarPart(now, node, sex, item(s.dress), s.dress);
    IAvatarServices* services = g_pAvatarServices;
    bool hasBody = false, hidesHelmet = false;
    int32_t dressLook = 0;
    // This lookup goes by the item's template look; the look attribute that DrawAvatarPart applies
    // plays no part in it.
    const bool dressConfig = services && !item(s.dress).IsEmpty() && services->GetItemLook(item(s.dress), dressLook) &&
                             services->GetEquipConfig(dressLook, hasBody, hidesHelmet);
    // The bare body is drawn unless the dress brings its own. A fashion figure also needs the
    // fashion-body switch on, so with the switch off it gets no bare body even when its dress has
    // none.
    if ((!dressConfig || !hasBody) && (!fashion || (services && services->IsFashionBodyOn())) && services)
        services->DrawLook(now, node, baseLook, sex, kBodyPart, extra);
    DrawAvatarPart(now, node, sex, item(s.weapon), s.weapon);
    DrawAvatarPart(now, node, sex, item(s.extra1), s.extra1);
    // Only an extra2 item that was really drawn can hide the helmet. The helmet comes last so that
    // this return skips nothing else.
    if (DrawAvatarPart(now, node, sex, item(s.extra2), s.extra2) && services) {
        int32_t look = 0;
        bool body = false, hides = false;
        if (services->GetItemLook(item(s.extra2), look) && services->GetEquipConfig(look, body, hides) && hides) return;
    }
    DrawAvatarPart(now, node, sex, item(s.helmet), s.helmet);
}

// Tries the item's look first and falls back to its icon image. True means something was drawn,
// which DrawAvatar relies on for the helmet rule.
bool ZRAvatar::DrawAvatarPart(uint32_t now, cocos2d::Node* node, int32_t sex, const CGameItem& item, int32_t slot) {
    if (item.IsEmpty() || item.m_dwGuard != CGameItem::kGuard) return false;
    IAvatarServices* services = g_pAvatarServices;
    if (!services) return false;
    int32_t look = 0;
    // The result is ignored on purpose of the flow below: without a template look the value stays
    // 0, and the attribute may still replace it.
    services->GetItemLook(item, look);
    int64_t value = 0;
    // Attributes are 64 bits wide. A value that does not fit is skipped rather than cut down,
    // since 1 << 40 would otherwise turn into look 0.
    if (services->GetItemAttribute(item, kLookAttribute, value) && value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())
        look = static_cast<int32_t>(value);
    if (services->DrawLook(now, node, look, sex, slot, 0)) return true;
    int32_t icon = 0;
    if (!services->GetItemIcon(item, icon) || icon < 0) return false;
    // An icon number packs library and image: 20005 is image 5 of library 2. Libraries above 5 are
    // refused, so 60001 draws nothing.
    const int32_t library = icon / 10000;
    if (library > 5) return false;
    ZRImage* image = ItemImage(library, icon % 10000);
    if (!image) return false;
    if (!node || !image->m_texture) return false;
    cocos2d::Sprite* sprite = image->AcquireSprite(now);
    if (!sprite) return false;
    if (IsLocalPlayerDead() && g_programGray) sprite->setGLProgram(g_programGray);
    sprite->setPosition(cocos2d::Vec2(static_cast<float>(image->m_offsetX), static_cast<float>(image->m_offsetY)));
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    // White leaves the texture's own colours unchanged, whatever tint the sprite arrived with.
    sprite->setColor(cocos2d::Color3B(255, 255, 255));
    node->addChild(sprite, 0);
    return true;
}

// ---- human preview ----

HumanPreview::~HumanPreview() { RemoveSprites(); }

void HumanPreview::RemoveSprites() {
    Remove(m_pDress);
    Remove(m_pHair);
    Remove(m_pWeapon);
}

// Names match exactly, including case. Anything else, the empty string included, means standing,
// which is how SetAction is told to go back to rest.
size_t HumanPreview::ActionEntry(const std::string& name) {
    if (name == "Walk") return HumanActionSet::kWalk;
    if (name == "Run") return HumanActionSet::kRun;
    if (name == "Hit") return HumanActionSet::kHit;
    if (name == "BigHit") return HumanActionSet::kBigHit;
    if (name == "Spell") return HumanActionSet::kSpell;
    if (name == "Struck") return HumanActionSet::kStruck;
    if (name == "Die") return HumanActionSet::kDie;
    return HumanActionSet::kStand;
}

bool HumanPreview::Init(fairygui::GObject* component, int32_t x, int32_t y, int32_t direction, int32_t sex,
                        int32_t hairLook, int32_t dressLook, int32_t weaponLook, const std::string& action,
                        int32_t restartDelay) {
    if (!component || !component->displayObject()) return false;
    IAvatarServices* services = g_pAvatarServices;
    AnimationConfig dress;
    // The dress record is required, while hair and weapon may be missing. Failing here, before any
    // member is touched, leaves an earlier preview running.
    if (!services || !services->GetLookRecord(dressLook, sex, dress)) return false;
    RemoveSprites();
    m_pComponent = component;
    m_nX = x;
    // The window measures y downwards from its top and the node upwards from its bottom: height
    // 120 with y 20 gives 100.
    m_nY = static_cast<int32_t>(component->getHeight()) - y;
    m_nDir = (direction < 0 || direction > 7) ? 0 : direction;
    m_bySex = static_cast<uint8_t>(sex);
    m_dress = dress;
    m_bDress = true;
    m_bHair = services->GetLookRecord(hairLook, sex, m_hair);
    m_bWeapon = services->GetLookRecord(weaponLook, sex, m_weapon);
    m_strAction = action;
    // The sign is dropped, so -500 waits 500. Zero means the stored action is not started by
    // Update.
    m_nRestartDelay = AbsDelay(restartDelay);
    m_nStartTime = GameTick();
    SetAction(m_nStartTime, "");
    return true;
}

void HumanPreview::SetAction(uint32_t now, const std::string& name) {
    ZRActorConfig* config = PreviewConfig();
    const HumanActionSet* set = config ? config->FindHumanActions("Human") : nullptr;
    m_timing = set ? set->timings[ActionEntry(name)] : ActionTiming{};
    // Each direction takes frame + skip images, so 3 frames with 5 skipped puts direction 2 at 16.
    // The action's own start is added only in Draw.
    m_nFrame = (m_timing.frame + m_timing.skip) * m_nDir;
    // A negative time counts as 0; cast directly it would become a huge unsigned wait.
    m_nNextFrameTime = now + static_cast<uint32_t>(std::max<int32_t>(m_timing.ftime, 0));
    Draw(now);
}

void HumanPreview::Update(uint32_t now) {
    if (!m_pComponent.ptr()) return;
    // The stored action plays once, because the delay is zeroed here. Returning at once lets its
    // first frame stay up for its full time.
    if (m_nRestartDelay != 0 && Due(now, m_nStartTime, m_nRestartDelay)) {
        SetAction(now, m_strAction);
        m_nStartTime = now;
        m_nRestartDelay = 0;
        return;
    }
    if (now < m_nNextFrameTime) return;
    ++m_nFrame;
    // With 3 frames, 5 skipped and direction 2, frames 16 to 18 are shown and 19 ends the action.
    // Standing ends the same way and restarts itself, so it loops. A call moves at most one frame,
    // however late it comes.
    if (m_nFrame < (m_timing.frame + m_timing.skip) * m_nDir + m_timing.frame) {
        m_nNextFrameTime = now + static_cast<uint32_t>(std::max<int32_t>(m_timing.ftime, 0));
        Draw(now);
    } else {
        SetAction(now, "");
    }
}

void HumanPreview::Draw(uint32_t now) {
    RemoveSprites();
    fairygui::GObject* component = m_pComponent.ptr();
    cocos2d::Node* node = component ? component->displayObject() : nullptr;
    if (!node) return;
    // Dress and hair have fixed depths, while the weapon goes in front (3) or behind (0) depending
    // on the action frame and the sex.
    struct Part {
        bool present;
        const AnimationConfig* record;
        cocos2d::Sprite** slot;
        int32_t z;
    } parts[] = {
        {m_bDress, &m_dress, &m_pDress, 1},
        {m_bHair, &m_hair, &m_pHair, 2},
        {m_bWeapon, &m_weapon, &m_pWeapon,
         WeaponOrderTable::IsFront(m_timing.start + m_nFrame, m_bySex) ? 3 : 0},
    };
    for (const Part& p : parts) {
        if (!p.present) continue;
        // Three offsets add up: a weapon record at 2000, an action at 128 and frame 16 give image
        // 2144. A missing image drops only its own part.
        ZRImage* image = ZRAvatar::FindImage(p.record->pkg, p.record->start + m_timing.start + m_nFrame);
        if (!image) continue;
        Keep(*p.slot, AddImageSprite(node, image, now, static_cast<float>(m_nX + image->m_offsetX),
                                     static_cast<float>(m_nY + image->m_offsetY), p.z, 1.0f));
    }
}

// ---- monster or NPC preview ----

MonsterPreview::~MonsterPreview() { RemoveSprite(); }

void MonsterPreview::RemoveSprite() { Remove(m_pSprite); }

// The number is the key SetAction hands to the slot lookup. Names match exactly, and unknown ones
// give 0 like the empty name.
int32_t MonsterPreview::ActionMessage(const std::string& name) {
    if (name == "Walk") return 1702010;
    if (name == "Run") return 1702012;
    if (name == "Hit") return 1702013;
    if (name == "BigHit") return 1702015;
    if (name == "Spell") return 1702016;
    if (name == "Struck") return 1702031;
    if (name == "Die") return 1702032;
    return 0;
}

bool DrawMonOrNpcPreview(MonsterPreview& preview, fairygui::GObject* component, int32_t x, int32_t y, uint32_t key,
                         uint32_t lookId, float scale, const std::string& action, int32_t restartDelay,
                         ZRActorConfig* config) {
    // Every lookup that can fail comes before the first write, so a false result leaves the
    // preview as it was.
    if (!component || !component->displayObject()) return false;
    if (!config) config = PreviewConfig();
    AvatarConfig* look = config ? config->GetAvatarConfig(lookId) : nullptr;
    if (!look) return false;
    ActionSlots* slots = look->GetActionConfig(key);
    if (!slots) return false;
    preview.m_nLookId = look->id;
    preview.m_strDesc = look->desc;
    preview.m_strSnd = look->snd;
    preview.m_strSndAppear = look->snd_appear;
    preview.m_nDrawLevel = look->draw_level;
    preview.m_bMoveSlow = look->move_slow;
    for (size_t i = 0; i < ActionSlots::kCount; ++i) {
        if (slots->slots[i]) {
            preview.m_records[i] = *slots->slots[i];
            // The slot points into the preview's own m_records, so a memberwise copy of the object
            // would point back at the original.
            preview.m_slots.slots[i] = &preview.m_records[i];
        } else {
            // A preview can be set up again for another look, so slots that the new look lacks
            // must be cleared.
            preview.m_slots.slots[i] = nullptr;
        }
    }
    preview.m_bHasSlots = true;
    preview.m_pComponent = component;
    preview.m_nX = x;
    preview.m_nY = static_cast<int32_t>(component->getHeight()) - y;
    preview.m_fScale = scale;
    preview.m_strAction = action;
    preview.m_nRestartDelay = AbsDelay(restartDelay);
    preview.m_nStartTime = GameTick();
    preview.SetAction(preview.m_nStartTime, "");
    return true;
}

// An action without a slot record yields an empty one and clears m_bCurrent, so Draw removes the
// old sprite and shows nothing.
void MonsterPreview::SetAction(uint32_t now, const std::string& name) {
    const AnimationConfig* record = m_bHasSlots ? m_slots.ForMessage(ActionMessage(name)) : nullptr;
    m_bCurrent = record != nullptr;
    m_current = record ? *record : AnimationConfig{};
    m_nCounter = 0;
    m_nNextFrameTime = now + static_cast<uint32_t>(std::max<int32_t>(m_current.ftime, 0));
    Draw(now);
}

void MonsterPreview::Update(uint32_t now) {
    if (!m_pComponent.ptr() || !m_bHasSlots) return;
    if (m_nRestartDelay != 0 && Due(now, m_nStartTime, m_nRestartDelay)) {
        SetAction(now, m_strAction);
        m_nStartTime = now;
        m_nRestartDelay = 0;
        return;
    }
    if (now < m_nNextFrameTime) return;
    // Counts from 0, with no direction arithmetic, since the records were already chosen by key.
    ++m_nCounter;
    if (m_nCounter < m_current.frame) {
        m_nNextFrameTime = now + static_cast<uint32_t>(std::max<int32_t>(m_current.ftime, 0));
        Draw(now);
    } else {
        SetAction(now, "");
    }
}

void MonsterPreview::Draw(uint32_t now) {
    RemoveSprite();
    fairygui::GObject* component = m_pComponent.ptr();
    cocos2d::Node* node = component ? component->displayObject() : nullptr;
    if (!node || !m_bCurrent) return;
    ZRImage* image = ZRAvatar::FindImage(m_current.pkg, m_current.start + m_nCounter);
    if (!image) return;
    // The image offset is scaled but the position is not: offset (2, -3) at scale 2 and position
    // (20, 90) lands on (24, 84).
    Keep(m_pSprite, AddImageSprite(node, image, now, static_cast<float>(image->m_offsetX) * m_fScale + m_nX,
                                   static_cast<float>(image->m_offsetY) * m_fScale + m_nY, 1, m_fScale));
}

// ---- effect preview ----

EffectPreview::~EffectPreview() { RemoveSprite(); }

void EffectPreview::SetSource(IEffectPreviewSource* source) { g_pEffectSource = source; }

void EffectPreview::RemoveSprite() {
    Remove(m_pSprite);
    // Must be cleared with the sprite, or Update would take the same image as already shown and
    // leave the window empty.
    m_pShown = nullptr;
}

void EffectPreview::Update(uint32_t now) {
    if (m_nStartDelay != 0 && Due(now, m_nStartTime, AbsDelay(m_nStartDelay))) {
        // Zeroed before playing, so the effect starts once. Without a source the start is used up
        // all the same.
        m_nStartDelay = 0;
        m_nStartTime = now;
        if (g_pEffectSource)
            m_nPlayId = g_pEffectSource->PlayByStageName(now, m_nEffectId, m_nLevel, m_fStartX, m_fStartY, m_fDestX,
                                                         m_fDestY, m_strStage);
    }
    if (m_nPlayId < 1) return;
    EffectPreviewFrame frame;
    // Once the player is gone the play id is dropped too, so later calls stop at the test above.
    if (!g_pEffectSource || !g_pEffectSource->FindPlayerFrame(m_nPlayId, now, frame)) {
        RemoveSprite();
        m_nPlayId = 0;
        return;
    }
    // While the image stays the same the sprite is left alone, and the player's position is read
    // only when the image changes.
    if (frame.finished || frame.playId != m_nPlayId || frame.image == m_pShown) return;
    RemoveSprite();
    fairygui::GObject* component = m_pComponent.ptr();
    cocos2d::Node* node = component ? component->displayObject() : nullptr;
    ZRImage* image = frame.image;
    if (!node || !image || !image->m_texture) return;
    m_pShown = image;
    Keep(m_pSprite, AddImageSprite(node, image, now, static_cast<float>(image->m_offsetX) * m_fScale + frame.x,
                                   static_cast<float>(image->m_offsetY) * m_fScale + frame.y, 10, m_fScale));
    if (m_pSprite) m_pSprite->setBlendFunc(kAvatarScreenBlend);
}
