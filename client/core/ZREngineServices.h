#pragma once
// Null-safe shortcuts to the engine's services for the sources that reach them
// often. A source names the ones it uses inside its own anonymous namespace
// (`using zrsvc::Settings;`), so sources compiled in one batch share one
// definition instead of clashing with private copies.

#include "core/ZREngine.h"

namespace zrsvc {

inline ZRActor* ActorService() { return g_pEngine != nullptr ? g_pEngine->getActor() : nullptr; }
inline ZRBlock* Block() { return g_pEngine != nullptr ? g_pEngine->getBlock() : nullptr; }
inline ZRClient* Client() { return g_pEngine != nullptr ? g_pEngine->getClient() : nullptr; }
inline ZRMap* Map() { return g_pEngine != nullptr ? g_pEngine->getMap() : nullptr; }
inline ZRMap* MapService() { return g_pEngine != nullptr ? g_pEngine->getMap() : nullptr; }
inline ZRProtocol* Protocol() { return g_pEngine != nullptr ? g_pEngine->getProtocol() : nullptr; }
inline ZRRes* Res() { return g_pEngine != nullptr ? g_pEngine->getRes() : nullptr; }
inline ZRSettings* Settings() { return g_pEngine != nullptr ? g_pEngine->getSettings() : nullptr; }

}  // namespace zrsvc
