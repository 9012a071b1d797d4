// A render command that runs a function of the caller when the renderer
// reaches it (drawing with OpenGL directly, e.g. a script's draw handler).
// Renderer::addCommand takes it (CCRenderer.h).
//
// Order: a command of global Z 0 or below keeps its place among the nodes
// drawn in visiting order (and the clip in effect there): the renderer
// records it with them and runs it when it draws the recording, after the
// visit. One above 0 waits for the end of the frame (or a read of the
// pixels) and runs after everything else in global Z order, equal orders in
// arrival order. Each add is a draw of its own, with the transform and flags
// set at the add. A command added again while it runs (a draw handler
// drawing its own node) is not drawn again. The model-view stack holds the
// command's transform while it runs; the GL renderer puts its own state back
// after each command.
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
    // retains it from the add until the command has run, so a function that
    // drops the owner's last reference (a draw handler removing its node)
    // does not destroy a waiting or running command; a command without an
    // owner takes its draws back when it goes.
    void setOwner(Ref* owner) { _owner = owner; }
    Ref* getOwner() const { return _owner; }
    // The model-view matrix in effect while func runs (node to world).
    void setTransform(const Mat4& transform) { _transform = transform; }
    const Mat4& getTransform() const { return _transform; }
    // The draw flags handed to the function (see Node::visit).
    void setFlags(uint32_t flags) { _flags = flags; }
    uint32_t getFlags() const { return _flags; }

    std::function<void()> func;

    // Runs func with the transform on the director's model-view stack; what
    // func pushes and leaves, or pops below it, stays with the command.
    void execute();

private:
    friend class Renderer;
    float _globalOrder = 0.0f;
    Ref* _owner = nullptr;
    Mat4 _transform;
    uint32_t _flags = 0;
    // The renderer holding draws of it that have not run, and how many.
    Renderer* _queuedIn = nullptr;
    uint32_t _draws = 0;
};

}  // namespace cocos2d
