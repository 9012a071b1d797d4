// UI package files come with the client's data: any bytes read as a package
// must either be refused or load, and then every component item must build
// and every item must give its asset without reading out of bounds; the
// transitions of every built component play for a few steps.
// Branch "en" and content scale level 1 are set, so that branch and
// high-resolution ids of the items are followed.
// Seeds: `fui-pack demo DIR` (DIR/Demo.fui, with gear and transition blocks) and
// `fuzz-seeds DIR` (DIR/fuzz_fui: ids naming missing items).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/CCAutoreleasePool.h"
#include "fairygui/ByteBuffer.h"
#include "fairygui/GComponent.h"
#include "fairygui/GObject.h"
#include "fairygui/GRoot.h"
#include "fairygui/GTween.h"
#include "fairygui/PackageItem.h"
#include "fairygui/Transition.h"
#include "fairygui/UIPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool variants = [] {
        fairygui::UIPackage::setBranch("en");
        fairygui::ContentScale::level = 1;
        return true;
    }();
    (void)variants;
    char* bytes = new char[size ? size : 1];
    if (size) std::memcpy(bytes, data, size);
    fairygui::ByteBuffer buffer(bytes, static_cast<int>(size), true);
    cocos2d::AutoreleasePool pool;
    auto* pkg = new fairygui::UIPackage();
    // A path whose companion files do not exist: assets fall back to the empty texture.
    if (pkg->loadPackage(&buffer, "fuzz-no-such-folder/pkg")) {
        for (fairygui::PackageItem* item : pkg->getItems()) {
            pkg->getItemAsset(item);
            item->getBranch();
            item->pickScaledItem();
            if (item->type != fairygui::PackageItemKind::COMPONENT) continue;
            auto* com = dynamic_cast<fairygui::GComponent*>(pkg->createObject(item));
            if (com == nullptr) continue;
            for (fairygui::Transition* t : com->getTransitions()) {
                t->play(2, 0);
                for (int step = 0; step < 4; ++step) fairygui::TweenRegistry::update(0.25f);
                t->playReverse();
                fairygui::TweenRegistry::update(0.25f);
                t->stop(false, true);
            }
        }
    }
    pool.clear();
    fairygui::TweenRegistry::clean();
    pkg->release();
    return 0;
}
