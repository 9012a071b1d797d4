#pragma once
// The server-script dialog window: an NPC's page, a merchant's page, a shop
// window or any panel of the script-dialog package that the map server opens,
// fills with markup and closes by a 64-bit dialog id. The main screen keeps
// the open windows (UIMainModule's registry); the game scene's dialog
// messages call the operations here. Main thread only.
//
// Sources by topic: UIScriptDlgWnd.cpp (record, building, placement, frame,
// closing), UIScriptDlgWndControls.cpp (collected and created controls,
// replies), UIScriptDlgWndItems.cpp (item boxes and show items),
// UIScriptDlgWndMarkup.cpp (dialog markup), UIScriptDlgWndScript.cpp (the
// script interface, shop modes and merchant data).
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fairygui/Window.h"
#include "gui/UIWindowEffects.h"
#include "messages/CGameItem.h"
#include "messages/Records.h"

namespace cocos2d {
class Scheduler;
class Sprite;
}  // namespace cocos2d

namespace fairygui {
class EventContext;
class GButton;
class GComponent;
class GController;
class GGraph;
class GLabel;
class GList;
class GLoader;
class GMovieClip;
class GProgressBar;
class GRichTextField;
class GTextField;
class GTextInput;
}  // namespace fairygui

struct AnimationConfig;
class EffectPreview;
class HumanPreview;
class MonsterPreview;
class UIItemComp;
class ZRAnimationRender;
class ZRUIButton;
namespace cocos2d {
class DrawNode;
}  // namespace cocos2d

// What the open message hands to the main module, in the record's order.
// Strings are owned copies: the dialog keeps nothing of the message.
struct ScriptDlgParam {
    int32_t nAlignType = 0;
    int32_t nMode = 0;
    int32_t nOffsetX = 0;
    int32_t nOffsetY = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    uint64_t nDlgId = 0;
    std::string strKind;
    // "Normal" for the kinds "Merchant" and "Big", else the kind itself.
    std::string strName;
    // The merchant description (JSON or comma-separated), UTF-8.
    std::string strMerchant;
};

// The merchant (or background) description of a dialog.
struct UIScriptMerchantData {
    uint8_t present = 0;
    uint64_t merchantId = 0;
    int32_t imageIndex = 0;
    int32_t draggable = 0;
    int32_t alignment = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t closeButtons = 0;
    int32_t closeX = 0;
    int32_t closeY = 0;
    int32_t bgWidth = 0;
    int32_t bgHeight = 0;
    std::string imagePackage;
    std::string title;

    void Reset() { *this = UIScriptMerchantData(); }
    // Parses a merchant text (JSON object or up to 11 comma-separated fields)
    // into the record; never throws.
    void Init(const std::string& text);
};

// The settings service, or null before the engine has one (tools, tests
// without an engine): what the server configured for the dialogs is read there.
class ZRSettings;
ZRSettings* ScriptDlgSettings();
namespace fairygui { class GRoot; }
// Escape on the game screen: the topmost window of the UI root that Escape
// may close; a script dialog asks the server (RequestClose), any other window
// with a parent hides. False when no window was found.
bool CloseTopWindowOnEscape(fairygui::GRoot* root);

struct ImageButtonFields {
    int32_t id = 0;
    std::string library;
    int32_t images[3] = {0, 0, 0};
    int32_t x = 0;
    int32_t y = 0;
    std::string command;
    std::string tip;
};

struct CountdownFields {
    uint32_t deadline = 0;
    uint32_t period = 0;
    int32_t repeats = 0;
    uint8_t colour = 255;
    int32_t x = 0;
    int32_t y = 0;
    int32_t style = 0;
    int32_t alignment = 0;
};

struct ScriptDlgInputFields {
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 100;
    int32_t height = 20;
    int32_t bgColour = -1;
    int32_t borderColour = -1;
    uint8_t textColour = 255;
    int32_t minLength = 0;
    int32_t maxLength = 0;
    std::string hint;
    std::string placeholder;
    uint8_t placeholderColour = 255;
    int32_t extra = 0;
};

