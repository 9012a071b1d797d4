// Program states: a program and the uniform values a node draws it with.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <map>
#include <utility>

#include "engine/CCGLProgram.h"
#include "engine/CCLog.h"
#include "engine/CCNode.h"
#include "engine/CCTexture2D.h"

namespace cocos2d {

namespace {

// The shared states of getOrCreate*, one per program and texture (each
// retained with its program until the process ends).
std::map<std::pair<GLProgram*, Texture2D*>, GLProgramState*>& GLProgramStateShared() {
    // The map is allocated once and never deleted, so no destructor walks it at process exit, when
    // the programs, textures or GL context behind its entries may already be gone.
    static auto* shared = new std::map<std::pair<GLProgram*, Texture2D*>, GLProgramState*>();
    return *shared;
}

// Upper bound for one array given to the setUniformVec2v, Vec3v and Vec4v setters, counted in
// elements and not in floats. A larger count makes them return before the pointer is read, so a
// count of 100000 costs neither a read nor an allocation.
constexpr long kGLProgramStateMaxArray = 256;

// Copies n floats, so the caller's buffer may be a local array that ends with the call. The count
// is in array elements, not floats: two Vec2 give n = 4 and count = 2, and applyValue later checks
// the one against the other.
GLProgramState::UniformValue GLProgramStateFloats(GLProgramState::UniformKind kind, const float* values, size_t n,
                                                  int count = 1) {
    GLProgramState::UniformValue v;
    v.kind = kind;
    v.floats.assign(values, values + n);
    v.count = count;
    return v;
}

}  // namespace

// Makes an unshared state that the autorelease pool owns, so a caller that wants it beyond the
// pool's next clear has to retain it. Two calls for one program give two states with separate
// values, unlike the getOrCreate functions.
GLProgramState* GLProgramState::create(GLProgram* program) {
    if (program == nullptr) return nullptr;
    auto* state = new GLProgramState(program);
    state->autorelease();
    return state;
}

// Looks the program up with a null texture, the key of a state that belongs to the program alone.
// The map keeps the reference that new gave and nothing is autoreleased, so callers get a borrowed
// pointer. They also get the same object, so a uniform set through one of them changes what the
// others draw with.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (program == nullptr) return nullptr;
    auto& shared = GLProgramStateShared();
    auto it = shared.find({program, nullptr});
    if (it != shared.end()) return it->second;
    auto* state = new GLProgramState(program);
    shared.emplace(std::make_pair(program, nullptr), state);
    return state;
}

