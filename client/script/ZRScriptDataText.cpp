// Colours on toolkit objects, the pointer test, window size, and the player's
// name, id and money as texts.
#include <nlohmann/json.hpp>

#include "core/ZRColor.h"
#include "core/ZREngine.h"
#include "core/ZRJson.h"
#include "engine/CCDirector.h"
#include "engine/CCGLView.h"
#include "engine/CCNode.h"
#include "fairygui/GButton.h"
#include "fairygui/GGraph.h"
#include "fairygui/GList.h"
#include "fairygui/GLoader.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GTextField.h"
#include "fairygui/TextFormat.h"
#include "script/ZRScript.h"

namespace {

// The format is applied again only when its colour changes.
void TextFormatColour(fairygui::GTextField* field, const cocos2d::Color3B& colour) {
    // Some callers pass getTextField() on without a check, so a button with no title field ends
    // here quietly.
    if (field == nullptr) return;
    fairygui::TextFormat* format = field->getTextFormat();
    if (format == nullptr) return;
    if (format->color.r == colour.r && format->color.g == colour.g && format->color.b == colour.b) return;
    // The format belongs to the field, so this write changes the field's stored colour;
    // applyTextFormat has to follow for the shown text to take it.
    format->color = colour;
    field->applyTextFormat();
}

cocos2d::Color3B TextParsedColour(const std::string& text) {
    // Alpha is dropped, since text formats and titles are given a three-part colour.
    const cocos2d::Color4B c = ZRColor::ParseColorText(text.c_str());
    return cocos2d::Color3B(c.r, c.g, c.b);
}

bool TextOwnPlayer(ZRScriptOwnPlayer& out) {
    // False means no host or no player; callers then use their fallback text and leave out unread.
    ZRScriptHost* host = ZRScript::GetHost();
    return host != nullptr && host->GetOwnPlayer(out);
}

}  // namespace

void ZRScript::SetTextColor(fairygui::GRichTextField* field, const std::string& colour) {
    TextFormatColour(field, TextParsedColour(colour));
}

void ZRScript::SetObjColor(fairygui::GObject* object, uint8_t index) {
    if (object == nullptr) return;
    const cocos2d::Color3B colour = ZRColor::PaletteToColor3B(index);
    // Rich text fields derive from GTextField, so they take this branch too. An object of none of
    // the four kinds is left unchanged.
    if (auto* field = dynamic_cast<fairygui::GTextField*>(object)) TextFormatColour(field, colour);
    else if (auto* button = dynamic_cast<fairygui::GButton*>(object)) button->setTitleColor(colour);
    else if (auto* graph = dynamic_cast<fairygui::GGraph*>(object)) graph->setColor(colour);
    else if (auto* loader = dynamic_cast<fairygui::GLoader*>(object)) loader->setColor(colour);
}

void ZRScript::SetTextFieldColor(fairygui::GTextField* field, uint8_t index) {
    TextFormatColour(field, ZRColor::PaletteToColor3B(index));
}

void ZRScript::SetTitleColor(fairygui::GButton* button, uint8_t index) {
    if (button != nullptr) TextFormatColour(button->getTextField(), ZRColor::PaletteToColor3B(index));
}

void ZRScript::SetTitleColor(fairygui::GButton* button, const std::string& colour) {
    // Empty text means "keep the present colour", so it must not reach the parser.
    if (button == nullptr || colour.empty()) return;
    button->setTitleColor(TextParsedColour(colour));
}

void ZRScript::SetItemTitleColor(fairygui::GButton* button, uint32_t rgb) {
    if (button == nullptr) return;
    // The value is read as 0xRRGGBB: 0xFF8000 gives 255, 128, 0. The casts keep eight bits each,
    // so a byte above red is ignored.
    TextFormatColour(button->getTextField(),
                     cocos2d::Color3B(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
}

void ZRScript::ListRemoveChildren(fairygui::GList* list) {
    // The rows go to the list's pool for reuse instead of being destroyed.
    if (list != nullptr) list->removeChildrenToPool();
}

bool ZRScript::HitTestMouse(fairygui::GObject* object) {
    if (object == nullptr || object->displayObject() == nullptr || g_pEngine == nullptr) return false;
    cocos2d::Vec2 point = g_pEngine->GetCursorPosition();
    // getInstance() would create a director, so hasInstance() is asked first. Without a director
    // or a view the cursor position is used unscaled.
    if (cocos2d::Director::hasInstance()) {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (cocos2d::GLView* view = director->getOpenGLView()) {
            const float sx = view->getScaleX() != 0.0f ? view->getScaleX() : 1.0f;
            const float sy = view->getScaleY() != 0.0f ? view->getScaleY() : 1.0f;
            point.x = point.x / sx;
            // The cursor's y grows downwards and cocos2d's upwards. With a window height of 600
            // and a scale of 2, y = 200 becomes 600 - 100 = 500.
            point.y = director->getWinSize().height - point.y / sy;
        }
    }
    const cocos2d::Vec2 local = object->displayObject()->convertToNodeSpace(point);
    // The test is made in the node's own space, so the object's position and scale are already
    // accounted for; all four edges count as inside.
    return local.x >= 0.0f && local.y >= 0.0f && local.x <= object->getWidth() && local.y <= object->getHeight();
}

std::string ZRScript::GetWinSize() {
    cocos2d::Size size;
    // With no director the size keeps its default, and both numbers come out as zero.
    if (cocos2d::Director::hasInstance()) size = cocos2d::Director::getInstance()->getWinSize();
    nlohmann::json object = nlohmann::json::object();
    object["height"] = static_cast<double>(size.height);
    object["width"] = static_cast<double>(size.width);
    return JsonDumpText(object);
}

std::string ZRScript::GetMyUserName() {
    ZRScriptOwnPlayer player;
    return TextOwnPlayer(player) ? player.name : std::string();
}

std::string ZRScript::GetMyGuid() {
    ZRScriptOwnPlayer player;
    // With no player the text is "{}", not an empty string as in GetMyUserName.
    return TextOwnPlayer(player) ? std::to_string(player.guid) : std::string("{}");
}

std::string ZRScript::GetOwnedMoneyString(int32_t index) {
    ZRScriptOwnPlayer player;
    // Indexes run from 1 to 10 and are used unshifted. The range is tested before money is read,
    // and a failure gives the text "0".
    if (index < 1 || index > 10 || !TextOwnPlayer(player)) return "0";
    return FormatThousands(std::to_string(player.money[index]));
}

