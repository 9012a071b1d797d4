#include "engine/CCRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/CCCustomCommand.h"
#include "engine/CCGLEntries.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLog.h"
#include "engine/CCRef.h"
#include "engine/CCStencilStateManager.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

namespace {

// Splits vertices into world positions (through t), colours and texture
// coordinates, and gives the box over the positions in the same pass: each
// bound taken as v < m ? v : m (v > m ? v : m) point by point from the first,
// so a NaN coordinate leaves it as it is. n > 0.
void SplitVertices(const V3F_C4B_T2F* in, size_t n, const AffineTransform& t, Vec2* positions, Color4B* colors,
                   Tex2F* uvs, float& x0, float& y0, float& x1, float& y1) {
#if defined(__SSE2__)
    // Both axes at once, in the order apply() computes them: (a x + c y) + tx.
    // MINPS/MAXPS take the first operand when it is less (greater), the same
    // choice lane by lane.
    static_assert(sizeof(Vec2) == 2 * sizeof(float));
    const __m128 ab = _mm_setr_ps(t.a, t.b, 0.0f, 0.0f);
    const __m128 cd = _mm_setr_ps(t.c, t.d, 0.0f, 0.0f);
    const __m128 txy = _mm_setr_ps(t.tx, t.ty, 0.0f, 0.0f);
    auto place = [&](size_t i) {
        const V3F_C4B_T2F& v = in[i];
        const __m128 p = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_set1_ps(v.vertices.x), ab), _mm_mul_ps(_mm_set1_ps(v.vertices.y), cd)), txy);
        _mm_storel_pi(reinterpret_cast<__m64*>(positions + i), p);
        colors[i] = v.colors;
        uvs[i] = v.texCoords;
        return p;
    };
    // Two vertices at a time: lanes 0-1 and 2-3 hold one each, with the same
    // operations per lane; the box still takes them one after the other.
    const __m128 ab2 = _mm_movelh_ps(ab, ab);
    const __m128 cd2 = _mm_movelh_ps(cd, cd);
    const __m128 txy2 = _mm_movelh_ps(txy, txy);
    auto placePair = [&](size_t i) {
        const __m128 v0 = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&in[i].vertices.x)));
        const __m128 v1 = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&in[i + 1].vertices.x)));
        const __m128 xy = _mm_movelh_ps(v0, v1);
        const __m128 xs = _mm_shuffle_ps(xy, xy, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 ys = _mm_shuffle_ps(xy, xy, _MM_SHUFFLE(3, 3, 1, 1));
        const __m128 p = _mm_add_ps(_mm_add_ps(_mm_mul_ps(xs, ab2), _mm_mul_ps(ys, cd2)), txy2);
        _mm_storeu_ps(reinterpret_cast<float*>(positions + i), p);
        colors[i] = in[i].colors;
        colors[i + 1] = in[i + 1].colors;
        uvs[i] = in[i].texCoords;
        uvs[i + 1] = in[i + 1].texCoords;
        return p;
    };
    __m128 lo = place(0), hi = lo;
    size_t i = 1;
    for (; i + 1 < n; i += 2) {
        const __m128 p = placePair(i);
        lo = _mm_min_ps(p, lo);
        hi = _mm_max_ps(p, hi);
        const __m128 q = _mm_movehl_ps(p, p);
        lo = _mm_min_ps(q, lo);
        hi = _mm_max_ps(q, hi);
    }
    if (i < n) {
        const __m128 p = place(i);
        lo = _mm_min_ps(p, lo);
        hi = _mm_max_ps(p, hi);
    }
    alignas(16) float l[4], h[4];
    _mm_store_ps(l, lo);
    _mm_store_ps(h, hi);
    x0 = l[0];
    y0 = l[1];
    x1 = h[0];
    y1 = h[1];
#else
    const AffineTransform tl = t;  // a local: the stores below cannot change it
    for (size_t i = 0; i < n; ++i) {
        positions[i] = tl.apply(Vec2(in[i].vertices.x, in[i].vertices.y));
        colors[i] = in[i].colors;
        uvs[i] = in[i].texCoords;
    }
    const Vec2* p = positions;
    x0 = x1 = p[0].x;
    y0 = y1 = p[0].y;
    for (size_t i = 1; i < n; ++i) {
        x0 = p[i].x < x0 ? p[i].x : x0;
        x1 = p[i].x > x1 ? p[i].x : x1;
        y0 = p[i].y < y0 ? p[i].y : y0;
        y1 = p[i].y > y1 ? p[i].y : y1;
    }
#endif
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0.0f, 0.0f);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect normalised(const Rect& r) {
    Rect out = r;
    if (out.size.width < 0) {
        out.origin.x += out.size.width;
        out.size.width = -out.size.width;
    }
    if (out.size.height < 0) {
        out.origin.y += out.size.height;
        out.size.height = -out.size.height;
    }
    return out;
}

constexpr int kMaxReadDimension = 16384;
// 16-bit indices address at most this many vertices per batch.
constexpr size_t kMaxBatchVertices = 65535;
// Texture coordinate of untextured vertices inside a textured batch.
constexpr float kUntexturedCoord = -2.0f;

