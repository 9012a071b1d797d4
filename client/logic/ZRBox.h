#pragma once
// The treasure box: the chosen box item, the window's state, the nine prize
// cells the server sends and the spin that picks the prize; it sends the three
// box requests. The box window is a script module ("宝箱") that calls in here
// on input and every frame; the game scene's box replies write into it.
#include <array>
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "messages/CGameItem.h"
#include "world/AnimSlot.h"
namespace fairygui { class GGraph; }
class ZREffect;
class ZRRes;

// What the box asks of the main screen (the carried item and the chat board).
class BoxHost {
public:
    virtual ~BoxHost() = default;
    // The item carried with the mouse with the container and cell it came
    // from; null when none.
    virtual const CGameItem* GetCarriedItem(int32_t& container, int32_t& cell) = 0;
    virtual void RestoreMovingItem() = 0;
    // Stops carrying (the carried icon is dropped).
    virtual void ClearMovingItem() = 0;
    virtual void AddChatMessage(const std::string& text, uint32_t fore, uint32_t back) = 0;
    virtual void PlayEffect(const std::string& name) = 0;
    virtual void ShowWindow(const std::string& name, bool show) = 0;
    // The box module's custom "SetRareBoxVisible" call.
    virtual void SetRareBoxVisible(bool visible) = 0;
    // The option store's transient values the window's script answers with.
    virtual uint32_t Now() = 0;
};
// The program installs its host at start-up (tests install BoxHostFake); null
// before that and after shutdown, when the box neither asks nor tells anything.
void SetBoxHost(BoxHost* host);
BoxHost* GetBoxHost();

class ZRBox : public ZRService {
public:
    static constexpr int32_t kCellCount = 9;
    static constexpr int32_t kCellSize = 53;
    static constexpr int32_t kCellsSize = 477;  // 476 bytes of contents and the tail byte
    static constexpr int32_t kCentreCell = 8;
    static constexpr int32_t kFirstStepMs = 10;
    static constexpr int32_t kStepGrowthMs = 20;
    static constexpr int32_t kLastStepMs = 300;

    enum State : int32_t { kIdle = 0, kChosen = 1, kOpening = 2, kOpened = 3, kSpinning = 4, kStopped = 5 };

    struct Cell {
        std::string name;  // GB18030, up to 37 bytes
        int32_t icon = -1;
        int32_t count = 0;
    };

    ZRBox();
    ~ZRBox() override;

    // ---- script methods ----
    // The carried key dropped on the chosen box: opens it when the box types match.
    void OnOpenBoxToKey();
    void OnStartRandom();
    void SendGetBoxItem(int32_t index);
    void Cancel();
    // The hover tip of a prize cell: name, count, the given text on the
    // highlighted cell once it is final, in the palette colour, shown as one
    // text panel; returns the line (empty for a cell above 8: nothing shown).
    std::string ShowItemInfo(const std::string& text, uint8_t colourIndex, int32_t index);
    // The spin step of the per-frame update (the drawing is the window's).
    void UpdateSpin(uint32_t now);
    // The opening effect has run `durationMs` (0 without an effect): the box is open.
    void UpdateOpening(uint32_t now, int32_t durationMs);
    // The window's per-frame drawing: the box, the open animation, the spin
    // step, the prize icons at the places the window's script gives and the
    // highlight. At most the nine received cells are drawn.
    void UpdateBox(fairygui::GGraph* background, fairygui::GGraph* items, float x, float y, float height,
                   int32_t count = kCellCount);
    // The closed or opening box: the box type's effect (7000 + type), body
    // stage 7 and overlay stage 3, in states 1 and 2 only.
    void UpdateBoxBGSprite(fairygui::GGraph* graph);
    void BoxDrop() {}
    // The game scene configures the two animation slots.
    void OnSceneEnter(ZRSceneObject* scene) override;
    void ConfigureAnimations();
    // Where the drawing takes images and effects (default: the engine's).
    static void SetDrawServices(ZRRes* res, ZREffect* effects);

    // ---- the box item chosen by the player's item use ----
    void ChooseBox(const CGameItem& item);

    // ---- the game scene's replies ----
    void OnOpened(const uint8_t* cells, uint64_t keyItemId);
    // The end of an opening: the chosen box goes back to its bag cell when its
    // template is a named one; its name then, else false and nothing moves.
    bool ReturnBoxItem(std::string& name);
    // An item whose template exists and has a name.
    static bool IsNamedItem(const CGameItem& item);
    void OnSpinResult(int32_t index) { m_nResultIndex = index; }
    void OnClosed();

    // Cell i (0..8) of the received contents; names read without relying on a terminator.
    Cell GetCell(int32_t index) const;

    int32_t m_nState = kIdle;
    CGameItem m_boxItem;  // the chosen box (template index -1 when none)
    int32_t m_nCurIndex = -1;
    int32_t m_nResultIndex = -1;
    std::array<uint8_t, kCellsSize> m_cells{};
    // Times of the host's clock, in its own width: the spans since them are
    // taken by unsigned difference, right across the clock's wrap.
    uint32_t m_nOpenTime = 0;
    uint32_t m_nStepTime = 0;
    int32_t m_nStepInterval = 0;
    AnimSlot m_animOpen;    // drawn while the box is open
    AnimSlot m_animSelect;  // drawn on the highlighted cell

private:
    void ClearBoxItem();
};