// A name the cache does not know gives a null program, which getOrCreateWithGLProgram turns into a
// null state.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& programName) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(programName));
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& programName, Texture2D* texture) {
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(programName);
    if (program == nullptr) return nullptr;
    // Without a texture the request falls back to the program's own shared state, so this overload
    // and the one without a texture never make two states for the same program.
    if (texture == nullptr) return getOrCreateWithGLProgram(program);
    auto& shared = GLProgramStateShared();
    auto it = shared.find({program, texture});
    if (it != shared.end()) return it->second;
    // The texture is the drawn one (unit 0); the state keeps it alive with its key.
    auto* state = new GLProgramState(program);
    // The key compares addresses. If the texture could be freed while its entry stays in the map,
    // a new texture at the same address would find a state made for another one.
    texture->retain();
    shared.emplace(std::make_pair(program, texture), state);
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithShaders(const std::string& vertexShader, const std::string& fragShader,
                                                       const std::string& compileTimeDefines) {
    // The defines belong to the key because the same two files compile to a different program with
    // other defines. For "a.vert", "b.frag" and no defines the key is "a.vert+b.frag+".
    const std::string key = vertexShader + "+" + fragShader + "+" + compileTimeDefines;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache->getGLProgram(key);
    if (program == nullptr) {
        program = GLProgram::createWithFilenames(vertexShader, fragShader, compileTimeDefines);
        // A failed build leaves nothing in the cache, so a later call with the same names tries to
        // build the program again.
        if (program == nullptr) return nullptr;
        cache->addGLProgram(program, key);
    }
    return getOrCreateWithGLProgram(program);
}

GLProgramState::GLProgramState(GLProgram* program) : _program(program) { CC_SAFE_RETAIN(_program); }

// Gives back the references this state took: the program from the constructor or setGLProgram, the
// node from setNodeBinding, and one per stored texture value. Values of other kinds have a null
// texture, which the macro skips.
GLProgramState::~GLProgramState() {
    CC_SAFE_RELEASE(_program);
    CC_SAFE_RELEASE(_nodeBinding);
    for (auto& entry : _byLocation) CC_SAFE_RELEASE(entry.second.texture);
    for (auto& entry : _byName) CC_SAFE_RELEASE(entry.second.texture);
}

// The new program is retained before the old one is released, since dropping the old one first
// could free something the new one depends on. Stored values stay as they are: named ones are
// looked up in the new program at the next applyUniforms, while those stored by location go to the
// same numbers, whatever uniform has them there.
void GLProgramState::setGLProgram(GLProgram* program) {
    if (program == _program) return;
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(_program);
    _program = program;
}

// The copy shares the program but has its own value maps, so setting a uniform on the copy leaves
// this state unchanged. It comes back autoreleased, like the result of create.
GLProgramState* GLProgramState::clone() const {
    auto* copy = new GLProgramState(_program);
    copy->_attributesApplied = _attributesApplied;
    copy->_autoBindings = _autoBindings;
    copy->_byLocation = _byLocation;
    copy->_byName = _byName;
    // Copying the maps copied only the texture pointers. Without a reference of its own for each,
    // the destructors of both states would release the same one.
    for (auto& entry : copy->_byLocation) CC_SAFE_RETAIN(entry.second.texture);
    for (auto& entry : copy->_byName) CC_SAFE_RETAIN(entry.second.texture);
    copy->autorelease();
    return copy;
}

// Puts a value into one of the two maps: an empty name selects the slot by location, any other
// name selects it by name. The call takes over the reference that the caller already holds on
// value.texture, so on every path it must end up in a slot or be released.
void GLProgramState::store(int location, const std::string& name, UniformValue value) {
    UniformValue* slot = nullptr;
    if (name.empty()) {
        if (location < 0) {
            // A negative location is what a lookup gives for an unknown uniform. The value is
            // dropped, and with it the reference that was handed over.
            CC_SAFE_RELEASE(value.texture);
            return;
        }
        slot = &_byLocation[location];
    } else {
        slot = &_byName[name];
    }
    // The slot's old texture goes only now, after the caller has retained the new one. Setting the
    // same texture twice therefore takes its count up by one and down again, and never through
    // zero.
    CC_SAFE_RELEASE(slot->texture);
    *slot = std::move(value);
}

void GLProgramState::setUniformInt(int location, int value) {
    UniformValue v;
    v.kind = UniformKind::INT;
    v.intValue = value;
    store(location, "", v);
}
// An empty name is ignored. In store it would mean "use the location", and with -1 nothing would
// be kept either.
void GLProgramState::setUniformInt(const std::string& name, int value) {
    UniformValue v;
    v.kind = UniformKind::INT;
    v.intValue = value;
    if (!name.empty()) store(-1, name, v);
}
void GLProgramState::setUniformFloat(int location, float value) {
    store(location, "", GLProgramStateFloats(UniformKind::FLOAT, &value, 1));
}
void GLProgramState::setUniformFloat(const std::string& name, float value) {
    if (!name.empty()) store(-1, name, GLProgramStateFloats(UniformKind::FLOAT, &value, 1));
}
void GLProgramState::setUniformVec2(int location, const Vec2& value) {
    const float f[2] = {value.x, value.y};
    store(location, "", GLProgramStateFloats(UniformKind::VEC2, f, 2));
}
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    const float f[2] = {value.x, value.y};
    if (!name.empty()) store(-1, name, GLProgramStateFloats(UniformKind::VEC2, f, 2));
}
void GLProgramState::setUniformVec3(int location, const Vec3& value) {
    const float f[3] = {value.x, value.y, value.z};
    store(location, "", GLProgramStateFloats(UniformKind::VEC3, f, 3));
}
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    const float f[3] = {value.x, value.y, value.z};
    if (!name.empty()) store(-1, name, GLProgramStateFloats(UniformKind::VEC3, f, 3));
}
void GLProgramState::setUniformVec4(int location, const Vec4& value) {
    const float f[4] = {value.x, value.y, value.z, value.w};
    store(location, "", GLProgramStateFloats(UniformKind::VEC4, f, 4));
}
void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    const float f[4] = {value.x, value.y, value.z, value.w};
    if (!name.empty()) store(-1, name, GLProgramStateFloats(UniformKind::VEC4, f, 4));
}
// The 16 floats are kept in the order of Mat4's own array. applyValue uploads them with GL_FALSE
// for transpose, so they have to be column by column, as OpenGL reads them.
void GLProgramState::setUniformMat4(int location, const Mat4& value) {
    store(location, "", GLProgramStateFloats(UniformKind::MAT4, value.m, 16));
}
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    if (!name.empty()) store(-1, name, GLProgramStateFloats(UniformKind::MAT4, value.m, 16));
}
void GLProgramState::setUniformTexture(int location, Texture2D* texture) {
    UniformValue v;
    v.kind = UniformKind::TEXTURE;
    v.texture = texture;
    // This reference is the one that store takes over, so it must be taken before the call and not
    // released here. A null texture is accepted: applyValue then binds texture 0.
    CC_SAFE_RETAIN(texture);
    store(location, "", v);
}
void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    // The return comes before the retain, so an ignored call leaves the texture's count alone.
    if (name.empty()) return;
    UniformValue v;
    v.kind = UniformKind::TEXTURE;
    v.texture = texture;
    CC_SAFE_RETAIN(texture);
    store(-1, name, v);
}

