// Clipping by a drawn shape. Each active clip owns one bit of the stencil
// buffer (nesting uses the next bit): the shape is drawn into that bit only,
// and the content then draws where that bit and every outer clip's bit are set.
// An inverted clip draws the content outside the shape instead.
#pragma once

#include "engine/CCRenderer.h"

namespace cocos2d {

class StencilStateManager {
public:
    StencilStateManager() = default;
    StencilStateManager(const StencilStateManager&) = delete;
    StencilStateManager& operator=(const StencilStateManager&) = delete;

    // Kept for the callers that set it; drawing writes the shape's whole quads.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    // Before the shape is drawn: takes the next stencil bit, clears it over the
    // design area and makes the following quads write the shape into it.
    void onBeforeVisit(Renderer* renderer);
    // After the shape: the following quads draw where the clips allow.
    void onAfterDrawStencil(Renderer* renderer);
    // After the content: the previous stencil state and bit come back.
    void onAfterVisit(Renderer* renderer);

    // Clips active at the moment (process-wide, main thread only).
    static int getActiveLayers() { return s_layer + 1; }
    // Puts back the clips active where a recorded draw was made (the
    // renderer's replay), so a clip visited from there nests above them.
    static void setActiveLayers(int layers) { s_layer = layers - 1; }

private:
    static int s_layer;  // bit of the innermost active clip, -1 for none

    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    bool _active = false;  // this clip took a bit (false when the bits ran out)
    int _layer = -1;
    StencilState _saved;
};

}  // namespace cocos2d
