#pragma once
// Shader programs from source text, and the cache of named programs.
//
// A program keeps its sources, so it can be made before a GL context exists
// (headless runs) and is compiled and linked on first use with a current
// context; after a context change it is built again from the same text.
// Every program sees, before its own text, the engine's declarations:
//   uniform vec4 CC_Projection;   world -> clip: xy scale, zw offset
//   uniform sampler2D CC_Texture0;
// and its vertex attributes are bound to fixed slots before linking:
//   a_position 0, a_texCoord 1, a_color 2.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/CCGLTypes.h"
#include "engine/CCGeometry.h"
#include "engine/CCMathTypes.h"
#include "engine/CCRef.h"

namespace cocos2d {

class Node;
class Renderer;
class Texture2D;

// The engine's sprite shaders (2D position, texture coordinate, colour).
extern const char* ccPositionTextureColor_noMVP_vert;
extern const char* ccPositionTextureColor_noMVP_frag;
extern const char* ccPositionGrayscale_frag;

class GLProgram : public Ref {
public:
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    // The same sprite program under the name sprites ask for.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MV;
    // Sprite program drawing the tinted texel's luminance (r = g = b).
    static const char* const SHADER_NAME_POSITION_GRAYSCALE;

    enum : uint32_t { VERTEX_ATTRIB_POSITION = 0, VERTEX_ATTRIB_TEX_COORD = 1, VERTEX_ATTRIB_COLOR = 2 };

    GLProgram();
    ~GLProgram() override;

    // New programs (autoreleased) from source text or files; null when the
    // text cannot be read or (with a context) does not compile. With three
    // arguments the third is compile-time defines, with four headers and defines.
    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                           const std::string& compileTimeDefines);
    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                                           const std::string& compileTimeHeaders, const std::string& compileTimeDefines);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeDefines);
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                                          const std::string& compileTimeHeaders, const std::string& compileTimeDefines);
    // The files' text (through FileUtils) as the sources.
    bool initWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename,
                           const std::string& compileTimeHeaders = "", const std::string& compileTimeDefines = "");

    // Takes the sources; compiles at once when a context is current (false
    // on a compile error, logged), else later.
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                            const std::string& compileTimeHeaders = "", const std::string& compileTimeDefines = "");
    // Links (now with a context, else on first use); false on a link error.
    bool link();
    // Looks the engine uniforms up and points CC_Texture0 at texture unit 0.
    void updateUniforms();
    // An attribute slot of the program's own (kept; takes effect at linking).
    void bindAttribLocation(const std::string& attributeName, unsigned int index);
    // Slots and locations of the linked program in the current context; -1
    // before linking, without a context or for an unknown name.
    int getAttribLocation(const std::string& attributeName) const;
    int getUniformLocation(const std::string& uniformName) const;
    // The last compile message of each shader (empty when it compiled).
    const std::string& getVertexShaderLog() const { return _vertexLog; }
    const std::string& getFragmentShaderLog() const { return _fragmentLog; }
    // Sets an int uniform of this program (now when linked, else once it is).
    void setUniformLocationWith1i(int location, int i1);
    // The setters below act on the linked program only (a location is only
    // known once it is linked); a location below 0 or a null array is ignored.
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith2iv(int location, const int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith3iv(int location, const int* ints, unsigned int numberOfArrays);
    void setUniformLocationWith4iv(int location, const int* ints, unsigned int numberOfArrays);
    void setUniformLocationWithMatrix2fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix3fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    void setUniformLocationWithMatrix4fv(int location, const float* matrixArray, unsigned int numberOfMatrices);
    // The active uniform or attribute of that name in the linked program (an
    // array's name without its "[0]"); null when there is none or the
    // program is not linked.
    const Uniform* getUniform(const std::string& name);
    const VertexAttrib* getVertexAttrib(const std::string& name);
    // The engine's projection uniform from the design size, or from the
    // matrix's scale and offset (xy scale, zw offset of a 2-D projection).
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& matrixMV);
    // Forgets the GL objects (not the sources).
    void reset();

    // Main thread, context current: builds when needed, then glUseProgram.
    // False when the program cannot be built.
    bool use();
    // GL name of the linked program in the current context, 0 otherwise.
    unsigned int getProgram() const;
    int getProjectionLocation() const { return _locProjection; }
    // True once compile and link succeeded in the current context.
    bool isLinked() const;
    // The last compile or link message (empty when none).
    const std::string& getErrorLog() const { return _errorLog; }

private:
    bool build();
    // Compiles both shaders now (context current); false, logged, on an error.
    bool compileCheck();

    std::string _vertexSource;
    std::string _fragmentSource;
    bool _linkRequested = false;
    bool _failed = false;
    unsigned int _program = 0;
    uint64_t _generation = 0;
    int _locProjection = -1;
    int _locTexture = -1;
    std::string _errorLog;
    std::string _vertexLog;
    std::string _fragmentLog;
    std::vector<std::pair<std::string, unsigned int>> _boundAttributes;
    std::map<int, int> _pendingInts;
    // Filled from GL after each link.
    std::unordered_map<std::string, Uniform> _uniforms;
    std::unordered_map<std::string, VertexAttrib> _attributes;
    void readActiveVariables();
};