// Copies n indices and gives the largest of them (0 for none). In and out
// do not overlap.
uint16_t CopyIndices(const uint16_t* in, size_t n, uint16_t* out) {
#if defined(__SSE2__)
    if (n >= 8) {
        // Eight at a time; the last eight overlap the ones before when n is
        // not a multiple of eight (the same values are stored twice).
        // max(v, m) = (v -sat m) + m in unsigned 16-bit lanes.
        auto step = [&](size_t i, __m128i m) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
            return _mm_adds_epu16(_mm_subs_epu16(v, m), m);
        };
        __m128i m = _mm_setzero_si128();
        size_t i = 0;
        for (; i + 8 <= n; i += 8) m = step(i, m);
        if (i < n) m = step(n - 8, m);
        m = _mm_adds_epu16(_mm_subs_epu16(_mm_srli_si128(m, 8), m), m);
        m = _mm_adds_epu16(_mm_subs_epu16(_mm_srli_si128(m, 4), m), m);
        m = _mm_adds_epu16(_mm_subs_epu16(_mm_srli_si128(m, 2), m), m);
        return static_cast<uint16_t>(_mm_cvtsi128_si32(m) & 0xFFFF);
    }
#endif
    uint16_t largest = 0;
    for (size_t i = 0; i < n; ++i) {
        out[i] = in[i];
        largest = std::max(largest, in[i]);
    }
    return largest;
}

}  // namespace

// ---------------------------------------------------------------- Renderer

Renderer::~Renderer() {
    // A recording left by a frame that never ended lets go of what it holds.
    for (Op& op : _recorded.ops) releaseOp(op);
    _recorded.ops.clear();
    dropQueuedCommands();
}

void Renderer::beginFrame(const Size& designSize, const Rect& viewport) {
    // What a frame that never ended recorded or queued is not drawn a frame late.
    for (Op& op : _recorded.ops) releaseOp(op);
    _recorded.ops.clear();
    dropQueuedCommands();
    _nestedFrames.clear();
    _queueFloor = 0;
    _designSize = designSize;
    _viewport = viewport;
    _scissorStack.clear();
    _stencil = StencilState();
    _drawCalls = 0;
    _quads = 0;
    _recording = true;
}

void Renderer::endFrame() {
    drawRecorded();
    flush();
    _recording = false;
    runQueuedCommands();
    flush();
}

uint64_t Renderer::beginNestedFrame(const Size& designSize, const Rect& viewport) {
    // What the outer frame recorded goes to its own target, before the
    // nested frame's target takes over.
    drawRecorded();
    flush();
    const uint64_t id = ++_nestedSerial;
    _nestedFrames.push_back(OuterFrame{_designSize, _viewport, _scissorStack, _stencil, _queueFloor, _recording, id,
                                       StencilStateManager::getActiveLayers()});
    // The nested target's stencil starts empty: a clip drawn into it takes the first bit.
    StencilStateManager::setActiveLayers(0);
    _queueFloor = _queueSerial;
    _designSize = designSize;
    _viewport = viewport;
    _scissorStack.clear();
    _stencil = StencilState();
    _recording = true;
    applyViewport();
    applyScissor();
    applyStencil();
    return id;
}

bool Renderer::isNestedFrameOpen(uint64_t id) const {
    return std::any_of(_nestedFrames.begin(), _nestedFrames.end(),
                       [id](const OuterFrame& frame) { return frame.id == id; });
}

void Renderer::endNestedFrame() {
    if (_nestedFrames.empty()) return;
    drawRecorded();
    flush();
    runQueuedCommands();
    flush();
    OuterFrame outer = std::move(_nestedFrames.back());
    _nestedFrames.pop_back();
    _designSize = outer.designSize;
    _viewport = outer.viewport;
    _scissorStack = std::move(outer.scissorStack);
    _stencil = outer.stencil;
    _queueFloor = outer.queueFloor;
    _recording = outer.recording;
    StencilStateManager::setActiveLayers(outer.stencilLayers);
    applyViewport();
    applyScissor();
    applyStencil();
}

std::vector<uint8_t> Renderer::readPixels(int x, int y, int width, int height) {
    drawRecorded();
    flush();
    runQueuedCommands();
    flush();
    return readPixelsNow(x, y, width, height);
}

void Renderer::clear(const Color4F& color) {
    if (_recording) {
        record(ClearOp{color});
        return;
    }
    clearNow(color);
}

void Renderer::drawQuad(Texture2D* texture, const Rect& src, const Vec2 corners[4], const Color4B& color) {
    ++_quads;
    if (!_recording) {
        drawQuadNow(texture, src, corners, color);
        return;
    }
    if (texture != nullptr) texture->retain();
    record(QuadOp{texture, src, {corners[0], corners[1], corners[2], corners[3]}, color});
}

void Renderer::drawTriangles(Texture2D* texture, const Triangles& triangles, const AffineTransform& transform) {
    if (triangles.verts == nullptr || triangles.indices == nullptr || triangles.vertCount <= 0 ||
        triangles.indexCount < 3)
        return;
    _quads += static_cast<unsigned int>(triangles.indexCount / 6);
    if (!_recording) {
        drawTrianglesNow(texture, triangles, transform);
        return;
    }
    // The buffers are the caller's: the recording keeps copies, in buffers
    // that keep their capacity from frame to frame.
    auto& verts = _recorded.vertices;
    auto& indices = _recorded.indices;
    const auto firstVertex = static_cast<uint32_t>(verts.size());
    const auto firstIndex = static_cast<uint32_t>(indices.size());
    verts.insert(verts.end(), triangles.verts, triangles.verts + triangles.vertCount);
    indices.insert(indices.end(), triangles.indices, triangles.indices + triangles.indexCount);
    if (texture != nullptr) texture->retain();
    record(TrianglesOp{texture, transform, firstVertex, static_cast<uint32_t>(triangles.vertCount), firstIndex,
                       static_cast<uint32_t>(triangles.indexCount)});
}

