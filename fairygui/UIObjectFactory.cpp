/*
 * Creates UI objects, either by kind through a switch or for a package item through that item's
 * own creator. Creators registered by URL sit in a static map, and one more static slot holds the
 * loader replacement. Registration reaches items already loaded at once, while items loaded later
 * get their creator from the map when the package is parsed.
 */
#include "fairygui/UIObjectFactory.h"

#include <unordered_map>

#include "engine/CCLog.h"
#include "fairygui/GBasicTextField.h"
#include "fairygui/GButton.h"
#include "fairygui/GComboBox.h"
#include "fairygui/GComponent.h"
#include "fairygui/GGraph.h"
#include "fairygui/GGroup.h"
#include "fairygui/GImage.h"
#include "fairygui/GList.h"
#include "fairygui/GLabel.h"
#include "fairygui/GLoader.h"
#include "fairygui/GMovieClip.h"
#include "fairygui/GProgressBar.h"
#include "fairygui/GRichTextField.h"
#include "fairygui/GScrollBar.h"
#include "fairygui/GSlider.h"
#include "fairygui/GTextInput.h"
#include "fairygui/GTree.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

namespace {

// A function-local static is built on the first call, so registering from another file's static
// initialiser still finds a live map.
std::unordered_map<std::string, ItemExtensionCreator>& extensions() {
    static std::unordered_map<std::string, ItemExtensionCreator> map;
    return map;
}

// An empty std::function tests false, which is how newObject knows that no replacement is set.
UIObjectFactory::Creator& loaderExtension() {
    static UIObjectFactory::Creator creator;
    return creator;
}

}  // namespace

GObject* UIObjectFactory::newObject(UIObjectKind kind) {
    switch (kind) {
        case UIObjectKind::IMAGE:
            return GImage::create();
        case UIObjectKind::MOVIECLIP:
            return GMovieClip::create();
        case UIObjectKind::GRAPH:
            return GGraph::create();
        case UIObjectKind::GROUP:
            return GGroup::create();
        case UIObjectKind::TEXT:
            return GBasicTextField::create();
        case UIObjectKind::RICHTEXT:
            return GRichTextField::create();
        case UIObjectKind::INPUTTEXT:
            return GTextInput::create();
        case UIObjectKind::COMPONENT:
            return GComponent::create();
        case UIObjectKind::LIST:
            return GList::create();
        case UIObjectKind::LOADER:
            // The extension's result stands as it is, null included.
            if (loaderExtension()) return loaderExtension()();
            return GLoader::create();
        case UIObjectKind::LOADER3D:
            return GLoader3D::create();
        case UIObjectKind::SCROLLBAR:
            return GScrollBar::create();
        case UIObjectKind::BUTTON:
            return GButton::create();
        case UIObjectKind::LABEL:
            return GLabel::create();
        case UIObjectKind::PROGRESSBAR:
            return GProgressBar::create();
        case UIObjectKind::SLIDER:
            return GSlider::create();
        case UIObjectKind::COMBOBOX:
            return GComboBox::create();
        case UIObjectKind::TREE:
            return GTree::create();
        default:
            // Reserved, unknown, or a class this toolkit does not have yet.
            return nullptr;
    }
}

GObject* UIObjectFactory::newObject(PackageItem* item) {
    GObject* obj = nullptr;
    if (item->extensionCreator) {
        bool handled = true;
        // The creator can change handled. A null result with handled still true falls back to the
        // plain object for the kind; null with handled set to false leaves the caller with null.
        obj = item->extensionCreator(item, handled);
        if (!obj && handled) obj = newObject(item->objectKind);
    } else {
        obj = newObject(item->objectKind);
    }
    if (obj) obj->setPackageItem(item);
    return obj;
}

void UIObjectFactory::setPackageItemExtension(const std::string& url, const ItemExtensionCreator& creator) {
    if (url.empty()) {
        cocos2d::log("Invaild url: %s", url.c_str());
        return;
    }
    // An item already loaded takes the creator now. The map entry serves packages loaded or
    // reloaded later, and a second registration for the same URL replaces the first.
    if (PackageItem* item = UIPackage::getItemByURL(url)) item->extensionCreator = creator;
    extensions()[url] = creator;
}

void UIObjectFactory::setLoaderExtension(const Creator& creator) { loaderExtension() = creator; }

void UIObjectFactory::resolvePackageItemExtension(PackageItem* item) {
    auto& map = extensions();
    auto it = map.find(UIPackage::URL_PREFIX + item->owner->getId() + item->id);
    if (it == map.end()) it = map.find(UIPackage::URL_PREFIX + item->owner->getName() + "/" + item->name);
    if (it != map.end())
        item->extensionCreator = it->second;
    else
        item->extensionCreator = nullptr;
}

// Items already loaded keep the creator they were given; only later lookups and loader creation
// change.
void UIObjectFactory::clearExtensions() {
    extensions().clear();
    loaderExtension() = nullptr;
}

}  // namespace fairygui
