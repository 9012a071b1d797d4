#include "play/ZRProtection.h"

ZRProtection::ZRProtection() : ZRService(nullptr) {}
ZRProtection::~ZRProtection() = default;
