#pragma once
// The avatar service, a child of the UI service: characters drawn outside the
// map (character window, other players, auction sellers) from equipment looks,
// and small animated previews of a human and of a monster or NPC look inside
// windows.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/ZRService.h"
#include "fairygui/WeakPtr.h"
#include "res/AnimationConfig.h"
#include "world/ZRActorConfig.h"

class CGameItem;
class ZRImage;
namespace cocos2d {
class Node;
class Sprite;
}  // namespace cocos2d
namespace fairygui {
class GObject;
}

// What the avatar drawing needs of the item and equipment services above the
// world; the program installs it at start-up (without it nothing is drawn from
// looks, and items have no look or icon).
class IAvatarServices {
public:
    virtual ~IAvatarServices() = default;
    // The item's look and icon from its template; false without a template.
    virtual bool GetItemLook(const CGameItem& item, int32_t& look) = 0;
    virtual bool GetItemIcon(const CGameItem& item, int32_t& icon) = 0;
    // The value of one of the item's attributes; false when it has none.
    virtual bool GetItemAttribute(const CGameItem& item, int32_t attribute, int64_t& value) = 0;
    // The equipment service's look drawing into the node; false when nothing was drawn.
    virtual bool DrawLook(uint32_t now, cocos2d::Node* node, int32_t look, int32_t sex, int32_t part,
                          int32_t extra) = 0;
    // The equipment configuration of a look: whether it carries a body and
    // whether it hides the helmet; false when there is none.
    virtual bool GetEquipConfig(int32_t look, bool& hasBody, bool& hidesHelmet) = 0;
    // The frame record of a look for a sex; false when there is none.
    virtual bool GetLookRecord(int32_t look, int32_t sex, AnimationConfig& out) = 0;
    // The settings' fashion-body switch.
    virtual bool IsFashionBodyOn() = 0;
};

// What an effect preview needs of the effect players: start a stage by name,
// and the player of a play id with its current image (cylinder players select
// their segment frames first). The effect service provides it.
struct EffectPreviewFrame {
    bool finished = false;
    int32_t playId = 0;
    ZRImage* image = nullptr;
    float x = 0.0f;  // the player's position
    float y = 0.0f;
};
class IEffectPreviewSource {
public:
    virtual ~IEffectPreviewSource() = default;
    virtual int32_t PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y, float destX,
                                    float destY, const std::string& stageName) = 0;
    // False when no player carries the play id.
    virtual bool FindPlayerFrame(int32_t playId, uint32_t now, EffectPreviewFrame& out) = 0;
};

class ZRAvatar : public ZRService {
public:
    static constexpr int32_t kBodyPart = 87;
    static constexpr int32_t kLookAttribute = 364;
    static constexpr int32_t kEquipSlots = 87;

    explicit ZRAvatar(ZRService* parent = nullptr);
    ~ZRAvatar() override;

    static void SetServices(IAvatarServices* services);
    static IAvatarServices* GetServices();
    // Where images come from: (library, index) -> image; default the engine's
    // image packages (and, for library "", the item libraries by number).
    using ImageSource = std::function<ZRImage*(const std::string& library, int32_t index)>;
    static void SetImageSource(ImageSource source);
    static ZRImage* FindImage(const std::string& library, int32_t index);
    // The actor configuration the previews read (default: the actor service's).
    static void SetActorConfig(ZRActorConfig* config);

    // A figure of equipment looks; `count` items at `equipment` (slots beyond
    // them count as empty). Nothing for a null node, null array or sex not 0/1.
    static void DrawAvatar(uint32_t now, cocos2d::Node* node, int32_t baseLook, int32_t sex,
                           const CGameItem* equipment, size_t count, bool fashion, int32_t extra);
    static bool DrawAvatarPart(uint32_t now, cocos2d::Node* node, int32_t sex, const CGameItem& item, int32_t slot);
};

// The slot numbers of a figure: dress, weapon, two more, helmet.
struct AvatarSlots {
    int32_t dress, weapon, extra1, extra2, helmet;
};
AvatarSlots GetAvatarSlots(bool fashion);

// One animated human figure in a window.
class HumanPreview {
public:
    HumanPreview() = default;
    ~HumanPreview();
    HumanPreview(const HumanPreview&) = delete;
    HumanPreview& operator=(const HumanPreview&) = delete;

