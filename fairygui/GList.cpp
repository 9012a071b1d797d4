#include "fairygui/GList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/CCDirector.h"
#include "engine/CCLocal.h"
#include "engine/CCLog.h"
#include "engine/CCScheduler.h"
#include "engine/EventToLuaTrans.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/DeferredChildOrder.h"
#include "fairygui/FUIContainer.h"
#include "fairygui/GButton.h"
#include "fairygui/GController.h"
#include "fairygui/GComponentPass.h"
#include "fairygui/ListWalk.h"
#include "fairygui/GObjectMove.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/InputEvent.h"
#include "fairygui/ScrollPane.h"
#include "fairygui/UIEventType.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

const char kRefreshKey[] = "fairygui.GList.refreshVirtualList";

// The director's scheduler, or null once the director has ended: a list
// released or changed at shutdown must not make a new director.
cocos2d::Scheduler* DirectorScheduler() {
    return cocos2d::Director::hasInstance() ? cocos2d::Director::getInstance()->getScheduler() : nullptr;
}

// Upper bound on records of a virtual list (item count times six in loop
// mode): a script or package cannot make us allocate without limit. A plain
// list is cut to kMaxListItems instead.
constexpr int kMaxRecords = 1 << 21;

// obj->getResourceURL() == url without building the URL: a virtual list's
// refill compares every record it may reuse.
bool HasResourceURL(const GObject* obj, const std::string& url) {
    const PackageItem* item = obj->getPackageItem();
    if (item == nullptr || item->owner == nullptr) return url.empty();
    const std::string& prefix = UIPackage::URL_PREFIX;
    const std::string& pkg = item->owner->getId();
    const std::string& id = item->id;
    return url.size() == prefix.size() + pkg.size() + id.size() && url.compare(0, prefix.size(), prefix) == 0 &&
           url.compare(prefix.size(), pkg.size(), pkg) == 0 &&
           url.compare(prefix.size() + pkg.size(), id.size(), id) == 0;
}

// index % total, without the division while the index lies in 0..total-1
// (every item of a list that does not loop).
inline int WrapIndex(int index, int total) { return index >= 0 && index < total ? index : index % total; }

// The filler's index: WrapIndex when there are items, else the index itself;
// one test while the index lies in 0..total-1.
inline int FillerIndex(int index, int total) {
    if (static_cast<unsigned>(index) < static_cast<unsigned>(total)) [[likely]]
        return index;
    return total > 0 ? WrapIndex(index, total) : index;
}

// std::ceil without the library call (made per item and axis on every
// refill): the same value for every float, the sign of a zero result
// included (ceil(-0.5) is -0).
inline float CeilFloat(float x) {
#if defined(__SSE2__)
    // One truncation first (defined for every float: out of range gives
    // INT_MIN, whose float is whole too): whole values answer at once.
    if (static_cast<float>(_mm_cvttss_si32(_mm_set_ss(x))) == x) [[likely]]
        return x;
#endif
    if (!(std::fabs(x) < 8388608.0f)) return x;  // NaN, infinities and floats with no fraction
    float t = static_cast<float>(static_cast<int32_t>(x));
    if (t == x) return x;  // whole already (items' sizes mostly are); -0 stays -0
    if (t < x) t += 1.0f;
    return std::copysign(t, x);
}

// CeilFloat of a size's two halves (an item's, on every refill): whole
// sizes, the common case, answer with one test for both.
[[gnu::always_inline]] inline cocos2d::Size CeilSize(const cocos2d::Size& size) {
#if defined(__SSE2__)
    static_assert(sizeof(cocos2d::Size) == 8);
    const __m128 v = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(static_cast<const void*>(&size))));
    // As CeilFloat's first test, per half (NaN compares unequal).
    if ((_mm_movemask_ps(_mm_cmpneq_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(v)), v)) & 3) == 0) [[likely]]
        return size;
#endif
    return cocos2d::Size(CeilFloat(size.width), CeilFloat(size.height));
}

// HasResourceURL of many objects against one URL (a refill's reuse search):
// once a package item's URL matched, objects made from it answer without
// comparing the text again. Lives for one pass, over one URL.
class ResourceURLMatcher {
public:
    explicit ResourceURLMatcher(const std::string& url) : _url(&url) {}
    // Starts out knowing that `item` (not null, with an owner) has `url`'s URL.
    ResourceURLMatcher(const std::string& url, const PackageItem* item) : _url(&url), _matched(item) {}
    // The package item found to have `url`'s URL, if any.
    const PackageItem* matchedFor(const std::string& url) const { return _url == &url ? _matched : nullptr; }
    void setURL(const std::string& url) {
        _url = &url;
        _matched = nullptr;
    }
    // Matches against `url` from now on (a filler that replaced the default
    // URL moved the pass's one to its frame).
    void follow(const std::string& url) {
        if (_url != &url) setURL(url);
    }
    // Asked per reused item: the answer for the matched package item inline.
    [[gnu::always_inline]] bool operator()(const GObject* obj) {
        const PackageItem* item = obj->getPackageItem();
        if (item != nullptr && item == _matched) [[likely]]
            return true;
        return compare(obj, item);
    }

private:
    bool compare(const GObject* obj, const PackageItem* item) {
        const bool same = HasResourceURL(obj, *_url);
        if (same && item != nullptr && item->owner != nullptr) _matched = item;
        return same;
    }

    const std::string* _url;
    const PackageItem* _matched = nullptr;
};

// The items a layout pass places: the children as the pass began (the shown
// ones when hidden items take no room). They are read in place while no code
// outside the pass can have run; a move or resize that changes an item runs
// its events, gears and relations, which may change the children, so the
// first such setter copies them first. A pass that changes nothing copies
// nothing.
class LayoutItems {
public:
    LayoutItems(const std::vector<GObject*>& children, bool skipHidden) {
        if (skipHidden) {
            _copy.reserve(children.size());
            for (GObject* child : children)
                if (child->isVisible()) _copy.push_back(child);
            _data = _copy.data();
            _count = static_cast<int>(_copy.size());
            _copied = true;
        } else {
            _data = children.data();
            _count = static_cast<int>(children.size());
        }
    }
    LayoutItems(const LayoutItems&) = delete;
    LayoutItems& operator=(const LayoutItems&) = delete;

    int size() const { return _count; }
    GObject* operator[](int i) const { return _data[i]; }

    // obj->setPosition(x, y), which returns at once when nothing changes.
    void place(GObject* obj, float x, float y) {
        if (obj->getX() == x && obj->getY() == y) [[likely]]
            return;
        keep();
        obj->setPosition(x, y);
    }
    // obj->setSize(w, h, true), which returns at once when nothing changes.
    void resize(GObject* obj, float w, float h) {
        const cocos2d::Size& raw = obj->getRawSize();
        if (raw.width == w && raw.height == h) [[likely]]
            return;
        keep();
        obj->setSize(w, h, true);
    }

private:
    void keep() {
        if (_copied) return;
        _copy.assign(_data, _data + _count);
        _data = _copy.data();
        _copied = true;
    }

    std::vector<GObject*> _copy;
    GObject* const* _data = nullptr;
    int _count = 0;
    bool _copied = false;
};

// The item whose line holds `pos` on one axis (its start stored in `pos`):
// walked from the first shown item when there is one, else from the top.
// Shared by itemIndexAtY and itemIndexAtX.
// `mark`, when given, holds a later item (index and start) that a walk from
// `first` at firstIndex would reach adding the records' extents one by one,
// and the largest start on the way (see GList::WalkMark): the walk starts
// there when it would pass it, which gives the same sums.
template <bool Vertical, class Records, class Mark>
[[gnu::always_inline]] inline int ItemIndexAt(const Records& items, const GObject* first, int firstIndex, int realCount,
                                              int per, int gap, float& pos, bool force, const Mark* mark) {
    if (realCount < per) {
        pos = 0;
        return 0;
    }
    auto extent = [&items](int i) {
        const Size& size = items[static_cast<size_t>(i)].size;
        return Vertical ? size.height : size.width;
    };
    const int records = static_cast<int>(items.size());
    float pos2 = 0;
    int start = 0;
    if (first != nullptr && !force && firstIndex >= 0) {
        pos2 = Vertical ? first->getY() : first->getX();
        if (pos2 + (gap > 0 ? 0.0f : -static_cast<float>(gap)) > pos) {
            int i = firstIndex - per;
            // Past the records (none kept there): the position stays.
            for (; i >= records; i -= per) {
                if (pos >= pos2) {
                    pos = pos2;
                    return i;
                }
            }
            i = WalkBack(i, per, gap, pos, pos2, extent);
            pos = i >= 0 ? pos2 : 0.0f;
            return std::max(i, 0);
        }
        start = firstIndex;
    }
    const int end = std::min(realCount, records);
    if (gap == 0) {
        // Every line before the mark ends at a start on the way to it, so at
        // or before `pos` when the largest of those starts is (and the last,
        // which is NaN if any start was).
        if (mark != nullptr && per == 1 && start == mark->first && mark->last <= end &&
            std::bit_cast<uint32_t>(pos2) == std::bit_cast<uint32_t>(mark->firstPos) && mark->lastPos <= pos &&
            mark->maxPos <= pos) {
            start = mark->last;
            pos2 = mark->lastPos;
        }
        // The same sums with one addition per item on the running total (the
        // walk is bound by that chain): adding a zero gap changes a sum only
        // when it is -0, which becomes +0, and the test against `pos` gives
        // the same answer for either zero.
        for (int i = start; i < end; i += per) {
            float pos3 = pos2 + extent(i);
            if (pos3 > pos) {
                pos = pos2;
                return i;
            }
            if (pos3 == 0.0f) [[unlikely]]
                pos3 = 0.0f;
            pos2 = pos3;
        }
    } else {
        const float testGap = gap > 0 ? static_cast<float>(gap) : 0.0f;
        for (int i = start; i < end; i += per) {
            const float pos3 = pos2 + extent(i);
            if (pos3 + testGap > pos) {
                pos = pos2;
                return i;
            }
            pos2 = pos3 + static_cast<float>(gap);
        }
    }
    pos = pos2;
    return realCount - per;
}

#define GLIST_CHECK(result)       \
    if (!IsLiveComponent(this)) { \
        return result;            \
    }

}  // namespace

// ---------------------------------------------------------------- life cycle

