#include "logic/ZRTeam.h"

ZRTeam::ZRTeam() : ZRService(nullptr) {}

ZRTeam::~ZRTeam() = default;
