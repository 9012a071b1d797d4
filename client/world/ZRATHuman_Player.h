#pragma once
// The actor of every human on the map: the local player, other players and
// heroes. Queued server messages become actions with the timing rules of
// the "Human" action set (smooth mode, speed-ups of overlapping hero
// messages, interpolated moves, frame sounds, spell fire); the body is drawn
// as a stack of look layers (dress, wings, hat or hair, weapon, weapon
// effect) with afterimages and the stall booth; over the head it shows the
// name label with titles and honour lines, the health number, MP bar, stall
// sign, progress bar, internal-power bar, green point and hero aura.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/IHumanServices.h"
#include "world/ZRActorConfig.h"
#include "world/ZRActorObject.h"

namespace cocos2d {
class Node;
class Sprite;
class Texture2D;
}  // namespace cocos2d

struct StallInfo {
    std::string owner;
    std::string name;
    std::vector<int64_t> goods;
    void Destroy();
};

// A run afterimage: a retained sprite of a layer's texture, fading out.
struct AfterimageRecord {
    int32_t kind = 0;  // 0 plain sprite, 1 layer frame, 2 screen-blended sprite
    int32_t x = 0;
    int32_t y = 0;
    cocos2d::Sprite* sprite = nullptr;
    bool blend = false;
    int32_t stateColour = 0;
    int32_t code = 0;
    uint32_t expiry = 0;
    uint32_t duration = 800;
};

// Layer codes of the body drawing (z = code << 20 | texture name).
enum HumanLayerCode : int32_t {
    kLayerStallBehind = 0x10,
    kLayerWingsBehind = 0x11,
    kLayerWeaponBehind = 0x12,
    kLayerBody = 0x15,
    kLayerHat = 0x16,
    kLayerWeaponFront = 0x17,
    kLayerWingsFront = 0x18,
    kLayerStallFront = 0x19,
    kLayerHeldMagic = 0x1a,
    kLayerWeaponBreak = 0x1b,
    kLayerStatusAfterimage = 0x21,
};

// The frames (index F + 600 x sex) that draw the weapon in front of the body.
class WeaponOrderTable {
public:
    static bool IsFront(int32_t frame, int32_t sex);
};

// The look fields of the appearance record the player drawing reads.
struct HumanFeature {
    static int32_t Hair(const ActorFeature& f) { return f.m_nValue0; }
    static int32_t Helmet(const ActorFeature& f) { return f.m_nValue1; }
    static int32_t Dress(const ActorFeature& f) { return f.m_nValue2; }
    static int32_t Weapon(const ActorFeature& f) { return f.m_nValue3; }
    static int32_t FashionDress(const ActorFeature& f) { return f.m_nValue4; }
    static int32_t FashionWeapon(const ActorFeature& f) { return f.m_nValue5; }
    static int32_t Wings(const ActorFeature& f) { return f.m_nValue6; }
    static int32_t TransformLook(const ActorFeature& f) { return f.m_nValue8; }
    static int32_t TimedLook(const ActorFeature& f) { return f.m_nValue25; }
    static int64_t TimedLookExpiry(const ActorFeature& f) { return f.m_nValue26; }
    static int32_t ScalePercent(const ActorFeature& f) { return f.m_nValue27; }
    static int32_t Alpha(const ActorFeature& f) { return f.m_nValue28; }
    static int64_t ScaleExpiry(const ActorFeature& f) { return f.m_nValue29; }
    static uint32_t HairColour(const ActorFeature& f) { return f.m_dwValue23; }
};

class ZRActor;
struct HumanDisplaySettings;

class ZRATHuman_Player : public ZRActorObject {
public:
    static constexpr uint32_t kAfterimageMs = 800;
    static constexpr uint32_t kWarModeMs = 4000;
    static constexpr uint32_t kHeroNameQueryMs = 3000;
    static constexpr uint32_t kOverlapCapMs = 540;

    // Where display settings, the actor service and resources come from
    // (default: the engine's).
    static void SetDisplaySettings(const HumanDisplaySettings* display);
    static void SetActorService(ZRActor* actors);
    static void SetResources(ZRRes* res);
    // Server text as a label may show it: invalid UTF-8 becomes U+FFFD.
    static std::string SafeLabelText(const std::string& text);

