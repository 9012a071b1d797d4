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
#include <string>
#include <unordered_map>

#include "engine/CCRef.h"

namespace cocos2d {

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

    // Takes the sources; compiles at once when a context is current (false
    // on a compile error, logged), else later.
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray,
                            const std::string& compileTimeHeaders = "", const std::string& compileTimeDefines = "");
    // Links (now with a context, else on first use); false on a link error.
    bool link();
    // Looks the engine uniforms up and points CC_Texture0 at texture unit 0.
    void updateUniforms();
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

    std::string _vertexSource;
    std::string _fragmentSource;
    bool _linkRequested = false;
    bool _failed = false;
    unsigned int _program = 0;
    uint64_t _generation = 0;
    int _locProjection = -1;
    int _locTexture = -1;
    std::string _errorLog;
};

// The program a node draws with, as the node holds it (retained).
class GLProgramState : public Ref {
public:
    // Null for a null program.
    static GLProgramState* create(GLProgram* program);
    // One owner (the caller); the program is retained.
    explicit GLProgramState(GLProgram* program);
    ~GLProgramState() override;
    GLProgram* getGLProgram() const { return _program; }

private:
    GLProgram* _program = nullptr;
};

// Named programs; holds one reference to each.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();

    // Null when no program has that name.
    GLProgram* getGLProgram(const std::string& name) const;
    void addGLProgram(GLProgram* program, const std::string& name);
    // Makes the built-in programs anew from their text (after a context change
    // the old objects stay valid, so this is only for callers that want fresh ones).
    void reloadDefaultGLPrograms();

private:
    GLProgramCache();
    ~GLProgramCache();
    void loadDefaultGLPrograms();

    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace cocos2d
