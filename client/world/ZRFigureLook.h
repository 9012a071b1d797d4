#pragma once
// The base look a character figure is drawn with (ZRAvatar::DrawAvatar), taken
// from the character's appearance record.
#include <cstdint>

#include "messages/Records.h"

// The record's 16-bit appearance value: the signed value after the look id. The
// race before it only tells humans, NPCs and monsters apart and is 0 for every
// character drawn as a figure.
inline int32_t FigureLookBase(const ActorFeature& feature) { return feature.m_nValue9; }