GList* GList::create() {
    auto* obj = new GList();
    obj->setTypeName("GList");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GList::GList() {
    _trackBounds = true;
    setOpaque(true);
    _itemPool = new GObjectPool();
    itemFiller = [this](int index, GObject* item) { luaItemRenderer(index, item); };
}

GList::~GList() {
    // Items that outlive the list (held elsewhere) must not call back into it.
    const EventTag tag(this);
    for (GObject* child : _children) {
        child->removeEventListener(UIEventType::TouchBegin, tag);
        child->removeEventListener(UIEventType::Click, tag);
        child->removeEventListener(UIEventType::RightClick, tag);
    }
    if (auto* scheduler = DirectorScheduler()) {
        if (scheduler->isScheduled(kRefreshKey, this)) scheduler->unschedule(kRefreshKey, this);
    }
    delete _itemPool;
    _itemPool = nullptr;
    _selectionController = nullptr;
    scrollToClickedItem = false;
    _virtualItems.clear();
    _orderSerial = 0;
    itemUrlProvider = nullptr;
    itemFiller = nullptr;
}

void GList::handleInit() { GComponent::handleInit(); }

// ---------------------------------------------------------------- helpers

// Asked per item on every refill: inline. Most list items are plain buttons,
// whose exact type answers without the type search.
inline GButton* GList::buttonOf(GObject* obj) const {
    if (obj != nullptr && typeid(*obj) == typeid(GButton)) [[likely]]
        return static_cast<GButton*>(obj);
    return dynamic_cast<GButton*>(obj);
}

GObject* GList::childAt(int index) const {
    GLIST_CHECK(nullptr);
    if (index < 0 || index >= static_cast<int>(_children.size())) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int GList::childCount() const {
    GLIST_CHECK(0);
    return static_cast<int>(_children.size());
}

float GList::listViewWidth() const {
    if (_scrollPane != nullptr) return _scrollPane->getViewSize().width;
    return _size.width - _margin.left - _margin.right;
}

float GList::listViewHeight() const {
    if (_scrollPane != nullptr) return _scrollPane->getViewSize().height;
    return _size.height - _margin.top - _margin.bottom;
}


void GList::setLayoutFlag(bool layoutChange) {
    setBoundsChangedFlag();
    if (_virtual && layoutChange) markVirtualListChanged(true);
}

// ---------------------------------------------------------------- layout settings

void GList::setLayout(ListLayout value) {
    if (_layout == value) return;
    _layout = value;
    setLayoutFlag(true);
}

void GList::setLineCount(int value) {
    if (_lineCount == value) return;
    _lineCount = value;
    if (_layout == ListLayout::FlowVertical || _layout == ListLayout::Pagination) setLayoutFlag(true);
}

void GList::setColumnCount(int value) {
    if (_columnCount == value) return;
    _columnCount = value;
    if (_layout == ListLayout::FlowHorizontal || _layout == ListLayout::Pagination) setLayoutFlag(true);
}

void GList::setLineGap(int value) {
    if (_lineGap == value) return;
    _lineGap = value;
    ++_walkEpoch;
    setLayoutFlag(true);
}

void GList::setColumnGap(int value) {
    if (_columnGap == value) return;
    _columnGap = value;
    ++_walkEpoch;
    setLayoutFlag(true);
}

void GList::setAlign(int value) {
    if (_align == value) return;
    _align = value;
    setLayoutFlag(true);
}

void GList::setVerticalAlign(int value) {
    if (_verticalAlign == value) return;
    _verticalAlign = value;
    setLayoutFlag(true);
}

void GList::setAutoResizeItem(bool value) {
    if (_stretchItems == value) return;
    _stretchItems = value;
    setLayoutFlag(true);
}

void GList::setDefaultItem(const std::string& url) { replaceDefaultItemUrl(UIPackage::normalizeURL(url)); }

void GList::replaceDefaultItemUrl(std::string url) {
    // Refills under way go on with the URL they began with.
    for (FillUrlFrame* f = _fillUrlFrames; f != nullptr; f = f->outer) {
        if (f->replaced) continue;
        f->saved = _defaultItemUrl;
        f->replaced = true;
    }
    _defaultItemUrl = std::move(url);
    ++_defaultUrlSerial;
}

// ---------------------------------------------------------------- pool

GObject* GList::getFromPool(const std::string& url) {
    GObject* obj = _itemPool->getObject(url.empty() ? _defaultItemUrl : url);
    if (obj != nullptr) obj->setVisible(true);
    return obj;
}

void GList::returnToPool(GObject* obj) {
    if (obj != nullptr) _itemPool->returnObject(obj);
}

GObject* GList::addItemFromPool(const std::string& url) {
    GObject* obj = getFromPool(url);
    if (obj == nullptr) return nullptr;
    return addChild(obj);
}

void GList::removeChildToPoolAt(int index) {
    if (GObject* child = childAt(index)) returnToPool(child);
    removeChildAt(index);
}

void GList::removeChildToPool(GObject* child) {
    if (child == nullptr) return;
    returnToPool(child);
    removeChild(child);
}

void GList::removeChildrenToPool() { removeChildrenToPool(0, -1); }

void GList::removeChildrenToPool(int beginIndex, int endIndex) {
    const int count = childCount();
    if (endIndex < 0 || endIndex >= count) endIndex = count - 1;
    // A negative begin names no child: without this a very negative one loops for ages.
    if (beginIndex < 0 || endIndex < beginIndex) return;
    for (int i = beginIndex; i <= endIndex; ++i) removeChildToPoolAt(beginIndex);
}

// ---------------------------------------------------------------- children

GObject* GList::addChildAt(GObject* child, int index) {
    if (child == nullptr) return nullptr;
    if (IsLiveComponent(this)) GComponent::addChildAt(child, index);
    if (GButton* button = buttonOf(child)) {
        button->setSelected(false);
        button->setChangeStateOnClick(false);
    }
    const EventTag tag(this);
    child->addEventListener(UIEventType::TouchBegin, [this](EventContext* c) { onItemPressed(c); }, tag);
    child->addEventListener(UIEventType::Click, [this](EventContext* c) { onItemClicked(c); }, tag);
    child->addEventListener(UIEventType::RightClick, [this](EventContext* c) { onItemClicked(c); }, tag);
    return child;
}

void GList::removeChildAt(int index) {
    GObject* child = childAt(index);
    if (child == nullptr) return;
    const EventTag tag(this);
    child->removeEventListener(UIEventType::Click, tag);
    child->removeEventListener(UIEventType::TouchBegin, tag);
    child->removeEventListener(UIEventType::RightClick, tag);
    GComponent::removeChildAt(index);
}

int GList::getNumItems() const { return _virtual ? _itemTotal : childCount(); }

void GList::setNumItems(int num) {
    if (num < 0) num = 0;
    const int cap = !_virtual ? kMaxListItems : _loop ? kMaxRecords / 6 : kMaxRecords;
    if (num > cap) {
        cocos2d::log("FairyGUI: list item count %d cut to %d", num, cap);
        num = cap;
    }
    if (_virtual) {
        _itemTotal = num;
        _realItemCount = _loop ? num * 6 : num;
        const int oldCount = static_cast<int>(_virtualItems.size());
        if (_realItemCount > oldCount) {
            _virtualItems.resize(static_cast<size_t>(_realItemCount));
            for (int i = oldCount; i < _realItemCount; ++i) {
                VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
                ii.size = _itemSize;
            }
        } else {
            for (int i = _realItemCount; i < oldCount; ++i) _virtualItems[static_cast<size_t>(i)].selected = false;
        }
        if (_pendingRefresh != 0) {
            if (auto* scheduler = DirectorScheduler()) scheduler->unschedule(kRefreshKey, this);
            _refreshScheduled = false;
        }
        refreshVirtualNow();
        return;
    }

    const int count = childCount();
    if (num > count) {
        for (int i = count; i < num; ++i) {
            GObject* obj = getFromPool(itemUrlProvider ? itemUrlProvider(i) : std::string());
            if (obj != nullptr) addChild(obj);
        }
    } else {
        removeChildrenToPool(num, count);
    }
    if (itemFiller) {
        for (int i = 0; i < num; ++i) {
            // A renderer may change the children; only existing ones are filled.
            GObject* child = childAt(i);
            if (child != nullptr) itemFiller(i, child);
        }
    }
}

// ---------------------------------------------------------------- layout

void GList::handleAlign(float contentWidth, float contentHeight) {
    const float w = listViewWidth();
    const float h = listViewHeight();
    Vec2 offset;
    if (contentHeight < h) {
        if (_verticalAlign == 1)
            offset.y = std::trunc((h - contentHeight) * 0.5f);
        else if (_verticalAlign == 2)
            offset.y = h - contentHeight;
    }
    if (contentWidth < w) {
        if (_align == 1)
            offset.x = std::trunc((w - contentWidth) * 0.5f);
        else if (_align == 2)
            offset.x = w - contentWidth;
    }
    if (offset == _alignOffset) return;
    _alignOffset = offset;
    if (_scrollPane != nullptr)
        _scrollPane->placeMaskContainer();
    else
        _container->setPosition2(_margin.left + offset.x, _margin.top + offset.y);
}

void GList::recomputeBounds() {
    GLIST_CHECK();
    if (_virtual) {
        _boundsChanged = false;
        return;
    }

    LayoutItems items(_children, skipHiddenItems);
    const int count = items.size();
    float viewWidth = listViewWidth();
    float viewHeight = listViewHeight();
    float cw = 0, ch = 0;
    float curX = 0, curY = 0;
    float maxWidth = 0, maxHeight = 0;

    // An item's whole height, rounded to the nearest multiple of
    // itemHeightStep when one is set.
    auto steppedItemHeight = [step = itemHeightStep](const GObject* obj) {
        const float raw = obj->getHeight();
        const uint32_t h = raw > 0 ? static_cast<uint32_t>(raw) : 0;
        if (step == 0) return h;
        const uint32_t u = h + step / 2;
        return u - (u % step);
    };

    // Stretches one line (or column) of items to fill `room` along its axis.
    auto stretchLine = [&](int from, int to, bool horizontal, float room, float gap, float fixedCross,
                           bool useFixedCross, float originX) {
        const int j = to - from + 1;
        float lineSize = 0;
        for (int k = from; k <= to; ++k)
            lineSize += horizontal ? items[k]->sourceSize.width
                                   : items[k]->sourceSize.height;
        const float ratio = lineSize > 0 ? (room - lineSize - static_cast<float>(j - 1) * gap) / lineSize : 0;
        float cur = 0;
        for (int k = from; k <= to; ++k) {
            GObject* obj = items[k];
            if (horizontal) {
                const float hgt = useFixedCross ? fixedCross : obj->getHeight();
                items.place(obj, originX + cur, curY);
                if (k < to) {
                    const float src = obj->sourceSize.width;
                    items.resize(obj, src + std::round(src * ratio), hgt);
                    cur += std::ceil(obj->getWidth()) + gap;
                } else {
                    items.resize(obj, room - cur, hgt);
                }
                maxHeight = std::max(maxHeight, obj->getHeight());
            } else {
                items.place(obj, curX, cur);
                if (k < to) {
                    const float src = obj->sourceSize.height;
                    items.resize(obj, obj->getWidth(), src + std::round(src * ratio));
                    cur += std::ceil(obj->getHeight()) + gap;
                } else {
                    items.resize(obj, obj->getWidth(), room - cur);
                }
                maxWidth = std::max(maxWidth, obj->getWidth());
            }
        }
    };

    switch (_layout) {
        case ListLayout::SingleColumn: {
            // Accumulated in locals: the line lambda above holds curY and
            // maxWidth by reference, which keeps them in memory.
            float y = curY;
            float widest = maxWidth;
            int n = 0;
            // The leading items that already stand where they go: no setter
            // runs (nothing calls out of the pass), so the sums stay in
            // registers. The loop below goes on from the first that moves.
            for (; n < count; ++n) {
                GObject* obj = items[n];
                float top = y;
                if (top != 0) top += static_cast<float>(_lineGap);
                const uint32_t h = steppedItemHeight(obj);
                const float x = obj->getX();
                if (!(x == x && obj->getY() == top)) break;
                const cocos2d::Size& rawSize = obj->getRawSize();
                if (_stretchItems && !(rawSize.width == viewWidth && rawSize.height == static_cast<float>(h))) break;
                y = top + static_cast<float>(h);
                widest = std::max(widest, obj->getWidth());
            }
            for (; n < count; ++n) {
                GObject* obj = items[n];
                if (y != 0) y += static_cast<float>(_lineGap);
                const uint32_t h = steppedItemHeight(obj);
                items.place(obj, obj->getX(), y);
                if (_stretchItems) items.resize(obj, viewWidth, static_cast<float>(h));
                y += static_cast<float>(h);
                widest = std::max(widest, obj->getWidth());
            }
            curY = y;
            maxWidth = widest;
            if (curY <= viewHeight && _stretchItems && _scrollPane != nullptr && _scrollPane->isDisplayInDemand() &&
                _scrollPane->getVtScrollBar() != nullptr) {
                viewWidth += _scrollPane->getVtScrollBar()->getWidth();
                maxWidth = 0;
                for (int n = 0; n < count; ++n) {
                    GObject* obj = items[n];
                    items.resize(obj, viewWidth, obj->getHeight());
                    maxWidth = std::max(maxWidth, obj->getWidth());
                }
            }
            cw = std::ceil(maxWidth);
            ch = curY;
            break;
        }
        case ListLayout::SingleRow: {
            float x = curX;
            float tallest = maxHeight;
            for (int n = 0; n < count; ++n) {
                GObject* obj = items[n];
                if (x != 0) x += static_cast<float>(_columnGap);
                items.place(obj, x, obj->getY());
                if (_stretchItems) items.resize(obj, obj->getWidth(), viewHeight);
                x += std::ceil(obj->getWidth());
                tallest = std::max(tallest, obj->getHeight());
            }
            curX = x;
            maxHeight = tallest;
            if (curX <= viewWidth && _stretchItems && _scrollPane != nullptr && _scrollPane->isDisplayInDemand() &&
                _scrollPane->getHzScrollBar() != nullptr) {
                viewHeight += _scrollPane->getHzScrollBar()->getHeight();
                maxHeight = 0;
                for (int n = 0; n < count; ++n) {
                    GObject* obj = items[n];
                    items.resize(obj, obj->getWidth(), viewHeight);
                    maxHeight = std::max(maxHeight, obj->getHeight());
                }
            }
            cw = curX;
            ch = std::ceil(maxHeight);
            break;
        }
        case ListLayout::FlowHorizontal: {
            if (_stretchItems && _columnCount > 0) {
                int lineStart = 0;
                for (int i = 0; i < count; ++i) {
                    if (i - lineStart + 1 == _columnCount || i == count - 1) {
                        maxHeight = 0;
                        stretchLine(lineStart, i, true, viewWidth, static_cast<float>(_columnGap), 0, false, 0);
                        curY += std::ceil(maxHeight) + static_cast<float>(_lineGap);
                        lineStart = i + 1;
                    }
                }
                cw = viewWidth;
                ch = curY;
            } else {
                int j = 0;
                for (int n = 0; n < count; ++n) {
                    GObject* obj = items[n];
                    if (curX != 0) curX += static_cast<float>(_columnGap);
                    if ((_columnCount != 0 && j >= _columnCount) ||
                        (_columnCount == 0 && curX + obj->getWidth() > viewWidth && maxHeight != 0)) {
                        curX = 0;
                        curY += std::ceil(maxHeight) + static_cast<float>(_lineGap);
                        maxHeight = 0;
                        j = 0;
                    }
                    items.place(obj, curX, curY);
                    curX += std::ceil(obj->getWidth());
                    maxWidth = std::max(maxWidth, curX);
                    maxHeight = std::max(maxHeight, obj->getHeight());
                    ++j;
                }
                cw = std::ceil(maxWidth);
                ch = curY + std::ceil(maxHeight);
            }
            break;
        }
        case ListLayout::FlowVertical: {
            if (_stretchItems && _lineCount > 0) {
                int lineStart = 0;
                for (int i = 0; i < count; ++i) {
                    if (i - lineStart + 1 == _lineCount || i == count - 1) {
                        maxWidth = 0;
                        stretchLine(lineStart, i, false, viewHeight, static_cast<float>(_lineGap), 0, false, 0);
                        curX += std::ceil(maxWidth) + static_cast<float>(_columnGap);
                        lineStart = i + 1;
                    }
                }
                cw = curX;
                ch = viewHeight;
            } else {
                int j = 0;
                for (int n = 0; n < count; ++n) {
                    GObject* obj = items[n];
                    if (curY != 0) curY += static_cast<float>(_lineGap);
                    if ((_lineCount != 0 && j >= _lineCount) ||
                        (_lineCount == 0 && curY + obj->getHeight() > viewHeight && maxWidth != 0)) {
                        curY = 0;
                        curX += std::ceil(maxWidth) + static_cast<float>(_columnGap);
                        maxWidth = 0;
                        j = 0;
                    }
                    items.place(obj, curX, curY);
                    curY += std::ceil(obj->getHeight());
                    maxHeight = std::max(maxHeight, curY);
                    maxWidth = std::max(maxWidth, obj->getWidth());
                    ++j;
                }
                cw = curX + std::ceil(maxWidth);
                ch = std::ceil(maxHeight);
            }
            break;
        }
        case ListLayout::Pagination: {
            int page = 0;
            int k = 0;
            float eachHeight = 0;
            if (_stretchItems && _lineCount > 0)
                eachHeight = std::floor((viewHeight - static_cast<float>((_lineCount - 1) * _lineGap)) /
                                        static_cast<float>(_lineCount));
            if (_stretchItems && _columnCount > 0) {
                int lineStart = 0;
                for (int i = 0; i < count; ++i) {
                    if (i == lineStart) {
                        GObject* first = items[i];
                        if ((_lineCount != 0 && k >= _lineCount) ||
                            (_lineCount == 0 && curY + first->getHeight() > viewHeight)) {
                            ++page;
                            curY = 0;
                            k = 0;
                        }
                    }
                    if (i - lineStart + 1 == _columnCount || i == count - 1) {
                        maxHeight = 0;
                        stretchLine(lineStart, i, true, viewWidth, static_cast<float>(_columnGap), eachHeight,
                                    _lineCount > 0, static_cast<float>(page) * viewWidth);
                        curY += std::ceil(maxHeight) + static_cast<float>(_lineGap);
                        ++k;
                        lineStart = i + 1;
                    }
                }
                maxHeight = 0;
            } else {
                int j = 0;
                for (int n = 0; n < count; ++n) {
                    GObject* obj = items[n];
                    if (curX != 0) curX += static_cast<float>(_columnGap);
                    if (_stretchItems && _lineCount > 0) items.resize(obj, obj->getWidth(), eachHeight);
                    if ((_columnCount != 0 && j >= _columnCount) ||
                        (_columnCount == 0 && curX + obj->getWidth() > viewWidth && maxHeight != 0)) {
                        curX = 0;
                        curY += std::ceil(maxHeight) + static_cast<float>(_lineGap);
                        maxHeight = 0;
                        j = 0;
                        ++k;
                        if ((_lineCount != 0 && k >= _lineCount) ||
                            (_lineCount == 0 && curY + obj->getHeight() > viewHeight && maxWidth != 0)) {
                            ++page;
                            curY = 0;
                            k = 0;
                        }
                    }
                    items.place(obj, static_cast<float>(page) * viewWidth + curX, curY);
                    curX += std::ceil(obj->getWidth());
                    maxWidth = std::max(maxWidth, curX);
                    maxHeight = std::max(maxHeight, obj->getHeight());
                    ++j;
                }
            }
            cw = static_cast<float>(page + 1) * viewWidth;
            ch = page > 0 ? viewHeight : curY + std::ceil(maxHeight);
            break;
        }
    }

    handleAlign(cw, ch);
    applyBounds(0, 0, cw, ch);
}

void GList::resizeToFit(int itemCount, int minSize) {
    GLIST_CHECK();
    ensureBoundsCorrect();
    // A negative count fits no item.
    const int n = std::max(0, std::min(itemCount, getNumItems()));
    const bool vertical = _layout == ListLayout::SingleColumn || _layout == ListLayout::FlowHorizontal;
    if (_virtual) {
        const int per = std::max(1, _itemsPerLine);
        const int lines = n > 0 ? (n + per - 1) / per : 0;
        if (vertical)
            setViewHeight(static_cast<float>(lines) * _itemSize.height +
                          static_cast<float>(std::max(0, lines - 1) * _lineGap));
        else
            setViewWidth(static_cast<float>(lines) * _itemSize.width +
                         static_cast<float>(std::max(0, lines - 1) * _columnGap));
        return;
    }
    GObject* last = nullptr;
    for (int i = n - 1; i >= 0; --i) {
        GObject* obj = childAt(i);
        if (obj == nullptr) continue;
        if (!skipHiddenItems || obj->isVisible()) {
            last = obj;
            break;
        }
    }
    const float floor = static_cast<float>(minSize);
    if (vertical) {
        setViewHeight(last == nullptr ? floor : std::max(floor, last->getY() + last->getHeight()));
    } else {
        setViewWidth(last == nullptr ? floor : std::max(floor, last->getX() + last->getWidth()));
    }
}

void GList::onSizeUpdated() {
    GComponent::onSizeUpdated();
    setBoundsChangedFlag();
    if (_virtual) markVirtualListChanged(true);
}

int GList::getFirstChildInView() { return childIndexToItemIndex(GComponent::getFirstChildInView()); }

void GList::scrollToView(int index, bool ani, bool setFirst) {
    GLIST_CHECK();
    if (_virtual) {
        if (_itemTotal == 0) return;
        flushVirtualRefresh();
        if (_loop) index = (_firstItemIndex / _itemTotal) * _itemTotal + index;
        if (index < 0 || index >= static_cast<int>(_virtualItems.size())) return;
        const VirtualItem& ii = _virtualItems[static_cast<size_t>(index)];
        const int per = std::max(1, _itemsPerLine);
        Rect rect;
        if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowHorizontal) {
            float pos = 0;
            for (int i = per - 1; i < index; i += per)
                pos += _virtualItems[static_cast<size_t>(i)].size.height + static_cast<float>(_lineGap);
            rect.setRect(0, pos, _itemSize.width, ii.size.height);
        } else if (_layout == ListLayout::SingleRow || _layout == ListLayout::FlowVertical) {
            float pos = 0;
            for (int i = per - 1; i < index; i += per)
                pos += _virtualItems[static_cast<size_t>(i)].size.width + static_cast<float>(_columnGap);
            rect.setRect(pos, 0, ii.size.width, _itemSize.height);
        } else {
            const int pageSize = per * std::max(1, _linesPerPage);
            const int page = index / pageSize;
            rect.setRect(static_cast<float>(page) * listViewWidth() +
                             static_cast<float>(index % per) * (ii.size.width + static_cast<float>(_columnGap)),
                         static_cast<float>((index / per) % std::max(1, _linesPerPage)) *
                             (ii.size.height + static_cast<float>(_lineGap)),
                         ii.size.width, ii.size.height);
        }
        if (_scrollPane != nullptr) {
            _scrollPane->scrollToView(rect, ani, true);
        } else if (GComponent* parent = getParent(); parent != nullptr && parent->getScrollPane() != nullptr) {
            parent->getScrollPane()->scrollToView(transformRect(rect, parent), ani, true);
        }
        return;
    }
    GObject* obj = childAt(index);
    if (obj == nullptr) return;
    if (_scrollPane != nullptr) {
        _scrollPane->scrollToView(obj, ani, setFirst);
    } else if (GComponent* parent = getParent(); parent != nullptr && parent->getScrollPane() != nullptr) {
        parent->getScrollPane()->scrollToView(obj, ani, setFirst);
    }
}

int GList::childIndexToItemIndex(int index) const {
    if (!_virtual) return index;
    if (_layout == ListLayout::Pagination) {
        for (int i = std::max(0, _firstItemIndex); i < _realItemCount; ++i) {
            if (_virtualItems[static_cast<size_t>(i)].object != nullptr) {
                --index;
                if (index < 0) return i;
            }
        }
        return index;
    }
    index += _firstItemIndex;
    if (_loop && _itemTotal > 0) index = index % _itemTotal;
    return index;
}

int GList::itemIndexToChildIndex(int index) const {
    if (!_virtual) return index;
    if (_layout == ListLayout::Pagination) {
        if (index < 0 || index >= static_cast<int>(_virtualItems.size())) return -1;
        GObject* obj = _virtualItems[static_cast<size_t>(index)].object;
        return obj != nullptr ? getChildIndex(obj) : -1;
    }
    if (_loop && _itemTotal > 0) {
        const int f = _firstItemIndex % _itemTotal;
        return index >= f ? index - f : _itemTotal - f + index;
    }
    return index - _firstItemIndex;
}

// ---------------------------------------------------------------- selection

void GList::onItemPressed(EventContext* context) {
    if (_selectionMode == ListSelection::None) return;
    _selectionDone = false;
    if (_scrollPane != nullptr) return;
    if (GComponent* parent = getParent(); parent != nullptr) {
        if (IsLiveComponent(parent) && parent->getScrollPane() != nullptr) return;
    }
    auto* item = dynamic_cast<GObject*>(context->getSender());
    GButton* button = buttonOf(item);
    if (_selectionMode == ListSelection::Single || button == nullptr || !button->isSelected())
        applyClickSelection(item, context);
}

void GList::onItemClicked(EventContext* context) {
    auto* item = dynamic_cast<GObject*>(context->getSender());
    if (item == nullptr) return;
    if (!_selectionDone) applyClickSelection(item, context);
    _selectionDone = false;
    if (_scrollPane != nullptr && scrollToClickedItem) _scrollPane->scrollToView(item, true);
    raiseItemEvent(item, context);
}

void GList::raiseItemEvent(GObject* item, EventContext* context) {
    const int type = context->getType() == UIEventType::Click ? UIEventType::ClickItem : UIEventType::RightClickItem;
    dispatchEvent(type, item);
}

void GList::applyClickSelection(GObject* item, EventContext* context) {
    GButton* button = buttonOf(item);
    if (button == nullptr || _selectionMode == ListSelection::None) return;
    _selectionDone = true;
    const int index = childIndexToItemIndex(getChildIndex(item));
    InputEvent* evt = context != nullptr ? context->getInput() : nullptr;
    const bool shift = evt != nullptr && evt->isShiftDown();
    const bool ctrl = evt != nullptr && evt->isCtrlDown();

    if (_selectionMode == ListSelection::Single) {
        if (!button->isSelected()) {
            clearSelectionBut(button);
            button->setSelected(true);
        }
    } else if (shift) {
        if (!button->isSelected()) {
            if (_lastSelectedIndex != -1) {
                const int from = std::min(_lastSelectedIndex, index);
                const int to = std::min(std::max(_lastSelectedIndex, index), getNumItems() - 1);
                if (_virtual) {
                    for (int i = from; i <= to; ++i) {
                        if (i < 0 || i >= static_cast<int>(_virtualItems.size())) continue;
                        VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
                        if (GButton* b = buttonOf(ii.object)) b->setSelected(true);
                        ii.selected = true;
                    }
                } else {
                    for (int i = from; i <= to; ++i) {
                        GButton* b = buttonOf(childAt(i));
                        if (b != nullptr && !b->isSelected()) b->setSelected(true);
                    }
                }
                // The anchor stays for the next Shift range.
                if (button->isSelected()) syncSelectionController(index);
                return;
            }
            button->setSelected(true);
        }
    } else if (ctrl || _selectionMode == ListSelection::MultipleSingleClick) {
        button->setSelected(!button->isSelected());
    } else {
        clearSelectionBut(button);
        if (!button->isSelected()) button->setSelected(true);
    }
    _lastSelectedIndex = index;
    if (button->isSelected()) syncSelectionController(index);
}

void GList::clearSelectionBut(GObject* obj) {
    if (_virtual) {
        for (int i = 0; i < _realItemCount; ++i) {
            VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
            if (ii.object == obj) continue;
            if (GButton* b = buttonOf(ii.object)) b->setSelected(false);
            ii.selected = false;
        }
        return;
    }
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        GObject* child = childAt(i);
        if (child == obj) continue;
        if (GButton* b = buttonOf(child)) b->setSelected(false);
    }
}

