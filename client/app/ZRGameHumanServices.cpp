/*
 * Serves the actor code with effect images, titles, progress bars, name colours and switches,
 * drawn from the effect service, the engine and g_pProtection. Most methods are stateless lookups
 * that return a neutral value when their source is absent. The exception is m_progressBars, which
 * maps an actor to the bar shown for it: ShowProgressBar adds and removes entries, and the
 * destructor drops those that are left.
 */
#include "app/ZRWorldServicesShared.h"

#include "core/ZREvent.h"

using namespace world_services;

// ---------------------------------------------------------------- player actor

bool ZRGameHumanServices::GetStageFrame(int32_t effectId, int32_t stage, int32_t levelKey, int32_t offset, int32_t dir,
                                        bool everyDirection, LayerImage& out) {
    const EffectStageConfig* config = m_effects.FindStage(effectId, stage, levelKey);
    if (config == nullptr) return false;
    // The image index is the stage's start, plus the offset, plus a block for the direction if
    // needed. With start 100, offset 3, 10 images per direction and dir 2, it is 100 + 3 + 20 =
    // 123. The offset is not checked against the block size here, so a large one runs into the
    // next direction.
    int32_t index = config->start + offset;
    // A stage drawn per direction keeps (frame + skip) images for each.
    if (everyDirection || config->HasDirectionMode()) index += config->FramesPerDirection() * dir;
    return StageFrame(config, index, out);
}

bool ZRGameHumanServices::GetEventImage(int32_t effectId, int32_t index, LayerImage& out) {
    ZRImage* image = m_effects.GetEventImage(effectId, index);
    if (image == nullptr) return false;
    out.image = image;
    out.x = image->m_offsetX;
    out.y = image->m_offsetY;
    return true;
}

// The offsets written to drawn are those reported by the draw call, unlike GetEventImage, which
// takes them from the image itself. On false, drawn is left unchanged.
bool ZRGameHumanServices::DrawStatusFrame(uint32_t now, int32_t effectId, int32_t mode, int32_t step, int32_t ticks,
                                          cocos2d::Node* node, int32_t x, int32_t y, LayerImage& drawn) {
    int32_t offsetX = 0, offsetY = 0;
    ZRImage* image = m_effects.DrawStatusFrame(now, node, effectId, step, ticks, x, y, mode, offsetX, offsetY);
    if (image == nullptr) return false;
    drawn.image = image;
    drawn.x = offsetX;
    drawn.y = offsetY;
    return true;
}

void ZRGameHumanServices::BumpMapEvent(int32_t type, int32_t cellX, int32_t cellY) {
    // The event of that type on the cell shows its next frame from its next redraw on.
    ZREvent* events = g_pEngine != nullptr ? g_pEngine->getEvent() : nullptr;
    if (ZREventRecord* record = events != nullptr ? events->FindEvent(cellX, cellY, type) : nullptr)
        ++record->frameValue;
}

std::string ZRGameHumanServices::MarkupToRichText(const std::string& markup) {
    return BuildRichTextFromMarkup(markup, false);
}

ShowMsgEntry* ZRGameHumanServices::AcquireShowMsgSlot(int32_t id, int32_t type) {
    ZRScene_Game* scene = GameScene();
    return scene != nullptr ? scene->AcquireShowMsgSlot(id, type) : nullptr;
}

