#include "fairygui/GScrollBar.h"

namespace fairygui {

GScrollBar* GScrollBar::create() {
    auto* obj = new GScrollBar();
    obj->setTypeName("GScrollBar");
    if (obj->init()) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

GScrollBar::GScrollBar() = default;
GScrollBar::~GScrollBar() = default;

void GScrollBar::setScrollPane(ScrollPane* target, bool vertical) {
    _target = target;
    _vertical = vertical;
}
void GScrollBar::setDisplayPerc(float) {}
void GScrollBar::setScrollPerc(float value) { _scrollPerc = value; }
float GScrollBar::getMinSize() { return 0; }
void GScrollBar::buildExtension(ByteBuffer*) {}

}  // namespace fairygui
