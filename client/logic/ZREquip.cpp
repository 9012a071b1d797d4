/*
 * Reads equipment looks from XML into a table keyed by look id, and turns them into images for the
 * figure outside and for the equipment view inside. A full load parses into a table of its own and
 * replaces the live one only when the staged result is installed; single files and texts go
 * straight into the live table. Every image request then runs from GetEquipLook, which picks the
 * element by id, sex and kind, to ElementImage, which fetches its frame from the image package.
 * The table owns the elements, so pointers handed out last only until it is cleared or replaced.
 */
#include "logic/ZREquip.h"

#include <tinyxml2.h>

#include <array>

#include <fmt/format.h>

#include "core/ZRFileLoadNotify.h"
#include "core/ZREngine.h"
#include "core/ZRFile.h"
#include "core/ZRLog.h"
#include "core/ZRMessageBox.h"
#include "engine/CCSprite.h"
#include "res/AnimationConfig.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "res/ZRSpritePlacement.h"
#include "settings/ZRSettings.h"
#include "core/ItemWindowHelpers.h"
#include "logic/ZRItem.h"

namespace {

const char kEquipFile[] = "Config/Equip.xml";
// Optional second file: it is read after the main one with override on, so its Items may use ids
// the main file already has, and a failed read is ignored.
const char kEquipOtherFile[] = "Config/EquipOther.xml";
const char kBoxTitle[] = "提示";

// Without a "sex" attribute (or a non-integer one) an element serves both columns.
constexpr int32_t kSexBoth = 10;

// The position of a name is the kind number that indexes EquipConfig::looks, so the order must
// agree with the kEquip kind constants.
const char* const kKindNames[kEquipLookKinds] = {"icon_effect", "inside", "outside", "inside_effect",
                                                 "outside_effect"};
// Paired by index with the flag pointers in EquipConfig::ParseItem; reorder both or neither.
const char* const kFlagNames[5] = {"hide_role", "hide_hair", "hide_weapon", "hide_bag_icon_effect",
                                   "show_helmet"};

// Frame index of an element at time t, in unsigned arithmetic.
uint32_t InsideFrame(const AnimationConfig& e, uint32_t t) {
    // The animation loops: with start 100, frame 4 and ftime 150, t = 500 gives 100 + 3 % 4 = 103
    // and t = 700 gives 100 + 4 % 4 = 100.
    const uint32_t start = static_cast<uint32_t>(e.start);
    const uint32_t frame = static_cast<uint32_t>(e.frame);
    const uint32_t ftime = static_cast<uint32_t>(e.ftime);
    // Either zero would divide by zero below, so such an element stands still on its first frame.
    if (frame == 0 || ftime == 0) return start;
    return start + (t / ftime) % frame;
}

// Helmet and shield each have two slot numbers that are placed alike; DrawInsideLook's switch uses
// the same pairs.
bool IsHelmetSlot(int32_t slot) { return slot == 4 || slot == 20; }
bool IsShieldSlot(int32_t slot) { return slot == 16 || slot == 51; }

}  // namespace

// ---------------------------------------------------------------------------
// EquipConfig

EquipConfig::~EquipConfig() { Release(); }

// Ignores case. A missing or unknown type gives -1, which ParseItem skips without an error.
int32_t EquipConfig::KindOfType(const char* type) {
    if (type == nullptr) return -1;
    for (int32_t k = 0; k < kEquipLookKinds; ++k)
        if (EqualsNoCase(type, kKindNames[k])) return k;
    return -1;
}

// An element that serves both sexes sits in both columns, so column 0 is freed only when it
// differs from column 1; otherwise it would be deleted twice. The pointers are reset because the
// destructor runs this again on records already released after a parse error.
void EquipConfig::Release() {
    for (int32_t k = 0; k < kEquipLookKinds; ++k) {
        AnimationConfig* both = looks[1][k];
        AnimationConfig* first = looks[0][k];
        delete both;
        if (first != both) delete first;
        looks[0][k] = nullptr;
        looks[1][k] = nullptr;
    }
}

