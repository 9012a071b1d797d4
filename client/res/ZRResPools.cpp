/*
 * Keeps labels, sprites and bars alive between uses, so that a crowd of actors reuses objects
 * instead of creating them. An Acquire call takes the last object of a pool, or creates and
 * retains one; that reference stays with the object, out to the caller and back, until a trim or
 * the destructor releases it. Shown floating numbers sit in an active map until the end of their
 * animation, or a recall, moves them to the idle pool. Preloading reads the configured image
 * ranges first, then fills pools through the same Acquire calls.
 */
#include "res/ZRResPools.h"

#include <algorithm>
#include <string>

#include "core/ZRLog.h"
#include "engine/CCActionInterval.h"
#include "engine/CCConfiguration.h"
#include "engine/CCLabel.h"
#include "engine/ui/UILoadingBar.h"
#include "engine/CCSprite.h"
#include "res/ZRImagePkg.h"
#include "res/ZRRes.h"
#include "settings/ZRSettings.h"

namespace {

constexpr const char* kFontFolder = "Font/";
constexpr const char* kNameFont = "PC/zh-cn.fnt";
constexpr const char* kNumberFont = "PC/Number.fnt";
constexpr const char* kRedNumberFont = "PC/NumberRed.fnt";
constexpr const char* kBarBackground = "Image/Bar/blood_bar_bg.png";
constexpr const char* kStallBag = "Image/Stall/StallBag.png";
// From this texture size up, new name labels use the bitmap font; 4096 itself counts, while 2048
// leads to the TrueType branch.
constexpr int kLargeTextures = 4096;
constexpr float kNumberSeconds = 2.0f;
constexpr float kNumberRise = 100.0f;

constexpr const char* kStallLooks[] = {
    "Image/Stall/StallLooks10.webp", "Image/Stall/StallLooks14.webp", "Image/Stall/StallLooks18.webp",
    "Image/Stall/StallLooks7.webp",  "Image/Stall/StallLooks11.webp", "Image/Stall/StallLooks5.webp",
    "Image/Stall/StallLooks9.webp",  "Image/Stall/StallLooks13.webp", "Image/Stall/StallLooks17.webp",
    "Image/Stall/StallLooks8.webp",  "Image/Stall/StallLooks12.webp", "Image/Stall/StallLooks16.webp",
};

// Follows the same cases as BarPool, unknown kinds falling to red in both; if they differed, one
// pool would mix bars of different looks.
const char* BarImage(int32_t kind) {
    switch (kind) {
        case ZRResPools::kBarGreen:
            return "Image/Bar/blood_bar_green.png";
        case ZRResPools::kBarBlue:
            return "Image/Bar/blood_bar_blue.png";
        case ZRResPools::kBarMana:
            return "Image/Bar/blood_bar_mp.png";
        default:
            return "Image/Bar/blood_bar_red.png";
    }
}

// Releases from the back until n objects remain: 128 with n = 32 drops 96, while a pool of 16
// stays as it is. A null entry is simply dropped.
template <typename T>
void TrimPool(std::vector<T*>& pool, uint32_t n) {
    while (pool.size() > n) {
        T* object = pool.back();
        pool.pop_back();
        if (object) object->release();
    }
}

template <typename T>
void ReleaseAll(std::vector<T*>& pool) {
    TrimPool(pool, 0);
}

// A pooled label as a fresh one: scale 1, at the origin, no width, no spacing.
void ResetLabel(cocos2d::Label* label) {
    label->setScale(1.0f);
    label->setPosition(cocos2d::Vec2(0, 0));
    label->setWidth(0);
    label->setLineSpacing(0);
}

void TopLeft(cocos2d::Label* label) {
    label->setAlignment(cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
    label->setAnchorPoint(cocos2d::Vec2(0, 1));
}

}  // namespace

// ---------------------------------------------------------------- ZRResPools

ZRResPools::~ZRResPools() {
    // Numbers still shown hold the pool's reference too, though they are in no idle vector. Their
    // actions have to stop before the release, as the closing callback would use both the label
    // and these maps.
    for (auto* active : {&m_activeNumbers, &m_activeRedNumbers}) {
        for (auto& [label, value] : *active) {
            label->stopAllActions();
            label->removeFromParentAndCleanup(true);
            label->release();
        }
        active->clear();
    }
    ReleaseAll(m_nameLabels);
    ReleaseAll(m_plainLabels);
    ReleaseAll(m_npcLabels);
    ReleaseAll(m_barBackgrounds);
    ReleaseAll(m_redBars);
    ReleaseAll(m_greenBars);
    ReleaseAll(m_blueBars);
    ReleaseAll(m_manaBars);
    ReleaseAll(m_stallBags);
    ReleaseAll(m_numberLabels);
    ReleaseAll(m_redNumberLabels);
}

void ZRResPools::Trim(uint32_t n) {
    TrimPool(m_nameLabels, n);
    TrimPool(m_plainLabels, n);
    TrimPool(m_npcLabels, n);
    TrimPool(m_barBackgrounds, n);
    TrimPool(m_redBars, n);
    TrimPool(m_greenBars, n);
    TrimPool(m_blueBars, n);
    TrimPool(m_manaBars, n);
    TrimPool(m_stallBags, n);
}

// Stopping the actions also discards the closing callback, which would otherwise pool the label a
// second time. The pool's own reference keeps the label alive when its parent lets go, and erase
// returns the next iterator, so the walk survives the removal.
void ZRResPools::RecallFloatingNumbers() {
    auto recall = [](std::unordered_map<cocos2d::Label*, int32_t>& active, std::vector<cocos2d::Label*>& idle) {
        for (auto it = active.begin(); it != active.end();) {
            cocos2d::Label* label = it->first;
            label->stopAllActions();
            label->removeFromParent();
            idle.push_back(label);
            it = active.erase(it);
        }
    };
    recall(m_activeNumbers, m_numberLabels);
    recall(m_activeRedNumbers, m_redNumberLabels);
}

std::vector<cocos2d::ui::LoadingBar*>& ZRResPools::BarPool(int32_t kind) {
    switch (kind) {
        case kBarGreen:
            return m_greenBars;
        case kBarBlue:
            return m_blueBars;
        case kBarMana:
            return m_manaBars;
        default:
            return m_redBars;
    }
}

// ---------------------------------------------------------------- ZRRes' pool operations

std::string ZRRes::GetTrueTypeFontPath() const {
    ZRSettings* settings = GetSettings();
    return settings != nullptr ? settings->m_strFontPath : std::string();
}

// Tries the pool first, so a label made earlier comes back with the font type it had, whatever the
// texture size is now. Reuse leaves its text and colour as they were.
cocos2d::Label* ZRRes::AcquireTextLabel() {
    cocos2d::Label* label = nullptr;
    if (!m_pools.m_nameLabels.empty()) {
        label = m_pools.m_nameLabels.back();
        m_pools.m_nameLabels.pop_back();
        ResetLabel(label);
    } else if (cocos2d::Configuration::getInstance()->getMaxTextureSize() >= kLargeTextures) {
        label = cocos2d::Label::createWithBMFont(std::string(kFontFolder) + kNameFont, "",
                                                 cocos2d::TextHAlignment::LEFT, 0, cocos2d::Vec2::ZERO);
        if (label) label->retain();
    } else {
        label = cocos2d::Label::createWithTTF("", GetTrueTypeFontPath(), 12.0f, cocos2d::Size::ZERO,
                                              cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
        if (label) {
            label->retain();
            label->enableOutline(cocos2d::Color4B(0, 0, 0, 255), 1);
            label->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
        }
    }
    if (label == nullptr) {
        ZRLOG("ZRRes", "name label cannot be made");
        return nullptr;
    }
    TopLeft(label);
    return label;
}

// Takes the pointer by reference and nulls it, so a second call with the same variable does
// nothing instead of pooling the label twice.
void ZRRes::ReleaseTextLabel(cocos2d::Label*& label) {
    if (label == nullptr) return;
    label->removeFromParentAndCleanup(false);
    m_pools.m_nameLabels.push_back(label);
    label = nullptr;
}

cocos2d::Label* ZRRes::AcquirePlainLabel() { return TakeTrueTypeLabel(m_pools.m_plainLabels); }

cocos2d::Label* ZRRes::AcquireNpcLabel() { return TakeTrueTypeLabel(m_pools.m_npcLabels); }

void ZRRes::ReleaseNpcLabel(cocos2d::Label*& label) {
    if (label == nullptr) return;
    label->removeFromParentAndCleanup(false);
    m_pools.m_npcLabels.push_back(label);
    label = nullptr;
}

// Shared by plain and NPC labels, the caller choosing the pool. A label made here has no outline,
// unlike a TrueType name label.
cocos2d::Label* ZRRes::TakeTrueTypeLabel(std::vector<cocos2d::Label*>& pool) {
    cocos2d::Label* label = nullptr;
    if (!pool.empty()) {
        label = pool.back();
        pool.pop_back();
        ResetLabel(label);
    } else {
        label = cocos2d::Label::createWithTTF("", GetTrueTypeFontPath(), 12.0f, cocos2d::Size::ZERO,
                                              cocos2d::TextHAlignment::LEFT, cocos2d::TextVAlignment::TOP);
        if (label == nullptr) {
            ZRLOG("ZRRes", "plain label cannot be made");
            return nullptr;
        }
        label->retain();
        label->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
    }
    TopLeft(label);
    return label;
}

namespace {

// The image matters only when the pool is empty, so each pool has to hold sprites of a single
// image. A reused sprite is handed out as it was left, with no reset.
cocos2d::Sprite* TakeSprite(std::vector<cocos2d::Sprite*>& pool, const char* image) {
    if (!pool.empty()) {
        cocos2d::Sprite* sprite = pool.back();
        pool.pop_back();
        return sprite;
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::create(image);
    if (sprite == nullptr) {
        ZRLOG("ZRRes", "sprite of %s cannot be made", image);
        return nullptr;
    }
    sprite->retain();
    return sprite;
}

}  // namespace

cocos2d::Sprite* ZRRes::AcquireBarBackground() { return TakeSprite(m_pools.m_barBackgrounds, kBarBackground); }

cocos2d::Sprite* ZRRes::AcquireStallBag() { return TakeSprite(m_pools.m_stallBags, kStallBag); }

void ZRRes::ReleaseStallBag(cocos2d::Sprite*& sprite) {
    if (sprite == nullptr) return;
    sprite->removeFromParentAndCleanup(false);
    m_pools.m_stallBags.push_back(sprite);
    sprite = nullptr;
}

// The tag is set once, at creation, and ReleaseBloodBar later finds the pool by it. An unknown
// kind such as 0x123456 gets the red image and shares the red pool but keeps its own tag.
cocos2d::ui::LoadingBar* ZRRes::AcquireBloodBar(int32_t kind) {
    std::vector<cocos2d::ui::LoadingBar*>& pool = m_pools.BarPool(kind);
    cocos2d::ui::LoadingBar* bar = nullptr;
    if (!pool.empty()) {
        // A bar from the red pool keeps its tag, whatever kind was asked for.
        bar = pool.back();
        pool.pop_back();
    } else {
        bar = cocos2d::ui::LoadingBar::create(BarImage(kind), 0.0f);
        if (bar == nullptr) {
            ZRLOG("ZRRes", "bar of kind %d cannot be made", kind);
            return nullptr;
        }
        bar->retain();
        bar->setTag(kind);
    }
    bar->setPercent(100.0f);
    return bar;
}

// The caller need not say which kind it had. Changing a bar's tag while it is out would send it to
// another pool.
void ZRRes::ReleaseBloodBar(cocos2d::ui::LoadingBar*& bar) {
    if (bar == nullptr) return;
    bar->removeFromParentAndCleanup(false);
    m_pools.BarPool(bar->getTag()).push_back(bar);
    bar = nullptr;
}

// Starts the animation and returns the label without a parent; the caller sets the text and adds
// it to the scene. The pool keeps ownership, and the label comes back by itself or by a recall.
cocos2d::Label* ZRRes::ShowFloatingNumber(bool red) {
    std::vector<cocos2d::Label*>& idle = red ? m_pools.m_redNumberLabels : m_pools.m_numberLabels;
    auto& active = red ? m_pools.m_activeRedNumbers : m_pools.m_activeNumbers;
    cocos2d::Label* label = nullptr;
    if (idle.empty()) {
        label = cocos2d::Label::createWithBMFont(std::string(kFontFolder) + (red ? kRedNumberFont : kNumberFont), "",
                                                 cocos2d::TextHAlignment::LEFT, 0, cocos2d::Vec2::ZERO);
        if (label == nullptr) {
            ZRLOG("ZRRes", "floating number cannot be made");
            return nullptr;
        }
        label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        label->retain();
    } else {
        label = idle.back();
        // An earlier run left the label moved upwards and faded, at the end 100 units higher with
        // opacity 0; both are undone here.
        label->setPosition(cocos2d::Vec2(0, 0));
        label->setOpacity(255);
        idle.pop_back();
    }
    active[label] = 1;
    ZRResPools* pools = &m_pools;
    auto* fade = cocos2d::FadeOut::create(kNumberSeconds);
    auto* rise = cocos2d::MoveBy::create(kNumberSeconds, cocos2d::Vec2(0, kNumberRise));
    // Captures the pools and the label as plain pointers, so both must outlive the action. Removal
    // without cleanup avoids stopping the label's actions from inside the sequence that is just
    // running.
    auto* back = cocos2d::CallFunc::create([pools, label, red]() {
        label->removeFromParentAndCleanup(false);
        auto& activeMap = red ? pools->m_activeRedNumbers : pools->m_activeNumbers;
        activeMap.erase(label);
        (red ? pools->m_redNumberLabels : pools->m_numberLabels).push_back(label);
    });
    // Fade and rise run side by side, the callback after both: one second in, the label is about
    // half transparent and 50 units up.
    label->runAction(cocos2d::Sequence::create({cocos2d::Spawn::create({fade, rise}), back}));
    return label;
}

void ZRRes::PreloadAndWarmPools() {
    if (ZRSettings* settings = GetSettings()) {
        for (ImagePackagePreload& entry : settings->m_setupOld.preload) {
            if (entry.name.empty() ||
                static_cast<uint32_t>(entry.first) > static_cast<uint32_t>(entry.last))
                continue;
            // Lowers ASCII letters in the settings entry itself, so the name stays lower case
            // there; bytes of other characters are untouched.
            for (char& c : entry.name)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            // Bounded by the image pool: a range wider than the records the pool
            // can still hand out ([0, -1] read unsigned is four billion images)
            // would keep every record for the whole run and stall the loading.
            const uint64_t count =
                uint64_t(static_cast<uint32_t>(entry.last) - static_cast<uint32_t>(entry.first)) + 1;
            const uint32_t live = m_imagePool.GetLiveCount();
            const uint64_t cap = uint64_t(std::max(m_imagePool.GetCap(), 0));
            // The count is 64 bits wide because [0, -1] gives 4294967296, which would wrap to 0 in
            // 32 bits and pass. Once live records reach the cap the room is 0, where an unsigned
            // difference could turn huge.
            if (count > (cap > live ? cap - live : 0)) {
                ZRLOG("ZRRes", "preload range of %s (%d to %d) exceeds the image pool", entry.name.c_str(),
                      entry.first, entry.last);
                continue;
            }
            ZRImagePkg* pkg = GetImagePkg(entry.name, entry.must_not_clear ? ZRImagePkg::kFlagNeverPurge : 0);
            if (pkg == nullptr) continue;
            // Unsigned like the range test: first..last without wrapping.
            for (uint32_t i = static_cast<uint32_t>(entry.first);; ++i) {
                // A null result does not end the range. From 3 to 5 this asks for three images,
                // with equal ends for one.
                pkg->GetImage(static_cast<int32_t>(i));
                if (i == static_cast<uint32_t>(entry.last)) break;
            }
        }
    }
    // Each batch is taken whole before it goes back, or the pool would hand
    // the same object out again.
    std::vector<cocos2d::Label*> labels;
    // Acquiring first empties the pool, so this tops it up: with 10 labels waiting, a batch of 128
    // reuses those and creates 118. A label that cannot be made is skipped.
    for (int i = 0; i < kWarmNameLabels; ++i)
        if (cocos2d::Label* label = AcquireTextLabel()) labels.push_back(label);
    for (cocos2d::Label* label : labels) {
        label->removeFromParentAndCleanup(false);
        m_pools.m_nameLabels.push_back(label);
    }
    auto warmSprites = [this](int count, std::vector<cocos2d::Sprite*>& pool, cocos2d::Sprite* (ZRRes::*take)()) {
        std::vector<cocos2d::Sprite*> taken;
        for (int i = 0; i < count; ++i)
            if (cocos2d::Sprite* sprite = (this->*take)()) taken.push_back(sprite);
        for (cocos2d::Sprite* sprite : taken) {
            sprite->removeFromParentAndCleanup(false);
            pool.push_back(sprite);
        }
    };
    warmSprites(kWarmBarBackgrounds, m_pools.m_barBackgrounds, &ZRRes::AcquireBarBackground);
    warmSprites(kWarmStallBags, m_pools.m_stallBags, &ZRRes::AcquireStallBag);
    const std::pair<int32_t, int> batches[] = {{ZRResPools::kBarRed, kWarmRedBars},
                                               {ZRResPools::kBarGreen, kWarmGreenBars},
                                               {ZRResPools::kBarBlue, kWarmBlueBars},
                                               {ZRResPools::kBarMana, kWarmManaBars}};
    for (const auto& [kind, count] : batches) {
        std::vector<cocos2d::ui::LoadingBar*> taken;
        for (int i = 0; i < count; ++i) {
            if (cocos2d::ui::LoadingBar* bar = AcquireBloodBar(kind)) taken.push_back(bar);
        }
        for (cocos2d::ui::LoadingBar* bar : taken) ReleaseBloodBar(bar);
    }
    // These sprites are not kept. Creating them puts their textures into the texture cache, so the
    // looks are already loaded when first shown.
    for (const char* look : kStallLooks) cocos2d::Sprite::create(look);
}
