#pragma once
// The ActionHost of tests and tools: the absent host's "not there" answers, the
// base every test host derives from to record or answer what its case needs.
#include "play/ActionHostAbsent.h"

class ActionHostFake : public ActionHostAbsent {};
