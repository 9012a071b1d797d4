// The player's look: which image each body layer shows for the frame, and
// how the layers, afterimages and the stall booth go into the map's nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "messages/MessageIdConstants.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/HumanDisplaySettings.h"
#include "world/ZRATHuman_Player.h"
#include "world/ZRATHuman_PlayerDetail.h"
#include "world/ZRActor.h"
#include "world/ZRActorConfig.h"
#include "world/ZRHeroInfo.h"
#include "world/ZRWorldHost.h"

using namespace humandetail;

namespace {

// Stands in for a dress that has no image, when m_bSimpleLookFallback is set. With the setting
// off, HumBody supplies the bare body.
constexpr int32_t kFallbackDress = 10002;
// Takes the hat layer in the simple look, where neither helmet nor hair is consulted.
constexpr int32_t kSimpleHat = 9000;

// The stall booth files by direction (1, 3, 5, 7) and look kind (0-2).
struct BoothEntry {
    const char* file;
    // Offsets from the draw point to the booth's top-left corner, since DrawStallLook anchors the
    // sprite at (0, 1). Negative dx moves it left, positive dy up.
    int32_t dx;
    int32_t dy;
    // Chooses between kLayerStallFront and kLayerStallBehind.
    bool front;
};
// The row is the direction halved, so 1, 3, 5 and 7 give rows 0 to 3. The column is m_nStallLook.
// Rows and columns must keep this order, because DrawStallLook indexes them directly.
constexpr BoothEntry kBooths[4][3] = {
    {{"Image/Stall/StallLooks10.webp", -20, 22, false},
     {"Image/Stall/StallLooks14.webp", -6, 40, false},
     {"Image/Stall/StallLooks18.webp", -18, 54, false}},
    {{"Image/Stall/StallLooks7.webp", -25, 10, false},
     {"Image/Stall/StallLooks11.webp", -8, 24, true},
     {"Image/Stall/StallLooks5.webp", -16, 20, true}},
    {{"Image/Stall/StallLooks9.webp", -47, 10, false},
     {"Image/Stall/StallLooks13.webp", -48, 18, true},
     {"Image/Stall/StallLooks17.webp", -50, 18, true}},
    {{"Image/Stall/StallLooks8.webp", -52, 30, false},
     {"Image/Stall/StallLooks12.webp", -46, 44, false},
     {"Image/Stall/StallLooks16.webp", -56, 48, false}},
};

// The bare body of the "hum" library: frame F + 600 x sex.
LayerImage HumBody(int32_t frame, int32_t sex) {
    // Stays without an image when the resources or the package are absent, and the body layer is
    // then simply not drawn.
    LayerImage out;
    ZRRes* res = Res();
    ZRImagePkg* pkg = res ? res->GetImagePkg("hum", 1) : nullptr;
    // Frame 10 is image 10 for sex 0 and image 610 for sex 1.
    if (pkg) out.image = pkg->GetImageWithOffset(frame + 600 * sex, out.x, out.y);
    return out;
}

// Jobs 1 and 2 have their own pair. Any other value, negative ones included, takes entry 0, so a
// strange job number cannot index outside the settings.
SimpleLookPair SimplePairFor(int32_t job) {
    const HumanDisplaySettings& display = Display();
    return job == 1 || job == 2 ? display.m_SimpleLooks[static_cast<size_t>(job)] : display.m_SimpleLooks[0];
}

}  // namespace

// Moves the image and its offset together, so that a layer is not placed with the offset of an
// earlier frame. The blend flag is not carried over; UpdateLookImages stores it separately for the
// wings.
void ZRATHuman_Player::SetLayer(ZRImage*& image, int32_t& x, int32_t& y, const LayerImage& from) {
    image = from.image;
    x = from.x;
    y = from.y;
}

