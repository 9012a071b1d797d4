/*
 * Builds the concrete menu items, drawn by child nodes that follow the item's enabled and selected
 * flags. The create functions allocate an item, run its init and hand the result to
 * MenuItemFinish, which yields an autoreleased item or null. Text items make a label and pass it
 * to initWithLabel; file-based items load sprites and pass them to initWithNormalSprite. State
 * changes arrive through selected, unselected and setEnabled, which update the base flags along
 * with scale, colour, image visibility or the toggle's sub-items. The font for new text items is
 * shared program-wide and copied into each at initialisation.
 */
#include "engine/CCMenuItem.h"

#include "engine/CCAtlasNode.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"

namespace cocos2d {

namespace {

// The init call is an argument, so it has already run when this function starts and ok holds its
// result. A failed item is deleted here; a good one goes to the autorelease pool, so a caller that
// wants to keep it must retain it or add it to a parent.
template <typename T>
T* MenuItemFinish(T* item, bool ok) {
    if (!ok) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

// Tags of the state images among the item's children.
constexpr int kMenuItemNormalTag = 0x2ea;
constexpr int kMenuItemSelectedTag = 0x2eb;
constexpr int kMenuItemDisabledTag = 0x2ec;

// The class-wide font: the default face ("") at 32 pixels until changed.
std::string& MenuItemFontNameSlot() {
    // A function-local static is built on first use, so the slot is ready even when another static
    // initialiser sets the font.
    static std::string name;
    return name;
}
int& MenuItemFontSizeSlot() {
    static int size = 32;
    return size;
}

}  // namespace

// ---- MenuItemLabel ----

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    auto* item = new MenuItemLabel();
    return MenuItemFinish(item, item->initWithLabel(label, callback));
}

MenuItemLabel::~MenuItemLabel() = default;

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
    initWithCallback(callback);
    _originalScale = 1.0f;
    _colorBackup = Color3B(255, 255, 255);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

// The new label is attached before the old one is removed with cleanup. Its lower left anchor
// makes it cover the item's box from (0, 0). Null removes the old label and leaves the content
// size as it was. The current label must return early, or it would be added a second time and then
// removed.
void MenuItemLabel::setLabel(Node* label) {
    if (label == _label) return;
    if (label != nullptr) {
        addChild(label);
        label->setAnchorPoint(Vec2(0, 0));
        setContentSize(label->getContentSize());
    }
    if (_label != nullptr) removeChild(_label, true);
    _label = label;
}

std::string MenuItemLabel::getString() const {
    if (auto* l = dynamic_cast<Label*>(_label)) return l->getString();
    if (auto* a = dynamic_cast<LabelAtlas*>(_label)) return a->getString();
    return std::string();
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* l = dynamic_cast<Label*>(_label)) l->setString(text);
    else if (auto* a = dynamic_cast<LabelAtlas*>(_label)) a->setString(text);
    else return;
    // The item's size is a copy of the label's, so it has to be taken again once the text changes.
    setContentSize(_label->getContentSize());
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    // The scale is saved only on the change to selected, so repeated calls do not compound: an
    // item at scale 2 goes to 2.4 and a second call sets 2.4 again, not 2.88.
    if (!_selected) _originalScale = getScale();
    MenuItem::selected();
    setScale(_originalScale * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!_enabled) return;
    // Without a preceding selected() the saved scale may be out of date, so the current one is
    // left alone.
    if (_selected) setScale(_originalScale);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // The colour is swapped only on a real change. Disabling twice would otherwise save the
    // disabled colour as the backup, and enabling could no longer bring back the label's own.
    if (_enabled != enabled && _label != nullptr) {
        if (!enabled) {
            _colorBackup = _label->getColor();
            _label->setColor(_disabledColor);
        } else {
            _label->setColor(_colorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemAtlasFont ----

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                             int itemHeight, char startCharMap, const Callback& callback) {
    auto* item = new MenuItemAtlasFont();
    return MenuItemFinish(item, item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, callback));
}

// Going through unsigned char keeps codes above 127 positive where char is signed: a byte of 200
// is passed on as 200, not -56. When no atlas label can be made the item fails, and create returns
// null.
bool MenuItemAtlasFont::initWithString(const std::string& value, const std::string& charMapFile, int itemWidth,
                                       int itemHeight, char startCharMap, const Callback& callback) {
    // The map's first character is a byte: 321 arrives as 65.
    LabelAtlas* label = LabelAtlas::create(value, charMapFile, itemWidth, itemHeight,
                                           static_cast<int>(static_cast<unsigned char>(startCharMap)));
    if (label == nullptr) return false;
    return initWithLabel(label, callback);
}

// ---- MenuItemFont ----

MenuItemFont* MenuItemFont::create(const std::string& value, const Callback& callback) {
    auto* item = new MenuItemFont();
    return MenuItemFinish(item, item->initWithString(value, callback));
}

void MenuItemFont::setFontSize(int size) { MenuItemFontSizeSlot() = size; }
int MenuItemFont::getFontSize() { return MenuItemFontSizeSlot(); }
void MenuItemFont::setFontName(const std::string& name) { MenuItemFontNameSlot() = name; }
const std::string& MenuItemFont::getFontName() { return MenuItemFontNameSlot(); }

bool MenuItemFont::initWithString(const std::string& value, const Callback& callback) {
    // The class-wide font is copied here, so a later setFontSize or setFontName leaves this item
    // as it is.
    _fontName = getFontName();
    _fontSize = getFontSize();
    Label* label = Label::createWithSystemFont(value, _fontName, static_cast<float>(_fontSize));
    if (label == nullptr) return false;
    return initWithLabel(label, callback);
}

void MenuItemFont::remakeLabel() {
    // The text lives only in the label, so it is read before setLabel drops the old one. If the
    // new label cannot be made, the old one stays on show.
    const std::string text = getString();
    if (Label* label = Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize))) setLabel(label);
}

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    remakeLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    remakeLabel();
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    auto* item = new MenuItemSprite();
    return MenuItemFinish(item, item->initWithNormalSprite(normal, selected, disabled, callback));
}

