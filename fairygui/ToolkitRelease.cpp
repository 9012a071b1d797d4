#include "fairygui/ToolkitRelease.h"

#include "fairygui/GTween.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

void ReleaseToolkit() {
    TweenRegistry::clean();
    TweenRegistry::purgePool();
    UIPackage::removeAllPackages();
}

}  // namespace fairygui
