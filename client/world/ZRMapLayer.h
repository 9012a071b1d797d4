#pragma once
// The layer on which the game scene shows the world: ground tiles, objects on
// the cells, actors, ground items, event objects and spell effects, each in a
// layer of its own so that what stands lower on the screen covers what stands
// higher. Eighty row layers follow the map rows around the view; row layer 0
// also takes everything flat, 78 the parts drawn over every row and 79 the
// actor under the mouse. The layer also receives the mouse and touch input on
// the world and moves itself so that the view follows the local player.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/CCLayer.h"
#include "world/IMapGroundItem.h"

namespace cocos2d {
class DrawNode;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class EventMouse;
class Label;
class Sprite;
class Touch;
class Event;
}  // namespace cocos2d
class ZRActorObject;
class ZREffect;
class ZREvent;
class ZRImage;
class ZRMap;
class ZRRes;

// The pointer as the scene's click processing reads it (window coordinates,
// y upwards) and the outcome of the last presses.
struct MapPointerState {
    float m_fMouseX = 0.0f;
    float m_fMouseY = 0.0f;
    uint8_t m_bClickOnUI = 0;
    uint8_t m_bLeftPressUsed = 0;
    uint8_t m_bRightPressUsed = 0;
};

// Settings flags the map layer reads whose keys belong to the settings service.
enum class MapOption : int32_t {
    PlayerOnTop,    // the local player is drawn once more above all rows
    ShowHidden,     // humans hidden by their draw mode are drawn anyway
    LockMapMode,    // the view is centred on the player (map image locked)
    FollowTip,      // the item tip follows the cursor
    DropWhenDead,   // items may be dropped while dead
    MapDebug,       // walkability overlay ("/debug map")
};

// What the map layer needs of the game scene, the main game screen, the item
// service and the player-action service, all of which sit above the world.
// The game scene installs it with ZRMapLayer::SetHost.
class IMapLayerHost {
public:
    virtual ~IMapLayerHost() = default;

    // ---- scene ----
    virtual MapPointerState& GetPointerState() = 0;
    virtual bool ProcessMouseClick() = 0;
    virtual bool ProcessMouseClickRight() = 0;
    virtual bool IsReconnecting() = 0;
    // Options by key of the typed option store ("CXX-..." keys).
    virtual bool GetBoolOption(const std::string& key) = 0;
    virtual bool GetMapOption(MapOption option) = 0;
    // Times of the last spell and attack requests (ms).
    virtual uint32_t GetLastSpellRequestTime() = 0;
    virtual uint32_t GetLastAttackRequestTime() = 0;

    // ---- things drawn from cells ----
    virtual void GetGroundItems(std::vector<IMapGroundItem*>& out) = 0;

    // ---- main game screen ----
    virtual bool InUIRange(float x, float y) = 0;
    virtual void InMiniMap(float x, float y) = 0;
    // Stores the window under the pointer as the hover window.
    virtual void UpdateHoverWindow(float x, float y) = 0;
    virtual bool IsHoverWorldMap() = 0;
    virtual bool HasWorldMapWindow() = 0;
    virtual bool IsWorldMapShown() = 0;
    // The world-map window's coordinate tip for the pointer (x, y), and its hiding.
    virtual void ShowWorldMapCoordTips(float x, float y) = 0;
    virtual void HideWorldMapCoordTips() = 0;
    // The map coordinate tip of the main screen leaves the UI root when shown.
    virtual void RemoveMapCoordTip() = 0;
    virtual int32_t GetMapShowState() = 0;
    virtual void TriggerWorldMapUpdate() = 0;
    virtual void DrawMiniMap(uint32_t now, int32_t mode) = 0;
    virtual bool IsCustomCursorActive() = 0;
    virtual void CallCustomCursorClick(int32_t button) = 0;
    // The follow-cursor item tip panel: false when not shown.
    virtual bool GetFollowTipPanel(float& width, float& height, bool& left, bool& up) = 0;
    virtual void MoveFollowTipPanel(int32_t x, int32_t y) = 0;

    // ---- the item or gold carried with the mouse ----
    // The carried item refers to a valid item template.
    virtual bool HasCarriedItem() = 0;
    // Kind of the UI place it came from: 42 gold, 0 and 15 bag, 2 hero bag.
    virtual int32_t GetCarriedPlaceKind() = 0;
    virtual bool IsCarriedIconVisible() = 0;
    // Size of the carried icon; false when there is no icon.
    virtual bool GetCarriedIconSize(float& width, float& height) = 0;
    // Moves the icon to (x, y) in the toolkit's coordinates (y downwards).
    virtual void MoveCarriedIcon(int32_t x, int32_t y) = 0;
    virtual void RestoreMovingItem() = 0;
    virtual void ClearMovingItem() = 0;
    virtual bool IsTradeWindowShown() = 0;
    virtual void AskGoldDropAmount() = 0;
    // The item service's next-drop time (ms).
    virtual uint32_t GetNextDropTime() = 0;
    virtual void SetNextDropTime(uint32_t time) = 0;
    // Puts back any item held for `container` and takes a copy of the carried one.
    virtual void HoldCarriedItem(int32_t container) = 0;
    // The item service's drop question for the item held for `container`: a
    // bound item is confirmed, a stack may ask how many, anything else is
    // dropped whole; a refusal puts it back.
    virtual void AskHeldDrop(int32_t container) = 0;
    // Message box of `type` (asDialog: a dialog of that type instead).
    virtual void ShowMessage(const std::string& text, int32_t type, bool asDialog) = 0;