void Renderer::saveState(DrawingState& out) const {
    out.designSize = _designSize;
    out.viewport = _viewport;
    out.scissorStack = _scissorStack;
    out.stencil = _stencil;
    out.program = _drawProgram;
    out.blend = _drawBlend;
    out.programState = getRendererDrawProgramState(this);
}

void Renderer::restoreState(const DrawingState& state) {
    flush();
    // Only what differs is put in effect again (the recording renderer
    // records each change).
    const bool viewport = _designSize.width != state.designSize.width ||
                          _designSize.height != state.designSize.height || !_viewport.equals(state.viewport);
    const bool scissor = _scissorStack.empty() != state.scissorStack.empty() ||
                         (!_scissorStack.empty() && !_scissorStack.back().equals(state.scissorStack.back()));
    const bool stencil = _stencil != state.stencil;
    _designSize = state.designSize;
    _viewport = state.viewport;
    _scissorStack = state.scissorStack;
    _stencil = state.stencil;
    _drawProgram = state.program;
    _drawBlend = state.blend;
    setRendererDrawProgramState(this, state.programState);
    if (viewport) applyViewport();
    if (scissor || viewport) applyScissor();
    if (stencil) applyStencil();
}

void Renderer::beforeStateChange() {
    if (!_recording) {
        flush();
        return;
    }
    if (_recorded.ops.empty()) startRecording();
}

void Renderer::startRecording() {
    saveState(_recordStart);
    _recordedDraw = DrawStateOp{_drawProgram, _drawBlend, getRendererDrawProgramState(this)};
}

void Renderer::record(Op op) {
    if (_recorded.ops.empty()) startRecording();
    _recorded.ops.emplace_back(std::move(op));
}

void Renderer::recordDrawState() {
    GLProgramState* state = getRendererDrawProgramState(this);
    // A sprite sets its state and puts the defaults back: only changes count.
    if (_recordedDraw.program == _drawProgram && _recordedDraw.blend == _drawBlend &&
        _recordedDraw.programState == state)
        return;
    _recordedDraw = DrawStateOp{_drawProgram, _drawBlend, state};
    if (_drawProgram != nullptr) _drawProgram->retain();
    if (state != nullptr) state->retain();
    _recorded.ops.emplace_back(_recordedDraw);
}

void Renderer::drawRecorded() {
    if (_recorded.ops.empty()) return;
    // The recording is taken out whole: what runs while it is drawn (a draw
    // handler filling a render texture) records into a fresh one.
    Recording drawing;
    if (!_spares.empty()) {
        drawing = std::move(_spares.back());
        _spares.pop_back();
    }
    std::swap(drawing, _recorded);
    DrawingState now;
    saveState(now);
    const bool recording = _recording;
    _recording = false;
    restoreState(_recordStart);
    _drawing.push_back(&drawing);
    // By index: a command running here may take back later commands.
    for (size_t i = 0; i < drawing.ops.size(); ++i) replay(drawing.ops[i], drawing);
    flush();
    _drawing.pop_back();
    for (Op& op : drawing.ops) releaseOp(op);
    drawing.ops.clear();
    drawing.vertices.clear();
    drawing.indices.clear();
    _spares.push_back(std::move(drawing));
    restoreState(now);
    _recording = recording;
}

void Renderer::drawPending() {
    drawRecorded();
    flush();
}

void Renderer::replay(Op& op, Recording& from) {
    if (auto* quad = std::get_if<QuadOp>(&op)) {
        drawQuadNow(quad->texture, quad->src, quad->corners, quad->color);
    } else if (auto* tri = std::get_if<TrianglesOp>(&op)) {
        Triangles t;
        t.verts = from.vertices.data() + tri->firstVertex;
        t.vertCount = static_cast<int>(tri->vertexCount);
        t.indices = from.indices.data() + tri->firstIndex;
        t.indexCount = static_cast<int>(tri->indexCount);
        drawTrianglesNow(tri->texture, t, tri->transform);
    } else if (auto* clearOp = std::get_if<ClearOp>(&op)) {
        clearNow(clearOp->color);
    } else if (auto* scissor = std::get_if<ScissorOp>(&op)) {
        flush();
        _scissorStack.clear();
        if (scissor->enabled) _scissorStack.push_back(scissor->rect);
        applyScissor();
    } else if (auto* stencil = std::get_if<StencilOp>(&op)) {
        flush();
        _stencil = stencil->state;
        applyStencil();
    } else if (auto* draw = std::get_if<DrawStateOp>(&op)) {
        _drawProgram = draw->program;
        _drawBlend = draw->blend;
        setRendererDrawProgramState(this, draw->programState);
    } else if (auto* command = std::get_if<CommandDraw>(&op)) {
        runDraw(*command);
    }
}

void Renderer::releaseOp(Op& op) {
    if (auto* quad = std::get_if<QuadOp>(&op)) {
        CC_SAFE_RELEASE_NULL(quad->texture);
    } else if (auto* tri = std::get_if<TrianglesOp>(&op)) {
        CC_SAFE_RELEASE_NULL(tri->texture);
    } else if (auto* draw = std::get_if<DrawStateOp>(&op)) {
        CC_SAFE_RELEASE_NULL(draw->program);
        CC_SAFE_RELEASE_NULL(draw->programState);
    } else if (auto* command = std::get_if<CommandDraw>(&op)) {
        release(*command);
    }
}

