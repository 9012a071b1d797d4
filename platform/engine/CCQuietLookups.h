#pragma once

namespace cocos2d {

// Failed file lookups of the calling thread go unlogged while one lives,
// whatever the file service's shared switch (setPopupNotify) says. The switch
// is not touched, so a worker thread's quiet load never changes what the main
// thread logs.
class QuietLookups {
public:
    QuietLookups();
    ~QuietLookups();
    QuietLookups(const QuietLookups&) = delete;
    QuietLookups& operator=(const QuietLookups&) = delete;
    // Whether one lives on the calling thread.
    static bool active();
};

}  // namespace cocos2d
