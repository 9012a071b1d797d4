/*
 * Keeps tab headers and their pages as pairs in one ordered list and shows the page of the
 * selected pair. A tap travels from the header's releaseUpEvent through setSelectTab to select,
 * which stores the index, lays everything out and then tells the listener. Inserting, removing,
 * resizing and changing a header setting also end in layoutTabs, which derives position, zoom,
 * draw order and visibility from the list and the selected index. A header points back to its
 * control without retaining it, so the control sets that pointer on insert and clears it on
 * removal and in its destructor.
 */
#include "engine/ui/UITabControl.h"

#include <algorithm>
#include <cmath>

#include "engine/CCLabel.h"
#include "engine/ui/UILayout.h"

namespace cocos2d {
namespace ui {

// ---------------------------------------------------------------- header

TabHeader* TabHeader::create() {
    auto* header = new TabHeader();
    if (!header->init()) {
        delete header;
        return nullptr;
    }
    header->autorelease();
    return header;
}

// The selected background and both disabled pictures are passed as empty names.
TabHeader* TabHeader::create(const std::string& titleStr, const std::string& backGround, const std::string& cross,
                             TextureResType texType) {
    return create(titleStr, backGround, "", cross, "", "", texType);
}

TabHeader* TabHeader::create(const std::string& titleStr, const std::string& backGround,
                             const std::string& backGroundSelected, const std::string& cross,
                             const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                             TextureResType texType) {
    auto* header = new TabHeader();
    // The base class must be named here, because TabHeader::init() hides the base overloads that
    // take pictures.
    if (!header->AbstractCheckButton::init(backGround, backGroundSelected, cross, backGroundDisabled,
                                           frontCrossDisabled, texType)) {
        delete header;
        return nullptr;
    }
    header->setTitleText(titleStr);
    header->autorelease();
    return header;
}

TabHeader::~TabHeader() {
    // Gives back the reference taken in init.
    if (_tabLabelRender != nullptr) _tabLabelRender->release();
}

bool TabHeader::init() {
    if (!AbstractCheckButton::init()) return false;
    // A repeated init keeps the label it already has.
    if (_tabLabelRender == nullptr) {
        _tabLabelRender = Label::createWithSystemFont("", "", _tabLabelFontSize);
        if (_tabLabelRender != nullptr) {
            // The header holds its own reference, so the pointer stays valid even if the label is
            // taken out of the node tree.
            _tabLabelRender->retain();
            _tabLabelRender->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
            _tabLabelRender->setTextColor(_titleColor);
            addProtectedChild(_tabLabelRender, 2);
        }
    }
    return true;
}

void TabHeader::setTitleText(const std::string& text) {
    if (_tabLabelRender == nullptr) return;
    _tabLabelRender->setString(text);
    // Runs the size handler to centre the title again; the header is not resized here to fit its
    // text.
    onSizeChanged();
}

std::string TabHeader::getTitleText() const { return _tabLabelRender != nullptr ? _tabLabelRender->getString() : ""; }

void TabHeader::setTitleColor(const Color4B& color) {
    _titleColor = color;
    if (_tabLabelRender != nullptr) _tabLabelRender->setTextColor(color);
}

const Color4B& TabHeader::getTitleColor() const { return _titleColor; }

void TabHeader::setTitleFontSize(float size) {
    // A NaN would pass through std::clamp unchanged, so it is refused first. Finite sizes are
    // clamped: 300 becomes 256 and 0 becomes 1.
    if (!std::isfinite(size)) return;
    _tabLabelFontSize = std::clamp(size, 1.0f, 256.0f);
    if (_tabLabelRender != nullptr) _tabLabelRender->setSystemFontSize(_tabLabelFontSize);
    onSizeChanged();
}

float TabHeader::getTitleFontSize() const { return _tabLabelFontSize; }

void TabHeader::setTitleFontName(const std::string& fontName) {
    if (_tabLabelRender != nullptr) _tabLabelRender->setSystemFontName(fontName);
    onSizeChanged();
}

std::string TabHeader::getTitleFontName() const {
    return _tabLabelRender != nullptr ? _tabLabelRender->getSystemFontName() : "";
}

// The index is searched for each time rather than stored, so it stays right when tabs are inserted
// or removed before this one.
int TabHeader::getIndexInTabControl() const { return _tabView != nullptr ? _tabView->indexOfTabHeader(this) : -1; }

void TabHeader::releaseUpEvent() {
    retain();  // a listener may drop the last other reference
    Widget::releaseUpEvent();
    // The back pointer is read only after the base handler has run, since a listener may have
    // removed this tab meanwhile. The selected look is not changed here: layoutTabs sets it for
    // all headers.
    if (_tabView != nullptr && !_isSelected) _tabView->setSelectTab(this);
    release();
}

void TabHeader::onSizeChanged() {
    AbstractCheckButton::onSizeChanged();
    if (_tabLabelRender != nullptr) _tabLabelRender->setPosition(_contentSize.width / 2.0f, _contentSize.height / 2.0f);
}

// ---------------------------------------------------------------- control

TabControl* TabControl::create() {
    auto* control = new TabControl();
    if (!control->init()) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool TabControl::init() {
    if (!Widget::init()) return false;
    // A container: its size is the one asked for.
    ignoreContentAdaptWithSize(false);
    return true;
}

TabControl::~TabControl() {
    for (TabItem& item : _tabItems) {
        // A header may outlive the control, so it must not keep a pointer to it.
        item.header->_tabView = nullptr;
        item.header->release();
        item.container->release();
    }
}

void TabControl::insertTab(int index, TabHeader* header, Layout* container) {
    // The back pointer doubles as the mark that a header is taken, which keeps it out of two
    // controls or two slots at once.
    if (header == nullptr || container == nullptr || header->_tabView != nullptr) return;
    index = std::clamp(index, 0, getTabCount());
    // These two references belong to the list entry and are released in removeTab or the
    // destructor.
    header->retain();
    container->retain();
    header->_tabView = this;
    header->setSelected(false);
    // Plain children: the headers take touches, which reach drawn children.
    addChild(header, -1);
    addChild(container, -2);
    _tabItems.insert(_tabItems.begin() + index, TabItem{header, container});
    // Keeps the same tab selected when its place shifts: with tab 1 selected, an insert at 1 makes
    // it 2. Without a selection the index is -1 and stays so.
    if (_selectedIndex >= index) ++_selectedIndex;
    layoutTabs();
    // Runs after the pair is in the list, since select checks the index against the count. The
    // listener hears this automatic selection too.
    if (_selectedIndex < 0) select(0, true);
}

void TabControl::removeTab(int index) {
    if (index < 0 || index >= getTabCount()) return;
    // Copied before the erase, which destroys the list entry; the list's two references are now
    // held by this copy until the releases below.
    TabItem item = _tabItems[static_cast<size_t>(index)];
    _tabItems.erase(_tabItems.begin() + index);
    // From here on the header can be inserted into a control again; the selected mark and the zoom
    // are undone so that it leaves in its plain state.
    item.header->_tabView = nullptr;
    item.header->setSelected(false);
    item.header->setScale(1.0f);
    removeChild(item.header);
    removeChild(item.container);
    item.header->release();
    item.container->release();
    if (index == _selectedIndex) {
        // Cleared first, because select ignores the index already selected. Removing selected tab
        // 1 of 3 selects the former tab 2, now at 1; removing selected tab 2 of 3 selects tab 1.
        _selectedIndex = -1;
        if (!_tabItems.empty()) select(std::min(index, getTabCount() - 1), true);
    } else if (index < _selectedIndex) {
        // The same tab stays selected under a lower index, so the listener is not called.
        --_selectedIndex;
    }
    layoutTabs();
}

TabHeader* TabControl::getTabHeader(int index) const {
    return index >= 0 && index < getTabCount() ? _tabItems[static_cast<size_t>(index)].header : nullptr;
}

Layout* TabControl::getTabContainer(int index) const {
    return index >= 0 && index < getTabCount() ? _tabItems[static_cast<size_t>(index)].container : nullptr;
}

int TabControl::indexOfTabHeader(const TabHeader* tabCell) const {
    for (size_t i = 0; i < _tabItems.size(); ++i)
        if (_tabItems[i].header == tabCell) return static_cast<int>(i);
    return -1;
}

void TabControl::setSelectTab(int index) { select(index, true); }

// A header from elsewhere gives -1, which select ignores.
void TabControl::setSelectTab(TabHeader* tabHeader) { select(indexOfTabHeader(tabHeader), true); }

void TabControl::select(int index, bool report) {
    if (index < 0 || index >= getTabCount() || index == _selectedIndex) return;
    _selectedIndex = index;
    // The index and layout are finished before the listener runs, so it sees the new state when it
    // queries the control.
    layoutTabs();
    if (report && _tabChangedCallback) {
        // Holds the control until the callback returns, in case the listener drops the last other
        // reference.
        retain();
        _tabChangedCallback(index, EventType::SELECT_CHANGED);
        release();
    }
}

void TabControl::setHeaderWidth(float headerWidth) {
    if (!std::isfinite(headerWidth) || headerWidth < 0) return;
    _headerWidth = headerWidth;
    layoutTabs();
}

void TabControl::setHeaderHeight(float headerHeight) {
    // The upper bound keeps the cast to int in range. The cast drops fractions: 20.7 is stored as
    // 20.
    if (!std::isfinite(headerHeight) || headerHeight < 0 || headerHeight > 1e6f) return;
    _headerHeight = static_cast<int>(headerHeight);
    layoutTabs();
}

void TabControl::setHeaderDockPlace(Dock dockPlace) {
    _headerDockPlace = dockPlace;
    layoutTabs();
}

void TabControl::setHeaderSelectedZoom(float zoom) {
    // Negative values are accepted and shrink the selected header: -0.1 gives a scale of 0.9.
    if (!std::isfinite(zoom)) return;
    _currentHeaderZoom = zoom;
    layoutTabs();
}

void TabControl::ignoreHeadersTextureSize(bool ignore) {
    _ignoreHeaderTextureSize = ignore;
    layoutTabs();
}

void TabControl::onSizeChanged() {
    Widget::onSizeChanged();
    layoutTabs();
}

// Rebuilds the whole arrangement from the stored settings without calling the listener, so it can
// be repeated at will. With no tabs it does nothing.
void TabControl::layoutTabs() {
    const float W = _contentSize.width, H = _contentSize.height;
    const float hh = static_cast<float>(_headerHeight);
    const bool horizontal = _headerDockPlace == Dock::TOP || _headerDockPlace == Dock::BOTTOM;
    // Length of the strip used up by the headers placed so far. With a top dock and headers 50
    // wide, their centres fall at x = 25, 75 and 125.
    float along = 0.0f;
    for (size_t i = 0; i < _tabItems.size(); ++i) {
        TabHeader* header = _tabItems[i].header;
        if (_ignoreHeaderTextureSize) {
            header->ignoreContentAdaptWithSize(false);
            header->setContentSize(Size(_headerWidth, hh));
        }
        const Size s = header->getContentSize();
        // With the anchor in the middle, the zoom grows the header evenly around its centre; x and
        // y below are its lower left corner before zooming.
        header->setAnchorPoint(Vec2(0.5f, 0.5f));
        float x = 0.0f, y = 0.0f;
        switch (_headerDockPlace) {
            case Dock::TOP: x = along; y = H - s.height; break;
            case Dock::BOTTOM: x = along; y = 0.0f; break;
            // The y axis points up, so side headers are stacked downwards from the top edge. In a
            // control 200 high with headers 20 high, the second one gets y = 200 - 20 - 20 = 160.
            case Dock::LEFT: x = 0.0f; y = H - along - s.height; break;
            case Dock::RIGHT: x = W - s.width; y = H - along - s.height; break;
        }
        header->setPosition(Vec2(x + s.width / 2.0f, y + s.height / 2.0f));
        // Advances by the unzoomed size, so the selected header overlaps its neighbours instead of
        // pushing them along.
        along += horizontal ? s.width : s.height;
        const bool selected = static_cast<int>(i) == _selectedIndex;
        header->setSelected(selected);
        header->setScale(selected ? 1.0f + _currentHeaderZoom : 1.0f);
        // The selected header is drawn over the others, and both levels lie above the containers,
        // which insertTab adds at -2.
        header->setLocalZOrder(selected ? 0 : -1);
        Layout* container = _tabItems[i].container;
        container->setVisible(selected);
        container->setAnchorPoint(Vec2(0.0f, 0.0f));
        // The strip's thickness comes from the settings, even when headers keep their pictures'
        // size.
        const float strip = horizontal ? hh : _headerWidth;
        switch (_headerDockPlace) {
            case Dock::TOP: container->setPosition(Vec2(0.0f, 0.0f)); break;
            case Dock::BOTTOM: container->setPosition(Vec2(0.0f, strip)); break;
            case Dock::LEFT: container->setPosition(Vec2(strip, 0.0f)); break;
            case Dock::RIGHT: container->setPosition(Vec2(0.0f, 0.0f)); break;
        }
        // A control of 300 x 200 with a top strip of 20 leaves a page of 300 x 180. A strip
        // thicker than the control gives a size of 0, not a negative one.
        container->setContentSize(horizontal ? Size(W, std::max(0.0f, H - strip)) : Size(std::max(0.0f, W - strip), H));
    }
}

}  // namespace ui
}  // namespace cocos2d