void GList::syncSelectionController(int index) {
    GController* c = _selectionController.ptr();
    if (c == nullptr || c->changing || index >= c->getPageCount()) return;
    _selectionController.selectUnlinked(index, this);
}

void GList::onControllerUpdated(GController* controller) {
    GComponent::onControllerUpdated(controller);
    if (controller != nullptr && _selectionController == controller) setSelectedIndex(controller->getSelectedIndex());
}

int GList::getSelectedIndex() const {
    if (_virtual) {
        for (int i = 0; i < _realItemCount; ++i) {
            const VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
            GButton* b = buttonOf(ii.object);
            if ((b != nullptr && b->isSelected()) || (ii.object == nullptr && ii.selected))
                return _loop && _itemTotal > 0 ? i % _itemTotal : i;
        }
        return -1;
    }
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        GButton* b = buttonOf(childAt(i));
        if (b != nullptr && b->isSelected()) return i;
    }
    return -1;
}

void GList::setSelectedIndex(int index) {
    if (index >= 0 && index < getNumItems()) {
        if (_selectionMode != ListSelection::Single) clearSelection();
        addSelection(index, false);
    } else {
        clearSelection();
    }
}

void GList::getSelection(std::vector<int>& result) const {
    result.clear();
    if (_virtual) {
        for (int i = 0; i < _realItemCount; ++i) {
            const VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
            GButton* b = buttonOf(ii.object);
            if ((b != nullptr && b->isSelected()) || (ii.object == nullptr && ii.selected)) {
                int j = i;
                if (_loop && _itemTotal > 0) {
                    j = i % _itemTotal;
                    if (std::find(result.begin(), result.end(), j) != result.end()) continue;
                }
                result.push_back(j);
            }
        }
        return;
    }
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        GButton* b = buttonOf(childAt(i));
        if (b != nullptr && b->isSelected()) result.push_back(i);
    }
}

