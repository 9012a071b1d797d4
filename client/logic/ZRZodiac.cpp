#include "logic/ZRZodiac.h"

ZRZodiac::ZRZodiac() : ZRService(nullptr) {}

ZRZodiac::~ZRZodiac() = default;
