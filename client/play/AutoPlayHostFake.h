#pragma once
// The AutoPlayHost of tests and tools: the absent host's "not there" answers, the
// base every test host derives from to record or answer what its case needs.
#include "play/AutoPlayHostAbsent.h"

class AutoPlayHostFake : public AutoPlayHostAbsent {};
