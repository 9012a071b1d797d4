#pragma once
// Script-side checks of the list rows: the toolkit itself asks resizeToFit for
// "every item" with the largest int; a script's count above the plain list's
// bound is refused with a log line instead.
#include "engine/CCLog.h"
#include "fairygui/GList.h"

inline void FairyguiScriptResizeToFit(fairygui::GList* list, int itemCount, int minSize) {
    if (itemCount > fairygui::kMaxListItems) {
        cocos2d::log("FairyGUI: list fit count %d above %d, ignored", itemCount, fairygui::kMaxListItems);
        return;
    }
    list->resizeToFit(itemCount, minSize);
}
