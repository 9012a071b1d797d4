#include "logic/ZRMall.h"

ZRMall::ZRMall() : ZRService(nullptr), m_strName("Mall") {}

ZRMall::~ZRMall() = default;