    // ---- picking up ----
    virtual bool IsActionLocked() = 0;
    virtual bool IsActionIntervalPassed(uint32_t now) = 0;
    virtual bool CanSendAction(uint32_t now) = 0;
    // Picks up the ground item at the cell; false when there is none.
    virtual bool PickUpItemAt(int32_t x, int32_t y) = 0;
};

class ZRMapLayer : public cocos2d::Layer {
public:
    static constexpr int32_t kRowLayers = 80;
    static constexpr int32_t kOverlayRow = 78;
    static constexpr int32_t kHoverRow = 79;
    // Local z order bit that puts every middle tile above every back tile.
    static constexpr int32_t kMiddleTileBit = 0x100000;
    static constexpr int32_t kFootFlagZ = 0x300000;
    static constexpr int32_t kFootFlagFrames = 10;

    static ZRMapLayer* create();
    // Where the map layers find their host, map, images, spell effects and
    // map events (default: the engine's services).
    static void SetHost(IMapLayerHost* host);
    static IMapLayerHost* GetHost();
    static void SetServices(ZRRes* res, ZRMap* map, ZREffect* effects = nullptr, ZREvent* events = nullptr);

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    bool Refresh();
    void UpdateView(uint32_t now);
    // Advances the animation counter (the scene calls it before UpdateView).
    void AdvanceAnimCounter(uint32_t now);
    void UpdateCamera(uint32_t now);
    void StartVibration(uint32_t duration, int32_t cycles, int32_t amplitude, int32_t fourth);

    cocos2d::Node* GetRowLayer(int32_t row) const;
    cocos2d::Node* GetRowLayerAt(int32_t index) const;
    cocos2d::Node* GetTileLayer() const { return m_pTileLayer; }
    cocos2d::Node* GetEffectsLayer() const { return m_pEffectsLayer; }
    cocos2d::Node* GetActorNameLayer() const { return m_pActorNameLayer; }
    cocos2d::Node* GetActorAniLayer() const { return m_pActorAniLayer; }
    cocos2d::Node* GetShowDamageLayer() const { return m_pShowDamageLayer; }
    cocos2d::DrawNode* GetDebugDrawNode() const { return m_pDebugDrawNode; }

    // The view cell of the local player: round(shift ÷ cell) + draw cell.
    static void GetViewCell(const ZRActorObject& player, int32_t& x, int32_t& y);
    // An image library name from its base word, number and the map's prefix.
    static std::string LibraryName(const std::string& prefix, const char* base, int32_t number);

    // ---- input (touch = left button, mouse = right button and moves) ----
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
    void onMouseDown(cocos2d::EventMouse* event);
    void onMouseUp(cocos2d::EventMouse* event);
    void onMouseMove(cocos2d::EventMouse* event);

    bool DropCarriedItem(uint32_t now);
    bool PickUpUnderPlayer(uint32_t now);
    bool IsMouseAwayFromPlayer(float x, float y, int32_t* direction);
    void GetMouseDirection(float x, float y, int32_t& direction);

    // ---- fields ----
    cocos2d::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
    cocos2d::EventListenerMouse* m_pMouseListener = nullptr;
    uint8_t m_bReady = 0;
    uint32_t m_nShakeEnd = 0;
    uint32_t m_nShakeDuration = 1000;
    int32_t m_nShakeCycles = 5;
    float m_fShakeAmplitude = 5.0f;
    int32_t m_nTileViewX = -1;
    int32_t m_nTileViewY = -1;
    cocos2d::Layer* m_pTileLayer = nullptr;
    cocos2d::Layer* _aryObjectsLayer[kRowLayers] = {};
    int32_t m_nFirstRow = 0;
    cocos2d::Layer* m_pEffectsLayer = nullptr;
    cocos2d::Layer* m_pActorNameLayer = nullptr;
    cocos2d::Layer* m_pActorAniLayer = nullptr;
    cocos2d::Layer* m_pShowDamageLayer = nullptr;
    cocos2d::DrawNode* m_pDebugDrawNode = nullptr;
    cocos2d::Label* m_pDebugLabel = nullptr;
    uint32_t m_nAnimTime = 0;
    int32_t m_nAnimCounter = 0;
    uint8_t m_bForceTileRedraw = 0;
    uint32_t m_nFootFlagTime = 0;
    int32_t m_nFootFlagFrame = 0;

private:
    void DrawTiles(uint32_t now);
    void DrawObjects(uint32_t now);
    void DrawActors(uint32_t now);
    void DrawEventObjects(uint32_t now);
    void DrawGroundItems(uint32_t now);
    void DrawMapWindows(uint32_t now);
    // The target flag of the marked actor when its draw row lies in [firstRow, endRow).
    void DrawFootFlag(uint32_t now, int32_t firstRow, int32_t endRow);
    // Player point on the layer (same as the camera's).
    bool GetPlayerPoint(float& x, float& y) const;
    bool GetLayerPosition(float& x, float& y) const;
    void DropFromBag(uint32_t now, int32_t container, bool heroBag);

    std::vector<IMapGroundItem*> m_groundItemsPass;
    std::vector<IMapGroundItem*> m_groundItems;
    int32_t m_nViewX = 0;
    int32_t m_nViewY = 0;
};

// The world's current map layer (the scene's), null without one.
ZRMapLayer* GetMapLayer();
void SetMapLayer(ZRMapLayer* layer);
