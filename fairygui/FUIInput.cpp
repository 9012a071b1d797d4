/*
 * Edits text held as UTF-16 units in _text and shows it through a label, with caret and selection
 * as indices between those units. Touches and the wheel arrive through listeners on the node, keys
 * and characters through one window filter that serves the focused inputs of a shared registry. An
 * edit changes _text and the indices first and then runs editTail(), which brings scroll, label,
 * layout, caret and selection up to date in that order. Focus also flips two things the inputs
 * share, the dispatcher's switches and the window's text input, so losing it must put both back.
 */
#include "fairygui/FUIInput.h"

#include <algorithm>
#include <cmath>

#include "engine/CCActionInterval.h"
#include "engine/CCClipboard.h"
#include "engine/CCClippingNode.h"
#include "engine/CCDirector.h"
#include "engine/CCDrawNode.h"
#include "engine/CCEventDispatcher.h"
#include "engine/CCGLView.h"
#include "engine/CCLabel.h"
#include "engine/CCSprite.h"
#include "engine/CCStringUtils.h"
#include "engine/CCTouch.h"
#include "engine/ui/UIEditBoxDelegate.h"
#include "engine/ui/UISlider.h"
#include "engine/VirtualKeys.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/UIConfig.h"

namespace fairygui {

using cocos2d::Color4B;
using cocos2d::Color4F;
using cocos2d::Vec2;
using EndAction = cocos2d::ui::EditBoxDelegate::EditBoxEndAction;

const char* const FUIInput::kWindowFilterName = "FUIInput";

namespace {

constexpr char16_t kLineFeed = 10;
constexpr char16_t kCarriageReturn = 13;

// Character classes are ASCII, whatever the process locale.
bool IsAsciiDigit(uint32_t c) { return c >= '0' && c <= '9'; }
// From space to tilde: control codes and 127 are left out.
bool IsAsciiPrintable(uint32_t c) { return c >= 0x20 && c <= 0x7E; }

// Holds plain pointers, not references: the constructor adds an input and the destructor takes it
// out. As a local static it is built at first use.
std::vector<FUIInput*>& registry() {
    static std::vector<FUIInput*> inputs;
    return inputs;
}

// Compares addresses without following them, so it can be asked about a pointer whose input is
// already gone.
bool InRegistry(const FUIInput* node) {
    const auto& r = registry();
    return std::find(r.begin(), r.end(), node) != r.end();
}

// The window's input method was detached by an input and is kept, to be
// attached again when an input takes focus.
bool s_inputMethodKept = false;

Vec2 RoundVec(const Vec2& p) { return Vec2(std::round(p.x), std::round(p.y)); }

// trunc toward zero as an index.
int32_t Trunc(float v) { return static_cast<int32_t>(std::trunc(v)); }

const Color4F kSelectionColor(0.0f, 0.47f, 0.84f, 1.0f);

}  // namespace

// ---------------------------------------------------------------- life

FUIInput* FUIInput::create() {
    auto* node = new FUIInput();
    // The second step makes the child nodes. If either fails, the destructor takes the input back
    // out of the registry.
    if (!node->init() || !node->_init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

FUIInput::FUIInput() { registry().push_back(this); }

FUIInput::~FUIInput() {
    // An input destroyed while focused would leave the keyboard switched off for the rest of the
    // program.
    if (_focused) {
        setDispatcherSwitch(true, true, true, true);
        if (!s_inputMethodKept) detachInputMethod();
    }
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool FUIInput::_init() {
    // The client's font stands in for the system font the node was made for.
    std::string fontFile;
    if (const UIConfig::FontNameItem* item = UIConfig::resolveFontAlias(""); item != nullptr && item->ttf)
        fontFile = item->name;
    // Fonts are tried in turn: the configured alias if it is a TTF, then a system font file, then
    // a plain label. The input fails to build if even that one cannot be made.
    if (fontFile.empty()) fontFile = cocos2d::Label::findSystemFontFile("");
    _label = cocos2d::Label::createWithTTF("", fontFile, kFontSize, cocos2d::Size::ZERO, cocos2d::TextHAlignment::LEFT,
                                          cocos2d::TextVAlignment::TOP);
    if (_label == nullptr) _label = cocos2d::Label::create();
    if (_label == nullptr) return false;
    _label->setAnchorPoint(Vec2(0.0f, 0.0f));

    _stencilNode = cocos2d::DrawNode::create(2.0f);
    // Selection, label and caret all sit inside the clip node, at z 1, 2 and 3, so the selection
    // lies behind the glyphs and the caret in front.
    _clipNode = cocos2d::ClippingNode::create(_stencilNode);
    _clipNode->setAnchorPoint(Vec2(0.0f, 0.0f));
    _clipNode->setPosition(Vec2(0.0f, 0.0f));
    addChild(_clipNode, 1);
    _clipNode->addChild(_label, 2);

    auto* touch = cocos2d::EventListenerTouchOneByOne::create();
    // Touches are passed on, so other inputs can see one that lands outside them and drop their
    // focus.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event*) { return onTouchBegan(t); };
    touch->onTouchMoved = [this](cocos2d::Touch* t, cocos2d::Event*) { onTouchMoved(t); };
    // Nothing is left to do at the end: the last move already set caret and selection.
    touch->onTouchEnded = [](cocos2d::Touch*, cocos2d::Event*) {};
    auto* mouse = cocos2d::EventListenerMouse::create();
    mouse->onMouseScroll = [this](cocos2d::EventMouse* e) { onMouseScroll(e); };
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touch, this);
    dispatcher->addEventListenerWithSceneGraphPriority(mouse, this);

    _caretNode = cocos2d::DrawNode::create(2.0f);
    _caretNode->drawLine(Vec2(0.0f, -1.0f), Vec2(0.0f, kLineBox), Color4F::WHITE);
    _clipNode->addChild(_caretNode, 3);
    updateCaret();

    _selectionNode = cocos2d::DrawNode::create(10.0f);
    _clipNode->addChild(_selectionNode, 1);

    _inputMode = kInputModeAny;
    return true;
}

const std::vector<FUIInput*>& FUIInput::getRegistry() { return registry(); }

// ---------------------------------------------------------------- window procedure

void FUIInput::installWindowProc() {
    if (!cocos2d::Director::hasInstance()) return;
    cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    // One filter serves all inputs of the window. Both ways of taking focus call this, and the
    // name check keeps a second filter from being added.
    if (view == nullptr || view->hasEventFilter(kWindowFilterName)) return;
    view->addEventFilter(kWindowFilterName, &FUIInput::FUIInputWindowProc);
}

// Returns true when an input consumed the event. Left, Right, Up, Down and Tab are acted on but
// reported as not consumed.
bool FUIInput::FUIInputWindowProc(const cocos2d::InputEvent& event) {
    using Type = cocos2d::InputEvent::Type;
    // The focused inputs in registry order, each kept alive while it handles
    // the event (a delegate may drop its owner).
    std::vector<FUIInput*> focused;
    for (FUIInput* node : registry())
        if (node->_focused) focused.push_back(node);
    for (FUIInput* node : focused) node->retain();
    // Gives the references back on whichever return path leaves the function.
    struct Release {
        std::vector<FUIInput*>& nodes;
        ~Release() {
            for (FUIInput* node : nodes) node->release();
        }
    } releaseAll{focused};
    // Asked again before each input's turn, because the handler of an earlier one may have moved
    // the focus.
    auto stillFocused = [](FUIInput* node) { return InRegistry(node) && node->_focused; };

    // Each character goes to the focused inputs in turn until one takes it.
    auto charMessage = [&](uint16_t code) {
        for (FUIInput* node : focused) {
            if (!stillFocused(node)) continue;
            // A waiting _swallowChar, where 0 means none, drops one matching character. It counts
            // as consumed so that no other input gets it, and the input is locked from then on.
            if (node->_swallowChar != 0 && code == static_cast<uint16_t>(static_cast<int>(node->_swallowChar))) {
                node->_focusLock = true;
                node->_swallowChar = 0;
                return true;
            }
            if (node->handleChar(code)) return true;
        }
        return false;
    };

    switch (event.type) {
        case Type::KeyDown:
            if (event.virtualKey == VK_LEFT || event.virtualKey == VK_RIGHT) {
                const bool left = event.virtualKey == VK_LEFT;
                for (FUIInput* node : focused) {
                    if (!stillFocused(node)) continue;
                    if (!node->hasSelection()) {
                        if (left) {
                            if (node->_caretIndex > 0) --node->_caretIndex;
                        } else {
                            ++node->_caretIndex;  // the caret update keeps it inside the text
                        }
                        node->updateCaret();
                    } else {
                        // With a selection the arrow goes to its edge instead of moving one step:
                        // for start 5 and end 2, Left puts the caret at 2 and Right at 5.
                        node->_caretIndex = left ? std::min(node->_selStart, node->_selEnd)
                                                 : std::max(node->_selStart, node->_selEnd);
                        node->updateCaret();
                        // Equal indices mean no selection, whatever their value.
                        node->_selStart = node->_selEnd = 0;
                        node->drawSelection();
                    }
                }
            }
            return false;
        case Type::KeyUp:
            // A printable character would have come right after its key's
            // press; still waited for at a release, it is not coming (the
            // key went down while the text input was off). The input acts as
            // if it had been dropped, so the player's next one is kept.
            for (FUIInput* node : registry())
                if (node->_swallowChar >= 32) {
                    if (node->_focused) node->_focusLock = true;
                    node->_swallowChar = 0;
                }
            if (event.virtualKey == VK_UP || event.virtualKey == VK_DOWN) {
                for (FUIInput* node : focused)
                    if (stillFocused(node) && node->_delegate != nullptr)
                        node->_delegate->editBoxHistory(event.virtualKey == VK_UP);
                return false;
            }
            if (event.virtualKey == VK_DELETE) {
                // Acts on the release, so a held key deletes once.
                for (FUIInput* node : focused) {
                    if (!stillFocused(node)) continue;
                    if (!node->hasSelection()) {
                        // At the end of the text there is nothing to delete, but the key still
                        // counts as consumed and the display is refreshed.
                        if (node->_caretIndex < static_cast<int32_t>(node->_text.size()))
                            node->_text.erase(static_cast<size_t>(node->_caretIndex), 1);
                    } else {
                        node->deleteSelection();
                    }
                    node->editTail();
                    return true;
                }
                return false;
            }
            if (event.virtualKey == VK_TAB) {
                // activate() refuses a locked input; releasing Tab unlocks every one, so that code
                // can move the focus on.
                for (FUIInput* node : registry()) node->_focusLock = false;
            }
            return false;
        case Type::Char:
            return charMessage(static_cast<uint16_t>(event.x & 0xFFFF));
        case Type::TextInput: {
            // The text is handled unit by unit, so a character outside the basic plane arrives as
            // two units and takes two places of the length limit. Text that is not valid UTF-8 is
            // dropped whole.
            std::u16string units;
            if (!cocos2d::StringUtils::UTF8ToUTF16(event.text, units)) return false;
            bool consumed = false;
            for (char16_t unit : units)
                if (charMessage(static_cast<uint16_t>(unit))) consumed = true;
            return consumed;
        }
        default:
            return false;
    }
}

// ---------------------------------------------------------------- focus

void FUIInput::reattachInputMethod() {
    if (!s_inputMethodKept) return;
    // Cleared first, so that the next loss of focus detaches the input method again.
    s_inputMethodKept = false;
    if (!cocos2d::Director::hasInstance()) return;
    if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) view->setTextInputEnabled(true);
}

// Callers outside check s_inputMethodKept first, so an already detached input method is not
// detached twice.
void FUIInput::detachInputMethod() {
    s_inputMethodKept = true;
    if (!cocos2d::Director::hasInstance()) return;
    if (cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView()) view->setTextInputEnabled(false);
}

// The dispatcher is shared, so the last call counts for all inputs. Four times true is the state
// without focus; a focused input passes false for the keyboard and _switchWhileFocused for text
// input.
void FUIInput::setDispatcherSwitch(bool keyboard, bool mouse, bool touch, bool textInput) {
    if (!cocos2d::Director::hasInstance()) return;
    if (cocos2d::EventDispatcher* d = cocos2d::Director::getInstance()->getEventDispatcher())
        d->setSwitch(keyboard, mouse, touch, textInput);
}

void FUIInput::setBackgroundShown(bool shown) {
    // A background that is always visible keeps its state whatever the focus does.
    if (_bgNode != nullptr && !_bgAlwaysVisible) _bgNode->setVisible(shown);
}

// Takes focus from code and puts the caret at the end; onTouchBegan is the way in by touch. A
// locked input ignores the call, so after a touch the caret stays where the player put it.
void FUIInput::activate() {
    if (_focusLock) return;
    installWindowProc();
    // The delegate calls below may drop the last other reference, so the input holds itself until
    // the end.
    retain();
    _caretIndex = static_cast<int32_t>(_text.size());
    if (!_focused) _selectionNode->clear();
    _focused = true;
    updateCaret();
    // The same call is made on gaining and on losing focus, after _focused has its new value.
    if (_delegate != nullptr) _delegate->editBoxEditingDidEnd(nullptr);
    setBackgroundShown(true);
    // Must come before the placing, which does nothing while the window's text input is off.
    reattachInputMethod();
    placeCompositionWindow();
    setDispatcherSwitch(false, true, true, _switchWhileFocused);
    takeFocusFromOthers();
    release();
}

void FUIInput::takeFocusFromOthers() {
    // Works on a retained copy, because a delegate called by dropFocus() may create or destroy
    // inputs and so change the registry during the loop.
    std::vector<FUIInput*> others;
    for (FUIInput* node : registry())
        if (node != this) others.push_back(node);
    for (FUIInput* node : others) node->retain();
    for (FUIInput* node : others)
        if (InRegistry(node)) node->dropFocus();
    for (FUIInput* node : others) node->release();
}

// Ends this input's own focus and leaves the shared switches and the input method alone, since
// another input may be taking over. The RETURN action is sent only if focus was really held, and
// before the flag falls.
void FUIInput::dropFocus() {
    if (!_focused) _selectionNode->clear();
    if (_focused && _delegate != nullptr) _delegate->editBoxEditingDidEndWithAction(nullptr, EndAction::RETURN);
    _focused = false;
    updateCaret();
    if (_delegate != nullptr) _delegate->editBoxEditingDidEnd(nullptr);
    setBackgroundShown(false);
}

// Changes this input alone; other inputs and the shared switches are left to the caller. With
// report set, losing focus also sends the RETURN action: Enter asks for that, Esc does not.
void FUIInput::setFocused(bool focus, bool report) {
    if (!_focused) _selectionNode->clear();
    if (report && _focused && !focus && _delegate != nullptr)
        _delegate->editBoxEditingDidEndWithAction(nullptr, EndAction::RETURN);
    _focused = focus;
    updateCaret();
    if (_delegate != nullptr) _delegate->editBoxEditingDidEnd(nullptr);
    setBackgroundShown(focus);
}

// The shared half of losing focus, used beside setFocused() when no other input takes over.
void FUIInput::leaveInputMode() {
    if (!s_inputMethodKept) detachInputMethod();
    setDispatcherSwitch(true, true, true, true);
}

// ---------------------------------------------------------------- touches and wheel

bool FUIInput::ownerVisible() const {
    // A delegate that is no GObject, or none at all, leaves the loop with nothing to walk, and the
    // input counts as visible. Otherwise one hidden ancestor is enough to refuse the touch.
    auto* owner = dynamic_cast<GObject*>(_delegate);
    for (const GObject* obj = owner; obj != nullptr; obj = obj->getParent())
        if (!obj->isVisible()) return false;
    return true;
}

// A touch inside takes focus and returns true, so that its moves follow and extend the selection.
// One outside returns false and drops the focus if _unfocusOnOutsideTouch is set.
bool FUIInput::onTouchBegan(cocos2d::Touch* touch) {
    if (!ownerVisible()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (local.x < 0.0f || local.y < 0.0f || local.x > _contentSize.width || local.y > _contentSize.height) {
        if (!_unfocusOnOutsideTouch) return false;
        retain();
        dropFocus();
        bool anyFocused = false;
        // The shared switches are put back only when no input is left focused; otherwise that
        // input would lose its keyboard mode.
        for (FUIInput* node : registry()) anyFocused = anyFocused || node->_focused;
        if (!anyFocused) {
            setDispatcherSwitch(true, true, true, true);
            if (!s_inputMethodKept) detachInputMethod();
        }
        release();
        return false;
    }
    installWindowProc();
    retain();
    // charIndexAt() works in the label's own space, which already includes alignment and scroll.
    const Vec2 inLabel = _label->convertToNodeSpace(touch->getLocation());
    _caretIndex = charIndexAt(inLabel);
    // Start and end begin equal, an empty selection; moves change _selEnd alone, so a drag to the
    // left leaves it below _selStart.
    _selStart = _selEnd = charIndexAt(inLabel);
    drawSelection();
    _focused = true;
    updateCaret();
    if (_delegate != nullptr) _delegate->editBoxEditingDidEnd(nullptr);
    setBackgroundShown(true);
    setDispatcherSwitch(false, true, true, _switchWhileFocused);
    takeFocusFromOthers();
    // From here activate() is ignored until Enter in a single-line input or the release of Tab
    // unlocks it.
    _focusLock = true;
    reattachInputMethod();
    placeCompositionWindow();
    release();
    return true;
}

void FUIInput::onTouchMoved(cocos2d::Touch* touch) {
    if (!_focused) return;
    const Vec2 inLabel = _label->convertToNodeSpace(touch->getLocation());
    _caretIndex = charIndexAt(inLabel);
    updateCaret();
    _selEnd = charIndexAt(inLabel);
    drawSelection();
}

void FUIInput::onMouseScroll(cocos2d::EventMouse* event) {
    // A larger _scrollY moves the text up. updateSlider() then clamps it, so it has to run before
    // the layout that uses the value.
    _scrollY += event->getScrollY() * 12.0f;
    updateSlider(true);
    layoutText();
    updateCaret();
    drawSelection();
}

// ---------------------------------------------------------------- text

std::string FUIInput::getText() const {
    std::string out;
    if (!cocos2d::StringUtils::UTF16ToUTF8(_text, out)) return std::string();
    return out;
}

// Text that is not valid UTF-8 leaves the old text in place. The character filter applies here,
// but the length limit is not checked.
void FUIInput::setText(const std::string& text) {
    std::u16string units;
    if (!cocos2d::StringUtils::UTF8ToUTF16(text, units)) return;
    _text = filterText(units);
    // Also reports the change to the delegate, so a delegate that calls setText() from that report
    // comes straight back here. The caret is placed afterwards, as its position is read from the
    // new glyphs.
    refreshText();
    _caretIndex = static_cast<int32_t>(_text.size());
    updateCaret();
    updateSlider(true);
    layoutText();
}

void FUIInput::setPrompt(const std::string& prompt) {
    _promptText = prompt;
    refreshText();
    layoutText();
}

void FUIInput::setPromptColor(const Color4B& color) {
    _promptColor = color;
    // The label shows either the prompt or the text. If the text is showing, the colour is just
    // kept for refreshText().
    if (!_promptText.empty() && _text.empty()) _label->setTextColor(color);
}

void FUIInput::setTextColor(const Color4B& color) {
    _textColor = color;
    const bool promptShowing = !_promptText.empty() && _text.empty();
    if (!promptShowing) _label->setTextColor(color);
    // A drawn line keeps the colour it was drawn with, so the caret is drawn anew.
    drawCaretLine();
}

void FUIInput::setCaretColor(const Color4B& color) {
    _caretColor = color;
    _caretColorSet = true;
    drawCaretLine();
}

void FUIInput::drawCaretLine() {
    _caretNode->clear();
    _caretNode->drawLine(Vec2(0.0f, -1.0f), Vec2(0.0f, kLineBox), Color4F(getCaretColor()));
}

// A limit of 0 means none. With a limit of 10 and 9 units present, n = 1 fits and n = 2 does not.
// The sum is made in 64 bits so it cannot overflow.
bool FUIInput::canAdd(int32_t n) const {
    return _maxLength == 0 || static_cast<int64_t>(_maxLength) >= static_cast<int64_t>(n) + static_cast<int64_t>(_text.size());
}

std::u16string FUIInput::filterText(const std::u16string& text) const {
    std::u16string out;
    out.reserve(text.size());
    const bool single = isSingleLine();
    for (char16_t c : text) {
        // Tested before the digit rule, so a multi-line input for digits keeps its line breaks.
        // Carriage returns always go: CR LF becomes one line feed, or nothing in a single-line
        // input.
        if (c == kLineFeed) {
            if (!single) out.push_back(c);
            continue;
        }
        if (c == kCarriageReturn) continue;
        if (c < 128 && !IsAsciiPrintable(c)) continue;
        if (_digitsOnly && !IsAsciiDigit(c)) continue;
        out.push_back(c);
    }
    return out;
}

void FUIInput::insertUnits(const std::u16string& units) {
    deleteSelection();
    // An insert position beyond the end would throw, and the caret may be stale after a text
    // change.
    clampIndices();
    _text.insert(static_cast<size_t>(_caretIndex), units);
    _caretIndex += static_cast<int32_t>(units.size());
}

void FUIInput::deleteSelection() {
    if (!hasSelection()) return;
    clampIndices();
    // A backward drag leaves the end below the start. In abcdef with start 5 and end 2, three
    // units go from index 2, which leaves abf with the caret at 2.
    const int32_t lo = std::min(_selStart, _selEnd);
    const int32_t hi = std::max(_selStart, _selEnd);
    _text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    _caretIndex = lo;
    _selStart = _selEnd = _caretIndex;
}

void FUIInput::copySelection() {
    if (!hasSelection()) return;
    const int32_t lo = std::min(_selStart, _selEnd);
    const int32_t hi = std::max(_selStart, _selEnd);
    // Stale indices copy nothing; they are not clamped here because the method changes no state.
    if (lo < 0 || hi > static_cast<int32_t>(_text.size())) return;
    CopyTextToClipboard(_text.substr(static_cast<size_t>(lo), static_cast<size_t>(hi - lo)));
}

void FUIInput::CopyTextToClipboard(const std::u16string& text) { cocos2d::Clipboard::setText(text); }

std::u16string FUIInput::PasteTextFromClipboard() {
    std::u16string text = cocos2d::Clipboard::getText();
    // Up to the terminating zero, as a clipboard text ends.
    const size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos) text.resize(zero);
    return text;
}

// The order matters. Scrolling needs just the caret's y, which follows from the line feeds in
// _text and not from the label, so it can come first. The slider needs the new label height and
// clamps _scrollY before the layout uses it. Caret and selection read the finished glyphs and
// offsets. It returns true so that a handler can end with it.
bool FUIInput::editTail() {
    scrollCaretIntoView();
    refreshText();
    updateSlider(true);
    layoutText();
    updateCaret();
    drawSelection();
    return true;
}

// Takes one UTF-16 unit, with Ctrl combinations arriving as control codes. True means consumed;
// false offers the unit to the next focused input.
bool FUIInput::handleChar(uint16_t code) {
    const int32_t length = static_cast<int32_t>(_text.size());
    switch (code) {
        case 1:  // Ctrl+A
            _selStart = 0;
            _selEnd = length;
            return editTail();
        case 2:  // Ctrl+B: delete forward
            if (hasSelection()) {
                deleteSelection();
            } else if (_caretIndex < length) {
                _text.erase(static_cast<size_t>(_caretIndex), 1);
            }
            return editTail();
        case 3:  // Ctrl+C
            copySelection();
            return editTail();
        case 8:  // Backspace
            // Consumed without editTail(), so the delegate hears of no change.
            if (_text.empty()) return true;
            if (hasSelection()) {
                deleteSelection();
            } else if (_caretIndex > 0) {
                clampIndices();
                _text.erase(static_cast<size_t>(_caretIndex - 1), 1);
                --_caretIndex;
            }
            return editTail();
        case 9:  // Tab: reported, focus stays
            _selStart = _selEnd = 0;
            drawSelection();
            if (_delegate != nullptr) _delegate->editBoxEditingDidEndWithAction(nullptr, EndAction::TAB_TO_NEXT);
            return true;
        case 10:  // Ctrl+Enter: a line feed in a multi-line input
            if (isSingleLine()) return true;
            if (_maxLength != 0 && length + 1 > _maxLength) return true;
            insertUnits(std::u16string(1, kLineFeed));
            return editTail();
        case 13:  // Enter
            if (isSingleLine()) {
                retain();
                _selStart = _selEnd = 0;
                drawSelection();
                // Unlocked, so that activate() can give the focus back later.
                _focusLock = false;
                setFocused(false, true);
                leaveInputMode();
                if (_delegate != nullptr) _delegate->editBoxEditingDidEndWithAction(nullptr, EndAction::RETURN);
                release();
                return true;
            }
            if (canAdd(1)) {
                insertUnits(std::u16string(1, kLineFeed));
                editTail();
            }
            return true;
        case 22: {  // Ctrl+V: the whole paste or nothing
            // Removed before the check, so its length counts as free room: with a limit of 10 and
            // 8 units, 3 of them selected, a paste of 5 fits.
            deleteSelection();
            const std::u16string pasted = filterText(PasteTextFromClipboard());
            if (_maxLength == 0 ||
                static_cast<int64_t>(_maxLength) >= static_cast<int64_t>(_text.size()) + static_cast<int64_t>(pasted.size())) {
                clampIndices();
                _text.insert(static_cast<size_t>(_caretIndex), pasted);
                _caretIndex += static_cast<int32_t>(pasted.size());
            }
            return editTail();
        }
        case 24:  // Ctrl+X
            // Copied first, because deleting collapses the indices that say what to copy.
            copySelection();
            deleteSelection();
            return editTail();
        case 27:  // Esc: clears and leaves
            retain();
            _selStart = _selEnd = 0;
            _text.clear();
            setFocused(false, false);
            leaveInputMode();
            // _text is already empty here, so the label changes to the prompt or to nothing, and
            // the caret is clamped to 0.
            refreshText();
            updateSlider(true);
            layoutText();
            updateCaret();
            drawSelection();
            release();
            return true;
        default:
            break;
    }
    // A refused unit returns false and not true, so another focused input may still take it.
    // Non-ASCII units pass unless only digits are allowed.
    if (!canAdd(1)) return false;
    if (_digitsOnly && (code > 255 || !IsAsciiDigit(code))) return false;
    if (code < 128 && !IsAsciiPrintable(code)) return false;
    insertUnits(std::u16string(1, static_cast<char16_t>(code)));
    return editTail();
}

// ---------------------------------------------------------------- display

void FUIInput::refreshText() {
    if (!_text.empty()) {
        _label->setTextColor(_textColor);
        if (_password) {
            // One star per UTF-16 unit keeps the label's letter indices equal to the indices in
            // _text, which caret and hit testing rely on.
            _label->setString(std::string(_text.size(), '*'));
        } else {
            std::string utf8;
            // If the conversion fails only the label shows this word; _text is unchanged.
            _label->setString(cocos2d::StringUtils::UTF16ToUTF8(_text, utf8) ? utf8 : std::string("error"));
        }
    } else if (!_promptText.empty()) {
        _label->setString(_promptText);
        _label->setTextColor(_promptColor);
    } else {
        _label->setString("");
    }
    // Sent on every refresh, also when the text stayed the same, as after Ctrl+A or a new prompt.
    // The arguments carry neither sender nor text.
    if (_delegate != nullptr) _delegate->editBoxTextChanged(nullptr, std::string());
}

// Other methods may leave an index out of range, as the Right key does with its plain increment.
// This must run before an index is used on _text.
void FUIInput::clampIndices() {
    const int32_t length = static_cast<int32_t>(_text.size());
    // Never below 0 either: a position left of the first glyph can compute one.
    _caretIndex = std::clamp(_caretIndex, 0, length);
    _selStart = std::clamp(_selStart, 0, length);
    _selEnd = std::clamp(_selEnd, 0, length);
}

void FUIInput::updateCaret() {
    if (_focused) {
        _caretNode->setVisible(true);
        // This runs after every edit and move; without the tag check each call would add another
        // blink action.
        if (_caretNode->getActionByTag(kCaretBlinkTag) == nullptr) {
            cocos2d::Action* blink = cocos2d::RepeatForever::create(cocos2d::Blink::create(0.75f, 1));
            blink->setTag(kCaretBlinkTag);
            _caretNode->runAction(blink);
        }
    } else {
        // Stopped before hiding, since a running blink would make the caret visible again.
        _caretNode->stopAllActions();
        _caretNode->setVisible(false);
    }
    clampIndices();
    _caretNode->setPosition(RoundVec(charPosition(_caretIndex)));
    if (_focused) placeCompositionWindow();
}

// Draws one rectangle per line. For ab, a line feed and cd with the range 1 to 4, the first runs
// from index 1 to the line feed at 2, the second from 3 to 4. An empty selection gives a rectangle
// without width.
void FUIInput::drawSelection() {
    clampIndices();
    _selectionNode->clear();
    const int32_t s = std::min(_selStart, _selEnd);
    const int32_t e = std::max(_selStart, _selEnd);
    Vec2 p = charPosition(s);
    for (int32_t i = s; i < e; ++i) {
        if (_text[static_cast<size_t>(i)] != kLineFeed) continue;
        const Vec2 at = charPosition(i);
        _selectionNode->drawSolidRect(RoundVec(p), Vec2(std::round(at.x), std::round(at.y) + kLineBox), kSelectionColor);
        p = charPosition(i + 1);
    }
    const Vec2 end = charPosition(e);
    _selectionNode->drawSolidRect(RoundVec(p), Vec2(std::round(end.x), std::round(end.y) + kLineBox), kSelectionColor);
}

void FUIInput::layoutText() {
    const float labelHeight = _label->getContentSize().height;
    if (!isSingleLine()) {
        _label->enableWrap(true);
        // The label is anchored at its bottom, so its height is taken off to bring its top to the
        // top of the input. With height 100, label 160 and scroll 20, y is -40: the label's top is
        // then at 120, and 20 units are scrolled out.
        _label->setPosition(Vec2(std::round(textOffsetX()), std::round(_contentSize.height + textOffsetY() - labelHeight)));
    } else {
        _label->enableWrap(false);
        _label->setPosition(Vec2(std::round(textOffsetX()), std::round(textOffsetY())));
    }
    _stencilNode->clear();
    // The slider is turned by 90 degrees, so its height is the width it takes up on screen.
    const float sliderWidth = _slider != nullptr ? _slider->getContentSize().height : 0.0f;
    const Vec2 from = isSingleLine() ? Vec2(-5.0f, -5.0f) : Vec2(-5.0f, -1.0f);
    _stencilNode->drawSolidRect(from, Vec2(std::round(_contentSize.width - sliderWidth), std::round(_contentSize.height)),
                                Color4F::WHITE);
}

// Width and height are not a size: they are added to the content size to give the far corner. With
// content 100 x 30 and the values -2, -2, 2, 2 the background runs from (-2, -2) to (102, 32).
void FUIInput::drawBackground(const Color4B& color, float x, float y, float width, float height) {
    if (_bgNode == nullptr) {
        _bgNode = cocos2d::DrawNode::create(1.0f);
        addChild(_bgNode);
    } else {
        _bgNode->clear();
    }
    _bgNode->drawSolidRect(Vec2(std::round(x), std::round(y)),
                           Vec2(std::round(_contentSize.width + width), std::round(_contentSize.height + height)),
                           Color4F(color));
    // Unless always visible, it stays hidden until setBackgroundShown() shows it on focus.
    _bgNode->setVisible(_bgAlwaysVisible);
}

void FUIInput::drawBorder(const Color4B& color, float x, float y, float width, float height) {
    if (_borderNode == nullptr) {
        _borderNode = cocos2d::DrawNode::create(1.0f);
        addChild(_borderNode);
    } else {
        _borderNode->clear();
    }
    // Takes its numbers as drawBackground() does, but focus does not show or hide the border.
    _borderNode->drawRect(Vec2(std::round(x), std::round(y)),
                          Vec2(std::round(_contentSize.width + width), std::round(_contentSize.height + height)),
                          Color4F(color));
}

// ---------------------------------------------------------------- geometry

float FUIInput::textOffsetX() const {
    const float labelWidth = _label->getContentSize().width;
    // Example: with an input 200 wide and a label of 50, align 1 starts the text at 75 and align 2
    // at 150; other values use the fixed inset.
    switch (_textFormat.align) {
        case 1: return (_contentSize.width - labelWidth) * 0.5f;
        case 2: return _contentSize.width - labelWidth;
        default: return kTextInset;
    }
}

// A multi-line input moves by its scroll; a single-line one ignores _scrollY and places one line
// box: 2 at the bottom, 1 in the middle, otherwise at the top.
float FUIInput::textOffsetY() const {
    if (!isSingleLine()) return _scrollY;
    switch (_textFormat.verticalAlign) {
        case 2: return 0.0f;
        case 1: return (_contentSize.height - kLineBox) * 0.5f;
        default: return _contentSize.height - kLineBox;
    }
}

float FUIInput::lineOffsetY(int32_t index) const {
    if (isSingleLine()) return 0.0f;
    const int32_t end = std::clamp(index, 0, static_cast<int32_t>(_text.size()));
    // The line number is the count of line feeds before the index: with two of them the result is
    // the content height minus three line advances.
    const auto feeds = std::count(_text.begin(), _text.begin() + end, kLineFeed);
    return (_contentSize.height - kLineAdvance) - kLineAdvance * static_cast<float>(feeds);
}

// Gives the point in the input's own space where a caret before unit index stands. It uses the
// glyph's left edge if there is one, or else works from the nearest glyph before it on the same
// line.
Vec2 FUIInput::charPosition(int32_t index) {
    const float tx = textOffsetX();
    const float y = textOffsetY() + lineOffsetY(index);
    const int32_t length = static_cast<int32_t>(_text.size());
    auto glyph = [&](int32_t i) -> cocos2d::Sprite* {
        // The bound is the length of _text and not of the label, because a prompt on show has
        // letters that are no text.
        return i >= 0 && i < length ? _label->getLetter(i) : nullptr;
    };
    if (cocos2d::Sprite* g = glyph(index)) return Vec2(tx + g->getBoundingBox().getMinX(), y);
    if (index <= 0) return Vec2(tx, y);
    // Walks back from the end of the text or from a unit without a glyph. Directly after glyph i
    // the distance is 1, and one width added and taken off gives its right edge; each further unit
    // adds one missing-glyph width.
    int32_t i = std::min(index, length) - 1;
    for (; i >= 0; --i) {
        if (_text[static_cast<size_t>(i)] == kLineFeed) break;
        if (cocos2d::Sprite* g = glyph(i))
            return Vec2(tx + g->getBoundingBox().getMaxX() + kMissingGlyphWidth * static_cast<float>(index - i) -
                            kMissingGlyphWidth,
                        y);
        if (i == 0) break;
    }
    // The first index after a line feed is at distance 1, so the caret lands at the start of the
    // line.
    if (i >= 0 && _text[static_cast<size_t>(i)] == kLineFeed)
        return Vec2(tx + kMissingGlyphWidth * static_cast<float>(index - i) - kMissingGlyphWidth, y);
    return Vec2(tx + kMissingGlyphWidth * static_cast<float>(index), y);
}

// The reverse of charPosition(), for a point in the label's space. The result can lie outside the
// text; the touch handlers go on to updateCaret() and drawSelection(), which clamp it.
int32_t FUIInput::charIndexAt(const Vec2& point) {
    const int32_t length = static_cast<int32_t>(_text.size());
    for (int32_t i = 0; i < length; ++i) {
        cocos2d::Sprite* g = _label->getLetter(i);
        if (g == nullptr) continue;
        const cocos2d::Rect box = g->getBoundingBox();
        // The right half of a glyph means the place after it: in a box from 10 to 20, x = 14 gives
        // i and x = 16 gives i + 1.
        if (box.containsPoint(point)) return point.x > box.getMidX() ? i + 1 : i;
    }
    if (isSingleLine()) {
        int32_t n = 0;
        cocos2d::Sprite* kept = nullptr;
        for (int32_t i = 0; i < length; ++i) {
            cocos2d::Sprite* g = _label->getLetter(i);
            // Counts the glyphs that start at or left of the point, and stops at the first unit
            // without a glyph.
            if (g == nullptr || g->getBoundingBox().getMinX() > point.x) break;
            ++n;
            kept = g;
        }
        // Whatever lies beyond the last counted glyph is measured in missing-glyph widths, with 3
        // units of slack.
        if (kept != nullptr) return n + Trunc((point.x - kept->getBoundingBox().getMaxX() + 3.0f) / kMissingGlyphWidth);
        return point.x < 0.0f ? 0 : Trunc(point.x / kMissingGlyphWidth);
    }
    const float labelHeight = _label->getContentSize().height;
    // Counts lines down from the label's top: 2.5 line advances below it gives k = 2, the third
    // line. Above the top it is 0 or less, and the first line is used.
    const int32_t k = Trunc((labelHeight - point.y) / kLineAdvance);
    int32_t lineStart = 0;
    if (k > 0) {
        // Stays at the end of the text if there are fewer than k line feeds, as for a point below
        // the last line.
        lineStart = length;
        int32_t seen = 0;
        for (int32_t j = 0; j < length; ++j) {
            if (_text[static_cast<size_t>(j)] == kLineFeed && ++seen == k) {
                lineStart = j + 1;
                break;
            }
        }
    }
    const bool above = point.y > labelHeight;
    if (point.x < 0.0f) return above ? 0 : lineStart;
    for (int32_t j = above ? 0 : lineStart; j < length; ++j) {
        // The point is right of the line's last glyph, so the caret goes before the line feed and
        // stays on this line.
        if (_text[static_cast<size_t>(j)] == kLineFeed) return j;
        cocos2d::Sprite* g = _label->getLetter(j);
        // The first glyph that starts right of the point. The gap, with 3 units of slack, is
        // turned into whole missing-glyph widths to step back; a smaller gap gives j itself.
        if (g != nullptr && g->getBoundingBox().getMinX() > point.x)
            return j - Trunc((g->getBoundingBox().getMinX() - point.x + 3.0f) / kMissingGlyphWidth);
    }
    return length;
}

// ---------------------------------------------------------------- scrolling

void FUIInput::scrollCaretIntoView() {
    const float y = charPosition(_caretIndex).y;
    // The caret's y already includes the scroll in a multi-line input. At y = -5 the line is 5
    // units below the bottom, and adding 5 to _scrollY brings it to 0.
    if (y < 0.0f)
        _scrollY -= y;
    else if (y + kFontSize > _contentSize.height)
        _scrollY -= y - _contentSize.height + kFontSize;
}

// Clamps _scrollY to between 0 and the height by which the label exceeds the input. With
// updatePercent it also moves the ball, or hides the slider if the text is shorter than the input;
// there the range is negative and the scroll is reset to 0.
void FUIInput::updateSlider(bool updatePercent) {
    const float range = _label->getContentSize().height - _contentSize.height;
    if (_scrollY < 0.0f)
        _scrollY = 0.0f;
    else if (_scrollY > range)
        _scrollY = range;
    if (!updatePercent) return;
    if (range < 0.0f) {
        _scrollY = 0.0f;
        if (_slider != nullptr) _slider->setVisible(false);
        return;
    }
    if (_slider == nullptr) return;
    _slider->setVisible(true);
    // The scale ends at _sliderMaxPercent, not at 100: with a maximum of 75, a scroll of 40 in a
    // range of 100 gives 30. A range of 0 is taken apart to avoid the division.
    _slider->setPercent(range == 0.0f ? 0 : Trunc(static_cast<float>(_sliderMaxPercent) * _scrollY / range));
}

void FUIInput::CreateSlider(const std::string& bar, const std::string& ball, const std::string& ballPressed,
                            float offsetX, float offsetY) {
    _sliderOffsetX = offsetX;
    _sliderOffsetY = offsetY;
    cocos2d::ui::Slider* slider = cocos2d::ui::Slider::create();
    if (slider == nullptr) return;
    using Res = cocos2d::ui::Slider::TextureResType;
    slider->loadBarTexture(bar, Res::LOCAL);
    slider->loadSlidBallTextures(ball, ballPressed, "", Res::LOCAL);
    slider->setScale9Enabled(true);
    for (cocos2d::Node* n : {static_cast<cocos2d::Node*>(slider->getSlidBallNormalRenderer()),
                             static_cast<cocos2d::Node*>(slider->getSlidBallPressedRenderer())})
        if (n != nullptr) n->setAnchorPoint(Vec2(0.0f, 0.5f));
    // The slider is built lying down, so its length is the input's height; the rotation below
    // stands it upright at the right edge.
    slider->setContentSize(cocos2d::Size(_contentSize.height, slider->getContentSize().height));
    slider->setAnchorPoint(Vec2(0.0f, 1.0f));
    slider->setPosition(Vec2(_contentSize.width + offsetX, _contentSize.height + offsetY));
    slider->setRotation(90.0f);
    const float ballWidth =
        slider->getSlidBallNormalRenderer() != nullptr ? slider->getSlidBallNormalRenderer()->getContentSize().width : 0.0f;
    // Example: an input 200 wide with a ball of 25 gives (1 - 50 / 200) * 100 = 75. A width of 0
    // gives 0, which onSliderChanged() treats as no travel.
    _sliderMaxPercent =
        _contentSize.width > 0.0f ? Trunc((1.0f - 2.0f * ballWidth / _contentSize.width) * 100.0f) : 0;
    slider->addEventListener([this](cocos2d::Ref*, cocos2d::ui::Slider::EventType type) {
        if (type == cocos2d::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) onSliderChanged();
    });
    // A second slider replaces the first in what the node uses; the first stays drawn.
    _slider = slider;
    addChild(slider, 4);
}

void FUIInput::onSliderChanged() {
    // A ball at least half as wide as the input leaves no travel to map.
    if (_slider == nullptr || _sliderMaxPercent <= 0) return;
    int32_t p = _slider->getPercent();
    // The player can drag the ball further than the scale goes, so it is set back to the maximum.
    if (p > _sliderMaxPercent) {
        p = _sliderMaxPercent;
        _slider->setPercent(p);
    }
    const float range = _label->getContentSize().height - _contentSize.height;
    // The reverse of updateSlider(): percent 30 of 75 in a range of 100 is a scroll of 40. The
    // clamp below also covers text shorter than the input, where the range is negative.
    _scrollY = range * static_cast<float>(p) / static_cast<float>(_sliderMaxPercent);
    if (_scrollY < 0.0f)
        _scrollY = 0.0f;
    else if (_scrollY > range)
        _scrollY = range;
    // updateSlider() is left out on purpose of order: the ball is already in place, and only the
    // text, caret and selection have to follow it.
    layoutText();
    updateCaret();
    drawSelection();
}

// ---------------------------------------------------------------- input method window

void FUIInput::placeCompositionWindow() {
    if (!cocos2d::Director::hasInstance()) return;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director->getOpenGLView();
    // Without an attached input method there is no composition to place.
    if (view == nullptr || !view->isTextInputEnabled()) return;
    Vec2 p = charPosition(_caretIndex);
    // charPosition() gives the bottom of the line; adding the font size moves the point up to
    // about its top.
    p.y += kFontSize;
    const Vec2 screen = director->convertWindowToScreen(convertToWindowSpace(p));
    // The view wants a point relative to its window, so the window's own position is taken off the
    // screen point again. The rectangle has no size, as it marks just the caret's place.
    const Vec2 origin = view->getWindowPosition();
    view->setTextInputRect(cocos2d::Rect(std::trunc(screen.x - origin.x), std::trunc(screen.y - origin.y), 0.0f, 0.0f));
}

}  // namespace fairygui
