// The toolkit's process-wide configuration (filled by the client at start-up)
// and its static tables.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/CCTypes.h"

namespace fairygui {

class UIConfig {
public:
    static std::string baseFont;
    static std::string clickSound;
    static std::string vScrollBarUrl;
    static std::string hScrollBarUrl;
    static std::string rootWaitPane;
    static std::string tooltipsWin;
    static std::string ItemInfoWin;
    static std::string OtherInfoWin;
    static cocos2d::Color4F modalTint;
    static std::string windowWaitPane;
    static std::string popupMenu;
    static std::string popupMenu_seperator;

    struct FontNameItem {
        std::string name;
        bool ttf = false;
    };

    // Registers a real font name as the base font (the key is always
    // UIConfig::baseFont); TrueType when a file of that name exists.
    static void addFontAlias(const std::string& name);
    // The record of a font name (an empty name means the base font); null when none.
    static const FontNameItem* resolveFontAlias(const std::string& aliasName);

private:
    static std::unordered_map<std::string, FontNameItem> _fontNames;
};

// Page names of a button's state controller, matched exactly.
const std::vector<std::string>& ButtonStateNames();
bool IsButtonStateName(const std::string& name);

// Default colour of links.
extern const cocos2d::Color3B linkColor;
// Whether links are underlined by default; the client's chat handling turns it off and on.
extern bool defaultLinkUnderline;
// Rich-text links: true = only a point on a link's own node hits it; false = the
// nearest link node within a margin around it. The client's settings turn it on.
extern bool linkHitTestExact;

}  // namespace fairygui
