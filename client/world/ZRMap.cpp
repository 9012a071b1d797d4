#include "world/ZRMap.h"

// The core reads the map size through the core block's ZRCoreHost::MapSize.
ZRMap::ZRMap(ZRService* parent) : ZRService(parent) {}

ZRMap::~ZRMap() = default;