// One element of the dialog markup, kept only while SetText runs.
struct ScriptDlgElement {
    enum Kind : int32_t {
        kRefused = 0,
        kLink = 1,
        kItemShow = 2,
        kItemBox = 3,
        kImage = 4,
        kImageButton = 5,
        kAnimation = 6,
        kCountdown = 8,
        kInput = 9,
        kWornItem = 10,
        kTextLabel = 11
    };
    int32_t kind = kRefused;
    int32_t width = 0;
    bool absolute = false;
    std::string command;
    std::string paramText;
    // The numeric fields 1.. (atoi-read, saturating) and the raw texts.
    std::vector<int32_t> n;
    std::vector<std::string> text;
    std::vector<std::string> list;  // item box: the comma-separated list
    std::string libraryName;        // image kinds and item box background
    std::string linkText;           // text label
    CountdownFields countdown;
    ScriptDlgInputFields input;
    int32_t line = 0;
    int32_t x = 0;
};

// The outcome of scanning one markup text.
struct ScriptDlgMarkupScan {
    std::string output;
    std::vector<ScriptDlgElement> elements;
    bool exitSeen = false;
    // Elements dropped beyond the per-text limit.
    size_t dropped = 0;
};

class UIScriptDlgWnd : public fairygui::Window {
public:
    // Toolkit tag of every script dialog; item tips compare with it.
    static constexpr int kTag = 24;
    static constexpr uint8_t kShopModeNone = 5;
    static constexpr char kScriptPackage[] = "脚本对话框-电脑端";
    static constexpr char kMainPackage[] = "游戏主界面-电脑端";
    // At most this many elements of one markup text make controls.
    static constexpr size_t kMaxMarkupElements = 1024;

    UIScriptDlgWnd();
    ~UIScriptDlgWnd() override;
    static UIScriptDlgWnd* create();

    // ---- record, building, placement (UIScriptDlgWnd.cpp) ----
    void UpdateParam(const ScriptDlgParam& param, bool keepPosition);
    bool InitComp();
    void RefreshPos();
    void SetAlignType(int32_t align);
    void Update(float dt) override;
    void OnOpen();
    void OnHide();
    // Local close: hides and detaches the window without telling the server.
    void Close();
    // Player-side close: box items asked back, 1603001 sent, window detached.
    void RequestClose();
    fairygui::GComponent* GetComponent() const { return m_pContent; }
    void StopSchedulers();
    // The time the dialog's frame clock reads (game scene or elapsed time).
    static uint32_t FrameNow();

    // ---- controls and replies (UIScriptDlgWndControls.cpp) ----
    void CollectTexts(fairygui::GComponent* component);
    void CollectButtons(fairygui::GComponent* component);
    void CollectLists(fairygui::GComponent* component);
    void CollectLoaders(fairygui::GComponent* component);
    void CollectMovieClips(fairygui::GComponent* component);
    void CollectInputs(fairygui::GComponent* component);
    void CollectProgressBars(fairygui::GComponent* component);
    fairygui::GButton* CreateButton(const std::string& resource, const std::string& name, int32_t x, int32_t y,
                                    bool byMarkup = false, const std::string& command = std::string(),
                                    const std::vector<std::string>& types = {}, const std::string& hint = std::string());
    void RemoveButton(const std::string& name);
    // The server's form: the content pane's button childName goes, key leaves the tables.
    void RemoveButton(const std::string& childName, const std::string& key);
    void CreateLoader(const std::string& name, int32_t x, int32_t y);
    void CreateImageButton(const ImageButtonFields& cfg);
    void CreateCountdown(const CountdownFields& cfg, const std::string& command);
    void CreateInput(const ScriptDlgInputFields& cfg);
    void SendAllInputText();
    void SendMsg(const std::string& text);
    void SetListClickEnable(bool on) { m_bListClickEnable = on; }
    void SetControllerSelectedIndex(const std::string& name, int32_t index, bool fire);
    void SetVisible(const std::string& name, bool visible);
    void SetPosition(const std::string& name, int32_t x, int32_t y);
    void SetProgress(const std::string& name, double value);
    void onControllerChanged(fairygui::GController* controller);
    void onCloseClick();
    void onUrlClick(const std::string& link);
    void onBtnClick(const std::string& name);
    void onRadioClick(fairygui::GButton* button);
    void onCheckClick(fairygui::GButton* button);
    void onListItemClick(fairygui::GList* list);
    // Runs a command of this dialog (kind 0, flag 1 unless given).
    void RunCommand(const std::string& command, int32_t kind = 0, uint8_t flag = 1,
                    const std::string& parameter = std::string());
    // Per-frame steps; each gives true when it showed a tip.
    bool UpdateLinkHover(bool* linkHovered);
    bool UpdateDrawInfos(uint32_t now);
    bool UpdateImageButtons(uint32_t now);
    void UpdateCountdowns(uint32_t now);