// The arrays: a null array with a count would be read past its end by the
// driver, so nothing is set (the count is the caller's claim, never trusted).
#define ZR_GLPROGRAMSTATE_ARRAY(NAME, TYPE, KIND, N, ...)                                                   \
    void GLProgramState::NAME(int location, long size, const TYPE* pointer) {                              \
        if (pointer == nullptr || size <= 0 || size > kGLProgramStateMaxArray) return;                     \
        std::vector<float> f;                                                                               \
        for (long i = 0; i < size; ++i) {                                                                   \
            const TYPE& p = pointer[i];                                                                     \
            f.insert(f.end(), {__VA_ARGS__});                                                               \
        }                                                                                                   \
        store(location, "", GLProgramStateFloats(KIND, f.data(), f.size(), static_cast<int>(size)));       \
    }                                                                                                       \
    void GLProgramState::NAME(const std::string& name, long size, const TYPE* pointer) {                   \
        if (name.empty() || pointer == nullptr || size <= 0 || size > kGLProgramStateMaxArray) return;     \
        std::vector<float> f;                                                                               \
        for (long i = 0; i < size; ++i) {                                                                   \
            const TYPE& p = pointer[i];                                                                     \
            f.insert(f.end(), {__VA_ARGS__});                                                               \
        }                                                                                                   \
        store(-1, name, GLProgramStateFloats(KIND, f.data(), f.size(), static_cast<int>(size)));           \
    }
// Each of these lines defines two setters, one by location and one by name, that flatten the
// elements into one float list. Two Vec3 become six floats with a count of 2. The values are
// copied, so the caller's array is not needed after the call.
ZR_GLPROGRAMSTATE_ARRAY(setUniformVec2v, Vec2, UniformKind::VEC2, 2, p.x, p.y)
ZR_GLPROGRAMSTATE_ARRAY(setUniformVec3v, Vec3, UniformKind::VEC3, 3, p.x, p.y, p.z)
ZR_GLPROGRAMSTATE_ARRAY(setUniformVec4v, Vec4, UniformKind::VEC4, 4, p.x, p.y, p.z, p.w)
#undef ZR_GLPROGRAMSTATE_ARRAY

