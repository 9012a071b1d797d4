/*
 * Reads the title definitions from XML into a map keyed by id, and serves lookups, animation
 * frames and a fallback icon. The load paths all end in ParseTitleBytes, which adds to whichever
 * table it is given: the live map for LoadTitleFile and LoadTitleBytes, a separate one for
 * ReadTitleConfigAside. The latter leaves the live map untouched until its returned step is
 * installed, so reading and swapping can happen apart; LoadTitleConfig does both in one go.
 * Constructing the service publishes it for GetInstance, and destroying it withdraws it.
 */
#include "logic/ZRTitle.h"

#include <strings.h>

#include <memory>

#include <tinyxml2.h>

#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "engine/CCDirector.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "engine/CCTextureCache.h"

namespace {
ZRTitle* g_pTitleService = nullptr;
}  // namespace

ZRTitle* ZRTitle::GetInstance() { return g_pTitleService; }

ZRTitle::ZRTitle()
    : ZRService(nullptr), m_strTitleFile("Config/Title.xml"), m_strOtherFile("Config/TitleOther.xml") {
    g_pTitleService = this;
}

ZRTitle::~ZRTitle() {
    // Only the published service withdraws itself: if a second one was built meanwhile, the
    // pointer names that one and must stay.
    if (g_pTitleService == this) g_pTitleService = nullptr;
    if (m_pDefaultIcon != nullptr) m_pDefaultIcon->release();
}

void ZRTitle::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strTitleFile);
    ZRService::configFileQuery(mode, names);
}

bool ZRTitle::LoadTitleConfig() { return ReadTitleConfigAside().Install(); }

namespace {
bool ReadTitleFile(const std::string& name, ZRTitle::TitleTable& titles) {
    const cocos2d::Data data = ZRFile::LoadZrcData(name, true);
    if (data.isNull() || data.getSize() <= 0) return false;
    return ZRTitle::ParseTitleBytes(reinterpret_cast<const char*>(data.getBytes()), size_t(data.getSize()), titles);
}
}  // namespace

StagedTable ZRTitle::ReadTitleConfigAside() const {
    NotifySceneFileLoad(m_strTitleFile, 0.0f);
    auto titles = std::make_shared<TitleTable>();
    ZRTitle* self = const_cast<ZRTitle*>(this);
    // The step moves the contents out of the shared table, so it is good for one run. It holds a
    // plain pointer to the service, which must still exist when the step runs.
    auto install = [self, titles] { self->m_mapTitles = std::move(*titles); };
    // Without the main file the table is left empty.
    if (!ReadTitleFile(m_strTitleFile, *titles)) {
        titles->clear();
        // The step is handed over on failure too; running it replaces the old titles with the
        // empty table.
        return {false, install};
    }
    (void)ReadTitleFile(m_strOtherFile, *titles);
    NotifySceneFileLoad(m_strTitleFile, 1.0f);
    return {true, install};
}

bool ZRTitle::LoadTitleFile(const std::string& name) { return ReadTitleFile(name, m_mapTitles); }

namespace {
// A missing attribute and one that is not a number both give 0.
int32_t TitleIntAttr(const tinyxml2::XMLElement* e, const char* name) {
    int value = 0;
    return e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS ? value : 0;
}

// A package name lower-cased (ASCII letters only).
std::string TitlePkgName(const tinyxml2::XMLElement* e) {
    const char* text = e->Attribute("pkg_name");
    std::string name = text != nullptr ? text : "";
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}
}  // namespace

bool ZRTitle::LoadTitleBytes(const char* data, size_t size) { return ParseTitleBytes(data, size, m_mapTitles); }

bool ZRTitle::ParseTitleBytes(const char* data, size_t size, TitleTable& titles) {
    if (data == nullptr || size == 0) return false;
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Title"); e != nullptr;
         e = e->NextSiblingElement("Title")) {
        TitleConfig config;
        config.m_nId = TitleIntAttr(e, "id");
        config.m_bText = e->BoolAttribute("text", false);
        for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            const char* tag = child->Name();
            if (strcasecmp(tag, "Show") == 0) {
                config.m_strShowPkg = TitlePkgName(child);
                config.m_nShowStart = TitleIntAttr(child, "start");
                config.m_nShowCount = TitleIntAttr(child, "count");
                config.m_nShowSpeed = TitleIntAttr(child, "speed");
                config.m_nShowOffX = int16_t(TitleIntAttr(child, "offx"));
                config.m_nShowOffY = int16_t(TitleIntAttr(child, "offy"));
                config.m_bShowBlend = child->BoolAttribute("blend", false);
                float scale = 1.0f;
                if (child->QueryFloatAttribute("scale", &scale) == tinyxml2::XML_SUCCESS) config.m_fShowScale = scale;
            } else if (strcasecmp(tag, "Icon") == 0) {
                config.m_strIconPkg = TitlePkgName(child);
                config.m_nIconIndex = TitleIntAttr(child, "index");
            } else if (strcasecmp(tag, "IconLarge") == 0) {
                config.m_strLargeIconPkg = TitlePkgName(child);
                config.m_nLargeIconIndex = TitleIntAttr(child, "index");
            }
        }
        // A later title with the same id replaces the earlier one whole; fields are not merged.
        // This is how the second file overrides the first. A title without an id lands under 0.
        titles[config.m_nId] = std::move(config);
    }
    return true;
}

int32_t TitleConfig::StepAnimation(uint32_t now) {
    // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x100 it is 272, so a
    // step is due.
    if (now - m_dwAnimTime > 250) {
        m_dwAnimTime = now;
        ++m_nAnimFrame;
        if (m_nAnimFrame >= m_nShowCount) m_nAnimFrame = 0;
    }
    // Needed even when no step was due, since the count may be 0 or the frame out of range; the
    // answer is then frame 0.
    if (m_nAnimFrame < 0 || m_nAnimFrame >= m_nShowCount) m_nAnimFrame = 0;
    return m_nAnimFrame;
}

// The pointer goes straight into the live map, so it must not be kept across a reload that
// replaces the table.
TitleConfig* ZRTitle::FindTitle(int32_t id) {
    const auto it = m_mapTitles.find(id);
    return it != m_mapTitles.end() ? &it->second : nullptr;
}

cocos2d::SpriteFrame* ZRTitle::GetDefaultIcon() {
    if (m_pDefaultIcon != nullptr) return m_pDefaultIcon;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::TextureCache* cache = director != nullptr ? director->getTextureCache() : nullptr;
    if (cache == nullptr) return nullptr;
    cocos2d::Texture2D* texture = cache->addImage("Image/Txt/TitleDefaultIcon.png");
    if (texture == nullptr) return nullptr;
    const cocos2d::Size size = texture->getContentSize();
    m_pDefaultIcon = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, size.width, size.height));
    // The created frame is autoreleased; this reference keeps it alive between calls until the
    // destructor releases it.
    if (m_pDefaultIcon != nullptr) m_pDefaultIcon->retain();
    return m_pDefaultIcon;
}
