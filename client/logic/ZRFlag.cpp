#include "logic/ZRFlag.h"

ZRFlag::ZRFlag() : ZRService(nullptr) {}

ZRFlag::~ZRFlag() = default;