    bool Init(fairygui::GObject* component, int32_t x, int32_t y, int32_t direction, int32_t sex, int32_t hairLook,
              int32_t dressLook, int32_t weaponLook, const std::string& action, int32_t restartDelay);
    void SetAction(uint32_t now, const std::string& name);
    // Called every frame by the window.
    void Update(uint32_t now);
    void Draw(uint32_t now);

    // The "Human" action entry of a name.
    static size_t ActionEntry(const std::string& name);

    fairygui::WeakPtr m_pComponent;  // the window's object; it may go first
    int32_t m_nX = 0, m_nY = 0;
    int32_t m_nDir = 0;
    uint8_t m_bySex = 0;
    AnimationConfig m_hair, m_dress, m_weapon;
    bool m_bHair = false, m_bDress = false, m_bWeapon = false;
    std::string m_strAction;
    int32_t m_nRestartDelay = 0;
    uint32_t m_nStartTime = 0;
    ActionTiming m_timing;
    int32_t m_nFrame = 0;
    uint32_t m_nNextFrameTime = 0;
    cocos2d::Sprite* m_pDress = nullptr;
    cocos2d::Sprite* m_pHair = nullptr;
    cocos2d::Sprite* m_pWeapon = nullptr;

private:
    void RemoveSprites();
};

// One animated monster or NPC look in a window.
class MonsterPreview {
public:
    MonsterPreview() = default;
    ~MonsterPreview();
    MonsterPreview(const MonsterPreview&) = delete;
    MonsterPreview& operator=(const MonsterPreview&) = delete;

    void SetAction(uint32_t now, const std::string& name);
    void Update(uint32_t now);
    void Draw(uint32_t now);

    // The action message of a name (0 for the first slot).
    static int32_t ActionMessage(const std::string& name);

    fairygui::WeakPtr m_pComponent;  // the window's object; it may go first
    int32_t m_nX = 0, m_nY = 0;
    float m_fScale = 1.0f;
    // A private copy of the look: its texts and numbers, and the slot records
    // of the chosen key copied by value (a configuration reload cannot leave
    // the preview pointing at freed records).
    int32_t m_nLookId = 0;
    std::string m_strDesc, m_strSnd, m_strSndAppear;
    int32_t m_nDrawLevel = 0;
    bool m_bMoveSlow = true;
    std::array<AnimationConfig, ActionSlots::kCount> m_records{};
    ActionSlots m_slots;
    bool m_bHasSlots = false;
    std::string m_strAction;
    int32_t m_nRestartDelay = 0;
    AnimationConfig m_current;
    bool m_bCurrent = false;
    int32_t m_nCounter = 0;
    uint32_t m_nNextFrameTime = 0;
    uint32_t m_nStartTime = 0;
    cocos2d::Sprite* m_pSprite = nullptr;

private:
    void RemoveSprite();
};

// One spell-effect preview in a window.
class EffectPreview {
public:
    EffectPreview() = default;
    ~EffectPreview();
    EffectPreview(const EffectPreview&) = delete;
    EffectPreview& operator=(const EffectPreview&) = delete;

    static void SetSource(IEffectPreviewSource* source);
    void Update(uint32_t now);

    fairygui::WeakPtr m_pComponent;  // the window's object; it may go first
    int32_t m_nEffectId = 0;
    int32_t m_nLevel = 0;
    float m_fStartX = 0.0f, m_fStartY = 0.0f;
    float m_fDestX = 0.0f, m_fDestY = 0.0f;
    std::string m_strStage;
    int32_t m_nStartDelay = 0;
    uint32_t m_nStartTime = 0;
    int32_t m_nPlayId = 0;
    ZRImage* m_pShown = nullptr;
    float m_fScale = 1.0f;
    cocos2d::Sprite* m_pSprite = nullptr;

private:
    void RemoveSprite();
};

bool DrawMonOrNpcPreview(MonsterPreview& preview, fairygui::GObject* component, int32_t x, int32_t y, uint32_t key,
                         uint32_t lookId, float scale, const std::string& action, int32_t restartDelay,
                         ZRActorConfig* config = nullptr);