MenuItemSprite::~MenuItemSprite() = default;

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
    initWithCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage != nullptr) setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The slot is a reference to one of the three image members, so a single routine serves them all.
// The visibility pass must come after the slot is written, since it walks the members and would
// otherwise miss the new image. Null empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image != nullptr) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2(0, 0));
    }
    if (slot != nullptr) removeChild(slot, true);
    slot = image;
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normalImage, image, kMenuItemNormalTag);
    if (_normalImage != nullptr) setContentSize(_normalImage->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(_selectedImage, image, kMenuItemSelectedTag); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(_disabledImage, image, kMenuItemDisabledTag); }

// The normal image stands in for a missing one. A disabled item without a disabled image shows the
// normal one even while selected, because the selected image also requires the item to be enabled.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normalImage;
    if (!_enabled && _disabledImage != nullptr) shown = _disabledImage;
    else if (_enabled && _selected && _selectedImage != nullptr) shown = _selectedImage;
    for (Node* n : {_normalImage, _selectedImage, _disabledImage})
        if (n != nullptr) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback) {
    auto* item = new MenuItemImage();
    return MenuItemFinish(item, item->initWithNormalImage(normal, selected, disabled, callback));
}

bool MenuItemImage::init() { return initWithNormalImage("", "", "", Callback()); }

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, const Callback& callback) {
    // An empty name gives null without asking Sprite::create for a file.
    const auto load = [](const std::string& file) -> Node* { return file.empty() ? nullptr : Sprite::create(file); };
    return initWithNormalSprite(load(normal), load(selected), load(disabled), callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    if (frame != nullptr) setNormalImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    if (frame != nullptr) setSelectedImage(Sprite::createWithSpriteFrame(frame));
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    if (frame != nullptr) setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

// ---- MenuItemToggle ----

MenuItemToggle* MenuItemToggle::create() {
    auto* item = new MenuItemToggle();
    return MenuItemFinish(item, item->initWithItem(nullptr));
}

MenuItemToggle* MenuItemToggle::createWithItem(MenuItem* item) {
    auto* toggle = new MenuItemToggle();
    return MenuItemFinish(toggle, toggle->initWithItem(item));
}

MenuItemToggle::~MenuItemToggle() {
    // The list holds one reference per entry, taken in addSubItem or setSubItems; the child link
    // of the shown item is a separate one.
    for (MenuItem* i : _subItems) i->release();
}

bool MenuItemToggle::initWithItem(MenuItem* item) {
    initWithCallback(Callback());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setSubItems({});
    if (item != nullptr) {
        addSubItem(item);
        setSelectedIndex(0);
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item == nullptr) return;
    item->retain();
    _subItems.push_back(item);
}

// The shown item is detached first, while the old list still holds it. New items are retained
// before old ones are released, so an item found in both lists never drops to zero references.
void MenuItemToggle::setSubItems(const std::vector<MenuItem*>& items) {
    if (MenuItem* shown = getSelectedItem()) removeChild(shown, true);
    std::vector<MenuItem*> kept;
    for (MenuItem* i : items)
        if (i != nullptr) {
            i->retain();
            kept.push_back(i);
        }
    for (MenuItem* i : _subItems) i->release();
    _subItems = std::move(kept);
    const unsigned int previous = _selectedIndex;
    // Clearing the index first keeps setSelectedIndex from returning early on an equal index. With
    // index 2 kept, a new list of four shows its third item; a list of two leaves no selection.
    _selectedIndex = kNoSelection;
    if (previous != kNoSelection) setSelectedIndex(previous);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    // kNoSelection is the largest unsigned value, so this one bounds check covers both no
    // selection and an empty list.
    return _selectedIndex < _subItems.size() ? _subItems[_selectedIndex] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= _subItems.size() || index == _selectedIndex) return;
    // No cleanup here: the hidden item keeps its actions and timers, and the list's reference
    // keeps it alive until it is shown again.
    if (MenuItem* old = getSelectedItem()) removeChild(old, false);
    _selectedIndex = index;
    MenuItem* item = _subItems[index];
    if (item->getParent() != nullptr) item->removeFromParentAndCleanup(false);
    addChild(item);
    const Size s = item->getContentSize();
    setContentSize(s);
    // Half the size centres an item anchored at its middle: one of 40 by 20 sits at (20, 10).
    item->setPosition(Vec2(s.width / 2, s.height / 2));
}

void MenuItemToggle::activate() {
    if (_enabled && !_subItems.empty()) {
        // The index wraps round: with three items, 2 leads to (2 + 1) % 3 = 0. With nothing
        // selected it starts at 0. The switch precedes the base call, so the callback already
        // reads the new index.
        const auto next = static_cast<unsigned int>((_selectedIndex == kNoSelection ? 0 : _selectedIndex + 1) % _subItems.size());
        setSelectedIndex(next);
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    // The hidden items are switched too, so one that is shown later already matches the toggle.
    if (_enabled != enabled)
        for (MenuItem* i : _subItems) i->setEnabled(enabled);
    MenuItem::setEnabled(enabled);
}

}  // namespace cocos2d
