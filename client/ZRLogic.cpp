#include "ZRLogic.h"

#include "core/ZREngine.h"
#include "play/ZRProtection.h"

ZRLogic::ZRLogic() : ZRService(nullptr) {
    // The gameplay container is created before the core block (program entry).
    if (g_pProtection) adopt(g_pProtection);
}

ZRLogic::~ZRLogic() = default;