    ZRATHuman_Player();
    ~ZRATHuman_Player() override;

    // ---- replaced operations of the base ----
    void LoadLook() override;
    void ProcessMsgQueue(uint32_t now) override;
    void UpdateAction(uint32_t now, int32_t ticks) override;
    void ProcessInstantMsgs(uint32_t now) override;
    void BeginAction(uint32_t now, int32_t argument) override;
    void EndAction(uint32_t now) override;
    // The map layer's call: the row node, the node above all rows, the draw
    // cell's corner; `half` is an overlay draw (top or hover copy), `full`
    // draws the stall booth too.
    void DrawBody(uint32_t now, cocos2d::Node* node, cocos2d::Node* overlay, int32_t x, int32_t y, bool half,
                  bool full) override;
    void DrawOverhead(uint32_t now, cocos2d::Node* parent, cocos2d::Node* drawNode, int32_t x, int32_t y) override;
    void RemoveOverhead() override;
    void ReleaseFrames(uint32_t now, bool release) override;

    // ---- timing ----
    int32_t SetActionFrames(const ActionTiming& timing, int32_t mode);
    void AdvanceFrame(uint32_t now);
    void UpdateMoveShift();
    void PlayFrameSound(uint32_t now, int32_t offset);
    void StartSkillEffectToward(uint32_t now, int32_t targetX, int32_t targetY, uint64_t targetId, bool addNonHero);

    // ---- look and body ----
    void UpdateLookImages(uint32_t now);
    // The layers at screen point (x, y) of the draw cell into the map
    // layer's nodes; overlay draws (top, highlight) skip the stall booth
    // and the scaled copy.
    void DrawBodyLayers(uint32_t now, cocos2d::Node* bodyNode, cocos2d::Node* effectNode, int32_t x, int32_t y,
                        bool overlay, bool withStall);
    void AddAfterimage(uint32_t now, int32_t kind, int32_t x, int32_t y, ZRImage* image, bool overlay, bool blend,
                       int32_t stateColour, int32_t code);
    void DrawAfterimages(uint32_t now, cocos2d::Node* node);
    void DrawStallLook(uint32_t now, cocos2d::Node* node, int32_t x, int32_t y);

    // ---- labels ----
    void UpdateNameLabel(uint32_t now, cocos2d::Node* parent, cocos2d::Node* node, int32_t x, int32_t y);
    void AppendTitleEntry(int32_t itemIndex, std::string& text);
    void UpdateHealthNumber(cocos2d::Node* parent, int32_t x, int32_t y);
    void UpdateStallSign(cocos2d::Node* parent, int32_t x, int32_t y);
    void UpdateProgressBar(uint32_t now);
    void UpdateInternalPowerBar(cocos2d::Node* parent);
    int32_t ComputeNameColor();
    std::string BuildInfoLines() const;
    // The label text as assembled for this frame (empty: label removed).
    const std::string& GetLabelText() const { return m_strLabelText; }
    // Its z-order in the parent and the y its centre is placed at.
    int32_t GetLabelZ() const { return m_nLabelZ; }
    int32_t GetLabelAnchorY() const { return m_nLabelAnchorY; }
    // The progress bar's shown percent (-1 when hidden) and text.
    int32_t GetProgressPercent() const { return m_nProgressShown; }
    const std::string& GetProgressShownText() const { return m_strProgressShown; }

