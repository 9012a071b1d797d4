/*
 * Cleans the tween registry before purging its pool, so tweens handed back by the first call are
 * freed too.
 */
#include "fairygui/ToolkitRelease.h"

#include "fairygui/GTween.h"
#include "fairygui/HtmlObject.h"
#include "fairygui/UIPackage.h"

namespace fairygui {

void ReleaseToolkit() {
    TweenRegistry::clean();
    TweenRegistry::purgePool();
    HtmlObject::clearPools();
    UIPackage::removeAllPackages();
}

}  // namespace fairygui
