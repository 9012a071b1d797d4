// A render command that runs a function of the caller when the renderer
// reaches it (drawing with OpenGL directly, e.g. a script's draw handler).
// Renderer::addCommand takes it (CCRenderer.h).
//
// Order: a command of global Z 0 or below runs at once, after what the
// renderer has batched, so it keeps its place among the nodes drawn in
// visiting order (and the clip in effect there); one above 0 waits for the
// end of the frame (or a read of the pixels) and runs after everything else
// in global Z order, equal orders in arrival order. A command added again
// while it runs (a draw handler drawing its own node) never runs inside
// itself: it waits in the queue. The model-view stack holds the command's
// transform while it runs; the GL renderer puts its own state back after
// each command.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/CCMathTypes.h"

namespace cocos2d {

class Ref;
class Renderer;

class CustomCommand {
public:
    CustomCommand() = default;
    // Takes itself off the queue of a renderer that has not run it yet.
    ~CustomCommand();
    CustomCommand(const CustomCommand&) = delete;
    CustomCommand& operator=(const CustomCommand&) = delete;

    // The global Z order the renderer places the command by.
    void init(float globalZOrder);
    float getGlobalOrder() const { return _globalOrder; }
    // The object the command is a member of (null: none). The renderer
    // retains it while the command runs, so a function that drops the
    // owner's last reference (a draw handler removing its node) does not
    // destroy the running command; a queued command is not retained (the
    // owner's destruction takes it off the queue).
    void setOwner(Ref* owner) { _owner = owner; }
    Ref* getOwner() const { return _owner; }
    // The model-view matrix in effect while func runs (node to world).
    void setTransform(const Mat4& transform) { _transform = transform; }
    const Mat4& getTransform() const { return _transform; }

    std::function<void()> func;

    // Runs func with the transform on the director's model-view stack; what
    // func pushes and leaves, or pops below it, stays with the command.
    void execute();

private:
    friend class Renderer;
    float _globalOrder = 0.0f;
    Ref* _owner = nullptr;
    Mat4 _transform;
    Renderer* _queuedIn = nullptr;
    // When it was queued, counted by its renderer: a frame's queue runs only
    // what was queued before the run began.
    uint64_t _queuedSerial = 0;
};

}  // namespace cocos2d