bool GLProgramState::getUniformValue(const std::string& name, std::vector<float>& out) const {
    // Finds only values that were set by name, even if the same uniform also has one stored by
    // location. When nothing is stored the result is false and out keeps its content.
    auto it = _byName.find(name);
    if (it == _byName.end()) return false;
    // An integer is kept outside the float list, so it is converted to a list of one. A texture
    // value has no floats: the call succeeds with an empty list.
    out = it->second.kind == UniformKind::INT ? std::vector<float>{static_cast<float>(it->second.intValue)}
                                              : it->second.floats;
    return true;
}

// The counterpart for values set by location. It reads the other map and does not ask the program,
// so a value set under the uniform's name is not found here.
bool GLProgramState::getUniformValue(int location, std::vector<float>& out) const {
    auto it = _byLocation.find(location);
    if (it == _byLocation.end()) return false;
    out = it->second.kind == UniformKind::INT ? std::vector<float>{static_cast<float>(it->second.intValue)}
                                              : it->second.floats;
    return true;
}

// Sends one stored value to the program in use, because the glUniform calls act on the current
// program and not on this state's. unit is the next free texture unit, carried from value to value
// by applyUniforms.
void GLProgramState::applyValue(int location, const UniformValue& v, int& unit) {
    // The uniform is unknown to the program or was removed by the linker as unused. Leaving here
    // also means that such a texture takes up no unit.
    if (location < 0) return;
    const float* f = v.floats.data();
    const auto n = static_cast<GLsizei>(v.count);
    switch (v.kind) {
        case UniformKind::INT: glUniform1i(location, v.intValue); break;
        case UniformKind::FLOAT:
            if (!v.floats.empty()) glUniform1fv(location, 1, f);
            break;
        case UniformKind::VEC2:
            // The driver reads 2 * n floats from the pointer, so the list must hold that many: a
            // count of 3 needs 6. The Vec3 and Vec4 cases apply the same rule with 3 and 4 floats
            // per element.
            if (v.floats.size() >= static_cast<size_t>(2 * n)) glUniform2fv(location, n, f);
            break;
        case UniformKind::VEC3:
            if (v.floats.size() >= static_cast<size_t>(3 * n)) glUniform3fv(location, n, f);
            break;
        case UniformKind::VEC4:
            if (v.floats.size() >= static_cast<size_t>(4 * n)) glUniform4fv(location, n, f);
            break;
        case UniformKind::MAT4:
            if (v.floats.size() >= 16) glUniformMatrix4fv(location, 1, GL_FALSE, f);
            break;
        case UniformKind::TEXTURE: {
            const GLuint name = v.texture != nullptr ? v.texture->getName() : 0;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, name);
            // A sampler uniform receives the number of the unit, not the name of the texture.
            glUniform1i(location, unit);
            ++unit;
            // Unit 0 is made active again, because code that binds a texture without choosing a
            // unit expects to reach the drawn one there.
            glActiveTexture(GL_TEXTURE0);
            break;
        }
    }
}

// Requires the program to be in use already, which is why apply calls applyGLProgram first. Values
// stored by location go out before those stored by name, so if one uniform has both, the named
// value is the one that stays.
void GLProgramState::applyUniforms() {
    if (_program == nullptr || !_program->isLinked()) return;
    // Unit 0 holds the texture being drawn, so the state's own textures start at 1: two of them
    // take units 1 and 2. The count starts again with each call.
    int unit = 1;
    for (const auto& [location, value] : _byLocation) applyValue(location, value, unit);
    for (const auto& [name, value] : _byName) applyValue(_program->getUniformLocation(name), value, unit);
}

// Makes the program current and sets its built-in uniforms. The order matters, since uniform calls
// reach only the program in use; if it can't be used, nothing is set.
void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (_program == nullptr || !_program->use()) return;
    _program->setUniformsForBuiltins(modelView);
}

// Only records the layout; applyAttributes hands it to GL later. The size is the number of
// components, which GL limits to 1 to 4, and the offset is in bytes from the start of the vertex
// buffer.
bool GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized,
                                            int stride, int64_t offset) {
    if (name.empty() || size < 1 || size > 4 || stride < 0 || offset < 0) return false;
    // At most 16 names are kept. When the table is full a known name can still be changed, and
    // only a new one is refused.
    if (_attribPointers.size() >= 16 && _attribPointers.count(name) == 0) return false;
    _attribPointers[name] = VertexAttribPointer{size, type, normalized, stride, offset};
    return true;
}

