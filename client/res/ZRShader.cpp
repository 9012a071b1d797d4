/*
 * Builds two highlight programs that share the engine's sprite vertex shader and differ in one
 * colour expression, and keeps a pointer to the engine's default sprite program. The highlight
 * programs live in globals that each hold one reference, taken at creation and dropped at
 * termination. The default program is borrowed from the engine's cache, so it is fetched at launch
 * and again after a resource clear.
 */
#include "res/ZRShader.h"

#include "engine/CCGLProgram.h"

cocos2d::GLProgram* g_programWhite = nullptr;
cocos2d::GLProgram* g_programGray = nullptr;

// Both programs tint the textured colour and keep its alpha; only the colour
// expression differs.
#define ZR_TINT_FRAGMENT(COLOR)                                 \
    "\n"                                                        \
    "#ifdef GL_ES\n"                                            \
    "precision mediump float;\n"                                \
    "#endif\n"                                                  \
    "\n"                                                        \
    "varying vec4 v_fragmentColor;\n"                           \
    "varying vec2 v_texCoord;\n"                                \
    "\n"                                                        \
    "void main(void)\n"                                         \
    "{\n"                                                       \
    "    vec4 c = texture2D(CC_Texture0, v_texCoord);\n"        \
    "    c = v_fragmentColor * c;\n"                            \
    "    gl_FragColor.xyz = " COLOR ";\n"                       \
    "    gl_FragColor.w = c.w;\n"                               \
    "}\n"

// A channel above 0.8 goes past 1.0 and is clamped on an ordinary 8-bit target: 0.4 becomes 0.5,
// while 0.9 ends at 1.0.
const char* const kWhiteFragmentSource = ZR_TINT_FRAGMENT("vec3(1.25*c.r , 1.25*c.g, 1.25*c.b)");
// A single number in vec3 fills all three channels; the weights add up to 1, so white stays white.
const char* const kGrayFragmentSource = ZR_TINT_FRAGMENT("vec3(0.2126*c.r + 0.7152*c.g + 0.0722*c.b)");
#undef ZR_TINT_FRAGMENT

namespace {

cocos2d::GLProgram* DefaultProgram() {
    return cocos2d::GLProgramCache::getInstance()->getGLProgram(
        cocos2d::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

// The pool takes over the reference from new, and the retain adds the one the caller keeps.
// Linking comes before updateUniforms because uniform locations exist only in a linked program.
cocos2d::GLProgram* MakeProgram(const char* name, const char* fragment) {
    auto* program = new cocos2d::GLProgram();
    program->setObjectName(name);
    program->autorelease();
    program->reset();
    program->initWithByteArrays(cocos2d::ccPositionTextureColor_noMVP_vert, fragment, "", "");
    program->link();
    program->updateUniforms();
    program->retain();
    return program;
}

bool s_highlightCreated = false;

}  // namespace

void CreateHighlightPrograms() {
    // Once per process: leaving the game and entering again keeps the first ones.
    if (s_highlightCreated) return;
    // Termination does not clear this flag, so a call after it leaves both globals null.
    s_highlightCreated = true;
    g_programWhite = MakeProgram("g_programWhite", kWhiteFragmentSource);
    g_programGray = MakeProgram("g_programGray", kGrayFragmentSource);
}

ZRShader::ZRShader(ZRService* parent) : ZRService(parent) {}

ZRShader::~ZRShader() = default;

bool ZRShader::appDidFinishLaunch() {
    m_defaultProgram = DefaultProgram();
    return ZRService::appDidFinishLaunch();
}

void ZRShader::appWillTerminate() {
    ZRService::appWillTerminate();
    CC_SAFE_RELEASE_NULL(g_programWhite);
    CC_SAFE_RELEASE_NULL(g_programGray);
}

void ZRShader::appClearResource(uint32_t timeMs, bool full) {
    ZRService::appClearResource(timeMs, full);
    m_defaultProgram = DefaultProgram();
}
