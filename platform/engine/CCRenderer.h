// Drawing: a GL 2.1 renderer that batches textured quads, and a recording
// renderer that keeps the draw commands for headless tests.
//
// Coordinates: world (design) units, origin at the bottom left, y up. A quad's
// corners are given bottom-left, bottom-right, top-right, top-left. Texture
// source rectangles are in texture pixels with the origin at the image's top
// left (the first row of the pixel data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/CCBlendFunc.h"
#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCTypes.h"

namespace cocos2d {

class CustomCommand;
class GLProgram;
class GLProgramState;
class Ref;
class Texture2D;

// The stencil test as the renderer applies it to the quads that follow.
struct StencilState {
    enum class Func { NEVER, LESS, LEQUAL, GREATER, GEQUAL, EQUAL, NOTEQUAL, ALWAYS };
    enum class Op { KEEP, ZERO, REPLACE, INCR, DECR, INVERT };

    bool enabled = false;
    Func func = Func::ALWAYS;
    int ref = 0;
    unsigned int valueMask = 0xFFu;
    unsigned int writeMask = 0xFFu;
    Op fail = Op::KEEP;
    Op depthFail = Op::KEEP;
    Op pass = Op::KEEP;
    // False while only the stencil is written (colour writes off).
    bool colorWrite = true;

    bool operator==(const StencilState& o) const {
        return enabled == o.enabled && func == o.func && ref == o.ref && valueMask == o.valueMask &&
               writeMask == o.writeMask && fail == o.fail && depthFail == o.depthFail && pass == o.pass &&
               colorWrite == o.colorWrite;
    }
    bool operator!=(const StencilState& o) const { return !(*this == o); }
};

// One vertex of textured triangles: position (z unused by 2-D drawing),
// colour, texture coordinates (0..1, v = 0 at the image's top row). 24 bytes.
struct Vec3F {
    float x = 0.f, y = 0.f, z = 0.f;
};
struct Tex2F {
    float u = 0.f, v = 0.f;
};
struct V3F_C4B_T2F {
    Vec3F vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout");

// Triangles by index: the buffers belong to the caller.
struct Triangles {
    const V3F_C4B_T2F* verts = nullptr;
    const uint16_t* indices = nullptr;
    int vertCount = 0;
    int indexCount = 0;
};

class Renderer {
public:
    virtual ~Renderer();

    // Starts a frame: the world rectangle (0,0)-(designSize) is mapped onto the
    // viewport (framebuffer pixels, origin bottom left). Resets the scissor stack.
    //
    // While a frame (or a nested frame) is open, what is asked of the renderer
    // (clears, quads, triangles, clip and stencil changes, draw states, custom
    // commands) is recorded in order, each operation holding the textures,
    // program states and command owner it names; endFrame (endNestedFrame, a
    // pixel read) draws the recording in that order through the backend's
    // immediate drawing, then runs the commands above global Z 0. So no draw
    // handler runs inside a visit. What a command draws while it runs (a
    // handler visiting a node) is recorded as well and drawn when it returns
    // (or before a raw GL call, see drawPending), so a handler never runs
    // inside a draw either.
    virtual void beginFrame(const Size& designSize, const Rect& viewport);
    void clear(const Color4F& color);
    // One textured quad; src in texture pixels (top-left origin). A null texture
    // draws a solid quad.
    void drawQuad(Texture2D* texture, const Rect& src, const Vec2 corners[4], const Color4B& color);
    // Triangles in node space through the transform; a null texture draws
    // them in their vertex colours. Indices past the vertices are skipped.
    // The buffers are copied when the call is recorded.
    void drawTriangles(Texture2D* texture, const Triangles& triangles, const AffineTransform& transform);
    // Whether the renderer applies a program state's uniform values (the GL
    // renderer): the others need not be told of them on every draw.
    virtual bool appliesProgramStates() const { return false; }
    // The quad of a node: (0,0)-(size) through the transform.
    void drawQuad(Texture2D* texture, const Rect& src, const AffineTransform& transform, const Size& size,
                  const Color4B& color);
    // An untextured quad.
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color);
    // An axis-aligned solid rectangle between two corners (world units).
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);

    // Clipping in world units; nested rectangles intersect. pop restores the
    // previous one. An unbalanced pop is ignored.
    void pushScissor(const Rect& worldRect);
    void popScissor();
    bool isScissorEnabled() const { return !_scissorStack.empty(); }
    // The current clip in world units (meaningful while isScissorEnabled()).
    Rect getScissorRect() const { return _scissorStack.empty() ? Rect() : _scissorStack.back(); }
    // Direct control for nodes that save and restore the clip themselves.
    // Switching the test on without a rectangle clips to the design area;
    // switching it off forgets every rectangle.
    void setScissorTestEnabled(bool enabled);
    // Replaces the current clip (world units, "points") and switches the test on.
    void setScissorInPoints(const Rect& worldRect);

