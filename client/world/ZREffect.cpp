/*
 * Loads effect definitions from XML, plays them as pooled players over the map or the window, and
 * draws them. A definition holds a level table per stage, and a running player points straight
 * into the stage record it shows. Starting an effect means preparing a player, placing it and
 * attaching it, either to the active list or under a parent, where it waits until that parent
 * finishes. Update releases finished players, starts their children, advances the active ones and
 * expires the screen effects. Because players only borrow definitions, they must be released
 * before the definitions are cleared.
 */
#include "world/ZREffect.h"

#include <fmt/format.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/ZRDirection.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRFileLoadNotify.h"
#include "core/ZRMessageBox.h"
#include "engine/CCBlendFunc.h"
#include "engine/CCDirector.h"
#include "engine/CCSprite.h"
#include "engine/CCTexture2D.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRShader.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ZRSettings.h"
#include "world/ActorEffectRender.h"
#include "world/ZRMap.h"
#include "world/ZRWorldHost.h"

namespace {

// The position in this list is the stage type itself, so the order has to match the kEffect
// constants. A lookup of "fire" returns 3, and that number then indexes a definition's stage
// tables.
const char* const kStageNames[kEffectStageCount] = {"start", "fly",    "fly1",  "fire", "target_hit",
                                                    "status", "status_struck", "event", "buff"};
constexpr uint32_t kFullPurgeAge = 60000;
constexpr uint32_t kStatusZ = 0x2100000;
constexpr uint8_t kStatusOpacity = 150;
// Both ends belong to the range, which gives 1000000 temporary ids. AddTemporaryConfig walks it as
// a ring.
constexpr int32_t kTempIdFirst = 1000000;
constexpr int32_t kTempIdLast = 1999999;

// The last serial handed out. Zero is kept free, because PlaySkillEffect uses it to mean that no
// start stage was found.
uint32_t g_nSerial = 0;
bool g_bWindowOverride = false;
float g_fWindowW = 0.0f, g_fWindowH = 0.0f;

// Resources and map set through SetServices take precedence over the engine's. They are borrowed
// pointers shared by the whole file, and null falls back to the engine.
ZRRes* g_pEffectRes = nullptr;
ZRMap* g_pEffectMap = nullptr;

ZRRes* EffectRes() {
    if (g_pEffectRes) return g_pEffectRes;
    return g_pEngine ? g_pEngine->getRes() : nullptr;
}
ZRMap* EffectMap() {
    if (g_pEffectMap) return g_pEffectMap;
    return g_pEngine ? g_pEngine->getMap() : nullptr;
}

// Points into the live settings, so a change there counts from the next lookup. Without an engine
// or settings the result is null, and FindLevel then suppresses nothing.
const std::vector<int32_t>* SuppressedLevels() {
    ZRSettings* settings = g_pEngine ? g_pEngine->getSettings() : nullptr;
    return settings ? &settings->m_setupJson.effect.disable_level : nullptr;
}

// The scene's actor of `id`; without a scene the pointer the caller holds.
ZRActorObject* LookUpActor(uint64_t id, ZRActorObject* held) {
    if (id == 0 && !held) return nullptr;
    IWorldHost* host = GetWorldHost();
    // As soon as a host exists the held pointer is ignored and the id is looked up afresh, so a
    // player does not depend on a pointer it stored many frames ago. Callers that pass null as the
    // held pointer get no actor while there is no host.
    if (!host) return held;
    return host->FindActorById(static_cast<int64_t>(id));
}

WorldPoint ActorPoint(const ZRActorObject* actor) {
    const auto [x, y] = actor->GetDrawPoint();
    return WorldPoint{x, y};
}

WorldPoint CellCentre(int32_t x, int32_t y) {
    if (ZRMap* map = EffectMap()) return map->CellToPixel(x, y, true);
    // Without a map there is no cell geometry, so each cell yields this same fixed point.
    return WorldPoint{-24.0f, 16.0f};
}

// Direction of length one from the first point to the second, e.g. (0,0) to (3,4) gives (0.6,
// 0.8). Coinciding points or a length that is not finite give (0,0), which avoids the division and
// which StepFlight reads as having arrived.
void UnitVector(float fromX, float fromY, float toX, float toY, float& vx, float& vy) {
    const double dx = static_cast<double>(toX) - fromX;
    const double dy = static_cast<double>(toY) - fromY;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (!(len > 0.0) || !std::isfinite(len)) {
        vx = vy = 0.0f;
        return;
    }
    vx = static_cast<float>(dx / len);
    vy = static_cast<float>(dy / len);
}

// Whole numbers only, kept inside 32 bits; false for anything else.
bool ParseInt(const char* text, int32_t& out) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t') ++text;
    if (!*text) return false;
    // strtoll sets errno only on a range error and does not clear it, so an old ERANGE would
    // reject a good number. " 12 " gives 12, while "12a" and "4294967296" are refused, and a
    // refusal leaves out untouched.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// A missing or malformed attribute leaves the field as it was, so callers put their defaults in
// first.
void IntAttr(const tinyxml2::XMLElement* e, const char* name, int32_t& field) {
    int32_t v = 0;
    if (ParseInt(e->Attribute(name), v)) field = v;
}

void BoolAttr(const tinyxml2::XMLElement* e, const char* name, uint8_t& field) {
    bool b = false;
    if (e->QueryBoolAttribute(name, &b) == tinyxml2::XML_SUCCESS) field = b ? 1 : 0;
}

// "2,4" -> {2, 4}; pieces that are not whole numbers are left out.
std::vector<int32_t> ParseLevels(const char* text) {
    std::vector<int32_t> out;
    if (!text) return out;
    const std::string s(text);
    size_t begin = 0;
    // The end position is still a valid start, since it stands for an empty last piece. For "2,4"
    // the pieces start at 0 and 2, then begin becomes 4, passes the size of 3 and ends the loop.
    while (begin <= s.size()) {
        size_t end = s.find(',', begin);
        if (end == std::string::npos) end = s.size();
        int32_t v = 0;
        if (ParseInt(s.substr(begin, end - begin).c_str(), v)) out.push_back(v);
        begin = end + 1;
    }
    return out;
}

// Remainder that stays in 0 to count - 1 for negative values as well: -1 with a count of 4 gives
// 3, where % alone gives -1. The count must be above zero, which both callers check first.
int32_t Modulo(int32_t value, int32_t count) {
    const int32_t m = value % count;
    return m < 0 ? m + count : m;
}

// Image of a stage by its absolute index, with the stage's start already added by the caller. An
// invisible stage, missing resources or a missing package give null.
ZRImage* StageImage(const EffectStageConfig* stage, int32_t index) {
    ZRRes* res = EffectRes();
    if (!res || !stage->visible) return nullptr;
    ZRImagePkg* pkg = res->GetImagePkg(stage->pkg, 0);
    return pkg ? pkg->GetImage(index) : nullptr;
}

// Counts from a file or a server message: the cylinder count drives an
// allocation every 40 ms, frame numbers are image indexes whose sums and
// products (direction blocks) must stay inside 32 bits.
void KeepInRange(EffectStageConfig& stage) {
    constexpr int32_t kIndexMax = EffectStageConfig::kMaxFrameIndex;
    stage.cylinder = std::clamp(stage.cylinder, 0, EffectStageConfig::kMaxCylinder);
    stage.start = std::clamp(stage.start, -kIndexMax, kIndexMax);
    stage.frame = std::clamp(stage.frame, 0, kIndexMax);
    stage.skip = std::clamp(stage.skip, 0, kIndexMax);
    stage.poison1_start = std::clamp(stage.poison1_start, -kIndexMax, kIndexMax);
    stage.poison2_start = std::clamp(stage.poison2_start, -kIndexMax, kIndexMax);
}

// direction x frames per direction, the first image of a direction's block,
// kept inside a quarter of the 32-bit range.
int32_t BlockBase(int32_t dir, int32_t framesPerDir) {
    // The product is formed in 64 bits because two 32-bit factors could overflow before the clamp
    // had a chance to act. Direction 3 with 10 frames per direction gives 30.
    const int64_t base = int64_t(dir) * framesPerDir;
    constexpr int64_t kLimit = INT32_MAX / 4;
    return static_cast<int32_t>(std::clamp<int64_t>(base, -kLimit, kLimit));
}

int32_t DirectionFor(int32_t mode, float x1, float y1, float x2, float y2, int32_t current) {
    if (mode == 16) return Direction16FromPoints(x1, y1, x2, y2);
    // Eight directions: the map-layer y grows upwards, the offset rule's downwards.
    if (mode == 8) return DirectionFromOffset(x1, -y1, x2, -y2, true);
    // Any other mode has no rule for turning, so the direction the caller already holds is kept.
    return current;
}

}  // namespace

