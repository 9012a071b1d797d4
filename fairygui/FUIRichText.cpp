/*
 * Lays out marked-up text as rows of labels and object nodes and finds the link under a point. A
 * dirty flag delays the work until the node is measured or drawn; formatText then parses if the
 * text has changed, fills _rows through handleTextRenderer and handleRichRenderer, and lets
 * formatRenderers place the nodes. _leftSpaceWidth carries the free width of the current row
 * between these steps. Elements survive a layout for new dimensions, while nodes and objects are
 * made anew. Nodes must go before objects and objects before elements, since they refer to each
 * other in that direction.
 */
#include "fairygui/FUIRichText.h"

#include <algorithm>
#include <cmath>

#include "engine/CCDrawNode.h"
#include "engine/CCFont.h"
#include "engine/CCLabel.h"
#include "engine/CCLog.h"
#include "fairygui/FUILabel.h"
#include "fairygui/GObject.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/HtmlParser.h"
#include "fairygui/UIConfig.h"

namespace fairygui {

namespace {

// ASCII letters and digits alone count as word characters, so a line may break at punctuation and
// also at a Chinese character, without a space.
bool isWordChar(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isWhiteSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool toUtf32(const std::string& text, std::u32string& out) {
    // The output is emptied on failure, so a caller that ignores the result sees no partial text.
    if (cocos2d::UTF8ToUTF32(text, out)) return true;
    cocos2d::log("Can't convert string to UTF-32: %s", text.c_str());
    out.clear();
    return false;
}

// The cast holds because newLabel and handleRichRenderer store the element as user data.
// Backgrounds have none, so callers must test for null.
HtmlElement* elementOf(const cocos2d::Node* node) { return static_cast<HtmlElement*>(node->getUserData()); }

void fillQuad(cocos2d::DrawNode* node, float left, float right, float top, float bottom,
              const cocos2d::Color4F& color) {
    const cocos2d::Vec2 verts[4] = {cocos2d::Vec2(left, top), cocos2d::Vec2(right, top), cocos2d::Vec2(right, bottom),
                                    cocos2d::Vec2(left, bottom)};
    node->drawPolygon(verts, 4, color, 0, color);
}

}  // namespace

HtmlObject* FUIRichText::defaultObjectFactory(HtmlElement* element) {
    switch (element->type) {
        case HtmlElementKind::IMAGE:
        case HtmlElementKind::INPUT:
        case HtmlElementKind::SELECT:
        case HtmlElementKind::OBJECT:
        case HtmlElementKind::PROGRESS:
            return new HtmlObject();
        default:
            return nullptr;
    }
}

FUIRichText* FUIRichText::create() {
    auto* node = new FUIRichText();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

FUIRichText::FUIRichText() : _objectFactory(&FUIRichText::defaultObjectFactory) {
    _linkStyle.color = linkColor;
    _linkStyle.underline = defaultLinkUnderline;
}

FUIRichText::~FUIRichText() {
    // The objects' display nodes leave first, so that what goes back to the
    // pools is no longer a child of this node.
    removeAllChildrenWithCleanup(true);
    // Has to precede deleteElements, because it reads and writes the element of an object.
    deleteObjects();
    deleteElements();
}

bool FUIRichText::init() {
    if (!Node::init()) return false;
    setTypeName("FUIRichText");
    return true;
}

const cocos2d::Size& FUIRichText::getContentSize() {
    if (_formatTextDirty) formatText();
    return Node::getContentSize();
}

void FUIRichText::visit(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& parentTransform) {
    // A hidden node is not laid out here; the work waits until it is shown or measured.
    if (isVisible() && _formatTextDirty) formatText();
    Node::visit(renderer, parentTransform);
}

void FUIRichText::setText(const std::string& value) {
    _formatTextDirty = true;
    // Asks for a new parse; the dirty flag alone would lay out the old elements again.
    _textChanged = true;
    _text = value;
}

void FUIRichText::applyTextFormat() {
    _formatTextDirty = true;
    _textChanged = true;
}

void FUIRichText::setDimensions(float width, float height) {
    // The base class gives the width of the last layout; this class's own getter could start a
    // layout from within the setter.
    if ((_numLines > 1 && width != _dimensions.width) || width < Node::getContentSize().width)
        _formatTextDirty = true;
    _dimensions = cocos2d::Size(width, height);
}

void FUIRichText::setOverflow(int32_t overflow) {
    if (_overflow != overflow) {
        _overflow = overflow;
        _formatTextDirty = true;
    }
}

void FUIRichText::setBackgroundMargins(int32_t x, int32_t y) {
    if (_gutterX != x || _gutterY != y) {
        _gutterX = x;
        _gutterY = y;
        // With an overflow mode the horizontal margin also narrows the rows, so lines may wrap
        // differently.
        _formatTextDirty = true;
    }
}

std::string FUIRichText::utf8Substr(const std::string& text, size_t start, size_t length) {
    std::u32string u32;
    if (!toUtf32(text, u32)) return std::string();
    // A start equal to the length passes and gives an empty string; a length of npos takes the
    // rest.
    if (start > u32.size()) {
        cocos2d::log("'start' is out of range: %ld, %s", static_cast<long>(start), text.c_str());
        return std::string();
    }
    std::string out;
    if (!cocos2d::UTF32ToUTF8(u32.substr(start, length), out)) {
        cocos2d::log("Can't convert internal UTF-32 string to UTF-8: %s", text.c_str());
        return std::string();
    }
    return out;
}

void FUIRichText::deleteObjects() {
    for (HtmlObject* obj : _objects) {
        // The pointer is cleared just when it still leads to this object, so another object set on
        // the element is not lost.
        if (obj->getElement() != nullptr && obj->getElement()->object == obj) obj->getElement()->object = nullptr;
        delete obj;
    }
    _objects.clear();
}

void FUIRichText::deleteElements() {
    for (HtmlElement* element : _elements) delete element;
    _elements.clear();
}

void FUIRichText::addNewLine() {
    _leftSpaceWidth = _textRectWidth;
    _rows.emplace_back();
    ++_numLines;
}

cocos2d::Node* FUIRichText::newLabel(const TextFormat& format, const std::string& text, HtmlElement* element) {
    FUILabel* label = FUILabel::create();
    if (label == nullptr) return nullptr;  // the pool is at its limit: the piece is skipped
    label->setAnchorPoint(cocos2d::Vec2(0, 0));
    label->setCascadeOpacityEnabled(true);
    *label->getTextFormat() = format;
    // The label works on its own copy of the format, since applyTextFormat may clear the font name
    // in it; the element keeps its name for the next layout.
    label->applyTextFormat();
    label->setString(text);
    label->setUserData(element);
    return label;
}

void FUIRichText::formatText() {
    // Cleared first, so that measuring this node during the layout, for example while an object is
    // created, does not start it again.
    _formatTextDirty = false;
    // Nodes leave before their objects return to the pools.
    removeAllChildrenWithCleanup(true);
    _rows.clear();
    if (_textChanged) {
        _textChanged = false;
        deleteObjects();
        deleteElements();
        _numLines = 0;
        if (!_text.empty()) {
            HtmlParser::defaultParser().parse(_text, _defaultTextFormat, _elements, _linkStyle);
            // Backticks become spaces after the parse, so the parser does not see them as white
            // space.
            for (HtmlElement* element : _elements) std::replace(element->text.begin(), element->text.end(), '`', ' ');
        }
    } else {
        // A layout for new dimensions makes new objects; the old ones go now
        // rather than piling up with every resize.
        deleteObjects();
    }

    // Without an overflow mode the width is the largest float, which stays practically unchanged
    // when label widths are subtracted, so rows break just at '\n'. With a width of 200 and a
    // margin of 2, 196 remain.
    _textRectWidth = _overflow != 0 ? _dimensions.width - 2.0f * static_cast<float>(_gutterX)
                                    : std::numeric_limits<float>::max();
    // Opens the first row, since the handlers append to _rows.back(). Without elements there is no
    // row and the content size becomes zero.
    if (!_elements.empty()) addNewLine();

    for (HtmlElement* element : _elements) {
        if (element->type != HtmlElementKind::TEXT) {
            // Without a width limit the free space is unbounded: keep it in range.
            const double space = std::floor(static_cast<double>(_leftSpaceWidth));
            element->space = static_cast<int32_t>(std::clamp(space, static_cast<double>(INT32_MIN),
                                                             static_cast<double>(INT32_MAX)));
            handleRichRenderer(element);
            continue;
        }
        const std::string& text = element->text;
        size_t start = 0;
        bool first = true;
        // The first piece continues the current row and each '\n' opens another. "a\n\nb" gives
        // "a", an empty piece and "b": three rows, the middle one held by a placeholder.
        while (true) {
            const size_t end = text.find('\n', start);
            const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!first) addNewLine();
            first = false;
            if (piece.empty()) {
                // One space gives the empty row a height; the tag tells formatRenderers not to
                // count its width.
                cocos2d::Node* placeholder = newLabel(TextFormat(), " ", element);
                if (placeholder != nullptr) {
                    placeholder->setTag(PLACEHOLDER_TAG);
                    _rows.back().push_back(placeholder);
                }
            } else {
                handleTextRenderer(element, piece);
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    formatRenderers();
}

void FUIRichText::handleTextRenderer(HtmlElement* element, const std::string& given) {
    std::string piece = given;
    while (true) {
        std::string shown = piece;
        const size_t bar = piece.find('|');
        // "Sword|Sharp" shows "Sword" and stores "Sharp" as the tip. A bar at the very end has no
        // tip behind it and stays in the text.
        if (bar != std::string::npos && bar + 1 < piece.size()) {
            std::string tip = piece.substr(bar + 1);
            shown = piece.substr(0, bar);
            if (tip.back() == '\n') {
                tip.pop_back();
                shown += '\n';
            }
            element->tipText = tip;
        }
        cocos2d::Node* label = newLabel(element->format, shown, element);
        if (label == nullptr) return;
        // Subtracted before the test; when the label does not fit, findSplitPositionForWord adds
        // the width back to learn what was free.
        _leftSpaceWidth -= label->getContentSize().width;
        if (_leftSpaceWidth >= 0) {
            _rows.back().push_back(label);
            return;
        }

        std::u32string u32;
        toUtf32(piece, u32);
        size_t k = static_cast<size_t>(findSplitPositionForWord(label, u32));
        if (k == 0) k = 1;
        // The search may have overwritten the first label's text, so the head gets a label of its
        // own. The first one joins no row and is left to the autorelease pool.
        if (cocos2d::Node* head = newLabel(element->format, utf8Substr(piece, 0, k), element))
            _rows.back().push_back(head);
        // One white space character at the break is dropped. "one two three" cut at 7 gives the
        // head "one two", and the rest starts at 8 with "three".
        const size_t restStart = (k < u32.size() && isWhiteSpace(u32[k])) ? k + 1 : k;
        if (restStart >= u32.size()) return;
        std::string rest = utf8Substr(piece, restStart, std::string::npos);
        if (rest.empty()) return;
        addNewLine();
        piece = std::move(rest);
    }
}

// The last break (a non-word character) before which the text still fits
// the space that was free; label widths grow with the prefix, so the fitting
// candidates are found by halving instead of trying each one from the end.
int FUIRichText::findSplitPositionForWord(cocos2d::Node* node, const std::u32string& text) {
    auto* label = static_cast<cocos2d::Label*>(node);
    const float space = _leftSpaceWidth + node->getContentSize().width;
    const bool starting = space == _textRectWidth;
    const int length = static_cast<int>(text.size());
    bool anyBreak = false;
    for (char32_t c : text) {
        if (!isWordChar(c)) {
            anyBreak = true;
            break;
        }
    }
    // A single unbroken word stays whole at the start of a row, even if it is too wide.
    if (!anyBreak) return starting ? length : 0;

    const int last = length - 1;
    std::vector<int> candidates;
    std::string utf8;
    // A cut at k falls before character k, so the break character itself need not fit. "one two
    // three" has the candidates 3 and 7.
    for (int i = 0; i < last; ++i) {
        if (!isWordChar(text[static_cast<size_t>(i)])) candidates.push_back(i);
    }
    // The sole break is the last character. For "Hello " at the start of a row the cut is 5, and
    // the caller then drops the space.
    if (candidates.empty()) return starting ? last : 0;

    auto fits = [&](int k) {
        cocos2d::UTF32ToUTF8(text.substr(0, static_cast<size_t>(k)), utf8);
        label->setString(utf8);
        return label->getContentSize().width <= space;
    };
    // Largest candidate that fits.
    int lo = 0;
    int hi = static_cast<int>(candidates.size()) - 1;
    int found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // With candidates 3, 7 and 11 and room for 8 characters, 7 fits and lo moves to 2; 11 does
        // not, hi falls to 1, and the cut at 7 remains.
        if (fits(candidates[static_cast<size_t>(mid)])) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found >= 0) return candidates[static_cast<size_t>(found)];
    // Nothing fits. At the start of a row the first break is taken all the same, since another row
    // would offer no more room.
    return starting ? candidates.front() : 0;
}

void FUIRichText::handleRichRenderer(HtmlElement* element) {
    if (!_objectFactory) return;
    HtmlObject* obj = _objectFactory(element);
    if (obj == nullptr) return;
    element->object = obj;
    // Listed before create runs, so deleteObjects also frees an object that turns out hidden or
    // without a UI.
    _objects.push_back(obj);
    obj->create(this, element);
    if (obj->isHidden() || obj->getUI() == nullptr) return;

    cocos2d::Node* node = obj->getUI()->displayObject();
    if (node == nullptr) return;
    node->setUserData(element);
    const float needed = obj->getUI()->getWidth() + 4;
    _leftSpaceWidth -= needed;
    // addNewLine has restored the full width, so the need is subtracted anew. With rows of 196, 30
    // free and an object 40 wide, 44 is needed: it opens a row and leaves 152.
    if (_leftSpaceWidth < 0) {
        addNewLine();
        _leftSpaceWidth -= needed;
    }
    _rows.back().push_back(node);
}

float FUIRichText::stripTrailingWhitespace(std::vector<cocos2d::Node*>& row) {
    if (row.empty()) return 0;
    auto* label = dynamic_cast<cocos2d::Label*>(row.back());
    if (label == nullptr) return 0;
    const std::string& text = label->getString();
    // Going by bytes is enough: in UTF-8 the bytes of longer characters are 0x80 and up, and the
    // cast to unsigned char keeps them from matching white space.
    size_t end = text.size();
    while (end > 0 && isWhiteSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (end == text.size()) return 0;
    const float before = label->getContentSize().width;
    label->setString(text.substr(0, end));
    // Zero or negative when the text shrinks: from 50 to 46 gives -4.
    return label->getContentSize().width - before;
}

void FUIRichText::doHorizontalAlignment(std::vector<cocos2d::Node*>& row, float rowWidth) {
    const int32_t align = _defaultTextFormat.align;
    if (align == 0) return;
    const float delta = stripTrailingWhitespace(row);
    // rowWidth includes both margins. With a width of 200, a row of 120 and a delta of -4, 84 is
    // left: centring shifts by 42, right alignment by 84.
    const float leftover = _dimensions.width - (rowWidth + delta);
    const float shift = align == 1 ? leftover * 0.5f : (align == 2 ? leftover : 0.0f);
    for (cocos2d::Node* node : row) node->setPositionX(node->getPositionX() + shift);
}

void FUIRichText::formatRenderers() {
    const float gutterX = static_cast<float>(_gutterX);
    const float gutterY = static_cast<float>(_gutterY);
    const float lineSpacing = static_cast<float>(_defaultTextFormat.lineSpacing);
    // Counts down from the top edge, while node positions count up from the bottom; hence the
    // subtractions from _dimensions.height.
    float y = gutterY;
    float textWidth = 0;
    std::vector<cocos2d::Node*> placed;

    for (size_t r = 0; r < _rows.size(); ++r) {
        std::vector<cocos2d::Node*>& row = _rows[r];
        float rowHeight = 0;
        float runHeight = 0;  // tallest node that is not an object
        for (cocos2d::Node* node : row) {
            const float h = node->getContentSize().height;
            rowHeight = std::max(rowHeight, h);
            const HtmlElement* element = elementOf(node);
            if (element == nullptr || element->object == nullptr) runHeight = std::max(runHeight, h);
        }

        float x = gutterX;
        for (cocos2d::Node* node : row) {
            const cocos2d::Size size = node->getContentSize();
            const cocos2d::Vec2 anchor = node->getAnchorPoint();
            // Centres a lower node in its row: 20 high in a row of 30 gives 5. Adding size times
            // anchor below makes the place independent of the anchor point.
            const float o = std::floor((rowHeight - size.height) * 0.5f);
            node->setPosition(x + size.width * anchor.x,
                              _dimensions.height - y - rowHeight + o + size.height * anchor.y);
            HtmlElement* element = elementOf(node);
            if (element != nullptr && (element->object != nullptr || element->format.bgColorSet))
                element->bounds = cocos2d::Rect(x, _dimensions.height - y + o, size.width, runHeight);
            if (node->getTag() != PLACEHOLDER_TAG) x += size.width;
            // From here the node tree holds the label; until now the autorelease pool kept it
            // alive, so that pool must not be drained during a layout.
            addChild(node, 1);
            placed.push_back(node);
        }

        // x has not moved when the row is empty or holds just a placeholder; such a row counts as
        // width 0.
        const float rowWidth = x == gutterX ? 0.0f : x + gutterX;
        textWidth = std::max(textWidth, rowWidth);
        if (_overflow != 0) doHorizontalAlignment(row, rowWidth);

        if (_drawBackground) {
            float top = _dimensions.height - y;
            if (r == 0) top += gutterY - 1;
            float bottom = _dimensions.height - y - rowHeight - lineSpacing + 3;
            if (r + 1 == _rows.size()) bottom -= gutterY - 1;
            cocos2d::DrawNode* background = cocos2d::DrawNode::create(2);
            fillQuad(background, 0, rowWidth, top, bottom, _backgroundColor);
            addChild(background, 0, BACKGROUND_TAG);
        }
        for (cocos2d::Node* node : row) {
            const HtmlElement* element = elementOf(node);
            if (element == nullptr || !element->format.bgColorSet) continue;
            const cocos2d::Rect& b = element->bounds;
            cocos2d::DrawNode* background = cocos2d::DrawNode::create(2);
            fillQuad(background, b.origin.x, b.origin.x + b.size.width, b.origin.y,
                     b.origin.y - rowHeight - lineSpacing + 3, cocos2d::Color4F(element->format.bgColor, 1.0f));
            addChild(background, 0, BACKGROUND_TAG);
        }
        // With a spacing of 3, a margin of 2 and two rows of 20, y goes from 2 to 22 to 42, and
        // the text height becomes 44.
        y += lineSpacing + rowHeight - 3;
    }

    if (textWidth != 0 && _defaultTextFormat.align != 0 && _overflow != 0)
        textWidth = std::max(textWidth, _dimensions.width);
    const float textHeight = y == gutterY ? 0.0f : gutterY + y;
    setContentSize(cocos2d::Size(textWidth, textHeight));

    // Kept because the nodes were placed against this height, which the modes below may replace.
    const float oldHeight = _dimensions.height;
    if (_overflow == 0)
        _dimensions = cocos2d::Size(textWidth, textHeight);
    else if (_overflow == 3)
        _dimensions.height = textHeight;
    // For an old height of 100 and a text of 40 in mode 1, top alignment shifts by -60, middle by
    // -60 - 30 = -90 and bottom by -60 - 60 = -120. In modes 0 and 3 the height now equals the
    // text height, so alignment adds nothing.
    float shift = textHeight - oldHeight;
    if (_defaultTextFormat.verticalAlign == 1)
        shift -= std::floor((_dimensions.height - textHeight) * 0.5f);
    else if (_defaultTextFormat.verticalAlign == 2)
        shift -= _dimensions.height - textHeight;
    if (shift != 0) {
        for (cocos2d::Node* node : placed) node->setPositionY(node->getPositionY() + shift);
        // Backgrounds are not in placed, so they are found by tag; they were drawn against the old
        // height too.
        for (cocos2d::Node* child : getChildren()) {
            if (child->getTag() == BACKGROUND_TAG) child->setPositionY(child->getPositionY() + shift);
        }
    }
    _rows.clear();
}

const char* FUIRichText::findLinkAt(const cocos2d::Vec2& worldPoint) {
    // Tests the nodes of the last layout and does not start a new one.
    const std::vector<cocos2d::Node*>& children = getChildren();
    if (linkHitTestExact) {
        // Goes from the last child back, so that where nodes overlap the later one wins.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const HtmlElement* element = elementOf(*it);
            if (element == nullptr || element->link == nullptr) continue;
            const cocos2d::Size& size = (*it)->getContentSize();
            const cocos2d::Vec2 p = (*it)->convertToNodeSpace(worldPoint);
            if (cocos2d::Rect(0, 0, size.width, size.height).containsPoint(p)) return element->link->text.c_str();
        }
        return nullptr;
    }
    const HtmlElement* nearest = nullptr;
    long long best = 0;
    for (cocos2d::Node* child : children) {
        const HtmlElement* element = elementOf(child);
        if (element == nullptr || element->link == nullptr) continue;
        const float w = child->getContentSize().width;
        const float h = child->getContentSize().height;
        const cocos2d::Vec2 p = child->convertToNodeSpace(worldPoint);
        // Widens the node by its width on both sides and by twice its height above and below: 40
        // by 20 accepts x from -40 to 80 and y from -40 to 60.
        if (!cocos2d::Rect(-w, -2 * h, 3 * w, 5 * h).containsPoint(p)) continue;
        const double dx = w * 0.5 - p.x;
        const double dy = h * 0.5 - p.y;
        // The squared distance to the centre orders nodes as the distance would, without a root.
        // Fractions are cut off, and on a tie the later child wins.
        const long long d = static_cast<long long>(dx * dx + dy * dy);
        if (nearest == nullptr || d <= best) {
            nearest = element;
            best = d;
        }
    }
    return nearest != nullptr ? nearest->link->text.c_str() : nullptr;
}

}  // namespace fairygui