    // ---- item boxes and show items (UIScriptDlgWndItems.cpp) ----
    UIItemComp* MakeItemSlot(fairygui::GButton* button, bool itemBox, bool fromCreate, int32_t slotNumber,
                             bool byMarkup, const std::string& command, const std::string& hint,
                             const std::vector<std::string>& types);
    void BindItemSlotEvents(fairygui::GButton* button, bool itemBox, bool rightClick = true);
    // Saved items by slot name. An entry and the slot under that name share one
    // record, so a slot never shows an entry that was forgotten (a new "Content"
    // forgets both kinds while slots stay).
    using SavedItems = std::map<std::string, std::shared_ptr<CGameItem>>;
    // The entry under name, made or joined to the record the slot already shows.
    static CGameItem& SavedItemOf(SavedItems& saved, const std::string& name, UIItemComp* slot);
    fairygui::GComponent* CreateOkBox(const std::string& resource, const std::string& name, int32_t x, int32_t y,
                                      const std::string& description);
    int32_t NormalOkClick(const std::string& boxName);
    void SendPutItem(uint64_t guid, const std::string& box);
    void SendRetrieveItem(uint64_t guid, const std::string& box);
    void RunSlotCommand(UIItemComp* slot);
    void ShowSlotItemTips(const CGameItem* item, int32_t tag = 24);
    void HideItemSlotTips();
    void onItemBoxClick(const std::string& name, bool doubleClick);
    void onItemBoxRightClick(const std::string& name);
    void onItemBoxRollOver(const std::string& name);
    void onShowItemClick(const std::string& name);
    void onShowItemRollOver(const std::string& name);
    void onItemSlotRollOut();

    // ---- markup (UIScriptDlgWndMarkup.cpp) ----
    void SetText(const std::string& name, const std::string& text);
    void CreateText(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h, int32_t align, bool autoSize,
                    bool rich);
    bool IsPickupImage();
    // A drawn picture with an opaque pixel under the point (world position, y
    // up); pictures placed at (0, 0) are passed over when placedOnly is set.
    bool DrawnPictureAt(const cocos2d::Vec2& point, bool placedOnly);
    static ScriptDlgMarkupScan ScanMarkup(const std::string& text, bool isContent);
    static ScriptDlgElement ParseMarkupElement(const std::string& elementText);
    void ClearMarkupContent();
    // Program-wide counter of the markup's text labels ("CmdText" + n).
    static uint32_t s_nCmdTextCounter;