    // Stencil: the state applies to every quad drawn after it (pending quads
    // are flushed first). beginFrame resets it to off.
    void setStencilState(const StencilState& state);
    const StencilState& getStencilState() const { return _stencil; }
    // Stencil bits of the drawing surface.
    virtual int getStencilBits() const { return 8; }

    // Program (null: the renderer's own) and blend factors of the quads drawn
    // from now on; a sprite sets its own and puts the defaults back.
    void setDrawState(GLProgram* program, const BlendFunc& blend);
    GLProgram* getDrawProgram() const { return _drawProgram; }
    const BlendFunc& getDrawBlend() const { return _drawBlend; }

    // Custom commands (CCCustomCommand.h): global Z 0 or below keeps its place
    // among what is drawn (recorded while a frame is open or a command runs;
    // at once otherwise: a visit outside any frame has no end to draw it);
    // above 0 it waits for the end of the frame (or a pixel read) and runs in
    // global Z order, equal orders in arrival order. Every add is a draw of its
    // own, with the command's transform and flags at the add. A command added
    // while it runs (its handler drawing its own node) is not drawn again.
    // The command's owner is held from the add until the command has run.
    void addCommand(CustomCommand* command);
    // Takes back every draw of a command that has not run yet.
    void removeCommand(CustomCommand* command);
    size_t getQueuedCommandCount() const { return _queuedCommands.size(); }

    // Sends everything batched so far.
    virtual void flush() = 0;
    virtual void endFrame();
    // A frame drawn inside the frame (a render texture): what the outer frame
    // recorded is drawn first (to the outer target), then the outer frame's
    // design size, viewport, clips and stencil state are set aside and its
    // queued commands keep waiting for it. endNestedFrame draws what the
    // nested frame recorded and runs what it queued, then gives the outer
    // frame its state back. beginFrame forgets unfinished nested frames; a
    // command that leaves one open has it closed when it returns. The id
    // names the nested frame (never 0) while it is open.
    uint64_t beginNestedFrame(const Size& designSize, const Rect& viewport);
    void endNestedFrame();
    bool inNestedFrame() const { return !_nestedFrames.empty(); }
    // Whether the nested frame of that id is still open (a frame closed for
    // its opener, by a command's return or a new frame, is not).
    bool isNestedFrameOpen(uint64_t id) const;
    // Whether calls are being recorded (a frame is open, no recording is
    // being drawn outside a nested frame).
    bool isRecording() const { return _recording; }
    // Draws what is recorded so far, in order (the frame stays open).
    void drawRecorded();
    // Before anything draws or reads outside the renderer's operations (raw
    // GL from a script, the draw primitives, a viewport change): what is
    // recorded is drawn and what is batched is sent, so that drawing lands
    // above it and a read sees it.
    void drawPending();
    // RGBA8 bytes of the framebuffer rectangle (pixels, origin bottom left),
    // rows from the bottom up, as glReadPixels gives them. Draws what is
    // recorded and flushes first. Empty when there is nothing to read
    // (recording renderer).
    std::vector<uint8_t> readPixels(int x, int y, int width, int height);

    const Size& getDesignSize() const { return _designSize; }
    const Rect& getViewport() const { return _viewport; }
    // Draw calls issued since beginFrame (GL) / quads recorded (recording).
    unsigned int getDrawCallCount() const { return _drawCalls; }
    // Quads asked for since beginFrame (triangle lists count two triangles a quad).
    unsigned int getQuadCount() const { return _quads; }

protected:
    // The backend's immediate drawing.
    virtual void clearNow(const Color4F& color) = 0;
    virtual void drawQuadNow(Texture2D* texture, const Rect& src, const Vec2 corners[4], const Color4B& color) = 0;
    virtual void drawTrianglesNow(Texture2D* texture, const Triangles& triangles,
                                  const AffineTransform& transform) = 0;
    virtual std::vector<uint8_t> readPixelsNow(int x, int y, int width, int height) = 0;
    virtual void applyScissor() = 0;
    virtual void applyStencil() = 0;
    // Puts the viewport in effect on the surface (nothing to do off GL).
    virtual void applyViewport() {}
    // Runs one custom command through executeCommand.
    virtual void runCommand(CustomCommand* command);
    // Runs the command's function; closes the nested frames it left open.
    void executeCommand(CustomCommand* command);
    // The queued commands of the innermost frame in order; a command may
    // queue or drop others while it runs.
    void runQueuedCommands();
    // Forgets the queued commands without running them.
    void dropQueuedCommands();
    // World rectangle -> framebuffer pixels, rounded outwards.
    void worldToPixels(const Rect& world, int& x, int& y, int& w, int& h) const;

