// Materials: named ways of drawing (techniques), each an ordered list of
// passes, each pass a program state and a block of render settings. Read from
// the engine's properties text:
//
//   material name
//   {
//       technique first
//       {
//           pass
//           {
//               shader
//               {
//                   vertexShader = sprite.vert       <- beside the material file
//                   fragmentShader = sprite.frag
//                   defines = USE_TINT
//                   u_tint = 1, 0, 0, 1              <- uniform values: 1 to 4 numbers
//               }
//               renderState { blend = true }         <- kept as the pass's settings
//           }
//       }
//   }
//
// The 2-D renderer draws sprites through their own program state; a material
// keeps its techniques and passes for scripts, and a pass binds its program
// and values when asked to.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/CCMathTypes.h"
#include "engine/CCRef.h"

namespace cocos2d {

class GLProgramState;
class Material;
class Pass;
class Properties;
class Technique;
class Texture2D;
class VertexAttribBinding;

class RenderState : public Ref {
public:
    // Render settings by name ("blend", "depthTest", ...), as written.
    class StateBlock {
    public:
        void setState(const std::string& key, const std::string& value) { _states[key] = value; }
        const std::string* getState(const std::string& key) const;
        const std::map<std::string, std::string>& getStates() const { return _states; }

    private:
        std::map<std::string, std::string> _states;
    };

    // Nothing to prepare: the 2-D renderer has no global render state.
    static void initialize() {}

    ~RenderState() override;
    // Takes the pass's program (a GL context current).
    void bind(Pass* pass);
    const std::string& getName() const { return _name; }
    StateBlock* getStateBlock() { return &_state; }
    Texture2D* getTexture() const { return _texture;  }
    void setTexture(Texture2D* texture);
    void setName(const std::string& name) { _name = name; }
    // Parent link (not retained: parents own their children). A parent that
    // has gone reads as none.
    void setParent(RenderState* parent) { _parent = parent; }
    RenderState* getParent() const;
    // Following the parents from this state, the last one before `below` (the
    // topmost of the chain when `below` is not in it).
    RenderState* getTopmost(RenderState* below);

protected:
    RenderState();
    void copyStateTo(RenderState* other) const;

    std::string _name;
    Texture2D* _texture = nullptr;  // retained
    RenderState* _parent = nullptr;
    StateBlock _state;
};

class Pass : public RenderState {
public:
    static Pass* create(Technique* technique);
    static Pass* createWithGLProgramState(Technique* technique, GLProgramState* programState);
    ~Pass() override;

    // Uses the program with the model-view's projection and the values (a GL
    // context current); bindAttributes is kept (the renderer's slots are fixed).
    void bind(const Mat4& modelView, bool bindAttributes);
    void bind(const Mat4& modelView) { bind(modelView, true); }
    void unbind();
    Pass* clone() const;
    GLProgramState* getGLProgramState() const { return _programState; }
    void setGLProgramState(GLProgramState* programState);
    // Same program, values and settings give the same number.
    unsigned int getHash() const;
    // Vertex layouts are the renderer's: none is kept.
    VertexAttribBinding* getVertexAttributeBinding() const { return nullptr; }
    void setVertexAttribBinding(VertexAttribBinding*) {}
    bool wasBoundWithAttributes() const { return _boundWithAttributes; }

private:
    GLProgramState* _programState = nullptr;  // retained
    bool _boundWithAttributes = false;
};

class Technique : public RenderState {
public:
    static Technique* create(Material* material);
    static Technique* createWithGLProgramState(Material* material, GLProgramState* state);
    ~Technique() override;

    void addPass(Pass* pass);
    Technique* clone() const;
    // Null outside 0..count-1.
    Pass* getPassByIndex(long index) const;
    long getPassCount() const { return static_cast<long>(_passes.size()); }
    const std::vector<Pass*>& getPasses() const { return _passes; }

private:
    std::vector<Pass*> _passes;  // retained
};

class Material : public RenderState {
public:
    // The first material of a properties file (its "#id" fragment selects
    // another). Null when the file is missing, holds no material or names a
    // shader file outside its folder.
    static Material* createWithFilename(const std::string& path);
    // One technique with one pass of that program state.
    static Material* createWithGLStateProgram(GLProgramState* programState);
    static Material* createWithProperties(Properties* materialProperties);
    ~Material() override;

    Material* clone() const;
    void addTechnique(Technique* technique);
    // The current technique (the first unless setTechnique chose another).
    Technique* getTechnique() const { return _current; }
    Technique* getTechniqueByIndex(long index) const;
    Technique* getTechniqueByName(const std::string& name) const;
    long getTechniqueCount() const { return static_cast<long>(_techniques.size()); }
    const std::vector<Technique*>& getTechniques() const { return _techniques; }
    // Chooses the current technique by name (an unknown name keeps it).
    void setTechnique(const std::string& name);

private:
    bool parse(Properties* materialProperties);
    bool parseTechnique(Properties* technique);
    bool parsePass(Technique* technique, Properties* pass);

    std::vector<Technique*> _techniques;  // retained
    Technique* _current = nullptr;
};

}  // namespace cocos2d