void Renderer::hold(CommandDraw& draw) {
    draw.owner = draw.command->getOwner();
    if (draw.owner != nullptr) draw.owner->retain();
    draw.command->_queuedIn = this;
    ++draw.command->_draws;
}

void Renderer::forget(CommandDraw& draw) {
    if (draw.command == nullptr) return;
    if (--draw.command->_draws == 0) draw.command->_queuedIn = nullptr;
    draw.command = nullptr;
}

void Renderer::release(CommandDraw& draw) {
    forget(draw);
    // Last: the owner may take the command with it.
    CC_SAFE_RELEASE_NULL(draw.owner);
}

void Renderer::runDraw(CommandDraw& draw) {
    CustomCommand* command = draw.command;
    if (command == nullptr) return;
    // Each draw runs with the transform and flags it was added with, and the
    // stencil clips active there: a clip its handler visits takes the next bit.
    command->setTransform(draw.transform);
    command->setFlags(draw.flags);
    const int layers = StencilStateManager::getActiveLayers();
    StencilStateManager::setActiveLayers(draw.stencilLayers);
    runHeld(command);
    StencilStateManager::setActiveLayers(layers);
}

void Renderer::addCommand(CustomCommand* command) {
    if (command == nullptr) return;
    // Added while it runs (its draw handler drawing its own node): not drawn
    // again, so it never runs inside itself and a frame always ends.
    if (std::find(_runningCommands.begin(), _runningCommands.end(), command) != _runningCommands.end()) return;
    const float order = command->getGlobalOrder();
    if (order <= 0.0f && !_recording) {
        runHeld(command);
        return;
    }
    CommandDraw draw{command, nullptr, command->getTransform(), command->getFlags(),
                     StencilStateManager::getActiveLayers()};
    if (order <= 0.0f) {
        hold(draw);
        record(std::move(draw));
        return;
    }
    // Above 0 it runs after everything, outside the clips around its node: a
    // clip its handler visits takes the first bit.
    draw.stencilLayers = 0;
    hold(draw);
    auto at = std::upper_bound(_queuedCommands.begin(), _queuedCommands.end(), order,
                               [](float o, const QueuedCommand& q) { return o < q.order; });
    _queuedCommands.insert(at, QueuedCommand{std::move(draw), order, ++_queueSerial});
}

void Renderer::removeCommand(CustomCommand* command) {
    if (command == nullptr) return;
    // Owners are let go with their operations, or after the queue is
    // settled (letting one go may destroy another command).
    auto take = [command](CommandDraw& draw) {
        if (draw.command == command) forget(draw);
    };
    for (Op& op : _recorded.ops)
        if (auto* draw = std::get_if<CommandDraw>(&op)) take(*draw);
    for (Recording* r : _drawing)
        for (Op& op : r->ops)
            if (auto* draw = std::get_if<CommandDraw>(&op)) take(*draw);
    std::vector<Ref*> owners;
    for (auto it = _queuedCommands.begin(); it != _queuedCommands.end();) {
        if (it->draw.command == command) {
            forget(it->draw);
            if (it->draw.owner != nullptr) owners.push_back(it->draw.owner);
            it = _queuedCommands.erase(it);
        } else {
            ++it;
        }
    }
    for (Ref* owner : owners) owner->release();
}

void Renderer::runCommand(CustomCommand* command) { executeCommand(command); }

void Renderer::executeCommand(CustomCommand* command) {
    const size_t frames = _nestedFrames.size();
    command->execute();
    // A render texture the command began and never ended (its handler failed
    // in between) ends here: the rest of the frame is not drawn into it.
    if (_nestedFrames.size() > frames) log("Renderer: a draw command left %zu nested frames open",
                                           _nestedFrames.size() - frames);
    while (_nestedFrames.size() > frames) endNestedFrame();
}

void Renderer::runHeld(CustomCommand* command) {
    // The function may drop the owner's last reference (a draw handler
    // removing its own node): the owner, and with it the command, lives
    // until the run is over.
    Ref* owner = command->getOwner();
    if (owner != nullptr) owner->retain();
    _runningCommands.push_back(command);
    // What the command draws through the renderer is recorded too (the
    // handler of a GL node it visits is queued there, never run inside that
    // node's draw) and drawn when it returns, after the backend put its own
    // state back; a raw GL call draws it earlier. It still counts as running
    // meanwhile, so what it queued cannot queue it again.
    const bool recording = _recording;
    _recording = true;
    runCommand(command);
    drawRecorded();
    _recording = recording;
    _runningCommands.pop_back();
    if (owner != nullptr) owner->release();
}

void Renderer::runQueuedCommands() {
    // Taken one by one: a command may queue or drop others while it runs. What
    // is queued during the run waits for the next frame's start, which drops
    // it: the run always ends. An outer frame's commands (queued at or before
    // the floor) wait for it.
    // What the commands draw goes out at once.
    const bool recording = _recording;
    _recording = false;
    const uint64_t last = _queueSerial;
    const uint64_t floor = _queueFloor;
    for (;;) {
        auto next = std::find_if(_queuedCommands.begin(), _queuedCommands.end(), [last, floor](const QueuedCommand& q) {
            return q.serial > floor && q.serial <= last;
        });
        if (next == _queuedCommands.end()) break;
        CommandDraw draw = std::move(next->draw);
        _queuedCommands.erase(next);
        runDraw(draw);
        release(draw);
    }
    _recording = recording;
}

