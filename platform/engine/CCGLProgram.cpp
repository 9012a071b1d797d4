/*
 * Keeps shader source text and turns it into linked GL programs, either at once or when a context
 * first becomes available. The init methods store the prefixed sources, link() records that a
 * program is wanted, and build() does the compiling and linking, reached from link() or use(). The
 * context generation stored by build() decides whether the GL name still counts; isLinked() tests
 * it, and the uniform setters and lookups depend on that answer. A failed compile or link blocks
 * further builds until new sources are given. The cache maps names to retained programs and fills
 * itself with the built-in ones on construction.
 */
#include "engine/CCGLProgram.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "engine/CCBlendFunc.h"
#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

// The source factor comes first, then the destination factor: result = source * first +
// destination * second. Here that is the source unchanged.
const BlendFunc BlendFunc::DISABLE = {GL_ONE, GL_ZERO};
// For colours already multiplied by their alpha. A 0.8 red at alpha 0.5 is stored as 0.4, and over
// 0.2 it gives 0.4 * 1 + 0.2 * 0.5 = 0.5.
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// For colours not yet multiplied by alpha: 0.8 at alpha 0.5 over 0.2 gives 0.8 * 0.5 + 0.2 * 0.5 =
// 0.5, the same result as the premultiplied pair.
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE = {GL_SRC_ALPHA, GL_ONE};

// Does not compile on its own: CC_Projection is declared by kEngineHeader, which is put in front
// of each source. Positions arrive in world units and need just a scale and an offset, so no
// matrix is passed.
const char* ccPositionTextureColor_noMVP_vert = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    gl_Position = vec4(a_position * CC_Projection.xy + CC_Projection.zw, 0.0, 1.0);
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// The marker test is strict: x = -2.0 takes the white texel and leaves the vertex colour as it is,
// while x = -1.0 still samples the texture.
const char* ccPositionTextureColor_noMVP_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    // Texture coordinates below -1 mark untextured geometry batched with
    // textured quads: the vertex colour alone.
    vec4 texel = v_texCoord.x < -1.0 ? vec4(1.0) : texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = v_fragmentColor * texel;
}
)";

// Luminance of the tinted texel; alpha kept.
const char* ccPositionGrayscale_frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

void main()
{
    vec4 c = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
    float gray = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gray, gray, gray, c.a);
}
)";

const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MV = "ShaderPositionTextureColor_noMV";
const char* const GLProgram::SHADER_NAME_POSITION_GRAYSCALE = "ShaderUIGrayScale";

namespace {

// Declares the uniforms that updateUniforms() looks up by name, so a renaming must be made in both
// places and in the shader texts. A shader that declares them again would clash with these lines.
const char* kEngineHeader =
    "uniform vec4 CC_Projection;\n"
    "uniform sampler2D CC_Texture0;\n";

// Returns a shader the caller must delete, or 0 with the reason in error. On success error is left
// untouched, so callers have to test the returned name and not the message.
GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) {
        error = "glCreateShader failed";
        return 0;
    }
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Zero-filled and passed one byte short, so the text stays terminated; a longer message is
        // cut off.
        char buffer[1024] = {0};
        glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
        error = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram::GLProgram() = default;

GLProgram::~GLProgram() { reset(); }

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                   const std::string& compileTimeHeaders, const std::string& compileTimeDefines) {
    // Drops the GL program of the previous sources first, since isLinked() would otherwise go on
    // reporting it as current. Attribute bindings and pending ints are not cleared and carry over
    // to the new sources.
    reset();
    _vertexLog.clear();
    _fragmentLog.clear();
    _errorLog.clear();
    _linkRequested = false;
    if (vShaderByteArray == nullptr || fShaderByteArray == nullptr) return false;
    // The parts are joined with nothing between them, so headers and defines must be complete GLSL
    // lines that end in a newline. With "#define GLOW 1" and no newline, the CC_Projection
    // declaration would become part of the macro. Headers lead because a #version directive has to
    // come before any declaration.
    const std::string prefix = compileTimeHeaders + compileTimeDefines + kEngineHeader;
    _vertexSource = prefix + vShaderByteArray;
    _fragmentSource = prefix + fShaderByteArray;
    _failed = false;
    // True here means only that the sources were accepted; a compile error then shows up at the
    // first use() with a context.
    if (!Texture2D::isContextAvailable()) return true;
    // Compile now to report errors to the caller; linking waits for link().
    return compileCheck();
}

