// A render command that runs a function of the caller when the renderer
// reaches it (drawing with OpenGL directly, e.g. a script's draw handler),
// and the queue of such commands each renderer keeps.
//
// Order: a command of global Z 0 or below runs at once, after what the
// renderer has batched, so it keeps its place among the nodes drawn in
// visiting order; one above 0 waits for the end of the frame (or a read of
// the pixels) and runs after everything else in global Z order, equal orders
// in arrival order. The model-view stack holds the command's transform while
// it runs; the GL renderer puts its own state back after each command.
#pragma once

#include <cstddef>
#include <functional>

#include "engine/CCMathTypes.h"

namespace cocos2d {

class Renderer;

class CustomCommand {
public:
    CustomCommand() = default;
    // Takes itself off the queue of a renderer that has not run it yet.
    ~CustomCommand();
    CustomCommand(const CustomCommand&) = delete;
    CustomCommand& operator=(const CustomCommand&) = delete;

    // The global Z order the renderer sorts by.
    void init(float globalZOrder);
    float getGlobalOrder() const { return _globalOrder; }
    // The model-view matrix in effect while func runs (node to world).
    void setTransform(const Mat4& transform) { _transform = transform; }
    const Mat4& getTransform() const { return _transform; }

    std::function<void()> func;

private:
    friend void RendererAddCommand(Renderer* renderer, CustomCommand* command);
    friend void RendererForgetCommand(Renderer* renderer, CustomCommand* command);
    friend void RendererDropCommands(Renderer* renderer);
    friend void RendererRunQueuedCommands(Renderer* renderer);
    float _globalOrder = 0.0f;
    Mat4 _transform;
    Renderer* _queuedIn = nullptr;
};

// The renderer's addCommand: runs or queues the command as told above.
void RendererAddCommand(Renderer* renderer, CustomCommand* command);
// Drops a command that has not run yet.
void RendererForgetCommand(Renderer* renderer, CustomCommand* command);
size_t RendererQueuedCommandCount(Renderer* renderer);
// The renderers call these: a new frame (or the renderer's end) drops what
// is left; the end of the frame and a pixel read run what waits.
void RendererDropCommands(Renderer* renderer);
void RendererRunQueuedCommands(Renderer* renderer);

}  // namespace cocos2d
