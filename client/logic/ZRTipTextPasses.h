#pragma once
// The passes a tip text goes through before a tip panel shows it: the divider
// keyword and the line margins, then the game's own image tags turned into
// blank backquote columns (6 pixels each) with an animated image entry drawn on
// top of each; and the divider of script-dialog texts.
#include <cstdint>
#include <map>
#include <string>

class ZRRes;

// One image drawn over a tip text, stepped every frame by its panel.
struct TipImageEntry {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    bool m_bBlend = false;        // screen blending and image offsets
    std::string m_strLib;         // at most 260 bytes; longer names are kept empty
    int32_t m_nStart = -1;
    int32_t m_nCount = 0;
    int32_t m_nInterval = 120;
    int32_t m_nLoop = -1;         // endless
    int32_t m_nCurrent = 0;
    uint32_t m_nLastTime = 0;
};

// Where the image pass finds its images.
class TipImageSource {
public:
    virtual ~TipImageSource() = default;
    virtual std::string SkinLibraryName(uint32_t index) = 0;
    // The size of the frame of an existing package; false when the package is
    // not loaded or has no such image. Only plain names reach it.
    virtual bool ImageSize(const std::string& lib, int32_t frame, int32_t& width, int32_t& height) = 0;
};

// The resource service's packages (never created by the lookup).
class ResTipImageSource : public TipImageSource {
public:
    explicit ResTipImageSource(ZRRes* res) : m_pRes(res) {}
    std::string SkinLibraryName(uint32_t index) override;
    bool ImageSize(const std::string& lib, int32_t frame, int32_t& width, int32_t& height) override;

private:
    ZRRes* m_pRes;
};

struct TipImagePassState {
    float penX = 0.0f;
    float penY = 0.0f;
    float width = 0.0f;     // the panel's running size
    float height = 0.0f;
    uint32_t now = 0;       // game tick
    std::map<std::string, TipImageEntry>* entries = nullptr;
};

constexpr int32_t kTipColumnWidth = 6;
constexpr int32_t kTipLineHeight = 15;
constexpr int32_t kTipLineSteps = 10000;

// "DividerLine" lines become the divider image, other lines get "``" margins.
void TipDividerAndMarginPass(std::string& text);
// Image tags become backquote columns with entries; childX/childY is the rich
// text's position.
void TipInlineImagePass(std::string& text, float childX, float childY, TipImagePassState& state,
                        TipImageSource& source);
// A library name that may reach the image packages: no separators, "..", NUL
// or absolute path.
bool IsPlainLibraryName(const std::string& name);
