#pragma once
// The main screen's pop-up menu on a person: a title and a list of action
// items. The guild window fills it to expel a member or change a position.
#include <cstdint>
#include <string>

#include "fairygui/Window.h"

namespace fairygui {
class EventContext;
class GComponent;
class GImage;
class GList;
class GTextField;
}  // namespace fairygui

class UIContexMenu : public fairygui::Window {
public:
    // Autoreleased and initialised; null when the toolkit cannot make it.
    static UIContexMenu* create();

    // "删除成员": confirm and expel the member of the item's tag (or the
    // member given by name), then hide.
    void onDeleteMember(fairygui::EventContext* context);
    void DeleteMember(int32_t index);
    // "修改职位": only hides.
    void onClickClose(fairygui::EventContext* context);
    void SetTitleText(const std::string& text) { _titleText = text; }
    // The guild member menu: when hidden, shown for that member with
    // "删除成员" and "修改职位" (each carrying the index); when showing, hidden.
    void ToggleForMember(const std::string& name, int32_t index);
    const std::string& GetTitleText() const { return _titleText; }
    fairygui::GList* GetItemList() const { return _itemList; }
    fairygui::GTextField* GetTitle() const { return _title; }

protected:
    void handleInit() override;
    void onShown() override;
    void onHide() override;

private:
    void HideIfShown();

    fairygui::GTextField* _title = nullptr;
    fairygui::GList* _itemList = nullptr;
    fairygui::GImage* _bg = nullptr;
    std::string _titleText;
    fairygui::GComponent* _comp = nullptr;
};