void GList::addSelection(int index, bool scrollItToView) {
    if (_selectionMode == ListSelection::None) return;
    flushVirtualRefresh();
    if (_selectionMode == ListSelection::Single) clearSelection();
    if (scrollItToView) scrollToView(index);
    _lastSelectedIndex = index;
    GButton* button = nullptr;
    if (_virtual) {
        if (index < 0 || index >= static_cast<int>(_virtualItems.size())) return;
        VirtualItem& ii = _virtualItems[static_cast<size_t>(index)];
        ii.selected = true;
        button = buttonOf(ii.object);
    } else {
        button = buttonOf(childAt(index));
    }
    if (button != nullptr && !button->isSelected()) {
        button->setSelected(true);
        syncSelectionController(index);
    }
}

void GList::removeSelection(int index) {
    if (_selectionMode == ListSelection::None) return;
    GButton* button = nullptr;
    if (_virtual) {
        if (index < 0 || index >= static_cast<int>(_virtualItems.size())) return;
        VirtualItem& ii = _virtualItems[static_cast<size_t>(index)];
        ii.selected = false;
        button = buttonOf(ii.object);
    } else {
        button = buttonOf(childAt(index));
    }
    if (button != nullptr) button->setSelected(false);
}

void GList::clearSelection() {
    if (_virtual) {
        for (int i = 0; i < _realItemCount; ++i) {
            VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
            if (GButton* b = buttonOf(ii.object)) b->setSelected(false);
            ii.selected = false;
        }
        return;
    }
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        if (GButton* b = buttonOf(childAt(i))) b->setSelected(false);
    }
}

void GList::selectAll() {
    flushVirtualRefresh();
    int last = -1;
    if (_virtual) {
        for (int i = 0; i < _realItemCount; ++i) {
            VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
            GButton* b = buttonOf(ii.object);
            if (b != nullptr && !b->isSelected()) {
                b->setSelected(true);
                last = i;
            }
            ii.selected = true;
        }
    } else {
        const int count = childCount();
        for (int i = 0; i < count; ++i) {
            GButton* b = buttonOf(childAt(i));
            if (b != nullptr && !b->isSelected()) {
                b->setSelected(true);
                last = i;
            }
        }
    }
    if (last != -1) syncSelectionController(last);
}

void GList::selectReverse() {
    flushVirtualRefresh();
    int last = -1;
    if (_virtual) {
        for (int i = 0; i < _realItemCount; ++i) {
            VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
            if (GButton* b = buttonOf(ii.object)) {
                b->setSelected(!b->isSelected());
                if (b->isSelected()) last = i;
            }
            ii.selected = !ii.selected;
        }
    } else {
        const int count = childCount();
        for (int i = 0; i < count; ++i) {
            if (GButton* b = buttonOf(childAt(i))) {
                b->setSelected(!b->isSelected());
                if (b->isSelected()) last = i;
            }
        }
    }
    if (last != -1) syncSelectionController(last);
}

void GList::handleArrowKey(int dir) {
    const int index = getSelectedIndex();
    if (index == -1) return;
    const int count = childCount();
    const int childIndex = itemIndexToChildIndex(index);
    GObject* current = childAt(childIndex);
    if (current == nullptr) return;

    // Walks the children by one coordinate: counts the items of the current
    // line beside the selection, skips the neighbouring line and lands on the
    // item at the same place of it. -1 when a walk runs off the children.
    auto walk = [&](bool forward, bool byY) -> int {
        auto coord = [byY](GObject* o) { return byY ? o->getY() : o->getX(); };
        const int step = forward ? 1 : -1;
        const float here = coord(current);
        int k = 0;
        int i = childIndex + step;
        float lineCoord = 0;
        bool found = false;
        for (; i >= 0 && i < count; i += step) {
            GObject* obj = childAt(i);
            if (obj == nullptr) continue;
            if (coord(obj) != here) {
                lineCoord = coord(obj);
                found = true;
                break;
            }
            ++k;
        }
        if (!found) return -1;
        for (; i >= 0 && i < count; i += step) {
            GObject* obj = childAt(i);
            if (obj == nullptr) continue;
            if (coord(obj) != lineCoord) return forward ? i - k - 1 : i + k + 1;
        }
        return -1;
    };

    int target = -1;
    switch (dir) {
        case 1:  // up
            if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowVertical) {
                target = childIndex - 1;
            } else if (_layout == ListLayout::FlowHorizontal || _layout == ListLayout::Pagination) {
                target = walk(false, true);
            }
            break;
        case 3:  // right
            if (_layout == ListLayout::SingleRow || _layout == ListLayout::FlowHorizontal ||
                _layout == ListLayout::Pagination) {
                target = childIndex + 1 < count ? childIndex + 1 : -1;
            } else if (_layout == ListLayout::FlowVertical) {
                target = walk(true, false);
            }
            break;
        case 5:  // down
            if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowVertical) {
                target = childIndex + 1 < count ? childIndex + 1 : -1;
            } else if (_layout == ListLayout::FlowHorizontal || _layout == ListLayout::Pagination) {
                target = walk(true, true);
            }
            break;
        case 7:  // left
            if (_layout == ListLayout::SingleRow || _layout == ListLayout::FlowHorizontal ||
                _layout == ListLayout::Pagination) {
                target = childIndex - 1;
            } else if (_layout == ListLayout::FlowVertical) {
                target = walk(false, false);
            }
            break;
        default:
            return;
    }
    if (target < 0 || target >= count) return;
    clearSelection();
    addSelection(childIndexToItemIndex(target), true);
}

