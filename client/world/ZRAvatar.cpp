#include "world/ZRAvatar.h"

ZRAvatar::ZRAvatar(ZRService* parent) : ZRService(parent) {}
ZRAvatar::~ZRAvatar() = default;
