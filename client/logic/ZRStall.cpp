#include "logic/ZRStall.h"

bool g_bStallEnabled = false;

ZRStall::ZRStall() : ZRService(nullptr), m_ownSlots(10, "自己摆摊格子"), m_otherSlots(10, "其他玩家摆摊格子") {}

ZRStall::~ZRStall() = default;
