/*
 * Reads a material description into a tree of materials, techniques and passes, or builds that
 * tree around a given program state. Parsing descends from parse through parseTechnique to
 * parsePass; a shader that cannot be named, found or built abandons the whole material, while an
 * unusable uniform or sampler is skipped. Parents retain their children, and children point back
 * with an unretained link that is checked against a set of live states. The create and clone
 * functions return autoreleased objects, so a caller that keeps one must retain it.
 */
#include "engine/CCMaterial.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_set>

#include "engine/CCDirector.h"
#include "engine/CCFileUtils.h"
#include "engine/CCGLProgram.h"
#include "engine/CCLog.h"
#include "engine/CCProperties.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace cocos2d {

namespace {

// A file named inside a material: beside it (or on the search paths), never
// above it or at an absolute place.
bool MaterialFileName(const Properties* space, const char* key, std::string& out) {
    const char* value = space->getString(key);
    if (value == nullptr || *value == '\0') return false;
    const std::string name = value;
    // The test for ".." is on the whole text, so a name such as "a..b.png" is refused as well as
    // "../b.png".
    if (name.front() == '/' || name.find("..") != std::string::npos || name.find('\\') != std::string::npos) {
        log("Material: a file name must stay beside the material: %s", name.c_str());
        return false;
    }
    if (!space->getPath(key, &out)) {
        log("Material: file not found: %s", name.c_str());
        return false;
    }
    return true;
}

// "1, 0.5, 0" -> the numbers (1 to 4), or none when anything does not parse.
std::vector<float> MaterialNumbers(const char* text) {
    std::vector<float> out;
    if (text == nullptr) return out;
    const char* p = text;
    // Reading goes on to a fifth number so that a list that is too long can be told from one of
    // exactly four and rejected below.
    while (*p != '\0' && out.size() < 5) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) return {};
        out.push_back(v);
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        // Numbers must be separated by a comma: "1, 2" gives two, "1 2" gives none. A comma at the
        // very end is accepted, so "1," gives one number.
        if (*p == ',') ++p;
        else if (*p != '\0') return {};
    }
    if (out.empty() || out.size() > 4) return {};
    return out;
}

// Render states alive now: a parent link to one that has gone reads as none.
std::unordered_set<const RenderState*>& MaterialLiveStates() {
    // Allocated once and not destroyed, so a render state that dies during static destruction can
    // still remove itself.
    static auto* live = new std::unordered_set<const RenderState*>();
    return *live;
}

// Takes over the reference from new. On failure that reference is released, which also runs the
// destructor and frees children already added; on success it passes to the autorelease pool.
template <class T>
T* MaterialMade(T* object, bool ok) {
    if (!ok) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace

// ---------------------------------------------------------------- RenderState

const std::string* RenderState::StateBlock::getState(const std::string& key) const {
    auto it = _states.find(key);
    return it == _states.end() ? nullptr : &it->second;
}

// Each state is entered here and removed in the destructor, which is what getParent relies on.
RenderState::RenderState() { MaterialLiveStates().insert(this); }

RenderState::~RenderState() {
    MaterialLiveStates().erase(this);
    CC_SAFE_RELEASE(_texture);
}

// The parent is not retained, so it may be gone before its child. The set is searched by address,
// and the pointer is not followed before the lookup succeeds.
RenderState* RenderState::getParent() const {
    return _parent != nullptr && MaterialLiveStates().count(_parent) != 0 ? _parent : nullptr;
}

void RenderState::bind(Pass* pass) {
    if (pass != nullptr) pass->bind(Mat4());
}

void RenderState::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // Retaining the new texture comes before releasing the old one, in case the old one holds the
    // last reference to it.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

// Climbs the parent links and stops just beneath the given state, or at the root when that state
// is not an ancestor. For a pass in a technique in a material, passing the material returns the
// technique. The step limit allows at most 63 moves, so a loop in the links cannot hang it.
RenderState* RenderState::getTopmost(RenderState* below) {
    RenderState* state = this;
    int steps = 0;
    for (RenderState* up = state->getParent(); up != nullptr && up != below && ++steps < 64; up = state->getParent())
        state = up;
    return state;
}

// The parent link is left out; the clone functions set it themselves. The texture is shared and
// gains a reference through setTexture.
void RenderState::copyStateTo(RenderState* other) const {
    other->_name = _name;
    other->setTexture(_texture);
    other->_state = _state;
}

// ---------------------------------------------------------------- Pass

Pass* Pass::create(Technique* technique) {
    auto* pass = new Pass();
    pass->setParent(technique);
    return MaterialMade(pass, true);
}

Pass* Pass::createWithGLProgramState(Technique* technique, GLProgramState* programState) {
    auto* pass = new Pass();
    pass->setParent(technique);
    pass->setGLProgramState(programState);
    // A null program state makes the result null, and the half-built pass is released.
    return MaterialMade(pass, programState != nullptr);
}

Pass::~Pass() { CC_SAFE_RELEASE(_programState); }

void Pass::setGLProgramState(GLProgramState* programState) {
    if (programState == _programState) return;
    CC_SAFE_RETAIN(programState);
    CC_SAFE_RELEASE(_programState);
    _programState = programState;
}

void Pass::bind(const Mat4& modelView, bool bindAttributes) {
    _boundWithAttributes = bindAttributes;
    // Without a graphics context nothing is applied, but the attribute flag above is still
    // recorded.
    if (_programState != nullptr && Texture2D::isContextAvailable()) _programState->apply(modelView);
}

void Pass::unbind() { _boundWithAttributes = false; }

Pass* Pass::clone() const {
    auto* pass = new Pass();
    copyStateTo(pass);
    pass->setParent(getParent());
    // The program state is cloned too, so uniforms set on the copy do not reach the original pass.
    if (_programState != nullptr) pass->setGLProgramState(_programState->clone());
    return MaterialMade(pass, true);
}

// Built from the program's address and the render state entries, so it has meaning only within one
// run. Texture and uniform values do not take part: two passes that differ only in those hash
// alike.
unsigned int Pass::getHash() const {
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(
        _programState != nullptr ? static_cast<const void*>(_programState->getGLProgram()) : nullptr));
    for (const auto& [name, value] : _state.getStates()) key += "|" + name + "=" + value;
    return static_cast<unsigned int>(std::hash<std::string>()(key));
}