// The leading :: selects the free function, since the plain name would find this member.
// Coordinates are narrowed to 16 bits, so they must lie within -32768 to 32767 to arrive intact.
void ZRGameHumanServices::SendQueryName(uint64_t id, int32_t x, int32_t y) {
    ::SendQueryName(&id, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

ZRGameHumanServices::~ZRGameHumanServices() {
    // The map keeps raw pointers that were retained on creation, so clearing it alone would not
    // release the bars.
    for (auto& [actor, bar] : m_progressBars) DropProgressBar(bar);
}

void ZRGameHumanServices::MarkAttrDirty(bool hero) {
    if (g_pProtection != nullptr) g_pProtection->m_player.MarkAttrDirty(hero);
}

bool ZRGameHumanServices::IsHeroEnabled() { return ZRHero::IsHeroSystem(); }

int32_t ZRGameHumanServices::GetInternalPowerMax(int32_t index) {
    // Valid indexes run from 0 to kLevelBarCount - 1. The test precedes the array access because
    // anything outside would read beyond the table.
    if (index < 0 || index >= ZRSkill::kLevelBarCount) return 0;
    return static_cast<int32_t>(ZRSkill::s_aLevelBar[static_cast<size_t>(index)]);
}

bool ZRGameHumanServices::IsGlobalHealthNumberOn() { return g_byActorDisplay != 0; }

bool ZRGameHumanServices::IsSimpleIceAllowed() {
    const ZRSettings* settings = g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
    return settings != nullptr && settings->m_clientSetup.ShowSimpleIce;
}

std::string ZRGameHumanServices::GetInfoWindowPlayerName() {
    return g_pProtection != nullptr ? g_pProtection->m_player.GetOtherPlayerName() : std::string();
}

// Creates, updates or removes the one bar kept for an actor. The actor pointer serves purely as a
// map key and is not dereferenced, so hiding must be asked with the same pointer that was used for
// showing. Hiding an actor that has no bar does nothing.
void ZRGameHumanServices::ShowProgressBar(ZRActorObject* actor, bool show, int32_t percent, const std::string& text,
                                          int32_t x, int32_t y) {
    if (actor == nullptr) return;
    auto found = m_progressBars.find(actor);
    if (!show) {
        if (found == m_progressBars.end()) return;
        // The bar is dropped while the iterator is still valid; erasing first would lose the
        // pointer to it.
        DropProgressBar(found->second);
        m_progressBars.erase(found);
        return;
    }
    fairygui::GProgressBar* bar = found != m_progressBars.end() ? found->second : nullptr;
    if (bar == nullptr) {
        // A null result covers both a failed creation and an object of another type. Nothing is
        // stored then, so the next call tries again.
        bar = dynamic_cast<fairygui::GProgressBar*>(fairygui::UIPackage::createObject(kProgressPackage, kProgressItem));
        if (bar == nullptr) return;
        // The map's own reference keeps the bar alive beyond cocos2d's autorelease pool, even
        // while it has no parent.
        bar->retain();
        m_progressBars[actor] = bar;
    }
    bar->setPosition(static_cast<float>(x), static_cast<float>(y));
    if (fairygui::GObject* label = bar->getChild("text")) label->setText(BuildRichTextFromMarkup(text, false));
    bar->setValue(percent);
    // Adding happens only while the bar has no parent, so repeated updates move and refill the bar
    // without attaching it again.
    if (bar->getParent() == nullptr)
        if (fairygui::GRoot* root = fairygui::GRoot::getInstance()) root->addChild(bar);
}

int32_t ZRGameHumanServices::GetRelationColor(const std::string& name) {
    return g_pProtection != nullptr ? g_pProtection->m_relation.GetNameColor(name) : 0;
}

bool ZRGameHumanServices::TriggerCustom(const std::string& block, const std::string& event) {
    ZRBlock* blocks = ZRBlock::GetInstance();
    // An unknown block returns false with nothing triggered, so the caller can tell that case from
    // a trigger that was passed on.
    if (blocks == nullptr || !blocks->HasModule(block)) return false;
    blocks->TriggerCustom(block, event, std::string(), false, false);
    return true;
}

bool ZRGameHumanServices::GetTitleTemplate(int32_t itemIndex, TitleTemplate& out) {
    constexpr uint16_t kTitleIdAttr = 5632;  // EIAT_TITLE_ID
    const tagItemTemplate* tpl = itemIndex > 0 ? FindItemTemplate(itemIndex) : nullptr;
    if (tpl == nullptr) return false;
    // The output is reset first so that a reused object does not keep an earlier title's
    // attribute. A template without the attribute still returns true, with hasTitleAttr left at
    // its default.
    out = TitleTemplate();
    out.name = tpl->m_strName;
    for (const tagItemAttr& attr : tpl->m_vecAttrs) {
        if (attr.m_wType != kTitleIdAttr) continue;
        out.hasTitleAttr = true;
        out.titleAttrValue = attr.m_nValue1;
        // The first matching attribute wins; later duplicates are ignored.
        break;
    }
    return true;
}

bool ZRGameHumanServices::FindTitle(uint32_t id, TitleRecord& out) {
    const TitleConfig* title = g_pProtection != nullptr ? g_pProtection->m_title.FindTitle(int32_t(id)) : nullptr;
    if (title == nullptr) return false;
    out.package = title->m_strShowPkg;
    out.firstFrame = title->m_nShowStart;
    out.frameCount = title->m_nShowCount;
    out.scale = title->m_fShowScale;
    out.offsetX = title->m_nShowOffX;
    out.offsetY = title->m_nShowOffY;
    return true;
}

// The animation is stepped on the title record found by id, not on a copy per actor, so callers
// using the same id work on the same record. An unknown title gives 0.
int32_t ZRGameHumanServices::StepTitleAnimation(uint32_t id, uint32_t now) {
    TitleConfig* title = g_pProtection != nullptr ? g_pProtection->m_title.FindTitle(int32_t(id)) : nullptr;
    return title != nullptr ? title->StepAnimation(now) : 0;
}

bool ZRGameHumanServices::IsEnemyName(const std::string& name) {
    UIMainModule* main = UIMainModule::GetInstance();
    ZRRainWnd* rain = main != nullptr ? main->UIGet_Rain() : nullptr;
    if (rain == nullptr || name.empty()) return false;
    // The match is exact and case-sensitive, over a linear scan of the list.
    return std::find(rain->m_vecEnemyNames.begin(), rain->m_vecEnemyNames.end(), name) != rain->m_vecEnemyNames.end();
}