// ---------------------------------------------------------------- virtual mode

void GList::setVirtual() { enableVirtual(false); }

void GList::setVirtualAndLoop() { enableVirtual(true); }

void GList::enableVirtual(bool loop) {
    GLIST_CHECK();
    if (_virtual) return;
    // A virtual list scrolls its own pane and measures its default item; it
    // cannot work without either, so it stays a plain list.
    if (_scrollPane == nullptr) {
        cocos2d::log("FairyGUI: list '%s' cannot become virtual without a scroll pane", name.c_str());
        return;
    }
    if (loop) _scrollPane->setBouncebackEffect(false);
    // The children go to the pool first, so the measured item may be one of them.
    removeChildrenToPool();
    if (_itemSize.width == 0 || _itemSize.height == 0) {
        GObject* obj = getFromPool("");
        if (obj == nullptr) {
            cocos2d::log("FairyGUI: list '%s' cannot become virtual without an item resource", name.c_str());
            return;
        }
        _itemSize.width = std::ceil(obj->getWidth());
        _itemSize.height = std::ceil(obj->getHeight());
        returnToPool(obj);
    }
    _virtual = true;
    _loop = loop;

    if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowHorizontal) {
        _scrollPane->setScrollStep(_itemSize.height);
        if (_loop) _scrollPane->setLoop(2);
    } else {
        _scrollPane->setScrollStep(_itemSize.width);
        if (_loop) _scrollPane->setLoop(1);
    }
    addEventListener(UIEventType::Scroll, [this](EventContext* c) { onVirtualScroll(c); });
    markVirtualListChanged(true);
}

void GList::refreshVirtualList() {
    if (!_virtual) return;
    markVirtualListChanged(false);
}

void GList::markVirtualListChanged(bool layoutChanged) {
    if (layoutChanged)
        _pendingRefresh = 2;
    else if (_pendingRefresh == 0)
        _pendingRefresh = 1;
    cocos2d::Scheduler* scheduler = DirectorScheduler();
    if (scheduler == nullptr || scheduler->isScheduled(kRefreshKey, this)) return;
    scheduler->schedule([this](float dt) { refreshVirtualLater(dt); }, this, 0.0f, false, kRefreshKey);
    _refreshScheduled = true;
}

void GList::refreshVirtualLater(float) {
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kRefreshKey, this);
    _refreshScheduled = false;
    refreshVirtualNow();
}

void GList::flushVirtualRefresh() {
    if (_pendingRefresh == 0) return;
    refreshVirtualNow();
    if (auto* scheduler = DirectorScheduler()) scheduler->unschedule(kRefreshKey, this);
    _refreshScheduled = false;
}

void GList::refreshVirtualNow() {
    GLIST_CHECK();
    if (!_virtual || _scrollPane == nullptr) {
        _pendingRefresh = 0;
        return;
    }
    const bool layoutChanged = _pendingRefresh == 2;
    ++_walkEpoch;  // the items per line may change
    _pendingRefresh = 0;
    _refreshing = true;

    const Size view = _scrollPane->getViewSize();
    // Counts how many items of `item` (plus gap) fit into `room`, at least one.
    auto fit = [](float room, float item, int gap) {
        const float unit = item + static_cast<float>(gap);
        if (unit <= 0) return 1;
        const float n = std::floor((room + static_cast<float>(gap)) / unit);
        if (!(n >= 1)) return 1;
        return n > static_cast<float>(kMaxRecords) ? kMaxRecords : static_cast<int>(n);
    };
    if (layoutChanged) {
        switch (_layout) {
            case ListLayout::SingleColumn:
            case ListLayout::SingleRow:
                _itemsPerLine = 1;
                break;
            case ListLayout::FlowHorizontal:
                _itemsPerLine = _columnCount > 0 ? _columnCount : fit(view.width, _itemSize.width, _columnGap);
                break;
            case ListLayout::FlowVertical:
                _itemsPerLine = _lineCount > 0 ? _lineCount : fit(view.height, _itemSize.height, _lineGap);
                break;
            case ListLayout::Pagination:
                _itemsPerLine = _columnCount > 0 ? _columnCount : fit(view.width, _itemSize.width, _columnGap);
                _linesPerPage = _lineCount > 0 ? _lineCount : fit(view.height, _itemSize.height, _lineGap);
                break;
        }
    }
    const int per = std::max(1, _itemsPerLine);

    float cw = 0, ch = 0;
    if (_realItemCount > 0) {
        const int len = (_realItemCount + per - 1) / per * per;
        const int len2 = std::min(per, _realItemCount);
        const int records = static_cast<int>(_virtualItems.size());
        auto rec = [&](int i) -> const Size& {
            static const Size kNone;
            return i < records ? _virtualItems[static_cast<size_t>(i)].size : kNone;
        };
        if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowHorizontal) {
            for (int i = 0; i < len; i += per) ch += rec(i).height + static_cast<float>(_lineGap);
            if (ch > 0) ch -= static_cast<float>(_lineGap);
            if (_stretchItems) {
                cw = view.width;
            } else {
                for (int i = 0; i < len2; ++i) cw += rec(i).width + static_cast<float>(_columnGap);
                if (cw > 0) cw -= static_cast<float>(_columnGap);
            }
        } else if (_layout == ListLayout::SingleRow || _layout == ListLayout::FlowVertical) {
            for (int i = 0; i < len; i += per) cw += rec(i).width + static_cast<float>(_columnGap);
            if (cw > 0) cw -= static_cast<float>(_columnGap);
            if (_stretchItems) {
                ch = view.height;
            } else {
                for (int i = 0; i < len2; ++i) ch += rec(i).height + static_cast<float>(_lineGap);
                if (ch > 0) ch -= static_cast<float>(_lineGap);
            }
        } else {
            const int pageSize = per * std::max(1, _linesPerPage);
            const int pages = (len + pageSize - 1) / pageSize;
            cw = static_cast<float>(pages) * getViewWidth();
            ch = getViewHeight();
        }
    }
    handleAlign(cw, ch);
    _scrollPane->setContentSize(cw, ch);
    _refreshing = false;
    layoutVirtualItems(true);
}

void GList::onVirtualScroll(EventContext*) { layoutVirtualItems(false); }

void GList::layoutVirtualItems(bool force) {
    if (_refreshing || !_virtual || _scrollPane == nullptr) return;
    // The pass ends by clearing the bounds flag (a virtual list's bounds are
    // its records'), so the moves and resizes in it schedule no deferred
    // bounds step that would find nothing to do. Cut short, it schedules one.
    struct BoundsPass {
        GList* list;
        bool outer;
        explicit BoundsPass(GList* l) : list(l), outer(l->_boundsSettledByPass) { l->_boundsSettledByPass = true; }
        ~BoundsPass() {
            list->_boundsSettledByPass = outer;
            if (!outer && list->_boundsChanged) list->setBoundsChangedFlag();
        }
        BoundsPass(const BoundsPass&) = delete;
        BoundsPass& operator=(const BoundsPass&) = delete;
    } pass(this);
    if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowHorizontal) {
        int repeats = 0;
        bool again = fillVertical(force);
        while (again) {
            if (++repeats >= MAX_FILL_REPEATS) {
                cocos2d::log("FairyGUI: list will never be filled as the item renderer function always returns a "
                             "different size.");
                break;
            }
            again = fillVertical(false);
        }
        updateArchApexVertical();
    } else if (_layout == ListLayout::SingleRow || _layout == ListLayout::FlowVertical) {
        int repeats = 0;
        bool again = fillHorizontal(force);
        while (again) {
            if (++repeats >= MAX_FILL_REPEATS) {
                cocos2d::log("FairyGUI: list will never be filled as the item renderer function always returns a "
                             "different size.");
                break;
            }
            again = fillHorizontal(false);
        }
        updateArchApexHorizontal();
    } else {
        fillPaged(force);
    }
    _boundsChanged = false;
}

cocos2d::Size GList::getRecordSize(int index) const {
    if (index < 0 || index >= static_cast<int>(_virtualItems.size())) return Size();
    return _virtualItems[static_cast<size_t>(index)].size;
}

void GList::releaseRecordObject(VirtualItem& ii) {
    if (ii.object == nullptr) return;
    if (GButton* b = buttonOf(ii.object)) ii.selected = b->isSelected();
    // Removing the child may run outside code that raises the item count and
    // moves the records: the record is found again by its index.
    const size_t index = static_cast<size_t>(&ii - _virtualItems.data());
    removeChildToPool(ii.object);
    _virtualItems[index].object = nullptr;
}

std::string GList::urlForIndex(int index) const {
    if (!itemUrlProvider) return _defaultItemUrl;
    std::string url = itemUrlProvider(_itemTotal > 0 ? index % _itemTotal : index);
    if (url.empty()) url = _defaultItemUrl;
    return UIPackage::normalizeURL(url);
}

int GList::itemIndexAtY(float& pos, bool force) {
    // The list is live here (no registry check): its children are read in place.
    const bool marked = _walkMark.epoch == _walkEpoch && _walkMark.vertical;
    return ItemIndexAt<true>(_virtualItems, _children.empty() ? nullptr : _children.front(), _firstItemIndex,
                             _realItemCount, std::max(1, _itemsPerLine), _lineGap, pos, force,
                             marked ? &_walkMark : nullptr);
}

int GList::itemIndexAtX(float& pos, bool force) {
    const bool marked = _walkMark.epoch == _walkEpoch && !_walkMark.vertical;
    return ItemIndexAt<false>(_virtualItems, _children.empty() ? nullptr : _children.front(), _firstItemIndex,
                              _realItemCount, std::max(1, _itemsPerLine), _columnGap, pos, force,
                              marked ? &_walkMark : nullptr);
}

int GList::itemIndexAtPageX(float& pos) {
    const int per = std::max(1, _itemsPerLine);
    if (_realItemCount < per) {
        pos = 0;
        return 0;
    }
    const float w = listViewWidth();
    const int records = static_cast<int>(_virtualItems.size());
    const int page = w > 0 ? static_cast<int>(std::floor(pos / w)) : 0;
    const int start = std::max(0, page) * per * std::max(1, _linesPerPage);
    float pos2 = static_cast<float>(std::max(0, page)) * w;
    const float testGap = _columnGap > 0 ? static_cast<float>(_columnGap) : 0.0f;
    for (int i = 0; i < per; ++i) {
        const int r = start + i;
        const float width = r < records ? _virtualItems[static_cast<size_t>(r)].size.width : 0.0f;
        const float pos3 = pos2 + width;
        if (pos3 + testGap > pos) {
            pos = pos2;
            return start + i;
        }
        pos2 = pos3 + static_cast<float>(_columnGap);
    }
    pos = pos2;
    return start + per - 1;
}