    // ---- script interface, shop modes (UIScriptDlgWndScript.cpp) ----
    void SetTextColor(const std::string& name, int32_t colourIndex);
    void SetTextRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    void SetTextOutLineColor(const std::string& name, int32_t size, int32_t colourIndex);
    void SetTextOutLineRGB(const std::string& name, int32_t size, uint8_t r, uint8_t g, uint8_t b);
    void SetTextFontSize(const std::string& name, float size);
    void SetBtnTitle(const std::string& name, const std::string& title);
    void SetBtnTitleColor(const std::string& name, int32_t colourIndex);
    void SetBtnTitleRGB(const std::string& name, uint8_t r, uint8_t g, uint8_t b);
    void SetBtnTitleFontSize(const std::string& name, int32_t size);
    void SetBtnSelected(const std::string& name, bool selected);
    void SetBtnEnabled(const std::string& name, bool enabled);
    void SetListSelectedIndex(const std::string& name, int32_t index);
    void SetBtnIcon(const std::string& name, int32_t kind, const std::string& icon, int32_t index, bool selected);
    void SetDrawInfo(const std::string& name, int32_t x, int32_t y, uint8_t effect, int32_t kind,
                     const std::string& second, const std::string& library, int32_t first, int32_t count,
                     int32_t interval, int32_t loops, float scale);
    void SetScriptDlgDrawImageUrl(fairygui::GGraph* graph, const std::string& url, float sx, float sy);
    void HttpRequest(const std::string& tag, const std::string& url);
    // The URL-picture step of the frame: arrived pictures go into their graphs.
    void UpdateUrlImages();
    // The QR reply's body: the picture URL when "code" is 1, else empty.
    static std::string QrPictureUrl(const std::string& body);
    void SetLoader(const std::string& name, const std::string& library, int32_t first, int32_t count,
                   int32_t interval, int32_t loops, uint8_t effect, int32_t x = 0, int32_t y = 0,
                   const std::string& command = std::string(), const std::string& tip = std::string());
    void SetShowItem(const std::string& name, const CGameItem* item, bool background, bool grey, int32_t count);
    void ClearShowItem(const std::string& name);
    void ShowItemBoxBG(const std::string& name, bool show);
    void SetItemBoxBg(const std::string& name, const std::string& library, int32_t index);
    void SetItemBoxItem(const std::string& name, const CGameItem* item, bool skipRightClick);
    const CGameItem* GetItemBoxItem(const std::string& name) const;
    void ClearItemBoxItem(const std::string& name);
    UIItemComp* GetEmptyItemBox() const;
    // The item box of that name has its button and holds no valid item.
    bool IsItemBoxUseful(const std::string& name) const;
    // The same test on the first box of the dialog whose slot number is `id`;
    // false when no box has it.
    bool IsItemBoxUseful(int32_t id) const;
    static bool IsItemBoxFree(const UIItemComp* box);
    // The first item box, in the order the boxes stand in the dialog, whose
    // slot number is `id`; null when none has it.
    UIItemComp* FindItemBoxById(int32_t id) const;
    void ReturnItemBoxItem(bool send);
    void ReturnNamedItemBoxItem(const std::string& name, bool send);
    int32_t CheckItemBoxForShop(uint64_t& outId, const std::string& box, bool sell);
    void PlaceCloseButtons();
    void SetInterval(int32_t intervalMs);
    void ClearInterval();
    void RecvMsg(const std::string& text);
    void MouseDown();
    void ChooseLayout(std::string& package, std::string& component);
    void BindLuaBlock();
    void UpdateShopItemDesc();
    void DescribeShopItem(const CGameItem& item);
    void onShopMsg(int32_t code);
    void SetShopMode();
    void SetPos(int32_t x, int32_t y, const std::string& anchor);
    int32_t SendSellItem(const std::string& box);
    int32_t SendRepairItem(const std::string& box);
    std::string GegMerchantDataTitle() const { return m_merchantData.title; }
    void OpenBag(int32_t dx, int32_t dy);

