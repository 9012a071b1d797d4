#include "logic/ZRRedPoint.h"

ZRRedPoint::ZRRedPoint() : ZRService(nullptr) {}

ZRRedPoint::~ZRRedPoint() = default;
