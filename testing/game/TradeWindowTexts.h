// The demo root's market, guild and social windows as the flow tests read
// them: a window by its name, shown or not, a named object of its pane, its
// text, a row text of each row of one of its lists, and a click on a button.
#pragma once

#include <string>
#include <vector>

#include "fairygui/GComponent.h"
#include "fairygui/GList.h"
#include "fairygui/UIEventType.h"
#include "fairygui/Window.h"
#include "ui/ZRBlock.h"

namespace zrgametest {

// The block window of that name, null until it was shown once.
inline fairygui::Window* TradeWindow(const std::string& name) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    return blocks != nullptr ? blocks->GetWindow(name) : nullptr;
}

inline bool TradeWindowShown(const std::string& name) {
    fairygui::Window* w = TradeWindow(name);
    return w != nullptr && w->getParent() != nullptr;
}

inline fairygui::GObject* TradeWindowChild(const std::string& window, const std::string& child) {
    fairygui::Window* w = TradeWindow(window);
    fairygui::GComponent* pane = w != nullptr ? w->getContentPane() : nullptr;
    return pane != nullptr ? pane->getChild(child) : nullptr;
}

inline std::string TradeWindowText(const std::string& window, const std::string& child) {
    fairygui::GObject* o = TradeWindowChild(window, child);
    return o != nullptr ? o->getText() : std::string();
}

// The text of the row child `child` ("名称" or "信息") of every row of the list.
inline std::vector<std::string> TradeListTexts(const std::string& window, const std::string& list,
                                               const std::string& child = "信息") {
    std::vector<std::string> out;
    auto* l = dynamic_cast<fairygui::GList*>(TradeWindowChild(window, list));
    if (l == nullptr) return out;
    for (int i = 0; i < l->getNumItems(); ++i) {
        auto* row = dynamic_cast<fairygui::GComponent*>(l->getChildAt(i));
        fairygui::GObject* text = row != nullptr ? row->getChild(child) : nullptr;
        out.push_back(text != nullptr ? text->getText() : std::string());
    }
    return out;
}

// A click delivered to the object's listeners, as the pointer gives it; false when it is missing.
inline bool ClickTradeWindowChild(const std::string& window, const std::string& child) {
    fairygui::GObject* o = TradeWindowChild(window, child);
    if (o == nullptr) return false;
    o->dispatchEvent(fairygui::UIEventType::Click);
    return true;
}

}  // namespace zrgametest