int32_t Direction16FromPoints(float x1, float y1, float x2, float y2) { return GetDirection16(x1, y1, x2, y2); }
int32_t EffectBlockBase(int32_t dir, int32_t framesPerDir) { return BlockBase(dir, framesPerDir); }

// ---------------------------------------------------------------- skill fields

namespace {
// Borrowed from whoever sets it. While it is null, each skill lookup fails and yields level 0 and
// code 0.
IEffectSkillSource* g_pSkillSource = nullptr;
constexpr int32_t kLongHitSkill = 66;

// Looks a skill up for an actor, trying the hero's skills first if the actor is a hero and then
// the general ones. Both outputs are set back to zero before each attempt and after the last
// failure, so nothing from a failed lookup leaks out. GetSkillLevel and GetSkillMagicCode rely on
// this and ignore the return value.
bool LookUpSkill(const ZRActorObject* actor, int32_t skillId, uint8_t& level, int32_t& magicCode) {
    level = 0;
    magicCode = 0;
    if (!actor || !g_pSkillSource) return false;
    if (actor->m_bHero && g_pSkillSource->FindHeroSkill(skillId, level, magicCode)) return true;
    level = 0;
    magicCode = 0;
    if (g_pSkillSource->FindSkill(skillId, level, magicCode)) return true;
    level = 0;
    magicCode = 0;
    return false;
}
}  // namespace

void SetEffectSkillSource(IEffectSkillSource* source) { g_pSkillSource = source; }
IEffectSkillSource* GetEffectSkillSource() { return g_pSkillSource; }

uint8_t GetSkillLevel(const ZRActorObject* actor, int32_t skillId) {
    uint8_t level = 0;
    int32_t code = 0;
    LookUpSkill(actor, skillId, level, code);
    return level;
}

int32_t GetSkillMagicCode(const ZRActorObject* actor, int32_t skillId) {
    uint8_t level = 0;
    int32_t code = 0;
    LookUpSkill(actor, skillId, level, code);
    return code;
}

// Fills an attack request from the local player's skill and the pending magic for it. The magic
// code has three sources, the later ones winning: the skill's own code, a pending override above
// zero, and for skill 66 a long-hit code other than zero. With code 10, override 20 and long-hit
// code 30, skill 66 sends 30 and other skills send 20.
void FillAttackMagicInfo(AttackMagicInfo& request, int32_t skillId) {
    int16_t kind = 0;
    int32_t value = 0, override = 0;
    // A failed take may have written to the outputs, so both are zeroed and the override test
    // below then fails.
    if (!g_pSkillSource || !g_pSkillSource->TakePendingMagic(skillId, kind, value, override)) value = override = 0;
    uint8_t level = 0;
    int32_t code = 0;
    LookUpSkill(g_pLocalPlayer, skillId, level, code);
    request.skillId = static_cast<uint16_t>(skillId);
    request.level = level;
    request.magicCode = code;
    request.value = value;
    const int32_t longHit = g_pSkillSource && skillId == kLongHitSkill ? g_pSkillSource->GetLongHitMagicCode() : 0;
    if (skillId == kLongHitSkill && longHit != 0)
        request.magicCode = longHit;
    else if (override > 0)
        request.magicCode = override;
}

const char* EffectStageName(int32_t type) {
    return type >= 0 && type < kEffectStageCount ? kStageNames[type] : "";
}

