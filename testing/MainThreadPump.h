// Steps the engine's main thread by hand until a condition holds: each round
// runs the director's scheduler once (functions handed over by other threads
// run there), then waits a millisecond. Bounded by the time-out.
#pragma once

#include <chrono>
#include <functional>

namespace zrtest {

// True once `done` holds; false when `timeoutMs` passed first.
bool PumpMainThreadUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Runs the scheduler for a number of rounds (to show that nothing more arrives).
void PumpMainThread(int rounds);

}  // namespace zrtest