// A trial run: both shader objects are deleted whatever the outcome, because build() compiles its
// own from the same text. The fragment shader is not tried once the vertex shader has failed, so
// one call fills at most one of the two shader logs.
bool GLProgram::compileCheck() {
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, _vertexSource, error);
    if (!vs) _vertexLog = error;
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, _fragmentSource, error) : 0;
    if (vs && !fs) _fragmentLog = error;
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!vs || !fs) {
        _errorLog = error;
        _failed = true;
        log("GLProgram: shader compile failed: %s", error.c_str());
        return false;
    }
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                  const std::string& compileTimeHeaders, const std::string& compileTimeDefines) {
    FileUtils* files = FileUtils::getInstance();
    const std::string vertex = files->getStringFromFile(vShaderFilename);
    const std::string fragment = files->getStringFromFile(fShaderFilename);
    // An empty file counts as unreadable. Clearing the sources makes a later link() return false
    // instead of linking text from an earlier init.
    if (vertex.empty() || fragment.empty()) {
        log("GLProgram: cannot read the shader files %s, %s", vShaderFilename.c_str(), fShaderFilename.c_str());
        reset();
        _vertexSource.clear();
        _fragmentSource.clear();
        return false;
    }
    return initWithByteArrays(vertex.c_str(), fragment.c_str(), compileTimeHeaders, compileTimeDefines);
}

namespace {

// A program made by one of the creators: autoreleased, null when it failed.
GLProgram* GLProgramFinishCreate(GLProgram* program, bool ok) {
    // link() runs only after a successful init. Without a context both succeed, so the caller
    // receives a program that is not built yet and updateUniforms() does nothing until build()
    // calls it.
    if (ok && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    // Gives up the creator's reference, the only one at this point, so the failed program is
    // destroyed here.
    program->release();
    return nullptr;
}

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const char* v, const char* f) {
    auto* program = new GLProgram();
    return GLProgramFinishCreate(program, program->initWithByteArrays(v, f));
}

GLProgram* GLProgram::createWithByteArrays(const char* v, const char* f, const std::string& defines) {
    auto* program = new GLProgram();
    return GLProgramFinishCreate(program, program->initWithByteArrays(v, f, "", defines));
}

GLProgram* GLProgram::createWithByteArrays(const char* v, const char* f, const std::string& headers,
                                           const std::string& defines) {
    auto* program = new GLProgram();
    return GLProgramFinishCreate(program, program->initWithByteArrays(v, f, headers, defines));
}

GLProgram* GLProgram::createWithFilenames(const std::string& v, const std::string& f) {
    auto* program = new GLProgram();
    return GLProgramFinishCreate(program, program->initWithFilenames(v, f));
}

GLProgram* GLProgram::createWithFilenames(const std::string& v, const std::string& f, const std::string& defines) {
    auto* program = new GLProgram();
    return GLProgramFinishCreate(program, program->initWithFilenames(v, f, "", defines));
}

GLProgram* GLProgram::createWithFilenames(const std::string& v, const std::string& f, const std::string& headers,
                                          const std::string& defines) {
    auto* program = new GLProgram();
    return GLProgramFinishCreate(program, program->initWithFilenames(v, f, headers, defines));
}

// Keeps one entry per name, the last index winning. A program that is already linked keeps its
// slots until it is built again, as GL reads bindings only at link time.
void GLProgram::bindAttribLocation(const std::string& attributeName, unsigned int index) {
    for (auto& bound : _boundAttributes)
        if (bound.first == attributeName) {
            bound.second = index;
            return;
        }
    _boundAttributes.emplace_back(attributeName, index);
}

int GLProgram::getAttribLocation(const std::string& attributeName) const {
    return isLinked() ? glGetAttribLocation(_program, attributeName.c_str()) : -1;
}

int GLProgram::getUniformLocation(const std::string& uniformName) const {
    return isLinked() ? glGetUniformLocation(_program, uniformName.c_str()) : -1;
}

void GLProgram::setUniformLocationWith1i(int location, int i1) {
    if (location < 0) return;
    if (!isLinked()) {
        // Keyed by location, so a later value replaces an earlier one. build() replays the map
        // after each link and does not empty it, so the values also return after a context change.
        _pendingInts[location] = i1;
        return;
    }
    // glUniform calls act on the program in use, so this one has to be made current first. It
    // stays current afterwards; the same holds for the setters below, and callers that need
    // another program must select it again.
    glUseProgram(_program);
    glUniform1i(location, i1);
}

void GLProgram::setUniformLocationWith1f(int location, float f1) {
    if (location < 0 || !isLinked()) return;
    glUseProgram(_program);
    glUniform1f(location, f1);
}

void GLProgram::setUniformLocationWith2f(int location, float f1, float f2) {
    if (location < 0 || !isLinked()) return;
    glUseProgram(_program);
    glUniform2f(location, f1, f2);
}

void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3) {
    if (location < 0 || !isLinked()) return;
    glUseProgram(_program);
    glUniform3f(location, f1, f2, f3);
}

