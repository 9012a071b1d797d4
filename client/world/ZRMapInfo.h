#pragma once
// The world-map window service, a member of the gameplay container. The window
// itself is a script-built UI block ("地图"); the scripts call these methods to
// turn pointer positions on the map image into cells, walk or teleport there,
// edit hunting points, draw dots, points and paths over the image, show the
// coordinate tip and switch between the minimap and world-map states.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ZRService.h"

class CBaseMessage;
class ZRMap;
class ZRRes;
class ZRSettings;
namespace cocos2d {
class DrawNode;
class Node;
}  // namespace cocos2d
namespace fairygui {
class GComponent;
class GObject;
}  // namespace fairygui

struct MapPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const MapPoint&) const = default;
};

// What the window needs of the services above the world (auto-hunt, chat,
// main screen, UI blocks, worn items, the game connection). The program fills
// it in at start-up; without it every such step is skipped.
class IMapInfoHost {
public:
    virtual ~IMapInfoHost() = default;
    // The auto-hunt's hunting points, null without an auto-hunt.
    virtual std::vector<MapPoint>* GetHuntPoints() = 0;
    virtual void AddHuntPoint(int32_t x, int32_t y) = 0;
    // Whether the auto-hunt lets the player set hunting points.
    virtual bool AllowsHuntPoints() = 0;
    virtual bool GetHuntPointsChanged() = 0;
    virtual void SetHuntPointsChanged(bool changed) = 0;
    // The assistant options window, when built, shows the hunting points again.
    virtual void RefreshHuntPointText() = 0;
    // Chat command through the protocol service ("/move..." walks there).
    virtual void SendChat(const std::string& text) = 0;
    // A request on the game connection; false when it is not open.
    virtual bool SendGameMessage(CBaseMessage& message) = 0;
    // A line in the main screen's chat area with its text and background colours.
    virtual bool AddChatMessage(const std::string& text, const uint8_t first[4], const uint8_t second[4]) = 0;
    // An item worn in one of the equipment slots carries the attribute, or the
    // set bonus of the worn items does.
    virtual bool WearsItemAttribute(int32_t attribute) = 0;
    // UI blocks: register a name with a native click handler (the block
    // service logs a repeated registration), show or hide a block window,
    // whether it is shown, an object by block path.
    virtual void RegisterBlock(const std::string& name) = 0;
    virtual void ShowBlockWindow(const std::string& name, bool show) = 0;
    virtual bool IsBlockWindowShown(const std::string& name) = 0;
    // Whether the block window has been made (shown or hidden).
    virtual bool HasBlockWindow(const std::string& name) = 0;
    virtual fairygui::GObject* FindBlockObject(const std::string& path) = 0;
    // The main screen's tip object: shown with the text next to the pointer,
    // taken off the UI root; false / nothing without a main screen.
    virtual bool HasMainScreen() = 0;
    virtual void ShowTip(const std::string& text) = 0;
    virtual void HideTip() = 0;
    // The main screen redraws the markers (minimap or this node, by state).
    virtual void RedrawMarkers(cocos2d::Node* node) = 0;
};

class ZRMapInfo : public ZRService {
public:
    // The value-system option holding the display state.
    static constexpr const char* kStateOption = "LUA-地图显示状态";
    static constexpr const char* kMapBlock = "地图";
    static constexpr const char* kMapImageBlock = "地图/地图展示";
    static constexpr const char* kHuntPointUrl = "ui://游戏主界面-电脑端/挂机点标记";
    static constexpr const char* kNoTeleport = "该位置不可传送！！！";
    // Worn-item attribute that allows teleporting.
    static constexpr int32_t EIAT_MOVE = 1026;
    static constexpr int32_t kFlyButton = 111;

    ZRMapInfo();
    ~ZRMapInfo() override;

    void OnSceneEnter(ZRSceneObject* scene) override;

    static void SetHost(IMapInfoHost* host);
    static IMapInfoHost* GetHost();
    // Map, resources and settings used (default: the engine's).
    void SetServices(ZRMap* map, ZRRes* res, ZRSettings* settings);