// The refill's common case, one item per line, without a URL provider, the
// moves to be followed by the list, not forced: each new item takes the
// object of the next old item from the far end (the one the reuse search
// would find first). Per item it does what fillLinear's loop does in that
// case, in the same order, and re-reads the records after every call that
// can run outside code. It stops before the first item where the case does
// not hold (an item needing another object, a URL provider set or the
// default URL replaced by a filler), leaving that item untouched for the
// general loop, which goes on from there with the state handed back.
struct GList::PlainFillPass {
    int newFirst;
    int reuseLo;  // the records an object may be taken from
    int reuseHi;
    int records;  // as the pass began
    int oldFirst;  // the records shown as the pass began
    int oldCount;
    int partSize;
    const FillUrlFrame* urlFrame;
    bool atEnd;
    bool stretch;
};

template <bool Vertical, bool Forward, class Matcher>
[[gnu::noinline]] void GList::fillPlain(PlainFill& fill, const PlainFillPass& pass, Matcher& sameURL) {
    // The pass's state in locals: only the filler's call (and the rare
    // setters) make the compiler keep them in memory, around the call.
    int curIndex = fill.index;
    int reuseIndex = fill.reuseIndex;
    float pos = fill.pos;
    float max = fill.max;
    float deltaSize = fill.deltaSize;
    float firstItemDeltaSize = fill.firstItemDeltaSize;
    float lastPos = fill.lastPos;
    float maxStart = fill.maxStart;
    bool ordered = fill.ordered;
    const int newFirst = pass.newFirst;
    const int records = pass.records;
    const bool atEnd = pass.atEnd;
    // The objects left to take: the records from reuseIndex to the far end of the range.
    int reusable = reuseIndex < pass.reuseLo || reuseIndex > pass.reuseHi ? 0
                   : Forward                                              ? reuseIndex - pass.reuseLo + 1
                                                                          : pass.reuseHi - reuseIndex + 1;
    VirtualItem* items = _virtualItems.data();
    for (; curIndex < _realItemCount && curIndex < records && (atEnd || pos < max); ++curIndex) {
        VirtualItem* ii = items + curIndex;
        // After outside code ran (a setter's events, the filler): the records may have moved.
        auto reread = [&] {
            items = _virtualItems.data();
            ii = items + curIndex;
        };
        if (ii->object == nullptr) {
            if (itemUrlProvider || pass.urlFrame->replaced || reusable == 0) [[unlikely]]
                break;
            VirtualItem& from = items[reuseIndex];
            GObject* const obj = from.object;
            if (obj == nullptr || from.passStamp == _fillPass || !sameURL(obj)) [[unlikely]]
                break;
            GButton* const button = buttonOf(obj);
            if (button != nullptr) from.selected = button->isSelected();
            ii->object = obj;
            from.object = nullptr;
            reuseIndex += Forward ? -1 : 1;
            --reusable;
            // Taken from the far end of the children: moved to the near one.
            const int last = static_cast<int>(_children.size()) - 1;
            if (Forward) {
                if (!moveChildInPass(obj, last, curIndex - newFirst)) {
                    setChildIndexInPass(obj, curIndex - newFirst, last);
                    reread();
                    ordered = false;
                }
            } else if (!moveFirstChildToEndInPass(obj)) {
                setChildIndexInPass(obj, last, 0);
                reread();
                ordered = false;
            }
            // Most reused buttons already show the state: nothing runs, nothing to read again.
            if (button != nullptr && button->selectingActs(ii->selected)) {
                button->setSelected(ii->selected);
                reread();
            }
            if (GObject* const shown = ii->object) [[likely]] {
                if (pass.stretch) {
                    // setSize returns at once for its current raw size: no call then.
                    const float w = Vertical ? static_cast<float>(pass.partSize) : shown->getWidth();
                    const float h = Vertical ? shown->getHeight() : static_cast<float>(pass.partSize);
                    const Size& raw = shown->getRawSize();
                    if (raw.width != w || raw.height != h) {
                        shown->setSize(w, h, true);
                        reread();
                    }
                }
                if (itemFiller) {
                    itemFiller(FillerIndex(curIndex, _itemTotal), shown);
                    reread();
                }
                const Size ceiled = CeilSize(shown->getSize());
                const float width = ceiled.width;
                const float height = ceiled.height;
                const float diff = Vertical ? height - ii->size.height : width - ii->size.width;
                deltaSize += diff;
                if (Forward && curIndex == newFirst) firstItemDeltaSize = diff;
                ii->size.width = width;
                ii->size.height = height;
            }
        } else if (static_cast<unsigned>(curIndex - pass.oldFirst) >= static_cast<unsigned>(pass.oldCount)) [[unlikely]] {
            ordered = false;  // shown, but not one of the children's records
        }
        ii->passStamp = _fillPass;
        if (GObject* const obj = ii->object) {
            // Read again only after a move that may have run other code.
            if (Vertical ? moveListChild(obj, 0, pos) : moveListChild(obj, pos, 0)) reread();
        }
        const float extent = Vertical ? ii->size.height : ii->size.width;
        if (curIndex == newFirst) max += extent;
        maxStart = maxStart < pos ? pos : maxStart;
        lastPos = pos;
        pos += extent + static_cast<float>(Vertical ? _lineGap : _columnGap);
    }
    _children.settle();
    fill.index = curIndex;
    fill.reuseIndex = reuseIndex;
    fill.pos = pos;
    fill.max = max;
    fill.deltaSize = deltaSize;
    fill.firstItemDeltaSize = firstItemDeltaSize;
    fill.lastPos = lastPos;
    fill.maxStart = maxStart;
    fill.ordered = ordered;
}

