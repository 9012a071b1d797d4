#include "play/ZRAutoHunt.h"

ZRAutoHunt::ZRAutoHunt() = default;
ZRAutoHunt::~ZRAutoHunt() = default;
