/*
 * Holds the toolkit's global settings as plain statics, along with a map from a base font name to
 * the font that stands for it. addFontAlias files its record under the value baseFont has at that
 * moment and resolveFontAlias reads it back, so baseFont has to be set first. The button state
 * names are a fixed list, searched from the front.
 */
#include "fairygui/UIConfig.h"

#include <algorithm>

#include "engine/CCFileUtils.h"

namespace fairygui {

std::string UIConfig::baseFont;
std::string UIConfig::clickSound;
std::string UIConfig::vScrollBarUrl;
std::string UIConfig::hScrollBarUrl;
std::string UIConfig::rootWaitPane;
std::string UIConfig::tooltipsWin;
std::string UIConfig::ItemInfoWin;
std::string UIConfig::OtherInfoWin;
cocos2d::Color4F UIConfig::modalTint(0.0f, 0.0f, 0.0f, 0.4f);
std::string UIConfig::windowWaitPane;
std::string UIConfig::popupMenu;
std::string UIConfig::popupMenu_seperator;
std::unordered_map<std::string, UIConfig::FontNameItem> UIConfig::_fontNames;

const cocos2d::Color3B linkColor(58, 103, 204);
bool defaultLinkUnderline = true;
bool linkHitTestExact = false;

void UIConfig::addFontAlias(const std::string& name) {
    // A second call under the same baseFont overwrites this record; one made after baseFont has
    // changed adds another and keeps the old.
    FontNameItem& item = _fontNames[baseFont];
    item.name = name;
    cocos2d::FileUtils* fu = cocos2d::FileUtils::getInstance();
    // A missing font file is an answer here, not an error worth a log line.
    const bool notify = fu->isPopupNotify();
    fu->setPopupNotify(false);
    item.ttf = fu->isFileExist(name);
    fu->setPopupNotify(notify);
}

const UIConfig::FontNameItem* UIConfig::resolveFontAlias(const std::string& aliasName) {
    auto it = _fontNames.find(aliasName.empty() ? baseFont : aliasName);
    // The pointer survives later insertions, as unordered_map never moves its elements.
    return it != _fontNames.end() ? &it->second : nullptr;
}

const std::vector<std::string>& ButtonStateNames() {
    static const std::vector<std::string> names = {"up",           "down",     "over",
                                                   "selectedOver", "disabled", "selectedDisabled"};
    return names;
}

bool IsButtonStateName(const std::string& name) {
    const auto& names = ButtonStateNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace fairygui