    // ---- fields (see the base for the shared ones) ----
    uint32_t m_nActionStart = 0;
    uint32_t m_nActionTotal = 0;
    uint32_t m_nFrameTime = 0;
    int32_t m_nBaseFrameTime = 0;
    int32_t m_nOverlapCount = 0;
    int32_t m_nSpeedUpMode = 0;
    ZRImage* m_pHatImage = nullptr;
    int32_t m_nHatX = 0, m_nHatY = 0;
    ZRImage* m_pWeaponImage = nullptr;
    int32_t m_nWeaponX = 0, m_nWeaponY = 0;
    ZRImage* m_pWeaponFxImage = nullptr;
    int32_t m_nWeaponFxX = 0, m_nWeaponFxY = 0;
    uint8_t m_bBlink = 0;
    uint32_t m_nBlinkTick = 0;
    int32_t m_nBlinkStep = 0;
    uint32_t m_nFlashTick = 0;
    int32_t m_nFlashStep = 0;
    int32_t m_nFlashTicks = 1024;
    const HumanActionSet* m_pActions = nullptr;
    uint32_t m_nWarModeSince = 0;
    int32_t m_nIdleStep = 0;
    uint32_t m_nIdleTick = 0;
    int32_t m_nStandFrames = 0;
    uint16_t m_nStallLook = 0;
    uint8_t m_bStallOpen = 0;
    // The horse flag: the click-move takes three-cell horse runs while it is set.
    bool m_bOnHorse = false;
    StallInfo m_Stall;
    StallInfo m_StallOther;
    cocos2d::Label* m_pStallLabel = nullptr;
    cocos2d::Sprite* m_pStallBack = nullptr;
    cocos2d::Sprite* m_pStallSprite = nullptr;
    int32_t m_nStallSpriteKey = -1;
    cocos2d::Sprite* m_pPowerBar = nullptr;
    cocos2d::Sprite* m_pPowerBack = nullptr;
    cocos2d::Node* m_pProgressBar = nullptr;
    cocos2d::Sprite* m_pGreenPoint = nullptr;
    cocos2d::ui::LoadingBar* m_pMpBar = nullptr;
    cocos2d::Label* m_pHealthLabel = nullptr;
    uint32_t m_nProgressStart = 0;
    uint32_t m_nProgressSeconds = 0;
    std::string m_strProgressText;
    uint8_t m_bProgressForAll = 1;
    uint8_t m_bPetsActive = 1;
    std::vector<ZRActorObject*> m_Pets;
    int32_t m_nPkLevel = 0;
    uint8_t m_byPkFlag = 0;
    uint8_t m_bGrayName = 0;
    uint8_t m_bFlashName = 0;
    std::string m_strGuildName;
    std::string m_strCastleTitle;
    std::string m_strGuildExtra;
    // The VIP level the scripts read and set (1..10 when set).
    uint8_t m_byVipLevel = 0;
    std::string m_strExtraLine;
    std::string m_strSpouse;
    std::string m_strMaster;
    uint8_t m_bIsMaster = 0;
    std::string m_strTopText;
    // The name information's values the labels do not read: four 64-bit
    // values and two flag bytes, kept as they came (its look value goes into
    // the look record).
    std::array<int64_t, 4> m_NameInfoValues{};
    std::array<uint8_t, 2> m_NameInfoFlags{};
    uint8_t m_bInSafeZone = 1;
    std::vector<AfterimageRecord> m_Afterimages;
    uint8_t m_bAfterimage = 0;
    uint8_t m_bSpecial = 0;
    // Where the title images of this frame go (the draw node and anchor).
    cocos2d::Node* m_pTitleNode = nullptr;
    int32_t m_nTitleX = 0, m_nTitleY = 0;
    // The internal-power bar's last percent.
    float m_fPowerPercent = 0.0f;

private:
    void ReleaseExtraNodes();
    void ReleaseStallSign(ZRRes* res);
    void SetLayer(ZRImage*& image, int32_t& x, int32_t& y, const LayerImage& from);
    void ApplyTimedBody(uint32_t lookId, int32_t frame);
    const ActionTiming* TimingFor(size_t index) const;

    std::string m_strLabelText;
    int32_t m_nProgressShown = -1;
    std::string m_strProgressShown;
    int32_t m_nLabelZ = 2;
    int32_t m_nLabelAnchorY = 0;
};

// The global afterimage period (ms; -1 none), set by the shadow message.
extern int32_t g_nShadowTime;

// An engine sprite from an image file path, retained; null when missing.
cocos2d::Sprite* LoadRetainedSprite(const std::string& path);

// The actor is one of the local player's own summoned creatures (by identity);
// false while there is no local player.
bool IsPlayerSummon(const ZRActorObject* actor);
// The local player's follower list; empty while there is no local player.
const std::vector<ZRActorObject*>& PlayerSummons();