// Optimised builds give each direction its own copy of the fill, the axis
// known when compiled. Sanitizer builds leave the choice to the compiler
// (the same work; the unit compiles faster).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZR_GLIST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZR_GLIST_SANITIZED)
#define ZR_GLIST_SANITIZED 1
#endif
#if defined(__OPTIMIZE__) && !defined(ZR_GLIST_SANITIZED)
[[gnu::always_inline]]
#endif
inline bool GList::fillLinear(bool force, bool vertical) {
    const Size view = _scrollPane->getViewSize();
    const Size content = _scrollPane->getContentSize();
    float pos = vertical ? _scrollPane->getScrollingPosY() : _scrollPane->getScrollingPosX();
    float max = pos + (vertical ? view.height : view.width);
    const bool atEnd = max == (vertical ? content.height : content.width);

    const int newFirst = vertical ? itemIndexAtY(pos, force) : itemIndexAtX(pos, force);
    if (newFirst == _firstItemIndex && !force) return false;

    const int per = std::max(1, _itemsPerLine);
    const int records = static_cast<int>(_virtualItems.size());
    const int oldFirst = _firstItemIndex;
    _firstItemIndex = newFirst;
    const bool forward = oldFirst > newFirst;
    // The list is live here (no registry check): its children are read in place.
    const int count = static_cast<int>(_children.size());
    const int lastIndex = oldFirst + count - 1;
    int reuseIndex = forward ? lastIndex : oldFirst;
    float curX = vertical ? 0 : pos;
    float curY = vertical ? pos : 0;
    float deltaSize = 0;
    float firstItemDeltaSize = 0;
    // The URL looked for: the provider's latest, else the default item's as
    // the pass began (read in place, no copy per refill).
    struct UrlFrameScope {
        GList* list;
        FillUrlFrame frame;
        explicit UrlFrameScope(GList* l) : list(l) {
            frame.outer = l->_fillUrlFrames;
            l->_fillUrlFrames = &frame;
        }
        ~UrlFrameScope() { list->_fillUrlFrames = frame.outer; }
        UrlFrameScope(const UrlFrameScope&) = delete;
        UrlFrameScope& operator=(const UrlFrameScope&) = delete;
    } urlScope(this);
    std::string providedUrl;
    bool provided = false;
    auto url = [&]() -> const std::string& {
        return provided ? providedUrl : urlScope.frame.url(_defaultItemUrl);
    };
    const int gapAcross = vertical ? _columnGap : _lineGap;
    const float across = vertical ? view.width : view.height;
    const int partSize = static_cast<int>((across - static_cast<float>(gapAcross * (per - 1))) / static_cast<float>(per));
    const bool stretch = _stretchItems && (vertical ? (_layout == ListLayout::SingleColumn || _columnCount > 0)
                                                    : (_layout == ListLayout::SingleRow || _lineCount > 0));
    const uint32_t ownPass = ++_fillPass;
    // Sizes change from here on: the last pass's mark no longer holds.
    const uint32_t walkEpoch = ++_walkEpoch;
    // Whether the items' moves are followed: the class's answer, asked once.
    const bool listContainer = isListContainer();

    // Every reused item moves once to its place: their nodes take their draw
    // order once, at the end of the pass.
    std::optional<DeferredChildOrder> deferOrder;
    deferOrder.emplace(this);
    // The last refill's match, while still provably right: the URL looked for
    // is the default one (no provider has been asked yet, no refill under
    // way replaced it), unchanged since, and its package item not destroyed.
    const uint32_t urlSerial = _defaultUrlSerial;
    const uint64_t packageGeneration = UIPackage::generation();
    const bool keptMatch = _defaultUrlItem != nullptr && _defaultUrlItemSerial == urlSerial &&
                           _defaultUrlItemGeneration == packageGeneration && &url() == &_defaultItemUrl;
    ResourceURLMatcher sameURL = keptMatch ? ResourceURLMatcher(url(), _defaultUrlItem) : ResourceURLMatcher(url());
    int curIndex = newFirst;
    int column = newFirst % per;
    std::optional<WalkMark> mark;
    int takenLo = 0;
    int takenHi = 0;
    // The children in the records' order as the pass began (see _orderSerial)
    // and what keeps them so: the children serial expected once the plain
    // loop's moves are done, and whether that loop kept the order.
    const uint64_t serialAtStart = childrenSerial();
    const bool wasOrdered = _orderSerial != 0 && _orderSerial == serialAtStart && _orderFirst == oldFirst;
    uint64_t orderedSerial = 0;
    bool plainOrdered = false;
    if (per == 1 && !force && listContainer && !itemUrlProvider) {
        // The common refill first (see fillPlain), from the first item on.
        PlainFill fill{newFirst,   reuseIndex, vertical ? curY : curX, max, deltaSize, firstItemDeltaSize, 0,
                       -std::numeric_limits<float>::infinity(), wasOrdered};
        const PlainFillPass plain{newFirst,
                                  forward ? std::max(0, oldFirst) : 0,
                                  forward ? records - 1 : std::min(lastIndex, records - 1),
                                  records,
                                  oldFirst,
                                  count,
                                  partSize,
                                  &urlScope.frame,
                                  atEnd,
                                  stretch};
        if (vertical) {
            if (forward)
                fillPlain<true, true>(fill, plain, sameURL);
            else
                fillPlain<true, false>(fill, plain, sameURL);
            curY = fill.pos;
        } else {
            if (forward)
                fillPlain<false, true>(fill, plain, sameURL);
            else
                fillPlain<false, false>(fill, plain, sameURL);
            curX = fill.pos;
        }
        curIndex = fill.index;
        // One serial step per object taken, each moved inline when ordered.
        plainOrdered = fill.ordered;
        orderedSerial = serialAtStart + static_cast<uint64_t>(std::abs(fill.reuseIndex - reuseIndex));
        // The records it took objects from (left empty).
        takenLo = forward ? fill.reuseIndex + 1 : reuseIndex;
        takenHi = forward ? reuseIndex + 1 : fill.reuseIndex;
        reuseIndex = fill.reuseIndex;
        max = fill.max;
        deltaSize = fill.deltaSize;
        firstItemDeltaSize = fill.firstItemDeltaSize;
        // The sums of a walk from the first item when no gap was added (the
        // gap's setters move the epoch on).
        if (fill.index > newFirst && (vertical ? _lineGap : _columnGap) == 0)
            mark = WalkMark{walkEpoch, newFirst, pos, fill.index - 1, fill.lastPos, fill.maxStart, vertical};
    }
    const int plainEnd = curIndex;
    for (; curIndex < _realItemCount && curIndex < records && (atEnd || (vertical ? curY : curX) < max); ++curIndex) {
        // Outside code (the URL provider, the filler, the events of the
        // setters below) may raise the item count and so move the records:
        // the record is looked up again after each such call (records only
        // ever grow, so its index stays valid).
        VirtualItem* ii = &_virtualItems[static_cast<size_t>(curIndex)];
        auto record = [&] { ii = &_virtualItems[static_cast<size_t>(curIndex)]; };
        if (ii->object == nullptr || force) {
            if (itemUrlProvider) {
                providedUrl = urlForIndex(curIndex);
                record();
                provided = true;
                sameURL.setURL(providedUrl);
            }
            if (ii->object != nullptr) {
                sameURL.follow(url());
                if (!sameURL(ii->object)) {
                    releaseRecordObject(*ii);
                    record();
                }
            }
        }

        bool render = force;
        if (ii->object == nullptr) {
            sameURL.follow(url());
            // The type asked once for an object taken from another record.
            GButton* reusedButton = nullptr;
            bool reused = false;
            if (forward) {
                for (int j = reuseIndex; j >= oldFirst && j >= 0; --j) {
                    if (j >= records) continue;
                    VirtualItem& ii2 = _virtualItems[static_cast<size_t>(j)];
                    if (ii2.object != nullptr && ii2.passStamp != _fillPass && sameURL(ii2.object)) {
                        reusedButton = buttonOf(ii2.object);
                        if (reusedButton != nullptr) ii2.selected = reusedButton->isSelected();
                        reused = true;
                        ii->object = ii2.object;
                        ii2.object = nullptr;
                        if (j == reuseIndex) --reuseIndex;
                        break;
                    }
                }
            } else {
                for (int j = std::max(0, reuseIndex); j <= lastIndex && j < records; ++j) {
                    VirtualItem& ii2 = _virtualItems[static_cast<size_t>(j)];
                    if (ii2.object != nullptr && ii2.passStamp != _fillPass && sameURL(ii2.object)) {
                        reusedButton = buttonOf(ii2.object);
                        if (reusedButton != nullptr) ii2.selected = reusedButton->isSelected();
                        reused = true;
                        ii->object = ii2.object;
                        ii2.object = nullptr;
                        if (j == reuseIndex) ++reuseIndex;
                        break;
                    }
                }
            }
            if (ii->object != nullptr) {
                // Taken from the far end of the children: moved to the near one.
                // The plain move inline; anything else the general way.
                const int last = static_cast<int>(_children.size()) - 1;
                if (forward) {
                    if (!moveChildInPass(ii->object, last, curIndex - newFirst))
                        setChildIndexInPass(ii->object, curIndex - newFirst, last);
                } else if (!moveFirstChildToEndInPass(ii->object)) {
                    setChildIndexInPass(ii->object, last, 0);
                }
            } else {
                // A copy: building the object may run code that replaces the default URL.
                const std::string poolUrl = url();
                GObject* made = _itemPool->getObject(poolUrl);
                record();
                ii->object = made;
                if (made != nullptr) {
                    if (forward)
                        addChildAt(made, curIndex - newFirst);
                    else
                        addChild(made);
                    record();
                }
            }
            if (GButton* b = reused ? reusedButton : buttonOf(ii->object)) {
                b->setSelected(ii->selected);
                record();
            }
            render = true;
        }

        if (ii->object != nullptr && render) {
            GObject* obj = ii->object;
            if (stretch) {
                // setSize returns at once for its current raw size: no call then.
                const float w = vertical ? static_cast<float>(partSize) : obj->getWidth();
                const float h = vertical ? obj->getHeight() : static_cast<float>(partSize);
                const Size& raw = obj->getRawSize();
                if (raw.width != w || raw.height != h) {
                    obj->setSize(w, h, true);
                    record();
                }
            }
            if (itemFiller) {
                itemFiller(_itemTotal > 0 ? WrapIndex(curIndex, _itemTotal) : curIndex, obj);
                record();
            }
            const Size ceiled = CeilSize(obj->getSize());
            const float width = ceiled.width;
            const float height = ceiled.height;
            if (column == 0) {
                const float diff = vertical ? height - ii->size.height : width - ii->size.width;
                deltaSize += diff;
                if (curIndex == newFirst && oldFirst > newFirst) firstItemDeltaSize = diff;
            }
            ii->size.width = width;
            ii->size.height = height;
        }

        ii->passStamp = _fillPass;
        if (ii->object != nullptr) {
            if (listContainer)
                moveListChild(ii->object, curX, curY);  // setPosition, inline
            else
                ii->object->moveTo(curX, curY);
            record();
        }
        const Size size = ii->size;
        if (curIndex == newFirst) max += vertical ? size.height : size.width;
        if (vertical) {
            curX += size.width + static_cast<float>(_columnGap);
            if (column == per - 1) {
                curX = 0;
                curY += size.height + static_cast<float>(_lineGap);
            }
        } else {
            curY += size.height + static_cast<float>(_lineGap);
            if (column == per - 1) {
                curY = 0;
                curX += size.width + static_cast<float>(_columnGap);
            }
        }
        // The item's place in its line, kept as the index advances (no division per item).
        if (++column == per) column = 0;
    }

    bool released = false;
    {
        // Only a release runs outside code (which may move the records): the
        // records and the pass are read again after one.
        const int end = std::min(oldFirst + count, records);
        const VirtualItem* items = _virtualItems.data();
        auto pass = _fillPass;
        // After a pass done wholly the plain way with no other pass inside it,
        // the records it took objects from are empty and the ones it placed
        // carry its stamp: the loop passes over both until a release has run
        // outside code.
        bool skip = curIndex == plainEnd && pass == ownPass;
        const int placedLo = newFirst;
        const int placedHi = curIndex;
        for (int i = std::max(0, oldFirst); i < end; ++i) {
            if (skip) {
                if (i >= takenLo && i < takenHi) {
                    i = takenHi - 1;
                    continue;
                }
                if (i >= placedLo && i < placedHi) {
                    i = placedHi - 1;
                    continue;
                }
            }
            const VirtualItem& ii = items[static_cast<size_t>(i)];
            if (ii.passStamp == pass || ii.object == nullptr) continue;
            releaseRecordObject(_virtualItems[static_cast<size_t>(i)]);
            items = _virtualItems.data();
            pass = _fillPass;
            skip = false;
            released = true;
        }
    }

    // The children began as the records' objects in order, the plain loop
    // placed every item moving each object it took inline and no other code
    // changed the children or the records since (no release, no other pass,
    // the serial moved by those moves alone): the children are the placed
    // items' objects in order already (the old ones it kept lie in the old
    // order, the taken ones went to the near end one by one).
    if (wasOrdered && plainOrdered && !released && curIndex == plainEnd && _fillPass == ownPass &&
        childrenSerial() == orderedSerial) {
        _orderSerial = orderedSerial;
        _orderFirst = newFirst;
    } else {
        // The moves below only permute the children in place and run no
        // outside code: the records and the children's storage stay where
        // they are.
        const int children = static_cast<int>(_children.size());
        const int end = newFirst < 0 ? 0 : std::min(children, records - newFirst);
        const VirtualItem* items = end > 0 ? _virtualItems.data() + newFirst : nullptr;
        GObject* const* shown = _children.data();
        bool inOrder = end == children;
        for (int i = 0; i < end; ++i) {
            GObject* obj = items[static_cast<size_t>(i)].object;
            if (obj != nullptr && shown[i] != obj) {
                setChildIndex(obj, i);
                inOrder = false;
            } else if (obj == nullptr) {
                inOrder = false;
            }
        }
        // Found in order (nothing moved): known so until the children change.
        _orderSerial = inOrder && newFirst >= 0 ? childrenSerial() : 0;
        _orderFirst = newFirst;
    }
    deferOrder.reset();
    // Matched against the default URL as it was when the pass began, and
    // while no package was destroyed: kept for the next refill.
    if (const PackageItem* matched = sameURL.matchedFor(_defaultItemUrl)) {
        _defaultUrlItem = matched;
        _defaultUrlItemSerial = urlSerial;
        _defaultUrlItemGeneration = packageGeneration;
    }

    if (deltaSize != 0 || firstItemDeltaSize != 0) {
        if (vertical)
            _scrollPane->resizeContentWhileScrolling(0, deltaSize, 0, firstItemDeltaSize);
        else
            _scrollPane->resizeContentWhileScrolling(deltaSize, 0, firstItemDeltaSize, 0);
    }
    // Every item placed the plain way, nothing since that changes the sums.
    if (mark && curIndex == plainEnd && _walkEpoch == walkEpoch) _walkMark = *mark;

    if (curIndex > 0 && !_children.empty()) {
        GObject* first = _children.front();
        if (vertical) {
            const float cy = _container->getPosition2().y;
            return cy <= 0 && first != nullptr && first->getY() > -cy;
        }
        const float cx = _container->getPosition2().x;
        return cx <= 0 && first != nullptr && first->getX() > -cx;
    }
    return false;
}

bool GList::fillVertical(bool force) { return fillLinear(force, true); }

bool GList::fillHorizontal(bool force) { return fillLinear(force, false); }

