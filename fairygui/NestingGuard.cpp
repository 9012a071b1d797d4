#include "fairygui/NestingGuard.h"

namespace fairygui {

namespace {

// Guarded work running on this thread, of every kind.
thread_local int t_nesting = 0;

}  // namespace

NestingGuard::NestingGuard() : _entered(t_nesting < kMaxNesting) {
    if (_entered) ++t_nesting;
}

NestingGuard::~NestingGuard() {
    if (_entered) --t_nesting;
}

}  // namespace fairygui