    // ---- previews (UIScriptDlgWndPreview.cpp) ----
    void AddFashion(fairygui::GGraph* graph, const std::string& itemName, int32_t value, bool flag = false);
    void InitFashion();
    void ChangeFashion(const std::string& itemName, int32_t index);
    // The ranking-first figure: the graph it is drawn on, the drawing position
    // its data text "x,y" holds, the figure's offset from there, and the
    // player's state record the server's answer of kind 24 brings (drawn from
    // then on).
    void SetNumberOneNode(fairygui::GGraph* graph, int32_t a, int32_t b);
    void SetNumberOneState(const UserStateInfo& state);
    // The component the local player's preview is drawn on (kept, null to drop it).
    void SetPlayerPreview(fairygui::GObject* preview);
    void SetFrameNode(cocos2d::DrawNode* node, int32_t dx, int32_t dy);
    void ChangeFrame(int32_t actionSet, float scale);
    void RunFrame(uint32_t time);
    void DrawFrame(uint32_t time);
    void DrawUIPlayer(fairygui::GObject* target, int32_t x, int32_t y, int32_t direction, int32_t sex, int32_t hair,
                      int32_t dress, int32_t weapon, const std::string& action, int32_t restartDelay);
    void DrawUIMonOrNpc(fairygui::GObject* target, int32_t x, int32_t y, int32_t action, int32_t lookId, float scale,
                        const std::string& name, int32_t restartDelay);
    void DrawUIEffect(fairygui::GObject* target, int32_t x, int32_t y, int32_t number, int32_t secondY,
                      int32_t effectId, int32_t level, int32_t startDelay, float scale, const std::string& name);
    void DeleteAllMonOrNpc();
    // The frame's preview steps: animation, fashion parts and player preview
    // first; the animated previews after the slots and image buttons.
    void UpdatePreviewsEarly(uint32_t now);
    void UpdatePreviewsLate(uint32_t now);

    // ---- record (declaration order of the dialog) ----
    std::string m_strShopCmd;
    std::string m_strLuaKey;
    UIScriptDlgWnd* m_pOwnerDlg = nullptr;
    uint8_t m_nShopMode = kShopModeNone;
    uint64_t m_nHoverItemGuid = 0;
    uint64_t m_nDlgId = 0;
    int32_t m_nMode = 0;
    std::string m_strName;
    std::string m_strKind;
    int32_t m_nAlignType = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    UIScriptMerchantData m_merchantData;
    std::string m_strMapName;
    std::string m_strMapTitle;
    int32_t m_nAnchorX = 0;
    int32_t m_nAnchorY = 0;
    bool m_bLuaTable = false;
    bool m_bListClickEnable = true;
    fairygui::GComponent* m_pContent = nullptr;
    fairygui::GObject* m_pFrame = nullptr;
    fairygui::GGraph* m_pDrawGraph = nullptr;
    float m_fOriginX = 0;
    float m_fOriginY = 0;
    fairygui::GComponent* m_pContentArea = nullptr;
    std::map<std::string, fairygui::GController*> m_mapControllers;
    std::map<std::string, fairygui::GTextField*> m_mapTexts;
    std::map<std::string, fairygui::GRichTextField*> m_mapRichTexts;
    std::map<std::string, fairygui::GButton*> m_mapButtons;
    std::map<std::string, fairygui::GButton*> m_mapRadioButtons;
    std::map<std::string, fairygui::GButton*> m_mapCheckButtons;
    std::map<std::string, fairygui::GList*> m_mapLists;
    std::map<std::string, fairygui::GLoader*> m_mapLoaders;
    std::map<std::string, fairygui::GMovieClip*> m_mapMovieClips;
    std::map<std::string, fairygui::GTextInput*> m_mapInputs;
    std::map<std::string, fairygui::GProgressBar*> m_mapProgressBars;
    std::map<std::string, UIItemComp*> m_mapShowItems;  // one reference each
    std::map<std::string, UIItemComp*> m_mapItemBoxes;  // one reference each
    std::map<std::string, fairygui::GComponent*> m_mapOkBoxes;
    std::map<int32_t, std::unique_ptr<ZRUIButton>> m_mapImageButtons;
    struct Countdown {
        CountdownFields cfg;
        fairygui::GRichTextField* field = nullptr;  // retained
        std::string command;
        std::string spare;
    };
    std::list<Countdown> m_listCountdowns;
    std::map<int32_t, fairygui::GTextInput*> m_mapMarkupInputs;  // retained
    std::map<std::string, DrawInfo> m_mapDrawInfos;
    SavedItems m_mapSavedShowItems;
    SavedItems m_mapSavedBoxItems;
    bool m_bDrawFashion = false;
    struct FashionEntry {
        fairygui::GGraph* graph = nullptr;  // retained
        CGameItem item;
        int32_t value = 0;
        bool flag = false;
        int32_t look = 0;
    };
    std::vector<FashionEntry> m_vecFashion;
    // The ranking's first player as the server's user-state answer gave it.
    struct NumberOne {
        bool known = false;  // the state record arrived
        UserStateInfo state;
    } m_numberOne;
    fairygui::GObject* m_pPlayerPreview = nullptr;  // retained
    std::vector<CGameItem> m_aPreviewEquip = std::vector<CGameItem>(87);
    struct FrameAnimation {
        cocos2d::DrawNode* node = nullptr;  // retained
        int32_t actionSet = 0;
        int32_t x = 0;
        int32_t y = 0;
        float scale = 1.0f;
        std::unique_ptr<ZRAnimationRender> render;
        const AnimationConfig* current = nullptr;
    } m_frame;
    std::vector<std::unique_ptr<HumanPreview>> m_vecPlayerPreviews;
    std::vector<std::unique_ptr<MonsterPreview>> m_vecMonPreviews;
    std::vector<std::unique_ptr<EffectPreview>> m_vecEffectPreviews;
    cocos2d::Scheduler* m_pScheduler = nullptr;  // retained
    struct UrlImage {
        // Weak: the script owns the graph and may let it go before the picture comes.
        fairygui::WeakPtr graph;
        std::string url;
        cocos2d::Sprite* loaded = nullptr;  // retained
        cocos2d::Sprite* fetcher = nullptr;  // retained
    };
    std::vector<UrlImage> m_vecUrlImages;
    bool m_bScriptNotify = false;
    bool m_bSkipNextRightClick = false;
    bool m_bTouchEnded = false;

