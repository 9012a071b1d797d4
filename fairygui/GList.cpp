#include "fairygui/GList.h"

#include "fairygui/GController.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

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
    delete _itemPool;
    _itemPool = nullptr;
}

void GList::handleInit() { GComponent::handleInit(); }
void GList::setLayout(ListLayout value) { _layout = value; }
void GList::setLineCount(int value) { _lineCount = value; }
void GList::setColumnCount(int value) { _columnCount = value; }
void GList::setLineGap(int value) { _lineGap = value; }
void GList::setColumnGap(int value) { _columnGap = value; }
void GList::setAlign(int value) { _align = value; }
void GList::setVerticalAlign(int value) { _verticalAlign = value; }
void GList::setAutoResizeItem(bool value) { _stretchItems = value; }
void GList::setDefaultItem(const std::string& url) { _defaultItemUrl = UIPackage::normalizeURL(url); }
GObject* GList::getFromPool(const std::string& url) { return _itemPool->getObject(url.empty() ? _defaultItemUrl : url); }
void GList::returnToPool(GObject* obj) { if (obj) _itemPool->returnObject(obj); }
GObject* GList::addItemFromPool(const std::string& url) { return addChild(getFromPool(url)); }
void GList::removeChildToPoolAt(int) {}
void GList::removeChildToPool(GObject*) {}
void GList::removeChildrenToPool() { removeChildrenToPool(0, -1); }
void GList::removeChildrenToPool(int, int) {}
int GList::getNumItems() const { return _virtual ? _itemTotal : numChildren(); }
void GList::setNumItems(int) {}
void GList::resizeToFit(int, int) {}
void GList::scrollToView(int, bool, bool) {}
int GList::childIndexToItemIndex(int index) const { return index; }
int GList::itemIndexToChildIndex(int index) const { return index; }
GObject* GList::addChildAt(GObject* child, int index) { return GComponent::addChildAt(child, index); }
void GList::removeChildAt(int index) { GComponent::removeChildAt(index); }
int GList::getFirstChildInView() { return GComponent::getFirstChildInView(); }
cocos2d::Vec2 GList::getSnappingPosition(const cocos2d::Vec2& pt) { return GComponent::getSnappingPosition(pt); }
int GList::getSelectedIndex() const { return -1; }
void GList::setSelectedIndex(int) {}
void GList::getSelection(std::vector<int>& result) const { result.clear(); }
void GList::addSelection(int, bool) {}
void GList::removeSelection(int) {}
void GList::clearSelection() {}
void GList::selectAll() {}
void GList::selectReverse() {}
void GList::handleArrowKey(int) {}
void GList::onControllerUpdated(GController* controller) { GComponent::onControllerUpdated(controller); }
void GList::setVirtual() {}
void GList::setVirtualAndLoop() {}
void GList::refreshVirtualList() {}
cocos2d::Size GList::getRecordSize(int) const { return cocos2d::Size(); }
bool GList::luaItemRenderer(int, GObject*) { return false; }
void GList::loadSetup(ByteBuffer* buffer, int entryStart) { GComponent::loadSetup(buffer, entryStart); }
void GList::loadLateSetup(ByteBuffer* buffer, int entryStart) { GComponent::loadLateSetup(buffer, entryStart); }
void GList::readListItems(ByteBuffer*) {}
void GList::setupListItem(ByteBuffer*, GObject*) {}
void GList::onSizeUpdated() { GComponent::onSizeUpdated(); }
void GList::recomputeBounds() { GComponent::recomputeBounds(); }
void GList::raiseItemEvent(GObject*, EventContext*) {}

}  // namespace fairygui
