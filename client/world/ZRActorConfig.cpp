#include "world/ZRActorConfig.h"

ZRActorConfig::ZRActorConfig(ZRService* parent) : ZRService(parent) {}
ZRActorConfig::~ZRActorConfig() = default;
