#pragma once
// Red dots: the scripts hear that the data behind them may have changed, at
// most once every 500 ms; notices inside that window are dropped.
#include <cstdint>
#include <string>

#include "core/ZRService.h"

class ZRRedPoint : public ZRService {
public:
    ZRRedPoint();
    ~ZRRedPoint() override;
    void OnSceneEnter(ZRSceneObject* scene) override;

    // Calls "OnRedPointDataRecv" without an argument and, when a red-point
    // window is named, again with its name.
    void OnDataChanged();
    // The same at a time the caller already has (the game scene's frame time).
    void OnDataChanged(uint32_t now);

    // The current red-point window of the scripts (empty: none).
    static void SetCurrentWindow(const std::string& name) { s_strCurrentWindow = name; }
    static const std::string& GetCurrentWindow() { return s_strCurrentWindow; }
    static void ClearCurrentWindow() { s_strCurrentWindow.clear(); }

    uint32_t m_dwLastNotice = 0xFFFFFFFFu;

private:
    static std::string s_strCurrentWindow;
};