// Adds to the record as it stands, so elements from an earlier Item with the same id stay. On
// false the elements read so far are still in the record, and the caller releases them.
bool EquipConfig::ParseItem(int32_t nId, const tinyxml2::XMLElement* item, std::string& error) {
    id = nId;
    // Without an element the record only gets its id, which counts as success.
    if (item == nullptr) return true;
    for (const tinyxml2::XMLElement* c = item->FirstChildElement("Config"); c != nullptr;
         c = c->NextSiblingElement("Config")) {
        const char* type = c->Attribute("type");
        const int32_t kind = KindOfType(type);
        if (kind < 0) continue;
        int sex = kSexBoth;
        if (c->QueryIntAttribute("sex", &sex) != tinyxml2::XML_SUCCESS) sex = kSexBoth;
        // Only sex 0 goes to column 0; 1 and the shared value 10 go to column 1. The repeat check
        // below looks at that column alone, so a sex 0 element followed by a shared one is
        // accepted and replaced, while a shared one followed by sex 0 or 1 is a repeat.
        const int column = sex != 0 ? 1 : 0;
        if (looks[column][kind] != nullptr) {
            // type cannot be null here, since KindOfType would have given -1.
            error = fmt::format("{}: 配置重复 ID({})", type, nId);
            return false;
        }
        auto* element = new AnimationConfig();
        element->frame = 1;
        ParseAnimationElement(*element, c);
        looks[column][kind] = element;
        if (sex == kSexBoth) {
            // Column 0 of this kind is taken over by the shared element; what it
            // held is its own element (column 1 was empty), freed here.
            AnimationConfig* previous = looks[0][kind];
            if (previous != nullptr && previous != element) delete previous;
            looks[0][kind] = element;
        }
        // The flags belong to the whole record, not to a sex or kind: one Config that says true
        // switches a flag on, and a later false or missing attribute does not switch it off.
        bool* flags[5] = {&hide_role, &hide_hair, &hide_weapon, &hide_bag_icon_effect, &show_helmet};
        for (int i = 0; i < 5; ++i) {
            bool value = false;
            if (c->QueryBoolAttribute(kFlagNames[i], &value) == tinyxml2::XML_SUCCESS && value) *flags[i] = true;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// ZREquip

ZREquip::ZREquip() : ZRService(nullptr) {}

ZREquip::~ZREquip() = default;

void ZREquip::appWillTerminate() {
    ZRService::appWillTerminate();
    ClearEquipConfig();
}

void ZREquip::configFileQuery(int mode, std::vector<std::string>& names) {
    // Made in place: g++ 12 at -O3 warns falsely (-Warray-bounds) on the copy out of a temporary.
    names.emplace_back(kEquipFile);
    ZRService::configFileQuery(mode, names);
}

// Services set here win over the engine's; null falls back to the engine. They are borrowed and
// not freed by this class.
void ZREquip::SetServices(ZRRes* res, ZRSettings* settings) {
    m_pRes = res;
    m_pSettings = settings;
}

// Looked up at each call and null when neither source exists, so callers must check.
ZRRes* ZREquip::Res() const {
    if (m_pRes != nullptr) return m_pRes;
    return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr;
}

ZRSettings* ZREquip::Settings() const {
    if (m_pSettings != nullptr) return m_pSettings;
    return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr;
}

// Reads and installs in one step. Once an install has succeeded the override flag is on, so a
// later reload no longer reports repeated ids.
bool ZREquip::LoadEquipConfig() { return ReadEquipConfigAside(m_bEquipOverride).Install(); }

namespace {
// Items of one document into the table; with `override` off an id seen before
// is a problem. The first problem is shown in a box, the others go to the log
// with their count (a pushed file may hold thousands of bad Items).
void ParseEquipItemsInto(const tinyxml2::XMLElement* settings, bool override, ZREquip::EquipTable& configs) {
    if (settings == nullptr) return;
    std::vector<std::string> problems;
    for (const tinyxml2::XMLElement* item = settings->FirstChildElement("Item"); item != nullptr;
         item = item->NextSiblingElement("Item")) {
        // The default of -1 sends a missing id down the same path as a negative one.
        const int32_t id = item->IntAttribute("id", -1);
        if (id < 0) {
            problems.push_back(fmt::format("Equip.xml：错误ID({}) 或者没有配置ID", id));
            continue;
        }
        auto found = configs.find(id);
        if (!override && found != configs.end()) {
            problems.push_back(fmt::format("Equip.xml：重复的装备配置ID({})", id));
            continue;
        }
        // With override on, a known id keeps its record and the Item is parsed into it.
        if (found == configs.end()) found = configs.emplace(id, std::make_unique<EquipConfig>()).first;
        EquipConfig& record = *found->second;
        std::string error;
        if (!record.ParseItem(id, item, error)) {
            problems.push_back(fmt::format("Equip.xml：{}", error));
            // The record stays in the table without any looks, so its id is still found but yields
            // no element. The remaining Items are read as usual.
            record.Release();
        }
    }
    if (!problems.empty()) {
        // Only the first problem opens a box; the log loop therefore starts at 1.
        ZRMessageBox(problems.front(), kBoxTitle);
        for (size_t i = 1; i < problems.size(); ++i) ZRLOG("ZREquip", "%s", problems[i].c_str());
        if (problems.size() > 1) ZRLOG("ZREquip", "Equip.xml：另有%zu处配置错误", problems.size() - 1);
    }
}

// One look file into the table; false when it cannot be read or parsed.
bool ReadEquipFile(const std::string& fileName, bool override, ZREquip::EquipTable& configs) {
    const cocos2d::Data data = ZRFile::LoadZrcData(fileName, true);
    if (data.getSize() <= 0) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())) !=
        tinyxml2::XML_SUCCESS)
        return false;
    // A document without a Settings element adds nothing but still counts as read.
    ParseEquipItemsInto(doc.FirstChildElement("Settings"), override, configs);
    return true;
}
}  // namespace

