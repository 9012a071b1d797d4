#include "engine/CCCustomCommand.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/CCDirector.h"
#include "engine/CCGLEntries.h"
#include "engine/CCRenderer.h"
#include "engine/CCkmGL.h"

namespace cocos2d {

namespace {

// Waiting commands of each renderer, sorted by global order.
std::unordered_map<Renderer*, std::vector<CustomCommand*>>& Queues() {
    static std::unordered_map<Renderer*, std::vector<CustomCommand*>> queues;
    return queues;
}

// The GL renderer's state that a command may have changed: what its batches
// do not set again themselves.
void RestoreGLRendererState(Renderer* renderer, GLint framebuffer, GLint texture) {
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
    const Rect& vp = renderer->getViewport();
    glViewport(static_cast<GLint>(vp.origin.x), static_cast<GLint>(vp.origin.y), static_cast<GLsizei>(vp.size.width),
               static_cast<GLsizei>(vp.size.height));
    // Scissor and stencil as the renderer has them: set again through its
    // own calls (a push and pop of the same clip; another state and back).
    if (renderer->isScissorEnabled()) {
        renderer->pushScissor(renderer->getScissorRect());
        renderer->popScissor();
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const StencilState stencil = renderer->getStencilState();
    StencilState other = stencil;
    other.enabled = !stencil.enabled;
    renderer->setStencilState(other);
    renderer->setStencilState(stencil);
}

void RunCommand(Renderer* renderer, CustomCommand* command) {
    if (!command->func) return;
    auto* gl = dynamic_cast<GLRenderer*>(renderer);
    GLint framebuffer = 0, texture = 0;
    if (gl != nullptr) {
        renderer->flush();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    Director* director = Director::hasInstance() ? Director::getInstance() : nullptr;
    constexpr MATRIX_STACK_TYPE kModelView = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    const size_t depth = director != nullptr ? director->getMatrixStackDepth(kModelView) : 0;
    if (director != nullptr) {
        director->pushMatrix(kModelView);
        if (director->getMatrixStackDepth(kModelView) > depth) director->loadMatrix(kModelView, command->getTransform());
    }
    const size_t floor = kmGLSetPopFloor(director != nullptr ? director->getMatrixStackDepth(kModelView) : 0);
    // A copy: the command may be set up again while its function runs.
    const std::function<void()> func = command->func;
    func();
    kmGLSetPopFloor(floor);
    // Whatever the command pushed and did not pop goes with it.
    if (director != nullptr)
        while (director->getMatrixStackDepth(kModelView) > depth) director->popMatrix(kModelView);
    if (gl != nullptr) RestoreGLRendererState(renderer, framebuffer, texture);
}

}  // namespace

CustomCommand::~CustomCommand() {
    if (_queuedIn != nullptr) RendererForgetCommand(_queuedIn, this);
}

void CustomCommand::init(float globalZOrder) { _globalOrder = globalZOrder; }

void RendererAddCommand(Renderer* renderer, CustomCommand* command) {
    if (renderer == nullptr || command == nullptr) return;
    if (command->_queuedIn != nullptr) RendererForgetCommand(command->_queuedIn, command);
    if (command->getGlobalOrder() <= 0.0f) {
        RunCommand(renderer, command);
        return;
    }
    std::vector<CustomCommand*>& queue = Queues()[renderer];
    auto at = std::upper_bound(queue.begin(), queue.end(), command, [](const CustomCommand* a, const CustomCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    });
    queue.insert(at, command);
    command->_queuedIn = renderer;
}

void RendererForgetCommand(Renderer* renderer, CustomCommand* command) {
    auto it = Queues().find(renderer);
    if (it == Queues().end()) return;
    auto found = std::find(it->second.begin(), it->second.end(), command);
    if (found == it->second.end()) return;
    it->second.erase(found);
    command->_queuedIn = nullptr;
}

size_t RendererQueuedCommandCount(Renderer* renderer) {
    auto it = Queues().find(renderer);
    return it == Queues().end() ? 0 : it->second.size();
}

void RendererDropCommands(Renderer* renderer) {
    auto it = Queues().find(renderer);
    if (it == Queues().end()) return;
    for (CustomCommand* c : it->second) c->_queuedIn = nullptr;
    Queues().erase(it);
}

void RendererRunQueuedCommands(Renderer* renderer) {
    // A command may queue or drop others while it runs: take them one by one.
    for (;;) {
        auto it = Queues().find(renderer);
        if (it == Queues().end() || it->second.empty()) return;
        CustomCommand* c = it->second.front();
        it->second.erase(it->second.begin());
        c->_queuedIn = nullptr;
        RunCommand(renderer, c);
    }
}

}  // namespace cocos2d
