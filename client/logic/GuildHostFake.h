#pragma once
// The GuildHost of tests and tools: the absent host's "not there" answers, the
// base every test host derives from to record or answer what its case needs.
#include "logic/GuildHostAbsent.h"

class GuildHostFake : public GuildHostAbsent {};
