// Steps the engine's main thread by hand until a condition holds: each round
// runs the director's scheduler once (functions handed over by other threads
// run there), then waits a millisecond. Bounded by the time-out.
#pragma once

#include <chrono>
#include <functional>

namespace zrtest {

// The bound of a test's wait for work another thread does (a worker's decode, a
// peer's reply): it only stops a hung test. Far beyond what a loaded machine
// needs, so load never decides a verdict.
inline constexpr std::chrono::milliseconds kHangGuard{120000};

// True once `done` holds; false when `timeoutMs` passed first.
bool PumpMainThreadUntil(const std::function<bool()>& done, int timeoutMs = static_cast<int>(kHangGuard.count()));
// Runs the scheduler for a number of rounds (to show that nothing more arrives).
void PumpMainThread(int rounds);

}  // namespace zrtest