    Size _designSize;
    Rect _viewport;
    std::vector<Rect> _scissorStack;
    StencilState _stencil;
    unsigned int _drawCalls = 0;
    unsigned int _quads = 0;
    GLProgram* _drawProgram = nullptr;  // not retained: valid while the drawing node lives
    BlendFunc _drawBlend = BlendFunc::ALPHA_NON_PREMULTIPLIED;

private:
    // A command's draw: the command, its owner (retained), transform, flags
    // and the stencil clips active at the add.
    struct CommandDraw {
        CustomCommand* command = nullptr;  // null once the command went
        Ref* owner = nullptr;
        Mat4 transform;
        uint32_t flags = 0;
        int stencilLayers = 0;
    };
    // Waiting above global Z 0, sorted by global Z, then arrival.
    struct QueuedCommand {
        CommandDraw draw;
        float order = 0.0f;
        uint64_t serial = 0;
    };
    struct QuadOp {
        Texture2D* texture;  // retained
        Rect src;
        Vec2 corners[4];
        Color4B color;
    };
    struct TrianglesOp {
        Texture2D* texture;  // retained
        AffineTransform transform;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;  // in the recording's buffers
    };
    struct ClearOp {
        Color4F color;
    };
    struct ScissorOp {
        bool enabled;
        Rect rect;
    };
    struct StencilOp {
        StencilState state;
    };
    struct DrawStateOp {
        GLProgram* program;  // retained
        BlendFunc blend;
        GLProgramState* programState;  // retained
    };
    using Op = std::variant<QuadOp, TrianglesOp, ClearOp, ScissorOp, StencilOp, DrawStateOp, CommandDraw>;
    // A recording and the buffers its triangles point into.
    struct Recording {
        std::vector<Op> ops;
        std::vector<V3F_C4B_T2F> vertices;
        std::vector<uint16_t> indices;
    };
    // What the drawing reads from the renderer, as it stands at a point.
    struct DrawingState {
        Size designSize;
        Rect viewport;
        std::vector<Rect> scissorStack;
        StencilState stencil;
        GLProgram* program = nullptr;
        BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        GLProgramState* programState = nullptr;
    };
    struct OuterFrame {
        Size designSize;
        Rect viewport;
        std::vector<Rect> scissorStack;
        StencilState stencil;
        uint64_t queueFloor = 0;
        bool recording = false;
        uint64_t id = 0;  // the nested frame's id
        int stencilLayers = 0;  // the clips active around it (the nested target has none)
    };

    friend void setRendererDrawProgramState(Renderer* renderer, GLProgramState* state);
    void saveState(DrawingState& out) const;
    // The recording's first operation: the state it starts from is kept.
    void startRecording();
    void scissorChanged();
    // Puts the state in effect (flushing what was batched under the old one).
    void restoreState(const DrawingState& state);
    // Before a clip, stencil or draw-state change: the state the recording
    // starts from is kept; off the recording, the batch is flushed.
    void beforeStateChange();
    // Records a new operation (the state before the first is kept).
    void record(Op op);
    void recordDrawState();
    void replay(Op& op, Recording& from);
    // Releases what the operation holds.
    static void releaseOp(Op& op);
    // The one way a command runs: its owner held, and known as running.
    void runHeld(CustomCommand* command);
    void hold(CommandDraw& draw);
    // Lets go of the command (not of its owner).
    static void forget(CommandDraw& draw);
    static void release(CommandDraw& draw);
    void runDraw(CommandDraw& draw);

    bool _recording = false;
    Recording _recorded;
    DrawingState _recordStart;  // the state the recording starts from
    DrawStateOp _recordedDraw{};  // program, blend and program state last recorded (not held)
    // Recordings being drawn now, innermost last (a command taking itself
    // back nulls its draws there too); spares keep their capacity.
    std::vector<Recording*> _drawing;
    std::vector<Recording> _spares;
    std::vector<QueuedCommand> _queuedCommands;
    uint64_t _queueSerial = 0;
    // Commands queued at or before this serial belong to an outer frame:
    // the innermost frame's run leaves them queued.
    uint64_t _queueFloor = 0;
    std::vector<OuterFrame> _nestedFrames;  // innermost last
    uint64_t _nestedSerial = 0;
    // The commands running now, innermost last (compared, never dereferenced).
    std::vector<const CustomCommand*> _runningCommands;
};

// OpenGL 2.1 / GLSL 1.20. Needs a current context for its whole life (create it
// after the GLView, destroy it before the context goes).
class GLRenderer : public Renderer {
public:
    GLRenderer();
    ~GLRenderer() override;

    // False when the shaders could not be built (the reason is logged).
    bool init();