// Touches no live data: the table changes only when the returned function runs, so the service
// must still exist then. The table holds unique_ptr values and cannot be copied, hence the
// shared_ptr, which keeps the function copyable. Running it moves the table out, so it is good for
// one install.
StagedTable ZREquip::ReadEquipConfigAside(bool equipOverride) const {
    NotifySceneFileLoad(kEquipFile, 0.0f);
    auto configs = std::make_shared<EquipTable>();
    ZREquip* self = const_cast<ZREquip*>(this);
    // Without the main file the table is left empty.
    if (!ReadEquipFile(kEquipFile, equipOverride, *configs)) {
        configs->clear();
        // Installing a failed read still replaces the live table, with an empty one, and leaves
        // the override flag as it was.
        return {false, [self, configs] { self->m_EquipConfigs = std::move(*configs); }};
    }
    (void)ReadEquipFile(kEquipOtherFile, true, *configs);
    NotifySceneFileLoad(kEquipFile, 1.0f);
    return {true, [self, configs] {
                self->m_EquipConfigs = std::move(*configs);
                self->m_bEquipOverride = true;
            }};
}

// Unlike ReadEquipConfigAside this adds to the live table at once. False means the file was empty
// or unreadable, or its text did not parse; the table is then unchanged.
bool ZREquip::LoadEquipXml(const std::string& fileName) {
    const cocos2d::Data data = ZRFile::LoadZrcData(fileName, true);
    if (data.getSize() <= 0) return false;
    return LoadEquipXmlText(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

bool ZREquip::LoadEquipXmlText(const char* text, size_t size) {
    if (text == nullptr || size == 0) return false;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* settings = doc.FirstChildElement("Settings");
    // Well-formed XML without Settings is a success with nothing to add.
    if (settings == nullptr) return true;
    return ParseEquipItems(settings);
}

// Faulty Items do not make this false; they are reported in the box and the log.
bool ZREquip::ParseEquipItems(const tinyxml2::XMLElement* settings) {
    ParseEquipItemsInto(settings, m_bEquipOverride, m_EquipConfigs);
    return true;
}

// Destroys the records and with them their elements, so no pointer from GetEquipConfig or
// GetEquipLook may be kept across this call.
void ZREquip::ClearEquipConfig() { m_EquipConfigs.clear(); }

EquipConfig* ZREquip::GetEquipConfig(int32_t lookId) const {
    if (lookId < 0) return nullptr;
    auto it = m_EquipConfigs.find(lookId);
    return it != m_EquipConfigs.end() ? it->second.get() : nullptr;
}

// Only sex 1 reads column 1; any other value reads column 0. A shared element is found through
// both. Null means that the id, the kind or this column has nothing.
AnimationConfig* ZREquip::GetEquipLook(int32_t lookId, int32_t sex, int32_t kind) const {
    if (kind < 0 || kind >= kEquipLookKinds) return nullptr;
    const EquipConfig* record = GetEquipConfig(lookId);
    if (record == nullptr) return nullptr;
    return record->looks[sex == 1 ? 1 : 0][kind];
}

// The flag chooses between two package groups, 1 for outside images and 0 for the rest. A missing
// service, package or image gives null, not an error.
ZRImage* ZREquip::ElementImage(const AnimationConfig& element, uint32_t index, bool outside) const {
    ZRRes* res = Res();
    // A pushed look file names packages: only plain names reach the image packages.
    if (res == nullptr || !IsPlainImagePackageName(element.pkg)) return nullptr;
    ZRImagePkg* pkg = res->GetImagePkg(element.pkg, outside ? 1 : 0);
    return pkg != nullptr ? pkg->GetImage(static_cast<int32_t>(index)) : nullptr;
}

ZRImage* ZREquip::ElementFrame(const AnimationConfig& element, int32_t frameOffset, bool outside, int32_t& x,
                               int32_t& y) const {
    // Wrapping, not overflowing, for starts near the ends of the range.
    ZRImage* image =
        ElementImage(element, static_cast<uint32_t>(element.start) + static_cast<uint32_t>(frameOffset), outside);
    // The offsets are always written, so a missing image leaves 0, 0 and not the caller's old
    // values.
    x = image != nullptr ? image->m_offsetX : 0;
    y = image != nullptr ? image->m_offsetY : 0;
    return image;
}

// True means that the look is configured, not that its image was found: image may still be null.
// On false the outputs are untouched, so the caller must set them beforehand.
bool ZREquip::GetOutsideImage(int32_t lookId, int32_t sex, int32_t frameOffset, int32_t& x, int32_t& y,
                              ZRImage*& image) {
    const AnimationConfig* element = GetEquipLook(lookId, sex, kEquipOutside);
    if (element == nullptr) return false;
    image = ElementFrame(*element, frameOffset, true, x, y);
    return true;
}

// Both halves are optional and independent: a look without an outside element can still deliver
// its effect. Outputs of a missing half keep the caller's values. The effect uses the same frame
// offset but comes from package group 0.
void ZREquip::GetOutsideImages(int32_t lookId, int32_t sex, int32_t frameOffset, int32_t& x1, int32_t& y1,
                               int32_t& x2, int32_t& y2, ZRImage*& image1, ZRImage*& image2) {
    GetOutsideImage(lookId, sex, frameOffset, x1, y1, image1);
    const AnimationConfig* effect = GetEquipLook(lookId, sex, kEquipOutsideEffect);
    if (effect == nullptr) return;
    image2 = ElementFrame(*effect, frameOffset, false, x2, y2);
}

// Delivers the same effect frame as GetOutsideImages, plus the element's blend value for the
// caller to draw with.
bool ZREquip::GetOutsideEffectImage(int32_t lookId, int32_t sex, int32_t frameOffset, int32_t& blend, int32_t& x,
                                    int32_t& y, ZRImage*& image) {
    const AnimationConfig* effect = GetEquipLook(lookId, sex, kEquipOutsideEffect);
    if (effect == nullptr) return false;
    blend = effect->blend;
    image = ElementFrame(*effect, frameOffset, false, x, y);
    return true;
}

// Places the look first and its effect second, each on its own animation time. False means that
// nothing is configured for this id and sex; true is returned even if an image is missing or node
// is null and nothing was drawn.
bool ZREquip::DrawInsideLook(uint32_t timeMs, cocos2d::Node* node, int32_t lookId, int32_t sex, int32_t slot,
                             uint32_t tint) {
    if (GetEquipConfig(lookId) == nullptr) return false;
    const AnimationConfig* inside = GetEquipLook(lookId, sex, kEquipInside);
    const AnimationConfig* effect = GetEquipLook(lookId, sex, kEquipInsideEffect);
    if (inside == nullptr && effect == nullptr) return false;

    // Read at every call: the settings may be reloaded between draws.
    std::array<int32_t, 2> origin{0, 0}, helmet{0, 0}, shield{0, 0};
    // Without settings all three offsets stay 0.
    if (const ZRSettings* settings = Settings()) {
        origin = settings->m_setupJson.script.offset_inside;
        helmet = settings->m_setupJson.script.offset_inside_helmet;
        shield = settings->m_setupJson.script.offset_inside_shield;
    }
    // Sums in 64 bits: offsets come from files and may sit near the ends of the range.
    auto addExtra = [&](int64_t& x, int64_t& y) {
        if (IsHelmetSlot(slot)) {
            x += helmet[0];
            y += helmet[1];
        } else if (IsShieldSlot(slot)) {
            x += shield[0];
            y += shield[1];
        }
    };
    auto place = [&](ZRImage* image, int64_t x, int64_t y, const AnimationConfig& e, bool tinted) {
        if (node == nullptr || image->m_texture == nullptr) return;
        cocos2d::Sprite* sprite = image->AcquireSprite(timeMs);
        if (sprite == nullptr) return;
        sprite->setLocalZOrder(0);
        // The sums return to 32 bits only here, after all offsets have been added. Any non-zero
        // blend value turns blending on.
        DrawSpriteIntoNode(node, static_cast<int32_t>(x), static_cast<int32_t>(y), sprite, e.blend != 0, false);
        // Tint is 0xRRGGBB, so 0xFF8000 gives 255, 128, 0. Zero means no tint and therefore cannot
        // ask for black.
        if (tinted && tint != 0)
            sprite->setColor(cocos2d::Color3B(static_cast<uint8_t>((tint >> 16) & 0xff),
                                              static_cast<uint8_t>((tint >> 8) & 0xff),
                                              static_cast<uint8_t>(tint & 0xff)));
    };

    if (inside != nullptr) {
        if (ZRImage* image = ElementImage(*inside, InsideFrame(*inside, timeMs), false)) {
            // The element's y offsets are subtracted while the image's are added. With origin 10,
            // 20, image offset -3, 4, ofx 5, ofy 6, ofx1 2 and ofy1 1 the result is x = 14 and y =
            // 17, before any helmet or shield offset.
            int64_t x = int64_t{origin[0]} + inside->ofx + image->m_offsetX;
            int64_t y = int64_t{origin[1]} + image->m_offsetY - inside->ofy;
            addExtra(x, y);
            x += inside->ofx1;
            y -= inside->ofy1;
            place(image, x, y, *inside, true);
        }
    }
    if (effect != nullptr) {
        if (ZRImage* image = ElementImage(*effect, InsideFrame(*effect, timeMs), false)) {
            int64_t x = image->m_offsetX;
            int64_t y = image->m_offsetY;
            // Only an effect with no offset of its own, in neither image nor element, gets a fixed
            // place by slot; a single non-zero value turns this off. For slot 4 and a 60 by 40
            // image, x = 96 - 30 = 66 and y = -8 + 20 = 12. Other slots stay at 0, 0.
            if (image->m_offsetX == 0 && image->m_offsetY == 0 && effect->ofx == 0 && effect->ofy == 0) {
                const int64_t w = image->m_width / 2;
                const int64_t h = image->m_height / 2;
                switch (slot) {
                    case 0: case 17: x = 314 - w; y = 120 + h; break;
                    case 1: case 18: x = 323 - w; y = 213 + h; break;
                    case 4: case 20: x = 96 - w; y = -8 + h; break;
                    case 13: case 48: x = 216 - w; y = 15 + h; break;
                    case 16: case 51: x = 50 - w; y = -35 + h; break;
                    default: break;
                }
            }
            // Origin and extra offsets apply to the fixed places too, so changed settings move
            // them along with the rest.
            x += int64_t{origin[0]} + effect->ofx;
            y += int64_t{origin[1]} - effect->ofy;
            addExtra(x, y);
            x += effect->ofx1;
            y -= effect->ofy1;
            // The effect keeps its own colours: the tint is for the look alone.
            place(image, x, y, *effect, false);
        }
    }
    return true;
}