// ---------------------------------------------------------------- Technique

Technique* Technique::create(Material* material) {
    auto* technique = new Technique();
    technique->setParent(material);
    return MaterialMade(technique, true);
}

Technique* Technique::createWithGLProgramState(Material* material, GLProgramState* state) {
    auto* technique = new Technique();
    technique->setParent(material);
    // A null state leaves pass null, and the technique is then released and null returned.
    Pass* pass = state != nullptr ? Pass::createWithGLProgramState(technique, state) : nullptr;
    if (pass != nullptr) technique->addPass(pass);
    return MaterialMade(technique, pass != nullptr);
}

Technique::~Technique() {
    for (Pass* pass : _passes) pass->release();
}

void Technique::addPass(Pass* pass) {
    if (pass == nullptr) return;
    pass->retain();
    // Adding a pass also moves its parent link here, which is how a cloned pass comes to point at
    // the cloned technique rather than the original.
    pass->setParent(this);
    _passes.push_back(pass);
}

Technique* Technique::clone() const {
    auto* technique = new Technique();
    copyStateTo(technique);
    technique->setParent(getParent());
    for (Pass* pass : _passes) technique->addPass(pass->clone());
    return MaterialMade(technique, true);
}

Pass* Technique::getPassByIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(_passes.size())) return nullptr;
    return _passes[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- Material

Material* Material::createWithFilename(const std::string& path) {
    // The properties tree is owned here and must outlive the parse, because material below points
    // into it.
    std::unique_ptr<Properties> root(Properties::createNonRefCounted(path));
    if (root == nullptr) return nullptr;
    Properties* material = root.get();
    // The file's root may itself be the material; otherwise the first material among its direct
    // children is taken and later ones are ignored.
    if (std::string(material->getNamespace()) != "material") {
        material = nullptr;
        root->rewind();
        while (Properties* space = root->getNextNamespace())
            if (std::string(space->getNamespace()) == "material") {
                material = space;
                break;
            }
    }
    if (material == nullptr) {
        log("Material: no material in %s", path.c_str());
        return nullptr;
    }
    auto* m = new Material();
    return MaterialMade(m, m->parse(material));
}

Material* Material::createWithGLStateProgram(GLProgramState* programState) {
    if (programState == nullptr) return nullptr;
    auto* m = new Material();
    // The technique is autoreleased, so addTechnique must take its own reference for the material
    // to keep it.
    Technique* technique = Technique::createWithGLProgramState(m, programState);
    if (technique != nullptr) m->addTechnique(technique);
    return MaterialMade(m, technique != nullptr);
}

Material* Material::createWithProperties(Properties* materialProperties) {
    if (materialProperties == nullptr) return nullptr;
    auto* m = new Material();
    return MaterialMade(m, m->parse(materialProperties));
}

Material::~Material() {
    for (Technique* technique : _techniques) technique->release();
}

bool Material::parse(Properties* material) {
    if (material->getId() != nullptr) _name = material->getId();
    material->rewind();
    while (Properties* space = material->getNextNamespace()) {
        const std::string kind = space->getNamespace();
        if (kind == "technique") {
            // A single failing technique fails the material, even when earlier ones were parsed.
            if (!parseTechnique(space)) return false;
        } else if (kind == "renderState") {
            space->rewind();
            while (const char* name = space->getNextProperty()) _state.setState(name, space->getString());
        }
    }
    // A material without a technique counts as a failure, so the create functions return null for
    // it.
    return !_techniques.empty();
}

bool Material::parseTechnique(Properties* space) {
    Technique* technique = Technique::create(this);
    if (space->getId() != nullptr) technique->setName(space->getId());
    space->rewind();
    while (Properties* inner = space->getNextNamespace()) {
        const std::string kind = inner->getNamespace();
        if (kind == "pass") {
            // The unfinished technique has not been added yet, so returning here leaves it to the
            // autorelease pool.
            if (!parsePass(technique, inner)) return false;
        } else if (kind == "renderState") {
            inner->rewind();
            while (const char* name = inner->getNextProperty()) technique->getStateBlock()->setState(name, inner->getString());
        }
    }
    // Added only once all its passes are parsed.
    addTechnique(technique);
    return true;
}

bool Material::parsePass(Technique* technique, Properties* space) {
    Pass* pass = Pass::create(technique);
    if (space->getId() != nullptr) pass->setName(space->getId());
    space->rewind();
    while (Properties* inner = space->getNextNamespace()) {
        const std::string kind = inner->getNamespace();
        if (kind == "renderState") {
            inner->rewind();
            while (const char* name = inner->getNextProperty()) pass->getStateBlock()->setState(name, inner->getString());
            continue;
        }
        // Other namespaces are ignored. With several shader blocks the last one wins, since each
        // replaces the pass's program state; with none the pass is still added, without a program.
        if (kind != "shader") continue;
        std::string vertex, fragment;
        if (!MaterialFileName(inner, "vertexShader", vertex) || !MaterialFileName(inner, "fragmentShader", fragment))
            return false;
        const char* defines = inner->getString("defines", "");
        std::string defineText;
        // "A;B" -> one #define line each.
        for (size_t at = 0; defines != nullptr && defines[0] != '\0';) {
            // For "A;B" the first round cuts "A" and moves at to 2, and the second finds no
            // semicolon, takes "B" and ends. Empty pieces, as in "A;;B", add no line.
            const std::string all = defines;
            const size_t end = all.find(';', at);
            const std::string one = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!one.empty()) defineText += "#define " + one + "\n";
            if (end == std::string::npos) break;
            at = end + 1;
        }
        GLProgram* program = GLProgram::createWithFilenames(vertex, fragment, defineText);
        if (program == nullptr) return false;
        GLProgramState* state = GLProgramState::create(program);
        inner->rewind();
        while (const char* name = inner->getNextProperty()) {
            const std::string key = name;
            // These three keys were used above; every other property of the shader block is taken
            // as a uniform.
            if (key == "vertexShader" || key == "fragmentShader" || key == "defines") continue;
            const std::vector<float> v = MaterialNumbers(inner->getString());
            // The count of numbers picks the uniform's type: "0.5" sets a float, "1, 0, 0, 1" a
            // four-part vector. Text that does not parse arrives as an empty list and is only
            // logged.
            switch (v.size()) {
                case 1: state->setUniformFloat(key, v[0]); break;
                case 2: state->setUniformVec2(key, Vec2(v[0], v[1])); break;
                case 3: state->setUniformVec3(key, Vec3(v[0], v[1], v[2])); break;
                case 4: state->setUniformVec4(key, Vec4(v[0], v[1], v[2], v[3])); break;
                default: log("Material: uniform %s: not 1 to 4 numbers", name); break;
            }
        }
        // Samplers: "sampler name { path = picture.png }".
        while (Properties* sampler = inner->getNextNamespace()) {
            std::string picture;
            // A sampler needs an id, since that is the name of the uniform its texture is set on.
            if (std::string(sampler->getNamespace()) != "sampler" || sampler->getId() == nullptr ||
                !MaterialFileName(sampler, "path", picture))
                continue;
            // A picture that does not load leaves its sampler unset and does not fail the pass.
            if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(picture))
                state->setUniformTexture(sampler->getId(), texture);
        }
        pass->setGLProgramState(state);
    }
    technique->addPass(pass);
    return true;
}

