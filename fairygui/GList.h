// A component whose children are its items: five layouts, an object pool by
// resource URL, selection of button items, item events, and a virtual mode
// that creates objects only for the items in view and recycles them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fairygui/GComponent.h"
#include "fairygui/WeakControllerPtr.h"
#include "fairygui/GObjectPool.h"
#include "fairygui/ListLimits.h"

namespace fairygui {

class GButton;
class GController;

enum class ListLayout : int32_t {
    SingleColumn = 0,
    SingleRow = 1,
    FlowHorizontal = 2,
    FlowVertical = 3,
    Pagination = 4,
};

enum class ListSelection : int32_t {
    Single = 0,
    Multiple = 1,
    MultipleSingleClick = 2,
    None = 3,
};

class GList : public GComponent {
public:
    using ItemRenderer = std::function<void(int, GObject*)>;
    using ItemProvider = std::function<std::string(int)>;

    // Name of the custom script event the default renderer forwards to.
    static constexpr const char* VIRTUAL_RENDERER_EVENT = "GLIST_VIRTUAL_RENDERER_EVENT";
    // Fills that keep changing item sizes stop after this many repeats.
    static constexpr int MAX_FILL_REPEATS = 21;

    static GList* create();

    GList();
    ~GList() override;

    // ----- public fields -----
    ItemRenderer itemFiller;
    ItemProvider itemUrlProvider;
    bool scrollToClickedItem = true;
    bool skipHiddenItems = false;
    // Single-column height step (pixels); 0 = none.
    uint32_t itemHeightStep = 0;

    // ----- layout -----
    ListLayout getLayout() const { return _layout; }
    void setLayout(ListLayout value);
    int getLineCount() const { return _lineCount; }
    void setLineCount(int value);
    int getColumnCount() const { return _columnCount; }
    void setColumnCount(int value);
    int getLineGap() const { return _lineGap; }
    void setLineGap(int value);
    int getColumnGap() const { return _columnGap; }
    void setColumnGap(int value);
    int getAlign() const { return _align; }
    void setAlign(int value);
    int getVerticalAlign() const { return _verticalAlign; }
    void setVerticalAlign(int value);
    bool getAutoResizeItem() const { return _stretchItems; }
    void setAutoResizeItem(bool value);
    void setFoldInvisibleItems(bool value) { skipHiddenItems = value; }

    // ----- items and pool -----
    const std::string& getDefaultItem() const { return _defaultItemUrl; }
    void setDefaultItem(const std::string& url);
    GObjectPool* getItemPool() const { return _itemPool; }
    GObject* getFromPool(const std::string& url = "");
    void returnToPool(GObject* obj);
    GObject* addItemFromPool(const std::string& url = "");
    void removeChildToPoolAt(int index);
    void removeChildToPool(GObject* child);
    void removeChildrenToPool();
    void removeChildrenToPool(int beginIndex, int endIndex);
    int getNumItems() const;
    void setNumItems(int num);
    void resizeToFit(int itemCount, int minSize = 0);
    void scrollToView(int index, bool ani = false, bool setFirst = false);
    int childIndexToItemIndex(int index) const;
    int itemIndexToChildIndex(int index) const;

    GObject* addChildAt(GObject* child, int index) override;
    void removeChildAt(int index) override;
    int getFirstChildInView() override;
    cocos2d::Vec2 getSnappingPosition(const cocos2d::Vec2& pt) override;
    bool isListContainer() const override { return true; }

    // ----- selection -----
    ListSelection getSelectionMode() const { return _selectionMode; }
    void setSelectionMode(ListSelection value) { _selectionMode = value; }
    // Not owned: null once the controller is gone.
    GController* getSelectionController() const { return _selectionController.ptr(); }
    void setSelectionController(GController* value) { _selectionController = value; }
    int getSelectedIndex() const;
    void setSelectedIndex(int index);
    void getSelection(std::vector<int>& result) const;
    void addSelection(int index, bool scrollItToView = false);
    void removeSelection(int index);
    void clearSelection();
    void selectAll();
    void selectReverse();
    // 1 up, 3 right, 5 down, 7 left.
    void handleArrowKey(int dir);
    int getLastSelectedIndex() const { return _lastSelectedIndex; }
    void onControllerUpdated(GController* controller) override;

    // ----- virtual mode -----
    void setVirtual();
    void setVirtualAndLoop();
    bool isVirtual() const { return _virtual; }
    bool isLoop() const { return _loop; }
    void refreshVirtualList();
    // Records in use (item count, six times it in loop mode).
    int getRealItemCount() const { return _realItemCount; }
    int getRecordCount() const { return static_cast<int>(_virtualItems.size()); }
    int getFirstItemIndex() const { return _firstItemIndex; }
    int getItemsPerLine() const { return _itemsPerLine; }
    int getLinesPerPage() const { return _linesPerPage; }
    const cocos2d::Size& getItemSize() const { return _itemSize; }
    // The record's remembered size (zero size outside the records).
    cocos2d::Size getRecordSize(int index) const;
    bool isRefreshPending() const { return _pendingRefresh != 0; }
    // The list's own renderer: forwards an item to the registered custom
    // script event; builds nothing when that event is not registered.
    // True when a value was built and handed over.
    bool luaItemRenderer(int index, GObject* item);