// Takes the body from the avatar configuration instead of the look services: look id, then
// direction, then current action. If a step finds nothing, the body members stay as they are, so
// the caller must have cleared them with store() first.
void ZRATHuman_Player::ApplyTimedBody(uint32_t lookId, int32_t frame) {
    ZRActor* actors = ActorService();
    AvatarConfig* config = actors ? actors->GetConfig().GetAvatarConfig(lookId) : nullptr;
    ActionSlots* slots = config ? config->GetActionConfig(static_cast<uint32_t>(m_nDir)) : nullptr;
    AnimationConfig* record = slots ? slots->ForMessage(m_nCurAction) : nullptr;
    // An action without a record of its own shows the stand animation.
    if (!record && slots) record = slots->slots[ActionSlots::kStand];
    ZRRes* res = Res();
    // A frame count of zero would divide by zero in the modulo below.
    if (!record || !res || record->frame <= 0) return;
    ZRImagePkg* pkg = res->GetImagePkg(record->pkg, 1);
    if (!pkg) return;
    // Wraps the frame into the record's range, also for negative frames. With 4 frames starting at
    // 100, frame 10 gives 102 and frame -1 gives 103.
    const int32_t index = ((frame % record->frame) + record->frame) % record->frame + record->start;
    m_pBodyFrame = pkg->GetImageWithOffset(index, m_nBodyX, m_nBodyY);
}

