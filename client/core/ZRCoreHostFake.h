#pragma once
// The ZRCoreHost of tests and tools: the absent host's "not there" answers, the
// base every test host derives from to record or answer what its case needs.
#include "core/ZRCoreHostAbsent.h"

class ZRCoreHostFake : public ZRCoreHostAbsent {};