void Renderer::dropQueuedCommands() {
    // Taken out first: letting an owner go may destroy a command, which
    // takes itself back from the queue.
    std::vector<QueuedCommand> dropped;
    dropped.swap(_queuedCommands);
    for (QueuedCommand& q : dropped) release(q.draw);
}

namespace {

// The program states of each renderer's next quads and of its pending batch
// (the states are not retained: valid while the drawing node lives).
struct RendererProgramStates {
    GLProgramState* draw = nullptr;
    GLProgramState* batch = nullptr;
};
std::unordered_map<const Renderer*, RendererProgramStates>& RendererStates() {
    static auto* states = new std::unordered_map<const Renderer*, RendererProgramStates>();
    return *states;
}

GLProgramState* RendererDrawStateOf(const Renderer* renderer) {
    auto it = RendererStates().find(renderer);
    return it == RendererStates().end() ? nullptr : it->second.draw;
}

}  // namespace

void setRendererDrawProgramState(Renderer* renderer, GLProgramState* state) {
    // Only the GL renderer applies uniform values.
    if (renderer == nullptr || !renderer->appliesProgramStates()) return;
    GLProgram* program = renderer->getDrawProgram();
    GLProgramState* kept = state != nullptr && program != nullptr && state->getGLProgram() == program ? state : nullptr;
    if (renderer->_recording) renderer->beforeStateChange();
    if (kept != nullptr)
        RendererStates()[renderer].draw = kept;
    else if (auto it = RendererStates().find(renderer); it != RendererStates().end())
        it->second.draw = nullptr;
    if (renderer->_recording) renderer->recordDrawState();
}

GLProgramState* getRendererDrawProgramState(const Renderer* renderer) { return RendererDrawStateOf(renderer); }

void Renderer::setDrawState(GLProgram* program, const BlendFunc& blend) {
    // Off the recording the batch changes when a quad asks for another state.
    if (_recording) beforeStateChange();
    _drawProgram = program;
    _drawBlend = blend;
    // Only a renderer that applies program states has an entry.
    auto& states = RendererStates();
    if (!states.empty())
        if (auto it = states.find(this); it != states.end()) it->second.draw = nullptr;
    if (_recording) recordDrawState();
}

void Renderer::drawQuad(Texture2D* texture, const Rect& src, const AffineTransform& transform, const Size& size,
                        const Color4B& color) {
    const Vec2 corners[4] = {
        transform.apply(Vec2(0.0f, 0.0f)),
        transform.apply(Vec2(size.width, 0.0f)),
        transform.apply(Vec2(size.width, size.height)),
        transform.apply(Vec2(0.0f, size.height)),
    };
    drawQuad(texture, src, corners, color);
}

void Renderer::drawSolidQuad(const Vec2 corners[4], const Color4B& color) { drawQuad(nullptr, Rect(), corners, color); }

void Renderer::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const float x0 = std::min(origin.x, destination.x);
    const float x1 = std::max(origin.x, destination.x);
    const float y0 = std::min(origin.y, destination.y);
    const float y1 = std::max(origin.y, destination.y);
    const Vec2 corners[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1), Vec2(x0, y1)};
    drawQuad(nullptr, Rect(), corners, Color4B(color));
}

void Renderer::pushScissor(const Rect& worldRect) {
    beforeStateChange();
    const Rect r = normalised(worldRect);
    _scissorStack.push_back(_scissorStack.empty() ? r : intersect(_scissorStack.back(), r));
    scissorChanged();
}

void Renderer::popScissor() {
    if (_scissorStack.empty()) return;
    beforeStateChange();
    _scissorStack.pop_back();
    scissorChanged();
}

void Renderer::setScissorTestEnabled(bool enabled) {
    if (enabled == !_scissorStack.empty()) return;
    beforeStateChange();
    if (enabled) {
        _scissorStack.push_back(Rect(0.0f, 0.0f, _designSize.width, _designSize.height));
    } else {
        _scissorStack.clear();
    }
    scissorChanged();
}

void Renderer::setScissorInPoints(const Rect& worldRect) {
    beforeStateChange();
    const Rect r = normalised(worldRect);
    if (_scissorStack.empty()) {
        _scissorStack.push_back(r);
    } else {
        _scissorStack.back() = r;
    }
    scissorChanged();
}

void Renderer::scissorChanged() {
    if (!_recording) {
        applyScissor();
        return;
    }
    _recorded.ops.emplace_back(ScissorOp{!_scissorStack.empty(), getScissorRect()});
}

void Renderer::setStencilState(const StencilState& state) {
    if (state == _stencil) return;
    beforeStateChange();
    _stencil = state;
    if (!_recording) {
        applyStencil();
        return;
    }
    _recorded.ops.emplace_back(StencilOp{_stencil});
}

void Renderer::worldToPixels(const Rect& world, int& x, int& y, int& w, int& h) const {
    const float sx = _designSize.width > 0 ? _viewport.size.width / _designSize.width : 1.0f;
    const float sy = _designSize.height > 0 ? _viewport.size.height / _designSize.height : 1.0f;
    const float x0 = _viewport.origin.x + world.getMinX() * sx;
    const float y0 = _viewport.origin.y + world.getMinY() * sy;
    const float x1 = _viewport.origin.x + world.getMaxX() * sx;
    const float y1 = _viewport.origin.y + world.getMaxY() * sy;
    // A tiny tolerance keeps exact edges from growing by a pixel through float noise.
    x = static_cast<int>(std::floor(x0 + 1e-3f));
    y = static_cast<int>(std::floor(y0 + 1e-3f));
    w = std::max(0, static_cast<int>(std::ceil(x1 - 1e-3f)) - x);
    h = std::max(0, static_cast<int>(std::ceil(y1 - 1e-3f)) - y);
}