void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    if (location < 0 || !isLinked()) return;
    glUseProgram(_program);
    glUniform4f(location, f1, f2, f3, f4);
}

namespace {
// GL takes a signed count: larger ones are refused rather than wrapped.
bool GLProgramArrayUsable(int location, const void* values, unsigned int count) {
    // The upper bound is the largest signed 32-bit value; 0x80000000 would turn negative in the
    // cast to GLsizei.
    return location >= 0 && values != nullptr && count > 0 && count <= 0x7fffffffu;
}
}  // namespace

// The count is in vectors, not ints: a count of 3 reads 6 ints here, 9 in the 3iv form and 12 in
// the 4iv form. The caller's array must be at least that long.
void GLProgram::setUniformLocationWith2iv(int location, const int* ints, unsigned int numberOfArrays) {
    if (!GLProgramArrayUsable(location, ints, numberOfArrays) || !isLinked()) return;
    glUseProgram(_program);
    glUniform2iv(location, static_cast<GLsizei>(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith3iv(int location, const int* ints, unsigned int numberOfArrays) {
    if (!GLProgramArrayUsable(location, ints, numberOfArrays) || !isLinked()) return;
    glUseProgram(_program);
    glUniform3iv(location, static_cast<GLsizei>(numberOfArrays), ints);
}

void GLProgram::setUniformLocationWith4iv(int location, const int* ints, unsigned int numberOfArrays) {
    if (!GLProgramArrayUsable(location, ints, numberOfArrays) || !isLinked()) return;
    glUseProgram(_program);
    glUniform4iv(location, static_cast<GLsizei>(numberOfArrays), ints);
}

// The count is in matrices, so 2 matrices read 8 floats here, 18 for the 3x3 form and 32 for the
// 4x4 form. GL_FALSE means the data is taken as column-major, without transposing.
void GLProgram::setUniformLocationWithMatrix2fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    if (!GLProgramArrayUsable(location, matrixArray, numberOfMatrices) || !isLinked()) return;
    glUseProgram(_program);
    glUniformMatrix2fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    if (!GLProgramArrayUsable(location, matrixArray, numberOfMatrices) || !isLinked()) return;
    glUseProgram(_program);
    glUniformMatrix3fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices) {
    if (!GLProgramArrayUsable(location, matrixArray, numberOfMatrices) || !isLinked()) return;
    glUseProgram(_program);
    glUniformMatrix4fv(location, static_cast<GLsizei>(numberOfMatrices), GL_FALSE, matrixArray);
}

// Rebuilds both tables from what the linker kept; variables the shaders declare but do not use are
// normally missing from them. Needs _program to be set, which is why build() calls it after
// storing the name.
void GLProgram::readActiveVariables() {
    _uniforms.clear();
    _attributes.clear();
    auto plainName = [](const char* raw, GLsizei length) {
        std::string name(raw, static_cast<size_t>(std::max<GLsizei>(length, 0)));
        // GL reports an array as "lights[0]", which is stored as "lights". The length test comes
        // first so that size() - 3 cannot wrap below zero and a name is never cut to nothing.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) name.resize(name.size() - 3);
        return name;
    };
    char buffer[256];
    GLint count = 0;
    glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(_program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        Uniform u;
        u.name = plainName(buffer, length);
        u.size = size;
        u.type = type;
        u.location = glGetUniformLocation(_program, buffer);
        _uniforms[u.name] = u;
    }
    count = 0;
    glGetProgramiv(_program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(_program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        VertexAttrib a;
        a.name = plainName(buffer, length);
        a.size = size;
        a.type = type;
        const GLint index = glGetAttribLocation(_program, buffer);
        // Built-in inputs such as gl_VertexID can be listed as active but have no slot, and -1
        // must not be cast to an unsigned index.
        if (index < 0) continue;
        a.index = static_cast<unsigned int>(index);
        _attributes[a.name] = a;
    }
}

// The pointer leads into the table that readActiveVariables() clears, so it must not be kept
// across a rebuild.
const Uniform* GLProgram::getUniform(const std::string& name) {
    if (!isLinked()) return nullptr;
    auto it = _uniforms.find(name);
    return it == _uniforms.end() ? nullptr : &it->second;
}

const VertexAttrib* GLProgram::getVertexAttrib(const std::string& name) {
    if (!isLinked()) return nullptr;
    auto it = _attributes.find(name);
    return it == _attributes.end() ? nullptr : &it->second;
}

// Maps 0..width and 0..height to clip space -1..1. At a width of 960 the scale is 2 / 960, so x =
// 480 gives 480 * 2 / 960 - 1 = 0 and x = 960 gives 1. A zero size falls back to scale 1 to avoid
// dividing by zero.
void GLProgram::setUniformsForBuiltins() {
    const Size size = Director::getInstance()->getWinSize();
    Mat4 m;
    m.m[0] = size.width > 0 ? 2.0f / size.width : 1.0f;
    m.m[5] = size.height > 0 ? 2.0f / size.height : 1.0f;
    m.m[12] = -1.0f;
    m.m[13] = -1.0f;
    setUniformsForBuiltins(m);
}

// Reads just the diagonal scale and the translation, so rotation or skew in the matrix has no
// effect. Does nothing when the linked shaders do not use CC_Projection, as its location is then
// -1.
void GLProgram::setUniformsForBuiltins(const Mat4& matrixMV) {
    if (!isLinked() || _locProjection < 0) return;
    glUseProgram(_program);
    glUniform4f(_locProjection, matrixMV.m[0], matrixMV.m[5], matrixMV.m[12], matrixMV.m[13]);
}

bool GLProgram::link() {
    if (_vertexSource.empty() || _failed) return false;
    // Set before the context test so that a later use() is allowed to build; build() refuses
    // programs that were never asked to link.
    _linkRequested = true;
    if (!Texture2D::isContextAvailable()) return true;
    return build();
}

void GLProgram::updateUniforms() {
    if (!isLinked()) return;  // done by build() when the program is made later
    _locProjection = glGetUniformLocation(_program, "CC_Projection");
    _locTexture = glGetUniformLocation(_program, "CC_Texture0");
    // Leaves this program current, which build() relies on when it sends the pending ints straight
    // afterwards.
    glUseProgram(_program);
    if (_locTexture >= 0) glUniform1i(_locTexture, 0);
}

// Deletes the GL object only in the context generation that made it; in a newer one the same
// number could belong to another program. The sources and the link request stay, so a later use()
// can build again.
void GLProgram::reset() {
    if (_program != 0 && Texture2D::isContextAvailable() && _generation == Texture2D::contextGeneration())
        glDeleteProgram(_program);
    _program = 0;
    _generation = 0;
    _locProjection = -1;
    _locTexture = -1;
}

// A nonzero name is not enough, since it means nothing once its context has been replaced. After
// such a change this turns false with no notice to the program, and the next use() rebuilds.
bool GLProgram::isLinked() const {
    return _program != 0 && Texture2D::isContextAvailable() && _generation == Texture2D::contextGeneration();
}

unsigned int GLProgram::getProgram() const { return isLinked() ? _program : 0; }

bool GLProgram::build() {
    if (isLinked()) return true;
    // The failure flag keeps a broken program from being recompiled, and its error logged, on
    // every draw.
    if (_failed || !_linkRequested || !Texture2D::isContextAvailable()) return false;
    _program = 0;  // a name of an older context is gone with it
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, _vertexSource, error);
    if (!vs) _vertexLog = error;
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, _fragmentSource, error) : 0;
    if (vs && !fs) _fragmentLog = error;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        _errorLog = error;
        _failed = true;
        log("GLProgram: shader compile failed: %s", error.c_str());
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, "a_position");
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, "a_texCoord");
    glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, "a_color");
    // Must come before glLinkProgram to have any effect. These are bound after the engine's three,
    // so an entry named a_position would replace slot 0 for that attribute.
    for (const auto& bound : _boundAttributes) glBindAttribLocation(program, bound.second, bound.first.c_str());
    glLinkProgram(program);
    // Shaders still attached are only marked for deletion here; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[1024] = {0};
        glGetProgramInfoLog(program, sizeof buffer - 1, nullptr, buffer);
        _errorLog = buffer;
        _failed = true;
        log("GLProgram: link failed: %s", buffer);
        glDeleteProgram(program);
        return false;
    }
    // The name and generation must both be set before updateUniforms(), which returns early while
    // isLinked() is false.
    _program = program;
    _generation = Texture2D::contextGeneration();
    updateUniforms();
    readActiveVariables();
    for (const auto& [location, value] : _pendingInts) glUniform1i(location, value);
    return true;
}