// Chooses the five layer images for the current frame and keeps them in the members that
// DrawBodyLayers reads, so it has to run before drawing. The looks are tried by priority: simple
// look, transformation, timed look, then the worn equipment. The first three return early.
void ZRATHuman_Player::UpdateLookImages(uint32_t now) {
    (void)now;
    int32_t frame = m_nFrame;
    // These two actions play their frames backwards. With first frame 10 and last frame 15, frame
    // 11 shows image 14. DrawBodyLayers repeats this mirroring for the weapon order, so the two
    // must stay alike.
    if (m_nCurAction == MSG_MS2C_ACT_BACKSTEP || m_nCurAction == MSG_MS2C_ACT_PUSHEX)
        frame = m_nLastFrame + m_nFirstFrame - m_nFrame;
    m_pBodyFrame = nullptr;
    m_pWingsImage = nullptr;
    m_pHatImage = nullptr;
    m_pWeaponImage = nullptr;
    m_pWeaponFxImage = nullptr;
    IHumanServices& services = Services();
    const HumanDisplaySettings& display = Display();
    const int32_t sex = m_nSex;
    LayerImage body, wings, hat, weapon, weaponFx;
    // Writes the five layers in one go, empty ones too, so a layer that found no image this time
    // is cleared instead of keeping its old one.
    auto store = [&] {
        SetLayer(m_pBodyFrame, m_nBodyX, m_nBodyY, body);
        SetLayer(m_pWingsImage, m_nWingsX, m_nWingsY, wings);
        SetLayer(m_pHatImage, m_nHatX, m_nHatY, hat);
        SetLayer(m_pWeaponImage, m_nWeaponX, m_nWeaponY, weapon);
        SetLayer(m_pWeaponFxImage, m_nWeaponFxX, m_nWeaponFxY, weaponFx);
    };
    const ActorFeature& f = m_Feature;

    if (Option("CXX-基础-玩家简装")) {
        const SimpleLookPair pair = SimplePairFor(m_nJob);
        // The forced simple look ignores the equipment entirely: the weapon of the pair appears
        // even in empty hands.
        if (display.m_bSimpleLookForce) {
            services.GetLookImagePair(pair.dress, sex, frame, body, wings);
            services.GetLookImage(kSimpleHat, sex, frame, hat);
            services.GetLookImagePair(pair.weapon, sex, frame, weapon, weaponFx);
        } else {
            // Dress ids are compared by size. With a pair dress of 50, dress 49 keeps its own
            // image, while 50 or 80 is shown as 50.
            if (HumanFeature::Dress(f) < pair.dress) {
                if (!services.GetLookImage(HumanFeature::Dress(f), sex, frame, body)) {
                    if (display.m_bSimpleLookFallback)
                        services.GetLookImagePair(kFallbackDress, sex, frame, body, wings);
                    else
                        body = HumBody(frame, sex);
                }
            } else {
                services.GetLookImagePair(pair.dress, sex, frame, body, wings);
            }
            services.GetLookImage(kSimpleHat, sex, frame, hat);
            // Unlike the forced look, this one shows the pair's weapon only if a weapon or fashion
            // weapon is carried.
            if (HumanFeature::Weapon(f) > 0 || HumanFeature::FashionWeapon(f) > 0)
                services.GetLookImagePair(pair.weapon, sex, frame, weapon, weaponFx);
        }
        store();
        return;
    }
    // A transformation is a single image. store() first empties the layers, hat, weapon and wings
    // among them, and ApplyTimedBody then fills in the body. In the opposite order store() would
    // wipe the body again.
    if (HumanFeature::TransformLook(f) > 0) {
        store();
        ApplyTimedBody(static_cast<uint32_t>(HumanFeature::TransformLook(f)), frame);
        return;
    }
    if (HumanFeature::TimedLook(f) > 0 && HumanFeature::TimedLookExpiry(f) > 0) {
        // The end is exclusive: once server time equals the expiry, the timed look is over.
        if (services.GetServerTimeMs() < HumanFeature::TimedLookExpiry(f)) {
            store();
            ApplyTimedBody(static_cast<uint32_t>(HumanFeature::TimedLook(f)), frame);
            return;
        }
        // Expired: cleared for good, the normal look follows.
        m_Feature.m_nValue25 = 0;
        m_Feature.m_nValue26 = 0;
    }

    bool fashionShown = false;
    if (HumanFeature::FashionDress(f) > 0) {
        services.GetLookImagePair(HumanFeature::FashionDress(f), sex, frame, body, wings);
        // Judged by the image that arrived, not by the id, so a fashion dress without an image
        // gives way to the ordinary dress.
        fashionShown = body.image != nullptr;
    }
    if (!fashionShown) {
        // The pair lookup may have found wings without a body; they must not remain under the
        // ordinary dress.
        body = {};
        wings = {};
        if (!services.GetLookImage(HumanFeature::Dress(f), sex, frame, body)) {
            if (display.m_bSimpleLookFallback)
                services.GetLookImage(kFallbackDress, sex, frame, body);
            else
                body = HumBody(frame, sex);
        }
        // The wings come from the worn dress's effect even when its body image had to be replaced
        // by a fallback.
        services.GetLookEffectImage(HumanFeature::Dress(f), sex, frame, wings);
    }
    // A visible fashion dress leaves the hat layer empty unless m_bFashionHat allows it.
    if (!fashionShown || display.m_bFashionHat) {
        bool hidesHair = false, hidesWeapon = false;
        services.GetEquipHides(HumanFeature::Dress(f), hidesHair, hidesWeapon);
        // A dress that hides the hair makes the hair look 0, but a helmet with an image is still
        // shown.
        const int32_t hair = hidesHair ? 0 : HumanFeature::Hair(f);
        if (Option("CXX-基础-隐藏斗笠")) {
            services.GetLookImage(hair, sex, frame, hat);
        } else if (!services.GetLookImage(HumanFeature::Helmet(f), sex, frame, hat)) {
            // Discards whatever the failed helmet lookup may have written, so the hair starts from
            // an empty layer.
            hat = {};
            services.GetLookImage(hair, sex, frame, hat);
        }
    }
    int32_t weaponId = 0;
    // This option outranks the equipment and asks for the pair's weapon without checking that one
    // is carried.
    if (Option("CXX-RAIN-武器简装")) {
        weaponId = SimplePairFor(m_nJob).weapon;
    } else if (HumanFeature::FashionWeapon(f) > 0) {
        bool hidesHair = false, hidesWeapon = false;
        services.GetEquipHides(HumanFeature::FashionDress(f), hidesHair, hidesWeapon);
        weaponId = hidesWeapon ? 0 : HumanFeature::FashionWeapon(f);
    } else {
        bool hidesHair = false, hidesWeapon = false;
        // An ordinary weapon can be hidden by the fashion dress only while that dress is really
        // visible. The fashion weapon above follows the dress's setting without that condition.
        if (fashionShown) services.GetEquipHides(HumanFeature::FashionDress(f), hidesHair, hidesWeapon);
        weaponId = hidesWeapon ? 0 : HumanFeature::Weapon(f);
    }
    services.GetLookImagePair(weaponId, sex, frame, weapon, weaponFx);
    if (HumanFeature::Wings(f) > 0) {
        // Worn wings replace those of the dress even if their image is missing: own is then empty
        // and no wings are drawn.
        LayerImage own;
        services.GetLookEffectImage(HumanFeature::Wings(f), sex, frame, own);
        wings = own;
    }
    store();
    // Taken last, when it is settled whether the dress or the worn wings supplied the layer.
    m_bWingsBlend = wings.blend ? 1 : 0;
}