// ---------------------------------------------------------------- GLRenderer

GLRenderer::GLRenderer() {
    _vertices.reserve(static_cast<size_t>(MAX_QUADS) * 4);
    _indices.reserve(static_cast<size_t>(MAX_QUADS) * 6);
}

GLRenderer::~GLRenderer() {
    RendererStates().erase(this);
    if (!Texture2D::isContextAvailable()) {
        CC_SAFE_RELEASE_NULL(_defaultProgram);
        return;  // the context took everything with it
    }  // the context took everything with it
    CC_SAFE_RELEASE_NULL(_defaultProgram);
    if (_vbo != 0) glDeleteBuffers(1, &_vbo);
    if (_ibo != 0) glDeleteBuffers(1, &_ibo);
    if (_whiteTexture != 0) glDeleteTextures(1, &_whiteTexture);
}

bool GLRenderer::init() {
    if (_ready) return true;
    // The renderer's own program is the cache's sprite program.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (program == nullptr || !program->use()) {
        log("GLRenderer: the sprite program could not be built");
        return false;
    }
    program->retain();
    CC_SAFE_RELEASE(_defaultProgram);
    _defaultProgram = program;

    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    _ready = true;
    return true;
}

void GLRenderer::beginFrame(const Size& designSize, const Rect& viewport) {
    _vertices.clear();
    _indices.clear();
    _batchTexture = 0;
    _batchProgram = nullptr;
    RendererStates().erase(this);
    _batchBlend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Renderer::beginFrame(designSize, viewport);
    applyViewport();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    applyStencil();
}

void GLRenderer::clearNow(const Color4F& color) {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, color.a);
    glClearStencil(0);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    applyScissor();
    applyStencil();
}

void GLRenderer::drawQuadNow(Texture2D* texture, const Rect& src, const Vec2 corners[4], const Color4B& color) {
    if (!_ready) return;
    GLuint name = _whiteTexture;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (texture == nullptr && joinsBatchUntextured()) {
        name = _batchTexture;
        u0 = v0 = u1 = v1 = kUntexturedCoord;
    } else if (texture != nullptr) {
        name = texture->getName();
        if (name == 0) return;
        const float w = static_cast<float>(texture->getPixelsWide());
        const float h = static_cast<float>(texture->getPixelsHigh());
        u0 = src.getMinX() / w;
        u1 = src.getMaxX() / w;
        v0 = src.getMinY() / h;  // top edge of the source rectangle
        v1 = src.getMaxY() / h;
    }
    prepareBatch(name, 4);
    const auto base = static_cast<uint16_t>(_vertices.size());
    // bl, br, tr, tl: the bottom corners sample the bottom of the source.
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v1, v1, v0, v0};
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back(Vertex{corners[i].x, corners[i].y, us[i], vs[i], color.r, color.g, color.b, color.a});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(static_cast<uint16_t>(base + k));
}

bool GLRenderer::joinsBatchUntextured() const {
    // Only the renderer's own program knows the untextured mark.
    GLProgram* program = _drawProgram != nullptr ? _drawProgram : _defaultProgram;
    return program == _defaultProgram && _batchProgram == _defaultProgram && _batchTexture != 0 &&
           _drawBlend == _batchBlend && !_vertices.empty();
}

void GLRenderer::prepareBatch(unsigned int name, size_t vertices) {
    GLProgram* program = _drawProgram != nullptr ? _drawProgram : _defaultProgram;
    GLProgramState* drawState = RendererDrawStateOf(this);
    GLProgramState* batchState = nullptr;
    if (auto it = RendererStates().find(this); it != RendererStates().end()) batchState = it->second.batch;
    if (name != _batchTexture || program != _batchProgram || drawState != batchState || _drawBlend != _batchBlend ||
        _vertices.size() + vertices > kMaxBatchVertices) {
        flush();
        _batchTexture = name;
        _batchProgram = program;
        if (drawState != nullptr || batchState != nullptr) RendererStates()[this].batch = drawState;
        _batchBlend = _drawBlend;
    }
}

void GLRenderer::drawTrianglesNow(Texture2D* texture, const Triangles& triangles,
                                  const AffineTransform& transform) {
    if (!_ready || static_cast<size_t>(triangles.vertCount) > kMaxBatchVertices) return;
    GLuint name = _whiteTexture;
    float solidCoord = 0.5f;
    if (texture == nullptr && joinsBatchUntextured()) {
        name = _batchTexture;
        solidCoord = kUntexturedCoord;
    } else if (texture != nullptr) {
        name = texture->getName();
        if (name == 0) return;
    }
    prepareBatch(name, static_cast<size_t>(triangles.vertCount));
    const auto base = static_cast<uint16_t>(_vertices.size());
    for (int i = 0; i < triangles.vertCount; ++i) {
        const V3F_C4B_T2F& v = triangles.verts[i];
        const Vec2 p = transform.apply(Vec2(v.vertices.x, v.vertices.y));
        _vertices.push_back(Vertex{p.x, p.y, texture ? v.texCoords.u : solidCoord,
                                   texture ? v.texCoords.v : solidCoord, v.colors.r, v.colors.g, v.colors.b,
                                   v.colors.a});
    }
    const int whole = triangles.indexCount - triangles.indexCount % 3;
    for (int i = 0; i < whole; i += 3) {
        const uint16_t* t = triangles.indices + i;
        if (t[0] >= triangles.vertCount || t[1] >= triangles.vertCount || t[2] >= triangles.vertCount) continue;
        for (int k = 0; k < 3; ++k) _indices.push_back(static_cast<uint16_t>(base + t[k]));
    }
}