void GList::fillPaged(bool force) {
    float pos = _scrollPane->getScrollingPosX();
    const int newFirst = itemIndexAtPageX(pos);
    if (newFirst == _firstItemIndex && !force) return;

    const int per = std::max(1, _itemsPerLine);
    const int lines = std::max(1, _linesPerPage);
    const int records = static_cast<int>(_virtualItems.size());
    const int oldFirst = _firstItemIndex;
    _firstItemIndex = newFirst;
    int reuseIndex = std::max(0, oldFirst);
    const int pageSize = per * lines;
    const int startCol = newFirst % per;
    const float w = listViewWidth();
    const int start = newFirst - newFirst % pageSize;
    const int end = start + pageSize * 2;
    std::string url = _defaultItemUrl;
    const Size view = _scrollPane->getViewSize();
    const int partWidth = static_cast<int>((view.width - static_cast<float>(_columnGap * (per - 1))) / static_cast<float>(per));
    const int partHeight =
        static_cast<int>((view.height - static_cast<float>(_lineGap * (lines - 1))) / static_cast<float>(lines));
    ++_fillPass;
    ++_walkEpoch;

    const int stop = std::min({end, _realItemCount, records});
    for (int i = start; i < stop; ++i) {
        const int col = i % per;
        if (i - start < pageSize) {
            if (col < startCol) continue;
        } else if (col > startCol) {
            continue;
        }
        _virtualItems[static_cast<size_t>(i)].passStamp = _fillPass;
    }

    GObject* lastObj = nullptr;
    int insertIndex = 0;
    for (int i = start; i < stop; ++i) {
        // Looked up again after outside code ran (see fillLinear).
        VirtualItem* ii = &_virtualItems[static_cast<size_t>(i)];
        auto record = [&] { ii = &_virtualItems[static_cast<size_t>(i)]; };
        if (ii->passStamp != _fillPass) continue;
        bool render = force;
        if (ii->object == nullptr) {
            while (reuseIndex < records) {
                VirtualItem& ii2 = _virtualItems[static_cast<size_t>(reuseIndex)];
                if (ii2.object != nullptr && ii2.passStamp != _fillPass) {
                    if (GButton* b = buttonOf(ii2.object)) ii2.selected = b->isSelected();
                    ii->object = ii2.object;
                    ii2.object = nullptr;
                    break;
                }
                ++reuseIndex;
            }
            if (insertIndex == -1) insertIndex = getChildIndex(lastObj) + 1;
            if (ii->object == nullptr) {
                if (itemUrlProvider) url = urlForIndex(i);
                GObject* made = _itemPool->getObject(url);
                record();
                ii->object = made;
                if (made != nullptr) addChildAt(made, insertIndex);
            } else {
                insertIndex = setChildIndexBefore(ii->object, insertIndex);
            }
            record();
            ++insertIndex;
            if (GButton* b = buttonOf(ii->object)) {
                b->setSelected(ii->selected);
                record();
            }
            render = true;
        } else {
            insertIndex = -1;
            lastObj = ii->object;
        }
        if (ii->object != nullptr && render) {
            GObject* obj = ii->object;
            if (_stretchItems) {
                if (per == _columnCount && lines == _lineCount)
                    obj->setSize(static_cast<float>(partWidth), static_cast<float>(partHeight), true);
                else if (per == _columnCount)
                    obj->setSize(static_cast<float>(partWidth), obj->getHeight(), true);
                else if (lines == _lineCount)
                    obj->setSize(obj->getWidth(), static_cast<float>(partHeight), true);
            }
            if (itemFiller) itemFiller(_itemTotal > 0 ? i % _itemTotal : i, obj);
            record();
            ii->size.width = std::ceil(obj->getWidth());
            ii->size.height = std::ceil(obj->getHeight());
        }
    }

    float borderX = static_cast<float>(start / pageSize) * w;
    float xx = borderX;
    float yy = 0;
    float lineHeight = 0;
    for (int i = start; i < stop; ++i) {
        const VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
        if (ii.passStamp == _fillPass && ii.object != nullptr) ii.object->setPosition(xx, yy);
        const Size size = _virtualItems[static_cast<size_t>(i)].size;  // after the move's events
        lineHeight = std::max(lineHeight, size.height);
        if (i % per == per - 1) {
            xx = borderX;
            yy += lineHeight + static_cast<float>(_lineGap);
            lineHeight = 0;
            if (i == start + pageSize - 1) {
                borderX += w;
                xx = borderX;
                yy = 0;
            }
        } else {
            xx += size.width + static_cast<float>(_columnGap);
        }
    }

    // To the last record, not the item count: after the count shrank, records
    // past it may still hold objects that would otherwise stay children.
    for (int i = reuseIndex; i < static_cast<int>(_virtualItems.size()); ++i) {
        VirtualItem& ii = _virtualItems[static_cast<size_t>(i)];
        if (ii.passStamp != _fillPass && ii.object != nullptr) releaseRecordObject(ii);
    }
}

void GList::updateArchApexVertical() {
    if (_childrenRenderOrder != ChildrenRenderOrder::ARCH) return;
    const float mid = _scrollPane->getPosY() + listViewHeight() * 0.5f;
    float minDist = std::numeric_limits<float>::max();
    int apex = 0;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        GObject* obj = childAt(i);
        if (obj == nullptr || (skipHiddenItems && !obj->isVisible())) continue;
        const float dist = std::abs(mid - obj->getY() - obj->getHeight() * 0.5f);
        if (dist < minDist) {
            minDist = dist;
            apex = i;
        }
    }
    setApexIndex(apex);
}

void GList::updateArchApexHorizontal() {
    if (_childrenRenderOrder != ChildrenRenderOrder::ARCH) return;
    const float mid = _scrollPane->getPosX() + listViewWidth() * 0.5f;
    float minDist = std::numeric_limits<float>::max();
    int apex = 0;
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        GObject* obj = childAt(i);
        if (obj == nullptr || (skipHiddenItems && !obj->isVisible())) continue;
        const float dist = std::abs(mid - obj->getX() - obj->getWidth() * 0.5f);
        if (dist < minDist) {
            minDist = dist;
            apex = i;
        }
    }
    setApexIndex(apex);
}

Vec2 GList::getSnappingPosition(const Vec2& pt) {
    if (!_virtual) return GComponent::getSnappingPosition(pt);
    const int records = static_cast<int>(_virtualItems.size());
    Vec2 ret = pt;
    if (_layout == ListLayout::SingleColumn || _layout == ListLayout::FlowHorizontal) {
        float y2 = pt.y;
        const int i = itemIndexAtY(y2, false);
        if (i >= 0 && i < records && i < _realItemCount) {
            const float h = _virtualItems[static_cast<size_t>(i)].size.height;
            if (pt.y - y2 > h / 2) y2 += h + static_cast<float>(_lineGap);
        }
        ret.y = y2;
    } else {
        float x2 = pt.x;
        const int i = _layout == ListLayout::Pagination ? itemIndexAtPageX(x2) : itemIndexAtX(x2, false);
        if (i >= 0 && i < records && i < _realItemCount) {
            const float w = _virtualItems[static_cast<size_t>(i)].size.width;
            if (pt.x - x2 > w / 2) x2 += w + static_cast<float>(_columnGap);
        }
        ret.x = x2;
    }
    return ret;
}

bool GList::luaItemRenderer(int index, GObject* item) {
    if (!hasLuaCustomEventName(VIRTUAL_RENDERER_EVENT)) return false;
    local value = local::makeObject();
    value.set(VIRTUAL_RENDERER_EVENT, local(true));
    local param = local::makeArray();
    param.push(local(index));
    param.push(EventToLuaTrans::MAKE_GOBJ(item));
    value.set("param", param);
    DispatchUiLuaEvent(VIRTUAL_RENDERER_EVENT, value);
    return true;
}

// ---------------------------------------------------------------- package data

void GList::loadSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 5)) return;

    int v = buffer->readUint8();
    _layout = v <= 4 ? static_cast<ListLayout>(v) : ListLayout::SingleColumn;
    v = buffer->readUint8();
    _selectionMode = v <= 3 ? static_cast<ListSelection>(v) : ListSelection::Single;
    _align = buffer->readUint8();
    _verticalAlign = buffer->readUint8();
    _lineGap = buffer->readInt16();
    _columnGap = buffer->readInt16();
    ++_walkEpoch;
    _lineCount = buffer->readInt16();
    _columnCount = buffer->readInt16();
    _stretchItems = buffer->readUint8() == 1;
    v = buffer->readUint8();
    _childrenRenderOrder = v <= 2 ? static_cast<ChildrenRenderOrder>(v) : ChildrenRenderOrder::ASCENT;
    _apexIndex = buffer->readInt16();
    if (buffer->readUint8() == 1) {
        _margin.top = static_cast<float>(buffer->readInt32());
        _margin.bottom = static_cast<float>(buffer->readInt32());
        _margin.left = static_cast<float>(buffer->readInt32());
        _margin.right = static_cast<float>(buffer->readInt32());
    }
    const int overflow = buffer->readUint8();
    if (overflow == 2) {
        const int savedPos = buffer->getReadPos();
        if (buffer->seek(entryStart, 7)) createScrollPane(buffer);
        buffer->setReadPos(savedPos);
    } else {
        setupOverflow(static_cast<OverflowType>(overflow));
    }
    if (buffer->readUint8() == 1) buffer->skip(8);
    if (buffer->version >= 2) {
        scrollToClickedItem = buffer->readUint8() == 1;
        skipHiddenItems = buffer->readUint8() == 1;
    }
    if (!buffer->seek(entryStart, 8)) return;
    replaceDefaultItemUrl(buffer->readStrRef());
    readListItems(buffer);
}

void GList::readListItems(ByteBuffer* buffer) {
    const int count = buffer->readInt16();
    for (int i = 0; i < count && buffer->getBytesAvailable() >= 2; ++i) {
        const int length = buffer->readUint16();
        const int next = buffer->getReadPos() + length;
        if (next > buffer->getLength()) break;
        std::string url = buffer->readStrRef();
        if (url.empty()) url = _defaultItemUrl;
        if (!url.empty()) {
            GObject* obj = getFromPool(url);
            if (obj != nullptr) {
                addChild(obj);
                setupListItem(buffer, obj);
            }
        }
        buffer->setReadPos(next);
    }
}

void GList::setupListItem(ByteBuffer* buffer, GObject* item) {
    GButton* button = buttonOf(item);
    if (const std::string* s = buffer->readStrRefPtr()) item->setText(*s);
    if (const std::string* s = buffer->readStrRefPtr()) {
        if (button != nullptr) button->setSelectedTitle(*s);
    }
    if (const std::string* s = buffer->readStrRefPtr()) item->setIcon(*s);
    if (const std::string* s = buffer->readStrRefPtr()) {
        if (button != nullptr) button->setSelectedIcon(*s);
    }
    if (const std::string* s = buffer->readStrRefPtr()) item->name = *s;

    auto* component = dynamic_cast<GComponent*>(item);
    if (component == nullptr) return;
    int count = buffer->readInt16();
    for (int i = 0; i < count && buffer->getBytesAvailable() >= 4; ++i) {
        const std::string controllerName = buffer->readStrRef();
        const std::string pageId = buffer->readStrRef();
        if (GController* c = component->getController(controllerName)) {
            if (c->getPageIndexById(pageId) >= 0) c->setSelectedPageId(pageId);
        }
    }
    if (buffer->version >= 2) {
        count = buffer->readInt16();
        for (int i = 0; i < count && buffer->getBytesAvailable() >= 6; ++i) {
            const std::string path = buffer->readStrRef();
            const int propId = buffer->readInt16();
            const std::string value = buffer->readStrRef();
            if (GObject* target = component->getChildByPath(path))
                target->setProp(static_cast<ObjectPropertyId>(propId), cocos2d::Value(value));
        }
    }
}

void GList::loadLateSetup(ByteBuffer* buffer, int entryStart) {
    GComponent::loadLateSetup(buffer, entryStart);
    if (!buffer->seek(entryStart, 6)) return;
    const int index = buffer->readInt16();
    if (index == -1) return;
    GComponent* parent = getParent();
    if (!IsLiveComponent(parent)) return;
    _selectionController = parent->getControllerAt(index);
}

}  // namespace fairygui