// The program a node draws with and the values of its uniforms, as the node
// holds it (retained). Uniforms are addressed by location or by name; the
// values are kept and applied whenever the program draws for this state, so
// they may be set before any context exists.
class GLProgramState : public Ref {
public:
    // Null for a null program.
    static GLProgramState* create(GLProgram* program);
    // One shared state per program (per program and texture).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& programName);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& programName, Texture2D* texture);
    // The program of the two files (made once, kept in the cache under their names).
    static GLProgramState* getOrCreateWithShaders(const std::string& vertexShader, const std::string& fragShader,
                                                  const std::string& compileTimeDefines);
    // One owner (the caller); the program is retained.
    explicit GLProgramState(GLProgram* program);
    ~GLProgramState() override;
    GLProgram* getGLProgram() const { return _program; }
    void setGLProgram(GLProgram* program);
    // A new state (autoreleased) with this one's program and values.
    GLProgramState* clone() const;

    void setUniformInt(int location, int value);
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(int location, float value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(int location, const Vec2& value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(int location, const Vec3& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(int location, const Vec4& value);
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(int location, const Mat4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // Texture uniforms use units from 1 up (unit 0 is the drawn texture's).
    void setUniformTexture(int location, Texture2D* texture);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    // Arrays: a null array or a count outside 1..256 sets nothing.
    void setUniformVec2v(int location, long size, const Vec2* pointer);
    void setUniformVec2v(const std::string& name, long size, const Vec2* pointer);
    void setUniformVec3v(int location, long size, const Vec3* pointer);
    void setUniformVec3v(const std::string& name, long size, const Vec3* pointer);
    void setUniformVec4v(int location, long size, const Vec4* pointer);
    void setUniformVec4v(const std::string& name, long size, const Vec4* pointer);

    // Context current: uses the program, sets the builtins and the values.
    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    // Context current, program in use: the kept values.
    void applyUniforms();
    // The vertex attributes are the renderer's (fixed slots); remembered only.
    // With true and an array buffer bound, also points the program's
    // attributes at their kept offsets into that buffer.
    void applyAttributes(bool applyAttribFlags = true);
    // An attribute read from the bound array buffer: the last number is a
    // byte offset into that buffer (never an address). Kept per name and
    // applied by applyAttributes only while an array buffer is bound; false
    // for a size outside 1..4, a negative stride or offset, or a new name
    // beyond 16.
    struct VertexAttribPointer {
        int size = 0;
        unsigned int type = 0;
        bool normalized = false;
        int stride = 0;
        int64_t offset = 0;
    };
    bool setVertexAttribPointer(const std::string& name, int size, unsigned int type, bool normalized, int stride,
                                int64_t offset);
    const VertexAttribPointer* getVertexAttribPointer(const std::string& name) const;
    bool getAttributesApplied() const { return _attributesApplied; }
    // Named automatic values ("CC_Projection" and the like) for a uniform.
    void setParameterAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    void applyAutoBinding(const std::string& uniformName, const std::string& autoBinding);
    const std::string& getAutoBinding(const std::string& uniformName) const;

    // The linked program's own uniforms (not the engine's "CC_" ones) and
    // attributes; 0 before linking.
    int getUniformCount() const;
    int getVertexAttribCount() const;
    // Bits of the renderer's slots the program reads: 1 position, 2 texture
    // coordinate, 4 colour.
    unsigned int getVertexAttribsFlags() const;

    // The node the values belong to (retained).
    Node* getNodeBinding() const { return _nodeBinding; }
    void setNodeBinding(Node* node);

    // Kept values: how many, and one read back (false when not set).
    size_t getUniformValueCount() const { return _byLocation.size() + _byName.size(); }
    bool getUniformValue(const std::string& name, std::vector<float>& out) const;
    bool getUniformValue(int location, std::vector<float>& out) const;

    enum class UniformKind { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE };
    struct UniformValue {
        UniformKind kind = UniformKind::FLOAT;
        std::vector<float> floats;  // components (an array's one after another)
        int count = 1;              // array length
        int intValue = 0;
        Texture2D* texture = nullptr;  // retained
    };

private:
    void store(int location, const std::string& name, UniformValue value);
    void applyValue(int location, const UniformValue& value, int& unit);

    GLProgram* _program = nullptr;
    Node* _nodeBinding = nullptr;
    bool _attributesApplied = true;
    std::map<std::string, VertexAttribPointer> _attribPointers;
    std::map<int, UniformValue> _byLocation;
    std::map<std::string, UniformValue> _byName;
    std::map<std::string, std::string> _autoBindings;
};

// The program state whose uniform values the renderer's next quads draw with
// (null: none); kept only when it is a state of the renderer's draw program.
// Renderer::setDrawState forgets it. Not retained.
void setRendererDrawProgramState(Renderer* renderer, GLProgramState* state);
GLProgramState* getRendererDrawProgramState(const Renderer* renderer);

// Named programs; holds one reference to each. Scripts may make caches of
// their own (reference-counted); the shared one lives until destroyInstance.
class GLProgramCache : public Ref {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Starts with the built-in programs.
    GLProgramCache();
    ~GLProgramCache() override;

    // Null when no program has that name.
    GLProgram* getGLProgram(const std::string& name) const;
    void addGLProgram(GLProgram* program, const std::string& name);
    // Makes the built-in programs from their text (again: after a context
    // change the old objects stay valid, so this is only for callers that
    // want fresh ones).
    void loadDefaultGLPrograms();
    void reloadDefaultGLPrograms();
    // The 2-D renderer lights nothing: the same as reloadDefaultGLPrograms.
    void reloadDefaultGLProgramsRelativeToLights();

private:
    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace cocos2d