Material* Material::clone() const {
    auto* m = new Material();
    copyStateTo(m);
    for (Technique* technique : _techniques) {
        Technique* copy = technique->clone();
        copy->setParent(m);
        m->addTechnique(copy);
        // addTechnique has already made the first copy current, so this moves the choice to the
        // copy that matches the original's current technique.
        if (technique == _current) m->_current = copy;
    }
    return MaterialMade(m, true);
}

void Material::addTechnique(Technique* technique) {
    if (technique == nullptr) return;
    technique->retain();
    technique->setParent(this);
    _techniques.push_back(technique);
    // The first technique added becomes the current one, until setTechnique picks another.
    if (_current == nullptr) _current = technique;
}

Technique* Material::getTechniqueByIndex(long index) const {
    if (index < 0 || index >= static_cast<long>(_techniques.size())) return nullptr;
    return _techniques[static_cast<size_t>(index)];
}

Technique* Material::getTechniqueByName(const std::string& name) const {
    // When names repeat, the technique added first is returned.
    for (Technique* technique : _techniques)
        if (technique->getName() == name) return technique;
    return nullptr;
}

void Material::setTechnique(const std::string& name) {
    // An unknown name leaves the current technique as it is.
    if (Technique* technique = getTechniqueByName(name)) _current = technique;
}

}  // namespace cocos2d
