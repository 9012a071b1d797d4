// Tabbed pages: headers (two-state buttons with a title) in a strip docked on
// one side of the control, one container layout per header; selecting a
// header shows its container and zooms the header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UICheckBox.h"

namespace cocos2d {
class Label;
namespace ui {

class Layout;
class TabControl;

class TabHeader : public AbstractCheckButton {
public:
    static TabHeader* create();
    static TabHeader* create(const std::string& titleStr, const std::string& backGround, const std::string& cross,
                             TextureResType texType = TextureResType::LOCAL);
    static TabHeader* create(const std::string& titleStr, const std::string& backGround,
                             const std::string& backGroundSelected, const std::string& cross,
                             const std::string& backGroundDisabled, const std::string& frontCrossDisabled,
                             TextureResType texType = TextureResType::LOCAL);
    TabHeader() = default;
    ~TabHeader() override;
    bool init() override;

    Label* getTitleRenderer() const { return _tabLabelRender; }
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color4B& color);
    const Color4B& getTitleColor() const;
    // Sizes clamp to 1..256 px; not finite is refused.
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    // -1 outside a tab control.
    int getIndexInTabControl() const;

protected:
    friend class TabControl;
    void releaseUpEvent() override;
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }

    Label* _tabLabelRender = nullptr;
    TabControl* _tabView = nullptr;  // not retained; the control clears it
    Color4B _titleColor = Color4B(255, 255, 255, 255);
    float _tabLabelFontSize = 12.0f;
};

class TabControl : public Widget {
public:
    using Dock = TabControlDock;
    using EventType = TabControlEventType;
    using ccTabControlCallback = std::function<void(int tabIndex, EventType)>;

    static TabControl* create();
    TabControl() = default;
    ~TabControl() override;
    bool init() override;

    // At `index` (clamped to 0..count); a null header or container, or a
    // header already in a control, is ignored. The first tab is selected.
    void insertTab(int index, TabHeader* header, Layout* container);
    // An index outside the control is ignored.
    void removeTab(int index);
    int getTabCount() const { return static_cast<int>(_tabItems.size()); }
    // Null outside the control.
    TabHeader* getTabHeader(int index) const;
    Layout* getTabContainer(int index) const;
    // -1 for a header not in this control.
    int indexOfTabHeader(const TabHeader* tabCell) const;
    void setSelectTab(int index);
    void setSelectTab(TabHeader* tabHeader);
    // -1 without selection.
    int getSelectedTabIndex() const { return _selectedIndex; }
    // Replaces the listener (an empty one removes it).
    void setTabChangedEventListener(const ccTabControlCallback& callback) { _tabChangedCallback = callback; }
    bool hasTabChangedEventListener() const { return static_cast<bool>(_tabChangedCallback); }

    void setHeaderWidth(float headerWidth);
    float getHeaderWidth() const { return _headerWidth; }
    void setHeaderHeight(float headerHeight);
    int getHeaderHeight() const { return _headerHeight; }
    void setHeaderDockPlace(Dock dockPlace);
    Dock getHeaderDockPlace() const { return _headerDockPlace; }
    // The selected header grows by this share (0.1 = 10 %); not finite is refused.
    void setHeaderSelectedZoom(float zoom);
    float getHeaderSelectedZoom() const { return _currentHeaderZoom; }
    // On: headers take the header width and height instead of their pictures'.
    void ignoreHeadersTextureSize(bool ignore);
    bool isIgnoreHeadersTextureSize() const { return _ignoreHeaderTextureSize; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override { return create(); }

private:
    struct TabItem {
        TabHeader* header;
        Layout* container;
    };
    void select(int index, bool report);
    void layoutTabs();

    std::vector<TabItem> _tabItems;  // both retained
    int _selectedIndex = -1;
    int _headerHeight = 20;
    float _headerWidth = 50.0f;
    float _currentHeaderZoom = 0.1f;
    Dock _headerDockPlace = Dock::TOP;
    bool _ignoreHeaderTextureSize = true;
    ccTabControlCallback _tabChangedCallback;
};

}  // namespace ui
}  // namespace cocos2d
