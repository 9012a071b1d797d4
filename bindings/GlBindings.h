#pragma once
// Drawing from scripts: the node class cc.GLNode with its draw handler, the
// table cc.DrawPrimitives and the global table "gl".
#include "engine/CCCustomCommand.h"
#include "engine/CCNode.h"

struct lua_State;

// The script handler type of a GLNode's draw handler (ScriptHandlerMgr).
constexpr int kGlNodeDrawHandler = 20;

// A node whose drawing is a script's: each draw queues one custom command
// that calls the node's draw handler (handler type 20) with the transform as
// 16 numbers and the draw flags.
class GLNode : public cocos2d::Node {
public:
    static GLNode* create();
    ~GLNode() override;

    // Draw flags handed to the handler: the node's world transform, or its
    // content size, differs from its last draw (both set at the first).
    static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1;
    static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 2;

    using cocos2d::Node::draw;
    // The visit's draw: the flags say what changed since the last one.
    void draw(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& transform) override;
    // A draw with the caller's flags.
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags);
    // What the command runs.
    void callDrawHandler(const cocos2d::Mat4& transform, uint32_t flags);

private:
    cocos2d::CustomCommand _customCommand;
    bool _drawn = false;
    cocos2d::AffineTransform _lastTransform;
    cocos2d::Size _lastSize;
};

// Module slot 2: cc.GLNode (create, setShaderProgram), cc.DrawPrimitives, "gl".
int register_gl_bindings(lua_State* L);
// Module slot 9: the draw-handler methods of cc.GLNode.
int register_glnode_draw_handler(lua_State* L);

// The functions of the table "gl" and of cc.DrawPrimitives, in registration
// order, into the open module table.
void RegisterGlTableFunctions(lua_State* L);
void RegisterDrawPrimitivesFunctions(lua_State* L);
