#include "scene/ZRScene_Login.h"

#include <new>

ZRScene_Login* ZRScene_Login::create() {
    return createScene(new (std::nothrow) ZRScene_Login(), "登录注册-电脑端", "LoginUI/");
}
