#include "fairygui/HtmlElement.h"

namespace fairygui {

std::string HtmlElement::getString(const std::string& attrName, const std::string& defValue) const {
    auto it = attributes.find(attrName);
    return it != attributes.end() ? it->second.asString() : defValue;
}

int HtmlElement::getInt(const std::string& attrName, int defValue) const {
    auto it = attributes.find(attrName);
    return it != attributes.end() ? it->second.asInt() : defValue;
}

cocos2d::ValueVector& HtmlElement::getListAttribute(const std::string& attrName) {
    // A value of another kind is replaced by an empty list.
    return attributes[attrName].asValueVector();
}

}  // namespace fairygui
