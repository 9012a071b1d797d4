#pragma once
// The item service's two floating tip windows, built from the toolkit packages
// the UI configuration names: the item tip window (up to three panels side by
// side, each filled from one tip record) and the text tip window (up to three
// ready-made rich texts). Created once when the game scene has come in, kept
// above every other window, main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "logic/ItemTipData.h"
#include "logic/ZRTipTextPasses.h"

namespace fairygui {
class GComponent;
class GController;
class GLoader;
class GObject;
class GTextField;
}  // namespace fairygui
namespace cocos2d {
class Node;
}
class ZRAnimationRender;

// The display switches the panels obey (Setup.json and ClientSetup.ini).
struct TipWindowLook {
    bool showItemBox = true;        // icon and its background
    bool showItemBoxBorder = true;  // icon background
    bool showRedPoint = false;
    bool showStarEquip = false;
    bool showFrame = true;          // ShowHintWindowFrame
    uint8_t backgroundColor = 0;    // HintWindowbackgroundColor (palette)
    float backgroundAlpha = 1.0f;   // HintWindowbackgroundAlpha
};
// The look from the engine's settings (defaults without them).
TipWindowLook CurrentTipWindowLook();

// One panel of the item tip window.
class ItemTipPanel {
public:
    ItemTipPanel();
    ~ItemTipPanel();
    ItemTipPanel(const ItemTipPanel&) = delete;
    ItemTipPanel& operator=(const ItemTipPanel&) = delete;

    void Bind(fairygui::GComponent* component);
    // Lays the record out; adds the panel's width to w and raises h to its height.
    void Layout(const ItemTipData& tip, float& totalWidth, float& totalHeight);
    void Hide();
    void Release();
    void DrawEffects(uint32_t now);
    void ApplyDisplaySettings();

    fairygui::GComponent* Component() const { return m_pComponent; }
    const std::map<std::string, TipImageEntry>& Entries() const { return m_entries; }
    cocos2d::Node* EffectNode() const { return m_pEffectNode; }

private:
    void SetFieldText(fairygui::GTextField* child, const std::string& text, float maxWidth, bool images);
    void FitDividerWidth(float limit, fairygui::GTextField* child);
    void Grow(fairygui::GObject* child);
    void SetIcon(int32_t templateId);

    uint8_t m_byColour = 0;
    fairygui::GComponent* m_pComponent = nullptr;
    fairygui::GComponent* m_pPictures = nullptr;
    fairygui::GComponent* m_pBg = nullptr;
    fairygui::GObject* m_pColour = nullptr;
    fairygui::GObject* m_pFrame = nullptr;
    fairygui::GTextField* m_pName = nullptr;
    fairygui::GTextField* m_pTop = nullptr;
    fairygui::GTextField* m_pType = nullptr;
    fairygui::GTextField* m_pExp = nullptr;
    fairygui::GTextField* m_pLeft = nullptr;
    fairygui::GTextField* m_pRight = nullptr;
    fairygui::GTextField* m_pDescription = nullptr;
    fairygui::GLoader* m_pIcon = nullptr;
    fairygui::GObject* m_pIconBg = nullptr;
    fairygui::GComponent* m_pBinded = nullptr;
    fairygui::GController* m_pBindedCtrl = nullptr;
    fairygui::GComponent* m_pEquipped = nullptr;
    fairygui::GController* m_pEquippedCtrl = nullptr;
    fairygui::GComponent* m_pEffect = nullptr;
    cocos2d::Node* m_pEffectNode = nullptr;
    std::unique_ptr<ZRAnimationRender> m_render;
    int32_t m_nRenderX = 0, m_nRenderY = 0;
    bool m_bRenderOn = false;
    std::map<std::string, TipImageEntry> m_entries;
    float m_w = 0.0f, m_h = 0.0f;  // the running size of a layout
    TipWindowLook m_look;
};

// The item tip window ("_itemDrawWin").
class ItemDrawWnd : public ItemTipWindow {
public:
    ~ItemDrawWnd() override;
    // Once: false (with the log line) when the configured package object is missing.
    bool InitWnd();
    void Show(const ItemTipData& tip, const ItemTipData* compare1, const ItemTipData* compare2) override;
    void Hide() override;
    bool IsVisible() const override;
    void DrawEffects() override;
    // Ready-made texts are the text window's: this window has no text panels.
    void ShowTexts(const std::string&, const std::string*, const std::string*, int32_t, float, float) override {}
    void Release();

    fairygui::GComponent* Window() const { return m_pWindow; }
    ItemTipPanel& Panel(int32_t i) { return m_panels[static_cast<size_t>(i)]; }
    float m_fWidth = 0.0f, m_fHeight = 0.0f;
    bool m_bFlipX = false, m_bFlipY = false;

private:
    fairygui::GComponent* m_pWindow = nullptr;
    ItemTipPanel m_panels[3];
};

// The text tip window ("_itemDrawOther").
class ItemDrawWndOther : public ItemTipWindow {
public:
    ~ItemDrawWndOther() override;
    bool InitWnd();
    void Show(const ItemTipData&, const ItemTipData*, const ItemTipData*) override {}
    void ShowTexts(const std::string& text0, const std::string* text1, const std::string* text2, int32_t tag,
                   float x, float y) override;
    void Hide() override;
    bool IsVisible() const override;
    // Plain texts have no animated parts to redraw.
    void DrawEffects() override {}
    void Release();

    fairygui::GComponent* Window() const { return m_pWindow; }
    fairygui::GObject* TextOf(int32_t i) const { return m_panels[i].text; }
    float m_fWidth = 0.0f, m_fHeight = 0.0f;

private:
    struct TextPanel {
        fairygui::GObject* container = nullptr;
        fairygui::GObject* text = nullptr;
    };
    fairygui::GComponent* m_pWindow = nullptr;
    TextPanel m_panels[3];
};

// Image number level - 1 of the "star" package on the node (tag 51), when the
// stars are switched on.
void ShowItemStars(cocos2d::Node* node, int32_t level, float y, const TipWindowLook& look);

// The game scene's part: both windows created (once) and handed to the item
// service; released again when the scene goes.
void CreateItemTipWindows();
void ReleaseItemTipWindows();
ItemDrawWnd* GetItemDrawWnd();
ItemDrawWndOther* GetItemDrawWndOther();
// Whether the object has the id of one of the two tip windows while it shows.
bool IsShownItemTipWindow(const fairygui::GObject* object);