// Cheap to call for each draw, as build() returns at once when the program is already linked in
// this context.
bool GLProgram::use() {
    if (!build()) return false;
    glUseProgram(_program);
    return true;
}

// ---------------------------------------------------------------- GLProgramCache

namespace {
GLProgramCache* s_programCache = nullptr;
}

GLProgramCache* GLProgramCache::getInstance() {
    if (s_programCache == nullptr) s_programCache = new GLProgramCache();
    return s_programCache;
}

// Drops the shared reference only, so a holder that retained the cache keeps it alive. The next
// getInstance() makes a new cache with just the built-in programs.
void GLProgramCache::destroyInstance() {
    if (s_programCache != nullptr) s_programCache->release();
    s_programCache = nullptr;
}

// Works without a GL context, because the programs then only store their sources and build on
// first use.
GLProgramCache::GLProgramCache() { loadDefaultGLPrograms(); }

GLProgramCache::~GLProgramCache() {
    for (auto& entry : _programs) entry.second->release();
}

// The pointer is borrowed from the cache; retain it to keep it beyond a replacement under that
// name or the end of the cache.
GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    auto it = _programs.find(name);
    return it == _programs.end() ? nullptr : it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (program == nullptr) return;
    // Retained before the old entry is released: adding the same program again under its own name
    // could otherwise destroy it when the cache holds the last reference.
    program->retain();
    auto it = _programs.find(name);
    if (it != _programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        _programs.emplace(name, program);
    }
}

void GLProgramCache::loadDefaultGLPrograms() {
    auto* program = new GLProgram();
    program->setObjectName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    program->initWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_noMVP_frag);
    program->link();
    program->updateUniforms();
    addGLProgram(program, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // Sprites ask for the plain program under this name too: one program, so
    // they still batch with the renderer's own quads.
    addGLProgram(program, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MV);
    // Drops the creator's reference and leaves two held by the cache, one for each name, matching
    // the one release per entry in the destructor.
    program->release();

    auto* gray = new GLProgram();
    gray->setObjectName(GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    gray->initWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionGrayscale_frag);
    gray->link();
    gray->updateUniforms();
    addGLProgram(gray, GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    gray->release();
}

// Replaces the built-in entries with new program objects. Code that retained an old one goes on
// drawing with it until it fetches the name again.
void GLProgramCache::reloadDefaultGLPrograms() { loadDefaultGLPrograms(); }

void GLProgramCache::reloadDefaultGLProgramsRelativeToLights() { reloadDefaultGLPrograms(); }

}  // namespace cocos2d
