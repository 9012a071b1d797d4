#include "world/ZRActor.h"

ZRActor::ZRActor(ZRService* parent) : ZRService(parent), m_actorConfig(this) {}
ZRActor::~ZRActor() = default;
