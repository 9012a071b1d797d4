#pragma once
// Shader programs of the client's sprites: the engine's default sprite program,
// and once per process the highlight programs (white and grey).
#include "core/ZRService.h"

namespace cocos2d {
class GLProgram;
}

class ZRShader : public ZRService {
public:
    explicit ZRShader(ZRService* parent = nullptr);
    ~ZRShader() override;

    bool appDidFinishLaunch() override;
    void appWillTerminate() override;
    void appClearResource(uint32_t timeMs, bool full) override;

    // The program pooled sprites are reset to (not owned).
    cocos2d::GLProgram* GetDefaultProgram() const { return m_defaultProgram; }

private:
    cocos2d::GLProgram* m_defaultProgram = nullptr;
};

// Brightens (x1.25) and turns grey (Rec. 709 luminance); null until created.
extern cocos2d::GLProgram* g_programWhite;
extern cocos2d::GLProgram* g_programGray;
// The fragment texts of the two programs.
extern const char* const kWhiteFragmentSource;
extern const char* const kGrayFragmentSource;
// Creates both programs on the first call of the process; later calls do nothing.
void CreateHighlightPrograms();