const GLProgramState::VertexAttribPointer* GLProgramState::getVertexAttribPointer(const std::string& name) const {
    auto it = _attribPointers.find(name);
    return it == _attribPointers.end() ? nullptr : &it->second;
}

// Points the recorded attributes into the vertex buffer bound at the time of the call, so the
// caller has to bind its buffer first. The flag is remembered even when the function then returns
// early.
void GLProgramState::applyAttributes(bool applyAttribFlags) {
    _attributesApplied = applyAttribFlags;
    if (!applyAttribFlags || _attribPointers.empty() || _program == nullptr || !_program->isLinked()) return;
    // Offsets mean something only inside a bound buffer: without one nothing is pointed.
    GLint buffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    if (buffer == 0) return;
    for (const auto& [name, p] : _attribPointers) {
        const int index = _program->getAttribLocation(name);
        // The linker drops attributes that the shader does not use, and those have no index. The
        // others are still set.
        if (index < 0) continue;
        glEnableVertexAttribArray(static_cast<GLuint>(index));
        glVertexAttribPointer(static_cast<GLuint>(index), p.size, p.type, p.normalized ? GL_TRUE : GL_FALSE, p.stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(p.offset)));
    }
}

// The program must be current before its uniforms are written, so these two calls can't be
// swapped.
void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyUniforms();
}

void GLProgramState::setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
    _autoBindings[uniformName] = autoBinding;
}

void GLProgramState::applyAutoBinding(const std::string& uniformName, const std::string& autoBinding) {
    // The one automatic value of the 2-D renderer is its projection, which
    // every draw sets; other names are kept for the caller to read back.
    _autoBindings[uniformName] = autoBinding;
}

// Returns a reference, so an unknown name needs a string that outlives the call: the static empty
// one. A reference to a found entry is good only while that entry stays in the map.
const std::string& GLProgramState::getAutoBinding(const std::string& uniformName) const {
    static const std::string kNone;
    auto it = _autoBindings.find(uniformName);
    return it == _autoBindings.end() ? kNone : it->second;
}

// Asks the driver about the linked program, so it counts uniforms that the shaders really use and
// not the values stored here. A uniform array counts once.
int GLProgramState::getUniformCount() const {
    if (_program == nullptr || !_program->isLinked()) return 0;
    const GLuint program = _program->getProgram();
    GLint active = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
    int count = 0;
    for (GLint i = 0; i < active; ++i) {
        char name[256] = {0};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name - 1, &length, &size, &type, name);
        // Names beginning with CC_ are the engine's own and are left out. A program using
        // CC_Projection, CC_Texture0, u_gray and u_tint counts 2.
        if (std::strncmp(name, "CC_", 3) != 0) ++count;
    }
    return count;
}

int GLProgramState::getVertexAttribCount() const {
    if (_program == nullptr || !_program->isLinked()) return 0;
    GLint active = 0;
    glGetProgramiv(_program->getProgram(), GL_ACTIVE_ATTRIBUTES, &active);
    return active;
}

// Reports which of the three standard attributes the program uses, one bit each: 1 for position, 2
// for texture coordinate, 4 for colour. A program with position and colour only gives 5.
unsigned int GLProgramState::getVertexAttribsFlags() const {
    if (_program == nullptr || !_program->isLinked()) return 0;
    unsigned int flags = 0;
    if (_program->getAttribLocation("a_position") >= 0) flags |= 1u;
    if (_program->getAttribLocation("a_texCoord") >= 0) flags |= 2u;
    if (_program->getAttribLocation("a_color") >= 0) flags |= 4u;
    return flags;
}

// The state holds its own reference to the node until another binding, null or the destructor
// releases it. Binding the same node again changes nothing.
void GLProgramState::setNodeBinding(Node* node) {
    if (node == _nodeBinding) return;
    CC_SAFE_RETAIN(node);
    CC_SAFE_RELEASE(_nodeBinding);
    _nodeBinding = node;
}

}  // namespace cocos2d