// Hands half on as the overlay argument and full as withStall, so the booth appears only in a full
// draw.
void ZRATHuman_Player::DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y,
                                bool half, bool full) {
    DrawBodyLayers(now, node, overlay, x, y, half, full);
}

// Puts the images chosen by UpdateLookImages into the nodes, with optional afterimages and a
// scaled copy of each layer. What covers what is decided by the layer codes given to LayerZ and
// SetZ, not by the order of the calls here.
void ZRATHuman_Player::DrawBodyLayers(uint32_t now, cocos2d::Node* bodyNode, cocos2d::Node* effectNode, int32_t x,
                                      int32_t y, bool overlay, bool withStall) {
    if (m_bHidden || m_nDir < 0 || m_nDir > 7) return;
    IHumanServices& services = Services();
    // Asks for the name of the player's own hero while it is still empty. The time stamp keeps
    // repeated draws from sending a query each frame.
    if (g_pHeroInfo && g_pHeroInfo->m_nHeroId != 0 && g_pHeroInfo->m_nHeroId == m_nObjectId && m_strName.empty() &&
        now - m_nNameQueryTime > kHeroNameQueryMs) {
        services.SendQueryName(m_nObjectId, m_nCellX, m_nCellY);
        m_nNameQueryTime = now;
    }
    const int32_t tint = GetNameColorIndex();
    const int32_t bx = x + m_nShiftX;
    const int32_t by = y + m_nShiftY;
    // Afterimages belong to rushing and running in the normal pass; an overlay pass drops the
    // flag.
    if (!((m_nCurAction == MSG_MS2C_ACT_RUSH || m_nCurAction == MSG_MS2C_ACT_RUN) && !overlay)) m_bAfterimage = 0;
    // When the shadow time has run out, g_nShadowTime becomes -1, which fails the test above zero
    // until a new time is set.
    if (g_nShadowTime > 0 && m_nShadowStart > 0 && now - m_nShadowStart > static_cast<uint32_t>(g_nShadowTime)) {
        m_bAfterimage = 0;
        g_nShadowTime = -1;
        m_nShadowStart = 0;
    }
    // Must come before the layers: DrawStallLook may turn m_nDir to a diagonal, and the wings'
    // depth and the magic frames below depend on that direction.
    if (withStall) DrawStallLook(now, bodyNode, x, y);

    // The scaled copy drawn into the overlay node while the scale lasts.
    const int32_t scalePercent = HumanFeature::ScalePercent(m_Feature);
    cocos2d::Node* overlayNode = nullptr;
    if (IWorldHost* host = GetWorldHost()) overlayNode = host->GetOverheadNode();
    // The expiry is the server's, in seconds: compared in milliseconds without overflow.
    const int64_t scaleExpiry = HumanFeature::ScaleExpiry(m_Feature);
    // The bounds are tested before multiplying. An expiry too large for milliseconds counts as
    // still running, one too far below zero as over.
    const bool scaleRunning = scaleExpiry > INT64_MAX / 1000 ||
                              (scaleExpiry > INT64_MIN / 1000 && services.GetServerTimeMs() < scaleExpiry * 1000);
    const bool scaled = !overlay && scalePercent != 0 && overlayNode && scaleRunning;
    const float s = static_cast<float>(scalePercent) / 100.0f;
    const float alpha = static_cast<float>(HumanFeature::Alpha(m_Feature)) / 255.0f;
    // Shifts the copy's draw point with its size. At 150 percent it lies 12 to the left and 8
    // higher, at 100 percent exactly on the normal point.
    const int32_t sx = static_cast<int32_t>(static_cast<float>(bx) - (s - 1.0f) * 24.0f);
    const int32_t sy = static_cast<int32_t>(static_cast<float>(by) + (s - 1.0f) * 16.0f);
    // Does nothing unless scaled is set, so the layers below can call it freely. The layer's
    // offset grows with the image, 10 becoming 15 at 150 percent, which keeps the layers fitted
    // together.
    auto scaledCopy = [&](ZRImage* image, int32_t ox, int32_t oy, int32_t code) {
        if (!scaled) return;
        DrawBodyFrame(now, overlayNode, image, sx + static_cast<int32_t>(ox * s), sy + static_cast<int32_t>(oy * s),
                      false, 0, LayerZ(code, image), s, alpha, 0);
    };

    // Mirrored as in UpdateLookImages, so that the weapon's depth is looked up for the frame
    // actually shown.
    const int32_t frame = (m_nCurAction == MSG_MS2C_ACT_BACKSTEP || m_nCurAction == MSG_MS2C_ACT_PUSHEX)
                              ? m_nLastFrame + m_nFirstFrame - m_nFrame
                              : m_nFrame;
    if (m_pWingsImage && !Option("CXX-基础-隐藏翅膀")) {
        // In directions 3 to 5 the wings take the behind code, in the others the front code.
        const int32_t code = m_nDir >= 3 && m_nDir <= 5 ? kLayerWingsBehind : kLayerWingsFront;
        if (cocos2d::Sprite* sprite = m_pWingsImage->AcquireSprite(now)) {
            DrawSpriteIntoNode(bodyNode, bx + m_nWingsX, by + m_nWingsY, sprite, m_bWingsBlend != 0, false);
            SetZ(sprite, code, m_pWingsImage->m_texture);
        }
        if (m_bAfterimage)
            AddAfterimage(now, 2, bx + m_nWingsX, by + m_nWingsY, m_pWingsImage, overlay, m_bWingsBlend != 0, 0, code);
        scaledCopy(m_pWingsImage, m_nWingsX, m_nWingsY, code);
    }
    if (m_pWeaponImage) {
        // The weapon's depth follows the frame and sex through the table, not the direction. Its
        // effect layer below shares the same code.
        const int32_t code = WeaponOrderTable::IsFront(frame, m_nSex) ? kLayerWeaponFront : kLayerWeaponBehind;
        DrawBodyFrame(now, bodyNode, m_pWeaponImage, bx + m_nWeaponX, by + m_nWeaponY, overlay, 0,
                      LayerZ(code, m_pWeaponImage), 1.0f, 1.0f, 0);
        if (m_bAfterimage) AddAfterimage(now, 1, bx + m_nWeaponX, by + m_nWeaponY, m_pWeaponImage, overlay, false, 0, code);
        scaledCopy(m_pWeaponImage, m_nWeaponX, m_nWeaponY, code);
        if (m_pWeaponFxImage && !Option("CXX-基础-隐藏武器效果")) {
            DrawBlendedLayer(now, bodyNode, m_pWeaponFxImage, bx + m_nWeaponFxX, by + m_nWeaponFxY, code);
            if (m_bAfterimage)
                AddAfterimage(now, 2, bx + m_nWeaponFxX, by + m_nWeaponFxY, m_pWeaponFxImage, overlay, true, 0, code);
            scaledCopy(m_pWeaponFxImage, m_nWeaponFxX, m_nWeaponFxY, code);
        }
    }
    if (m_pBodyFrame) {
        DrawBodyFrame(now, bodyNode, m_pBodyFrame, bx + m_nBodyX, by + m_nBodyY, overlay, tint,
                      LayerZ(kLayerBody, m_pBodyFrame), 1.0f, 1.0f, 0);
        if (m_bAfterimage)
            AddAfterimage(now, 1, bx + m_nBodyX, by + m_nBodyY, m_pBodyFrame, overlay, false, tint, kLayerBody);
        scaledCopy(m_pBodyFrame, m_nBodyX, m_nBodyY, kLayerBody);
    }
    // The layer holds either helmet or hair, and the hair colour is passed in both cases.
    if (m_pHatImage) {
        DrawBodyFrame(now, bodyNode, m_pHatImage, bx + m_nHatX, by + m_nHatY, overlay, tint, LayerZ(kLayerHat, m_pHatImage),
                      1.0f, 1.0f, HumanFeature::HairColour(m_Feature));
        if (m_bAfterimage) AddAfterimage(now, 1, bx + m_nHatX, by + m_nHatY, m_pHatImage, overlay, false, tint, kLayerHat);
        scaledCopy(m_pHatImage, m_nHatX, m_nHatY, kLayerHat);
    }
    if (!m_bDead) {
        struct StatusRule {
            uint32_t bits;
            int32_t effect;
            int32_t mode;
            int32_t ticks;
        };
        // Both bits of the first rule share one effect, so having both set draws it once, in mode
        // 4.
        const bool strong = (m_nStateFlags & 0x200000) != 0;
        const StatusRule rules[] = {
            {0x800 | 0x200000, Display().m_nStatusEffectId, strong ? 4 : 0, m_nFlashTicks},
            {0x1000, 901, 0, m_nFlashTicks},
            {0x2000, 902, 0, -1},
            {0x4000, 903, 0, -1},
        };
        // The states are independent: several set bits draw several effects.
        for (const StatusRule& rule : rules) {
            if (!(m_nStateFlags & rule.bits)) continue;
            LayerImage drawn;
            // The afterimage is reached only after a successful draw, because drawn is filled by
            // that call.
            if (services.DrawStatusFrame(now, rule.effect, rule.mode, m_nFlashStep, rule.ticks, effectNode, bx, by, drawn) &&
                m_bAfterimage)
                AddAfterimage(now, 2, bx + drawn.x, by + drawn.y, drawn.image, overlay, true, 0, kLayerStatusAfterimage);
        }
    }
    if (m_nAttackAction > 0) {
        LayerImage held;
        // The magic counts from the start of the action: frame 26 of an action beginning at 24
        // asks for frame 2.
        if (services.GetStageFrame(m_Magic.m_nAttackMagicId, 3, LevelKey(m_Magic.m_nMagicLevel, m_Magic.m_nMagicSubLevel),
                                   m_nFrame - m_nFirstFrame, m_nDir, false, held))
            DrawBlendedLayer(now, bodyNode, held.image, bx + held.x, by + held.y, kLayerHeldMagic);
    }
    if (m_bBlink) {
        LayerImage flash;
        // The flash's images are always laid out per direction.
        if (services.GetStageFrame(2008, 7, 0, m_nBlinkStep, m_nDir, true, flash))
            DrawBlendedLayer(now, effectNode, flash.image, bx + flash.x, by + flash.y, kLayerWeaponBreak);
    }
    // The flag lasts for one draw and has to be set again for the next.
    m_bAfterimage = 0;
}

