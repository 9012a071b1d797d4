#include "logic/ZRNewItem.h"

ZRNewItem::ZRNewItem() : ZRService(nullptr), m_slots(1, "ZRNewItem") {}

ZRNewItem::~ZRNewItem() = default;
