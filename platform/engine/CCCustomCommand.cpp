/*
 * Runs a caller's function between a push of the command's matrix and a restore of the model-view
 * stack, and withdraws a still queued command from its renderer on destruction.
 */
#include "engine/CCCustomCommand.h"

#include "engine/CCDirector.h"
#include "engine/CCRenderer.h"
#include "engine/CCkmGL.h"

namespace cocos2d {

CustomCommand::~CustomCommand() {
    if (_queuedIn != nullptr) _queuedIn->removeCommand(this);
}

void CustomCommand::init(float globalZOrder) { _globalOrder = globalZOrder; }

void CustomCommand::execute() {
    if (!func) return;
    Director* director = Director::hasInstance() ? Director::getInstance() : nullptr;
    constexpr MATRIX_STACK_TYPE kModelView = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
    const size_t depth = director != nullptr ? director->getMatrixStackDepth(kModelView) : 0;
    if (director != nullptr) {
        director->pushMatrix(kModelView);
        // If the push left the depth unchanged, loading here would overwrite the caller's matrix.
        if (director->getMatrixStackDepth(kModelView) > depth) director->loadMatrix(kModelView, _transform);
    }
    const size_t floor = kmGLSetPopFloor(director != nullptr ? director->getMatrixStackDepth(kModelView) : 0);
    // A copy: the command may be set up again while its function runs.
    const std::function<void()> run = func;
    run();
    // The earlier floor comes back first, so that the pops below can reach depth.
    kmGLSetPopFloor(floor);
    if (director != nullptr)
        while (director->getMatrixStackDepth(kModelView) > depth) director->popMatrix(kModelView);
}

}  // namespace cocos2d
