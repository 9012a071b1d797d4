#include "engine/CCStencilStateManager.h"

#include "engine/CCLog.h"

namespace cocos2d {

int StencilStateManager::s_layer = -1;

void StencilStateManager::onBeforeVisit(Renderer* renderer) {
    _active = false;
    if (renderer == nullptr) return;
    const int bits = renderer->getStencilBits();
    if (s_layer + 1 >= bits || s_layer + 1 >= 8) {
        // Without a free bit the content is drawn unclipped rather than not at all.
        log("StencilStateManager: no free stencil bit (%d in use), drawing without clip", s_layer + 1);
        return;
    }
    _active = true;
    _layer = ++s_layer;
    _saved = renderer->getStencilState();

    const unsigned int mask = 1u << _layer;
    StencilState st;
    st.enabled = true;
    st.func = StencilState::Func::NEVER;  // every fragment fails and so writes
    st.ref = static_cast<int>(mask);
    st.valueMask = mask;
    st.writeMask = mask;
    st.colorWrite = false;
    // Start the bit as "outside": 0 for a normal clip, 1 for an inverted one.
    st.fail = _inverted ? StencilState::Op::REPLACE : StencilState::Op::ZERO;
    renderer->setStencilState(st);
    const Size& d = renderer->getDesignSize();
    renderer->drawSolidRect(Vec2(0.0f, 0.0f), Vec2(d.width, d.height), Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    renderer->flush();
    // The shape marks "inside".
    st.fail = _inverted ? StencilState::Op::ZERO : StencilState::Op::REPLACE;
    renderer->setStencilState(st);
}

void StencilStateManager::onAfterDrawStencil(Renderer* renderer) {
    if (!_active || renderer == nullptr) return;
    const unsigned int mask = 1u << _layer;
    const unsigned int maskAndBelow = mask | (mask - 1u);
    StencilState st;
    st.enabled = true;
    st.func = StencilState::Func::EQUAL;  // this bit and every outer clip's bit set
    st.ref = static_cast<int>(maskAndBelow);
    st.valueMask = maskAndBelow;
    st.writeMask = 0;
    st.colorWrite = true;
    renderer->setStencilState(st);
}

void StencilStateManager::onAfterVisit(Renderer* renderer) {
    if (!_active) return;
    _active = false;
    if (renderer != nullptr) renderer->setStencilState(_saved);
    s_layer = _layer - 1;
    _layer = -1;
}

}  // namespace cocos2d