void GLRenderer::flush() {
    if (!_ready || _vertices.empty()) return;
    GLProgram* program = _batchProgram != nullptr ? _batchProgram : _defaultProgram;
    if (program == nullptr || !program->use()) {
        // A program that does not build draws nothing rather than something wrong.
        _vertices.clear();
        return;
    }
    const float sx = _designSize.width > 0 ? 2.0f / _designSize.width : 1.0f;
    const float sy = _designSize.height > 0 ? 2.0f / _designSize.height : 1.0f;
    if (program->getProjectionLocation() >= 0) glUniform4f(program->getProjectionLocation(), sx, sy, -1.0f, -1.0f);
    if (auto it = RendererStates().find(this); it != RendererStates().end() && it->second.batch != nullptr &&
                                                it->second.batch->getGLProgram() == program)
        it->second.batch->applyUniforms();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _batchTexture);
    if (_batchBlend == BlendFunc::DISABLE) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (_batchBlend == BlendFunc::ALPHA_NON_PREMULTIPLIED)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(_batchBlend.src, _batchBlend.dst);
    }

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint16_t)),
                 _indices.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));

    if (!_indices.empty()) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_SHORT, nullptr);
        ++_drawCalls;
    }
    _vertices.clear();
    _indices.clear();
}

std::vector<uint8_t> GLRenderer::readPixelsNow(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxReadDimension || height > kMaxReadDimension) return {};
    glFinish();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLRenderer::applyViewport() {
    glViewport(static_cast<GLint>(_viewport.origin.x), static_cast<GLint>(_viewport.origin.y),
               static_cast<GLsizei>(_viewport.size.width), static_cast<GLsizei>(_viewport.size.height));
}