    // ---- script methods ----
    void SetClick2Fly(bool on) { m_bClick2Fly = on ? 1 : 0; }
    bool IsSelectFly() const { return m_bClick2Fly != 0; }
    std::string InMapMoveTo(fairygui::GObject* image, float x, float y);
    std::string FlyTo(fairygui::GObject* image, float x, float y);
    bool IsConfigRightClickFly() const;
    bool IsConfigLockMapMode() const;
    bool IsConfigShowTeam() const;
    bool IsConfigShowGuild() const;
    int32_t GetMiniMapIndex() const;
    std::string GetMapInitData(fairygui::GObject* loader);
    std::string GetMapName() const;
    void DrawListActors(fairygui::GObject* component, fairygui::GObject* image, float scale);
    void DrawGuajiPoints(fairygui::GObject* component, float scale);
    std::string Grid2Team(fairygui::GObject* image, fairygui::GObject* sized, fairygui::GObject* target, int16_t x,
                          int16_t y);
    void DrawDot(fairygui::GObject* component, float x, float y, float radius, int32_t colour);
    void DrawPoint(fairygui::GObject* component, float x, float y, float size, int32_t colour);
    void ClearDrawNode(fairygui::GObject* component);
    std::string GetMyPos() const;
    void DrawListPath(fairygui::GObject* component, float height, int32_t colour);
    void showCoord(float x, float y);
    void ShowMapCoordTips(fairygui::GObject* image, float x, float y);
    void OutMapHideToolTips(fairygui::GObject* object, float x, float y);
    void Change2NextStateShow(bool toBig);
    int32_t GetShowState() const;
    void LuaToUpdateMapMarker(cocos2d::Node* node);

    // ---- native ----
    void SendFlyRequest(const MapPoint& cell);
    // The assistant window's "挂机点设置" button.
    void OpenForHuntPoints();
    // The server's client-dialog message.
    void SetShowStateFromServer(int32_t value);
    // Pointer position (global toolkit coordinates) on the map image -> cell.
    MapPoint PointerToCell(fairygui::GObject* image, float x, float y) const;
    // The tip text for a cell inside the map.
    std::string CoordTipText(const MapPoint& cell) const;
    bool IsHuntPointMode() const { return m_bHuntPointMode != 0; }
    void SetHuntPointMode(bool on) { m_bHuntPointMode = on ? 1 : 0; }
    // The component's draw node: a graph's shape, or the draw node a component
    // keeps among its display children (created on first use when `create`).
    static cocos2d::DrawNode* GetDrawNode(fairygui::GObject* component, bool create);

    // ---- fields, in declaration order ----
    uint8_t m_bEntered = 0;  // cleared whenever the game scene is entered
    uint8_t m_bClick2Fly = 0;
    uint8_t m_bHuntPointMode = 0;

private:
    ZRMap* Map() const;
    ZRRes* Res() const;
    ZRSettings* Settings() const;
    void SetShowState(int32_t state);
    bool InHuntPointMode() const;

    ZRMap* m_pMap = nullptr;
    ZRRes* m_pRes = nullptr;
    ZRSettings* m_pSettings = nullptr;
};

// The minimap index of the current map (-1 none), set by the read-minimap replies.
extern int32_t g_miniMapIndex;
// The current map's title, set by the map description message.
extern std::string g_strMapTitle;

// Library and image number of a minimap image: "mmap" and image n - 1 up to
// 10000, then "mmap10", "mmap11" and "mmap12" from 10001, 15001 and 20001. A map
// that brings its own package names it "<prefix>#mmap...". False for n < 1, for
// a prefix that is not a plain name (it comes from the server's map name) and
// for a name longer than 127 bytes.
bool GetMiniMapImageName(const std::string& prefix, int32_t index, std::string& library, int32_t& number);
// The minimap image from the resources service (the package made on first
// use); null when the name is refused or the image does not exist.
class ZRImage;
ZRImage* GetMiniMapImage(ZRRes* res, const char* prefix, int32_t index);
