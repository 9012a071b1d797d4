#include "logic/ZRBox.h"

ZRBox::ZRBox() : ZRService(nullptr) {}

ZRBox::~ZRBox() = default;