    // Hands callbacks (HTTP replies, pictures) a weak view of the dialog: a
    // destroyed dialog is never touched.
    std::weak_ptr<UIScriptDlgWnd*> WeakSelf() const { return m_self; }

private:
    fairygui::GComponent* Pane();
    fairygui::GObject* FindNamedControl(const std::string& name) const;
    fairygui::GTextField* FindTextField(const std::string& name) const;
    fairygui::GButton* FindAnyButton(const std::string& name) const;
    void DrawBackground(uint32_t now);
    void AddButtonByMode(fairygui::GButton* button);
    void ReleaseSlots();
    std::shared_ptr<UIScriptDlgWnd*> m_self;
    uint32_t m_nLastLabelFrame = 0;
};

// The frame-clock time before which no shop sale, repair or OK-box request of
// any dialog goes out (one process-wide value).
uint32_t& ScriptDlgOkNextAllowed();

// Small helpers kept with the dialog; other windows share them. The case
// helpers live with their first users: ToLowerCopy (core/ZRStringHelper.h),
// StartsWithNoCase (play/ZRProtocol.h), EqualsNoCase (core/ItemWindowHelpers.h).
// Leading blanks, one sign, decimal digits; saturates at the 32-bit limits;
// no digit gives the default.
int32_t ParseIntOr(int32_t fallback, const char* bytes, size_t length);
inline int32_t ParseIntOr(int32_t fallback, const std::string& text) {
    return ParseIntOr(fallback, text.data(), text.size());
}
// The standard text-to-unsigned-64-bit conversion, base 10 (leading blanks and
// a sign allowed, reading stops at the first other byte: "77 " is 77); false
// when the text holds no number or one too large. Never throws.
bool ParseU64Decimal(const std::string& text, uint64_t& out);
