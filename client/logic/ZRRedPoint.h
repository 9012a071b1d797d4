#pragma once
// Red dots: the scripts hear that the data behind them may have changed, at
// most once every 500 ms; notices inside that window are dropped.
#include <cstdint>
#include <string>

#include "core/ZRService.h"
#include "script/ZRScript.h"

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

    // The current red-point window of the scripts (empty: none), the script
    // service's.
    static void SetCurrentWindow(const std::string& name) { ZRScript::SetCurRedPointWindow(name); }
    static const std::string& GetCurrentWindow() { return ZRScript::GetCurRedPointWindow(); }
    static void ClearCurrentWindow() { ZRScript::ClearRedPointWindow(); }

    uint32_t m_dwLastNotice = 0xFFFFFFFFu;
    // Set by the first notice: until then nothing throttles (a clock under
    // 500 ms must not pass for "just noticed").
    uint8_t m_bNoticed = 0;
    // Block bytes 57 and 58 of the server's main configuration, kept as sent.
    uint8_t m_abServerValues[2] = {0, 0};
};