void GLRenderer::applyScissor() {
    if (_scissorStack.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    int x, y, w, h;
    worldToPixels(_scissorStack.back(), x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
}

namespace {

GLenum glFunc(StencilState::Func f) {
    switch (f) {
        case StencilState::Func::NEVER: return GL_NEVER;
        case StencilState::Func::LESS: return GL_LESS;
        case StencilState::Func::LEQUAL: return GL_LEQUAL;
        case StencilState::Func::GREATER: return GL_GREATER;
        case StencilState::Func::GEQUAL: return GL_GEQUAL;
        case StencilState::Func::EQUAL: return GL_EQUAL;
        case StencilState::Func::NOTEQUAL: return GL_NOTEQUAL;
        case StencilState::Func::ALWAYS: break;
    }
    return GL_ALWAYS;
}

GLenum glOp(StencilState::Op op) {
    switch (op) {
        case StencilState::Op::ZERO: return GL_ZERO;
        case StencilState::Op::REPLACE: return GL_REPLACE;
        case StencilState::Op::INCR: return GL_INCR;
        case StencilState::Op::DECR: return GL_DECR;
        case StencilState::Op::INVERT: return GL_INVERT;
        case StencilState::Op::KEEP: break;
    }
    return GL_KEEP;
}

}  // namespace

void GLRenderer::applyStencil() {
    const StencilState& st = _stencil;
    if (st.enabled) {
        glEnable(GL_STENCIL_TEST);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    glStencilFunc(glFunc(st.func), st.ref, st.valueMask);
    glStencilMask(st.writeMask);
    glStencilOp(glOp(st.fail), glOp(st.depthFail), glOp(st.pass));
    const GLboolean c = st.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(c, c, c, c);
}

void GLRenderer::runCommand(CustomCommand* command) {
    if (!command->func) return;
    flush();
    GLint framebuffer = 0, texture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    executeCommand(command);
    restoreStateAfterCommand(framebuffer, texture);
}

void GLRenderer::restoreStateAfterCommand(int framebuffer, int texture) {
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    GLint attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    for (GLint i = 0; i < attribs; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
    GL::resetVertexAttribCache();
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glLineWidth(1.0f);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    applyViewport();
    // Scissor and stencil as the renderer has them.
    applyScissor();
    applyStencil();
}

int GLRenderer::getStencilBits() const {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

// ---------------------------------------------------------------- RecordingRenderer

Rect RecordingRenderer::Command::bounds() const {
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void RecordingRenderer::beginFrame(const Size& designSize, const Rect& viewport) {
    Renderer::beginFrame(designSize, viewport);
    if (!_keepAcrossFrames) {
        // The last frame's commands stay, as spares the new triangle
        // commands are moved from with their buffers; the frame's before
        // them go now.
        _previous.clear();
        _previous.swap(_commands);
        _nextSpare = 0;
    }
}

void RecordingRenderer::clearNow(const Color4F& color) {
    Command c;
    c.type = CommandType::CLEAR;
    c.clearColor = color;
    _commands.push_back(c);
}

void RecordingRenderer::drawQuadNow(Texture2D* texture, const Rect& src, const Vec2 corners[4],
                                    const Color4B& color) {
    Command c;
    c.type = CommandType::QUAD;
    c.texture = texture;
    if (texture != nullptr) c.texturePath = texture->getPath();
    c.src = src;
    for (int i = 0; i < 4; ++i) c.corners[i] = corners[i];
    c.color = color;
    c.program = _drawProgram;
    c.blend = _drawBlend;
    c.scissorEnabled = !_scissorStack.empty();
    if (c.scissorEnabled) c.scissor = _scissorStack.back();
    c.stencil = _stencil;
    _commands.push_back(c);
    ++_drawCalls;
}

std::vector<uint8_t> RecordingRenderer::readPixelsNow(int, int, int, int) { return {}; }

void RecordingRenderer::drawTrianglesNow(Texture2D* texture, const Triangles& triangles,
                                         const AffineTransform& transform) {
    // An earlier frame's triangle command, when one is spare, is moved in
    // whole with its buffers, in drawing order (a frame like the last gets
    // back buffers of the sizes it needs; every element is written below, so
    // they need no clearing). It was made here, so what is not written below
    // still holds a new command's values, but for the clip rectangle.
    // Moving it costs less than making a new command and swapping buffers in.
    while (_nextSpare < _previous.size() && _previous[_nextSpare].type != CommandType::TRIANGLES) ++_nextSpare;
    Command& c = _nextSpare < _previous.size() ? _commands.emplace_back(std::move(_previous[_nextSpare++]))
                                               : _commands.emplace_back();
    c.type = CommandType::TRIANGLES;
    c.texture = texture;
    if (texture != nullptr)
        c.texturePath = texture->getPath();
    else
        c.texturePath.clear();
    const auto verts = static_cast<size_t>(triangles.vertCount);
    c.positions.resize(verts);
    c.colors.resize(verts);
    c.uvs.resize(verts);
    float x0, y0, x1, y1;
    SplitVertices(triangles.verts, verts, transform, c.positions.data(), c.colors.data(), c.uvs.data(), x0, y0, x1,
                  y1);
    const int whole = triangles.indexCount - triangles.indexCount % 3;
    c.indices.resize(static_cast<size_t>(whole));
    uint16_t* const out = c.indices.data();
    // Nearly always every index is in range: the list is copied whole in one
    // pass that also finds the largest; otherwise the copy is redone without
    // the triangles naming a missing vertex.
    const uint16_t largest = CopyIndices(triangles.indices, static_cast<size_t>(whole), out);
    size_t kept = static_cast<size_t>(whole);
    if (largest >= triangles.vertCount) {
        kept = 0;
        for (int i = 0; i < whole; i += 3) {
            const uint16_t* t = triangles.indices + i;
            if (t[0] >= triangles.vertCount || t[1] >= triangles.vertCount || t[2] >= triangles.vertCount) continue;
            out[kept] = t[0];
            out[kept + 1] = t[1];
            out[kept + 2] = t[2];
            kept += 3;
        }
    }
    c.indices.resize(kept);
    c.corners[0] = Vec2(x0, y0);
    c.corners[1] = Vec2(x1, y0);
    c.corners[2] = Vec2(x1, y1);
    c.corners[3] = Vec2(x0, y1);
    c.color = triangles.verts[0].colors;
    c.program = _drawProgram;
    c.blend = _drawBlend;
    c.scissorEnabled = !_scissorStack.empty();
    c.scissor = c.scissorEnabled ? _scissorStack.back() : Rect();
    c.stencil = _stencil;
    ++_drawCalls;
}

const std::vector<RecordingRenderer::Command>& RecordingRenderer::getCommands() {
    drawRecorded();
    return _commands;
}

std::vector<RecordingRenderer::Command> RecordingRenderer::getTriangles() {
    drawRecorded();
    std::vector<Command> out;
    for (const Command& c : _commands) {
        if (c.type == CommandType::TRIANGLES) out.push_back(c);
    }
    return out;
}

std::vector<RecordingRenderer::Command> RecordingRenderer::getCustomCommands() {
    drawRecorded();
    std::vector<Command> out;
    for (const Command& c : _commands) {
        if (c.type == CommandType::CUSTOM) out.push_back(c);
    }
    return out;
}

void RecordingRenderer::runCommand(CustomCommand* command) {
    Command c;
    c.type = CommandType::CUSTOM;
    c.custom = command;
    c.globalOrder = command->getGlobalOrder();
    c.transform = command->getTransform();
    c.scissorEnabled = !_scissorStack.empty();
    if (c.scissorEnabled) c.scissor = _scissorStack.back();
    _commands.push_back(std::move(c));
    Renderer::runCommand(command);
}

std::vector<RecordingRenderer::Command> RecordingRenderer::getQuads() {
    drawRecorded();
    std::vector<Command> out;
    for (const Command& c : _commands) {
        if (c.type == CommandType::QUAD) out.push_back(c);
    }
    return out;
}

void RecordingRenderer::applyScissor() {
    Command c;
    c.type = CommandType::SCISSOR;
    c.scissorEnabled = !_scissorStack.empty();
    if (c.scissorEnabled) c.scissor = _scissorStack.back();
    _commands.push_back(c);
}

}  // namespace cocos2d

namespace cocos2d {

void RecordingRenderer::applyStencil() {
    Command c;
    c.type = CommandType::STENCIL;
    c.stencil = _stencil;
    _commands.push_back(c);
}

}  // namespace cocos2d
