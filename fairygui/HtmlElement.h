// One piece of parsed rich-text markup: a text run with its resolved format,
// a link marker, or a placeholder for an image, input, select, embedded UI
// object or progress bar.
#pragma once

#include <cstdint>
#include <string>

#include "engine/CCGeometry.h"
#include "engine/CCTypes.h"
#include "engine/CCValue.h"
#include "fairygui/TextFormat.h"

namespace fairygui {

class HtmlObject;

enum class HtmlElementKind : int32_t {
    TEXT = 0,
    IMAGE = 1,
    LINK = 2,
    INPUT = 3,
    SELECT = 4,
    OBJECT = 5,
    PROGRESS = 6,
};

// Copied as a whole into each parse.
struct HtmlLinkStyle {
    bool underline = true;
    cocos2d::Color3B color;
};

class HtmlElement {
public:
    explicit HtmlElement(HtmlElementKind kind) : type(kind) {}
    virtual ~HtmlElement() = default;

    // The attribute as text, or defValue when there is none.
    std::string getString(const std::string& attrName, const std::string& defValue = "") const;
    // The attribute as an integer (engine value rules), or defValue.
    int getInt(const std::string& attrName, int defValue = 0) const;
    // The attribute as a list; a missing one is created empty.
    cocos2d::ValueVector& getListAttribute(const std::string& attrName);

    HtmlElementKind type;
    std::string name;
    // Run contents; for a link its "href".
    std::string text;
    TextFormat format;
    // The enclosing link (not owned).
    HtmlElement* link = nullptr;
    // Created by the layout (owned by the rich text node).
    HtmlObject* object = nullptr;
    // Free width of the line when the object was placed.
    int32_t space = 0;
    cocos2d::ValueMap attributes;
    cocos2d::Rect bounds;
    // Hover text cut off the run by the layout.
    std::string tipText;
    // A run with an "autocolor" list: the colour shown (-1 before the first)
    // and when it was last changed, kept by the window that animates it.
    int32_t autoColorIndex = -1;
    uint32_t autoColorTime = 0;
};

}  // namespace fairygui
