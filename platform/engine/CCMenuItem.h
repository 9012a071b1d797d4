// The kinds of menu item: a label (text or atlas text, or one made in a
// class-wide font), images for the normal, selected and disabled states (as
// nodes, files or sprite frames), and a toggle that cycles through items.
#pragma once

#include <string>
#include <vector>

#include "engine/CCMenu.h"

namespace cocos2d {

class SpriteFrame;

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const Callback& callback = Callback());
    ~MenuItemLabel() override;

    // The label becomes the item's child; its size the item's size.
    bool initWithLabel(Node* label, const Callback& callback);
    Node* getLabel() const { return _label; }
    void setLabel(Node* label);
    // The text of a Label or LabelAtlas label ("" for other nodes).
    std::string getString() const;
    void setString(const std::string& text);
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    // Selected: the label grows by a fifth; disabled: it takes the disabled colour.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    Node* _label = nullptr;
    Color3B _disabledColor{126, 126, 126};
    Color3B _colorBackup{255, 255, 255};
    float _originalScale = 1.0f;
};

class MenuItemAtlasFont : public MenuItemLabel {
public:
    static MenuItemAtlasFont* create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap, const Callback& callback = Callback());
    // startCharMap: the character of the map's first cell (an 8-bit value).
    bool initWithString(const std::string& value, const std::string& charMapFile, int itemWidth, int itemHeight,
                        char startCharMap, const Callback& callback);
};

class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& value, const Callback& callback = Callback());
    // The class-wide font the next items are made with (system font family
    // name, "" = the default face; size in pixels).
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    bool initWithString(const std::string& value, const Callback& callback);
    // This item's font (the label is made again).
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

private:
    void remakeLabel();
    int _fontSize = 0;
    std::string _fontName;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const Callback& callback = Callback());
    ~MenuItemSprite() override;

    // The images become children; one of them shows at a time.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);
    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image, int tag);
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = "", const Callback& callback = Callback());
    bool init() override;
    // Empty names give no image; a name that cannot be loaded gives none either.
    bool initWithNormalImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             const Callback& callback);
    // A null frame changes nothing.
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

class MenuItemToggle : public MenuItem {
public:
    static constexpr unsigned int kNoSelection = 0xffffffffu;
    static MenuItemToggle* create();
    static MenuItemToggle* createWithItem(MenuItem* item);
    ~MenuItemToggle() override;

    // The first item, selected; null gives an empty toggle.
    bool initWithItem(MenuItem* item);
    void addSubItem(MenuItem* item);
    // Replaces the items (null entries skipped); the selection is kept when
    // still inside the list, else none.
    void setSubItems(const std::vector<MenuItem*>& items);
    const std::vector<MenuItem*>& getSubItems() const { return _subItems; }
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    // An index outside the list does nothing.
    void setSelectedIndex(unsigned int index);
    MenuItem* getSelectedItem() const;

    // Advances to the next item, then runs the callback.
    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    std::vector<MenuItem*> _subItems;
    unsigned int _selectedIndex = kNoSelection;
};

}  // namespace cocos2d
