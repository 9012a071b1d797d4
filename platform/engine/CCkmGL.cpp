/*
 * Applies the old matrix calls to the top of the Director's model-view stack. Changes are dropped
 * while no Director exists, and pops stop at a floor that is shared by all callers.
 */
#include "engine/CCkmGL.h"

#include "engine/CCDirector.h"
#include "engine/CCLog.h"

namespace cocos2d {

namespace {

// With a floor of 2, a pop at depth 3 goes through, while a pop at depth 2 is logged and ignored.
size_t s_popFloor = 0;

// Tests hasInstance() first, so a matrix call asks for the instance only when there already is
// one.
Director* StackOwner() { return Director::hasInstance() ? Director::getInstance() : nullptr; }

constexpr MATRIX_STACK_TYPE kModelView = MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;

}  // namespace

void kmGLPushMatrix() {
    if (Director* d = StackOwner()) d->pushMatrix(kModelView);
}

void kmGLPopMatrix() {
    Director* d = StackOwner();
    if (d == nullptr) return;
    if (d->getMatrixStackDepth(kModelView) <= s_popFloor) {
        log("kmGLPopMatrix: nothing pushed to pop");
        return;
    }
    d->popMatrix(kModelView);
}

void kmGLTranslatef(float x, float y, float z) {
    Mat4 t;
    Mat4::createTranslation(x, y, z, &t);
    kmGLMultMatrix(t);
}

void kmGLLoadMatrix(const Mat4& matrix) {
    if (Director* d = StackOwner()) d->loadMatrix(kModelView, matrix);
}

void kmGLMultMatrix(const Mat4& matrix) {
    if (Director* d = StackOwner()) d->multiplyMatrix(kModelView, matrix);
}

void kmGLLoadIdentity() {
    if (Director* d = StackOwner()) d->loadIdentityMatrix(kModelView);
}

Mat4 kmGLCurrentModelView() {
    Director* d = StackOwner();
    return d != nullptr ? d->getMatrix(kModelView) : Mat4();
}

size_t kmGLSetPopFloor(size_t depth) {
    // The caller must hand this value back when its command ends, so that nested commands get
    // their own floor again.
    const size_t previous = s_popFloor;
    s_popFloor = depth;
    return previous;
}

}  // namespace cocos2d
