/*
 * Keeps one shared hub record; Clear resets it to null pointers.
 */
#include "scene/ZRSceneIO.h"

namespace {
ZRSceneIO g_io;
}  // namespace

void ZRSceneIO::Set(const ZRSceneIO& io) { g_io = io; }
void ZRSceneIO::Clear() { g_io = ZRSceneIO(); }
const ZRSceneIO& ZRSceneIO::Get() { return g_io; }
