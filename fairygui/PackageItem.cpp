/*
 * Picks the variant of a package resource to show and manages the references to its assets.
 * pickDisplayItem goes first to the branch variant and from there to the one for the content
 * scale, both through variantAt. An item without a listed variant stands for itself, while an id
 * the owner cannot find ends in null and a log line.
 */
#include "fairygui/PackageItem.h"

#include "engine/CCAnimation.h"
#include "engine/CCLog.h"
#include "engine/CCSpriteFrame.h"
#include "engine/CCTexture2D.h"
#include "fairygui/BitmapFont.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GRoot.h"
#include "fairygui/PixelHitTest.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

PackageItem::PackageItem() = default;

PackageItem::~PackageItem() {
    CC_SAFE_RELEASE_NULL(spriteFrame);
    CC_SAFE_RELEASE_NULL(animation);
    setTexture(nullptr);
    // The reference held is on the atlas, not on the font, so the atlas is what gets released.
    if (bitmapFont && bitmapFont->getFontAtlas()) bitmapFont->getFontAtlas()->release();
}

void PackageItem::setTexture(cocos2d::Texture2D* value) {
    // Retaining first keeps the texture alive when the same one is set again and this item holds
    // its last reference.
    if (value) value->retain();
    if (texture) texture->release();
    texture = value;
}

void PackageItem::load() {
    if (owner) owner->getItemAsset(this);
}

namespace {

// The owner's item named at `index` of `ids`; the item itself when the index
// is outside the list or names nothing.
PackageItem* variantAt(PackageItem* self, const std::vector<std::string>* ids, int index) {
    if (!ids || !self->owner || index < 0 || index >= static_cast<int>(ids->size())) return self;
    const std::string& id = (*ids)[index];
    if (id.empty()) return self;
    return self->owner->getItem(id);
}

}  // namespace

PackageItem* PackageItem::getBranch() {
    if (!branches || !owner || owner->getBranchIndex() == -1) return this;
    return variantAt(this, branches.get(), owner->getBranchIndex());
}

PackageItem* PackageItem::pickScaledItem() {
    const int level = ContentScale::level;
    if (!highResolution || level <= 0) return this;
    // Level 0 is the item itself, so the list starts at level 1: level 2 reads index 1.
    return variantAt(this, highResolution.get(), level - 1);
}

PackageItem* PackageItem::pickDisplayItem(cocos2d::Size& sourceSize) {
    const std::string pkgId = owner ? owner->getId() : std::string();
    PackageItem* branch = getBranch();
    if (branch == nullptr) {
        cocos2d::log("FairyGUI: branch of item ui://%s%s names no item", pkgId.c_str(), id.c_str());
        return nullptr;
    }
    // The size comes from the branch variant before scaling, so a high-resolution image keeps the
    // layout size of the normal one.
    sourceSize.width = static_cast<float>(branch->width);
    sourceSize.height = static_cast<float>(branch->height);
    PackageItem* scaled = branch->pickScaledItem();
    if (scaled == nullptr) {
        cocos2d::log("FairyGUI: high-resolution variant of item ui://%s%s names no item", pkgId.c_str(),
                     branch->id.c_str());
        return nullptr;
    }
    return scaled;
}

}  // namespace fairygui
