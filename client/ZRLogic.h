#pragma once
// The logic hub (core member 12): adopts the gameplay container so every
// life-cycle call reaches the gameplay services, and holds the table-loader
// hand-over words shared with the role-selection scene's loader thread.
#include <atomic>
#include <cstdint>

#include "core/ZRService.h"

class ZRLogic : public ZRService {
public:
    ZRLogic();
    ~ZRLogic() override;

    std::atomic<bool> abortLoading{false};
    std::atomic<int32_t> tableLoadState{0};  // 0 idle, 1 loading, 2 done
};
