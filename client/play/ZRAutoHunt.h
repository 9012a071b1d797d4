#pragma once
// The auto-hunt controller, a record of the gameplay container (not a service).
#include <string>

class ZRAutoHunt {
public:
    ZRAutoHunt();
    ~ZRAutoHunt();
    ZRAutoHunt(const ZRAutoHunt&) = delete;
    ZRAutoHunt& operator=(const ZRAutoHunt&) = delete;

    bool m_bHunting = false;   // auto-hunting runs
    bool m_bEnabled = false;   // set by the server configuration message
    std::string m_strReason;   // why hunting last stopped
};
