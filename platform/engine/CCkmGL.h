// The old fixed-function matrix calls on the Director's model-view stack,
// kept for scripts that draw from a custom command.
#pragma once

#include <cstddef>

#include "engine/CCMathTypes.h"

namespace cocos2d {

void kmGLPushMatrix();
// Never pops below the floor (the matrix a running command was given).
void kmGLPopMatrix();
void kmGLTranslatef(float x, float y, float z);
void kmGLLoadMatrix(const Mat4& matrix);
void kmGLMultMatrix(const Mat4& matrix);
void kmGLLoadIdentity();
// The top of the model-view stack (identity without a Director).
Mat4 kmGLCurrentModelView();

// The renderer sets the depth that kmGLPopMatrix keeps while a command runs
// (0: no floor beyond the stack's own base) and gets the previous one back.
size_t kmGLSetPopFloor(size_t depth);

}  // namespace cocos2d
