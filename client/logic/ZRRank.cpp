#include "logic/ZRRank.h"

ZRRank::ZRRank() : ZRService(nullptr) {}

ZRRank::~ZRRank() = default;