    void beginFrame(const Size& designSize, const Rect& viewport) override;
    bool appliesProgramStates() const override { return true; }
    void flush() override;

    int getStencilBits() const override;

    // Quads per batch before a forced flush.
    static constexpr int MAX_QUADS = 2048;

protected:
    void clearNow(const Color4F& color) override;
    void drawQuadNow(Texture2D* texture, const Rect& src, const Vec2 corners[4], const Color4B& color) override;
    void drawTrianglesNow(Texture2D* texture, const Triangles& triangles, const AffineTransform& transform) override;
    std::vector<uint8_t> readPixelsNow(int x, int y, int width, int height) override;
    void applyScissor() override;
    void applyStencil() override;
    void applyViewport() override;
    // Flushes first; afterwards puts back the GL state the batches rely on.
    void runCommand(CustomCommand* command) override;

private:
    // The state a command may have changed that the batches do not set again.
    void restoreStateAfterCommand(int framebuffer, int texture);
    struct Vertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;
    };

    GLProgram* _defaultProgram = nullptr;  // retained; from the program cache
    GLProgram* _batchProgram = nullptr;
    BlendFunc _batchBlend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    unsigned int _vbo = 0;
    unsigned int _ibo = 0;
    unsigned int _whiteTexture = 0;
    unsigned int _batchTexture = 0;
    // Starts a batch for the texture/program/blend when they changed or the
    // batch cannot take `vertices` more.
    void prepareBatch(unsigned int name, size_t vertices);
    // Untextured geometry may join the open batch of the default program.
    bool joinsBatchUntextured() const;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    bool _ready = false;
};

// Keeps every command instead of drawing; readPixels returns nothing.
class RecordingRenderer : public Renderer {
public:
    enum class CommandType { CLEAR, QUAD, SCISSOR, STENCIL, TRIANGLES, CUSTOM };

    struct Command {
        CommandType type = CommandType::QUAD;
        Texture2D* texture = nullptr;  // not retained; compare, don't dereference later
        std::string texturePath;       // the texture's path at record time
        Rect src;                      // texture pixels
        Vec2 corners[4];               // world units: bl, br, tr, tl
        Color4B color;                 // QUAD colour
        Color4F clearColor;            // CLEAR colour
        GLProgram* program = nullptr;  // QUAD: the program asked for (null: the renderer's own)
        BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;  // QUAD
        bool scissorEnabled = false;   // QUAD / SCISSOR / CUSTOM: clip in effect
        Rect scissor;                  // world units
        StencilState stencil;          // QUAD / STENCIL: stencil test in effect
        // TRIANGLES: world positions, colours, texture coordinates, indices;
        // corners hold the bounding box (bl, br, tr, tl).
        std::vector<Vec2> positions;
        std::vector<Color4B> colors;
        std::vector<Tex2F> uvs;
        std::vector<uint16_t> indices;
        // CUSTOM: the command (not retained: compare, don't dereference
        // later), its global Z order and transform, recorded when it runs.
        const CustomCommand* custom = nullptr;
        float globalOrder = 0.0f;
        Mat4 transform;
        // Axis-aligned bounds of the corners, for easy checks.
        Rect bounds() const;
    };

    void beginFrame(const Size& designSize, const Rect& viewport) override;
    void flush() override {}

    // What was drawn: the getters are reads of the picture, so they draw
    // what the open frame has recorded first (as a pixel read does).
    const std::vector<Command>& getCommands();
    // Only the QUAD commands, in drawing order.
    std::vector<Command> getQuads();
    // Only the TRIANGLES commands, in drawing order.
    std::vector<Command> getTriangles();
    // Only the CUSTOM commands, in the order they ran.
    std::vector<Command> getCustomCommands();
    void clearCommands() { _commands.clear(); }
    // beginFrame forgets the previous frame's commands unless told to keep them.
    void setKeepAcrossFrames(bool keep) { _keepAcrossFrames = keep; }

protected:
    void clearNow(const Color4F& color) override;
    void drawQuadNow(Texture2D* texture, const Rect& src, const Vec2 corners[4], const Color4B& color) override;
    void drawTrianglesNow(Texture2D* texture, const Triangles& triangles, const AffineTransform& transform) override;
    std::vector<uint8_t> readPixelsNow(int x, int y, int width, int height) override;
    void applyScissor() override;
    void applyStencil() override;
    // Records the command, then runs it (what it draws through the renderer
    // is recorded after it).
    void runCommand(CustomCommand* command) override;

private:
    std::vector<Command> _commands;
    // The previous frame's commands, kept for the buffers of its TRIANGLES
    // commands; those before _nextSpare have been taken.
    std::vector<Command> _previous;
    size_t _nextSpare = 0;
    bool _keepAcrossFrames = false;
};

}  // namespace cocos2d