// Leaves a copy of one layer at the spot where it was drawn. The record keeps fixed coordinates,
// so the copy stays behind while the human moves on; DrawAfterimages later attaches, fades and
// removes it.
void ZRATHuman_Player::AddAfterimage(uint32_t now, int32_t kind, int32_t x, int32_t y, ZRImage* image, bool overlay,
                                     bool blend, int32_t stateColour, int32_t code) {
    (void)overlay;
    if (m_nCurAction != MSG_MS2C_ACT_RUSH && m_nCurAction != MSG_MS2C_ACT_RUN) return;
    if (!image || !image->m_texture) return;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(image->m_texture);
    if (!sprite) return;
    // The new sprite is autoreleased and has no parent yet, so the record needs a reference of its
    // own. DrawAfterimages gives it back on expiry.
    sprite->retain();
    AfterimageRecord record;
    record.kind = kind;
    record.x = x;
    record.y = y;
    record.sprite = sprite;
    record.blend = blend;
    record.stateColour = stateColour;
    record.code = code;
    record.expiry = now + kAfterimageMs;
    record.duration = kAfterimageMs;
    m_Afterimages.push_back(record);
}

// Works in two passes: first ages the records and drops the expired ones, then attaches those not
// yet in the node.
void ZRATHuman_Player::DrawAfterimages(uint32_t now, cocos2d::Node* node) {
    // Runs backwards because erasing a record moves only those already visited.
    for (size_t i = m_Afterimages.size(); i-- > 0;) {
        AfterimageRecord& record = m_Afterimages[i];
        // The signed difference holds across a wrap of the millisecond counter: expiry 5 seen from
        // 0xFFFFFFFB still leaves 10.
        if (static_cast<int32_t>(record.expiry - now) > 0) {
            const uint32_t left = record.expiry - now;
            // Fades in proportion to the time left: 100 of 400 milliseconds gives opacity 63.
            const uint32_t opacity = record.duration ? left * 255u / record.duration : 0;
            record.sprite->setOpacity(static_cast<uint8_t>(opacity & 0xFF));
        } else {
            record.sprite->removeFromParentAndCleanup(true);
            record.sprite->release();
            m_Afterimages.erase(m_Afterimages.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Without a node the ageing above has still been done, so expired sprites do not pile up.
    if (!node) return;
    for (AfterimageRecord& record : m_Afterimages) {
        cocos2d::Sprite* sprite = record.sprite;
        if (sprite->getParent() != node) {
            sprite->removeFromParentAndCleanup(false);
            // Remembers the faded opacity across the drawing helpers, which set up the sprite
            // themselves.
            const uint8_t opacity = sprite->getOpacity();
            if (record.kind == 1) {
                DrawLayerFrame(node, sprite, record.x, record.y, record.blend, record.stateColour);
                sprite->setOpacity(opacity);
            } else if (record.kind == 2) {
                AddImageSpriteToNode(node, record.x, record.y, sprite, record.blend, 0.5f);
                sprite->setOpacity(opacity);
            } else {
                sprite->setPosition(cocos2d::Vec2(static_cast<float>(record.x), static_cast<float>(record.y)));
                sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
                sprite->setColor(cocos2d::Color3B(255, 255, 255));
                node->addChild(sprite);
            }
            SetZ(sprite, record.code, sprite->getTexture());
        }
    }
}

// Keeps one booth sprite between draws and replaces it when direction or look changes. A closed or
// nameless stall gives the sprite up and resets the key.
void ZRATHuman_Player::DrawStallLook(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y) {
    (void)now;
    if (!m_bStallOpen || m_Stall.name.empty()) {
        if (m_pStallSprite) {
            m_pStallSprite->removeFromParentAndCleanup(true);
            m_pStallSprite->release();
            m_pStallSprite = nullptr;
        }
        m_nStallSpriteKey = -1;
        return;
    }
    // A seller can sit only on a diagonal. The direction is changed in the member itself, so it
    // remains 5 after this draw.
    if (m_nDir != 1 && m_nDir != 3 && m_nDir != 5 && m_nDir != 7) m_nDir = 5;
    const size_t row = static_cast<size_t>(m_nDir / 2);
    int32_t dx = 0, dy = 0, code = kLayerStallBehind;
    // Looks above 2 have no table entry: a sprite already held is then placed at the plain draw
    // point, behind.
    if (m_nStallLook <= 2) {
        const BoothEntry& entry = kBooths[row][m_nStallLook];
        // Numbers the table's entries from 0 to 11; direction 5 with look 1 gives 2 * 3 + 1 = 7.
        const int32_t key = static_cast<int32_t>(row * 3 + m_nStallLook);
        if (m_pStallSprite && m_nStallSpriteKey != key) {
            m_pStallSprite->removeFromParentAndCleanup(true);
            m_pStallSprite->release();
            m_pStallSprite = nullptr;
        }
        // If loading fails the pointer stays null, so the next draw tries again even though the
        // key is already set.
        if (!m_pStallSprite) {
            m_pStallSprite = LoadRetainedSprite(entry.file);
            m_nStallSpriteKey = key;
        }
        dx = entry.dx;
        dy = entry.dy;
        code = entry.front ? kLayerStallFront : kLayerStallBehind;
    }
    if (!m_pStallSprite || !node) return;
    m_pStallSprite->setPosition(cocos2d::Vec2(static_cast<float>(x + m_nShiftX + dx), static_cast<float>(y + m_nShiftY + dy)));
    m_pStallSprite->setAnchorPoint(cocos2d::Vec2(0.0f, 1.0f));
    m_pStallSprite->setColor(cocos2d::Color3B(255, 255, 255));
    if (m_pStallSprite->getParent() != node) {
        // The sprite's retained reference keeps it alive between leaving the old parent and
        // joining the new one.
        m_pStallSprite->removeFromParentAndCleanup(false);
        node->addChild(m_pStallSprite);
    }
    SetZ(m_pStallSprite, code, m_pStallSprite->getTexture());
}
