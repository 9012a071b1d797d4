#include "logic/ZRRefine.h"

ZRRefine::ZRRefine() : ZRService(nullptr) {}

ZRRefine::~ZRRefine() = default;