    // ----- package data -----
    void loadSetup(ByteBuffer* buffer, int entryStart) override;
    void loadLateSetup(ByteBuffer* buffer, int entryStart) override;
    virtual void readListItems(ByteBuffer* buffer);
    virtual void setupListItem(ByteBuffer* buffer, GObject* item);

protected:
    void handleInit() override;
    void onSizeUpdated() override;
    void recomputeBounds() override;
    virtual void raiseItemEvent(GObject* item, EventContext* context);

private:
    struct VirtualItem {
        cocos2d::Size size;
        GObject* object = nullptr;
        uint32_t passStamp = 0;
        bool selected = false;
    };

    // live-checked child access
    GObject* childAt(int index) const;
    int childCount() const;
    float listViewWidth() const;
    float listViewHeight() const;
    void setLayoutFlag(bool layoutChange);
    void handleAlign(float contentWidth, float contentHeight);

    // selection
    void onItemPressed(EventContext* context);
    void onItemClicked(EventContext* context);
    void applyClickSelection(GObject* item, EventContext* context);
    void clearSelectionBut(GObject* obj);
    void syncSelectionController(int index);
    GButton* buttonOf(GObject* obj) const;

    // virtual mode
    void enableVirtual(bool loop);
    void markVirtualListChanged(bool layoutChanged);
    void refreshVirtualLater(float dt);
    void refreshVirtualNow();
    void flushVirtualRefresh();
    void onVirtualScroll(EventContext* context);
    void layoutVirtualItems(bool force);
    bool fillVertical(bool force);
    bool fillHorizontal(bool force);
    // Shared by both linear fills (vertical: lines run across, placed downwards).
    bool fillLinear(bool force, bool vertical);
    // fillLinear's common case (see GList.cpp): the state it advances, and the pass's.
    struct PlainFill {
        int index;
        int reuseIndex;
        float pos;
        float max;
        float deltaSize;
        float firstItemDeltaSize;
        float lastPos;         // where the last item it placed went
        float maxStart;        // the largest start of the items it placed (a NaN start left out)
        // Every object it took moved inline, every shown one it kept lay in
        // the old range: the children's order followed from the old one.
        bool ordered;
    };
    struct PlainFillPass;
    template <bool Vertical, bool Forward, class Matcher>
    void fillPlain(PlainFill& fill, const PlainFillPass& pass, Matcher& sameURL);
    void fillPaged(bool force);
    int itemIndexAtY(float& pos, bool force);
    int itemIndexAtX(float& pos, bool force);
    int itemIndexAtPageX(float& pos);
    void updateArchApexVertical();
    void updateArchApexHorizontal();
    void releaseRecordObject(VirtualItem& ii);
    std::string urlForIndex(int index) const;
    void replaceDefaultItemUrl(std::string url);

    // A refill in progress reads the default item URL in place; should an
    // item filler replace it, the refill's frame keeps the URL it began with.
    struct FillUrlFrame {
        FillUrlFrame* outer = nullptr;
        std::string saved;
        bool replaced = false;
        const std::string& url(const std::string& current) const { return replaced ? saved : current; }
    };

    ListLayout _layout = ListLayout::SingleColumn;
    int _lineCount = 0;
    int _columnCount = 0;
    int _lineGap = 0;
    int _columnGap = 0;
    int _align = 0;
    int _verticalAlign = 0;
    bool _stretchItems = true;
    ListSelection _selectionMode = ListSelection::Single;
    std::string _defaultItemUrl;
    WeakControllerPtr _selectionController;
    GObjectPool* _itemPool = nullptr;
    bool _selectionDone = false;
    int _lastSelectedIndex = -1;

    bool _virtual = false;
    bool _loop = false;
    int _itemTotal = 0;
    int _realItemCount = 0;
    int _firstItemIndex = -1;
    int _itemsPerLine = 1;
    int _linesPerPage = 1;
    cocos2d::Size _itemSize;
    int _pendingRefresh = 0;
    bool _refreshScheduled = false;
    bool _refreshing = false;
    uint32_t _fillPass = 0;
    // A linear fill that placed every item the plain way leaves where its
    // first and last items went: the walk to the item at a position may start
    // at the last one (see ItemIndexAt). Valid while _walkEpoch is unchanged;
    // fills and anything that changes what the walk adds up move it on.
    struct WalkMark {
        uint32_t epoch = 0;
        int first = -1;
        float firstPos = 0;
        int last = -1;
        float lastPos = 0;
        float maxPos = 0;  // the largest start from the first item to the last
        bool vertical = false;
    };
    WalkMark _walkMark;
    uint32_t _walkEpoch = 1;
    std::vector<VirtualItem> _virtualItems;
    FillUrlFrame* _fillUrlFrames = nullptr;
    // The package item a refill last found to have the default item's URL,
    // kept for the next refill: valid while the default URL was not replaced
    // (_defaultUrlSerial) and no package was destroyed (UIPackage::generation).
    // The children serial (GComponent::childrenSerial) at which the children
    // were known to be exactly the objects of the records from _orderFirst
    // on, in order (0: not known).
    uint64_t _orderSerial = 0;
    int _orderFirst = -1;
    const PackageItem* _defaultUrlItem = nullptr;
    uint64_t _defaultUrlItemGeneration = 0;
    uint32_t _defaultUrlItemSerial = 0;
    uint32_t _defaultUrlSerial = 1;
};

}  // namespace fairygui