int32_t EffectStageFromName(const std::string& name, bool ignoreCase) {
    for (int32_t i = 0; i < kEffectStageCount; ++i) {
        const bool same = ignoreCase ? strcasecmp(name.c_str(), kStageNames[i]) == 0 : name == kStageNames[i];
        // strcasecmp stops at the first zero byte, so a longer string with one embedded could
        // still match. Comparing the lengths rules that out.
        if (same && name.size() == std::strlen(kStageNames[i])) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- stage tables

void EffectStageTable::Store(int32_t level, const EffectStageConfig& config) {
    // Negative levels are filed under 0. Storing a level a second time replaces the earlier
    // record, and the lowest and highest marks widen along with it because FindLevel clamps to
    // them.
    if (level < 0) level = 0;
    m_nLowest = std::min(m_nLowest, level);
    m_nHighest = std::max(m_nHighest, level);
    m_Levels[level] = config;
}

const EffectStageConfig* EffectStageTable::FindLevel(int32_t level) const {
    return FindLevel(level, SuppressedLevels());
}

const EffectStageConfig* EffectStageTable::FindLevel(int32_t level, const std::vector<int32_t>* suppressed) const {
    const int32_t wanted = std::clamp(level, m_nLowest, m_nHighest);
    // The highest stored level at or below the wanted one that is not
    // suppressed: the walk down, taken over the stored levels only (a level
    // near the 32-bit limit must not cost billions of steps).
    const EffectStageConfig* best = nullptr;
    int32_t bestLevel = 0;
    // With levels 1, 3 and 5 stored, level 4 finds 3, or 1 if 3 is suppressed, and level 9 is
    // clamped down and finds 5. Comparing with bestLevel makes the result independent of the order
    // in which the container is walked. If every candidate is suppressed the result is null, and
    // the effect does not play.
    for (const auto& [stored, config] : m_Levels) {
        if (stored > wanted || stored < m_nLowest) continue;
        if (best && stored <= bestLevel) continue;
        if (suppressed && std::find(suppressed->begin(), suppressed->end(), stored) != suppressed->end()) continue;
        best = &config;
        bestLevel = stored;
    }
    return best;
}

// ---------------------------------------------------------------- players

uint32_t EffectPlayer::NextSerial() {
    // When the counter wraps to zero it moves on to 1, since zero means "no serial" to
    // PlaySkillEffect.
    if (++g_nSerial == 0) g_nSerial = 1;
    return g_nSerial;
}

// One less is stored because NextSerial increments before it returns: after a call with 5 the next
// serial is 5. A call with 0 leads to 1, as zero is skipped.
void EffectPlayer::SetNextSerial(uint32_t value) { g_nSerial = value - 1; }

// Puts a new or recycled player into its starting state, so that nothing of its former effect
// remains. Each call draws a fresh serial, which AttachPlayer later replaces with the parent's if
// there is one. The start stage gets a lower draw order than the other stages.
void EffectPlayer::Clear(int32_t effectId, int32_t stageType, int32_t level) {
    m_nSerial = NextSerial();
    m_nEffectId = effectId;
    m_nPlayId = 0;
    m_nStageType = stageType;
    m_nDrawOrder = stageType == kEffectStart ? 0x100000 : 0x200000;
    m_nLevel = level;
    m_bFinished = 0;
    m_bSoundPlayed = 0;
    m_nDir = 0;
    m_fVecX = m_fVecY = 0.0f;
    m_pSource = m_pTarget = nullptr;
    m_nSourceId = m_nTargetId = 0;
    m_fX = m_fY = m_fDestX = m_fDestY = 0.0f;
    m_nFlightStart = m_nNextStep = m_nStepInterval = 0;
    m_Segments.clear();
    m_nNextSegment = m_nSegmentInterval = 0;
    m_nState = kStanding;
    m_Children.clear();
    m_pConfig = nullptr;
    m_pTable = nullptr;
    m_pStage = nullptr;
    m_nFramesPerDir = 0;
    m_Render.Reset();
    m_nOffsetX = m_nOffsetY = 0;
    m_nPoison = 0;
}

// The stored pointer only tells whether an actor was set. The actor itself is looked up by id on
// each call and may be null once it is gone, so callers have to check the result.
ZRActorObject* EffectPlayer::Source() const { return m_pSource ? LookUpActor(m_nSourceId, m_pSource) : nullptr; }
ZRActorObject* EffectPlayer::Target() const { return m_pTarget ? LookUpActor(m_nTargetId, m_pTarget) : nullptr; }

void EffectPlayer::SetSource(ZRActorObject* actor) {
    m_pSource = actor;
    m_nSourceId = actor ? actor->m_nObjectId : 0;
}

void EffectPlayer::SetTarget(ZRActorObject* actor) {
    m_pTarget = actor;
    m_nTargetId = actor ? actor->m_nObjectId : 0;
}

// The first image follows from the direction and the frames per direction, so both have to be set
// before this call. A later change of direction reaches the renderer through the block base passed
// in Update.
void EffectPlayer::RestartAnimation(uint32_t now) {
    m_Render.SetConfig(now, m_pStage, m_nOffsetX, m_nOffsetY, true, BlockBase(m_nDir, m_nFramesPerDir));
}

void EffectPlayer::SetPoisonVariant(int32_t variant) {
    // Values other than 1 and 2 change nothing, so a parent without a variant, which holds 0, can
    // pass its value to a child without a check.
    if ((variant != 1 && variant != 2) || !m_pStage) return;
    m_nPoison = variant;
    m_Render.StartAt(variant == 1 ? m_pStage->poison1_start : m_pStage->poison2_start, m_nOffsetX, m_nOffsetY,
                     BlockBase(m_nDir, m_nFramesPerDir));
}

void EffectPlayer::FaceDestination() {
    if (m_pStage) m_nDir = DirectionFor(m_pStage->dir, m_fX, m_fY, m_fDestX, m_fDestY, m_nDir);
}

// Sets a flight off from where its actors stand now. A flight that waited under a parent comes
// through here twice, at its launch and again when Update starts it, so it leaves from the
// caster's later position. Without actors the stored coordinates count, which is what the preview
// uses.
void EffectPlayer::BeginFlight(uint32_t now) {
    if (ZRActorObject* source = Source()) {
        const WorldPoint p = ActorPoint(source);
        m_fX = p.x;
        m_fY = p.y;
    }
    if (ZRActorObject* target = Target()) {
        const WorldPoint p = ActorPoint(target);
        m_fDestX = p.x;
        m_fDestY = p.y;
    }
    UnitVector(m_fX, m_fY, m_fDestX, m_fDestY, m_fVecX, m_fVecY);
    FaceDestination();
    m_nFlightStart = now;
    m_nNextStep = now + m_nStepInterval;
    // The first step is taken at once, so the effect appears a little way along the path and not
    // on the source itself. It comes after the vector and the direction, which are measured from
    // the source's own point.
    m_fX += kFirstStep * m_fVecX;
    m_fY += kFirstStep * m_fVecY;
}

void EffectPlayer::StepFlight(uint32_t now) {
    // The signed difference keeps the comparison right when the millisecond clock wraps: at 5,
    // with the next step due at 0xFFFFFFF0, it is 21 and the step is taken.
    if (static_cast<int32_t>(now - m_nNextStep) < 0) return;
    m_nNextStep = now + m_nStepInterval;
    // The time limit ends flights that have no arrival test, and those whose target keeps moving
    // away. The player is put on its destination before it finishes.
    if (now - m_nFlightStart > kFlightLimitMs) {
        m_fX = m_fDestX;
        m_fY = m_fDestY;
        m_bFinished = 1;
        return;
    }
    const float cx = std::trunc(m_fX + kStep * m_fVecX);
    const float cy = std::trunc(m_fY + kStep * m_fVecY);
    // A target that is still found moves the destination along with it. Without one, a flight to
    // an actor and a free flight go straight on and skip the arrival test, while a flight to a
    // point is tested against its fixed destination.
    if (ZRActorObject* target = Target()) {
        const WorldPoint p = ActorPoint(target);
        m_fDestX = p.x;
        m_fDestY = p.y;
    } else if (m_nState == kFlyingToActor || m_nState == kFlyingFree) {
        m_fX = cx;
        m_fY = cy;
        return;
    }
    float ux = 0.0f, uy = 0.0f;
    UnitVector(cx, cy, m_fDestX, m_fDestY, ux, uy);
    // Arrival shows as a turn of the direction: the product of the old vector and the new one to
    // the destination is no longer positive. Flying along (1,0) with the next point at x 105 and
    // the destination at 100, the new vector is (-1,0) and the product -1. A point exactly on the
    // destination gives a zero vector and ends the flight too.
    if (m_fVecX * ux + m_fVecY * uy <= 0.0f) {
        m_fX = m_fDestX;
        m_fY = m_fDestY;
        m_bFinished = 1;
        return;
    }
    m_fX = cx;
    m_fY = cy;
    m_fVecX = ux;
    m_fVecY = uy;
    FaceDestination();
}

// Takes the direction from the current position to the destination, so both have to be set first.
// It stays fixed for the life of the effect, and the first segment appears one interval later, not
// at once.
void EffectPlayer::BeginCylinder(uint32_t now) {
    m_nSegmentInterval = kSegmentInterval;
    m_nNextSegment = now + kSegmentInterval;
    UnitVector(m_fX, m_fY, m_fDestX, m_fDestY, m_fVecX, m_fVecY);
    m_Segments.clear();
    m_Segments.reserve(6);
}

void EffectPlayer::StepCylinder(uint32_t now) {
    if (!m_pStage || static_cast<int32_t>(now - m_nNextSegment) < 0) return;
    // The due time advances by the interval and is not reset to now, so late calls do not stretch
    // the rhythm. One call does at most one step, and a delay is made up over the following calls.
    m_nNextSegment += m_nSegmentInterval;
    const int32_t n = std::min(m_pStage->cylinder, EffectStageConfig::kMaxCylinder);
    // A new segment takes the number of segments so far as its frame: with a cylinder count of 3
    // they get frames 0, 1 and 2, born one step apart.
    if (static_cast<int32_t>(m_Segments.size()) < n)
        m_Segments.push_back(CylinderSegment{0.0f, 0.0f, static_cast<int32_t>(m_Segments.size()), now});
    int32_t expired = 0;
    for (CylinderSegment& s : m_Segments) {
        if (s.frame >= 0 && now - s.birth < kSegmentLife) {
            s.x += kSegmentStep * m_fVecX;
            s.y += kSegmentStep * m_fVecY;
        } else {
            // An expired segment is marked and stays in the list, because the list's size decides
            // whether another is added. Erasing it would let new segments appear without end.
            s.frame = -1;
            ++expired;
        }
    }
    // The player ends once as many segments have expired as the stage may have. With 3 segments
    // that happens in the step that retires the third.
    if (expired >= n) m_bFinished = 1;
}

void EffectPlayer::SelectSegmentFrame(const CylinderSegment& segment) {
    if (!m_pStage) return;
    m_Render.StartAt(m_pStage->start + segment.frame, m_nOffsetX, m_nOffsetY, BlockBase(m_nDir, m_nFramesPerDir));
}

void EffectPlayer::SelectSegmentFrames() {
    for (const CylinderSegment& s : m_Segments)
        if (s.frame >= 0) SelectSegmentFrame(s);
}

void EffectPlayer::DrawInto(uint32_t now, cocos2d::Node* node, bool window) {
    if (!node || !m_pStage || m_bFinished) return;
    const int32_t x = static_cast<int32_t>(m_fX);
    const int32_t y = static_cast<int32_t>(m_fY);
    if (HasCylinder()) {
        // All segments share one renderer, so it is set to a segment's frame right before that
        // segment is drawn. Segment positions are offsets from the player's own point.
        for (const CylinderSegment& s : m_Segments) {
            if (s.frame < 0) continue;
            SelectSegmentFrame(s);
            m_Render.DrawConfigured(now, node, x + static_cast<int32_t>(s.x), y + static_cast<int32_t>(s.y),
                                    m_nOffsetX, m_nOffsetY, 0x200000);
        }
        return;
    }
    if (window)
        m_Render.DrawNewSpriteBlended(now, node, x, y, m_nOffsetX, m_nOffsetY);
    else
        m_Render.DrawConfigured(now, node, x, y, m_nOffsetX, m_nOffsetY, static_cast<int32_t>(m_nDrawOrder));
}

// ---------------------------------------------------------------- pool

EffectPool::~EffectPool() { Trim(0); }

// Hands out a player cleared for the given effect, reusing the one freed last before allocating a
// new one. At the limit of live players the result is null. Each player obtained here has to come
// back through Release once, since m_nLive counts on it.
EffectPlayer* EffectPool::Acquire(int32_t effectId, int32_t stageType, int32_t level) {
    if (m_nLive >= m_nLimit) return nullptr;
    EffectPlayer* player;
    if (!m_Free.empty()) {
        player = m_Free.back();
        m_Free.pop_back();
    } else {
        player = new EffectPlayer();
    }
    ++m_nLive;
    player->Clear(effectId, stageType, level);
    return player;
}

// Returns a player to the free list and gives back the memory of its lists. Children are only
// forgotten here, not released, so the caller must have taken them over beforehand.
void EffectPool::Release(EffectPlayer* player) {
    if (!player) return;
    --m_nLive;
    player->m_Children.clear();
    player->m_Children.shrink_to_fit();
    player->m_Segments.clear();
    player->m_Segments.shrink_to_fit();
    player->m_Render.Reset();
    player->m_pConfig = nullptr;
    player->m_pTable = nullptr;
    player->m_pStage = nullptr;
    m_Free.push_back(player);
}

void EffectPool::Trim(size_t keep) {
    // Only idle players are deleted. Those in use are not in this list and are unaffected.
    while (m_Free.size() > keep) {
        delete m_Free.back();
        m_Free.pop_back();
    }
}

// ---------------------------------------------------------------- service

ZREffect::ZREffect(ZRService* parent) : ZRService(parent) {}

ZREffect::~ZREffect() {
    // Players go first because they hold pointers into the definitions cleared below.
    ReleaseAll();
    ClearScreenEffects();
    ClearConfigs();
    m_TempConfigs.clear();
    // The registration is withdrawn only if it still names this object, so another instance
    // registered since then keeps its place.
    if (ZRActorObject::GetEffects() == this) ZRActorObject::SetEffects(nullptr);
}

void ZREffect::SetServices(ZRRes* res, ZRMap* map) {
    g_pEffectRes = res;
    g_pEffectMap = map;
}

void ZREffect::SetWindowSizeForTests(float width, float height) {
    // A width or height of zero or less switches the override off, and the director's window size
    // counts again.
    g_bWindowOverride = width > 0.0f && height > 0.0f;
    g_fWindowW = width;
    g_fWindowH = height;
}

bool ZREffect::appDidFinishLaunch() {
    m_Pool.m_Free.reserve(EffectPool::kReserve);
    ZRActorObject::SetEffects(this);
    return ZRService::appDidFinishLaunch();
}

void ZREffect::appWillTerminate() {
    ReleaseAll();
    ClearConfigs();
    ZRService::appWillTerminate();
}

void ZREffect::appClearResource(uint32_t timeMs, bool full) {
    if (full) {
        for (EffectPlayer* p : m_Active) {
            // A full purge dates the image's last use 60000 ms back, so this player no longer
            // makes it look recently used, and then drops the player's pointer to it.
            if (p->m_Render.m_pImage) p->m_Render.m_pImage->m_lastUse = timeMs - kFullPurgeAge;
            p->m_Render.m_pImage = nullptr;
        }
    }
    m_Pool.Trim(full ? 0 : EffectPool::kPurgeKeep);
    ZRService::appClearResource(timeMs, full);
}

void ZREffect::configFileQuery(int mode, std::vector<std::string>& names) {
    names.push_back(m_strEffectsFile);
    ZRService::configFileQuery(mode, names);
}

bool ZREffect::configFileLoad(int mode, std::vector<std::string>& names) {
    NotifySceneFileLoad(m_strEffectsFile, 0.0f);
    // The players have to go before the definitions, because each one points into a stage record
    // that ClearConfigs destroys.
    ReleaseAll();
    ClearConfigs();
    if (!LoadEffectsFile(m_strEffectsFile)) return false;
    // The second file is optional, so its result is ignored. It adds to the same map as the first,
    // and an id that occurs in both counts as a duplicate.
    LoadEffectsFile(m_strEffectsOtherFile);
    NotifySceneFileLoad(m_strEffectsFile, 1.0f);
    return ZRService::configFileLoad(mode, names);
}

bool ZREffect::LoadEffectsFile(const std::string& path) {
    cocos2d::Data data = ZRFile::LoadZrcData(path, path == m_strEffectsFile);
    if (data.isNull() || data.getSize() < 1) return false;
    return ParseEffectsXml(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// Adds the effects of one XML text to the loaded definitions without clearing them first. Text
// that does not parse gives false, while valid XML without an Effects root gives true and adds
// nothing.
bool ZREffect::ParseEffectsXml(const char* text, size_t size) {
    if (!text || size < 1) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("Effects");
    if (!root) return true;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Effect"); e; e = e->NextSiblingElement("Effect")) {
        int32_t id = 0;
        // An element without a whole, non-negative id is passed over, and the rest of the file is
        // still read.
        if (!ParseInt(e->Attribute("id"), id) || id < 0) continue;
        // A repeated id stops the parse with a message. The effects read up to that point stay in
        // the map.
        if (m_Configs.count(id)) {
            ZRMessageBox(fmt::format("Effects.xml：重复的特效配置({})", id), "提示");
            return false;
        }
        EffectConfig& config = m_Configs[id];
        config.id = id;
        const char* desc = e->Attribute("desc");
        config.desc = desc ? desc : "";
        BoolAttr(e, "fly_auto", config.fly_auto);
        BoolAttr(e, "poison", config.poison);
        IntAttr(e, "screen", config.screen);
        for (const tinyxml2::XMLElement* c = e->FirstChildElement("Config"); c; c = c->NextSiblingElement("Config")) {
            const char* typeText = c->Attribute("type");
            const int32_t type = EffectStageFromName(typeText ? typeText : "", true);
            if (type < 0) continue;
            // Several Config elements of the same type share one table, each adding its own levels
            // to it.
            if (!config.stages[type]) config.stages[type] = std::make_unique<EffectStageTable>();
            EffectStageTable& table = *config.stages[type];
            std::vector<int32_t> levels = ParseLevels(c->Attribute("level"));
            // Without a usable level the record goes under level 0.
            if (levels.empty()) levels.push_back(0);
            EffectStageConfig stage;
            // These defaults are set before the attributes are read, so the file can override
            // them. Flights get 0, which Update takes as no limit on rounds since they end by
            // arriving, and the other stages play once.
            stage.loop = (type == kEffectFly || type == kEffectFly1) ? 0 : 1;
            stage.blend = 1;
            ParseAnimationElement(stage, c);
            IntAttr(c, "dir", stage.dir);
            IntAttr(c, "speed", stage.speed);
            IntAttr(c, "cylinder", stage.cylinder);
            BoolAttr(c, "no_target", stage.no_target);
            IntAttr(c, "poison1_start", stage.poison1_start);
            IntAttr(c, "poison2_start", stage.poison2_start);
            IntAttr(c, "rand", stage.rand);
            // Clamped before storing, because the table keeps a copy of the record for each level.
            KeepInRange(stage);
            // An effect animation's record carries its direction mode.
            stage.effect = stage.dir;
            // With the level text "2,4" the same record is stored under level 2 and again under
            // level 4.
            for (int32_t level : levels) table.Store(level, stage);
            // For a poison effect the start and fire stages begin at the first variant's images.
            // SetPoisonVariant can then move a single player to the other variant without touching
            // the shared record.
            if (config.poison && (type == kEffectStart || type == kEffectFire))
                for (auto& [level, stored] : table.m_Levels) stored.start = stored.poison1_start;
        }
    }
    return true;
}

void ZREffect::ClearConfigs() {
    for (auto& [id, config] : m_Configs)
        for (auto& table : config.stages) table.reset();
    m_Configs.clear();
    // The cached pointer leads into the map just emptied, so it has to be dropped together with
    // it.
    m_nCachedId = -1;
    m_pCachedConfig = nullptr;
}

const EffectConfig* ZREffect::GetEffectConfig(int32_t id) {
    if (id <= 0) return nullptr;
    // The last definition found in the loaded map is remembered, which spares the search when one
    // effect is asked for repeatedly. Misses and temporary definitions are not cached. The empty
    // mark -1 cannot match here, since ids up to 0 have already been turned away.
    if (id == m_nCachedId) return m_pCachedConfig;
    auto it = m_Configs.find(id);
    if (it != m_Configs.end()) {
        m_nCachedId = id;
        m_pCachedConfig = &it->second;
        return m_pCachedConfig;
    }
    auto temp = m_TempConfigs.find(id);
    return temp != m_TempConfigs.end() ? temp->second.get() : nullptr;
}

const EffectStageConfig* ZREffect::FindStage(int32_t id, int32_t stageType, int32_t level,
                                             const EffectConfig** outConfig, const EffectStageTable** outTable) {
    const EffectConfig* config = GetEffectConfig(id);
    if (!config) return nullptr;
    const EffectStageTable* table = config->Table(stageType);
    if (!table) return nullptr;
    // The outputs are written as soon as the definition and the table are found, even if no level
    // fits afterwards. Callers must therefore go by the returned stage and not by the outputs.
    if (outConfig) *outConfig = config;
    if (outTable) *outTable = table;
    return table->FindLevel(level);
}

const EffectConfig* ZREffect::ResolveConfig(int32_t idA, int32_t idB) {
    const EffectConfig* a = GetEffectConfig(idA);
    if (!a) return nullptr;
    const EffectConfig* b = GetEffectConfig(idB);
    // The second definition replaces the first only if it exists, and without the first the second
    // is not considered at all.
    return b ? b : a;
}

int32_t ZREffect::AddTemporaryConfig(std::unique_ptr<EffectConfig> config) {
    if (!config) return 0;
    // Definitions from here have not been through the XML loader, so their counts and frame
    // numbers get the same limits now.
    for (auto& table : config->stages)
        if (table)
            for (auto& [level, stage] : table->m_Levels) KeepInRange(stage);
    // The next free id of the range, wrapping; a full range takes none.
    for (int32_t tries = 0; tries <= kTempIdLast - kTempIdFirst; ++tries) {
        // The counter moves on even if the id turns out to be taken, and after 1999999 it returns
        // to 1000000. A result of 0 means no id was free, and GetEffectConfig turns 0 away as
        // well.
        const int32_t id = m_nNextTempId;
        m_nNextTempId = id >= kTempIdLast ? kTempIdFirst : id + 1;
        if (m_TempConfigs.count(id) || m_Configs.count(id)) continue;
        config->id = id;
        config->temporary = 1;
        m_TempConfigs[id] = std::move(config);
        return id;
    }
    return 0;
}

void ZREffect::RemoveTemporaryConfig(int32_t id) {
    if (id == m_nCachedId) {
        m_nCachedId = -1;
        m_pCachedConfig = nullptr;
    }
    m_TempConfigs.erase(id);
}

// ---------------------------------------------------------------- playing

EffectPlayer* ZREffect::Prepare(uint32_t now, int32_t id, int32_t stageType, int32_t level) {
    (void)now;
    const EffectConfig* config = nullptr;
    const EffectStageTable* table = nullptr;
    const EffectStageConfig* stage = FindStage(id, stageType, level, &config, &table);
    if (!stage) return nullptr;
    EffectPlayer* player = m_Pool.Acquire(id, stageType, level);
    if (!player) return nullptr;
    player->m_pConfig = config;
    player->m_pTable = table;
    player->m_pStage = stage;
    player->m_nFramesPerDir = stage->FramesPerDirection();
    return player;
}

bool ZREffect::StartAtCell(EffectPlayer* p, uint32_t now, int32_t cellX, int32_t cellY, uint64_t actorId) {
    ZRActorObject* source = LookUpActor(actorId, nullptr);
    return StartAtCellFor(p, now, cellX, cellY, source);
}

// Places a prepared player in one of three ways: on a window anchor, on a line from the source to
// the cell, or on the cell itself. False leaves the player with the caller, who has to release it.
bool ZREffect::StartAtCellFor(EffectPlayer* p, uint32_t now, int32_t cellX, int32_t cellY, ZRActorObject* source) {
    const EffectStageConfig* stage = p->m_pStage;
    p->SetSource(source);
    p->SetTarget(nullptr);
    const int32_t screen = p->m_pConfig->screen;
    if (screen >= 1 && screen <= 9) {
        float w = g_fWindowW, h = g_fWindowH;
        if (!g_bWindowOverride) {
            const cocos2d::Size size = cocos2d::Director::getInstance()->getWinSize();
            w = size.width;
            h = size.height;
        }
        // Anchors 1 to 9 form a grid read from the top left, and the cell values serve as pixel
        // offsets with y pointing down. Anchor 6 is column 2, row 1, so in a window of 1000 by 600
        // the offset (-10, 20) gives x 990 and y 280. In the right column and the bottom row a
        // negative offset leads into the window.
        const int32_t column = (screen - 1) % 3;
        const int32_t row = (screen - 1) / 3;
        const float x = static_cast<float>(cellX), y = static_cast<float>(cellY);
        p->m_fX = column == 0 ? x : column == 1 ? w / 2 + x : w + x;
        p->m_fY = row == 0 ? h - y : row == 1 ? h / 2 - y : -y;
        p->m_fDestX = p->m_fX;
        p->m_fDestY = p->m_fY;
    } else if (stage->dir != 0 || stage->cylinder > 0) {
        // A stage with a direction or a cylinder runs from the actor towards the cell and cannot
        // start without one.
        if (!source) return false;
        const WorldPoint from = ActorPoint(source);
        const WorldPoint to = CellCentre(cellX, cellY);
        p->m_fX = from.x;
        p->m_fY = from.y;
        p->m_fDestX = to.x;
        p->m_fDestY = to.y;
        // If both points coincide there is no direction to compute, so the actor's own facing is
        // used.
        if (to.x != from.x || to.y != from.y)
            p->FaceDestination();
        else
            p->m_nDir = source->m_nDir;
    } else {
        const WorldPoint at = CellCentre(cellX, cellY);
        p->m_fX = p->m_fDestX = at.x;
        p->m_fY = p->m_fDestY = at.y;
        // The random number goes into the direction field, which picks the block of images. A
        // stage with several variants uses the direction mechanism this way.
        if (stage->rand > 1) p->m_nDir = RandomBelow(stage->rand);
    }
    // The cylinder needs the coordinates set above, and the restart after it needs the final
    // direction.
    if (stage->cylinder > 0) p->BeginCylinder(now);
    p->m_nState = EffectPlayer::kStanding;
    p->RestartAnimation(now);
    return true;
}

EffectPlayer* ZREffect::PlayStage(EffectPlayer* parent, uint32_t now, int32_t id, int32_t stageType, int32_t level,
                                  int32_t cellX, int32_t cellY, uint64_t actorId, const char* condition) {
    if (m_Active.size() > m_nActiveLimit) return nullptr;
    EffectPlayer* p = Prepare(now, id, stageType, level);
    if (!p) return nullptr;
    // The condition is tested first, so a stage whose condition differs is not placed at all.
    // Either failure returns the player to the pool, which would otherwise count it as live for
    // good.
    if ((condition && p->m_pStage->cond != condition) || !StartAtCell(p, now, cellX, cellY, actorId)) {
        m_Pool.Release(p);
        return nullptr;
    }
    return AttachPlayer(parent, p);
}

EffectPlayer* ZREffect::PlayOnActor(EffectPlayer* parent, uint32_t now, int32_t id, int32_t stageType, int32_t level,
                                    uint64_t actorId, int32_t dir) {
    return PlayOnActorFor(parent, now, id, stageType, level, LookUpActor(actorId, nullptr), dir);
}

EffectPlayer* ZREffect::PlayOnActorFor(EffectPlayer* parent, uint32_t now, int32_t id, int32_t stageType,
                                       int32_t level, ZRActorObject* actor, int32_t dir) {
    if (m_Active.size() > m_nActiveLimit) return nullptr;
    EffectPlayer* p = Prepare(now, id, stageType, level);
    if (!p) return nullptr;
    if (!actor) {
        m_Pool.Release(p);
        return nullptr;
    }
    p->SetSource(actor);
    // The actor is set as the target too, because Update follows the target of an attached player
    // and ends the effect when that actor is no longer found.
    p->SetTarget(actor);
    const EffectStageConfig* stage = p->m_pStage;
    if (stage->dir != 0)
        p->m_nDir = dir;
    else if (stage->rand > 1)
        p->m_nDir = RandomBelow(stage->rand);
    else
        p->m_nDir = 0;
    const WorldPoint at = ActorPoint(actor);
    p->m_fX = p->m_fDestX = at.x;
    p->m_fY = p->m_fDestY = at.y;
    p->m_nState = EffectPlayer::kAttached;
    p->RestartAnimation(now);
    return AttachPlayer(parent, p);
}

EffectPlayer* ZREffect::PlayFlight(EffectPlayer* parent, uint32_t now, int32_t id, int32_t level, uint64_t sourceId,
                                   uint64_t targetId, int32_t cellX, int32_t cellY) {
    // Nothing is launched without a source actor. The target is optional: without one the flight
    // heads for the cell.
    if (m_Active.size() > m_nActiveLimit) return nullptr;
    ZRActorObject* source = LookUpActor(sourceId, nullptr);
    if (!source) return nullptr;
    ZRActorObject* target = targetId ? LookUpActor(targetId, nullptr) : nullptr;
    auto launch = [&](int32_t stageType) -> EffectPlayer* {
        EffectPlayer* p = Prepare(now, id, stageType, level);
        if (!p) return nullptr;
        // The companion flight is recorded as an ordinary fly stage too, so a search for
        // unfinished flights finds either of them.
        p->m_nStageType = kEffectFly;
        p->SetSource(source);
        p->SetTarget(target);
        // The cell is only the preliminary destination. BeginFlight replaces it with the target's
        // position if there is a target.
        const WorldPoint to = CellCentre(cellX, cellY);
        p->m_fDestX = to.x;
        p->m_fDestY = to.y;
        // A negative speed becomes 0, which makes each update take a step.
        p->m_nStepInterval = static_cast<uint32_t>(std::max(p->m_pStage->speed, 0));
        p->BeginFlight(now);
        p->m_nState = p->m_pStage->no_target ? EffectPlayer::kFlyingToPoint
                      : target                ? EffectPlayer::kFlyingToActor
                                              : EffectPlayer::kFlyingFree;
        p->RestartAnimation(now);
        return p;
    };
    // The main flight decides: if it cannot be launched, the companion is not tried either. A
    // missing companion is no failure, and later stages hang on the main flight returned here.
    EffectPlayer* fly = launch(kEffectFly);
    if (!fly) return nullptr;
    if (EffectPlayer* beside = launch(kEffectFly1)) AttachPlayer(parent, beside);
    return AttachPlayer(parent, fly);
}

EffectPlayer* ZREffect::FindUnfinished(int32_t stageType, uint64_t sourceId, uint32_t serial) const {
    // Depth first: each player before its children, lists in order.
    std::vector<EffectPlayer*> pending(m_Active.rbegin(), m_Active.rend());
    while (!pending.empty()) {
        EffectPlayer* p = pending.back();
        pending.pop_back();
        if (!p->m_bFinished && p->m_nStageType == stageType && p->m_nSourceId == sourceId && p->m_nSerial == serial)
            return p;
        for (auto it = p->m_Children.rbegin(); it != p->m_Children.rend(); ++it) pending.push_back(*it);
    }
    return nullptr;
}

// Plays the rest of a skill after its start stage: an optional flight, then the burst, then the
// hit. Each stage is attached under the one before it, so it waits for that one to finish. Where
// no earlier stage is found, the next one goes straight to the active list.
void ZREffect::PlaySkillEffect(const EffectConfig* config, int8_t level, uint32_t serial, uint64_t sourceId,
                               uint64_t targetId, int32_t cellX, int32_t cellY, int32_t dir) {
    if (!config) return;
    const uint32_t now = WorldFrameTime();
    const int32_t id = config->id;
    EffectPlayer* parent = nullptr;
    // A flight already under way for this serial is preferred as the parent, and the start stage
    // comes second.
    if (config->fly_auto) parent = FindUnfinished(kEffectFly, sourceId, serial);
    if (!parent) parent = FindUnfinished(kEffectStart, sourceId, serial);
    // Tells whether a burst without a target may appear at the cell. It may if nothing flies, but
    // after a flight only if that flight's stage is marked no_target.
    bool point = true;
    if (config->fly_auto && config->Table(kEffectFly)) {
        // A fly table without a stage at this level: no flight, the burst
        // follows the start as if the effect did not fly.
        if (const EffectStageConfig* fly = config->Table(kEffectFly)->FindLevel(level)) {
            point = fly->no_target != 0;
            parent = PlayFlight(parent, now, id, level, sourceId, targetId, cellX, cellY);
        }
    }
    const bool hasTarget = targetId != 0;
    // The parent is captured by reference, so the hit stage below is attached to the burst that
    // has just replaced it.
    auto atCell = [&](int32_t stageType) -> EffectPlayer* {
        if (m_Active.size() > m_nActiveLimit) return nullptr;
        EffectPlayer* p = Prepare(now, id, stageType, level);
        if (!p) return nullptr;
        if (!StartAtCell(p, now, cellX, cellY, sourceId)) {
            m_Pool.Release(p);
            return nullptr;
        }
        return AttachPlayer(parent, p);
    };
    if (config->Table(kEffectFire)) {
        if (hasTarget)
            parent = PlayOnActor(parent, now, id, kEffectFire, level, targetId, dir);
        else if (point)
            parent = atCell(kEffectFire);
    }
    if (config->Table(kEffectTargetHit)) {
        if (hasTarget)
            PlayOnActor(parent, now, id, kEffectTargetHit, level, targetId, dir);
        else if (point)
            atCell(kEffectTargetHit);
    }
}

EffectPlayer* ZREffect::PreparePreview(uint32_t now, int32_t id, int32_t stageType, int32_t level, float x, float y,
                                       float destX, float destY, int32_t playId) {
    EffectPlayer* p = Prepare(now, id, stageType, level);
    if (!p) return nullptr;
    // A play id above 0 keeps the player out of the map and window drawing. DrawPreview shows it
    // by that id.
    p->m_nPlayId = playId;
    p->m_fX = x;
    p->m_fY = y;
    p->m_fDestX = destX;
    p->m_fDestY = destY;
    const EffectStageConfig* stage = p->m_pStage;
    if (stageType == kEffectFly || stageType == kEffectFly1) {
        p->m_nStepInterval = static_cast<uint32_t>(std::max(stage->speed, 0));
        p->BeginFlight(now);
        p->m_nState = EffectPlayer::kFlyingToPoint;
    } else {
        // The direction is taken while the player still stands on its source point. The move to
        // the destination further down would leave nothing to measure.
        if (stage->dir == 8 || stage->dir == 16)
            p->FaceDestination();
        else if (stage->rand > 1)
            p->m_nDir = RandomBelow(stage->rand);
        if (stageType != kEffectStart) {
            p->m_fX = destX;
            p->m_fY = destY;
        }
        if (stage->cylinder > 0) p->BeginCylinder(now);
        p->m_nState = EffectPlayer::kStanding;
    }
    p->RestartAnimation(now);
    return p;
}

int32_t ZREffect::PlayByStageName(uint32_t now, int32_t id, int32_t level, float x, float y, float destX, float destY,
                                  const std::string& stageName) {
    if (!GetEffectConfig(id)) return 0;
    // Numbers run from 1 to kPlayIdWrap and then start again at 1, as 0 is the answer for failure.
    m_nLastPlayId = m_nLastPlayId >= kPlayIdWrap ? 1 : m_nLastPlayId + 1;
    const int32_t playId = m_nLastPlayId;
    if (!stageName.empty()) {
        const int32_t type = EffectStageFromName(stageName, false);
        if (type < 0) return 0;
        EffectPlayer* p = PreparePreview(now, id, type, level, x, y, destX, destY, playId);
        if (!p) return 0;
        m_Active.push_back(p);
        return playId;
    }
    EffectPlayer* previous = nullptr;
    // Without a stage name the stages form a chain under one play id, each waiting for the one
    // before. Stages the effect lacks are skipped: with only start and fire defined, fire follows
    // start directly.
    for (int32_t type : {kEffectStart, kEffectFly, kEffectFly1, kEffectFire}) {
        EffectPlayer* p = PreparePreview(now, id, type, level, x, y, destX, destY, playId);
        if (!p) continue;
        AttachPlayer(previous, p);
        previous = p;
    }
    return previous ? playId : 0;
}

EffectPlayer* ZREffect::FindPlayerByPlayId(int32_t playId) const {
    if (playId <= 0) return nullptr;
    // Only the active list is searched, so a stage still waiting under its parent is not found by
    // its id.
    for (EffectPlayer* p : m_Active)
        if (!p->m_bFinished && p->m_nPlayId == playId) return p;
    return nullptr;
}

EffectPlayer* ZREffect::AttachPlayer(EffectPlayer* parent, EffectPlayer* player) {
    if (!player) return nullptr;
    if (parent) {
        // From here on the parent holds the player, which is neither advanced nor drawn until the
        // parent finishes. It takes over the serial so that the whole chain can be found by one
        // number.
        parent->m_Children.push_back(player);
        player->m_nSerial = parent->m_nSerial;
        player->SetPoisonVariant(parent->m_nPoison);
    } else {
        m_Active.push_back(player);
    }
    return player;
}

bool ZREffect::IsConfigInUse(const EffectConfig* config) const {
    std::vector<EffectPlayer*> pending(m_Active.begin(), m_Active.end());
    while (!pending.empty()) {
        EffectPlayer* p = pending.back();
        pending.pop_back();
        if (p->m_pConfig == config) return true;
        // Waiting children count as users as well, since they already point into the definition.
        pending.insert(pending.end(), p->m_Children.begin(), p->m_Children.end());
    }
    return false;
}

void ZREffect::ReleaseOne(EffectPlayer* player, std::vector<int32_t>* deferred) {
    // Both values are read before the release, which clears the player's pointer and makes the
    // player available for reuse.
    const EffectConfig* config = player->m_pConfig;
    const int32_t id = player->m_nEffectId;
    m_Pool.Release(player);
    if (!config || !config->temporary) return;
    // A temporary definition goes with its player; another player still
    // showing it (also a child about to start) keeps it until that one is
    // released too.
    if (deferred)
        deferred->push_back(id);
    else if (!IsConfigInUse(config))
        RemoveTemporaryConfig(id);
}

void ZREffect::ReleaseTree(EffectPlayer* player) {
    std::vector<EffectPlayer*> children;
    children.swap(player->m_Children);
    for (EffectPlayer* child : children) ReleaseTree(child);
    ReleaseOne(player);
}

void ZREffect::ReleaseAll() {
    std::vector<EffectPlayer*> active;
    active.swap(m_Active);
    for (EffectPlayer* p : active) ReleaseTree(p);
    // Players released above may have left a temporary definition that
    // was still shared at that moment.
    for (auto it = m_TempConfigs.begin(); it != m_TempConfigs.end();) {
        if (it->first == m_nCachedId) m_nCachedId = -1, m_pCachedConfig = nullptr;
        it = m_TempConfigs.erase(it);
    }
}

void ZREffect::Update(uint32_t now) {
    // 1. Release the finished players; their children start next.
    std::vector<EffectPlayer*> collected;
    std::vector<int32_t> temporary;
    // Walking backwards keeps the remaining indexes valid while entries are erased.
    for (size_t i = m_Active.size(); i-- > 0;) {
        EffectPlayer* p = m_Active[i];
        if (!p->m_bFinished) continue;
        // The children are taken over before the release, which would otherwise drop them.
        collected.insert(collected.end(), p->m_Children.begin(), p->m_Children.end());
        p->m_Children.clear();
        m_Active.erase(m_Active.begin() + static_cast<std::ptrdiff_t>(i));
        ReleaseOne(p, &temporary);
    }
    // 2. Start the children.
    for (EffectPlayer* c : collected) {
        // A child was placed when it was attached, perhaps long ago. Its timers, position and
        // animation are therefore set again, so that it begins now and where its actors are now.
        c->m_bFinished = 0;
        if (c->m_nState == EffectPlayer::kStanding && c->HasCylinder()) {
            c->BeginCylinder(now);
        } else if (c->m_nState == EffectPlayer::kAttached) {
            if (ZRActorObject* target = c->Target()) {
                const WorldPoint at = ActorPoint(target);
                c->m_fX = at.x;
                c->m_fY = at.y;
            }
        } else if (c->IsFlying()) {
            c->BeginFlight(now);
        }
        c->RestartAnimation(now);
        // This follows the restart because both set the renderer's starting image, and the variant
        // has to be the one that stays.
        c->SetPoisonVariant(c->m_nPoison);
        m_Active.push_back(c);
    }
    // The check waits until the children are back in the active list. Before that they were in no
    // list, and a temporary definition they still need would have looked unused.
    for (int32_t id : temporary) {
        auto it = m_TempConfigs.find(id);
        if (it != m_TempConfigs.end() && !IsConfigInUse(it->second.get())) RemoveTemporaryConfig(id);
    }
    // 3. Advance.
    for (size_t i = 0; i < m_Active.size(); ++i) {
        EffectPlayer* p = m_Active[i];
        if (p->m_bFinished || !p->m_pStage) continue;
        if (p->m_nState == EffectPlayer::kAttached) {
            ZRActorObject* target = p->Target();
            if (!target) {
                // The actor left the scene: its effect goes with it.
                p->m_bFinished = 1;
                continue;
            }
            const WorldPoint at = ActorPoint(target);
            p->m_fX = at.x;
            p->m_fY = at.y;
        } else if (p->IsFlying()) {
            p->StepFlight(now);
        }
        // A cylinder ends through its segments, so it skips the renderer's update, the sound and
        // the count of rounds below.
        if (p->HasCylinder()) {
            p->StepCylinder(now);
            continue;
        }
        p->m_Render.Update(now, p->m_nOffsetX, p->m_nOffsetY, BlockBase(p->m_nDir, p->m_nFramesPerDir));
        if (!p->m_bSoundPlayed) {
            // The flag is set before the name is looked at, so the sound is tried once per player,
            // on its first update here, and a stage without one is not asked again.
            p->m_bSoundPlayed = 1;
            const std::string& sound = p->m_pStage->sounds[0].name;
            if (!sound.empty())
                if (ZRRes* res = EffectRes()) res->m_sound.PlayEffect(sound, 1);
        }
        // With a loop value of 1 the player ends after one full round. At 0 this test does not end
        // it, and it runs until it arrives or its actor is gone.
        if (p->m_pStage->loop > 0 && p->m_Render.m_nLoops >= p->m_pStage->loop) p->m_bFinished = 1;
    }
    // 4. Expire the screen effects.
    for (auto it = m_ScreenEffects.begin(); it != m_ScreenEffects.end();) {
        ScreenEffectEntry& e = *it->second;
        bool expired = false;
        // Entries with 0 loops or a start time of -1 do not expire here. For the others, 10 frames
        // of 100 ms make a period of 1000: with 3 loops the entry is kept at 2999 ms, where the
        // division gives 2, and goes at 3000.
        if (e.loops != 0 && e.startTime != -1) {
            const int64_t period = int64_t(e.config.frame) * e.config.ftime;
            // No frames or no frame time: nothing to show, so it ends at once.
            expired = period <= 0 ||
                      int64_t(static_cast<uint32_t>(now - static_cast<uint32_t>(e.startTime))) / period >= e.loops;
        }
        it = expired ? m_ScreenEffects.erase(it) : std::next(it);
    }
}

// ---------------------------------------------------------------- drawing

void ZREffect::DrawMapEffects(uint32_t now, cocos2d::Node* node) {
    // Previews, which have a play id, are left out, and so are effects anchored to the window.
    // DrawWindowEffects takes those with anchors 1 to 9.
    for (EffectPlayer* p : m_Active)
        if (p->m_nPlayId == 0 && p->m_pConfig && p->m_pConfig->screen == 0) p->DrawInto(now, node, false);
}

void ZREffect::DrawWindowEffects(uint32_t now, cocos2d::Node* node) {
    for (EffectPlayer* p : m_Active)
        if (p->m_nPlayId == 0 && p->m_pConfig && p->m_pConfig->screen >= 1 && p->m_pConfig->screen <= 9)
            p->DrawInto(now, node, true);
}

void ZREffect::DrawPreview(uint32_t now, int32_t playId, cocos2d::Node* node) {
    if (playId <= 0) return;
    // The anchor is not considered here: a preview is drawn in the window manner at the
    // coordinates it was given.
    for (EffectPlayer* p : m_Active)
        if (p->m_nPlayId == playId) p->DrawInto(now, node, true);
}

namespace {
void DrawScreenEntry(uint32_t now, cocos2d::Node* node, ScreenEffectEntry& e) {
    // Screen effects advance their frames when they are drawn, as Update only checks whether they
    // have run out.
    e.render.Update(now, e.offsetX, e.offsetY, 0);
    e.render.DrawNewSpriteBlended(now, node, e.x, e.y, e.offsetX, e.offsetY);
}
}  // namespace

void ZREffect::DrawScreenEffects(uint32_t now, cocos2d::Node* node) {
    if (!node) return;
    for (auto& [key, entry] : m_ScreenEffects)
        if (entry->window) DrawScreenEntry(now, node, *entry);
}

void ZREffect::DrawMapScreenEffects(uint32_t now, cocos2d::Node* node) {
    if (!node) return;
    for (auto& [key, entry] : m_ScreenEffects)
        if (!entry->window) DrawScreenEntry(now, node, *entry);
}

int32_t ZREffect::AddScreenEffect(std::unique_ptr<ScreenEffectEntry> entry, uint32_t now) {
    return PutScreenEffect(-1, std::move(entry), now);
}

int32_t ZREffect::PutScreenEffect(int32_t key, std::unique_ptr<ScreenEffectEntry> entry, uint32_t now) {
    if (!entry) return 0;
    // A key of -1 asks for a new number. Any other key is used as it is and replaces the entry
    // already stored under it.
    if (key == -1) key = m_nNextScreenKey++;
    ScreenEffectEntry& e = *entry;
    // The renderer is given the address of the config inside the entry. This stays valid after the
    // move below, since only the owning pointer moves and not the entry.
    e.render.SetConfig(now, &e.config, e.offsetX, e.offsetY, true, 0);
    m_ScreenEffects[key] = std::move(entry);
    return key;
}

void ZREffect::RemoveScreenEffects(int32_t kind) {
    for (auto it = m_ScreenEffects.begin(); it != m_ScreenEffects.end();)
        it = it->second->kind == kind ? m_ScreenEffects.erase(it) : std::next(it);
}

void ZREffect::ClearScreenEffects() { m_ScreenEffects.clear(); }

// ---------------------------------------------------------------- status and event frames

ZRImage* ZREffect::DrawStatusFrame(uint32_t now, cocos2d::Node* node, int32_t effectId, int32_t statusFrame,
                                   int32_t struckFrame, int32_t x, int32_t y, int32_t level, int32_t& outOffsetX,
                                   int32_t& outOffsetY) {
    outOffsetX = outOffsetY = 0;
    const EffectConfig* config = GetEffectConfig(effectId);
    if (!config) return nullptr;
    ZRImage* image = nullptr;
    const EffectStageTable* struck = config->Table(kEffectStatusStruck);
    const EffectStageConfig* struckStage = struck && struckFrame >= 0 ? struck->FindLevel(level) : nullptr;
    // The struck animation takes precedence while its frame number lies within it. With 6 struck
    // frames, frame 5 is shown from it, and frame 6 falls back to the status animation. That one
    // loops: frame 9 of 4 shows image 1.
    if (struckStage && struckStage->frame > struckFrame) {
        image = StageImage(struckStage, struckStage->start + struckFrame);
    } else if (const EffectStageTable* status = config->Table(kEffectStatus); status && statusFrame >= 0) {
        const EffectStageConfig* stage = status->FindLevel(level);
        // A stage without frames shows nothing.
        if (stage && stage->frame > 0) image = StageImage(stage, stage->start + statusFrame % stage->frame);
    }
    if (!image) return nullptr;
    outOffsetX = image->m_offsetX;
    outOffsetY = image->m_offsetY;
    // Without a node nothing is drawn, but the image and its offsets are still returned for the
    // caller's use.
    if (node && image->m_texture) {
        if (cocos2d::Sprite* sprite = image->AcquireSprite(now)) {
            // The texture's name goes into the low bits of the draw order, so status sprites of
            // the same texture get the same order and sort next to each other.
            sprite->setLocalZOrder(static_cast<int32_t>(image->m_texture->getName() | kStatusZ));
            sprite->setOpacity(kStatusOpacity);
            sprite->setOpacityModifyRGB(true);
            DrawSpriteIntoNode(node, x + outOffsetX, y + outOffsetY, sprite, true, false);
        }
    }
    return image;
}

ZRImage* ZREffect::GetEventImage(int32_t effectId, int32_t frame) {
    const EffectStageConfig* stage = FindStage(effectId, kEffectEvent, 0);
    // The frame count is checked before the remainder is taken, as a count of zero would divide by
    // zero. Negative frame numbers wrap: -1 of 8 frames shows the last one.
    if (!stage || stage->frame <= 0) return nullptr;
    return StageImage(stage, stage->start + Modulo(frame, stage->frame));
}

ZRImage* ZREffect::GetEventFrame(int32_t effectId, int32_t frame, int32_t level, int32_t& outOffsetX,
                                 int32_t& outOffsetY, bool& outBlended, const EffectStageConfig** outStage) {
    outOffsetX = outOffsetY = 0;
    outBlended = false;
    if (outStage) *outStage = nullptr;
    const EffectStageConfig* stage = FindStage(effectId, kEffectEvent, level);
    if (!stage) return nullptr;
    // The stage and its blend flag are reported even if no image follows, so a caller can tell a
    // stage without a picture from a missing stage.
    if (outStage) *outStage = stage;
    outBlended = stage->blend != 0;
    if (stage->frame <= 0) return nullptr;
    ZRImage* image = StageImage(stage, stage->start + Modulo(frame, stage->frame));
    if (image) {
        outOffsetX = image->m_offsetX;
        outOffsetY = image->m_offsetY;
    }
    return image;
}

// ---------------------------------------------------------------- actors

void ZREffect::PlayOnActor(uint32_t now, int32_t effectId, int32_t stage, int32_t level, ZRActorObject* actor,
                           int32_t dir) {
    PlayOnActorFor(nullptr, now, effectId, stage, level, actor, dir);
}

bool ZREffect::StartMoveEffect(uint32_t now, int32_t effectId, int32_t level, ZRActorObject* actor) {
    if (!actor || m_Pool.m_nLive >= m_Pool.m_nLimit) return false;
    const EffectStageConfig* stage = FindStage(effectId, kEffectEvent, level);
    // Only event stages with the condition "move" start here. This is checked before a player is
    // taken, so an effect without such a stage costs no place in the pool.
    if (!stage || stage->cond != "move") return false;
    EffectPlayer* p = Prepare(now, effectId, kEffectEvent, level);
    if (!p) return false;
    // The actor is passed along with its own cell, so a stage with a direction has its source. As
    // both points then normally coincide, it takes the actor's facing.
    if (!StartAtCellFor(p, now, actor->m_nCellX, actor->m_nCellY, actor)) {
        m_Pool.Release(p);
        return false;
    }
    AttachPlayer(nullptr, p);
    return true;
}

const AnimationConfig* ZREffect::FindStageConfig(int32_t effectId, int32_t stage, int32_t level) {
    return FindStage(effectId, stage, level);
}

bool ZREffect::HasEffect(int32_t effectId) { return GetEffectConfig(effectId) != nullptr; }

bool ZREffect::IsFlyAuto(int32_t effectId) {
    const EffectConfig* config = GetEffectConfig(effectId);
    return config && config->fly_auto;
}

bool ZREffect::IsStageNoTarget(int32_t effectId, int32_t stage) {
    const EffectStageConfig* s = FindStage(effectId, stage, 0);
    return s && s->no_target;
}

// The parent must be null or a player returned by one of these calls and not yet released, since
// the cast itself checks nothing.
void* ZREffect::PlayStageAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, int32_t cellX,
                            int32_t cellY, uint64_t actorId) {
    return PlayStage(static_cast<EffectPlayer*>(parent), now, effectId, stage, level, cellX, cellY, actorId, nullptr);
}

void* ZREffect::PlayOnActorUnder(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level,
                                 uint64_t actorId, int32_t dir) {
    return PlayOnActor(static_cast<EffectPlayer*>(parent), now, effectId, stage, level, actorId, dir);
}

void* ZREffect::StartChildAt(void* parent, uint32_t now, int32_t effectId, int32_t stage, int32_t level, int32_t cellX,
                             int32_t cellY) {
    EffectPlayer* p = Prepare(now, effectId, stage, level);
    if (!p) return nullptr;
    // No source is given, so a stage with a direction or a cylinder is refused here unless the
    // effect is anchored to the window.
    if (!StartAtCellFor(p, now, cellX, cellY, nullptr)) {
        m_Pool.Release(p);
        return nullptr;
    }
    return AttachPlayer(static_cast<EffectPlayer*>(parent), p);
}

void* ZREffect::PlayFlight(void* parent, uint32_t now, int32_t effectId, int32_t level, uint64_t sourceId,
                           uint64_t targetId, int32_t cellX, int32_t cellY) {
    return PlayFlight(static_cast<EffectPlayer*>(parent), now, effectId, level, sourceId, targetId, cellX, cellY);
}

// Finds the serial of the caster's start stage and passes it to the overload that plays the
// remaining stages. If none is found the serial stays 0, which no player carries, so the stages
// start without a parent.
void ZREffect::PlaySkillEffect(int32_t effectId, int32_t level, uint64_t sourceId, uint64_t targetId, int32_t cellX,
                               int32_t cellY, int32_t dir) {
    const EffectConfig* config = GetEffectConfig(effectId);
    if (!config) return;
    // The newest unfinished start stage of the caster gives the serial.
    uint32_t serial = 0;
    std::vector<EffectPlayer*> pending(m_Active.begin(), m_Active.end());
    while (!pending.empty()) {
        EffectPlayer* p = pending.back();
        pending.pop_back();
        // The signed difference picks the newer serial even across a wrap: 2 counts as newer than
        // 0xFFFFFFFE, the difference being 4.
        if (!p->m_bFinished && p->m_nStageType == kEffectStart && p->m_nSourceId == sourceId &&
            (serial == 0 || static_cast<int32_t>(p->m_nSerial - serial) > 0))
            serial = p->m_nSerial;
        pending.insert(pending.end(), p->m_Children.begin(), p->m_Children.end());
    }
    PlaySkillEffect(config, static_cast<int8_t>(level), serial, sourceId, targetId, cellX, cellY, dir);
}

void ZREffect::DrawActorEffect(uint32_t now, ZRActorObject& actor, int32_t effectId, int32_t level,
                               cocos2d::Node* first, cocos2d::Node* second, int32_t x, int32_t y) {
    // Each actor keeps one renderer per effect id, created at the first draw. The level is used
    // only then, so a later call with another level goes on with the renderer already there.
    auto& slot = actor.m_EffectRenders[static_cast<uint32_t>(effectId)];
    if (!slot) {
        auto render = std::make_unique<ActorEffectRender>();
        // A renderer that could not start stays idle, so it is not tried every frame.
        render->Start(now, effectId, level, this);
        slot = std::move(render);
    }
    auto* render = dynamic_cast<ActorEffectRender*>(slot.get());
    // The slot can hold a different kind of renderer, in which case nothing is drawn.
    if (!render) return;
    render->UpdateAndDraw(now, first, second, x, y, render->m_nEffect == 8 ? actor.m_nDir : 0);
}
