// Toolkit work nested inside toolkit work on one thread: event dispatches, a
// transition playing the next one at once, a controller's page change turning
// the next controller. Each holds a guard while it runs, all on one counter,
// since a chain may pass from one kind to the other and all of them spend the
// same native stack. Past the limit the guard is not entered and the work is
// not done (the caller writes its log line). The count is given back when the
// guard goes, also when an exception passes through.
#pragma once

namespace fairygui {

class NestingGuard {
public:
    // Above the script calls' own depth (200), so that a script listener
    // re-entering itself meets that one's Lua error first.
    static constexpr int kMaxNesting = 250;

    NestingGuard();
    ~NestingGuard();
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

    // False when the limit was already reached: the guarded work must not run.
    bool entered() const { return _entered; }

private:
    bool _entered;
};

}  // namespace fairygui
