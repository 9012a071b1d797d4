#include "world/ZREffect.h"

ZREffect::ZREffect(ZRService* parent) : ZRService(parent) {}
ZREffect::~ZREffect() = default;
