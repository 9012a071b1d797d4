#include "scene/ZRScene_SelectPlayer.h"

#include <new>

ZRScene_SelectPlayer* ZRScene_SelectPlayer::create() {
    return createScene(new (std::nothrow) ZRScene_SelectPlayer(), "选择角色-电脑端", "LoginUI/");
}
